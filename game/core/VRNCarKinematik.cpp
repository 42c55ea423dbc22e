/*
 * Moves one car forward in fixed time steps. Init or RestoreState must fill the fields before the
 * first Step, as they have no defaults. Step gathers impulses from collisions, tyres, gravity and
 * drag in momentum and angularMomentum, both held in the body frame, and works with the previous
 * step's velocities until it turns and moves the body at the end. Each wheel is a contact point:
 * its height loads the spring, its deflection gives the tyre force, and wheelSpeed links it to
 * engine and brakes.
 */
#include "game/core/VRNCarKinematik.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>

#include "engine3d/yGeometry.h"
#include "lib/base/yError.h"

// The physics is defined in 32-bit floats: a silent promotion to double
// (a literal without f) is an error in this file.
#pragma GCC diagnostic error "-Wdouble-promotion"

namespace {

const float kRadPerSecToRpm = 9.549296f;

struct Vec2 {
    float x, y;
};

// A front wheel's frame is its body frame turned by the steering angle.
Vec2 BodyToWheel(float x, float y, float s, float c)
{
    return {x * c - y * s, y * c + x * s};
}
Vec2 WheelToBody(float x, float y, float s, float c)
{
    return {x * c + y * s, y * c - x * s};
}

// Unit direction of (x, y); (0, 0) for a zero vector.
Vec2 Unit(float x, float y)
{
    float length = std::sqrt(x * x + y * y);
    if (length <= 0.0f)
        return {0.0f, 0.0f};
    return {x / length, y / length};
}

void LimitLength(yVector3* v, float limit)
{
    float length = Length(*v);
    if (length > limit)
        *v = *v * (limit / length);
}

bool Finite(float f)
{
    return std::isfinite(f);
}
bool Finite(const yVector3& v)
{
    return Finite(v.x) && Finite(v.y) && Finite(v.z);
}

}  // namespace

// initialForward must not be zero, nor initialUp parallel to it, or a length below becomes 0. They
// need not be perpendicular, because up is rebuilt from right and forward.
void VRNCarKinematik::Init(const yVector3* initialPosition, const yVector3* initialForward,
                           const yVector3* initialUp)
{
    stepTime = 0.01f;
    gravity = 9.81f;
    drag = 17.0f;
    mass = 1000.0f;
    inertia = {1400.0f, 450.0f, 1500.0f};
    wheelMass = 25.0f;
    // Contact points of hanging wheels. On level ground each spring carries 9810 / 4 = 2452.5 N,
    // which at 20500 N/m compresses it by 0.12 m, so a standing car has its contacts near z =
    // -0.5.
    wheelRest[kWheelFL] = {-0.75f, 1.2f, -0.62f};
    wheelRest[kWheelFR] = {0.75f, 1.2f, -0.62f};
    wheelRest[kWheelRL] = {-0.75f, -1.2f, -0.62f};
    wheelRest[kWheelRR] = {0.75f, -1.2f, -0.62f};
    wheelRadius = 0.32f;
    probeHeight = 0.1f;
    maxSpringForce = 40000.0f;
    springRate = 20500.0f;
    damperRate = 2500.0f;
    lateralStiffness = 500000.0f;
    longitudinalStiffness = 100000.0f;
    lateralDamping = 5000.0f;
    longitudinalDamping = 1000.0f;
    rearAntiRollRate = 8000.0f;
    frontAntiRollRate = 11000.0f;
    lateralRelaxation = 7e-7f;
    slidingFactor = 0.91f;
    sphereCount = 6;
    const yVector3 centres[6] = {{0.3f, 1.2f, 0.35f},  {-0.3f, 1.2f, 0.35f}, {0.3f, 0.0f, 0.35f},
                                 {-0.3f, 0.0f, 0.35f}, {0.3f, -1.2f, 0.35f}, {-0.3f, -1.2f, 0.35f}};
    for (int i = 0; i < kMaxSpheres; i++) {
        sphereCentre[i] = i < 6 ? centres[i] : yVector3{0.0f, 0.0f, 0.0f};
        sphereRadius[i] = i < 6 ? 0.6f : 0.0f;
    }
    collisionFriction = 0.9f;
    collisionStiffness = 200000.0f;
    collisionDamping = 4000.0f;
    crashDepth = 0.4f;
    hardDepth = 0.5f;
    hardSpeed = 15.0f;
    momentumLimit = 4000.0f;
    angularMomentumLimit = 3000.0f;
    collisionInterval = 2;
    engineInertia = 0.2f;
    idleSpeed = 800.0f;
    fullThrottleSpeed = 7000.0f;
    throttleBand = 500.0f;
    torqueA = -1.206e-5f;
    torqueB = 0.08353f;
    torqueC = 80.0f;
    engineBraking = -0.03f;
    forwardGearCount = kForwardGears;
    reverseGearCount = kReverseGears;
    // Engine turns per wheel turn. With a 0.32 m wheel, 7000 rpm (733 rad/s) in first gear gives
    // 733 / 14.68 * 0.32 = 16 m/s.
    const float forwardRatios[kForwardGears] = {14.68f, 8.4f, 5.44f, 4.0f, 3.0f};
    const float reverseRatios[kReverseGears] = {-14.2f};
    for (int i = 0; i < kMaxGears; i++) {
        forwardRatio[i] = i < kForwardGears ? forwardRatios[i] : 0.0f;
        reverseRatio[i] = i < kReverseGears ? reverseRatios[i] : 0.0f;
    }

    steerSinFL = 0.0f;
    steerCosFL = 1.0f;
    steerSinFR = 0.0f;
    steerCosFR = 1.0f;
    gear = 0;
    clutchLimit = 260.0f;
    throttle = 0.0f;
    rearBrakeForce = 0.0f;
    frontBrakeForce = 0.0f;
    for (int k = 0; k < kWheelCount; k++) {
        wheelSpeed[k] = 0.0f;
        // The wheels start fully extended. If the ground is nearer, the first Step sees the whole
        // compression as one step's movement: 0.12 m in 0.01 s makes 30000 N from the damper
        // alone.
        contact[k] = wheelRest[k];
    }
    position = *initialPosition;
    forward = *initialForward / Length(*initialForward);
    right = Cross(forward, *initialUp);
    right = right / Length(right);
    up = Cross(right, forward);
    up = up / Length(up);
    momentum = angularMomentum = velocity = angularVelocity = {0.0f, 0.0f, 0.0f};
    // Step clears the screech flags and Collide clears scratch, but neither clears crash, which
    // stays set once raised.
    screech = screechLowGrip = scratch = crash = 0;
    collisionCounter = 0;
    engineAngularMomentum = 0.0f;
    engineSpeed = 0.0f;
    steeringFeel = 0.0f;
    laggingSinFL = laggingSinFR = 0.0f;
}

// Leaves out right, the velocities and engineSpeed, which RestoreState derives again. The
// collision counter, steering feel and steering lag are not kept either and start afresh.
void VRNCarKinematik::StoreState(VRNCarState* out) const
{
    out->steerSinFL = steerSinFL;
    out->steerCosFL = steerCosFL;
    out->steerSinFR = steerSinFR;
    out->steerCosFR = steerCosFR;
    out->gear = gear;
    out->clutchLimit = clutchLimit;
    out->throttle = throttle;
    out->rearBrakeForce = rearBrakeForce;
    out->frontBrakeForce = frontBrakeForce;
    for (int k = 0; k < kWheelCount; k++) {
        out->wheelSpeed[k] = wheelSpeed[k];
        out->contact[k] = contact[k];
    }
    out->position = position;
    out->forward = forward;
    out->up = up;
    out->momentum = momentum;
    out->angularMomentum = angularMomentum;
    out->screech = screech;
    out->screechLowGrip = screechLowGrip;
    out->scratch = scratch;
    out->crash = crash;
    out->engineAngularMomentum = engineAngularMomentum;
}

bool VRNCarKinematik::RestoreState(const VRNCarState* in)
{
    // The gear indexes the ratio tables; Init fixes the gear counts.
    if (in->gear < -kReverseGears || in->gear > kForwardGears) {
        SetErrorF("invalid car state (gear %d)\n", int(in->gear));
        return false;
    }
    // Every check comes before Init, the first write to the car; a check placed after it could
    // leave a half-restored car.
    bool finite = Finite(in->steerSinFL) && Finite(in->steerCosFL) && Finite(in->steerSinFR) &&
                  Finite(in->steerCosFR) && Finite(in->clutchLimit) && Finite(in->throttle) &&
                  Finite(in->rearBrakeForce) && Finite(in->frontBrakeForce) &&
                  Finite(in->position) && Finite(in->forward) && Finite(in->up) &&
                  Finite(in->momentum) && Finite(in->angularMomentum) &&
                  Finite(in->engineAngularMomentum);
    for (int k = 0; k < kWheelCount; k++)
        finite = finite && Finite(in->wheelSpeed[k]) && Finite(in->contact[k]);
    if (!finite) {
        SetError("invalid car state (not a number)\n");
        return false;
    }
    // The body frame that Init will build from forward and up must exist.
    yVector3 f = in->forward / Length(in->forward);
    // With up parallel to forward this product has length 0, and dividing by it gives no finite
    // number, which the check below catches.
    yVector3 r = Cross(f, in->up);
    r = r / Length(r);
    yVector3 u = Cross(r, f);
    u = u / Length(u);
    if (!Finite(f) || !Finite(r) || !Finite(u)) {
        SetError("invalid car state (orientation)\n");
        return false;
    }

    // Must precede the assignments below, which it would overwrite. It also resets the constants,
    // so a gravity changed by the game is 9.81 again.
    Init(&in->position, &in->forward, &in->up);
    steerSinFL = in->steerSinFL;
    steerCosFL = in->steerCosFL;
    steerSinFR = in->steerSinFR;
    steerCosFR = in->steerCosFR;
    gear = in->gear;
    clutchLimit = in->clutchLimit;
    throttle = in->throttle;
    rearBrakeForce = in->rearBrakeForce;
    frontBrakeForce = in->frontBrakeForce;
    for (int k = 0; k < kWheelCount; k++) {
        wheelSpeed[k] = in->wheelSpeed[k];
        contact[k] = in->contact[k];
    }
    momentum = in->momentum;
    angularMomentum = in->angularMomentum;
    screech = in->screech != 0;
    screechLowGrip = in->screechLowGrip != 0;
    scratch = in->scratch != 0;
    crash = in->crash != 0;
    engineAngularMomentum = in->engineAngularMomentum;

    velocity = momentum / mass;
    angularVelocity = {angularMomentum.x / inertia.x, angularMomentum.y / inertia.y,
                       angularMomentum.z / inertia.z};
    engineSpeed = engineAngularMomentum / engineInertia * kRadPerSecToRpm;
    laggingSinFL = steerSinFL;
    laggingSinFR = steerSinFR;
    return true;
}

// The sum is complete before *out is written, so out may be the input or, as at the end of Step,
// position itself.
yVector3* VRNCarKinematik::LocalToWorldPoint(yVector3* out, const yVector3* p) const
{
    *out = position + right * p->x + forward * p->y + up * p->z;
    return out;
}

yVector3* VRNCarKinematik::LocalToWorldVector(yVector3* out, const yVector3* v) const
{
    *out = right * v->x + forward * v->y + up * v->z;
    return out;
}

yVector3* VRNCarKinematik::WorldToLocalPoint(yVector3* out, const yVector3* p) const
{
    yVector3 d = *p - position;
    *out = {Dot(d, right), Dot(d, forward), Dot(d, up)};
    return out;
}

yVector3* VRNCarKinematik::WorldToLocalVector(yVector3* out, const yVector3* v) const
{
    *out = {Dot(*v, right), Dot(*v, forward), Dot(*v, up)};
    return out;
}

// Changes only the momenta; the velocities follow at the end of Step. 100 N upwards for 0.01 s at
// arm (0.75, 1.2, 0) adds (0, 0, 1) to momentum and (1.2, -0.75, 0) to angularMomentum.
void VRNCarKinematik::ApplyImpulse(const yVector3* force, const yVector3* arm, float seconds)
{
    yVector3 impulse = *force * seconds;
    momentum += impulse;
    angularMomentum += Cross(*arm, impulse);
}

// Each body sphere acts as a spring and damper against the obstacle it overlaps. The velocities
// stay unchanged between spheres, so each sees the same motion.
void VRNCarKinematik::Collide()
{
    scratch = 0;
    // One call stands for all steps since the last: 2 * 0.01 = 0.02 s.
    const float seconds = float(collisionInterval) * stepTime;
    bool hard = false;
    for (int i = 0; i < sphereCount && i < kMaxSpheres; i++) {
        yVector3 centre;
        LocalToWorldPoint(&centre, &sphereCentre[i]);
        bool hit = false;
        yVector3 toSurface = {0.0f, 0.0f, 0.0f};
        yVector3 surfaceVelocity = {0.0f, 0.0f, 0.0f};
        QueryCollision(&centre, sphereRadius[i], &hit, &toSurface, &surfaceVelocity);
        if (!hit)
            continue;
        yVector3 v;
        WorldToLocalVector(&v, &toSurface);
        float d = Length(v);
        if (d <= 0.001f)
            continue;
        yVector3 n = v / d;  // from the centre into the obstacle
        yVector3 p = sphereCentre[i] + v;
        float e = sphereRadius[i] - d;
        yVector3 rel;
        WorldToLocalVector(&rel, &surfaceVelocity);
        // Velocity of the obstacle's surface as seen from the body at p. As n points into the
        // obstacle, closing is negative while they approach.
        rel -= velocity + Cross(angularVelocity, p);
        float closing = Dot(n, rel);
        if (e >= crashDepth)
            crash = 1;
        if (e >= hardDepth || std::fabs(closing) >= hardSpeed)
            hard = true;

        // A negative f pushes the car back along n. An overlap of 0.1 m with closing = -2 m/s
        // gives -20000 - 8000 = -28000 N; parting at 5 m/s gives 0, so nothing pulls the car back.
        float f = -e * collisionStiffness + closing * collisionDamping;
        if (f < 0.0f) {
            yVector3 push = n * f;
            ApplyImpulse(&push, &p, seconds);
            // Friction only while the surfaces press: with f >= 0 it would
            // speed the slide up.
            yVector3 w = rel - n * closing;
            float slide = Length(w);
            if (slide > 0.0001f) {
                float friction = -collisionFriction * f;
                if (friction > 50.0f && slide > 3.0f)
                    scratch = 1;
                // w is the obstacle's slide relative to the body, so a force along it brakes the
                // slip.
                yVector3 rub = w * friction / slide;
                ApplyImpulse(&rub, &p, seconds);
            }
        }
    }
    // Limited after all spheres have pushed: 4000 of momentum at 1000 kg leaves 4 m/s.
    if (hard) {
        crash = 1;
        LimitLength(&momentum, momentumLimit);
        LimitLength(&angularMomentum, angularMomentumLimit);
    }
}

// The order of the stages matters: contact heights load the springs, the loads limit the tyres,
// the tyres change wheelSpeed, and then clutch and brakes act on it.
void VRNCarKinematik::Step()
{
    const float dt = stepTime;

    // 1. Collisions, on every collisionInterval-th step.
    collisionCounter++;
    if (collisionCounter >= collisionInterval) {
        collisionCounter = 0;
        Collide();
    }

    // 2. Wheel contacts. A front wheel keeps its deflection in its steered
    // frame; a rear wheel's contact point is absolute in the body frame.
    const float steerSin[kWheelCount] = {steerSinFL, steerSinFR, 0.0f, 0.0f};
    const float steerCos[kWheelCount] = {steerCosFL, steerCosFR, 1.0f, 1.0f};
    yVector3 previous[kWheelCount];  // deflection at the start of the step; z the height
    yVector3 normal[kWheelCount];
    float grip[kWheelCount];
    float rolling[kWheelCount];
    const float angularSpeed = Length(angularVelocity);
    for (int k = 0; k < kWheelCount; k++) {
        const bool front = k < kWheelRL;
        const yVector3& r = wheelRest[k];
        yVector3& c = contact[k];
        const float s = steerSin[k];
        const float co = steerCos[k];
        if (front) {
            Vec2 d = BodyToWheel(c.x - r.x, c.y - r.y, s, co);
            previous[k] = {d.x, d.y, c.z};
        } else {
            previous[k] = {c.x - r.x, c.y - r.y, c.z};
        }

        // Keep the contact point where it was in the world.
        c = RotateAboutAxis(angularVelocity, c, -angularSpeed * dt, 0.01f);
        c -= velocity * dt;

        // Rolling.
        if (front) {
            Vec2 d = BodyToWheel(c.x - r.x, c.y - r.y, s, co);
            c.x = d.x;
            c.y = d.y;
        }
        // At 20 m/s the body's motion has just taken the contact point back 0.2 m, and a
        // wheelSpeed of 20 puts it forward by the same 0.2 m. Only slip is left over as
        // deflection.
        c.y += dt * wheelSpeed[k];

        // Ground probe straight down the body from above the wheel.
        yVector3 probe = {r.x, r.y, probeHeight};
        yVector3 origin;
        LocalToWorldPoint(&origin, &probe);
        yVector3 direction = -up;
        // Reaches down to the hanging wheel: 0.1 + 0.62 = 0.72 m. Without a hit it stays, and c.z
        // becomes -0.62, the rest height. A hit at 0.6 m gives -0.5, a compression of 0.12 m.
        float distance = probeHeight - r.z;
        grip[k] = 0.0f;
        rolling[k] = 0.0f;
        yVector3 worldNormal = up;
        QueryGround(&origin, &direction, &distance, &grip[k], &rolling[k], &worldNormal);
        yVector3 n;
        WorldToLocalVector(&n, &worldNormal);
        float length = Length(n);
        n = length > 0.0f ? n / length : yVector3{0.0f, 0.0f, 1.0f};
        if (front) {
            Vec2 nw = BodyToWheel(n.x, n.y, s, co);
            n.x = nw.x;
            n.y = nw.y;
        }
        if (n.z < 0.0f)
            n = -n;
        normal[k] = n;
        c.z = probeHeight - distance;
    }

    // 3. Steering feel from bumps under the front wheels.
    steeringFeel = 0.0f;
    for (int k : {kWheelFR, kWheelFL}) {
        float h = contact[k].z - previous[k].z;
        if (std::fabs(h) > 0.045f) {
            // The clamped wheel speed removes the kick for a standing wheel. A rise of 0.05 m at 1
            // m/s or more gives q = 5 and a kick of 12500; equal kicks left and right cancel.
            float q = h * std::min(std::max(wheelSpeed[k], -1.0f), 1.0f) / dt;
            float kick = 100.0f * q * q * q;
            steeringFeel += k == kWheelFR ? kick : -kick;
        }
    }

    // 4. Suspension.
    float load[kWheelCount];
    // Shifts load to the more compressed side: 0.01 m more at the front left adds 110 N there and
    // takes 110 N from the right.
    const float frontRoll = (contact[kWheelFL].z - contact[kWheelFR].z) * frontAntiRollRate;
    const float rearRoll = (contact[kWheelRL].z - contact[kWheelRR].z) * rearAntiRollRate;
    const float roll[kWheelCount] = {frontRoll, -frontRoll, rearRoll, -rearRoll};
    for (int k = 0; k < kWheelCount; k++) {
        float compression = contact[k].z - wheelRest[k].z;
        float rate = (contact[k].z - previous[k].z) / dt;
        float f = rate * damperRate + compression * springRate + roll[k];
        load[k] = std::min(std::max(f, 0.0f), maxSpringForce);
    }

    // 5. Tyres: stick while the spring force stays inside the grip limit,
    // else slide to the deflection whose force lies on the friction limit.
    screech = 0;
    screechLowGrip = 0;
    yVector3 tyreForce[kWheelCount];
    for (int k = 0; k < kWheelCount; k++) {
        const bool front = k < kWheelRL;
        const yVector3& r = wheelRest[k];
        yVector3& c = contact[k];
        const yVector3& nrm = normal[k];
        const yVector3& p = previous[k];
        const float steer = front ? steerSin[k] : 0.0f;
        float* lagging = k == kWheelFL ? &laggingSinFL : &laggingSinFR;
        Vec2 d = front ? Vec2{c.x, c.y} : Vec2{c.x - r.x, c.y - r.y};

        // Damper plus spring: a sideways deflection growing from 0 to 0.005 m in one step gives
        // 2500 N from each.
        float x = (d.x - p.x) / dt * lateralDamping + d.x * lateralStiffness;
        float y = d.y * longitudinalStiffness + (d.y - p.y) / dt * longitudinalDamping;
        float z = load[k];
        yVector3 f = {x, y, z};
        float fn = Dot(nrm, f);
        yVector3 t = f - nrm * fn;
        float g = fn * grip[k];
        float tangential = Length(t);
        float speed = wheelSpeed[k];

        if (tangential <= g + 0.01f) {
            // A rolling tyre yields to side force: at 20 m/s and 2500 N the deflection shrinks by
            // 0.00035 m per step. A standing wheel keeps it and can hold the car on a side slope.
            d.x -= std::fabs(speed) * dt * lateralRelaxation * x;
            if (front) {
                float o = *lagging - steer;
                o = (o + dt * angularVelocity.z - speed * x * dt * 0.002f) /
                    (std::fabs(speed) * dt * 200.0f + 1.0f);
                // Bounds the lag between the tyre's direction and the steering. At 90 % of the
                // grip limit only 0.1 * 0.2 = 2 % of the bound remains, so this share of
                // steeringFeel fades before the wheel slides.
                float bound = g * 2e-5f;
                if (g > 0.0001f && tangential / g > 0.8f)
                    bound = (1.0f - tangential / g) * 0.2f * bound;
                o = std::min(std::max(o, -bound), bound);
                *lagging = steer + o;
                steeringFeel += o * 2000.0f;
            }
        } else {
            if (tangential - g > 2000.0f && g > 400.0f) {
                if (grip[k] >= 1.0f)
                    screech = 1;
                else
                    screechLowGrip = 1;
            }
            float mu = grip[k] * slidingFactor;
            // Kept at zero for an unloaded wheel, which then has no force along the ground and
            // loses half its deflection per step.
            x = 0.0f;
            y = 0.0f;
            if (nrm.z >= 0.001f && z >= 0.001f) {
                // Bisect the direction of the friction force between two
                // bounds until the slide it causes points along it.
                Vec2 a = {0.0f, 0.0f};
                Vec2 b = {0.0f, 0.0f};
                for (int pass = 0; pass < 7; pass++) {
                    float lt = Length(t);
                    if (lt < 0.001f) {
                        x = y = 0.0f;
                        break;
                    }
                    yVector3 u = t / lt;
                    // The force is N * (normal + mu * u), with N = z / m so that its vertical part
                    // equals the spring load. On flat ground m is 1, and z = 2500 with mu = 0.91
                    // gives 2275 N of friction.
                    float m = nrm.z + mu * u.z;
                    if (m < 0.001f) {
                        x = y = 0.0f;
                        break;
                    }
                    x = (mu * u.x + nrm.x) * z / m;
                    y = (mu * u.y + nrm.y) * z / m;
                    if (pass == 6)
                        break;
                    // The sticking deflection minus the one at which spring and damper yield just
                    // the trial force, so it is the distance slipped. Its cross product with h
                    // tells which bound to replace.
                    Vec2 slide = {d.x - (x + p.x / dt * lateralDamping) /
                                            (lateralStiffness + lateralDamping / dt),
                                  d.y - (y + p.y / dt * longitudinalDamping) /
                                            (longitudinalStiffness + longitudinalDamping / dt)};
                    Vec2 h = Unit(u.x, u.y);
                    if (slide.x * h.y - slide.y * h.x <= 0.0f) {
                        a = h;
                        if (pass == 0)
                            b = Unit(slide.x, slide.y);
                    } else {
                        b = h;
                        if (pass == 0)
                            a = Unit(slide.x, slide.y);
                    }
                    t.x = a.x + b.x;
                    t.y = a.y + b.y;
                    t.z = -(t.x * nrm.x + t.y * nrm.y) / nrm.z;
                }
            }
            // The spring and damper formula solved for the deflection, so the next step starts
            // from one that matches the sliding force.
            d.x = (p.x * lateralDamping + x * dt) / (lateralStiffness * dt + lateralDamping);
            d.y = (y * dt + p.y * longitudinalDamping) /
                  (dt * longitudinalStiffness + longitudinalDamping);
            if (front)
                *lagging = steer;
        }

        if (front) {
            // Between steps contact is kept, and saved, in absolute body coordinates.
            Vec2 b = WheelToBody(d.x, d.y, steer, steerCos[k]);
            c.x = b.x + r.x;
            c.y = b.y + r.y;
        } else {
            c.x = r.x + d.x;
            c.y = r.y + d.y;
        }
        tyreForce[k] = {x, y, z};
    }

    // 6. Tyre forces on the body and on the wheels.
    for (int k = 0; k < kWheelCount; k++) {
        yVector3 f = tyreForce[k];
        if (k < kWheelRL) {
            Vec2 b = WheelToBody(f.x, f.y, steerSin[k], steerCos[k]);
            f.x = b.x;
            f.y = b.y;
        }
        yVector3 arm = {wheelRest[k].x, wheelRest[k].y, contact[k].z};
        ApplyImpulse(&f, &arm, dt);
        // Takes the force from before the turn into the body frame, as only its part along the
        // rolling direction changes the speed. 1000 N forward costs the wheel 0.4 m/s.
        wheelSpeed[k] -= tyreForce[k].y * dt / wheelMass;
    }

    // 7. Engine.
    const float target = idleSpeed + (fullThrottleSpeed - idleSpeed) * throttle / 100.0f;
    // The throttle sets a target speed: 50 percent asks for 3900 rpm. Within 500 rpm of it the
    // torque fades in proportion, so the engine settles there. At 0 rpm torqueC still spins it up.
    const float k = (target - engineSpeed) / throttleBand;
    float torque;
    if (k >= 0.0f)
        torque = std::min(k, 1.0f) *
                 (torqueA * engineSpeed * engineSpeed + torqueB * engineSpeed + torqueC);
    else
        torque = std::max(k, -1.0f) * -engineBraking * engineSpeed;
    engineAngularMomentum = std::max(engineAngularMomentum + torque * dt, 0.0f);

    // 8. Drive through the clutch to the rear wheels.
    if (gear != 0) {
        const float ratio = gear > 0 ? forwardRatio[gear - 1] : reverseRatio[-gear - 1];
        const float r = wheelRadius;
        // The torque that makes engine and mean rear wheel speed match after this step. If that
        // exceeds clutchLimit, the clutch slips.
        float q = (2.0f * engineAngularMomentum * r -
                   (wheelSpeed[kWheelRL] + wheelSpeed[kWheelRR]) * ratio * engineInertia) *
                  wheelMass / ((2.0f * wheelMass * r + ratio * ratio * engineInertia / r) * dt);
        q = std::min(std::max(q, -clutchLimit), clutchLimit);
        engineAngularMomentum = std::max(engineAngularMomentum - q * dt, 0.0f);
        // Both rear wheels get half: 260 Nm in first gear makes 260 * 14.68 / 0.32 / 2 = 5964 N
        // each.
        const float push = q * ratio / r * 0.5f * dt / wheelMass;
        wheelSpeed[kWheelRL] += push;
        wheelSpeed[kWheelRR] += push;
    }

    // 9.
    engineSpeed = engineAngularMomentum / engineInertia * kRadPerSecToRpm;

    // 10. Brakes and rolling resistance slow a wheel down to 0, never past it.
    for (int w = 0; w < kWheelCount; w++) {
        float brake = w < kWheelRL ? frontBrakeForce : rearBrakeForce;
        // 5000 N of brake force takes 2 m/s per step. Coming after the drive, a strong brake can
        // hold a driven wheel at 0.
        float change = (rolling[w] * load[w] + brake) * dt / wheelMass;
        if (wheelSpeed[w] > 0.0f)
            wheelSpeed[w] = std::max(wheelSpeed[w] - change, 0.0f);
        else if (wheelSpeed[w] < 0.0f)
            wheelSpeed[w] = std::min(wheelSpeed[w] + change, 0.0f);
    }

    // 11. Gravity and drag at the centre of mass.
    const yVector3 origin = {0.0f, 0.0f, 0.0f};
    yVector3 weight = {0.0f, 0.0f, -mass * gravity};
    WorldToLocalVector(&weight, &weight);
    ApplyImpulse(&weight, &origin, dt);
    yVector3 airDrag = velocity * -drag;
    ApplyImpulse(&airDrag, &origin, dt);

    // 12. Turn the body.
    angularVelocity = {angularMomentum.x / inertia.x, angularMomentum.y / inertia.y,
                       angularMomentum.z / inertia.z};
    const float w = Length(angularVelocity);
    if (w >= 0.01f) {
        // Turning the axes must not turn the car's motion, so both momenta pass through world
        // coordinates and back into the new frame.
        yVector3 worldMomentum, worldAngularMomentum, axis;
        LocalToWorldVector(&worldMomentum, &momentum);
        LocalToWorldVector(&worldAngularMomentum, &angularMomentum);
        LocalToWorldVector(&axis, &angularVelocity);
        forward = RotateAboutAxis(axis, forward, w * dt, 0.01f);
        up = RotateAboutAxis(axis, up, w * dt, 0.01f);
        forward = forward / Length(forward);
        right = Cross(forward, up);
        right = right / Length(right);
        up = Cross(right, forward);
        WorldToLocalVector(&momentum, &worldMomentum);
        WorldToLocalVector(&angularMomentum, &worldAngularMomentum);
        // Back in the body frame, as everything that reads it expects.
        angularVelocity = {angularMomentum.x / inertia.x, angularMomentum.y / inertia.y,
                           angularMomentum.z / inertia.z};
    }

    // 13. Move.
    velocity = momentum / mass;
    // Uses the new velocity, already expressed in the turned axes.
    yVector3 move = velocity * dt;
    LocalToWorldPoint(&position, &move);
}
