// The DirectInput joystick of varnelo-win: up to 32 buttons and 16 axes
// (X, Y, Z, the rotations, two sliders, each hat as two axes) scaled to
// -100..100, and one constant force on x. All joysticks of the process share
// one loaded DINPUT.DLL, one IDirectInputA and one list of devices, released
// with the last user.
#pragma once

#ifndef DIRECTINPUT_VERSION
#define DIRECTINPUT_VERSION 0x0500
#endif
#include <dinput.h>

#include <cstdint>

#include "lib/dev/yJoystick.h"

// DirectInput's standard joystick data format (DIJOYSTATE: 44 objects, 80
// bytes, absolute axes), held in the program's own data.
extern const DIDATAFORMAT yJoystickDataFormat;

// The name of a DirectInput result for the "(%s)" of the messages; other
// codes as "%Xh" in a buffer that the next call overwrites.
const char* DInputErrorName(HRESULT result);

BOOL CALLBACK EnumJoysticksCallback(const DIDEVICEINSTANCEA* instance, void* context);

class yJoystick_DInput : public yJoystick {
public:
    static constexpr int kMaxDevices = 32;

    struct Device {
        IDirectInputDevice2A* device;
        DIDEVCAPS capabilities;
        HWND window;
        DWORD cooperativeFlags;
        uint8_t acquired;
        IDirectInputEffect* effect;
        uint8_t autocenterOff;
        DIEFFECT effectDescription;
        DWORD effectAxes[4];
        LONG effectDirections[4];
        DICONSTANTFORCE constantForce;
        // X, Y, Z, Rx, Ry, Rz, slider 0, slider 1, POV 0..3.
        uint8_t present[12];
    };

    // number 1-based. On failure everything is released as by Done.
    bool Init(int number);

    void Done() override;
    int GetNumButtons() override { return buttonCount; }
    int GetNumAxes() override { return axisCount; }
    bool NeedsCalibration() override { return false; }
    int GetNumber() override { return number; }
    bool IsConnected() override;
    bool HasForceFeedback() override;
    bool StartForceFeedback(uint32_t axesMask) override;
    uint32_t GetForceFeedbackAxes() override;
    void StopForceFeedback() override;
    void SetForce(const float forces[]) override;
    void ReadRaw(float rawAxes[kMaxAxes], uint32_t* rawButtons) override;

    Device* device = nullptr;
    int number = 0;
    int buttonCount = 0;
    int axisCount = 0;

private:
    bool ForceFeedbackFailed();
    void RestoreAutocenter();
    bool counted = false;  // between Init and Done, among the users
};
