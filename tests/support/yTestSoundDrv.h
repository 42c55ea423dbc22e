// A sound driver for tests: N voices that play nothing, a log line for
// every call, and idle states that the test sets. Samples are ySound16s of
// ySoundDrv16 and are named in the log by names (else "?").
//
//     "play 2 sndflag 22050 once"   "stop 1"   "freq 0 735"   "idle 2"
#pragma once

#include <map>
#include <string>
#include <vector>

#include "lib/dev/ySoundDrv.h"

class yTestSoundDrv : public ySoundDrv16 {
public:
    // Every voice starts idle.
    explicit yTestSoundDrv(int voiceCount) : voiceCount(voiceCount), idle(voiceCount, true) {}

    int GetNumVoices() override;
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

    // The log without the lines that start with prefix ("idle" above all),
    // and cleared.
    std::vector<std::string> Take(const std::string& without = "idle");
    // A voice that is started plays (not idle) until the test says so.
    void SetIdle(int voice, bool on) { idle.at(size_t(voice)) = on; }

    std::map<const ySound*, std::string> names;
    std::vector<std::string> log;

private:
    void Add(const char* format, ...) __attribute__((format(printf, 2, 3)));
    std::string NameOf(const ySound* sound) const;
    bool Valid(int voice) const { return voice >= 0 && voice < voiceCount; }

    int voiceCount;
    std::vector<bool> idle;
};
