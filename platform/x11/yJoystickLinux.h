// The Linux joysticks: yJoystick_LEV on the input event interface
// (/dev/input/eventN, with one constant-force effect for force feedback) and
// yJoystick_Linux on the older joystick interface (/dev/jsN).
#pragma once

#include <sys/types.h>

#include <cstdint>

#include "lib/dev/yJoystick.h"

struct ff_effect;

// The system calls of the joysticks; tests replace them with fake devices.
struct yJoystickLinuxCalls {
    int (*open)(const char* path, int flags);
    int (*close)(int fd);
    ssize_t (*read)(int fd, void* buffer, size_t n);
    ssize_t (*write)(int fd, const void* buffer, size_t n);
    int (*ioctl)(int fd, unsigned long request, void* argument);
    int (*setNonBlocking)(int fd);
};
extern const yJoystickLinuxCalls yJoystickLinuxSystemCalls;
extern const yJoystickLinuxCalls* yJoystickLinuxSystem;  // the system's by default

class yJoystick_LEV : public yJoystick {
public:
    static constexpr int kEventDevices = 64;

    bool Init(int number, bool wantForceFeedback);

    void Done() override;
    int GetNumButtons() override { return numButtons; }
    int GetNumAxes() override { return numAxes; }
    bool NeedsCalibration() override { return false; }
    int GetNumber() override { return joystickNumber; }
    bool IsConnected() override { return true; }
    bool HasForceFeedback() override;
    bool StartForceFeedback(uint32_t axesMask) override;
    uint32_t GetForceFeedbackAxes() override { return activeAxes; }
    void StopForceFeedback() override;
    void SetForce(const float forces[]) override;
    void ReadRaw(float rawAxes[kMaxAxes], uint32_t* rawButtons) override;
    ~yJoystick_LEV() override;

    uint8_t forceFeedbackWanted = 0;
    int eventDevice = -1;
    char devicePath[32] = {};
    int descriptor = -1;
    bool readWriteFailed = false;
    int readWriteErrno = 0;
    int driverVersion = 0;
    uint8_t keyBits[128] = {};
    uint8_t absBits[128] = {};
    uint8_t ffBits[128] = {};
    int numButtons = 0;
    int numAxes = 0;
    uint16_t buttonCodes[kMaxAxes] = {};
    uint16_t axisCodes[kMaxAxes] = {};
    int32_t axisMinimum[kMaxAxes] = {};
    int32_t axisMaximum[kMaxAxes] = {};
    uint32_t activeAxes = 0;
    ff_effect* effect = nullptr;
    int32_t force = 0;
    int32_t uploadedForce = 0;
    int joystickNumber = 0;

    // Joystick number (1..64) using each event device, 0 when free.
    static uint8_t deviceUsers[kEventDevices];

private:
    bool Probe(int index);
    bool WriteEvent(uint16_t type, uint16_t code, int32_t value);
    void UploadForce();
};

class yJoystick_Linux : public yJoystick {
public:
    bool Init(int number, bool oldApiOnly);

    void Done() override;
    int GetNumButtons() override { return numButtons; }
    int GetNumAxes() override { return numAxes; }
    bool NeedsCalibration() override { return version < 0x10000; }
    int GetNumber() override { return joystickNumber; }
    bool IsConnected() override;
    void ReadRaw(float rawAxes[kMaxAxes], uint32_t* rawButtons) override;
    ~yJoystick_Linux() override;

    int descriptor = -1;
    uint32_t version = 0;  // 0 when unknown: the old protocol
    int numButtons = 0;
    int numAxes = 0;
    uint8_t* axisMap = nullptr;  // 1024 bytes: the axis code of each axis number
    int joystickNumber = 0;
};
