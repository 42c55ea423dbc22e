// One player's car: the physics tied to the level grid and the other car,
// pedals and steering turned into brake forces, throttle and steering
// angles, a manual or automatic gearbox, lights, odometer and trip meter,
// the events that end a run, and the scene objects the 3D engine draws.
// The physics works in metres, the level in centimetres; the car converts.
#pragma once

#include <cstdint>

#include "game/core/VRNCarKinematik.h"

class VRNCarShadow;
class yMemoryStack;
class yObjArrayOfSeg;
class yObjSetSorted;
class yObjTransform;
class yObject;
class yResManager;
class yResTexture;

// Event bits; the game may set further ones.
constexpr uint32_t kCarEventCrash = 1;
constexpr uint32_t kCarEventSinking = 2;
constexpr uint32_t kCarEventLeftLevel = 4;

class VRNCar : public VRNCarKinematik {
public:
    // The light textures, each followed by its lit twin.
    enum {
        kHeadLight,
        kHeadLightOn,
        kRearLight,
        kRearLightOn,
        kBrakeLight,
        kBrakeLightOn,
        kReversingLight,
        kReversingLightOn,
        kLightTextures
    };

    VRNCar() = default;
    virtual ~VRNCar();

    int QueryGround(const yVector3* origin, const yVector3* direction, float* distance, float* grip,
                    float* rollingResistance, yVector3* normal) override;
    int QueryCollision(const yVector3* centre, float radius, bool* hit, yVector3* toSurface,
                       yVector3* surfaceVelocity) override;

    // Takes the car index + 1's resources from the manager and makes the
    // shadow and the set in the body's file; then Place without a level.
    bool Create(yMemoryStack* scratch, yResManager* resources, int index);
    void Place(yObjArrayOfSeg* level, VRNCar* otherCar, bool automaticGearbox,
               const yVector3* positionCm, const yVector3* initialForward,
               const yVector3* initialUp);
    // False (the physics' text) for a record the physics refuses; the car is
    // then left as it was.
    bool RestoreState(yObjArrayOfSeg* level, VRNCar* otherCar, bool automaticGearbox,
                      const VRNCarState* in);
    void StoreState(VRNCarState* out) const;
    // False when a grid query failed (the grid's text pending); the meters,
    // wheels and lights are then left.
    bool Move(float seconds);

    void SetAutomatic(bool on) { automatic = on; }
    void SetSteering(float value);
    void SetAccelerator(float value);
    void SetBrake(float value);
    void SetHandbrake(float value);
    // Head and rear lights on or off, at once.
    void SetLights(bool on)
    {
        lightsOn = on ? 1 : 0;
        UpdateLights();
    }
    void SetOdometer(uint32_t metres) { odometer = metres; }
    void SetTripMeter(uint32_t metres) { tripMeter = metres; }
    void GearUp();
    void GearDown();

    // The reference point's world position, cm.
    void GetPosition(yVector3* out) const;
    float GetEngineRpm() const { return engineSpeed; }
    float GetSpeedKmh() const;
    uint32_t GetOdometer() const { return odometer; }
    uint32_t GetTripMeter() const { return tripMeter; }
    float GetSteering() const { return steering; }
    float GetBrakePercent() const { return frontBrakeForce * 100.0f / fullFrontBrake; }
    int GetGearCount() const { return forwardGearCount + 1 + reverseGearCount; }
    int GetGearIndex() const { return reverseGearCount + gear; }

    yMemoryStack* scratch = nullptr;
    yObject* sceneObject = nullptr;  // the shadow set
    VRNCarShadow* shadow = nullptr;
    yObjSetSorted* shadowSet = nullptr;
    yObjTransform* wheels[kWheelCount] = {};
    yResTexture* lights[kLightTextures] = {};
    yObject* body = nullptr;
    yObjArrayOfSeg* grid = nullptr;
    VRNCar* other = nullptr;

    float fullRearBrake = 2000.0f;   // N per rear wheel
    float fullHandBrake = 5000.0f;   // N per rear wheel
    float fullFrontBrake = 6000.0f;  // N per front wheel; the brake light's reference
    float maxSteeringAngle = 0.8f;
    float steeringSpeedFactor = 13.0f;
    float fullClutchTorque = 400.0f;
    float shiftClutchTorque = 200.0f;
    float clutchRate = 300.0f;
    float clutchStartRpm = 500.0f;
    float clutchFullRpm = 1000.0f;
    yVector3 referencePoint = {0.0f, 0.0f, 0.5f};

    bool automatic = false;
    float steering = 0.0f;  // -100 full left .. 100 full right
    float accelerator = 0.0f;
    float brake = 0.0f;
    float handbrake = 0.0f;
    float steeringFeedback = 0.0f;  // -100..100
    float smoothedFeel = 0.0f;
    uint8_t shock = 0;
    uint32_t eventBits = 0;
    int worldStatus = 1;
    float wheelAngle[kWheelCount] = {};
    float timeAccumulator = 0.0f;
    int directionTimer = 0;  // ms, -1000..1000
    int lightsOn = 0;
    uint32_t odometer = 0;
    uint32_t tripMeter = 0;
    float distanceFraction = 0.0f;

private:
    void ResetControls();
    void Release();
    void AutomaticGearbox(int ms);
    void SetSteeringAngles();
    void UpdateSteeringFeedback(float meanFeel, int steps);
    void UpdateEvents();
    void UpdateWheels(float seconds);
    void UpdateLights();
    float GearRpm(int g) const;
    void ShiftTo(int g);
};
