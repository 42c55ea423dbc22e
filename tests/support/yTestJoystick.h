// A scripted joystick: ReadRaw plays the frames the test queues (the last
// one stays), so the library's base makes the button edges and, when the
// fake says it needs one, the calibration. It records every force it is
// given and answers the device queries as the test sets them.
#pragma once

#include <array>
#include <cstdint>
#include <deque>
#include <vector>

#include "lib/dev/yJoystick.h"

class yTestJoystick : public yJoystick {
public:
    struct Frame {
        std::array<float, kMaxAxes> axes;
        uint32_t buttons;
    };

    int GetNumButtons() override { return numButtons; }
    int GetNumAxes() override { return numAxes; }
    bool NeedsCalibration() override { return needsCalibration; }
    int GetNumber() override { return number; }
    void BeginCalibration() override;
    void EndCalibration() override;
    bool HasForceFeedback() override { return hasForceFeedback; }
    bool StartForceFeedback(uint32_t axesMask) override;
    uint32_t GetForceFeedbackAxes() override { return forceAxes; }
    void StopForceFeedback() override { forceAxes = 0; }
    void SetForce(const float forces[]) override;
    void ReadRaw(float rawAxes[kMaxAxes], uint32_t* rawButtons) override;

    // Queues one raw reading; the axes not given are 0.
    void Queue(std::vector<float> rawAxes, uint32_t rawButtons);
    // Sets the reading that every later ReadRaw returns.
    void Hold(std::vector<float> rawAxes, uint32_t rawButtons);

    std::deque<Frame> script;
    Frame current = {};
    int numButtons = 8;
    int numAxes = 8;
    bool needsCalibration = false;
    int number = 1;
    bool hasForceFeedback = false;
    bool startForceFeedbackFails = false;  // with "no force feedback support\n"
    uint32_t forceAxes = 0;
    // The first two forces of every SetForce.
    std::vector<std::array<float, 2>> forces;
    int reads = 0;
    int calibrationsBegun = 0;
    int calibrationsEnded = 0;
};
