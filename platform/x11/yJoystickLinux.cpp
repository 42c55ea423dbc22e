/*
 * Reads a joystick through /dev/jsN in one of two protocols, chosen by the driver version. Init
 * opens the device, settles version, numButtons and numAxes, and may load axisMap. A version of
 * 0x10000 or above makes ReadRaw drain queued change events, while a lower one makes it read a
 * whole state record. System calls go through the yJoystickLinuxSystem table, and Done closes the
 * descriptor and frees the map.
 */
#include "platform/x11/yJoystickLinux.h"

#include <errno.h>
#include <fcntl.h>
#include <linux/input.h>
#include <linux/joystick.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "lib/base/yError.h"

namespace {

// open and ioctl are variadic in C, so their addresses do not fit the table's pointer types, hence
// the wrappers.
int SysOpen(const char* path, int flags)
{
    return open(path, flags);
}
int SysIoctl(int fd, unsigned long request, void* argument)
{
    return ioctl(fd, request, argument);
}
int SysNonBlocking(int fd)
{
    // Adds the flag to those already set, since F_SETFL replaces the whole set.
    int flags = fcntl(fd, F_GETFL);
    return flags == -1 ? -1 : fcntl(fd, F_SETFL, flags | O_NONBLOCK);
}

// Pedals rest at the top of their range: they are turned round.
bool IsPedal(int code)
{
    return code == ABS_GAS || code == ABS_BRAKE || code == ABS_PRESSURE || code == ABS_DISTANCE ||
           code == ABS_VOLUME;
}

}  // namespace

// Filled by position, so the order must follow the members of yJoystickLinuxCalls.
const yJoystickLinuxCalls yJoystickLinuxSystemCalls = {SysOpen, close,    read,
                                                       write,   SysIoctl, SysNonBlocking};
const yJoystickLinuxCalls* yJoystickLinuxSystem = &yJoystickLinuxSystemCalls;

// --- the older joystick interface

yJoystick_Linux::~yJoystick_Linux()
{
    if (descriptor >= 0 || axisMap)
        Done();
}

bool yJoystick_Linux::Init(int number, bool oldApiOnly)
{
    yJoystick::Init();
    calibration[0] = calibration[3] = -32768.0f;
    calibration[2] = calibration[5] = 32768.0f;
    joystickNumber = number;
    descriptor = -1;
    const yJoystickLinuxCalls* sys = yJoystickLinuxSystem;

    char first[32], second[32];
    // Joysticks count from 1 and device nodes from 0, so joystick 1 is js0.
    snprintf(first, sizeof first, "/dev/js%d", number - 1);
    snprintf(second, sizeof second, "/dev/input/js%d", number - 1);
    descriptor = sys->open(first, O_RDONLY);
    if (descriptor < 0)
        descriptor = sys->open(second, O_RDONLY);
    if (descriptor < 0) {
        SetErrorF("joystick device %s (or %s) not available\n", first, second);
        Done();
        return false;
    }
    version = 0;
    if (!oldApiOnly && sys->ioctl(descriptor, JSIOCGVERSION, &version) == -1)
        version = 0;
    uint8_t count = 2;
    numButtons = 2;
    if (version > 0xFFFF) {
        if (sys->ioctl(descriptor, JSIOCGBUTTONS, &count) == -1)
            version = 2048;  // the old protocol
        else
            numButtons = count;
    }
    numAxes = 2;
    if (version > 0xFFFF && sys->ioctl(descriptor, JSIOCGAXES, &count) != -1)
        numAxes = count;
    // At most 32, because button states are bits of one uint32_t and ReadRaw shifts by the button
    // number.
    numButtons = numButtons < 2 ? 2 : numButtons > 32 ? 32 : numButtons;
    numAxes = numAxes < 2 ? 2 : numAxes > 32 ? 32 : numAxes;
    // The event loop in ReadRaw ends when a read finds nothing, and a blocking descriptor would
    // wait there. If the switch fails, 2048 is below 0x10000 and selects the record protocol with
    // its two buttons and two axes.
    if (version > 0xFFFF && sys->setNonBlocking(descriptor) == -1) {
        version = 2048;
        numButtons = numAxes = 2;
    }
    if (version >= 0x20000) {
        axisMap = static_cast<uint8_t*>(calloc(1024, 1));
        if (!axisMap) {
            OutOfMemory();
            Done();
            return false;
        }
        // The buffer size is part of the request number, so a driver may know one size and refuse
        // the other. When both fail, the null map means that no axis is turned round.
        if (sys->ioctl(descriptor, _IOC(_IOC_READ, 'j', 0x32, 64), axisMap) == -1 &&
            sys->ioctl(descriptor, _IOC(_IOC_READ, 'j', 0x32, 32), axisMap) == -1) {
            free(axisMap);
            axisMap = nullptr;
        }
    }
    return true;
}

void yJoystick_Linux::Done()
{
    free(axisMap);
    axisMap = nullptr;
    if (descriptor >= 0)
        yJoystickLinuxSystem->close(descriptor);
    descriptor = -1;
    yJoystick::Done();
}

bool yJoystick_Linux::IsConnected()
{
    // The old protocol has no such shortcut: it reads a record, drops its contents and tests the
    // length alone.
    if (version > 0xFFFF)
        return true;
    uint8_t record[12];
    return yJoystickLinuxSystem->read(descriptor, record, sizeof record) == ssize_t(sizeof record);
}

void yJoystick_Linux::ReadRaw(float rawAxes[kMaxAxes], uint32_t* rawButtons)
{
    const yJoystickLinuxCalls* sys = yJoystickLinuxSystem;
    if (version < 0x10000) {
        // One blocking read of {buttons, x, y}; a short read keeps the last state.
        uint8_t record[12];
        if (sys->read(descriptor, record, sizeof record) != ssize_t(sizeof record))
            return;
        uint32_t b;
        int32_t x, y;
        memcpy(&b, record, 4);
        memcpy(&x, record + 4, 4);
        memcpy(&y, record + 8, 4);
        rawAxes[0] = float(x);
        rawAxes[1] = float(y);
        // Shifting a 32-bit value by 32 is undefined, hence the separate case. Two buttons give
        // the mask 3.
        uint32_t mask = numButtons >= 32 ? 0xFFFFFFFFu : (1u << numButtons) - 1;
        *rawButtons = b & mask;
        return;
    }
    js_event event;
    while (sys->read(descriptor, &event, sizeof event) == ssize_t(sizeof event)) {
        // Events that report the state at opening carry JS_EVENT_INIT. With the flag removed they
        // are handled like later changes.
        int type = event.type & ~JS_EVENT_INIT;
        if (type == JS_EVENT_BUTTON && event.number < numButtons) {
            if (event.value)
                *rawButtons |= 1u << event.number;
            else
                *rawButtons &= ~(1u << event.number);
        } else if (type == JS_EVENT_AXIS && event.number < numAxes) {
            float value = float(event.value);
            if (axisMap && IsPedal(axisMap[event.number]))
                value = -value;
            // The factor is 100 / 32768, so -32768 becomes -100 and 16384 becomes 50.
            rawAxes[event.number] = value * 0.0030517578125f;
        }
    }
}
