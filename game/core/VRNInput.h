// The players' control sources. Each turns its device into the same record
// once per frame: steering, pedals, hand brake and five one-shot commands.
// A source may carry a secondary source whose stronger values are merged
// in; player 1's joystick or mouse carries the keyboard that way.
#pragma once

#include <cstdint>

class yGraphics;
class yJoystick;
class yKeyboard;
class yMouse;

// One byte per joystick function in VRNJoyConfig::controls and altControls.
enum VRNControlCode : uint8_t {
    kControlNone = 0,
    kControlButtons12 = 1,  // buttons 1 and 2 held together
    kControlAxis1 = 2,      // axes 1..8: codes 2..9, axis index code - 2
    kControlAxis8 = 9,
    kControlButton1 = 16,  // buttons 1..8: codes 16..23, mask bit code - 16
    kControlButton8 = 23,
};

// Joystick functions in table order.
enum VRNJoyFunction {
    kJoySteerLeft,
    kJoySteerRight,
    kJoyAccelerate,
    kJoyBrake,
    kJoyShiftUp,
    kJoyShiftDown,
    kJoyShowMap,
    kJoyExternalView,
    kJoyHandbrake,
    kJoyFunctions
};

class VRNBasicInput {
public:
    virtual ~VRNBasicInput() = default;
    virtual void Start(yGraphics* gfx);
    // key: the frame's key, set to 0 when this source uses it; ms: time
    // since the last Read; force: the steering force to feel, -100..100.
    virtual void Read(int* key, bool mapShown, int ms, float force);
    virtual void Stop();

    bool Create(VRNBasicInput* secondarySource);

    float steer = 0;  // -100 full left .. 100 full right
    float accelerate = 0;
    float brake = 0;
    float handbrake = 0;
    uint8_t shiftUp = 0;
    uint8_t shiftDown = 0;
    uint8_t showMap = 0;
    uint8_t closeMap = 0;
    uint8_t externalView = 0;
    VRNBasicInput* secondary = nullptr;

protected:
    void ClearRecord();
};

// The second player without a device.
class VRNNilInput : public VRNBasicInput {
public:
    void Read(int* key, bool mapShown, int ms, float force) override;
};

class VRNKeyboardInput : public VRNBasicInput {
public:
    void Start(yGraphics* gfx) override;
    void Read(int* key, bool mapShown, int ms, float force) override;

    yKeyboard* keyboard = nullptr;
    float steerState = 0;
    float pedalState = 0;  // below 0 accelerates, above 0 brakes
};

class VRNJoystickInput : public VRNBasicInput {
public:
    struct FunctionState {
        float value;
        uint8_t on;
        uint8_t pressed;
        uint8_t moved;
    };

    // Takes App.joysticks[slot] and the slot's two control tables of
    // App.config; false when the slot holds no joystick.
    bool Create(int joystickSlot, VRNBasicInput* secondarySource);

    void Start(yGraphics* gfx) override;
    void Read(int* key, bool mapShown, int ms, float force) override;
    void Stop() override;

    // Bit 0: invert the axis; bit 1: use the half range (v + 100) / 2; from
    // how the functions share the code.
    int AxisFlags(int function, int code) const;

    int32_t slot = 0;
    yJoystick* joystick = nullptr;
    const uint8_t* controls = nullptr;
    const uint8_t* altControls = nullptr;
    float forceRamp = 0;
    float steerState = 0;
    float pedalState = 0;
    uint8_t initialised = 0;
    FunctionState state[2][kJoyFunctions] = {};

private:
    void ReadFunction(FunctionState* s, int function, int code, bool mapShown, bool chordShowsMap);
};

class VRNMouseInput : public VRNBasicInput {
public:
    void Start(yGraphics* gfx) override;
    void Read(int* key, bool mapShown, int ms, float force) override;

    yGraphics* gfx = nullptr;
    yMouse* mouse = nullptr;
    int32_t centreX = 0;
    int32_t centreY = 0;
    int32_t rangeX = 100;
    int32_t rangeY = 100;
    float handbrakeLevel = 0;
    float viewLevel = 0;
};
