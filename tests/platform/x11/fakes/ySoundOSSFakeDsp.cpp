// A fake OSS device, preloaded into a test process. The path named by
// VARNELO_FAKE_DSP_PATH opens /dev/null and answers the set-up queries:
//   VARNELO_FAKE_DSP_BUSY=1           opening fails with EBUSY
//   VARNELO_FAKE_DSP_FRAGMENTS=n      fragments granted (default: as asked)
//   VARNELO_FAKE_DSP_RATE=hz          rate accepted (default: as asked)
//   VARNELO_FAKE_DSP_DOUBLE_ABOVE=hz  above this rate the block is twice the asked size
//   VARNELO_FAKE_DSP_FORMAT=n         format granted (default: as asked)
//   VARNELO_FAKE_DSP_CHANNELS=n       channel mode granted (default: as asked)
//   VARNELO_FAKE_DSP_BLOCK=1          writes block for good once the device is
//                                     full: it is a pipe that nobody reads
// A granted value of -1 makes that request fail with EINVAL.
#include <dlfcn.h>
#include <errno.h>
#include <fcntl.h>
#include <linux/soundcard.h>
#include <stdarg.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

namespace {

int fakeFd = -1;
int askedCount = 0, askedExponent = 0, acceptedRate = 0;

const char* FakePath()
{
    return getenv("VARNELO_FAKE_DSP_PATH");
}

bool IsFake(const char* path)
{
    const char* fake = FakePath();
    return fake && path && strcmp(path, fake) == 0;
}

long EnvInt(const char* name, long otherwise)
{
    const char* v = getenv(name);
    return v && *v ? strtol(v, nullptr, 0) : otherwise;
}

// The value a request grants: as asked unless the variable says otherwise.
int Grant(const char* name, int* value)
{
    long granted = EnvInt(name, *value);
    if (granted == -1) {
        errno = EINVAL;
        return -1;
    }
    *value = int(granted);
    return 0;
}

template <class F>
F Next(const char* name)
{
    return reinterpret_cast<F>(dlsym(RTLD_NEXT, name));
}

int OpenFake(int flags)
{
    if (EnvInt("VARNELO_FAKE_DSP_BUSY", 0)) {
        errno = EBUSY;
        return -1;
    }
    static auto realOpen = Next<int (*)(const char*, int, ...)>("open");
    bool blocking = !(flags & O_NONBLOCK);
    int fd;
    int ends[2];
    if (blocking && EnvInt("VARNELO_FAKE_DSP_BLOCK", 0)) {
        if (pipe(ends) != 0)
            return -1;
        fd = ends[1];  // the reading end stays open and unread
    } else {
        fd = realOpen("/dev/null", (flags & O_ACCMODE) == O_RDONLY ? O_RDONLY : O_WRONLY);
    }
    if (blocking)
        fakeFd = fd;
    return fd;
}

}  // namespace

extern "C" {

int access(const char* path, int mode)
{
    if (IsFake(path))
        return 0;
    static auto real = Next<int (*)(const char*, int)>("access");
    return real(path, mode);
}

int open(const char* path, int flags, ...)
{
    if (IsFake(path))
        return OpenFake(flags);
    va_list args;
    va_start(args, flags);
    mode_t mode = mode_t(va_arg(args, int));
    va_end(args);
    static auto real = Next<int (*)(const char*, int, ...)>("open");
    return real(path, flags, mode);
}

int open64(const char* path, int flags, ...)
{
    if (IsFake(path))
        return OpenFake(flags);
    va_list args;
    va_start(args, flags);
    mode_t mode = mode_t(va_arg(args, int));
    va_end(args);
    static auto real = Next<int (*)(const char*, int, ...)>("open64");
    return real(path, flags, mode);
}

int ioctl(int fd, unsigned long request, ...)
{
    va_list args;
    va_start(args, request);
    void* argument = va_arg(args, void*);
    va_end(args);
    if (fd != fakeFd || fd < 0) {
        static auto real = Next<int (*)(int, unsigned long, ...)>("ioctl");
        return real(fd, request, argument);
    }
    int* value = static_cast<int*>(argument);
    switch (request) {
        case SNDCTL_DSP_SETFRAGMENT:
            askedCount = *value >> 16;
            askedExponent = *value & 0xFFFF;
            return 0;
        case SNDCTL_DSP_SETFMT:
            return Grant("VARNELO_FAKE_DSP_FORMAT", value);
        case SNDCTL_DSP_STEREO:
            return Grant("VARNELO_FAKE_DSP_CHANNELS", value);
        case SNDCTL_DSP_SPEED:
            *value = acceptedRate = int(EnvInt("VARNELO_FAKE_DSP_RATE", *value));
            return 0;
        case SNDCTL_DSP_GETBLKSIZE:
            *value = 1 << askedExponent;
            if (acceptedRate > EnvInt("VARNELO_FAKE_DSP_DOUBLE_ABOVE", 1L << 30))
                *value *= 2;
            return 0;
        case SNDCTL_DSP_GETOSPACE: {
            auto* info = static_cast<audio_buf_info*>(argument);
            memset(info, 0, sizeof *info);
            info->fragstotal = int(EnvInt("VARNELO_FAKE_DSP_FRAGMENTS", askedCount));
            return 0;
        }
        default:
            errno = ENOTTY;
            return -1;
    }
}

int close(int fd)
{
    if (fd == fakeFd)
        fakeFd = -1;
    static auto real = Next<int (*)(int)>("close");
    return real(fd);
}

}  // extern "C"
