// The game's sound: each car's state, once per frame, turned into engine
// and effect sounds on the voices of the sound driver. The game talks to
// VRNBasicSound; VRNSound plays the samples of the sound file, VRNNoSound
// stands in for the silent driver so that the game never tests for sound.
#pragma once

#include <cstdint>

class yGraphics;
class yResManager;
class yResSound;
class ySoundDrv;

// Effect bits of VRNCarSoundState::effects (only the low byte is read).
enum VRNSoundEffect : uint32_t {
    kSoundShock = 1,
    kSoundScreechLow = 2,
    kSoundScreech = 4,
    kSoundScratch = 8,
    kSoundSinking = 16,
    kSoundCrash = 32,
    kSoundFlag = 64,
};

// One car's state for a frame, filled by the game per player.
struct VRNCarSoundState {
    uint32_t reserved[2];  // always 0
    float engineRpm;
    uint32_t effects;  // VRNSoundEffect bits
};

class VRNBasicSound {
public:
    virtual ~VRNBasicSound() = default;
    // The number of players of the level that starts.
    virtual bool SetCars(int cars) = 0;
    // One record per car, in player order.
    virtual void Update(const VRNCarSoundState* states) = 0;
    virtual void StopAll() = 0;
};

class VRNNoSound : public VRNBasicSound {
public:
    bool SetCars(int) override { return true; }
    void Update(const VRNCarSoundState*) override {}
    void StopAll() override {}
};

// Effect slots: the index is the priority when a car's voices run short.
enum VRNSoundSlot {
    kSlotScreechLow,
    kSlotScreech,
    kSlotShock,
    kSlotScratch,
    kSlotEngine,
    kSlotSinkOrCrash,
    kSlotFlag,
    kSoundSlots
};

// One car's share of the driver's voices.
struct VRNCarVoices {
    static constexpr int kMaxVoices = 3;

    ySoundDrv* driver;
    yResSound* engine;
    yResSound* shock;
    yResSound* screechLow;
    yResSound* screech;
    yResSound* scratch;
    yResSound* sink;
    yResSound* crash;
    yResSound* flag;
    int32_t firstVoice;
    int32_t voiceCount;  // 0..3
    uint8_t voiceUsed[kMaxVoices + 1];
    int32_t effectVoice[kSoundSlots];  // driver voice per slot, or -1
};

class VRNSound : public VRNBasicSound {
public:
    VRNSound();
    ~VRNSound() override;

    // Loads dir + "snd" + format + ".yrc" into a manager of its own and
    // finds the nine samples; the manager's text when one is missing.
    bool Create(yGraphics* graphics, ySoundDrv* driver, const char* dir, const char* format);

    // 1 or 2 cars, and no more than the driver's voices.
    bool SetCars(int cars) override;
    void Update(const VRNCarSoundState* states) override;
    void StopAll() override;

    ySoundDrv* driver;
    yResManager* resources;  // owned
    int32_t cars;            // 0..2
    VRNCarVoices voices[2];

    VRNSound(const VRNSound&) = delete;
    VRNSound& operator=(const VRNSound&) = delete;

private:
    void Release();
    void UpdateCar(VRNCarVoices* car, const VRNCarSoundState& state);
};
