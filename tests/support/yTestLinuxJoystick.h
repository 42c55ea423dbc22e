// Scripted Linux joystick devices behind yJoystickLinuxSystem: each answers
// the queries of the event or joystick interface, streams its queued events
// (non-blocking: the read fails once they are out) and records what is
// written to it. Paths that name no scripted device reach the system.
#pragma once

#include <linux/input.h>

#include <cstdint>
#include <deque>
#include <map>
#include <string>
#include <vector>

#include "platform/x11/yJoystickLinux.h"

struct yTestAbs {
    int code, minimum, maximum;
};

struct yTestJoyDevice {
    bool joystickInterface = false;
    uint32_t version = 0x10001;
    std::vector<int> keys;
    std::vector<yTestAbs> abs;
    std::vector<int> ff;
    bool refuseReadWrite = false;
    std::vector<uint8_t> axisMap;  // joystick interface
    uint8_t buttons = 0, axes = 0;
    std::deque<std::vector<uint8_t>> events;
    std::vector<input_event> written;
    std::vector<std::string> log;  // effect uploads and removals
    int nextEffect = 7;
    bool open = false;
};

// The devices by path, and a FIFO standing in for /dev/js0 when not empty.
extern std::map<std::string, yTestJoyDevice> yTestJoyDevices;
extern std::string yTestJoyRedirectJs0;
extern const yJoystickLinuxCalls yTestJoyCalls;

// Forgets every device and descriptor, frees the event devices' users and
// installs the scripted calls; Restore puts the system's back.
void yTestJoyDevicesReset();
void yTestJoyDevicesRestore();

// One event of the event interface, and one of the joystick interface.
std::vector<uint8_t> yTestInputEvent(int type, int code, int value);
std::vector<uint8_t> yTestJsEvent(int type, int number, int value);
// A stick of the event interface: trigger, thumb and thumb 2, and the axes.
yTestJoyDevice yTestStick(std::vector<yTestAbs> abs);
yTestJoyDevice yTestStick();
