/*
 * Stands in for the system calls of the Linux joystick code, answering from the device scripts in
 * yTestJoyDevices. yTestJoyDevicesReset empties that map and installs the calls, so a test adds
 * its devices after it. FakeOpen hands out an invented descriptor and notes its path; the other
 * calls find the device again through DeviceOf. Except for writes, calls on descriptors it does
 * not know go to the system.
 */
#include "tests/support/yTestLinuxJoystick.h"

#include <errno.h>
#include <fcntl.h>
#include <linux/joystick.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>

std::map<std::string, yTestJoyDevice> yTestJoyDevices;
std::string yTestJoyRedirectJs0;

namespace {

// Open descriptors by path rather than by pointer, so a test may replace a device's entry in the
// map while it is open.
std::map<int, std::string> descriptors;

void SetBit(uint8_t* bits, int n)
{
    // Code n is bit n % 8 of byte n / 8: BTN_TRIGGER, 0x120, is bit 0 of byte 36.
    bits[n >> 3] |= uint8_t(1 << (n & 7));
}

yTestJoyDevice* DeviceOf(int fd)
{
    auto it = descriptors.find(fd);
    return it == descriptors.end() ? nullptr : &yTestJoyDevices[it->second];
}

int FakeOpen(const char* path, int flags)
{
    // This opens a real file whose descriptor is not recorded, so later reads, ioctls and the
    // close pass through to the system.
    if (!yTestJoyRedirectJs0.empty() && strcmp(path, "/dev/js0") == 0)
        return open(yTestJoyRedirectJs0.c_str(), flags);
    auto it = yTestJoyDevices.find(path);
    if (it == yTestJoyDevices.end()) {
        errno = ENOENT;
        return -1;
    }
    // O_ACCMODE strips flags such as O_NONBLOCK from the comparison. A read-only open of the same
    // device still succeeds.
    if ((flags & O_ACCMODE) == O_RDWR && it->second.refuseReadWrite) {
        errno = EACCES;
        return -1;
    }
    // The count alone can name a number in use: with 1000 and 1001 open, closing 1000 leaves one
    // entry, so 1001 is tried, found taken, and 1002 is given.
    int fd = 1000 + int(descriptors.size());
    while (descriptors.count(fd))
        fd++;
    descriptors[fd] = path;
    it->second.open = true;
    return fd;
}

int FakeClose(int fd)
{
    yTestJoyDevice* d = DeviceOf(fd);
    if (!d)
        return close(fd);
    d->open = false;
    descriptors.erase(fd);
    return 0;
}

ssize_t FakeRead(int fd, void* buffer, size_t n)
{
    yTestJoyDevice* d = DeviceOf(fd);
    if (!d)
        return read(fd, buffer, n);
    if (d->events.empty()) {
        errno = EAGAIN;
        return -1;
    }
    std::vector<uint8_t> e = d->events.front();
    d->events.pop_front();
    // One read gives at most one queued entry, however large the buffer. What does not fit is
    // lost, as the entry is already off the queue.
    size_t k = std::min(n, e.size());
    memcpy(buffer, e.data(), k);
    return ssize_t(k);
}

ssize_t FakeWrite(int fd, const void* buffer, size_t n)
{
    yTestJoyDevice* d = DeviceOf(fd);
    if (!d || n != sizeof(input_event)) {
        errno = EINVAL;
        return -1;
    }
    input_event e;
    memcpy(&e, buffer, sizeof e);
    d->written.push_back(e);
    return ssize_t(n);
}

int FakeIoctl(int fd, unsigned long request, void* argument)
{
    yTestJoyDevice* d = DeviceOf(fd);
    if (!d)
        return ioctl(fd, request, argument);
    // The bit and axis queries carry their event type or axis code inside the request number, and
    // the buffer size too, so they are matched by field and not by one constant.
    unsigned type = _IOC_TYPE(request), nr = _IOC_NR(request), size = _IOC_SIZE(request);
    if (d->joystickInterface) {
        if (request == JSIOCGVERSION)
            memcpy(argument, &d->version, 4);
        else if (request == JSIOCGBUTTONS)
            *static_cast<uint8_t*>(argument) = d->buttons;
        else if (request == JSIOCGAXES)
            *static_cast<uint8_t*>(argument) = d->axes;
        else if (type == 'j' && nr == 0x32 && size == 64)
            memcpy(argument, d->axisMap.data(), std::min<size_t>(64, d->axisMap.size()));
        else
            return errno = ENOTTY, -1;
        return 0;
    }
    if (request == EVIOCGVERSION) {
        memcpy(argument, &d->version, 4);
    } else if (type == 'E' && nr >= 0x20 && nr < 0x40) {  // EVIOCGBIT(ev, size)
        auto* bits = static_cast<uint8_t*>(argument);
        // An event type without scripted codes thus succeeds with an empty bitmap.
        memset(bits, 0, size);
        int ev = int(nr - 0x20);
        const std::vector<int>& codes = ev == EV_KEY ? d->keys : d->ff;
        if (ev == EV_ABS) {
            for (const yTestAbs& a : d->abs)
                SetBit(bits, a.code);
        } else if (ev == EV_KEY || ev == EV_FF) {
            for (int c : codes)
                SetBit(bits, c);
        }
    } else if (type == 'E' && nr >= 0x40 && nr < 0x80) {  // EVIOCGABS(code)
        for (const yTestAbs& a : d->abs) {
            if (a.code == int(nr - 0x40)) {
                // Axis ABS_Y, code 1, is asked for as 0x41. Only the range is scripted; the
                // current value, fuzz and flat read as 0.
                input_absinfo info{};
                info.minimum = a.minimum;
                info.maximum = a.maximum;
                memcpy(argument, &info, sizeof info);
                return 0;
            }
        }
        return errno = EINVAL, -1;
    } else if (request == EVIOCSFF) {
        auto* e = static_cast<ff_effect*>(argument);
        // The id goes back through the caller's struct, as the kernel does it. By default the
        // first upload gets 7 and the next 8.
        e->id = int16_t(d->nextEffect++);
        char text[160];
        snprintf(text, sizeof text,
                 "upload id %d type %d dir %04x level %d attack %d fade %d "
                 "lengths %d %d replay %d %d",
                 e->id, e->type, e->direction, e->u.constant.level,
                 e->u.constant.envelope.attack_level, e->u.constant.envelope.fade_level,
                 e->u.constant.envelope.attack_length, e->u.constant.envelope.fade_length,
                 e->replay.length, e->replay.delay);
        d->log.push_back(text);
    } else if (request == EVIOCRMFF) {
        // This request passes the effect id itself in place of a pointer.
        d->log.push_back("remove " + std::to_string(intptr_t(argument)));
    } else {
        return errno = ENOTTY, -1;
    }
    return 0;
}

int FakeNonBlocking(int fd)
{
    // Invented descriptors mean nothing to the system, and FakeRead does not block on them anyway.
    return DeviceOf(fd) ? 0 : yJoystickLinuxSystemCalls.setNonBlocking(fd);
}

}  // namespace

const yJoystickLinuxCalls yTestJoyCalls = {FakeOpen,  FakeClose, FakeRead,
                                           FakeWrite, FakeIoctl, FakeNonBlocking};

void yTestJoyDevicesReset()
{
    yTestJoyDevices.clear();
    descriptors.clear();
    yTestJoyRedirectJs0.clear();
    memset(yJoystick_LEV::deviceUsers, 0, sizeof yJoystick_LEV::deviceUsers);
    yJoystickLinuxSystem = &yTestJoyCalls;
}

void yTestJoyDevicesRestore()
{
    yJoystickLinuxSystem = &yJoystickLinuxSystemCalls;
}

std::vector<uint8_t> yTestInputEvent(int type, int code, int value)
{
    input_event e{};
    e.type = uint16_t(type);
    e.code = uint16_t(code);
    e.value = value;
    std::vector<uint8_t> bytes(sizeof e);
    memcpy(bytes.data(), &e, sizeof e);
    return bytes;
}

std::vector<uint8_t> yTestJsEvent(int type, int number, int value)
{
    js_event e{};
    e.type = uint8_t(type);
    e.number = uint8_t(number);
    e.value = int16_t(value);
    std::vector<uint8_t> bytes(sizeof e);
    memcpy(bytes.data(), &e, sizeof e);
    return bytes;
}

yTestJoyDevice yTestStick(std::vector<yTestAbs> abs)
{
    yTestJoyDevice d;
    d.keys = {BTN_TRIGGER, BTN_THUMB, BTN_THUMB2};
    d.abs = std::move(abs);
    return d;
}

yTestJoyDevice yTestStick()
{
    return yTestStick({{ABS_X, -32768, 32767}, {ABS_Y, -32768, 32767}});
}
