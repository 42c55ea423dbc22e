// The joystick interface. A backend reads the device into raw axes and a
// button mask (ReadRaw); the base turns that into button edges and, for
// devices that report uncalibrated positions, scales x and y to -100..100
// with a three-point calibration.
#pragma once

#include <cstdint>

class yJoystick {
public:
    static constexpr int kMaxAxes = 32;
    // x minimum, x centre, x maximum, y minimum, y centre, y maximum.
    static constexpr int kCalibrationValues = 6;

    virtual void Done();
    virtual bool IsOk();
    virtual int GetNumButtons();
    virtual int GetNumAxes();
    virtual bool NeedsCalibration();
    virtual int GetNumber();  // 1-based
    virtual bool IsConnected();
    virtual void Update();
    virtual void BeginCalibration();
    virtual void CalibrationStep();
    virtual void EndCalibration();
    virtual bool HasForceFeedback();
    virtual bool StartForceFeedback(uint32_t axesMask);
    virtual uint32_t GetForceFeedbackAxes();
    virtual void StopForceFeedback();
    // One force per axis in percent, -100..100.
    virtual void SetForce(const float forces[]);
    virtual void ReadRaw(float rawAxes[kMaxAxes], uint32_t* rawButtons);
    virtual ~yJoystick() = default;

    bool Init();
    void GetCalibration(float out[kCalibrationValues]) const;
    void SetCalibration(const float in[kCalibrationValues]);
    // Calibration on the text console: move, release, press a button.
    void ConsoleCalibration();

    float axes[kMaxAxes] = {};
    uint32_t buttons = 0;   // held, bit n = button n
    uint32_t pressed = 0;   // went down at the last update
    uint32_t released = 0;  // went up at the last update
    float calibration[kCalibrationValues] = {};

private:
    void ReadAndEdges();
    void Normalise();
};
