/*
 * Steps the car model through small worlds and checks rest, flight, engine, brakes, wall contact
 * and the saving of its state, then compares a scripted drive with a golden trace. Tests set
 * controls and motion straight in the car's fields and call Step; FlatWorld supplies the ground
 * and the car, while ObstacleCar answers the world queries itself to isolate one contact. Ground
 * is queried on each step but collisions only on every second one, which several step counts here
 * rely on.
 */
#include "game/core/VRNCarKinematik.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "lib/base/yError.h"
#include "tests/support/VRNTestWorld.h"
#include "tests/support/yGoldenText.h"

namespace {

// The car starts out facing +y with z up, so velocity.y is its forward speed in these tests.
const yVector3 kForward = {0.0f, 1.0f, 0.0f};
const yVector3 kUp = {0.0f, 0.0f, 1.0f};
// Body height at which the car rests on flat ground at z = 0.
const float kRestHeight = 0.5004f;

// The car keeps a pointer to the world, so the world is declared first: it is built before the car
// and destroyed after it.
struct FlatWorld : testing::Test {
    VRNTestWorld world;
    VRNTestCar car{&world};

    void SetUp() override
    {
        world.grounds.push_back(VRNTestWorld::Flat(0.0f, 1.0f, 0.015f));
        Place(0.0f, 0.0f, kRestHeight);
    }
    // Init puts the car back to its starting state, gear 0 included, so a test can call this again
    // between its cases.
    void Place(float x, float y, float z)
    {
        yVector3 at = {x, y, z};
        car.Init(&at, &kForward, &kUp);
    }
    void Run(int steps)
    {
        for (int i = 0; i < steps; i++)
            car.Step();
    }
    // Adds up the vertical spring force of the wheels: how far each contact point stands above its
    // rest position, times the spring rate. A wheel without ground has both heights equal and adds
    // nothing.
    float SpringLoadSum() const
    {
        float sum = 0.0f;
        for (int k = 0; k < kWheelCount; k++)
            sum += (car.contact[k].z - car.wheelRest[k].z) * car.springRate;
        return sum;
    }
};

}  // namespace

// The first 500 steps let the springs settle. The next 1000 must not let the car creep, which
// small forces left over at rest would cause.
TEST_F(FlatWorld, AtRestTheWheelsCarryTheWeightAndTheBodyStays)
{
    Run(500);
    // At rest the springs together must carry exactly the weight, mass times gravity.
    EXPECT_NEAR(SpringLoadSum(), car.mass * car.gravity, 1.0f);
    yVector3 settled = car.position;
    Run(1000);
    EXPECT_NEAR(car.position.x, settled.x, 1e-5f);
    EXPECT_NEAR(car.position.y, settled.y, 1e-5f);
    EXPECT_NEAR(car.position.z, settled.z, 1e-5f);
    EXPECT_LT(Length(car.velocity), 1e-4f);
    EXPECT_LT(Length(car.angularVelocity), 1e-4f);
    EXPECT_NEAR(car.forward.y, 1.0f, 1e-6f);
    EXPECT_NEAR(car.up.z, 1.0f, 1e-6f);
    // Each wheel asks for the ground on each of the 1500 steps, but each sphere asks for
    // collisions only on every second one, which makes 750.
    EXPECT_EQ(car.groundQueries, 1500 * kWheelCount);
    EXPECT_EQ(car.collisionQueries, 750 * car.sphereCount);
}

// A tyre deflection of 0.01 m must go to 0.005, then 0.0025 and so on, without pushing the car,
// because a tyre without load passes on no force.
TEST_F(FlatWorld, InTheAirTyreDeflectionsHalveAndOnlyGravityAndDragAct)
{
    Place(0.0f, 0.0f, 10.0f);
    for (int k = 0; k < kWheelCount; k++) {
        car.contact[k].x += 0.01f;
        car.contact[k].y -= 0.004f;
        car.wheelSpeed[k] = 3.0f;  // rolling adds nothing to a tyre without load
    }
    for (int i = 0; i < 10; i++) {
        yVector3 before[kWheelCount];
        for (int k = 0; k < kWheelCount; k++)
            before[k] = car.contact[k] - car.wheelRest[k];
        // The expected momentum is worked out before Step, from the old velocity, because Step
        // replaces the values it is computed from.
        yVector3 momentum = car.momentum;
        yVector3 weight = {0.0f, 0.0f, -car.mass * car.gravity};
        momentum += weight * car.stepTime;
        momentum += car.velocity * -car.drag * car.stepTime;
        car.Step();
        for (int k = 0; k < kWheelCount; k++) {
            yVector3 d = car.contact[k] - car.wheelRest[k];
            // Contact points are kept absolute: one float step at 1.2 m is 1.2e-7.
            EXPECT_NEAR(d.x, before[k].x * 0.5f, 2e-7f) << "step " << i << " wheel " << k;
            EXPECT_NEAR(d.y, before[k].y * 0.5f, 2e-7f) << "step " << i << " wheel " << k;
            EXPECT_EQ(car.contact[k].z, car.wheelRest[k].z);  // no ground: no load
            EXPECT_EQ(car.wheelSpeed[k], 3.0f);
        }
        EXPECT_FLOAT_EQ(car.momentum.z, momentum.z);
        // Exactly zero, although the tyres are deflected both sideways and lengthwise: even a tiny
        // force from them would show here.
        EXPECT_EQ(car.momentum.x, 0.0f);
        EXPECT_EQ(car.momentum.y, 0.0f);
        EXPECT_EQ(Length(car.angularMomentum), 0.0f);
    }
}

// The settled speed is linear in the throttle: 800 + 62 * throttle, so 100 gives 7000, 50 gives
// 3900 and 0 gives the idle speed of 800.
TEST_F(FlatWorld, InNeutralTheEngineFollowsTheThrottleAlone)
{
    Run(100);
    // Up to full throttle from idle, then down again under engine braking.
    struct Case {
        float throttle, rpm;
    } cases[] = {{100.0f, 7000.0f}, {50.0f, 3900.0f}, {0.0f, 800.0f}};
    // The cases build on each other: each one starts from the engine speed of the case before, so
    // 3900 is reached from above.
    for (const Case& c : cases) {
        car.throttle = c.throttle;
        Run(400);
        EXPECT_NEAR(car.engineSpeed, c.rpm, 1.0f) << c.throttle;
        // In neutral nothing of the engine's torque may reach the wheels, so they stay at exactly
        // zero.
        for (int k = 0; k < kWheelCount; k++)
            EXPECT_EQ(car.wheelSpeed[k], 0.0f);
        EXPECT_LT(std::fabs(car.velocity.y), 1e-4f);
    }
}

// 100 steps are one second. The car must gain more than 0.1 m/s in each of the five seconds,
// without the engine passing its full throttle speed.
TEST_F(FlatWorld, FullThrottleInFirstGearStaysAtOrBelowTheTargetWhileSpeedRises)
{
    car.gear = 1;
    car.throttle = 100.0f;
    float speed = 0.0f;
    float highest = 0.0f;
    for (int second = 1; second <= 5; second++) {
        for (int i = 0; i < 100; i++) {
            car.Step();
            // Taken on each step, since a short overshoot would be missed by looking once a
            // second.
            highest = std::max(highest, car.engineSpeed);
        }
        EXPECT_GT(car.velocity.y, speed + 0.1f) << "second " << second;
        speed = car.velocity.y;
    }
    EXPECT_LE(highest, car.fullThrottleSpeed);
    // Shows that the engine came near the limit, without which the check above would prove little.
    EXPECT_GT(highest, 6500.0f);
}

// Covers first gear, reverse and neutral. Multiplying by the sign turns backward motion positive,
// so the same comparisons serve both directions.
TEST_F(FlatWorld, BrakingNeverReversesWheelsOrEngine)
{
    struct Case {
        int gear;
        float sign;
    } cases[] = {{1, 1.0f}, {-1, -1.0f}, {0, 1.0f}};
    for (const Case& c : cases) {
        Place(0.0f, 0.0f, kRestHeight);
        // Neutral cannot drive the car, so that case picks up speed in first gear and shifts to
        // neutral just before braking.
        car.gear = c.gear == 0 ? 1 : c.gear;
        car.throttle = 100.0f;
        Run(250);
        // The car must really be moving, or the braking below would have nothing to overshoot.
        ASSERT_GT(car.velocity.y * c.sign, 3.0f) << "gear " << c.gear;
        car.gear = c.gear;
        car.throttle = 0.0f;
        car.frontBrakeForce = 6000.0f;
        car.rearBrakeForce = 7000.0f;
        for (int i = 0; i < 400; i++) {
            car.Step();
            // Checked on each step: a brake force applied for a whole step could carry a slow
            // wheel past zero, and it might be back at zero by the end.
            for (int k = 0; k < kWheelCount; k++)
                ASSERT_GE(car.wheelSpeed[k] * c.sign, 0.0f)
                    << "gear " << c.gear << " step " << i << " wheel " << k;
            ASSERT_GE(car.engineAngularMomentum, 0.0f);
        }
        EXPECT_LT(Length(car.velocity), 0.05f) << "gear " << c.gear;
    }
}

TEST_F(FlatWorld, WallHitAtTwentyMetresPerSecondCrashesAndCapsTheMomentum)
{
    world.walls.push_back({{0.0f, 3.0f, 0.0f}, {0.0f, -1.0f, 0.0f}});
    // Momentum and velocity are both set and must agree: the mass is 1000, so 20000 is 20 m/s. The
    // wheels get the same speed below, so that they roll instead of slipping.
    car.momentum = {0.0f, 20000.0f, 0.0f};
    car.velocity = {0.0f, 20.0f, 0.0f};
    for (int k = 0; k < kWheelCount; k++)
        car.wheelSpeed[k] = 20.0f;
    int step = 0;
    // At 20 m/s a step covers about 0.2 m, so 20 steps would carry the car 4 m, past the wall at 3
    // m. The limit ends the loop if no crash is ever reported.
    while (!car.crash && step < 20) {
        car.Step();
        step++;
    }
    ASSERT_TRUE(car.crash);
    EXPECT_EQ(step % 2, 0);  // only collision steps touch the flag
    // Capped to 4000 in the collision phase; tyres, gravity and drag add a little.
    EXPECT_LT(Length(car.momentum), 4100.0f);
    EXPECT_LT(Length(car.angularMomentum), 3100.0f);
}

// The car creeps up to the wall under light throttle and keeps pushing. Its centre must pass y =
// 1.2, which shows that it got there, and end below y = 1.8, which shows that the wall holds it.
TEST_F(FlatWorld, GentleWallContactScratchesWithoutCrash)
{
    world.walls.push_back({{0.0f, 3.0f, 0.0f}, {0.0f, -1.0f, 0.0f}});
    car.gear = 1;
    car.throttle = 30.0f;
    bool pressed = false;
    for (int i = 0; i < 600; i++) {
        car.Step();
        pressed = pressed || car.position.y > 3.0f - 1.8f;
    }
    EXPECT_TRUE(pressed);
    EXPECT_FALSE(car.crash);
    EXPECT_LT(car.position.y, 3.0f - 1.2f);  // held by the front spheres
}

namespace {

// A car in the air that meets one obstacle with sphere 0 only: the contact
// lies straight ahead of that sphere, `depth` into it.
class ObstacleCar : public VRNCarKinematik {
public:
    ~ObstacleCar() = default;
    // Reports no grip and no rolling resistance, with a normal that faces the query. The first
    // float is left as the caller passed it.
    int QueryGround(const yVector3*, const yVector3* direction, float*, float* grip, float* rolling,
                    yVector3* normal) override
    {
        *grip = 0.0f;
        *rolling = 0.0f;
        *normal = -*direction;
        return 1;
    }
    // The query does not say which sphere is asking, so the centre is compared with the world
    // position of sphere 0, to within 0.1 mm. A contact lies radius - depth ahead of the centre:
    // the deeper the car is in the obstacle, the shorter the vector.
    int QueryCollision(const yVector3* centre, float radius, bool* hit, yVector3* toSurface,
                       yVector3* surfaceVelocity) override
    {
        queries++;
        yVector3 first;
        LocalToWorldPoint(&first, &sphereCentre[0]);
        *hit = false;
        if (enabled && Length(*centre - first) < 1e-4f) {
            *hit = true;
            *toSurface = forward * (contactLength >= 0.0f ? contactLength : radius - depth);
            *surfaceVelocity = {0.0f, 0.0f, 0.0f};
        }
        return 1;
    }
    // Init must come first, as it resets the motion. Momentum and velocity are then set to match,
    // with speed along y and sideways along x.
    void Launch(float speed, float sideways)
    {
        yVector3 at = {0.0f, 0.0f, 100.0f};
        const yVector3 fw = {0.0f, 1.0f, 0.0f};
        const yVector3 up = {0.0f, 0.0f, 1.0f};
        Init(&at, &fw, &up);
        momentum = {sideways * mass, speed * mass, 0.0f};
        velocity = {sideways, speed, 0.0f};
    }
    // When false the queries are still counted but find nothing, which gives a car for comparison.
    bool enabled = true;
    float depth = 0.0f;
    float contactLength = -1.0f;  // overrides depth when set
    int queries = 0;
};

}  // namespace

// The cases enclose the limits. At 10 m/s a depth of 0.45 crashes without capping the momentum,
// while 0.5 does both. At a depth of 0.1, 14.9 m/s does neither and 16 m/s does both.
TEST(CarCollision, DepthAndClosingSpeedDecideCrashAndHardHit)
{
    struct Case {
        float depth, speed;
        bool crash, capped;
    } cases[] = {
        {0.1f, 10.0f, false, false}, {0.45f, 10.0f, true, false}, {0.5f, 10.0f, true, true},
        {0.1f, 16.0f, true, true},   {0.1f, 14.9f, false, false},
    };
    for (const Case& c : cases) {
        // A new car for each case, so that its collision test falls on the second step again.
        ObstacleCar car;
        car.depth = c.depth;
        car.Launch(c.speed, 0.0f);
        car.Step();
        EXPECT_EQ(car.queries, 0);  // the first test falls on the second step
        car.Step();
        EXPECT_EQ(car.queries, car.sphereCount);
        EXPECT_EQ(car.crash, c.crash ? 1 : 0) << c.depth << " at " << c.speed;
        float speed = car.momentum.y / car.mass;
        // A capped momentum of 4000 over a mass of 1000 is 4 m/s, with a little room for rounding;
        // a contact that is not capped must leave the car faster than that.
        if (c.capped)
            EXPECT_LE(speed, 4.01f) << c.depth << " at " << c.speed;
        else
            EXPECT_GT(speed, 4.5f) << c.depth << " at " << c.speed;
        EXPECT_LT(speed, c.speed);  // pushed back in every case
    }
}

// Two cars get the same launch, one with the obstacle and one without. An ignored contact must
// leave both with the same momentum.
TEST(CarCollision, IgnoredContactsLeaveTheCarAsWithout)
{
    struct Case {
        const char* what;
        float depth, contactLength, speed, sideways;
    } cases[] = {
        {"contact vector below 1 mm", 0.0f, 0.0005f, 10.0f, 0.0f},
        // Separating faster than the spring presses: F > 0. Friction must
        // not act then, though the car slides along the obstacle at 10 m/s.
        {"separating while sliding", 0.01f, -1.0f, -1.0f, 10.0f},
    };
    for (const Case& c : cases) {
        ObstacleCar hit, free;
        hit.depth = c.depth;
        hit.contactLength = c.contactLength;
        free.enabled = false;
        hit.Launch(c.speed, c.sideways);
        free.Launch(c.speed, c.sideways);
        // Two steps are enough, since the second one does the collision test.
        for (int i = 0; i < 2; i++) {
            hit.Step();
            free.Step();
        }
        // Compared byte by byte, so even a force too small for a tolerance would be noticed.
        EXPECT_EQ(std::memcmp(&hit.momentum, &free.momentum, sizeof(yVector3)), 0) << c.what;
        EXPECT_EQ(std::memcmp(&hit.angularMomentum, &free.angularMomentum, sizeof(yVector3)), 0)
            << c.what;
        EXPECT_EQ(hit.scratch, 0) << c.what;
    }
}

// A second car that takes over the stored state must drive on like the first.
TEST_F(FlatWorld, RestoredStateContinuesTheDriveAndLeavesTheCarsBytes)
{
    car.gear = 1;
    car.throttle = 100.0f;
    VRNTestDriveSetSteering(&car, 0.1f);
    Run(150);
    VRNCarState state;
    // The pattern shows what StoreState writes: bytes 168 to 195 are not its own and must keep
    // their 0xAB.
    std::memset(&state, 0xAB, sizeof state);
    car.StoreState(&state);
    for (int i = 168; i < 196; i++)
        EXPECT_EQ(reinterpret_cast<const uint8_t*>(&state)[i], 0xAB) << "byte " << i;
    EXPECT_EQ(state.gear, 1);
    EXPECT_EQ(state.throttle, 100.0f);

    VRNTestCar copy(&world);
    // The copy was never given to Init, so RestoreState alone must make it ready to drive.
    ASSERT_TRUE(copy.RestoreState(&state));
    EXPECT_EQ(copy.engineSpeed, car.engineSpeed);
    // The lagging steering values are not taken over from the first car but start at the stored
    // steering angle. The comparison after 100 steps therefore allows small differences.
    EXPECT_EQ(copy.laggingSinFL, car.steerSinFL);
    for (int i = 0; i < 100; i++) {
        car.Step();
        copy.Step();
    }
    EXPECT_NEAR(copy.position.x, car.position.x, 1e-3f);
    EXPECT_NEAR(copy.position.y, car.position.y, 1e-3f);
    EXPECT_NEAR(copy.engineSpeed, car.engineSpeed, 1.0f);
}

// Gears -1 to 5 are accepted, numbers must be finite, and forward must not be zero or parallel to
// up, as no sideways axis follows from such a pair. A refusal must change nothing in the car.
TEST_F(FlatWorld, RestoreRefusesWhatTheModelCannotRun)
{
    VRNCarState good;
    std::memset(&good, 0, sizeof good);
    car.StoreState(&good);
    const yVector3 up = {0.0f, 0.0f, 1.0f};
    const yVector3 zero = {0.0f, 0.0f, 0.0f};
    struct Case {
        const char* what;
        int gear;
        float engine;
        yVector3 forward;
        bool ok;
    } cases[] = {
        {"reverse", -1, 0.0f, kForward, true},
        {"top gear", 5, 0.0f, kForward, true},
        {"gear 6", 6, 0.0f, kForward, false},
        {"gear -2", -2, 0.0f, kForward, false},
        {"huge gear", 0x7fffffff, 0.0f, kForward, false},
        {"not a number", 1, NAN, kForward, false},
        {"infinite", 1, INFINITY, kForward, false},
        {"no forward", 1, 0.0f, zero, false},
        {"forward along up", 1, 0.0f, up, false},
    };
    for (const Case& c : cases) {
        // Each case starts from x = 1 and gear 0 while the state holds x = 7, so the position
        // tells whether anything was taken over.
        Place(1.0f, 2.0f, kRestHeight);
        VRNCarState state = good;
        state.gear = c.gear;
        state.engineAngularMomentum = c.engine;
        state.forward = c.forward;
        state.position = {7.0f, 8.0f, 9.0f};
        ClearError();
        EXPECT_EQ(car.RestoreState(&state), c.ok) << c.what;
        if (c.ok) {
            EXPECT_EQ(car.gear, c.gear);
            EXPECT_EQ(car.position.x, 7.0f);
        } else {
            EXPECT_EQ(std::strncmp(GetError(), "invalid car state", 17), 0) << GetError();
            EXPECT_EQ(car.position.x, 1.0f) << c.what;  // untouched
            EXPECT_EQ(car.gear, 0);
        }
    }
}

// Flags stored as 7 or 255 must become 1. Velocities follow from the momenta: 5000 / 1000 = 5 m/s,
// and 750 over an inertia of 1500 gives 0.5 rad/s. The engine turns at 20 / 0.2 = 100 rad/s, which
// is about 954.9 rpm.
TEST_F(FlatWorld, RestoreMakesFlagsBooleanAndRecomputesVelocities)
{
    VRNCarState state;
    std::memset(&state, 0, sizeof state);
    car.StoreState(&state);
    state.screech = 7;
    state.crash = 255;
    state.momentum = {0.0f, 5000.0f, 0.0f};
    state.angularMomentum = {0.0f, 0.0f, 750.0f};
    state.engineAngularMomentum = 20.0f;
    state.steerSinFR = 0.25f;
    ASSERT_TRUE(car.RestoreState(&state));
    EXPECT_EQ(car.screech, 1);
    EXPECT_EQ(car.crash, 1);
    EXPECT_EQ(car.scratch, 0);
    EXPECT_EQ(car.velocity.y, 5.0f);
    EXPECT_EQ(car.angularVelocity.z, 0.5f);
    EXPECT_FLOAT_EQ(car.engineSpeed, 20.0f / 0.2f * 9.549296f);
    // The lagging values take over the stored steering of each wheel: 0.25 on the right, 0 on the
    // left.
    EXPECT_EQ(car.laggingSinFR, 0.25f);
    EXPECT_EQ(car.laggingSinFL, 0.0f);
    EXPECT_EQ(car.collisionCounter, 0);
}

namespace {

// Writes the stored state and some values read from the car itself as one line of text. The order
// of the fields is part of the golden file, so moving or adding one changes each line of it.
std::string TraceLine(int step, const VRNTestCar& car)
{
    VRNCarState s;
    std::memset(&s, 0, sizeof s);
    car.StoreState(&s);
    // %.9g gives every float back bit for bit.
    std::string line = "step " + std::to_string(step);
    // Large enough for any float: a space, a sign, nine digits with a point and an exponent come
    // to 16 characters.
    char number[32];
    auto put = [&](float f) {
        std::snprintf(number, sizeof number, " %.9g", double(f));
        line += number;
    };
    auto put3 = [&](const yVector3& v) {
        put(v.x);
        put(v.y);
        put(v.z);
    };
    put(s.steerSinFL);
    put(s.steerCosFL);
    put(s.steerSinFR);
    put(s.steerCosFR);
    line += " " + std::to_string(s.gear);
    put(s.clutchLimit);
    put(s.throttle);
    put(s.rearBrakeForce);
    put(s.frontBrakeForce);
    for (float w : s.wheelSpeed)
        put(w);
    put3(s.position);
    put3(s.forward);
    put3(s.up);
    put3(s.momentum);
    put3(s.angularMomentum);
    for (const yVector3& c : s.contact)
        put3(c);
    std::snprintf(number, sizeof number, " %d%d%d%d", s.screech, s.screechLowGrip, s.scratch,
                  s.crash);
    line += number;
    put(s.engineAngularMomentum);
    put(car.engineSpeed);
    put(car.steeringFeel);
    put(car.laggingSinFL);
    put(car.laggingSinFR);
    put3(car.angularVelocity);
    return line + "\n";
}

// The scripted 20 s drive, the state every 100 steps.
std::vector<std::string> DriveTrace()
{
    VRNTestWorld world;
    VRNTestDriveWorld(&world);
    VRNTestCar car(&world);
    const yVector3 at = {0.0f, 0.0f, 0.5f};
    car.Init(&at, &kForward, &kUp);
    std::vector<std::string> lines;
    // Runs one round more than there are steps, so that the state after the last step is recorded
    // too: 21 lines, for steps 0, 100 and so on to 2000.
    for (int step = 0; step <= 2000; step++) {
        if (step % 100 == 0)
            lines.push_back(TraceLine(step, car));
        if (step < 2000) {
            // The controls depend only on the step number and are set before the step that uses
            // them, which makes the drive repeatable.
            VRNTestDriveControls(&car, step);
            car.Step();
        }
    }
    return lines;
}

}  // namespace

// Any change to the model changes this trace; update it knowingly with
// VARNELO_UPDATE_GOLDEN=1.
TEST(CarDrive, ScriptedDriveMatchesTheGoldenTrace)
{
    const std::string path = std::string(VARNELO_TEST_DATA_DIR) + "/VRNCarKinematik_drive.txt";
    std::vector<std::string> lines = DriveTrace();
    ExpectGoldenLines(path, lines);
}

// Repeats the drive of DriveTrace with the same world, start and controls, so what is found here
// also holds for the golden trace.
TEST(CarDrive, ScriptedDriveMeetsGripSlideSlopeAndWall)
{
    VRNTestWorld world;
    VRNTestDriveWorld(&world);
    VRNTestCar car(&world);
    const yVector3 at = {0.0f, 0.0f, 0.5f};
    car.Init(&at, &kForward, &kUp);
    bool screech = false, lowGrip = false, scratch = false, uphill = false;
    for (int step = 0; step < 2000; step++) {
        VRNTestDriveControls(&car, step);
        car.Step();
        // Collected on each step, because the trace looks only at every hundredth and a short
        // slide or scratch could fall in between.
        screech = screech || car.screech;
        lowGrip = lowGrip || car.screechLowGrip;
        scratch = scratch || car.scratch;
        uphill = uphill || car.position.z > 1.0f;
    }
    // The trace is worth its keep only when the drive exercises all of these.
    EXPECT_TRUE(screech);
    EXPECT_TRUE(lowGrip);
    EXPECT_TRUE(scratch);
    EXPECT_TRUE(uphill);
    EXPECT_LT(car.position.x, 40.0f);  // kept out of the wall
}
