/*
 * Feeds scripted frames to the joystick base class through ReadRaw, and counts or records calls so
 * that tests can check them.
 */
#include "tests/support/yTestJoystick.h"

#include <algorithm>

#include "lib/base/yError.h"

void yTestJoystick::BeginCalibration()
{
    calibrationsBegun++;
    yJoystick::BeginCalibration();
}

void yTestJoystick::EndCalibration()
{
    calibrationsEnded++;
    yJoystick::EndCalibration();
}

bool yTestJoystick::StartForceFeedback(uint32_t axesMask)
{
    if (!hasForceFeedback || startForceFeedbackFails) {
        SetError("no force feedback support\n");
        return false;
    }
    forceAxes = axesMask;
    return true;
}

void yTestJoystick::SetForce(const float in[])
{
    forces.push_back({in[0], in[1]});
}

// With numButtons at 3 the mask is (1 << 3) - 1 = 7, so raw buttons 0x0F read as 0x07. A count of
// 32 skips the mask, because shifting a 32-bit value by 32 is undefined.
void yTestJoystick::ReadRaw(float rawAxes[kMaxAxes], uint32_t* rawButtons)
{
    reads++;
    if (!script.empty()) {
        current = script.front();
        script.pop_front();
    }
    std::copy(current.axes.begin(), current.axes.end(), rawAxes);
    // Like a device, it reports no button beyond its count.
    const int n = std::clamp(numButtons, 0, 32);
    *rawButtons = n == 32 ? current.buttons : current.buttons & ((1u << n) - 1);
}

static yTestJoystick::Frame MakeFrame(const std::vector<float>& rawAxes, uint32_t rawButtons)
{
    yTestJoystick::Frame f = {};
    std::copy_n(rawAxes.begin(), std::min(rawAxes.size(), f.axes.size()), f.axes.begin());
    f.buttons = rawButtons;
    return f;
}

void yTestJoystick::Queue(std::vector<float> rawAxes, uint32_t rawButtons)
{
    script.push_back(MakeFrame(rawAxes, rawButtons));
}

void yTestJoystick::Hold(std::vector<float> rawAxes, uint32_t rawButtons)
{
    // Frames still queued would replace current at the next ReadRaw, so they go first.
    script.clear();
    current = MakeFrame(rawAxes, rawButtons);
}
