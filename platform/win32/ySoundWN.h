// The wave-output sound driver of varnelo-win: the portable voices
// (lib/dev/ySoundDrvMix.h) mixed by one time-critical thread into five
// buffers that the wave output hands back one by one (MM_WOM_DONE). The
// thread mixes a buffer and the main thread changes a voice under the same
// lock. One driver exists at a time.
#pragma once

#include <windows.h>

#include <atomic>
#include <cstdint>

#include "lib/dev/ySoundDrvMix.h"

// What the sound thread uses. Allocated apart from the driver, so that a
// thread that does not end can be left with it.
struct ySoundWNThreadState {
    CRITICAL_SECTION lock;
    HANDLE queueReady;  // set once the thread has its message queue
    HWAVEOUT waveOut;
    yMixVoice* voices;
    int numVoices, voiceShift;
    bool stereo;
    int32_t rate;
    uint32_t bufferBytes;
    bool stop;  // under the lock: no buffer is mixed or written any more
    std::atomic<uint32_t> mixCounter;
};

class ySoundDrv16WN : public ySoundDrv16Mix {
public:
    static constexpr int kBuffers = 5;
    static constexpr DWORD kThreadStack = 0x4000;
    static constexpr DWORD kQueueBoundMs = 5000;  // Init's wait for the thread
    static constexpr DWORD kStopBoundMs = 5000;   // Done's wait for it to end

    // voices 1, 2, 4 or 8.
    bool Init(int voices, int rate, bool stereo);
    // Ends the thread, then closes the device and frees the buffers; a thread
    // that does not end keeps them (and is reported on the console).
    void Done() override;
    ~ySoundDrv16WN() override;

    // Buffer bytes for a rate: (stereo ? 4 : 2) x (rate x 1024 + 11050) / 22050.
    static uint32_t BufferBytes(int rate, bool stereo);
    // The MMSYS text of a waveOut result ("unknown error" for others).
    static const char* ResultText(MMRESULT result);

    uint32_t MixCount() const { return state ? state->mixCounter.load() : 0; }

    int32_t rate = 0;
    uint32_t bufferBytes = 0;
    HANDLE thread = nullptr;
    DWORD threadId = 0;
    ySoundWNThreadState* state = nullptr;
    WAVEHDR* headers[kBuffers] = {};
    HGLOBAL headerMemory[kBuffers] = {};
    HGLOBAL dataMemory[kBuffers] = {};

    // One buffer as the thread does it: under the lock, mixed and written
    // back to the device, unless the driver is stopping.
    static void MixBuffer(ySoundWNThreadState* s, WAVEHDR* header);

protected:
    void LockVoices() override;
    void UnlockVoices() override;

private:
    static DWORD WINAPI SoundThread(void* state);
    bool Fail(const char* format, MMRESULT result);
    bool EndThread();
    void FreeBuffers();

    bool ownsInstance = false;
    bool baseInitialised = false;
};
