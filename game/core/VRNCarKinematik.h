// The rigid-body model of one car: a body on four sprung wheels with
// stick-and-slide tyres, engine, clutch, gearbox, brakes, gravity, drag and
// collisions of body spheres with the world. SI units in a body frame
// (x right, y forward, z up), fixed steps of 0.01 s. It knows nothing of the
// level: a subclass answers the two world queries.
#pragma once

#include <cstddef>
#include <cstdint>

#include "engine3d/yVector.h"

// A car in a saved game: 196 bytes, little-endian, the same in memory and in
// the save file. The physics writes the fields up to the engine's angular
// momentum; the car writes event bits, trip meter and lights.
struct VRNCarState {
    float steerSinFL, steerCosFL, steerSinFR, steerCosFR;
    int32_t gear;
    float clutchLimit;
    float throttle;
    float rearBrakeForce;
    float frontBrakeForce;
    float wheelSpeed[4];
    yVector3 position;
    yVector3 forward;
    yVector3 up;
    yVector3 momentum;
    yVector3 angularMomentum;
    yVector3 contact[4];
    uint8_t screech, screechLowGrip, scratch, crash;
    float engineAngularMomentum;
    uint8_t unused168[12];
    uint32_t eventBits;
    uint32_t tripMeter;
    uint32_t lightsOn;
    uint8_t unused192[4];
};
static_assert(sizeof(VRNCarState) == 196, "saved car record");
static_assert(offsetof(VRNCarState, position) == 52, "saved car record");
static_assert(offsetof(VRNCarState, contact) == 112, "saved car record");
static_assert(offsetof(VRNCarState, screech) == 160, "saved car record");
static_assert(offsetof(VRNCarState, engineAngularMomentum) == 164, "saved car record");
static_assert(offsetof(VRNCarState, eventBits) == 180, "saved car record");
static_assert(offsetof(VRNCarState, lightsOn) == 188, "saved car record");

// Wheel order everywhere.
enum { kWheelFL, kWheelFR, kWheelRL, kWheelRR, kWheelCount };

class VRNCarKinematik {
public:
    static constexpr int kMaxSpheres = 20;
    static constexpr int kMaxGears = 32;
    // The gearbox that Init builds; a restored gear must lie in its range.
    static constexpr int kForwardGears = 5;
    static constexpr int kReverseGears = 1;

    VRNCarKinematik() = default;
    VRNCarKinematik(const VRNCarKinematik&) = delete;
    VRNCarKinematik& operator=(const VRNCarKinematik&) = delete;

    // Ground under a wheel, world coordinates in metres, direction of unit
    // length. Lowers *distance to the first ground surface along the ray when
    // one lies nearer; stores its grip and rolling-resistance factors (0 and
    // 0 without a hit) and its normal (any length, either orientation; the
    // reversed direction without a hit). The result is not used.
    virtual int QueryGround(const yVector3* origin, const yVector3* direction, float* distance,
                            float* grip, float* rollingResistance, yVector3* normal) = 0;
    // Nearest obstacle to a body sphere, world coordinates in metres: sets
    // *hit when a surface lies closer than radius to centre, then *toSurface
    // is the vector from the centre to the nearest surface point and
    // *surfaceVelocity that point's velocity (m/s). The result is not used.
    virtual int QueryCollision(const yVector3* centre, float radius, bool* hit, yVector3* toSurface,
                               yVector3* surfaceVelocity) = 0;

    void Init(const yVector3* position, const yVector3* forward, const yVector3* up);
    void StoreState(VRNCarState* out) const;
    // False (and the error text) for a record the model cannot run: a gear
    // outside the gearbox's range or a value that is not a finite number.
    // The car is then left as it was.
    bool RestoreState(const VRNCarState* in);

    // One step of stepTime seconds.
    void Step();

    yVector3* LocalToWorldPoint(yVector3* out, const yVector3* p) const;
    yVector3* LocalToWorldVector(yVector3* out, const yVector3* v) const;
    yVector3* WorldToLocalPoint(yVector3* out, const yVector3* p) const;
    yVector3* WorldToLocalVector(yVector3* out, const yVector3* v) const;
    // Body frame, arm measured from the body origin.
    void ApplyImpulse(const yVector3* force, const yVector3* arm, float seconds);

    // Constants (Init sets them; the game may change the gravity).
    float stepTime;
    float gravity;
    float drag;
    float mass;
    yVector3 inertia;
    float wheelMass;
    yVector3 wheelRest[kWheelCount];
    float wheelRadius;
    float probeHeight;
    float maxSpringForce;
    float springRate;
    float damperRate;
    float lateralStiffness;
    float longitudinalStiffness;
    float lateralDamping;
    float longitudinalDamping;
    float rearAntiRollRate;
    float frontAntiRollRate;
    float lateralRelaxation;
    float slidingFactor;
    int32_t sphereCount;
    yVector3 sphereCentre[kMaxSpheres];
    float sphereRadius[kMaxSpheres];
    float collisionFriction;
    float collisionStiffness;
    float collisionDamping;
    float crashDepth;
    float hardDepth;
    float hardSpeed;
    float momentumLimit;
    float angularMomentumLimit;
    int32_t collisionInterval;
    float engineInertia;
    float idleSpeed;
    float fullThrottleSpeed;
    float throttleBand;
    float torqueA, torqueB, torqueC;
    float engineBraking;
    int32_t forwardGearCount;
    int32_t reverseGearCount;
    float forwardRatio[kMaxGears];
    float reverseRatio[kMaxGears];

    // State.
    float steerSinFL, steerCosFL, steerSinFR, steerCosFR;
    int32_t gear;  // -reverse count .. -1 reverse, 0 neutral, 1 .. forward count
    float clutchLimit;
    float throttle;  // percent
    float rearBrakeForce;
    float frontBrakeForce;
    float wheelSpeed[kWheelCount];
    yVector3 position;
    yVector3 right, forward, up;
    yVector3 momentum, angularMomentum;
    yVector3 velocity, angularVelocity;
    yVector3 contact[kWheelCount];
    uint8_t screech, screechLowGrip, scratch, crash;
    int32_t collisionCounter;
    float engineAngularMomentum;
    float engineSpeed;  // rpm
    float steeringFeel;
    float laggingSinFL, laggingSinFR;

protected:
    // Not virtual: the subclass adds its own virtual destructor.
    ~VRNCarKinematik() = default;

private:
    void Collide();
};
