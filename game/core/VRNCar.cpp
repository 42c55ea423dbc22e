/*
 * Drives one car from pedal input to drawn wheels. Create loads the resources, Place or
 * RestoreState puts the car into a level, and Move then turns elapsed time into fixed physics
 * steps. Around those steps Move sets clutch, brake forces, throttle and steering angles
 * beforehand, and derives feedback, events, wheel transforms, lights and meters afterwards. The
 * physics asks about ground and obstacles through the two Query methods, which report a failed
 * grid query only through worldStatus; Move reads it after each step and gives up when it is 0.
 */
#include "game/core/VRNCar.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <new>

#include "engine3d/yGeometry.h"
#include "engine3d/yObjArrayOfSeg.h"
#include "engine3d/yObjSegment.h"
#include "engine3d/yObjSet.h"
#include "engine3d/yObjTransform.h"
#include "game/core/VRNCarShadow.h"
#include "lib/base/yError.h"
#include "lib/res/yResManager.h"
#include "lib/res/yResTypes.h"

#pragma GCC diagnostic error "-Wdouble-promotion"

namespace {

const float kTwoPi = 6.28318531f;
// Acceleration above this over one step is a shock (m/s^2).
const float kShockAcceleration = 30.0f;

// Both name tables are indexed by number: the wheels by the kWheel constants, the lights by half
// the texture index, so their order must follow the enums.
const char* const kWheelNames[kWheelCount] = {"fl", "fr", "rl", "rr"};
const char* const kLightNames[4] = {"headlight", "rearlight", "brakelight", "reversinglight"};

float Clamp(float v, float lo, float hi)
{
    return std::min(std::max(v, lo), hi);
}

// The smaller angle of the inner wheel, so that both front wheels turn about
// one point on the rear axle: sin^2 / ((cos + sin ratio)^2 + sin^2).
float InnerSine(float s, float c, float ratio)
{
    // With s = 0.6, c = 0.8 and ratio 0.5, a is 1.1 and the result is sqrt(0.36 / 1.57), about
    // 0.48. The root drops the sign, so the caller restores it for a left turn.
    float a = c + s * ratio;
    return std::sqrt(s * s / (a * a + s * s));
}

}  // namespace

VRNCar::~VRNCar()
{
    Release();
}

// Create also calls this after a failure, when only part of the car exists. sceneObject is a
// second pointer to shadowSet, so it is cleared and not deleted.
void VRNCar::Release()
{
    if (shadowSet) {
        shadowSet->Unlink();
        delete shadowSet;
        shadowSet = nullptr;
    }
    if (shadow) {
        shadow->Unlink();
        delete shadow;
        shadow = nullptr;
    }
    sceneObject = nullptr;
    DropResRef(&body);
    for (yObjTransform*& w : wheels)
        DropResRef(&w);
    for (yResTexture*& t : lights)
        DropResRef(&t);
}

// Index 0 loads car1, car1_wheel_fl and so on. The first failure clears ok, which skips the
// remaining stages and leads to the one Release call near the end.
bool VRNCar::Create(yMemoryStack* stack, yResManager* resources, int index)
{
    scratch = stack;
    const int n = index + 1;
    char name[64];
    auto take = [resources, &name](yRes** out, const char* type) {
        return resources->GetRes(out, name, type);
    };
    bool ok = true;
    std::snprintf(name, sizeof name, "car%d", n);
    yRes* res = nullptr;
    ok = take(&res, "obj");
    body = static_cast<yObject*>(res);
    for (int w = 0; ok && w < kWheelCount; w++) {
        std::snprintf(name, sizeof name, "car%d_wheel_%s", n, kWheelNames[w]);
        ok = take(&res, "obj_transform");
        wheels[w] = static_cast<yObjTransform*>(res);
    }
    for (int l = 0; ok && l < kLightTextures; l++) {
        // Even indices are the plain textures, odd ones the lit twins: l = 5 gives
        // tx_car1_brakelight_on for the first car.
        std::snprintf(name, sizeof name, "tx_car%d_%s%s", n, kLightNames[l / 2],
                      l % 2 ? "_on" : "");
        ok = take(&res, "texture");
        lights[l] = static_cast<yResTexture*>(res);
    }
    if (ok) {
        shadow = new (std::nothrow) VRNCarShadow;
        if (!shadow) {
            OutOfMemory();
            ok = false;
        }
        std::snprintf(name, sizeof name, "vrncarshadow%d", n);
        // A shadow whose own Create failed is deleted here and its pointer cleared, so that
        // Release does not try to unlink it. The set below is treated the same way.
        if (ok && !shadow->Create(body->file, name, this)) {
            delete shadow;
            shadow = nullptr;
            ok = false;
        }
    }
    if (ok) {
        shadow->refcount++;
        shadowSet = new (std::nothrow) yObjSetSorted;
        if (!shadowSet) {
            OutOfMemory();
            ok = false;
        }
        std::snprintf(name, sizeof name, "vrncarshadowset%d", n);
        if (ok && !shadowSet->Create(body->file, name, 2)) {
            delete shadowSet;
            shadowSet = nullptr;
            ok = false;
        }
    }
    if (!ok) {
        Release();
        return false;
    }
    const yVector3 origin = {0.0f, 0.0f, 0.0f};
    shadowSet->SetChild(0, shadow, origin);
    shadowSet->SetChild(1, body, origin);
    shadowSet->refcount++;
    sceneObject = shadowSet;
    odometer = 0;
    const yVector3 at = {5.0f, 5.0f, 5.0f};
    const yVector3 ahead = {0.0f, 1.0f, 0.0f};
    const yVector3 top = {0.0f, 0.0f, 1.0f};
    Place(nullptr, nullptr, false, &at, &ahead, &top);
    return true;
}

// Shared by Place and RestoreState. Gear, clutch limit, events and meters are left alone, since
// the two callers treat those differently.
void VRNCar::ResetControls()
{
    steering = accelerator = brake = handbrake = 0.0f;
    timeAccumulator = 0.0f;
    for (float& a : wheelAngle)
        a = 0.0f;
    steeringFeedback = smoothedFeel = 0.0f;
    shock = 0;
    directionTimer = 0;
    distanceFraction = 0.0f;
    worldStatus = 1;
}

// The trip meter starts again but the odometer runs on. UpdateLights comes last because it reads
// lightsOn, the gear and the brake force.
void VRNCar::Place(yObjArrayOfSeg* level, VRNCar* otherCar, bool automaticGearbox,
                   const yVector3* positionCm, const yVector3* initialForward,
                   const yVector3* initialUp)
{
    const yVector3 at = *positionCm * 0.01f;
    Init(&at, initialForward, initialUp);
    clutchLimit = 0.0f;
    ResetControls();
    eventBits = 0;
    lightsOn = 0;
    tripMeter = 0;
    grid = level;
    other = otherCar;
    automatic = automaticGearbox;
    UpdateLights();
}

// The physics checks the record first, so a refusal returns before any field here changes. The
// odometer is not taken from the record and keeps its value.
bool VRNCar::RestoreState(yObjArrayOfSeg* level, VRNCar* otherCar, bool automaticGearbox,
                          const VRNCarState* in)
{
    if (!VRNCarKinematik::RestoreState(in))
        return false;
    ResetControls();
    eventBits = in->eventBits;
    tripMeter = in->tripMeter;
    lightsOn = in->lightsOn != 0;
    grid = level;
    other = otherCar;
    automatic = automaticGearbox;
    UpdateLights();
    return true;
}

void VRNCar::StoreState(VRNCarState* out) const
{
    VRNCarKinematik::StoreState(out);
    out->eventBits = eventBits;
    out->tripMeter = tripMeter;
    out->lightsOn = uint32_t(lightsOn);
}

void VRNCar::SetSteering(float value)
{
    steering = Clamp(value, -100.0f, 100.0f);
}
void VRNCar::SetAccelerator(float value)
{
    accelerator = Clamp(value, 0.0f, 100.0f);
}
void VRNCar::SetBrake(float value)
{
    brake = Clamp(value, 0.0f, 100.0f);
}
void VRNCar::SetHandbrake(float value)
{
    handbrake = Clamp(value, 0.0f, 100.0f);
}

// A shift only ever lowers the clutch limit, to 200 by default; Move then raises it by 300 per
// second, so full 400 is back after about 0.67 s if the engine speed allows it.
void VRNCar::ShiftTo(int g)
{
    gear = g;
    clutchLimit = std::min(clutchLimit, shiftClutchTorque);
}

// Gears run from -reverseGearCount through 0, neutral, to forwardGearCount. With the automatic
// gearbox on, manual shifts are ignored.
void VRNCar::GearUp()
{
    if (!automatic && gear < forwardGearCount)
        ShiftTo(gear + 1);
}

void VRNCar::GearDown()
{
    if (!automatic && gear > -reverseGearCount)
        ShiftTo(gear - 1);
}

void VRNCar::GetPosition(yVector3* out) const
{
    LocalToWorldPoint(out, &referencePoint);
    *out = *out * 100.0f;
}

float VRNCar::GetSpeedKmh() const
{
    // The mean of the rear wheels times 3.6: two wheels at 10 m/s give 36 km/h.
    return (wheelSpeed[kWheelRL] + wheelSpeed[kWheelRR]) * 1.8f;
}

// Returns 1 even when the grid query fails, leaving worldStatus at 0 so that further grid queries
// are skipped. Without a material the ground has no grip and its normal points back along the ray;
// without a grid, distance is not written at all.
int VRNCar::QueryGround(const yVector3* origin, const yVector3* direction, float* distance,
                        float* grip, float* rollingResistance, yVector3* normal)
{
    yResTexture* material = nullptr;
    if (worldStatus == 1 && grid) {
        const yVector3 o = *origin * 100.0f;
        const yVector3 d = *direction * 100.0f;
        worldStatus = grid->IntersectRay(scratch, &o, &d, distance, &material, normal);
    }
    if (material) {
        *grip = material->grip;
        *rollingResistance = material->rollingResistance;
    } else {
        *grip = 0.0f;
        *rollingResistance = 0.0f;
        *normal = -*direction;
    }
    return 1;
}

// Looks for the nearest contact, first among the other car's spheres and then in the grid. Each
// sphere found shrinks r, so the grid is searched only with what is left, and a grid hit replaces
// that of the car.
int VRNCar::QueryCollision(const yVector3* centre, float radius, bool* hit, yVector3* toSurface,
                           yVector3* surfaceVelocity)
{
    *hit = false;
    if (worldStatus == 0)
        return 1;
    float r = radius;
    if (other) {
        yVector3 c;
        other->WorldToLocalPoint(&c, centre);
        // Squared metres: beyond 10 m the spheres are not tested. From here to the conversion
        // back, everything is in the other car's own axes.
        if (Dot(c, c) < 100.0f) {
            yVector3 contactVector = {0.0f, 0.0f, 0.0f};
            for (int j = 0; j < other->sphereCount && j < kMaxSpheres; j++) {
                yVector3 to = other->sphereCentre[j] - c;
                float d = Length(to);
                // With r = 0.5, a sphere of radius 0.6 at distance 0.9 touches, since 1.1 > 0.9,
                // and r becomes 0.3. The lower bound on d keeps the division below from blowing
                // up.
                if (r + other->sphereRadius[j] > d && d > 0.0001f) {
                    r = d - other->sphereRadius[j];
                    // The centre lies inside the other sphere. A short positive length keeps the
                    // vector pointing towards that sphere's centre instead of flipping it.
                    if (r < 0.0f)
                        r = 0.01f;
                    *hit = true;
                    contactVector = to * (r / d);
                }
            }
            if (*hit) {
                other->LocalToWorldVector(toSurface, &contactVector);
                // The touched point moves with the other car and also turns with it, hence the
                // cross product with its lever arm.
                yVector3 v = other->velocity + Cross(other->angularVelocity, c + contactVector);
                other->LocalToWorldVector(surfaceVelocity, &v);
            }
        }
    }
    if (grid) {
        const yVector3 c = *centre * 100.0f;
        float rCm = r * 100.0f;
        float rCmSquared = rCm * rCm;
        bool gridHit = false;
        yVector3 contact = {0.0f, 0.0f, 0.0f};
        worldStatus = grid->IntersectSphere(scratch, &c, &rCm, &rCmSquared, &gridHit, &contact);
        if (worldStatus && gridHit) {
            *hit = true;
            *toSurface = contact * 0.01f;
            *surfaceVelocity = {0.0f, 0.0f, 0.0f};
        }
    }
    return 1;
}

bool VRNCar::Move(float seconds)
{
    // 1. Whole steps of 0.01 s.
    timeAccumulator += seconds;
    // The remainder waits for the next call: 0.034 s runs three steps and keeps 0.004 s. A call
    // too short for one step changes nothing else.
    int n = int(std::floor(timeAccumulator / stepTime));
    if (n < 1)
        return true;
    const float T = float(n) * stepTime;
    timeAccumulator -= T;

    // 2. The clutch closes over time, but not beyond what the engine's speed
    // allows.
    float cap = fullClutchTorque;
    if (engineSpeed <= clutchStartRpm)
        cap = 0.0f;
    else if (engineSpeed < clutchFullRpm)
        cap = fullClutchTorque * (engineSpeed - clutchStartRpm) / (clutchFullRpm - clutchStartRpm);
    // The cap rises linearly between the two engine speeds: with the defaults, 750 rpm allow 200
    // of 400. If the engine slows, the limit drops to the cap at once.
    clutchLimit = std::min(clutchLimit + clutchRate * T, cap);

    // 3. Pedals.
    if (automatic) {
        AutomaticGearbox(n * 10);
    } else {
        throttle = accelerator;
        frontBrakeForce = brake * fullFrontBrake / 100.0f;
        rearBrakeForce = brake * fullRearBrake / 100.0f + handbrake * fullHandBrake / 100.0f;
    }

    // 4.
    SetSteeringAngles();

    // 5.-6. The steps.
    shock = 0;
    // Velocities are compared in world axes, because in the car's own axes mere turning would look
    // like acceleration. The limit is 0.3 m/s per step, and one such step marks the whole call.
    yVector3 worldVelocity;
    LocalToWorldVector(&worldVelocity, &velocity);
    float feel = 0.0f;
    for (int i = 0; i < n; i++) {
        worldStatus = 1;
        Step();
        if (worldStatus == 0)
            return false;
        yVector3 v;
        LocalToWorldVector(&v, &velocity);
        if (Length(v - worldVelocity) > kShockAcceleration * stepTime)
            shock = 1;
        worldVelocity = v;
        feel += steeringFeel;
    }

    // 7.-11.
    UpdateSteeringFeedback(feel / float(n), n);
    UpdateEvents();
    UpdateWheels(T);
    UpdateLights();

    // 12. The meters count the net distance forward.
    distanceFraction += (wheelSpeed[kWheelRL] + wheelSpeed[kWheelRR]) * 0.5f * T;
    // Rounding down works in both directions: 2.6 adds 2 and keeps 0.6, while -0.3 takes 1 off and
    // keeps 0.7. The unsigned sum wraps, so adding -1 subtracts one.
    float whole = std::floor(distanceFraction);
    int32_t k = int32_t(whole);
    odometer += uint32_t(k);
    tripMeter += uint32_t(k);
    distanceFraction -= whole;
    return true;
}

void VRNCar::SetSteeringAngles()
{
    const float L = wheelRest[kWheelFR].y - wheelRest[kWheelRR].y;
    const float W = wheelRest[kWheelFR].x - wheelRest[kWheelFL].x;
    const float vy = velocity.y;
    // Below 1 m/s the full angle is allowed, which also avoids dividing by a tiny speed. Above it
    // the limit shrinks with speed: for L = 2.5 at 20 m/s, atan(13 * 2.5 / 400) is about 0.08 rad.
    // A sliding car may steer further, up to 1.1 times its slip angle.
    float largest = maxSteeringAngle;
    if (std::fabs(vy) >= 1.0f)
        largest = std::min(std::max(1.1f * std::atan(std::fabs(velocity.x) / std::fabs(vy)),
                                    std::atan(steeringSpeedFactor * L / (vy * vy))),
                           maxSteeringAngle);
    const float angle = steering * 0.01f * largest;
    const float s = std::sin(angle);
    const float c = std::cos(angle);
    // In a right turn the right front wheel takes the full angle and the left one the smaller; a
    // left turn mirrors this.
    if (angle >= 0.0f) {
        steerSinFR = s;
        steerCosFR = c;
        steerSinFL = InnerSine(s, c, W / L);
        steerCosFL = std::sqrt(1.0f - steerSinFL * steerSinFL);
    } else {
        steerSinFL = s;
        steerCosFL = c;
        steerSinFR = -InnerSine(s, c, -W / L);
        steerCosFR = std::sqrt(1.0f - steerSinFR * steerSinFR);
    }
}

void VRNCar::UpdateSteeringFeedback(float meanFeel, int steps)
{
    // The smoothing runs once per physics step, so it does not depend on how time is cut into
    // calls. At 0.002 per step it follows with a time constant of about 5 s.
    const float a = Clamp(meanFeel, -100.0f, 100.0f);
    for (int i = 0; i < steps; i++)
        smoothedFeel += (a - smoothedFeel) * 0.002f;
    const float s = smoothedFeel;
    // m is the weaker of present and smoothed feel, or 0 when they disagree in sign. It rules at a
    // standstill and fades out by 10 m/s. With a = 36, s = 14 at 5 m/s, q is 25 and the feedback
    // 50.
    float m = 0.0f;
    if (!((a < 0.0f && s > 0.0f) || (a > 0.0f && s < 0.0f)))
        m = std::fabs(a) < std::fabs(s) ? a : s;
    const float k = std::min(std::fabs(velocity.y) / 10.0f, 1.0f);
    const float q = a * k + (1.0f - k) * m;
    const float sign = q > 0.0f ? 1.0f : q < 0.0f ? -1.0f : 0.0f;
    steeringFeedback = 10.0f * sign * std::sqrt(std::fabs(q));
}

// Bits are only added here and stay set until Place or RestoreState. The depth limit, 500 m down,
// applies even without a grid.
void VRNCar::UpdateEvents()
{
    if (crash)
        eventBits |= kCarEventCrash;
    yVector3 p;
    GetPosition(&p);
    if (p.z < -50000.0f) {
        eventBits |= kCarEventLeftLevel;
        return;
    }
    if (!grid)
        return;
    int i, j;
    if (!FindGridCell(grid, p.x, p.y, &i, &j)) {
        eventBits |= kCarEventLeftLevel;
        return;
    }
    if (IsUnderWater(grid, i, j, p.z))
        eventBits |= kCarEventSinking;
}

void VRNCar::UpdateWheels(float seconds)
{
    for (int w = 0; w < kWheelCount; w++) {
        float a = wheelAngle[w] + seconds * wheelSpeed[w] / wheelRadius;
        a = std::fmod(a, kTwoPi);
        if (a < 0.0f)
            a += kTwoPi;
        // A tiny negative angle plus a full turn can round to exactly kTwoPi, which would break
        // the range 0 <= a < kTwoPi.
        if (a >= kTwoPi)
            a = 0.0f;
        wheelAngle[w] = a;
    }
    // Each axle points outwards, so left and right are opposed. The right wheels therefore get
    // negated angles below, or they would roll backwards.
    const yVector3 axles[kWheelCount] = {{-steerCosFL, steerSinFL, 0.0f},
                                         {steerCosFR, -steerSinFR, 0.0f},
                                         {-1.0f, 0.0f, 0.0f},
                                         {1.0f, 0.0f, 0.0f}};
    const float turns[kWheelCount] = {wheelAngle[kWheelFL] + 0.7f, -wheelAngle[kWheelFR] + 0.7f,
                                      wheelAngle[kWheelRL], -wheelAngle[kWheelRR]};
    const yVector3 top = {0.0f, 0.0f, 1.0f};
    for (int w = 0; w < kWheelCount; w++) {
        yVector3 axisY = RotateAboutAxis(axles[w], top, turns[w], 0.01f);
        // Suspension travel in centimetres: a contact point 0.05 m above its rest position lifts
        // the wheel by 5.
        yVector3 lift = {0.0f, 0.0f, (contact[w].z - wheelRest[w].z) * 100.0f};
        if (wheels[w])
            wheels[w]->SetTransform(1.0f, &axles[w], &axisY, &lift);
    }
}

// The scene keeps using the plain texture, whose contents are exchanged with the lit twin's only
// when the state differs, so repeated calls do not toggle it. The brake light needs 5% of full
// front brake, 300 N by default.
void VRNCar::UpdateLights()
{
    const bool wanted[4] = {lightsOn != 0, lightsOn != 0, frontBrakeForce >= fullFrontBrake / 20.0f,
                            gear < 0};
    for (int l = 0; l < 4; l++) {
        yResTexture* plain = lights[2 * l];
        yResTexture* lit = lights[2 * l + 1];
        if (plain && lit && (plain->unlit != 0) != wanted[l])
            plain->SwapContents(lit);
    }
}

// The engine speed gear g would give at the present rear wheel speed, whatever gear is engaged. At
// 10 m/s with a 0.3 m wheel and ratio 3 that is about 955 rpm; neutral gives 0.
float VRNCar::GearRpm(int g) const
{
    const float ratio = g > 0 ? forwardRatio[g - 1] : g < 0 ? reverseRatio[-g - 1] : 0.0f;
    const float mean = (wheelSpeed[kWheelRL] + wheelSpeed[kWheelRR]) * 0.5f;
    return mean / (kTwoPi * wheelRadius) * 60.0f * ratio;
}

void VRNCar::AutomaticGearbox(int ms)
{
    // 1. Which way the car has been rolling lately.
    const float v = velocity.y;
    // The timer gathers up to one second of rolling either way and runs back to 0 below 1 m/s.
    // After a longer drive forwards, reverse thus has to wait a second at rest.
    if (v > 1.0f)
        directionTimer = std::min(directionTimer + ms, 1000);
    else if (v < -1.0f)
        directionTimer = std::max(directionTimer - ms, -1000);
    else if (directionTimer > 0)
        directionTimer = std::max(directionTimer - ms, 0);
    else
        directionTimer = std::min(directionTimer + ms, 0);

    // 2.-5. The gear.
    const float d = brake - accelerator;
    const int before = gear;
    if (gear == 0) {
        if (d < -30.0f && directionTimer >= 0)
            gear = 1;
        else if (d > 30.0f && directionTimer <= 0)
            gear = -1;
    } else if ((gear < 0 && d <= 0.0f && engineSpeed < 800.0f) ||
               (gear == 1 && d >= 0.0f && engineSpeed < 800.0f)) {
        // Neutral is the only way between first and reverse: the engine must fall below 800 rpm
        // with the pedals no longer asking for the engaged direction.
        gear = 0;
    } else if (gear > 0) {
        // More accelerator means later upshifts: above 5100 rpm with the pedals balanced, above
        // 6100 at full.
        float shift = 5000.0f + 1000.0f * std::max(0.0f, -d / 100.0f);
        if (gear < forwardGearCount && GearRpm(gear) > shift + 100.0f) {
            gear++;
        } else {
            // Below 95% net accelerator the downshift point stays at 4900 rpm; at full it is 5900,
            // so flooring the pedal can drop a gear. The gap to the upshift point stops the
            // gearbox from hunting.
            if (shift < 5950.0f)
                shift = 5000.0f;
            if (gear >= 2 && GearRpm(gear - 1) < shift - 100.0f)
                gear--;
        }
    }
    // gear is already set; the call is there to cut the clutch.
    if (gear != before)
        ShiftTo(gear);

    // 6. The pedals: standing, backwards (swapped) or forwards.
    const float hand = handbrake * fullHandBrake / 100.0f;
    // At rest in neutral the full brakes hold the car, which also lights the brake light, and the
    // pedals merely rev the engine.
    if (gear == 0 && directionTimer == 0) {
        rearBrakeForce = fullRearBrake + hand;
        frontBrakeForce = fullFrontBrake;
        throttle = std::fabs(d);
    } else if (gear < 0 || (gear == 0 && directionTimer < 1)) {
        // Backwards, the brake pedal drives and the accelerator brakes. This also covers neutral
        // while the car is still rolling back.
        throttle = brake;
        frontBrakeForce = accelerator * fullFrontBrake / 100.0f;
        rearBrakeForce = accelerator * fullRearBrake / 100.0f + hand;
    } else {
        throttle = accelerator;
        frontBrakeForce = brake * fullFrontBrake / 100.0f;
        rearBrakeForce = brake * fullRearBrake / 100.0f + hand;
    }
}
