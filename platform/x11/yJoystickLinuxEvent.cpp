/*
 * Finds joysticks among the event devices, reads their changes and drives one constant-force
 * effect. Init consults the shared deviceUsers table to choose which devices to try, and Probe
 * opens one and records its button codes, axis codes and ranges. ReadRaw uses those arrays to turn
 * events into button bits and axis values from -100 to 100. SetForce merely stores a force, which
 * a later ReadRaw uploads, so forces take effect only while the joystick is being read.
 */
#include <errno.h>
#include <fcntl.h>
#include <linux/input.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <new>

#include "lib/base/yError.h"
#include "platform/x11/yJoystickLinux.h"

namespace {

// Button codes in the order that numbers the buttons: joystick, gamepad,
// digitiser, touch, mouse and miscellaneous ranges.
const uint16_t kButtonRanges[][2] = {
    {0x120, 0x12B}, {0x12F, 0x12F}, {0x130, 0x13E}, {0x140, 0x147}, {0x14A, 0x14A},
    {0x14B, 0x14B}, {0x14C, 0x14C}, {0x110, 0x116}, {0x100, 0x109},
};
// Both ends of a range are included. Axes are numbered in table order, so a device with codes
// 0x00, 0x01 and 0x10 has them as axes 0, 1 and 2.
const uint16_t kAxisRanges[][2] = {
    {0x00, 0x0A}, {0x10, 0x17}, {0x18, 0x18}, {0x19, 0x19},
    {0x1A, 0x1A}, {0x1B, 0x1B}, {0x20, 0x20}, {0x28, 0x28},
};

// Code 0x120 is 288, which is bit 0 of byte 36. The caller must keep n below 1024 for the 128-byte
// arrays.
bool TestBit(const uint8_t* bits, int n)
{
    return (bits[n >> 3] >> (n & 7)) & 1;
}

bool IsPedal(int code)
{
    return code == ABS_GAS || code == ABS_BRAKE || code == ABS_PRESSURE || code == ABS_DISTANCE ||
           code == ABS_VOLUME;
}

// The sign goes into the direction and the size into the level: -5000 gives 0x4000 and 5000. The
// force must lie within -32767 to 32767 to fit the level. An id of -1 asks the driver for a new
// effect, so the old id is lost here.
void ConstantEffect(ff_effect* e, int32_t force)
{
    memset(e, 0, sizeof *e);
    e->type = FF_CONSTANT;
    e->id = -1;
    e->direction = force > 0 ? 0xC000 : 0x4000;
    int16_t level = int16_t(force > 0 ? force : -force);
    e->u.constant.level = level;
    e->u.constant.envelope.attack_level = uint16_t(level);
    e->u.constant.envelope.fade_level = uint16_t(level);
    e->replay.length = 0xFFFF;
}

}  // namespace

uint8_t yJoystick_LEV::deviceUsers[kEventDevices];

yJoystick_LEV::~yJoystick_LEV()
{
    if (descriptor >= 0 || eventDevice >= 0)
        Done();
}

// On true the descriptor stays open and the code and range arrays describe this device. On false
// the descriptor is closed and -1, though the arrays may have been overwritten.
bool yJoystick_LEV::Probe(int index)
{
    const yJoystickLinuxCalls* sys = yJoystickLinuxSystem;
    snprintf(devicePath, sizeof devicePath, "/dev/input/event%d", index);
    readWriteFailed = false;
    descriptor = -1;
    if (forceFeedbackWanted) {
        descriptor = sys->open(devicePath, O_RDWR | O_NONBLOCK);
        // The joystick can still be read without write access, so the error is kept for
        // StartForceFeedback to report. errno is saved now because later calls may change it.
        if (descriptor < 0) {
            readWriteFailed = true;
            readWriteErrno = errno;
        }
    }
    if (descriptor < 0)
        descriptor = sys->open(devicePath, O_RDONLY | O_NONBLOCK);
    if (descriptor < 0)
        return false;

    // Once a step fails, suitable stays false and the later queries are skipped, so failures share
    // the one close at the end.
    bool suitable = sys->ioctl(descriptor, EVIOCGVERSION, &driverVersion) != -1;
    memset(keyBits, 0, sizeof keyBits);
    memset(absBits, 0, sizeof absBits);
    numButtons = numAxes = 0;
    if (suitable)
        suitable = sys->ioctl(descriptor, EVIOCGBIT(EV_KEY, sizeof keyBits), keyBits) != -1;
    for (const auto& range : kButtonRanges)
        for (int code = range[0]; suitable && code <= range[1] && numButtons < kMaxAxes; code++)
            if (TestBit(keyBits, code))
                buttonCodes[numButtons++] = uint16_t(code);
    suitable = suitable && numButtons >= 2;
    if (suitable)
        suitable = sys->ioctl(descriptor, EVIOCGBIT(EV_ABS, sizeof absBits), absBits) != -1;
    for (const auto& range : kAxisRanges) {
        for (int code = range[0]; suitable && code <= range[1] && numAxes < kMaxAxes; code++) {
            if (!TestBit(absBits, code))
                continue;
            input_absinfo info;
            if (sys->ioctl(descriptor, EVIOCGABS(code), &info) == -1) {
                numAxes = 0;  // the device counts as having no axes
                suitable = false;
                // Leaves the inner loop only; the cleared flag keeps the remaining ranges from
                // being tried.
                break;
            }
            axisCodes[numAxes] = uint16_t(code);
            axisMinimum[numAxes] = info.minimum;
            axisMaximum[numAxes] = info.maximum;
            numAxes++;
        }
    }
    if (suitable && numAxes >= 2)
        return true;
    sys->close(descriptor);
    descriptor = -1;
    return false;
}

bool yJoystick_LEV::Init(int number, bool wantForceFeedback)
{
    yJoystick::Init();
    forceFeedbackWanted = wantForceFeedback;
    eventDevice = -1;
    descriptor = -1;
    effect = nullptr;
    activeAxes = 0;
    joystickNumber = number;
    if (number < 1 || number > kEventDevices) {
        SetErrorF("illegal joystick number: %d\n", number);
        return false;
    }
    // Joysticks keep the order of the devices, whatever order they are made
    // in: skip the suitable devices that lower numbers will take.
    int start = 0, end = kEventDevices, skip = number - 1;
    // Set at the first device held by a higher number, which is where the search must end.
    bool bounded = false;
    for (int i = 0; i < kEventDevices; i++) {
        int user = deviceUsers[i];
        if (user == number) {
            SetErrorF("joystick %d already in use\n", number);
            return false;
        }
        // After the bound is found the scan goes on, just to detect that this number is already
        // taken.
        if (user == 0 || bounded)
            continue;
        if (user < number) {
            start = i + 1;
            // If joystick 1 holds event4 and joystick 3 is wanted, the search starts at event5 and
            // skips 3 - 1 - 1 = 1 suitable device, left for joystick 2.
            skip = number - user - 1;
        } else {
            end = i;
            bounded = true;
        }
    }
    for (int index = start; index < end; index++) {
        if (!Probe(index))
            continue;
        if (skip > 0) {
            skip--;
            yJoystickLinuxSystem->close(descriptor);
            descriptor = -1;
            continue;
        }
        eventDevice = index;
        deviceUsers[index] = uint8_t(number);
        break;
    }
    if (eventDevice < 0) {
        SetErrorF("no suitable functioning event device found for joystick %d\n", number);
        Done();
        return false;
    }
    memset(ffBits, 0, sizeof ffBits);
    if (forceFeedbackWanted &&
        yJoystickLinuxSystem->ioctl(descriptor, EVIOCGBIT(EV_FF, sizeof ffBits), ffBits) == -1)
        memset(ffBits, 0, sizeof ffBits);
    return true;
}

void yJoystick_LEV::Done()
{
    // Must come before the close, as it still writes to the device.
    StopForceFeedback();
    if (descriptor >= 0)
        yJoystickLinuxSystem->close(descriptor);
    descriptor = -1;
    if (eventDevice >= 0 && deviceUsers[eventDevice] == joystickNumber)
        deviceUsers[eventDevice] = 0;
    eventDevice = -1;
    yJoystick::Done();
}

bool yJoystick_LEV::HasForceFeedback()
{
    return forceFeedbackWanted && TestBit(ffBits, FF_CONSTANT);
}

// A short write counts as failure, like an error.
bool yJoystick_LEV::WriteEvent(uint16_t type, uint16_t code, int32_t value)
{
    // The running system's struct input_event (24 bytes on 64-bit systems).
    input_event event;
    memset(&event, 0, sizeof event);
    event.type = type;
    event.code = code;
    event.value = value;
    return yJoystickLinuxSystem->write(descriptor, &event, sizeof event) == ssize_t(sizeof event);
}

bool yJoystick_LEV::StartForceFeedback(uint32_t axesMask)
{
    StopForceFeedback();
    if (!forceFeedbackWanted) {
        SetError("no force feedback support\n");
        return false;
    }
    // An empty mask is a successful request for no force feedback, already met by the stop above.
    if (axesMask == 0)
        return true;
    // Only axis 0 can have force, so any other bit in the mask is refused.
    if ((axesMask & ~1u) || !TestBit(ffBits, FF_CONSTANT)) {
        if (HasForceFeedback())
            SetError(
                "device or device driver has no force feedback support for the requested "
                "axes\n");
        else
            SetError("device or device driver has no force feedback support\n");
        return false;
    }
    if (readWriteFailed) {
        SetErrorF("can not open device %s for writing (%s)\n", devicePath,
                  strerror(readWriteErrno));
        return false;
    }
    if (!WriteEvent(EV_FF, FF_AUTOCENTER, 0)) {
        SetErrorF("failed to disable auto centering on device %s (%s)\n", devicePath,
                  strerror(errno));
        return false;
    }
    // Set before the steps that can fail, because StopForceFeedback returns at once while this is
    // 0 and would then clean up nothing.
    activeAxes = axesMask;
    effect = new (std::nothrow) ff_effect;
    if (!effect) {
        OutOfMemory();
        StopForceFeedback();
        return false;
    }
    ConstantEffect(effect, 0);
    effect->direction = 0xC000;
    // The driver stores the id it assigned in effect->id, which playing, stopping and removing the
    // effect need.
    if (yJoystickLinuxSystem->ioctl(descriptor, EVIOCSFF, effect) == -1) {
        SetErrorF("uploading force feedback effect failed on device %s\n", devicePath);
        StopForceFeedback();
        return false;
    }
    if (!WriteEvent(EV_FF, uint16_t(effect->id), 1)) {
        SetErrorF("starting force feedback effect failed on device %s (%s)\n", devicePath,
                  strerror(errno));
        StopForceFeedback();
        return false;
    }
    force = uploadedForce = 0;
    return true;
}

void yJoystick_LEV::StopForceFeedback()
{
    if (!activeAxes)
        return;
    if (effect) {
        // The id is still -1 when the upload failed, and then there is nothing to stop or remove.
        if (effect->id >= 0) {
            WriteEvent(EV_FF, uint16_t(effect->id), 0);
            yJoystickLinuxSystem->ioctl(descriptor, EVIOCRMFF,
                                        reinterpret_cast<void*>(intptr_t(effect->id)));
        }
        delete effect;
        effect = nullptr;
    }
    WriteEvent(EV_FF, FF_AUTOCENTER, 0x4000);
    activeAxes = 0;
}

void yJoystick_LEV::SetForce(const float forces[])
{
    if (!(activeAxes & 1))
        return;
    // Forces run from -100 to 100: 100 becomes 32767 and 50 becomes 16383. NaN becomes 0, and
    // clamping comes before the conversion because converting an out-of-range float to an integer
    // is undefined.
    float f = std::floor(forces[0] * 327.67f);
    if (!(f == f))
        f = 0.0f;
    force = f > 32767.0f ? 32767 : f < -32767.0f ? -32767 : int32_t(f);
}

void yJoystick_LEV::UploadForce()
{
    // Recorded even if the upload below fails, so a failure is not repeated on each read but waits
    // for the next large change.
    uploadedForce = force;
    // Removal needs the old id, which ConstantEffect resets.
    if (effect->id >= 0)
        yJoystickLinuxSystem->ioctl(descriptor, EVIOCRMFF,
                                    reinterpret_cast<void*>(intptr_t(effect->id)));
    ConstantEffect(effect, force);
    if (yJoystickLinuxSystem->ioctl(descriptor, EVIOCSFF, effect) != -1 && effect->id >= 0)
        WriteEvent(EV_FF, uint16_t(effect->id), 1);
}

void yJoystick_LEV::ReadRaw(float rawAxes[kMaxAxes], uint32_t* rawButtons)
{
    // Small changes are held back to limit uploads: from 0, a force of 1023 is not sent but 1024
    // is.
    if (effect && std::abs(force - uploadedForce) > 1023)
        UploadForce();
    input_event event;
    // Reads until the non-blocking queue is empty. Events carry changes, so the caller must pass
    // in the previous state; buttons and axes without an event keep it.
    while (yJoystickLinuxSystem->read(descriptor, &event, sizeof event) == ssize_t(sizeof event)) {
        if (event.type == EV_KEY) {
            for (int b = 0; b < numButtons; b++) {
                if (buttonCodes[b] != event.code)
                    continue;
                if (event.value)
                    *rawButtons |= 1u << b;
                else
                    *rawButtons &= ~(1u << b);
                break;
            }
        } else if (event.type == EV_ABS) {
            for (int a = 0; a < numAxes; a++) {
                if (axisCodes[a] != event.code)
                    continue;
                int64_t lo = axisMinimum[a], hi = axisMaximum[a];
                // An empty or reversed range would divide by zero or flip the scale, so such an
                // axis keeps its value.
                if (lo < hi) {
                    // With a range of 0 to 255, the value 192 gives 192 * 200 / 255 = 150, less
                    // 100 is 50, or -50 for a pedal.
                    int64_t v = event.value < lo ? lo : event.value > hi ? hi : event.value;
                    // 64-bit: wide ranges times 200 overflow 32 bits.
                    int64_t scaled = (v - lo) * 200 / (hi - lo) - 100;
                    rawAxes[a] = float(IsPedal(event.code) ? -scaled : scaled);
                }
                break;
            }
        }
    }
}
