// The OSS sound driver of varnelo-lx. The voices are mixed by the portable
// mixer (lib/dev/ySoundDrvMix.h) in a second process made with clone() that
// shares the program's memory and writes each fragment to the device; the
// main thread changes the voices under a spin lock.
#pragma once

#include <sys/types.h>

#include <atomic>
#include <cstdint>

#include "lib/dev/ySoundDrvMix.h"

class ySoundDrv16LIN : public ySoundDrv16Mix {
public:
    static constexpr int kStackBytes = 131072;
    static constexpr int kPathSize = 256;
    static constexpr int kStopBoundMs = 1000;  // Done's wait for the sound process

    // device null: "/dev/dsp". voices are rounded up to 1, 2, 4 or 8.
    bool Init(const char* device, int voices, int rate, bool stereo, bool tuneRate);

    // Stops and reaps the sound process (ending it when it has not stopped
    // within kStopBoundMs), then releases everything.
    void Done() override;
    ~ySoundDrv16LIN() override;

    std::atomic<uint32_t> mixCounter{0};  // fragments mixed
    char devicePath[kPathSize] = {};
    int32_t fragmentBytes = 0;
    int32_t rate = 0;  // the accepted rate
    int16_t* mixBuffer = nullptr;
    uint8_t baseInitialised = 0;
    pid_t mainProcess = -1;
    pid_t soundProcess = -1;
    int descriptor = -1;
    uint8_t* stack = nullptr;

private:
    bool OpenAndSetup(int* rate, int* count, int* size);
    bool SetExactly(unsigned long request, int value, const char* what, const char* requested);
    void Close();
    static int SoundProcess(void* driver);
    void LockVoices() override;
    void UnlockVoices() override;
    void LockFromSoundProcess();
    void Report(const char* text, int error);  // runs in the sound process
    bool Reap(int boundMs);

    std::atomic<uint32_t> lockWord{0};  // bit 0 while held
    std::atomic<uint8_t> stopFlag{0};
    // "ERROR: failed to write to <path> (", formatted before the process runs.
    char writeErrorPrefix[kPathSize + 64] = {};
    char message[kPathSize + 192] = {};
};
