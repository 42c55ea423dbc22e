// The voice operations of the mixing sound drivers, written once over the
// portable mixer: range checks, preparing, clearing and activating a voice
// under the driver's guard. A driver adds its device, the thread or process
// that calls MixVoices, and the guard (LockVoices and UnlockVoices).
#pragma once

#include <cstdint>

#include "lib/dev/ySoundDrv.h"
#include "lib/dev/ySoundMix.h"

class ySoundDrv16Mix : public ySoundDrv16 {
public:
    bool IsStereo() override { return stereo != 0; }
    int GetNumVoices() override { return numVoices; }
    void Play(int voice, ySound* sound, float frequency, uint32_t start, int volume, int balance,
              bool loop) override;
    bool IsVoiceIdle(int voice) override;
    void StopVoice(int voice) override;
    uint32_t GetVoicePosition(int voice) override;
    void SetVoiceFrequency(int voice, float frequency) override;
    void SetVoiceVolume(int voice, int volume, int balance) override;
    void QueueSound(int voice, ySound* sound, float frequency, uint32_t start, int volume,
                    int balance, bool loop) override;
    bool IsQueueFree(int voice) override;
    void CancelQueued(int voice) override;

    int numVoices = 0;
    int voiceShift = 0;
    yMixVoice* voices = nullptr;  // numVoices records
    uint8_t stereo = 0;

protected:
    // Allocates the zeroed voice table for count voices (1, 2, 4 or 8:
    // voiceShift and numVoices come from yMixVoiceShift); OutOfMemory and
    // false on failure.
    bool InitVoices(int count, bool stereoOutput);
    void FreeVoices();
    // Called by the driver's mixer with the guard held.
    void MixVoices(int32_t rate, int16_t* out, uint32_t bytes);

    // Held around every voice change and every mix.
    virtual void LockVoices() = 0;
    virtual void UnlockVoices() = 0;

private:
    bool Valid(int voice) const { return voices && voice >= 0 && voice < numVoices; }
};
