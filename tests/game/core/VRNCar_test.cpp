/*
 * Drives two real cars through their public fields and calls and checks what one Create, Move,
 * Place, StoreState or RestoreState leaves behind. Most tests are tables: each row places the car
 * afresh, in the air or on the lake level, overwrites the fields that matter, calls Move for one
 * step or more and compares the results. The order counts, because placing resets state such as
 * clutchLimit, so a row's values go in after it. Both cars share the resource manager and the
 * scratch stack, which is why some tests also look at the other car. The last test compares a
 * scripted drive with a stored trace.
 */
#include "game/core/VRNCar.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "engine3d/yObjSet.h"
#include "engine3d/yObjTransform.h"
#include "game/core/VRNCarShadow.h"
#include "lib/res/yResTypes.h"
#include "tests/game/core/VRNCarTestKit.h"
#include "tests/support/yGoldenText.h"

namespace {

using VRNCarTest = VRNCarFixture;

}  // namespace

// Checks how Create assembles the scene object: a sorted set holding the shadow as child 0 and the
// body as child 1, all named after the car's number counted from 1. The numbers at the end
// describe a car that has not been placed yet. Seven gears fit the range -1 to 5 that the shift
// tests use, so index 1 stands for gear 0, neutral.
TEST_F(VRNCarTest, CreateBuildsTheShadowSetInTheBodysFile)
{
    for (int i = 0; i < 2; i++) {
        VRNCar* car = cars[i];
        ASSERT_NE(car->sceneObject, nullptr);
        EXPECT_EQ(car->sceneObject, car->shadowSet);
        EXPECT_STREQ(car->shadowSet->GetTypeName(), "obj_set_sorted");
        ASSERT_EQ(car->shadowSet->count, 2);
        EXPECT_EQ(car->shadowSet->children[0], car->shadow);
        EXPECT_EQ(car->shadowSet->children[1], car->body);
        EXPECT_EQ(car->shadow->file, car->body->file);
        EXPECT_STREQ(car->shadow->GetTypeName(), "obj_vrncarshadow");
        EXPECT_EQ(car->shadow->name, "vrncarshadow" + std::to_string(i + 1));
        EXPECT_EQ(car->shadowSet->name, "vrncarshadowset" + std::to_string(i + 1));
        for (yResTexture* t : car->lights)
            ASSERT_NE(t, nullptr);
        EXPECT_EQ(car->GetOdometer(), 0u);
        yVector3 p;
        car->GetPosition(&p);
        EXPECT_NEAR(p.x, 5.0f, 1e-4f);
        EXPECT_NEAR(p.z, 55.0f, 1e-4f);
        EXPECT_EQ(car->GetGearCount(), 7);
        EXPECT_EQ(car->GetGearIndex(), 1);
    }
    // Paints that tell the cars apart.
    EXPECT_NE(cars[0]->body, cars[1]->body);
}

// A failed Create has to undo its own work. The resource list must be as long as before, the body
// of the existing car must have its old reference count, and the new car must hold neither shadow
// nor set. The local car is destroyed at the end of each round, so the destructor also runs on a
// half-built car.
TEST_F(VRNCarTest, CreateFailsCleanlyOnAMissingOrDoubledResource)
{
    struct Case {
        int index;
        const char* error;
    } cases[] = {
        {2, "car3"},                     // no such car
        {0, "double defined resource"},  // car 1's shadow exists
    };
    for (const Case& c : cases) {
        int before = 0;
        for (yRes* r = resources->resources.first; r; r = r->next)
            before++;
        int bodyCount = cars[0]->body->refcount;
        VRNCar car;
        // Cleared first, so that the message examined below comes from this attempt and not from
        // the row before.
        ClearError();
        EXPECT_FALSE(car.Create(&stack, resources, c.index));
        ASSERT_NE(GetError(), nullptr);
        EXPECT_NE(std::string(GetError()).find(c.error), std::string::npos) << GetError();
        int after = 0;
        for (yRes* r = resources->resources.first; r; r = r->next)
            after++;
        EXPECT_EQ(after, before) << c.error;
        EXPECT_EQ(cars[0]->body->refcount, bodyCount) << c.error;
        EXPECT_EQ(car.shadow, nullptr);
        EXPECT_EQ(car.shadowSet, nullptr);
    }
}

// At full lock the inner wheel stands at 0.8 rad and the outer one at 0.5597. Wheels rolling about
// one common centre have cotangents that differ by track over wheelbase, here 1.596 - 0.971, about
// 0.625. Turning left mirrors the pair: the two values change places and sign.
TEST_F(VRNCarTest, SteeringAnglesFollowSpeedAndKeepBothWheelsOnOneTurn)
{
    struct Case {
        float steering, speed;
        float sinFL, sinFR;  // asin of the expected angles, radians
    } cases[] = {
        {100.0f, 0.0f, 0.5597f, 0.8f},
        {-100.0f, 0.0f, -0.8f, -0.5597f},
        {0.0f, 0.0f, 0.0f, 0.0f},
        {100.0f, 20.0f, -1.0f, 0.0778f},  // FL checked below
    };
    VRNCar* car = cars[0];
    for (const Case& c : cases) {
        PlaceInAir(car);
        car->SetSteering(c.steering);
        car->velocity = {0.0f, c.speed, 0.0f};
        // One step of 0.01 s is enough, because Move derives the wheel angles from the steering
        // and the speed at once, without easing towards them.
        ASSERT_TRUE(car->Move(0.01f));
        if (c.speed == 0.0f) {
            EXPECT_NEAR(std::asin(car->steerSinFL), c.sinFL, 1e-4f) << c.steering;
            EXPECT_NEAR(std::asin(car->steerSinFR), c.sinFR, 1e-4f) << c.steering;
        } else {
            // At 20 m/s the same full steering gives the inner wheel less than a tenth of its
            // standing angle. The checks use a band from 0.07 to 0.0778 rad, and the outer wheel
            // just has to turn less. The -1 in the row is a filler that is not compared.
            EXPECT_LE(std::asin(car->steerSinFR), c.sinFR + 1e-4f);
            EXPECT_GT(std::asin(car->steerSinFR), 0.07f);
            EXPECT_LT(car->steerSinFL, car->steerSinFR);
        }
        EXPECT_NEAR(car->steerSinFL * car->steerSinFL + car->steerCosFL * car->steerCosFL, 1.0f,
                    1e-5f);
        EXPECT_GT(car->steerCosFR, 0.0f);
        // Straight ahead must give exactly 0 and 1. A rounding remainder here would make a car
        // with centred steering drift.
        if (c.steering == 0.0f) {
            EXPECT_EQ(car->steerSinFL, 0.0f);
            EXPECT_EQ(car->steerCosFL, 1.0f);
            EXPECT_EQ(car->steerSinFR, 0.0f);
            EXPECT_EQ(car->steerCosFR, 1.0f);
        }
    }
    // Input beyond the range is clamped when it is set, so no Move is needed before reading it
    // back.
    car->SetSteering(250.0f);
    EXPECT_EQ(car->GetSteering(), 100.0f);
}

// Each percent of brake gives 60 N in front and 20 N at the rear, and each percent of hand brake
// adds 50 N at the rear: brake 50 and hand brake 20 make 3000 and 1000 + 1000 N. With the
// automatic gearbox the pedals swap roles when the car goes backwards, so brake 60 in reverse
// becomes throttle 60. Standing in neutral, the foot brake is held at its full 6000 and 2000 N
// while the pressed pedal still reaches the throttle.
TEST_F(VRNCarTest, PedalsOfBothGearboxes)
{
    struct Case {
        const char* what;
        bool automatic;
        int gear, timer;
        float speed, accelerator, brake, handbrake;
        float throttle, front, rear;
    } cases[] = {
        {"manual", false, 2, 0, 0.0f, 40.0f, 50.0f, 20.0f, 40.0f, 3000.0f, 2000.0f},
        {"manual hand brake", false, 0, 0, 0.0f, 0.0f, 0.0f, 100.0f, 0.0f, 0.0f, 5000.0f},
        {"standing", true, 0, 0, 0.0f, 20.0f, 0.0f, 0.0f, 20.0f, 6000.0f, 2000.0f},
        {"standing, hand brake", true, 0, 0, 0.0f, 0.0f, 10.0f, 50.0f, 10.0f, 6000.0f, 4500.0f},
        {"reversing", true, -1, -500, -2.0f, 0.0f, 60.0f, 10.0f, 60.0f, 0.0f, 500.0f},
        {"rolling back in neutral", true, 0, -500, -2.0f, 10.0f, 20.0f, 0.0f, 20.0f, 600.0f,
         200.0f},
        {"forwards", true, 1, 500, 2.0f, 70.0f, 0.0f, 0.0f, 70.0f, 0.0f, 0.0f},
        {"forwards, braking", true, 1, 500, 2.0f, 0.0f, 25.0f, 0.0f, 0.0f, 1500.0f, 500.0f},
    };
    VRNCar* car = cars[0];
    for (const Case& c : cases) {
        PlaceInAir(car, c.automatic);
        car->gear = c.gear;
        // The timer and the speed are given the same sign, so that the row is clearly rolling
        // forwards, rolling back or standing.
        car->directionTimer = c.timer;
        car->velocity = {0.0f, c.speed, 0.0f};
        car->wheelSpeed[kWheelRL] = car->wheelSpeed[kWheelRR] = c.speed;
        car->engineSpeed = 3000.0f;  // no shift to neutral
        car->SetAccelerator(c.accelerator);
        car->SetBrake(c.brake);
        car->SetHandbrake(c.handbrake);
        ASSERT_TRUE(car->Move(0.01f));
        // An automatic shift inside Move would change which pedal rule applies, so the gear is
        // checked before the forces are.
        EXPECT_EQ(car->gear, c.gear) << c.what;
        EXPECT_FLOAT_EQ(car->throttle, c.throttle) << c.what;
        EXPECT_FLOAT_EQ(car->frontBrakeForce, c.front) << c.what;
        EXPECT_FLOAT_EQ(car->rearBrakeForce, c.rear) << c.what;
        EXPECT_FLOAT_EQ(car->GetBrakePercent(), c.front / 60.0f) << c.what;
    }
}

// Second gear has a ratio of about 8.4, so 22 m/s gives 29.84 x 22 x 8.4 = 5514 rpm. That is
// enough to shift up without a pedal, while at full throttle the change comes somewhere between
// 6016 and 6267 rpm. From neutral, a pedal at 25 engages nothing and one at 50 does, unless the
// car still rolls the other way.
TEST_F(VRNCarTest, AutomaticShifts)
{
    // Gear rpm = speed / (2 pi 0.32) x 60 x ratio: 29.84 x speed x ratio.
    struct Case {
        const char* what;
        int gear;
        float speed, accelerator, brake;
        int timer;
        float rpm;
        int newGear;
    } cases[] = {
        {"neutral, accelerator", 0, 0.0f, 50.0f, 0.0f, 0, 800.0f, 1},
        {"neutral, brake", 0, 0.0f, 0.0f, 50.0f, 0, 800.0f, -1},
        {"neutral, brake while rolling on", 0, 2.0f, 0.0f, 50.0f, 500, 800.0f, 0},
        {"neutral, accelerator while rolling back", 0, -2.0f, 50.0f, 0.0f, -500, 800.0f, 0},
        {"neutral, light pedal", 0, 0.0f, 25.0f, 0.0f, 0, 800.0f, 0},
        {"first, idle without pedal", 1, 0.0f, 0.0f, 0.0f, 0, 700.0f, 0},
        {"first, idle accelerating", 1, 0.0f, 10.0f, 0.0f, 0, 700.0f, 1},
        {"reverse, idle without pedal", -1, 0.0f, 0.0f, 0.0f, 0, 700.0f, 0},
        {"reverse, reversing", -1, -1.0f, 0.0f, 50.0f, 0, 700.0f, -1},
        {"second at 5514 rpm, no pedal", 2, 22.0f, 0.0f, 0.0f, 1000, 5500.0f, 3},
        {"second at 6016 rpm, full throttle", 2, 24.0f, 100.0f, 0.0f, 1000, 6000.0f, 2},
        {"second at 6267 rpm, full throttle", 2, 25.0f, 100.0f, 0.0f, 1000, 6000.0f, 3},
        {"third, slow", 3, 10.0f, 0.0f, 0.0f, 1000, 1600.0f, 2},
        {"third, slow at full throttle", 3, 10.0f, 100.0f, 0.0f, 1000, 1600.0f, 2},
        {"top at 40 m/s", 5, 40.0f, 50.0f, 0.0f, 1000, 3600.0f, 4},
        {"top at 45 m/s", 5, 45.0f, 50.0f, 0.0f, 1000, 4000.0f, 5},
    };
    VRNCar* car = cars[0];
    for (const Case& c : cases) {
        PlaceInAir(car, true);
        car->gear = c.gear;
        car->clutchLimit = 400.0f;
        car->directionTimer = c.timer;
        car->velocity = {0.0f, c.speed, 0.0f};
        car->wheelSpeed[kWheelRL] = car->wheelSpeed[kWheelRR] = c.speed;
        car->engineSpeed = c.rpm;
        // The engine's speed and its angular momentum are two fields that must agree. Dividing by
        // 9.549296, which is 60 / (2 pi), turns rpm into radians per second: 800 rpm is 83.78.
        car->engineAngularMomentum = c.rpm * car->engineInertia / 9.549296f;
        car->SetAccelerator(c.accelerator);
        car->SetBrake(c.brake);
        ASSERT_TRUE(car->Move(0.01f));
        EXPECT_EQ(car->gear, c.newGear) << c.what;
        if (c.newGear != c.gear) {
            // A shift leaves at most 200 of the 400 set above. The check is an upper bound because
            // a slow engine caps the clutch further: at 700 rpm the cap is 160.
            EXPECT_LE(car->clutchLimit, 200.0f) << c.what;
        }
    }
}

// Despite the name, a shift caps the clutch at 200 instead of dividing it: 400 and 250 both become
// 200, and 100 stays 100. A call that changes no gear, at either end of -1 to 5 or with the
// automatic gearbox, must leave the clutch alone too. There is no Move here, so the effect has to
// come from the call itself.
TEST_F(VRNCarTest, ManualShiftsStayInRangeAndHalveTheClutch)
{
    struct Case {
        bool automatic;
        int gear;
        bool up;
        float clutch;
        int newGear;
        float newClutch;
    } cases[] = {
        {false, 5, true, 400.0f, 5, 400.0f}, {false, -1, false, 400.0f, -1, 400.0f},
        {false, 0, true, 400.0f, 1, 200.0f}, {false, 0, false, 100.0f, -1, 100.0f},
        {false, 4, true, 250.0f, 5, 200.0f}, {true, 2, true, 400.0f, 2, 400.0f},
        {true, 2, false, 400.0f, 2, 400.0f},
    };
    VRNCar* car = cars[0];
    for (const Case& c : cases) {
        PlaceInAir(car, c.automatic);
        car->gear = c.gear;
        car->clutchLimit = c.clutch;
        if (c.up)
            car->GearUp();
        else
            car->GearDown();
        EXPECT_EQ(car->gear, c.newGear) << c.gear << (c.up ? " up" : " down");
        EXPECT_EQ(car->clutchLimit, c.newClutch) << c.gear << (c.up ? " up" : " down");
    }
}

// The rows fit a cap that is zero up to 500 rpm, rises by 0.8 for each rpm above it and ends at
// 400: 750 rpm gives 250 x 0.8 = 200.
TEST_F(VRNCarTest, TheClutchIsCappedByTheEngineSpeed)
{
    struct Case {
        float rpm, limit;
    } cases[] = {
        {400.0f, 0.0f}, {500.0f, 0.0f}, {750.0f, 200.0f}, {1000.0f, 400.0f}, {3000.0f, 400.0f}};
    VRNCar* car = cars[0];
    for (const Case& c : cases) {
        PlaceInAir(car);
        // One step adds 3, so without the cap the limit would come to 402.
        car->clutchLimit = 399.0f;
        car->engineSpeed = c.rpm;
        ASSERT_TRUE(car->Move(0.01f));
        EXPECT_FLOAT_EQ(car->clutchLimit, c.limit) << c.rpm;
    }
    // Placing the car again clears the limit, and 3000 rpm is too fast for the cap to matter, so
    // what is left is pure growth: 300 x 0.05 = 15.
    PlaceInAir(car);
    EXPECT_EQ(car->clutchLimit, 0.0f);
    car->engineSpeed = 3000.0f;
    ASSERT_TRUE(car->Move(0.05f));  // grows by 300 N m a second
    EXPECT_FLOAT_EQ(car->clutchLimit, 15.0f);
}

// Move saves up time and runs whole steps. Two halves of 0.005f add up to exactly 0.01f, which is
// slightly less than the double 0.01. Compared in double precision, the second call would still
// find too little time and nothing would move.
TEST_F(VRNCarTest, StepsAreCountedInSinglePrecision)
{
    VRNCar* car = cars[0];
    PlaceInAir(car);
    yVector3 start = car->position;
    ASSERT_TRUE(car->Move(0.005f));
    EXPECT_EQ(car->position.z, start.z);  // less than a step in hand: nothing moves
    EXPECT_EQ(car->timeAccumulator, 0.005f);
    ASSERT_TRUE(car->Move(0.005f));
    float afterOne = car->position.z;
    EXPECT_LT(afterOne, start.z);
    PlaceInAir(car);
    ASSERT_TRUE(car->Move(0.01f));
    // Exact equality is intended: the same step must come out whether its time arrived in one
    // piece or in two.
    EXPECT_EQ(car->position.z, afterOne);
}

// The wheels get a speed while the body just falls, so a reading other than zero shows that both
// meters and the speedometer follow the wheels. Going backwards counts down: -10 m/s for 1 s takes
// 1000 to 990. At 0.3 m/s the fraction is held back and the whole metres stay put.
TEST_F(VRNCarTest, MetersCountTheNetDistance)
{
    struct Case {
        float speed, seconds;
        uint32_t odometer, trip;
    } cases[] = {
        {10.0f, 1.0f, 1010u, 510u},
        {-10.0f, 1.0f, 990u, 490u},
        {0.3f, 1.0f, 1000u, 500u},  // parts of a metre wait for the rest
    };
    VRNCar* car = cars[0];
    for (const Case& c : cases) {
        PlaceInAir(car);
        car->SetOdometer(1000);
        car->SetTripMeter(500);
        for (float& w : car->wheelSpeed)
            w = c.speed;
        ASSERT_TRUE(car->Move(c.seconds));
        EXPECT_EQ(car->GetOdometer(), c.odometer) << c.speed;
        EXPECT_EQ(car->GetTripMeter(), c.trip) << c.speed;
        EXPECT_FLOAT_EQ(car->GetSpeedKmh(), c.speed * 3.6f);
    }
}

// The rows at 1e30 and NAN guard the step from a position to a grid cell: converting such a value
// to an integer is undefined in C++, and NAN fails every ordinary comparison, so a range test must
// be written to count it as outside.
TEST_F(VRNCarTest, EventsOfLeavingTheLevelSinkingAndCrashing)
{
    struct Case {
        const char* what;
        float x, y, z;
        float speed;
        uint32_t bits;
    } cases[] = {
        {"on the road", 65.0f, 15.0f, kRestHeight, 0.0f, 0u},
        {"west of the grid", -10.0f, 15.0f, kRestHeight, 0.0f, kCarEventLeftLevel},
        {"north of the grid", 65.0f, 241.0f, kRestHeight, 0.0f, kCarEventLeftLevel},
        {"far out", 1e30f, 15.0f, kRestHeight, 0.0f, kCarEventLeftLevel},
        {"not a number", NAN, 15.0f, kRestHeight, 0.0f, kCarEventLeftLevel},
        {"fallen below", 65.0f, 15.0f, -501.0f, 0.0f, kCarEventLeftLevel},
        {"deep in the lake", 170.0f, 65.0f, 0.6f, 0.0f, kCarEventSinking},
        {"into the wall", 155.0f, 195.0f, kRestHeight, 20.0f, kCarEventCrash},
    };
    VRNCar* car = cars[0];
    for (const Case& c : cases) {
        PlaceOnLevel(car, c.x, c.y, c.z);
        car->eventBits = 0x100;  // the game's own bits stay
        // Momentum and velocity are both set so that they describe the same motion.
        car->momentum = {0.0f, c.speed * car->mass, 0.0f};
        car->velocity = {0.0f, c.speed, 0.0f};
        for (float& w : car->wheelSpeed)
            w = c.speed;
        // One second in all. At x = 65 m the car is in cell i = 6, so cells are 10 m wide and
        // those of j = 20 begin at y = 200 m. The crash row starts 5 m short of them at 20 m/s and
        // gets there in about a quarter of a second.
        for (int i = 0; i < 100; i++)
            ASSERT_TRUE(car->Move(0.01f)) << c.what << ": " << GetError();
        // The whole word is compared, so an event of the wrong kind fails the row as well as a
        // lacking one.
        EXPECT_EQ(car->eventBits, c.bits | 0x100) << c.what;
    }
}

TEST_F(VRNCarTest, AnExhaustedScratchStackFailsMoveAndSkipsTheRest)
{
    yMemoryStack tiny;
    ASSERT_TRUE(tiny.Create(16));
    VRNCar* car = cars[0];
    // Beside the wall, whose segment takes scratch memory for its tests.
    PlaceOnLevel(car, 155.0f, 202.0f, kRestHeight);
    // The car keeps a plain pointer to its scratch stack. It must be set back before this function
    // ends, because the fixture deletes the car after the local stack is gone.
    car->scratch = &tiny;
    car->SetOdometer(7);
    car->lightsOn = 1;
    // At 50 m/s the wheels would add 5 m to the odometer in 0.1 s and turn visibly. Together with
    // the lights switched on above, this makes each skipped part of Move detectable.
    for (float& w : car->wheelSpeed)
        w = 50.0f;
    yMatrix3 wheel = car->wheels[kWheelRL]->matrix;
    ClearError();
    EXPECT_FALSE(car->Move(0.1f));
    EXPECT_STREQ(GetError(), "Memory Stack out of memory\n");
    EXPECT_EQ(car->worldStatus, 0);
    EXPECT_EQ(car->GetOdometer(), 7u);
    EXPECT_EQ(car->lights[VRNCar::kHeadLight]->unlit, 0);  // lights not updated
    EXPECT_EQ(std::memcmp(&wheel, &car->wheels[kWheelRL]->matrix, sizeof wheel), 0);
    tiny.Done();
    car->scratch = &stack;
}

// Switching a light exchanges the contents of its dark and its lit texture, so the dark colour is
// found in the other one while the light is on. A second exchange would put the light out again,
// which is why it may happen just when the state changes.
TEST_F(VRNCarTest, LightsSwapOnlyWhenTheyChange)
{
    VRNCar* car = cars[0];
    PlaceOnLevel(car, 65.0f, 15.0f, kRestHeight);
    yResTexture* head = car->lights[VRNCar::kHeadLight];
    yResTexture* brake = car->lights[VRNCar::kBrakeLight];
    yResTexture* reversing = car->lights[VRNCar::kReversingLight];
    const uint32_t dark = head->color;
    EXPECT_EQ(head->unlit, 0);
    car->lightsOn = 1;
    ASSERT_TRUE(car->Move(0.01f));
    const uint32_t bright = head->color;
    EXPECT_NE(bright, dark);
    EXPECT_EQ(head->unlit, 1);
    EXPECT_EQ(car->lights[VRNCar::kHeadLightOn]->color, dark);
    // Checked in each frame, because an even number of needless exchanges would cancel out and go
    // unseen at the end.
    for (int frame = 0; frame < 100; frame++) {
        ASSERT_TRUE(car->Move(0.02f));
        ASSERT_EQ(head->color, bright) << frame;
        ASSERT_EQ(car->lights[VRNCar::kRearLight]->unlit, 1) << frame;
        ASSERT_EQ(brake->unlit, 0) << frame;
    }
    // The brake light from 300 N of front brake force.
    struct Case {
        float pedal;
        uint8_t on;
    } cases[] = {{4.9f, 0}, {5.0f, 1}, {100.0f, 1}, {0.0f, 0}};
    // At 60 N for each percent, pedal 4.9 gives 294 N and 5.0 gives 300 N, so the threshold itself
    // already counts as on. The car has the manual gearbox here, so the pedal brakes whatever the
    // gear.
    for (const Case& c : cases) {
        car->SetBrake(c.pedal);
        ASSERT_TRUE(car->Move(0.01f));
        EXPECT_EQ(brake->unlit, c.on) << c.pedal;
    }
    car->gear = -1;
    ASSERT_TRUE(car->Move(0.01f));
    EXPECT_EQ(reversing->unlit, 1);
    car->lightsOn = 0;
    car->gear = 0;
    ASSERT_TRUE(car->Move(0.01f));
    EXPECT_EQ(head->color, dark);
    EXPECT_EQ(reversing->unlit, 0);
    // The other car's lights are its own.
    EXPECT_EQ(cars[1]->lights[VRNCar::kHeadLight]->unlit, 0);
}

// The cars stand side by side, 1.4 m apart and at rest height, so a sideways movement can come
// only from their contact. PlaceOnLevel hands each car the other as its opponent. It takes metres
// and scales them by 100 for Place, while position reads back in metres.
TEST_F(VRNCarTest, TwoCarsPushedTogetherCollideThroughTheirSpheres)
{
    const yVector3 forward = {0.0f, 1.0f, 0.0f};
    PlaceOnLevel(cars[0], 63.0f, 15.0f, kRestHeight, forward);
    PlaceOnLevel(cars[1], 64.4f, 15.0f, kRestHeight, forward);
    for (int i = 0; i < 20; i++) {
        ASSERT_TRUE(cars[0]->Move(0.01f));
        ASSERT_TRUE(cars[1]->Move(0.01f));
    }
    EXPECT_LT(cars[0]->position.x, 63.0f - 0.01f);
    EXPECT_GT(cars[1]->position.x, 64.4f + 0.01f);
    // Apart, they leave each other alone.
    PlaceOnLevel(cars[0], 63.0f, 15.0f, kRestHeight, forward);
    PlaceOnLevel(cars[1], 66.0f, 15.0f, kRestHeight, forward);
    for (int i = 0; i < 20; i++)
        ASSERT_TRUE(cars[0]->Move(0.01f));
    EXPECT_NEAR(cars[0]->position.x, 63.0f, 1e-4f);
}

TEST_F(VRNCarTest, StoreRestoreStoreGivesTheSameBytes)
{
    VRNCar* car = cars[0];
    PlaceOnLevel(car, 65.0f, 15.0f, kRestHeight);
    car->SetAccelerator(80.0f);
    car->gear = 1;
    car->lightsOn = 1;
    car->SetTripMeter(1234);
    car->eventBits = 0x104;
    ASSERT_TRUE(car->Move(1.0f));
    VRNCarState first, second;
    // Both records start with the same filler. Bytes that StoreState does not write keep it, so
    // memcmp can compare the whole record, gaps included.
    std::memset(&first, 0xAB, sizeof first);
    std::memset(&second, 0xAB, sizeof second);
    car->StoreState(&first);
    const uint8_t* bytes = reinterpret_cast<const uint8_t*>(&first);
    for (int i : {168, 175, 179, 192, 195})
        EXPECT_EQ(bytes[i], 0xAB) << i;
    EXPECT_EQ(first.lightsOn, 1u);
    EXPECT_EQ(first.eventBits, 0x104u);
    EXPECT_GE(first.tripMeter, 1234u);

    // The state goes into the other car, so a field that the restore forgets keeps that car's own
    // value and shows up as a difference.
    ASSERT_TRUE(cars[1]->RestoreState(grid, cars[0], true, &first)) << GetError();
    cars[1]->StoreState(&second);
    EXPECT_EQ(std::memcmp(&first, &second, sizeof first), 0);

    // A record the physics refuses leaves everything as it was.
    VRNCarState bad = first;
    // One invalid field beside several changed ones, and other arguments as well: if RestoreState
    // assigned anything before its check, the third record, the grid or the gearbox would show it.
    bad.gear = 9;
    bad.eventBits = 0;
    bad.tripMeter = 0;
    bad.lightsOn = 0;
    ClearError();
    EXPECT_FALSE(cars[1]->RestoreState(nullptr, nullptr, false, &bad));
    EXPECT_STREQ(GetError(), "invalid car state (gear 9)\n");
    VRNCarState third;
    std::memset(&third, 0xAB, sizeof third);
    cars[1]->StoreState(&third);
    EXPECT_EQ(std::memcmp(&first, &third, sizeof first), 0);
    EXPECT_EQ(cars[1]->grid, grid);
    EXPECT_TRUE(cars[1]->automatic);

    // Lights restore as 0 or 1.
    bad = first;
    bad.lightsOn = 7;
    ASSERT_TRUE(cars[1]->RestoreState(grid, cars[0], false, &bad));
    EXPECT_EQ(cars[1]->lightsOn, 1);
}

namespace {

// The lake drive: off along the road, through the gears, a swerve, a stop
// and back, the state every 100 steps.
std::string TraceLine(int step, const VRNCar& car)
{
    VRNCarState s;
    // Zeroed so that the places StoreState leaves alone print as 0 and not as chance values that
    // differ from run to run.
    std::memset(&s, 0, sizeof s);
    car.StoreState(&s);
    uint32_t words[49];
    std::memcpy(words, &s, sizeof words);
    std::string line = "step " + std::to_string(step);
    char number[32];
    for (int i = 0; i < 49; i++) {
        float f;
        std::memcpy(&f, &words[i], 4);
        // These words are printed as integers. The others are floats with nine significant digits,
        // which is enough to tell any two floats apart.
        bool integer = i == 4 || i == 40 || i >= 42;
        if (integer)
            std::snprintf(number, sizeof number, " %u", words[i]);
        else
            std::snprintf(number, sizeof number, " %.9g", double(f));
        line += number;
    }
    // The longest result takes 30 characters and the end mark, so one more field here needs a
    // larger buffer.
    std::snprintf(number, sizeof number, " %u %d %.9g", car.GetOdometer(), car.gear,
                  double(car.steeringFeedback));
    return line + number + "\n";
}

}  // namespace

TEST_F(VRNCarTest, ScriptedLakeDriveMatchesTheGoldenTrace)
{
    VRNCar* car = cars[0];
    PlaceOnLevel(car, 65.0f, 15.0f, kRestHeight, {0.0f, 1.0f, 0.0f}, true);
    std::vector<std::string> lines;
    uint32_t farthest = 0;
    for (int step = 0; step <= 2000; step++) {
        // The odometer runs back in reverse, so its peak has to be remembered along the way.
        farthest = std::max(farthest, car->GetOdometer());
        if (step % 100 == 0)
            lines.push_back(TraceLine(step, *car));
        if (step == 2000)
            break;
        float t = float(step) * 0.01f;
        car->SetAccelerator(t < 5.0f ? 100.0f : 0.0f);
        car->SetSteering(t > 3.0f && t < 4.0f ? 25.0f : t > 4.0f && t < 5.0f ? -25.0f : 0.0f);
        // With the automatic gearbox the second press, from 11 to 16 s, is the drive backwards:
        // once the car stands, the brake pedal engages reverse and acts as throttle.
        car->SetBrake(t > 6.0f && t < 10.0f ? 100.0f : t > 11.0f && t < 16.0f ? 60.0f : 0.0f);
        car->lightsOn = t > 8.0f;
        ASSERT_TRUE(car->Move(0.01f)) << GetError();
    }
    // Forwards through the gears, a stop and back: on the road all along.
    EXPECT_GT(farthest, 80u);
    // The difference is unsigned and would wrap round below 50 m, but then the check before it has
    // already failed.
    EXPECT_LT(car->GetOdometer(), farthest - 50);
    EXPECT_EQ(car->eventBits, 0u);
    const std::string path = std::string(VARNELO_TEST_DATA_DIR) + "/VRNCar_drive.txt";
    ExpectGoldenLines(path, lines);
}
