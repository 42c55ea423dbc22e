/*
 * Turns each raw reading into button edges and, for devices that need calibration, into scaled x
 * and y. Update and the calibration steps start with ReadAndEdges, which has the backend refill
 * axes with raw values, and scale them last. The calibration steps take their limits between the
 * two, while axes is still raw; limits taken after Normalise would be percentages. The device
 * queries are defaults for a backend to override.
 */
#include "lib/dev/yJoystick.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "lib/base/yError.h"

bool yJoystick::Init()
{
    memset(axes, 0, sizeof axes);
    buttons = pressed = released = 0;
    memset(calibration, 0, sizeof calibration);
    return true;
}

void yJoystick::Done()
{
}
bool yJoystick::IsOk()
{
    return true;
}
int yJoystick::GetNumButtons()
{
    return 0;
}
int yJoystick::GetNumAxes()
{
    return 0;
}
bool yJoystick::NeedsCalibration()
{
    return false;
}
int yJoystick::GetNumber()
{
    return 1;
}
bool yJoystick::IsConnected()
{
    return true;
}
bool yJoystick::HasForceFeedback()
{
    return false;
}

bool yJoystick::StartForceFeedback(uint32_t)
{
    SetError("no force feedback support\n");
    return false;
}

uint32_t yJoystick::GetForceFeedbackAxes()
{
    return 0;
}
void yJoystick::StopForceFeedback()
{
}
void yJoystick::SetForce(const float[])
{
}
void yJoystick::ReadRaw(float[kMaxAxes], uint32_t*)
{
}

void yJoystick::ReadAndEdges()
{
    // Saved before ReadRaw overwrites the mask. Held 0b011 and then 0b110 gives pressed 0b100 and
    // released 0b001.
    uint32_t old = buttons;
    ReadRaw(axes, &buttons);
    pressed = buttons & ~old;
    released = old & ~buttons;
}

// Scales one axis around its centre; a side narrower than 0.0001 reads 0,
// and so does a result that is not a number (an infinite calibration).
static float NormaliseAxis(float value, float minimum, float centre, float maximum)
{
    // With limits 100, 500 and 900, a value of 300 gives d = -200, range 400 and the result -50.
    float d = value - centre;
    float range = d < 0.0f ? centre - minimum : maximum - centre;
    // Negated so that a NaN range returns 0 too.
    if (!(range >= 0.0001f))
        return 0.0f;
    float scaled = d * 100.0f / range;
    if (!std::isfinite(scaled))
        return 0.0f;
    return d < 0.0f ? std::max(scaled, -100.0f) : std::min(scaled, 100.0f);
}

void yJoystick::Normalise()
{
    axes[0] = NormaliseAxis(axes[0], calibration[0], calibration[1], calibration[2]);
    axes[1] = NormaliseAxis(axes[1], calibration[3], calibration[4], calibration[5]);
}

void yJoystick::Update()
{
    ReadAndEdges();
    if (NeedsCalibration())
        Normalise();
}

void yJoystick::BeginCalibration()
{
    ReadAndEdges();
    // All three start equal, so both ranges are 0 and the axis reads 0 until the stick moves.
    calibration[0] = calibration[1] = calibration[2] = axes[0];
    calibration[3] = calibration[4] = calibration[5] = axes[1];
    Normalise();
}

void yJoystick::CalibrationStep()
{
    ReadAndEdges();
    for (int axis = 0; axis < 2; axis++) {
        float* c = calibration + 3 * axis;
        float value = axes[axis];
        c[0] = std::min(c[0], value);
        c[1] = value;  // the centre is where the stick rests at the last step
        c[2] = std::max(c[2], value);
    }
    Normalise();
}

void yJoystick::EndCalibration()
{
    CalibrationStep();
}

void yJoystick::GetCalibration(float out[kCalibrationValues]) const
{
    memcpy(out, calibration, sizeof calibration);
}

void yJoystick::SetCalibration(const float in[kCalibrationValues])
{
    memcpy(calibration, in, sizeof calibration);
}

void yJoystick::ConsoleCalibration()
{
    BeginCalibration();
    printf("Calibration of Joystick %d:\n", GetNumber());
    printf("Please move the joystick in all directions.\n");
    printf("Then release it and press button\n");
    // pressed holds the edges of the latest step alone, so a button already held at
    // BeginCalibration does not end the loop.
    do {
        const float* c = calibration;
        printf("%6.1f %6.1f %6.1f     %6.1f %6.1f %6.1f      \r", double(c[0]), double(c[1]),
               double(c[2]), double(c[3]), double(c[4]), double(c[5]));
        fflush(stdout);
        CalibrationStep();
    } while (!pressed);
    printf("\n");
    EndCalibration();
}
