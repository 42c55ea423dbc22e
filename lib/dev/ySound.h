// Samples: ySound is owned by the driver that made it; ySound16 holds signed
// 16-bit PCM, mono or interleaved stereo (left, right). Sample indices are
// frames below length; the caller keeps them in range.
#pragma once

#include <cstdint>

class ySoundDrv;

class ySound {
public:
    virtual void Done();
    virtual float GetMono(uint32_t i) = 0;
    virtual float GetLeft(uint32_t i) = 0;
    virtual float GetRight(uint32_t i) = 0;
    virtual void SetMono(uint32_t i, float value) = 0;
    virtual void SetStereo(uint32_t i, float left, float right) = 0;
    virtual void Clear();
    virtual void SineWave(float period);  // period in samples
    virtual ~ySound() = default;

    bool Init(bool stereo, uint32_t length, float a, float b, ySoundDrv* driver);

    ySoundDrv* driver = nullptr;
    uint32_t length = 0;  // samples per channel
    float a = 0.0f;
    float b = 0.0f;  // the game plays a sample at b Hz
    uint8_t stereo = 0;
};

class ySound16 : public ySound {
public:
    void Done() override;
    float GetMono(uint32_t i) override;
    float GetLeft(uint32_t i) override;
    float GetRight(uint32_t i) override;
    void SetMono(uint32_t i, float value) override;
    void SetStereo(uint32_t i, float left, float right) override;
    ~ySound16() override;

    // Contents are undefined after Init.
    bool Init(bool stereo, uint32_t length, float a, float b, ySoundDrv* driver);

    // Converts -1..1 to a sample: floor(value x 32767 + 32767.5) - 32767,
    // limited to -32767..32767.
    static int16_t ToSample(float value);

    int16_t* data = nullptr;  // length values (mono) or 2 x length (stereo)
};
