// The sound driver interface: a fixed number of numbered voices, each
// playing one sample with frequency (Hz), volume (0..100) and balance
// (-100..100), with room to queue one follow-up sample.
//
// ySoundDrv16 is the base of the program's drivers and, on its own, the
// silent driver: it makes, loads and saves ySound16 samples and plays
// nothing (no voices, every voice idle, every queue free).
#pragma once

#include <cstdint>

class yInput;
class yOutput;
class ySound;

class ySoundDrv {
public:
    virtual void Done() = 0;
    virtual bool IsStereo() = 0;
    // Every driver of the program mixes 16-bit samples.
    virtual bool IsSixteenBit() = 0;
    virtual int GetNumVoices() = 0;
    // A frequency limit in Hz: voice frequencies are signed 32-bit.
    virtual float GetMaxFrequency() = 0;
    virtual bool CreateSound(ySound** out, bool stereo, uint32_t length, float a, float b) = 0;
    virtual bool LoadSound(ySound** out, yInput* in) = 0;
    virtual bool SaveSound(yOutput* out, ySound* sound) = 0;
    virtual void Play(int voice, ySound* sound, float frequency, uint32_t start, int volume,
                      int balance, bool loop) = 0;
    virtual bool IsVoiceIdle(int voice) = 0;
    virtual void StopVoice(int voice) = 0;
    virtual uint32_t GetVoicePosition(int voice) = 0;
    virtual void SetVoiceFrequency(int voice, float frequency) = 0;
    virtual void SetVoiceVolume(int voice, int volume, int balance) = 0;
    virtual void QueueSound(int voice, ySound* sound, float frequency, uint32_t start, int volume,
                            int balance, bool loop) = 0;
    virtual bool IsQueueFree(int voice) = 0;
    virtual void CancelQueued(int voice) = 0;
    virtual ~ySoundDrv() = default;
};

class ySoundDrv16 : public ySoundDrv {
public:
    bool Init();

    // Stops every voice below GetNumVoices.
    void Done() override;
    bool IsStereo() override { return true; }
    bool IsSixteenBit() override { return true; }
    int GetNumVoices() override { return 0; }
    float GetMaxFrequency() override { return 2147483648.0f; }
    bool CreateSound(ySound** out, bool stereo, uint32_t length, float a, float b) override;
    // Record: stereo byte, length (32-bit LE, frames), a, b (floats), then the
    // samples as signed 16-bit LE (left, right for stereo).
    bool LoadSound(ySound** out, yInput* in) override;
    bool SaveSound(yOutput* out, ySound* sound) override;
    void Play(int, ySound*, float, uint32_t, int, int, bool) override {}
    bool IsVoiceIdle(int) override { return true; }
    void StopVoice(int) override {}
    uint32_t GetVoicePosition(int) override { return 0; }
    void SetVoiceFrequency(int, float) override {}
    void SetVoiceVolume(int, int, int) override {}
    void QueueSound(int, ySound*, float, uint32_t, int, int, bool) override {}
    bool IsQueueFree(int) override { return true; }
    void CancelQueued(int) override {}
};
