#include "platform/x11/ySoundOSS.h"

#include <errno.h>
#include <fcntl.h>
#include <linux/soundcard.h>
#include <sched.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "lib/base/yError.h"

namespace {

// The sound process shares errno and thread-local storage with the main
// thread, so it calls the kernel directly and takes the error number from
// the call's own result (-errno).
long RawSyscall3(long number, long a, long b, long c)
{
#if defined(__x86_64__)
    long result;
    __asm__ volatile("syscall"
                     : "=a"(result)
                     : "a"(number), "D"(a), "S"(b), "d"(c)
                     : "rcx", "r11", "memory");
    return result;
#elif defined(__aarch64__)
    register long x8 __asm__("x8") = number;
    register long x0 __asm__("x0") = a;
    register long x1 __asm__("x1") = b;
    register long x2 __asm__("x2") = c;
    __asm__ volatile("svc 0" : "+r"(x0) : "r"(x8), "r"(x1), "r"(x2) : "memory");
    return x0;
#else
    long result = syscall(number, a, b, c);
    return result < 0 ? -errno : result;
#endif
}

long RawWrite(int fd, const void* data, size_t n)
{
    return RawSyscall3(SYS_write, fd, long(data), long(n));
}

void RawSleepMicroseconds(long us)
{
    struct timespec t = {0, us * 1000};
    RawSyscall3(SYS_nanosleep, long(&t), 0, 0);
}

bool ProcessExists(pid_t pid)
{
    return RawSyscall3(SYS_getpgid, pid, 0, 0) >= 0;
}

char* Append(char* at, const char* end, const char* text)
{
    while (*text && at < end)
        *at++ = *text++;
    return at;
}

int Exponent(int size)
{
    int e = 0;
    while (e < 31 && (1 << e) < size)
        e++;
    return e;
}

}  // namespace

ySoundDrv16LIN::~ySoundDrv16LIN()
{
    if (voices || stack || descriptor >= 0)
        Done();
}

void ySoundDrv16LIN::LockVoices()
{
    while (lockWord.fetch_or(1, std::memory_order_acquire) & 1)
        usleep(1);
}

void ySoundDrv16LIN::LockFromSoundProcess()
{
    while (lockWord.fetch_or(1, std::memory_order_acquire) & 1)
        RawSleepMicroseconds(1);
}

void ySoundDrv16LIN::UnlockVoices()
{
    lockWord.store(0, std::memory_order_release);
}

void ySoundDrv16LIN::Close()
{
    if (descriptor >= 0)
        close(descriptor);
    descriptor = -1;
}

bool ySoundDrv16LIN::Init(const char* device, int voiceCount, int wantedRate, bool wantStereo,
                          bool tuneRate)
{
    mixCounter = 0;
    const char* path = device ? device : "/dev/dsp";
    fragmentBytes = 0;
    rate = wantedRate;
    mainProcess = getpid();
    soundProcess = -1;
    descriptor = -1;
    stack = nullptr;
    lockWord = 0;
    stopFlag = 0;

    if (!InitVoices(voiceCount, wantStereo)) {
        Done();
        return false;
    }
    ySoundDrv16::Init();
    baseInitialised = 1;

    if (strlen(path) >= sizeof devicePath) {
        SetErrorF("can not access %s (%s)\n", path, strerror(ENAMETOOLONG));
        Done();
        return false;
    }
    strcpy(devicePath, path);
    if (access(devicePath, W_OK) != 0) {
        SetErrorF("can not access %s (%s)\n", devicePath, strerror(errno));
        Done();
        return false;
    }
    // Another program holding the device is reported before any set-up.
    int probe = open(devicePath, O_WRONLY | O_NONBLOCK);
    if (probe >= 0) {
        close(probe);
    } else if (errno == EBUSY) {
        SetErrorF("can not open %s (%s)\n", devicePath, strerror(EBUSY));
        Done();
        return false;
    }

    int wanted = 4;
    int bytes = stereo ? 2048 : 1024;
    if (wantedRate > 11025)
        bytes *= 2;
    if (wantedRate > 22050)
        bytes *= 2;
    int gotRate, gotCount, gotSize;
    // Every attempt opens the device afresh with what it asks for.
    auto attempt = [&](int askRate, int askCount, int askSize) {
        Close();
        gotRate = askRate, gotCount = askCount, gotSize = askSize;
        return OpenAndSetup(&gotRate, &gotCount, &gotSize);
    };
    if (!attempt(wantedRate, wanted, bytes)) {
        Done();
        return false;
    }
    if (gotCount > 1 && gotCount < 4) {
        wanted = 2;
        bytes *= 2;
        if (!attempt(wantedRate, wanted, bytes)) {
            Done();
            return false;
        }
    }
    // Devices that grant two large blocks get smaller ones at a slightly
    // lower rate (20480 Hz for 22050).
    if (tuneRate && gotCount == wanted && wanted == 2 && gotSize == 2 * bytes) {
        int k = 10;
        while (2 * k < wantedRate)
            k *= 2;
        if (k < wantedRate && k > wantedRate - wantedRate / 4) {
            if (!attempt(k, 2, bytes) || (gotSize >= 2 * bytes && !attempt(wantedRate, 2, bytes))) {
                Done();
                return false;
            }
        }
    }
    if (gotRate < wantedRate - wantedRate / 4 || gotRate > wantedRate + wantedRate / 4) {
        SetErrorF("can not set speed in %s (requested speed not supported)\n", devicePath);
        Done();
        return false;
    }
    rate = gotRate;
    fragmentBytes = gotSize;

    mixBuffer = static_cast<int16_t*>(malloc(size_t(fragmentBytes + 1) & ~size_t(1)));
    stack = static_cast<uint8_t*>(malloc(kStackBytes));
    if (!mixBuffer || !stack) {
        OutOfMemory();
        Done();
        return false;
    }
    snprintf(writeErrorPrefix, sizeof writeErrorPrefix, "ERROR: failed to write to %s (",
             devicePath);
    // Stacks grow down on the systems this runs on; keep the top aligned.
    void* top = reinterpret_cast<void*>((uintptr_t(stack) + kStackBytes) & ~uintptr_t(15));
    soundProcess =
        clone(SoundProcess, top, CLONE_VM | CLONE_FS | CLONE_FILES | CLONE_SIGHAND, this);
    if (soundProcess == -1) {
        SetErrorF("can not create sound process (%s)\n", strerror(errno));
        Done();
        return false;
    }
    return true;
}

bool ySoundDrv16LIN::OpenAndSetup(int* wantedRate, int* count, int* size)
{
    descriptor = open(devicePath, O_WRONLY);
    if (descriptor < 0) {
        SetErrorF("can not open %s (%s)\n", devicePath, strerror(errno));
        return false;
    }
    int fragment = (*count << 16) | Exponent(*size);
    if (ioctl(descriptor, SNDCTL_DSP_SETFRAGMENT, &fragment) == -1)
        fprintf(stderr, "WARNING: can not set fragment in %s (%s)\n", devicePath, strerror(errno));

    if (!SetExactly(SNDCTL_DSP_SETFMT, AFMT_S16_LE, "format", "format") ||
        !SetExactly(SNDCTL_DSP_STEREO, stereo, "channel mode", "mode"))
        return false;
    if (ioctl(descriptor, SNDCTL_DSP_SPEED, wantedRate) == -1) {
        SetErrorF("can not set speed in %s (%s)\n", devicePath, strerror(errno));
        Close();
        return false;
    }
    if (ioctl(descriptor, SNDCTL_DSP_GETBLKSIZE, size) == -1) {
        SetErrorF("can not get block size from %s (%s)\n", devicePath, strerror(errno));
        Close();
        return false;
    }
    // The block size sizes the mix buffer: a device's nonsense is refused.
    if (*size < 4 || *size > (1 << 20)) {
        SetErrorF("can not get block size from %s (%s)\n", devicePath, strerror(EINVAL));
        Close();
        return false;
    }
    audio_buf_info space;
    *count = ioctl(descriptor, SNDCTL_DSP_GETOSPACE, &space) == -1 ? 2 : space.fragstotal;
    return true;
}

// A setting the device must grant as asked; on failure the device is closed
// and the error text names what (and, when another value was granted, the
// requested thing).
bool ySoundDrv16LIN::SetExactly(unsigned long request, int value, const char* what,
                                const char* requested)
{
    int granted = value;
    if (ioctl(descriptor, request, &granted) == -1) {
        SetErrorF("can not set %s in %s (%s)\n", what, devicePath, strerror(errno));
        Close();
        return false;
    }
    if (granted != value) {
        SetErrorF("can not set %s in %s (requested %s not supported)\n", what, devicePath,
                  requested);
        Close();
        return false;
    }
    return true;
}

// Runs in the cloned process: only the mixer, raw system calls and
// messages formatted into memory that already exists.
int ySoundDrv16LIN::SoundProcess(void* argument)
{
    auto* d = static_cast<ySoundDrv16LIN*>(argument);
    if (d->stopFlag.load(std::memory_order_acquire))
        return 0;
    int32_t pending = 0;
    const auto* bytes = reinterpret_cast<const uint8_t*>(d->mixBuffer);
    while (ProcessExists(d->mainProcess)) {
        if (pending < 1) {
            d->LockFromSoundProcess();
            d->mixCounter.fetch_add(1, std::memory_order_relaxed);
            d->MixVoices(d->rate, d->mixBuffer, uint32_t(d->fragmentBytes));
            d->UnlockVoices();
            pending = d->fragmentBytes;
        }
        long written = RawWrite(d->descriptor, bytes + d->fragmentBytes - pending, size_t(pending));
        if (written < 0) {
            d->Report(d->writeErrorPrefix, int(-written));
            return 1;
        }
        if (d->stopFlag.load(std::memory_order_acquire))
            return 0;
        pending -= int32_t(written);
    }
    d->Report("ERROR: main process died unexpectedly\n", 0);
    return 1;
}

void ySoundDrv16LIN::Report(const char* text, int error)
{
    char* end = message + sizeof message - 1;
    char* at = Append(message, end, text);
    if (error) {
        // strerrordesc_np is a plain table lookup: no locale, no allocation.
        const char* description = strerrordesc_np(error);
        at = Append(at, end, description ? description : "unknown error");
        at = Append(at, end, ")\n");
    }
    RawWrite(2, message, size_t(at - message));
}

// Waits for the sound process to end, at most boundMs (without bound when
// negative). false when it is still running or waiting failed.
bool ySoundDrv16LIN::Reap(int boundMs)
{
    timespec start, now;
    clock_gettime(CLOCK_MONOTONIC, &start);
    for (;;) {
        pid_t got = waitpid(soundProcess, nullptr, __WCLONE | (boundMs < 0 ? 0 : WNOHANG));
        if (got == soundProcess || (got == -1 && errno == ECHILD))
            return true;
        if (got == -1 && errno != EINTR) {
            fprintf(stderr, "ERROR: failed to terminate sound process (%s)\n", strerror(errno));
            return false;
        }
        clock_gettime(CLOCK_MONOTONIC, &now);
        long waited = (now.tv_sec - start.tv_sec) * 1000 + (now.tv_nsec - start.tv_nsec) / 1000000;
        if (got == 0 && waited >= boundMs)
            return false;
        if (got == 0)
            usleep(1000);
    }
}

void ySoundDrv16LIN::Done()
{
    if (soundProcess != -1) {
        stopFlag.store(1, std::memory_order_release);
        // It stops after its current write; a device whose writes block
        // holds it there for good. Its stack and buffers are freed below:
        // the process must be gone.
        if (!Reap(kStopBoundMs)) {
            kill(soundProcess, SIGKILL);
            Reap(-1);
        }
        soundProcess = -1;
    }
    free(stack);
    stack = nullptr;
    free(mixBuffer);
    mixBuffer = nullptr;
    Close();
    if (baseInitialised)
        ySoundDrv16::Done();
    baseInitialised = 0;
    FreeVoices();
}
