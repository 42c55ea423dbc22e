/*
 * Plays the mixed voices through waveOut with a fixed set of buffers that circulate. Init starts
 * the sound thread, waits for its message queue, opens the device with that thread as receiver of
 * its messages and writes silent buffers; the thread refills each returned buffer and writes it
 * again. Both sides meet in the state record, whose lock guards the voices and the stop flag. Done
 * takes this down in a fixed order: stop, reset, end of the thread, buffers, device. A failed Init
 * goes the same way through Fail.
 */
#include "platform/win32/ySoundWN.h"

#include <mmsystem.h>

#include <new>

#include "lib/base/yError.h"
#include "platform/win32/yMSWIO.h"

namespace {

// The one-instance mark: the only state shared by all drivers.
bool instanceExists = false;

}  // namespace

// Rounds to whole samples first, so the size stays a multiple of the 4- or 2-byte block. At 44100
// stereo, (45158400 + 11050) / 22050 gives 2048 samples, 8192 bytes, about 46 ms. The product is
// 64-bit because Init calls this before it checks the rate's range.
uint32_t ySoundDrv16WN::BufferBytes(int rate, bool stereo)
{
    int64_t samples = (int64_t(rate) * 1024 + 11050) / 22050;
    return uint32_t((stereo ? 4 : 2) * samples);
}

const char* ySoundDrv16WN::ResultText(MMRESULT result)
{
    switch (result) {
        case MMSYSERR_BADDEVICEID:
            return "MMSYS: device not present";
        case MMSYSERR_ALLOCATED:
            return "MMSYS: device already allocated";
        case MMSYSERR_INVALHANDLE:
            return "MMSYS: invalid handle";
        case MMSYSERR_NOMEM:
            return "MMSYS: out of memory";
        case MMSYSERR_HANDLEBUSY:
            return "MMSYS: handle busy";
        case WAVERR_BADFORMAT:
            return "MMSYS: unsupported sound format";
        case WAVERR_UNPREPARED:
            return "MMSYS: unprepared header";
        case WAVERR_SYNC:
            return "MMSYS: synchronous driver";
        default:
            return "unknown error";
    }
}

ySoundDrv16WN::~ySoundDrv16WN()
{
    if (ownsInstance || state || voices)
        Done();
}

// A null format means that the error text is already set; result is then ignored. Done releases
// whatever Init had built so far.
bool ySoundDrv16WN::Fail(const char* format, MMRESULT result)
{
    if (format)
        SetErrorF(format, ResultText(result));
    Done();
    return false;
}

bool ySoundDrv16WN::Init(int voiceCount, int wantedRate, bool wantStereo)
{
    yMSWIO::PumpEvents();
    if (instanceExists) {
        // Returns without Fail: the mark belongs to the running driver and must stay.
        SetError("16WN: existing instance\n");
        return false;
    }
    // Taken before the first step that can fail, since Done does nothing for a driver that does
    // not own the mark.
    instanceExists = ownsInstance = true;
    if (voiceCount != 1 && voiceCount != 2 && voiceCount != 4 && voiceCount != 8) {
        SetError("16WN: invalid number of channels\n");
        return Fail(nullptr, 0);
    }
    rate = wantedRate;
    bufferBytes = BufferBytes(wantedRate, wantStereo);
    if (!InitVoices(voiceCount, wantStereo))
        return Fail(nullptr, 0);
    ySoundDrv16::Init();
    baseInitialised = true;

    // The parentheses zero the record, so waveOut is null and stop is false if EndThread runs
    // before the device is open.
    state = new (std::nothrow) ySoundWNThreadState();
    if (!state) {
        OutOfMemory();
        return Fail(nullptr, 0);
    }
    InitializeCriticalSection(&state->lock);
    state->voices = voices;
    state->numVoices = numVoices;
    state->voiceShift = voiceShift;
    state->stereo = stereo != 0;
    state->rate = rate;
    state->bufferBytes = bufferBytes;
    state->queueReady = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    // Without the event no thread is started, so the one test of thread below covers both
    // failures.
    if (state->queueReady)
        thread = CreateThread(nullptr, kThreadStack, SoundThread, state, 0, &threadId);
    if (!thread) {
        SetError("Failed to create thread for sound\n");
        return Fail(nullptr, 0);
    }
    SetThreadPriority(thread, THREAD_PRIORITY_TIME_CRITICAL);
    // CALLBACK_THREAD posts to the thread's queue: a buffer returned before
    // the queue exists would be lost and the output would stall.
    if (WaitForSingleObject(state->queueReady, kQueueBoundMs) != WAIT_OBJECT_0) {
        SetError("Failed to create thread for sound\n");
        return Fail(nullptr, 0);
    }

    // Rates beyond any device would overflow the format's byte rate.
    if (wantedRate <= 0 || wantedRate > 1000000)
        return Fail("failed to access sound device (%s)\n", WAVERR_BADFORMAT);
    WAVEFORMATEX format = {};
    format.wFormatTag = WAVE_FORMAT_PCM;
    format.nChannels = WORD(stereo ? 2 : 1);
    format.nSamplesPerSec = DWORD(rate);
    format.wBitsPerSample = 16;
    format.nBlockAlign = WORD(stereo ? 4 : 2);
    format.nAvgBytesPerSec = format.nSamplesPerSec * format.nBlockAlign;
    HWAVEOUT device = nullptr;
    MMRESULT result =
        waveOutOpen(&device, WAVE_MAPPER, &format, DWORD_PTR(threadId), 0, CALLBACK_THREAD);
    if (result != MMSYSERR_NOERROR)
        return Fail("failed to access sound device (%s)\n", result);
    // Stored before the first write, because the thread uses it as soon as a buffer comes back.
    state->waveOut = device;
    yMSWIO::SetWaveDevice(device);

    // Zeroed samples are silence. Writing each buffer at once starts the cycle, and five of about
    // 46 ms keep some 232 ms of sound queued.
    for (int i = 0; i < kBuffers; i++) {
        headerMemory[i] = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, sizeof(WAVEHDR));
        dataMemory[i] = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, bufferBytes);
        headers[i] = headerMemory[i] ? static_cast<WAVEHDR*>(GlobalLock(headerMemory[i])) : nullptr;
        void* data = dataMemory[i] ? GlobalLock(dataMemory[i]) : nullptr;
        if (!headers[i] || !data) {
            // lpData is not set yet, and FreeBuffers unlocks the data only through it.
            if (data)
                GlobalUnlock(dataMemory[i]);
            OutOfMemory();
            return Fail(nullptr, 0);
        }
        headers[i]->lpData = static_cast<LPSTR>(data);
        headers[i]->dwBufferLength = bufferBytes;
        // Set before the prepare call, which adds WHDR_PREPARED to these flags; FreeBuffers tests
        // that bit.
        headers[i]->dwFlags = WHDR_BEGINLOOP | WHDR_ENDLOOP;
        headers[i]->dwLoops = 1;
        result = waveOutPrepareHeader(device, headers[i], sizeof(WAVEHDR));
        if (result == MMSYSERR_NOERROR)
            result = waveOutWrite(device, headers[i], sizeof(WAVEHDR));
        if (result != MMSYSERR_NOERROR)
            return Fail("failed to access sound device (%s)\n", result);
    }
    return true;
}

// Needs state, so it may be called only between Init's creating it and Done's dropping it.
void ySoundDrv16WN::LockVoices()
{
    EnterCriticalSection(&state->lock);
}

void ySoundDrv16WN::UnlockVoices()
{
    LeaveCriticalSection(&state->lock);
}

void ySoundDrv16WN::MixBuffer(ySoundWNThreadState* s, WAVEHDR* header)
{
    // The lock covers the test and the write together: once EndThread has set stop, no write can
    // follow its waveOutReset.
    EnterCriticalSection(&s->lock);
    if (!s->stop) {
        s->mixCounter.fetch_add(1, std::memory_order_relaxed);
        yMixFragment(s->voices, s->numVoices, s->voiceShift, s->stereo, s->rate,
                     reinterpret_cast<int16_t*>(header->lpData), s->bufferBytes);
        waveOutWrite(s->waveOut, header, sizeof(WAVEHDR));
    }
    LeaveCriticalSection(&s->lock);
}

DWORD WINAPI ySoundDrv16WN::SoundThread(void* argument)
{
    auto* s = static_cast<ySoundWNThreadState*>(argument);
    MSG msg;
    // Peeking makes the system create this thread's message queue, so the event may be set only
    // after it.
    PeekMessageA(&msg, nullptr, WM_USER, WM_USER, PM_NOREMOVE);
    SetEvent(s->queueReady);
    // Ends on WM_QUIT (0) and on an error (-1); other messages, such as MM_WOM_OPEN, are dropped.
    while (GetMessageA(&msg, nullptr, 0, 0) > 0) {
        if (msg.message == MM_WOM_DONE)
            MixBuffer(s, reinterpret_cast<WAVEHDR*>(msg.lParam));
    }
    return 1;
}

// Stops the mixing, returns the buffers and ends the thread; false when it
// is still running after the bound.
bool ySoundDrv16WN::EndThread()
{
    EnterCriticalSection(&state->lock);
    // Set before the reset, which returns every queued buffer: the thread would otherwise write
    // them again.
    state->stop = true;
    LeaveCriticalSection(&state->lock);
    if (state->waveOut)
        waveOutReset(state->waveOut);
    if (!thread)
        return true;
    // The thread may not have its queue yet: post until it takes the quit.
    DWORD start = GetTickCount();
    for (;;) {
        PostThreadMessageA(threadId, WM_QUIT, 0, 0);
        if (WaitForSingleObject(thread, 50) == WAIT_OBJECT_0)
            break;
        // The unsigned difference survives the wrap of the tick count: from FFFFFFF0h to 10h is 32
        // ms.
        if (GetTickCount() - start > kStopBoundMs)
            return false;
    }
    CloseHandle(thread);
    thread = nullptr;
    return true;
}

// Takes partly built entries, as Init may fail at any buffer. The header is unprepared while the
// device is open, and lpData is read before the header's own memory is unlocked.
void ySoundDrv16WN::FreeBuffers()
{
    for (int i = 0; i < kBuffers; i++) {
        if (headers[i]) {
            if (state->waveOut && (headers[i]->dwFlags & WHDR_PREPARED))
                waveOutUnprepareHeader(state->waveOut, headers[i], sizeof(WAVEHDR));
            if (headers[i]->lpData)
                GlobalUnlock(dataMemory[i]);
            GlobalUnlock(headerMemory[i]);
        }
        if (dataMemory[i])
            GlobalFree(dataMemory[i]);
        if (headerMemory[i])
            GlobalFree(headerMemory[i]);
        headers[i] = nullptr;
        dataMemory[i] = headerMemory[i] = nullptr;
    }
}

void ySoundDrv16WN::Done()
{
    if (!ownsInstance)
        return;
    bool ended = true;
    if (state) {
        ended = EndThread();
        if (baseInitialised)
            ySoundDrv16::Done();
    }
    baseInitialised = false;
    if (!ended) {
        // It may still mix into the voices and buffers or write to the
        // device: all of that stays, and so does the instance mark.
        yMSWIO::ConsolePrintf("ERROR: failed to terminate sound thread\n");
        // Forgotten, not freed. As instanceExists stays true, every later Init is refused.
        state = nullptr;
        voices = nullptr;
        numVoices = 0;
        for (int i = 0; i < kBuffers; i++)
            headers[i] = nullptr, headerMemory[i] = dataMemory[i] = nullptr;
        thread = nullptr;
        ownsInstance = false;
        return;
    }
    if (state) {
        // Before waveOutClose, because unpreparing the headers needs the open device.
        FreeBuffers();
        if (state->waveOut) {
            waveOutClose(state->waveOut);
            yMSWIO::SetWaveDevice(nullptr);
        }
        if (state->queueReady)
            CloseHandle(state->queueReady);
        DeleteCriticalSection(&state->lock);
        delete state;
        state = nullptr;
    }
    // Outside the test of state, since Init can fail after InitVoices but before state exists.
    FreeVoices();
    numVoices = 0;
    instanceExists = ownsInstance = false;
}
