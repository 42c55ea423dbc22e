// The two dashboard windows: their heights from the width and the pixel
// aspect, the instruments' places, the feed from a car in a known state, a
// standing car that marks nothing, and both panels drawn at two widths.
#include "game/dash/VRNDashboardWindow.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "lib/base/yError.h"
#include "tests/game/dash/VRNDashTestKit.h"

namespace {

// Runs the real dashboard windows, with the kit supplying only the screen, the game and the map. A
// test writes car and game fields, Frame sends an input pass in which the dashboards hand those
// values to their instruments, and Update paints what was marked. Open has to come before
// MakeLarge and MakeSmall, which use its game and map. TearDown deletes the windows before the
// kit's objects; tests that loop call it after each case, and the framework runs it once more at
// the end.
constexpr float kPi = 3.14159265f;

// The dashboards themselves over the kit's screen and game.
class Dashboards : public ::testing::Test {
protected:
    void Open(int width, float aspect = 1.0f)
    {
        // The screen is as high as it is wide, which leaves room for both dashboards below each
        // other.
        ASSERT_TRUE(kit.Open(width, width)) << GetError();
        // Set before any dashboard exists, because Create works out its height from the aspect.
        kit.screen.driver.SetPixelAspect(aspect);
        // The kit owns this map and deletes it in Close. It is made here because MakeLarge passes
        // it on and kit.OpenLarge, which would create it, is not used by this fixture.
        ASSERT_TRUE(kit.map = new VRNMap);
        ASSERT_TRUE(kit.map->Create(71, 69, &kit.screen.driver, kit.game->grid, 0)) << GetError();
    }
    void TearDown() override
    {
        // These windows use the kit's game and map, so they must be gone before kit.Close. Nulling
        // the pointers lets a second TearDown pass over them.
        for (yWindow** w : {(yWindow**)&large, (yWindow**)&small}) {
            if (*w) {
                (*w)->Close();
                delete *w;
                *w = nullptr;
            }
        }
        kit.Close();
    }
    bool MakeLarge(int y, int width)
    {
        large = new VRNDashboardWindow;
        if (large->Create(App.background, 0, y, width, kit.game, 0, kit.map))
            return true;
        // A window whose Create failed is deleted without Close, and the null keeps TearDown from
        // touching it.
        delete large;
        large = nullptr;
        return false;
    }
    bool MakeSmall(int y, int width)
    {
        small = new VRNSmallDashboardWindow;
        if (small->Create(App.background, 0, y, width, kit.game, 0))
            return true;
        delete small;
        small = nullptr;
        return false;
    }
    // One input pass through the tree, as a frame gives it.
    void Frame()
    {
        bool handled = false;
        int key = 0;
        // No buttons and a pointer that is not inside: the pass serves only to make the dashboards
        // read the car and the game.
        App.background->DispatchInput(0, 0, false, 0, &handled, &key);
    }

    VRNDashKit kit;
    VRNDashboardWindow* large = nullptr;
    VRNSmallDashboardWindow* small = nullptr;
};

TEST_F(Dashboards, HeightsFollowTheWidthAndThePixelAspect)
{
    // The large height is 94 * width / 320 / aspect, rounded: 640 at 1.25 gives 150.4, so 150. The
    // compact height moves in jumps instead, and the pairs 479 and 480, 719 and 720, 879 and 880
    // stand on either side of one: 20 to 40, 40 to 50, 50 to 60.
    const struct {
        int width;
        float aspect;
        int largeHeight, smallHeight;
    } cases[] = {
        {320, 1.0f, 94, 20},   {479, 1.0f, 141, 20},  {480, 1.0f, 141, 40}, {640, 1.0f, 188, 40},
        {719, 1.0f, 211, 40},  {720, 1.0f, 212, 50},  {879, 1.0f, 258, 50}, {880, 1.0f, 259, 60},
        {1280, 1.0f, 376, 80}, {640, 1.25f, 150, 40}, {640, 0.8f, 235, 50}, {1280, 1.333f, 282, 60},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + " aspect " + std::to_string(c.aspect));
        Open(c.width, c.aspect);
        ASSERT_TRUE(MakeLarge(0, c.width) && MakeSmall(0, c.width)) << GetError();
        EXPECT_EQ(large->GetHeight(), c.largeHeight);
        EXPECT_EQ(small->GetHeight(), c.smallHeight);
        // Both scales must follow the final height, not the width. At 480 the compact height of 40
        // gives a vertical scale of 2, while the width alone would give 1.5.
        EXPECT_FLOAT_EQ(large->sy, float(c.largeHeight) / 94.0f);
        EXPECT_FLOAT_EQ(small->sy, float(c.smallHeight) / 20.0f);
        TearDown();
    }
}

struct Rect {
    // x2 and y2 lie one past the last pixel, so x2 - x1 is the width.
    int x1, y1, x2, y2;
};
Rect Of(yWindow* w)
{
    return {w->GetX1(), w->GetY1(), w->GetX2(), w->GetY2()};
}
void ExpectRect(yWindow* w, Rect r, const char* name)
{
    // One check for all four edges, so a failure prints the whole rectangle once.
    const Rect got = Of(w);
    EXPECT_TRUE(got.x1 == r.x1 && got.y1 == r.y1 && got.x2 == r.x2 && got.y2 == r.y2)
        << name << ": " << got.x1 << "," << got.y1 << " .. " << got.x2 << "," << got.y2;
}

TEST_F(Dashboards, At320EveryInstrumentSitsOnItsDesignValues)
{
    Open(320);
    ASSERT_TRUE(MakeLarge(0, 320) && MakeSmall(100, 320)) << GetError();
    // The stick rows are one text line high and centred on row 18, so their place depends on the
    // loaded font. A height of 11 would give rows 13 to 24, as the half is cut to 5.
    const int fh = App.fontDb->Height();
    // Dials: centre and radii, one pixel more across for the centre.
    ExpectRect(large->revCounter, {10, 23, 81, 92}, "rev counter");
    // 71 across is 2 * 35 + 1 and 69 down is 2 * 34 + 1.
    ExpectRect(large->speedometer, {112, 23, 183, 92}, "speedometer");
    ExpectRect(large->gearBox, {85, 26, 108, 89}, "gearbox");
    ExpectRect(large->pedals, {25, 18 - fh / 2, 93, 18 - fh / 2 + fh}, "pedals");
    ExpectRect(large->steering, {100, 18 - fh / 2, 168, 18 - fh / 2 + fh}, "steering");
    ExpectRect(large->clock, {187, 16, 224, 53}, "clock");  // radii 18 and 18 (17.5 rounded)
    ExpectRect(large->compass, {187, 56, 224, 93}, "compass");
    ExpectRect(large->flags, {230, 16, 301, 21}, "flag bar");
    ExpectRect(large->map, {230, 23, 301, 92}, "map holder");
    ExpectRect(large->handbrake, {2, 76, 10, 83}, "handbrake");
    EXPECT_EQ(large->gearBox->count, kit.game->cars[0]->GetGearCount());

    ExpectRect(small->revs, {69, 3, 72, 18}, "LED rev counter");
    EXPECT_EQ(small->speed->GetX1(), 75);
    EXPECT_EQ(small->speed->GetY1(), 3);
    ExpectRect(small->gearBox, {119, 11, 202, 18}, "gearbox");
    ExpectRect(small->pedals, {119, 3, 157, 8}, "pedals");
    ExpectRect(small->steering, {164, 3, 202, 8}, "steering");
    ExpectRect(small->timeBar, {205, 13, 251, 17}, "time bar");
    ExpectRect(small->flags, {205, 4, 251, 8}, "flag bar");
}

// A car in a known state, as the physics would leave it.
struct CarState {
    float speedKmh, rpm;
    // Counts lamps from the left, so 0 is R and 1 is N; Put turns it into the car's signed gear.
    int gearIndex;
    float steering, brakePercent, throttle, handbrake;
    uint32_t odometer, trip;
    yVector3 forward;
};

void Put(VRNCar* car, const CarState& s)
{
    // The wheels hold metres per second: 90 km/h becomes 25. Only the rear pair is written, and
    // that is enough for the speed the dashboards show.
    car->wheelSpeed[kWheelRL] = car->wheelSpeed[kWheelRR] = s.speedKmh / 3.6f;
    car->engineSpeed = s.rpm;
    // With one reverse gear, index 0 becomes -1, index 1 becomes 0 for neutral and index 4 becomes
    // 3.
    car->gear = s.gearIndex - car->reverseGearCount;
    car->steering = s.steering;
    // Turns the percentage into a force, the reverse of what the dashboard does to show it. The
    // round trip through floats is why the brake is later compared with a tolerance.
    car->frontBrakeForce = s.brakePercent * car->fullFrontBrake / 100.0f;
    car->throttle = s.throttle;
    car->handbrake = s.handbrake;
    car->SetOdometer(s.odometer);
    car->SetTripMeter(s.trip);
    car->forward = s.forward;
}

TEST_F(Dashboards, EachInstrumentShowsTheCarsAndTheGamesValues)
{
    Open(640);
    ASSERT_TRUE(MakeLarge(0, 640) && MakeSmall(200, 640)) << GetError();
    VRNGame* game = kit.game;
    VRNCar* car = game->cars[0];
    const struct {
        const char* name;
        CarState car;
        // Kept apart from the car's speed because the dial does not go below zero: reversing at
        // -12 shows 0.
        float needleSpeed;  // what the speedometer's needle shows
        int timeLimit, clock, preStart;
        bool freeDrive;
        // Expected stick values are never negative; steering of -40 is 40 on the left and 0 on the
        // right.
        float leftSteer, rightSteer;
    } cases[] = {
        {"cruising",
         {90.0f, 3000.0f, 4, 25.0f, 0.0f, 60.0f, 0.0f, 123456, 789, {0, 1, 0}},
         90.0f,
         120000,
         4000,
         3000,
         false,
         0.0f,
         25.0f},
        {"reversing",
         {-12.0f, 1500.0f, 0, -40.0f, 30.0f, 10.0f, 100.0f, 5, 6, {1, 0, 0}},
         0.0f,
         90000,
         100,
         0,
         false,
         40.0f,
         0.0f},
        {"full left",
         {0.0f, 800.0f, 1, -100.0f, 100.0f, 0.0f, 50.0f, 0, 0, {0, -1, 0}},
         0.0f,
         60000,
         0,
         2000,
         false,
         100.0f,
         0.0f},
        {"free drive",
         {200.0f, 7000.0f, 6, 100.0f, 0.0f, 100.0f, 0.0f, 99, 1, {0.6f, 0.8f, 0}},
         200.0f,
         0,
         31000,
         0,
         true,
         0.0f,
         100.0f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Put(car, c.car);
        game->timeLimit = c.timeLimit;
        game->clock = c.clock;
        game->preStartTime = c.preStart;
        game->freeDrive = c.freeDrive;
        game->collectedCount[0] = 3;
        game->flagsRemaining = 4;
        // One pass is enough, and no Update is needed, since the checks below read the
        // instruments' fields and not pixels.
        Frame();
        // The scale covers 270 degrees for 200 km/h and starts at 135. A speed of 90 gives 121.5 +
        // 135 = 256.5 degrees, about 4.477 radians.
        const float speedAngle = (c.needleSpeed / 200.0f * 270.0f + 135.0f) / 180.0f * kPi;
        EXPECT_NEAR(large->speedometer->hand->angle, speedAngle, 1e-4f);
        EXPECT_EQ(large->speedometer->hand->odometer, c.car.odometer);
        EXPECT_EQ(large->speedometer->hand->trip, c.car.trip);
        // The same sweep as the speedometer, but for 8000 rpm: 3000 gives 101.25 + 135 = 236.25
        // degrees.
        EXPECT_NEAR(large->revCounter->hand->angle,
                    (c.car.rpm / 8000.0f * 270.0f + 135.0f) / 180.0f * kPi, 1e-4f);
        // The needle gets the unit vector opposite to the car's heading in the plane, so forward
        // 0, 1 must give 0, -1.
        const float len = std::hypot(c.car.forward.x, c.car.forward.y);
        EXPECT_NEAR(large->compass->needle->dirX, -c.car.forward.x / len, 1e-5f);
        EXPECT_NEAR(large->compass->needle->dirY, -c.car.forward.y / len, 1e-5f);
        for (auto* clock : {&large->clock->hand->limit, &small->timeBar->limit})
            EXPECT_EQ(*clock, c.timeLimit);
        EXPECT_EQ(large->clock->hand->clock, c.clock);
        EXPECT_EQ(large->clock->hand->preStart, c.preStart);
        EXPECT_EQ(large->clock->hand->freeDrive, c.freeDrive);
        EXPECT_EQ(small->timeBar->clock, c.clock);
        EXPECT_EQ(small->timeBar->preStart, c.preStart);
        EXPECT_EQ(small->timeBar->freeDrive, c.freeDrive);
        for (VRNFlagsWindow* f : {large->flags, small->flags}) {
            EXPECT_EQ(f->collected, 3);
            EXPECT_EQ(f->remaining, 4);
        }
        for (VRNGearBoxWin* g : {large->gearBox, small->gearBox}) {
            EXPECT_EQ(g->current, c.car.gearIndex);
            // Checks every lamp, so a lamp left lit by the previous case's gear fails too.
            for (int i = 0; i < g->count; ++i)
                EXPECT_EQ(g->lamps[i]->lit, i == c.car.gearIndex) << i;
        }
        for (VRNStickWin* p : {large->pedals, small->pedals}) {
            EXPECT_NEAR(p->left->value, c.car.brakePercent, 1e-3f);
            EXPECT_FLOAT_EQ(p->right->value, c.car.throttle);
        }
        for (VRNStickWin* s : {large->steering, small->steering}) {
            EXPECT_FLOAT_EQ(s->left->value, c.leftSteer);
            EXPECT_FLOAT_EQ(s->right->value, c.rightSteer);
        }
        // The lamp's level is the fourth root of the fraction, which lifts small values: 50
        // percent gives about 0.84, while 0 and 100 stay at 0 and 1.
        EXPECT_FLOAT_EQ(large->handbrake->level, std::sqrt(std::sqrt(c.car.handbrake / 100.0f)));
        EXPECT_EQ(small->speed->value, int(c.needleSpeed + 0.5f));
        // The LED row is full at 7500 rpm, not at the dial's 8000, so 3000 gives 40 percent.
        EXPECT_FLOAT_EQ(small->revs->value, c.car.rpm / 7500.0f * 100.0f);
    }
    // Gear index 0 is the R lamp.
    EXPECT_EQ(large->gearBox->lamps[0]->label, 'R');
}

TEST_F(Dashboards, AStandingCarMarksNothingOver100Frames)
{
    Open(640);
    ASSERT_TRUE(MakeLarge(0, 640) && MakeSmall(200, 640)) << GetError();
    Put(kit.game->cars[0], {0.0f, 800.0f, 1, 0.0f, 0.0f, 0.0f, 0.0f, 500, 50, {0, 1, 0}});
    kit.game->timeLimit = 60000;
    // The first pass and paint deliver the car's values and clear the marks left from creating the
    // windows. Without them the loop would fail on its first frame.
    Frame();
    App.background->Update();
    for (int frame = 0; frame < 100; ++frame) {
        Frame();
        // Has to stand before Update, which clears the marks that are being counted.
        ASSERT_EQ(Marked(App.background), 0) << "frame " << frame;
        App.background->Update();
    }
    kit.game->clock = 1000;  // the clock moves: only the clocks repaint
    Frame();
    EXPECT_GT(Marked(App.background), 0);
}

TEST_F(Dashboards, FreeDriveShowsAnEmptyTimeBar)
{
    Open(640);
    ASSERT_TRUE(MakeSmall(0, 640)) << GetError();
    kit.game->freeDrive = true;
    kit.game->clock = 20000;
    // The clock is well past zero, so a bar that ignored freeDrive would have something to show.
    Frame();
    App.background->Update();
    const int x1 = small->timeBar->GetX1(), y1 = small->timeBar->GetY1();
    const uint32_t bar = small->timeBar->barPixel;
    int lit = 0;
    for (int y = y1; y < small->timeBar->GetY2(); ++y)
        for (int x = x1; x < small->timeBar->GetX2(); ++x)
            lit += kit.screen.driver.GetScreenPixels()[y * 640 + x] == bar;
    EXPECT_EQ(lit, 0);
}

// Both panels with their instruments over the demo level's map, a car at
// speed; at 320 every design unit is a pixel, at 1024 the rims are a stack
// of outlines.
TEST_F(Dashboards, PanelsAtTwoWidths)
{
    for (int width : {320, 1024}) {
        SCOPED_TRACE(width);
        Open(width);
        ASSERT_TRUE(MakeLarge(0, width)) << GetError();
        ASSERT_TRUE(MakeSmall(large->GetHeight() + 4, width)) << GetError();
        Put(kit.game->cars[0],
            {123.0f, 4500.0f, 5, -35.0f, 20.0f, 70.0f, 100.0f, 40213, 1234, {0.6f, 0.8f, 0}});
        kit.game->timeLimit = 90000;
        kit.game->clock = 37000;
        kit.game->collectedCount[0] = 2;
        kit.game->flagsRemaining = 5;
        Frame();
        App.background->Update();
        // The picture runs from the top of the screen to the lower edge of the compact panel: 94 +
        // 4 + 20 = 118 rows at width 320.
        EXPECT_TRUE(MatchesGolden(VARNELO_TEST_DATA_DIR "/golden",
                                  "dashboards_" + std::to_string(width),
                                  kit.screen.driver.GetScreenPixels(), width, small->GetY2()));
        TearDown();
    }
}

// The large panel is painted once and then put back: repaints of the whole
// tree give the first paint's pixels, a first paint cut by the surface's
// edge is not kept, and a new size is painted anew.
TEST_F(Dashboards, TheLargePanelIsKeptOnlyFromAWholePaint)
{
    const int width = 640;
    auto paintAll = [&] {
        Frame();
        // Marks the whole tree, since unchanged values mark nothing and a second Update would
        // leave the panel undrawn.
        App.background->InvalidateAll();
        App.background->Update();
    };
    auto rows = [&](int y1, int y2) {
        const uint16_t* p = kit.screen.driver.GetScreenPixels();
        // Copies full screen rows from y1 up to but not including y2, so the result outlives the
        // screen, and columns beside a narrowed window are compared as well.
        return std::vector<uint16_t>(p + y1 * width, p + y2 * width);
    };
    // Reference: a window at the top, painted once, then a narrower one.
    Open(width);
    ASSERT_TRUE(MakeLarge(0, width)) << GetError();
    const int H = large->GetHeight();
    paintAll();
    const std::vector<uint16_t> whole = rows(0, H);
    EXPECT_TRUE(large->panelKept);
    paintAll();
    EXPECT_EQ(rows(0, H), whole) << "second paint";
    TearDown();
    Open(width);
    ASSERT_TRUE(MakeLarge(0, width)) << GetError();
    // Resized before anything is painted, so this reference cannot hold traces of a panel kept at
    // the full width.
    large->Resize(width - 40, H);
    paintAll();
    const std::vector<uint16_t> narrow = rows(0, H);
    TearDown();

    const struct {
        const char* name;
        // The screen is 640 high and H is 188, so a top at 546 or at -94 leaves exactly 94 rows of
        // the panel visible.
        int firstY;  // where the first paint happens
        int resize;  // width after the first paint, 0 for none
        bool keptFirst;
        const std::vector<uint16_t>* expected;
    } cases[] = {
        {"whole", 0, 0, true, &whole},
        {"half below the surface", width - H / 2, 0, false, &whole},
        {"half above the surface", -H / 2, 0, false, &whole},
        {"resized", 0, width - 40, true, &narrow},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Open(width);
        ASSERT_TRUE(MakeLarge(c.firstY, width)) << GetError();
        paintAll();
        EXPECT_EQ(large->panelKept, c.keptFirst);
        // Brings the window wholly onto the screen. Had the cut paint been kept, the rows missing
        // from it would now differ from the reference.
        large->Move(0, 0);
        // The panel kept at 640 no longer fits, so the next paint must build one for 600 and keep
        // that instead.
        if (c.resize)
            large->Resize(c.resize, H);
        paintAll();
        EXPECT_TRUE(large->panelKept);
        EXPECT_TRUE(rows(0, H) == *c.expected);
        // The cut paints count as normal drawing and must not leave an error text behind.
        EXPECT_EQ(GetError(), nullptr);
        TearDown();
    }
}

}  // namespace
