/*
 * Turns keyboard, joystick and mouse into one driving record: steering from -100 to 100, pedals
 * and handbrake from 0 to 100, and flags for single events such as a gear shift. Each source fills
 * its own record in Read and then calls the base Read, which reads the secondary source and merges
 * its record in, so sources form a chain. Start and Stop pass along the same chain. A source is
 * created, started and then read once per step with the elapsed milliseconds, which drive the
 * ramps.
 */
#include "game/core/VRNInput.h"

#include <algorithm>
#include <cmath>

#include "game/core/VRNApp.h"
#include "game/core/VRNConfig.h"
#include "lib/base/yError.h"
#include "lib/dev/yJoystick.h"
#include "lib/dev/yKeyboard.h"
#include "lib/dev/yMouse.h"
#include "lib/gfx/yGraphics.h"

namespace {

// Drives a state of -100..100 by direction d over amount = ms x rate;
// reversing passes through the centre, and no direction returns to it.
float Ramp(float s, int d, float amount)
{
    if (d < 0) {
        s -= amount;
        // Reversing drops what is left of the old side at once: from 40, a step of 2 the other way
        // gives 38, which becomes 0, and the next step gives -2.
        if (s > 0)
            s = 0;
        return std::max(s, -100.0f);
    }
    if (d > 0) {
        s += amount;
        if (s < 0)
            s = 0;
        return std::min(s, 100.0f);
    }
    if (s > 0)
        return std::max(s - amount, 0.0f);
    return std::min(s + amount, 0.0f);
}

// Both directions together cancel to 0, which Ramp treats as a return to the centre.
int Direction(bool minus, bool plus)
{
    return int(plus) - int(minus);
}

bool IsOneOf(int key, std::initializer_list<int> keys)
{
    return std::find(keys.begin(), keys.end(), key) != keys.end();
}

}  // namespace

// The chain of secondaries must not loop, since Start, Stop and Read call themselves along it.
bool VRNBasicInput::Create(VRNBasicInput* secondarySource)
{
    ClearRecord();
    secondary = secondarySource;
    return true;
}

void VRNBasicInput::ClearRecord()
{
    steer = accelerate = brake = handbrake = 0;
    shiftUp = shiftDown = showMap = closeMap = externalView = 0;
}

void VRNBasicInput::Start(yGraphics* gfx)
{
    if (secondary)
        secondary->Start(gfx);
}

void VRNBasicInput::Stop()
{
    if (secondary)
        secondary->Stop();
}

// Expects this source's own record to be filled already. The larger steering deflection wins
// instead of the sum, so -30 here and 50 from the secondary give 50, and a tie keeps this source's
// value. Pedals take the maximum, and an event from either source counts.
void VRNBasicInput::Read(int* key, bool mapShown, int ms, float force)
{
    if (!secondary)
        return;
    VRNBasicInput* s = secondary;
    s->Read(key, mapShown, ms, force);
    if (std::fabs(s->steer) > std::fabs(steer))
        steer = s->steer;
    accelerate = std::max(accelerate, s->accelerate);
    brake = std::max(brake, s->brake);
    handbrake = std::max(handbrake, s->handbrake);
    shiftUp |= s->shiftUp;
    shiftDown |= s->shiftDown;
    showMap |= s->showMap;
    closeMap |= s->closeMap;
    externalView |= s->externalView;
}

void VRNNilInput::Read(int* key, bool mapShown, int ms, float force)
{
    // Having no values of its own, this source must clear the last step's, or the merge would keep
    // old maxima and events for ever.
    ClearRecord();
    VRNBasicInput::Read(key, mapShown, ms, force);
}

void VRNKeyboardInput::Start(yGraphics* gfx)
{
    keyboard = gfx ? gfx->GetKeyboard() : nullptr;
    steerState = pedalState = 0;
    VRNBasicInput::Start(gfx);
}

void VRNKeyboardInput::Read(int* key, bool mapShown, int ms, float force)
{
    auto held = [this](yKeyCode code) { return keyboard && keyboard->IsKeyDown(code); };
    const bool left = held(kKeyLeft), right = held(kKeyRight);
    // Full lock takes 1000 ms at 0.1 per ms, and the return to the centre 5000 ms at 0.02.
    steerState =
        Ramp(steerState, Direction(left, right), float(ms) * (left || right ? 0.1f : 0.02f));
    steer = steerState;

    const bool up = held(kKeyUp), down = held(kKeyDown);
    // One state serves both pedals, negative for accelerating and positive for braking, so the
    // keys never give both at once: -60 means accelerate 60 and brake 0.
    pedalState = Ramp(pedalState, Direction(up, down), float(ms) * (up || down ? 0.15f : 0.075f));
    accelerate = std::max(0.0f, -pedalState);
    brake = std::max(0.0f, pedalState);

    handbrake = held('h') ? 100.0f : 0.0f;

    shiftUp = shiftDown = showMap = closeMap = externalView = 0;
    const int k = key ? *key : 0;
    if (IsOneOf(k, {kKeyPageUp, 'A', 'a'}))
        shiftUp = 1;
    else if (IsOneOf(k, {kKeyPageDown, 'Y', 'Z', 'y', 'z'}))
        shiftDown = 1;
    else if (!mapShown && IsOneOf(k, {'M', 'm', kKeyTab}))
        showMap = 1;
    else if (mapShown && IsOneOf(k, {kKeyEscape, kKeyTab, kKeyEnter, kKeySpace, 'M', 'm'}))
        closeMap = 1;
    // A key that was used is set to 0 before the secondary source is read, so it cannot act twice.
    if (shiftUp || shiftDown || showMap || closeMap)
        *key = 0;

    VRNBasicInput::Read(key, mapShown, ms, force);
}

// Needs an existing joystick and the configuration. The control tables are pointers into
// App.config, not copies, so the configuration must outlive this object and changed assignments
// take effect at the next Read.
bool VRNJoystickInput::Create(int joystickSlot, VRNBasicInput* secondarySource)
{
    if (joystickSlot < 0 || joystickSlot > 3 || !App.joysticks[joystickSlot] || !App.config) {
        SetErrorF("joystick %d not available\n", joystickSlot + 1);
        return false;
    }
    VRNBasicInput::Create(secondarySource);
    slot = joystickSlot;
    joystick = App.joysticks[slot];
    controls = App.config->joysticks[slot].controls;
    altControls = App.config->joysticks[slot].altControls;
    forceRamp = steerState = pedalState = 0;
    initialised = 0;
    std::fill(&state[0][0], &state[0][0] + 2 * kJoyFunctions, FunctionState{});
    return true;
}

void VRNJoystickInput::Start(yGraphics* gfx)
{
    forceRamp = 0;
    VRNBasicInput::Start(gfx);
}

void VRNJoystickInput::Stop()
{
    // Zero forces are sent so that the stick does not keep the last one after driving ends.
    forceRamp = 0;
    float forces[yJoystick::kMaxAxes] = {};
    joystick->SetForce(forces);
    joystick->Update();
    VRNBasicInput::Stop();
}

// Tells ReadFunction how to use an axis that several functions may share: bit 1 inverts it, bit 2
// maps -100..100 to 0..100. A pedal alone on its axis gets both and uses the whole travel, so raw
// -100 gives 100 and raw 100 gives 0. With both steering functions on one axis, raw 40 gives left
// 30 and right 70, and Read's difference is 40 again. Accelerator and brake sharing an axis take a
// half each.
int VRNJoystickInput::AxisFlags(int function, int code) const
{
    bool in[kJoyFunctions];
    int count = 0;
    for (int f = 0; f < kJoyFunctions; f++) {
        in[f] = controls[f] == code || altControls[f] == code;
        count += in[f];
    }
    if (count <= 1)
        return function == kJoyAccelerate || function == kJoyBrake ? 3 : 1;
    if (count == 2) {
        if (in[kJoySteerLeft] && in[kJoySteerRight])
            return function == kJoySteerLeft ? 3 : 2;
        if (in[kJoyAccelerate] && (in[kJoyBrake] || in[kJoyHandbrake]))
            return function == kJoyAccelerate ? 1 : 0;
        if (in[kJoyShiftUp] && in[kJoyShiftDown])
            return function == kJoyShiftUp ? 1 : 0;
    }
    // One function, the first of the highest priority, takes the forward
    // half of the axis; the others the back half.
    static const int kPriority[kJoyFunctions] = {0, 0, 0, 5, 1, 1, 2, 3, 4};
    int top = -1;
    for (int f = 0; f < kJoyFunctions; f++)
        if (in[f] && kPriority[f] > 0 && (top < 0 || kPriority[f] > kPriority[top]))
            top = f;
    return function == top ? 0 : 1;
}

void VRNJoystickInput::ReadFunction(FunctionState* s, int function, int code, bool mapShown,
                                    bool chordShowsMap)
{
    const uint32_t buttons = joystick->buttons;
    if (code == kControlButtons12) {
        s->value = 0;
        s->pressed = s->moved = 0;
        // Opening the map needs both buttons, but while it is shown either one is enough to close
        // it.
        if ((buttons & 3) == 3 || (function == kJoyShowMap && mapShown && (buttons & 3))) {
            s->value = 100;
            s->pressed = initialised && !s->on;
            s->on = 1;
        } else {
            s->on = 0;
        }
    } else if (code >= kControlButton1 && code <= kControlButton8) {
        const int b = code - kControlButton1;
        s->value = 0;
        s->pressed = s->moved = 0;
        if (buttons & (1u << b)) {
            s->value = 100;
            // Buttons 1 and 2 pressed to close the map fire nothing else.
            s->pressed = initialised && !s->on &&
                         (b >= 2 || !mapShown || function == kJoyShowMap || !chordShowsMap);
            s->on = 1;
        } else {
            s->on = 0;
        }
    } else if (code >= kControlAxis1 && code <= kControlAxis8) {
        float v = joystick->axes[code - kControlAxis1];
        v = std::isnan(v) ? 0.0f : std::clamp(v, -100.0f, 100.0f);
        if (!initialised)
            s->moved = 0;
        // Rest and full deflection do not count as movement, so a control that reports only -100,
        // 0 and 100 stays digital and is ramped like a key. Once set, moved stays set while the
        // function remains on an axis.
        if (!s->moved && std::fabs(v) >= 1 && std::fabs(v) <= 99) {
            // An axis that leaves its rest takes over from the digital ramp.
            s->moved = 1;
            if (function == kJoySteerLeft || function == kJoySteerRight)
                steerState = 0;
            if (function == kJoyAccelerate || function == kJoyBrake)
                pedalState = 0;
        }
        const int flags = AxisFlags(function, code);
        if (flags & 1)
            v = -v;
        s->pressed = 0;
        // The first reading only records what is already held, without firing an event. Later the
        // axis must pass 66.6 to count as pressed and fall to 33.3 before it can press again, so
        // jitter around one threshold does not repeat a gear shift.
        if (!initialised) {
            s->on = v >= 50;
        } else if (v >= 66.6f && !s->on) {
            s->pressed = 1;
            s->on = 1;
        } else if (v <= 33.3f) {
            s->on = 0;
        }
        if (flags & 2)
            v = (v + 100) * 0.5f;
        s->value = v;
    } else {
        *s = FunctionState{};
    }
}

void VRNJoystickInput::Read(int* key, bool mapShown, int ms, float force)
{
    force = std::isnan(force) ? 0.0f : std::clamp(force, -100.0f, 100.0f);
    // The force grows to full strength over 2000 ms after Start, avoiding a sudden jerk.
    forceRamp = std::min(forceRamp + float(ms) * 0.0005f, 1.0f);
    float forces[yJoystick::kMaxAxes] = {};
    forces[0] = force * forceRamp;
    forces[1] = -joystick->axes[1] * forceRamp;
    joystick->SetForce(forces);
    joystick->Update();

    const uint8_t* tables[2] = {controls, altControls};
    const bool chordShowsMap =
        controls[kJoyShowMap] == kControlButtons12 || altControls[kJoyShowMap] == kControlButtons12;
    for (int t = 0; t < 2; t++)
        for (int f = 0; f < kJoyFunctions; f++)
            ReadFunction(&state[t][f], f, tables[t][f], mapShown, chordShowsMap);
    // Set only after both tables are read, so that every function gets the same treatment on the
    // first pass.
    initialised = 1;

    // Held buttons and digital axes feed the ramps; axes that have moved add their value directly
    // below.
    auto digital = [this](int f) {
        return (state[0][f].on && !state[0][f].moved) || (state[1][f].on && !state[1][f].moved);
    };
    const bool left = digital(kJoySteerLeft), right = digital(kJoySteerRight);
    steerState =
        Ramp(steerState, Direction(left, right), float(ms) * (left || right ? 0.1f : 0.02f));
    float s = steerState;
    for (const auto& table : state) {
        if (table[kJoySteerLeft].moved)
            s -= table[kJoySteerLeft].value;
        if (table[kJoySteerRight].moved)
            s += table[kJoySteerRight].value;
    }
    // The ramp and both tables can add up to more than full lock.
    steer = std::clamp(s, -100.0f, 100.0f);

    const bool gas = digital(kJoyAccelerate), stop = digital(kJoyBrake);
    pedalState = Ramp(pedalState, Direction(gas, stop), float(ms) * (gas || stop ? 0.15f : 0.075f));
    accelerate = std::max(0.0f, -pedalState);
    brake = std::max(0.0f, pedalState);
    handbrake = 0;
    shiftUp = shiftDown = showMap = closeMap = externalView = 0;
    for (const auto& table : state) {
        if (table[kJoyAccelerate].moved)
            accelerate = std::max(accelerate, table[kJoyAccelerate].value);
        if (table[kJoyBrake].moved)
            brake = std::max(brake, table[kJoyBrake].value);
        shiftUp |= table[kJoyShiftUp].pressed;
        shiftDown |= table[kJoyShiftDown].pressed;
        if (table[kJoyShowMap].pressed)
            (mapShown ? closeMap : showMap) = 1;
        externalView |= table[kJoyExternalView].pressed;
        handbrake = std::max(handbrake, table[kJoyHandbrake].value);
    }

    VRNBasicInput::Read(key, mapShown, ms, force);
}

void VRNMouseInput::Start(yGraphics* graphics)
{
    gfx = graphics;
    mouse = gfx ? gfx->GetMouse() : nullptr;
    centreX = centreY = 0;
    if (mouse) {
        // The position is read back after centring, so steering starts at 0 wherever the pointer
        // really ended up. Without a mouse, Read sees the pointer at the centre and gives no
        // deflection.
        mouse->SetPosition(gfx->GetWidth() / 2, gfx->GetHeight() / 2);
        mouse->GetState(&centreX, &centreY, nullptr);
    }
    handbrakeLevel = viewLevel = 0;
    rangeX = rangeY = 100;
    VRNBasicInput::Start(graphics);
}

void VRNMouseInput::Read(int* key, bool mapShown, int ms, float force)
{
    int x = centreX, y = centreY;
    uint32_t bits = 0;
    if (mouse)
        mouse->GetState(&x, &y, &bits);
    // The centre follows the pointer, never more than the range away.
    centreX = std::clamp(centreX, x - rangeX, x + rangeX);
    centreY = std::clamp(centreY, y - rangeY, y + rangeY);

    // The dragged centre makes reversing respond at once. With the centre at 320 and the pointer
    // at 450, the centre moves to 350 and steer is 100; going back to 440 gives 90 straight away.
    steer = float(x - centreX) * 100.0f / float(rangeX);
    const float t = float(y - centreY) * 100.0f / float(rangeY);
    brake = std::max(0.0f, t);
    accelerate = std::max(0.0f, -t);  // pointer up accelerates

    shiftUp = shiftDown = showMap = closeMap = externalView = 0;
    if (mapShown) {
        if (bits & (kMouseLeftPressed | kMouseMiddlePressed | kMouseRightPressed))
            closeMap = 1;
    } else {
        // A press with the other button held also opens the map, in addition to the gear shift.
        if (bits & kMouseLeftPressed) {
            shiftUp = 1;
            showMap |= (bits & kMouseRightHeld) != 0;
        }
        if (bits & kMouseRightPressed) {
            shiftDown = 1;
            showMap |= (bits & kMouseLeftHeld) != 0;
        }
        if (bits & kMouseMiddlePressed)
            showMap = 1;
    }

    // Each wheel step down adds 25, which takes 625 ms to decay. The level may reach 150 while the
    // output stops at 100, so a full reserve holds the handbrake tight for another 1250 ms.
    handbrakeLevel -= float(ms) * 0.04f;
    if (bits & kMouseWheelUp)
        handbrakeLevel -= 25;
    if (bits & kMouseWheelDown)
        handbrakeLevel += 25;
    handbrakeLevel = std::clamp(handbrakeLevel, 0.0f, 150.0f);
    handbrake = std::min(handbrakeLevel, 100.0f);

    // A step up is worth 200 ms of decay, so slow scrolling never reaches 10, and a step down
    // takes off two.
    viewLevel -= float(ms) * 0.005f;
    if (bits & kMouseWheelUp)
        viewLevel += 1;
    if (bits & kMouseWheelDown)
        viewLevel -= 2;
    if (viewLevel < 0)
        viewLevel = 0;
    if (viewLevel >= 10) {
        viewLevel = 0;
        externalView = 1;  // about ten quick steps up switch the view
    }

    VRNBasicInput::Read(key, mapShown, ms, force);
}
