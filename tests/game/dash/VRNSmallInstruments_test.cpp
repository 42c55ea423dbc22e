// The rectangular instruments on the game's fonts: the gear lamps and both
// gearbox layouts at the dashboards' sizes, LED bars and sticks, the speed
// display, the flag and time bars, the handbrake lamp and the map holder's
// recentring.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "game/core/VRNCar.h"
#include "lib/base/yError.h"
#include "tests/game/dash/VRNDashTestKit.h"

namespace {

// These tests put one instrument at a time on a panel, feed it through its setter and compare the
// painted pixels with the colours expected at chosen places. Where a setter should skip needless
// work, the same or nearly the same value is set again after a paint and the redraw flag must stay
// clear, which is what this helper reads. Lit parts show their full colour and unlit ones the same
// colour shaded to 15 percent. The map holder differs in that it has no setter here: the test
// moves the car and dispatches input, and the holder then shifts its map window.
bool Redraw(yWindow* w)
{
    return (w->GetFlags() & kWindowRedraw) != 0;
}

// The panel carries the instrument under test. It is closed and deleted before the kit, since it
// hangs from the background the kit works with.
class Instruments : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(kit.Open(640, 400)) << GetError();
        panel = new VRNTestPanel;
        panel->pixel = kit.Pixel(50, 50, 50);
        ASSERT_TRUE(
            panel->Create(App.background, kLeft, kTop, 400, 300, kWindowNoOverlapClip, 0, nullptr));
    }
    void TearDown() override
    {
        panel->Close();
        delete panel;
        kit.Close();
    }
    // Creates an instrument through NewChild and reports a failure without stopping, because a
    // function that returns a value can't use a fatal assertion. The callers check the pointer
    // themselves.
    template <class T, class F>
    T* Make(const F& create)
    {
        T* w = nullptr;
        EXPECT_TRUE(NewChild(&w, create)) << GetError();
        return w;
    }
    void Paint() { App.background->Update(); }
    // Reads the screen at a point given in the window's own coordinates. It adds up the offsets of
    // the window and its parents below the background, so it also works for nested windows such as
    // a single lamp in the gearbox.
    uint16_t At(yWindow* w, int x, int y) const
    {
        int sx = x + w->GetX1(), sy = y + w->GetY1();
        for (yWindow* p = w->GetParent(); p && p != App.background; p = p->GetParent()) {
            sx += p->GetX1();
            sy += p->GetY1();
        }
        return kit.screen.At(sx, sy);
    }
    uint16_t Rgb(uint8_t r, uint8_t g, uint8_t b) { return uint16_t(kit.Pixel(r, g, b)); }
    // The look of an unlit lamp or LED, worked out by the driver's own Shade so that rounding
    // matches the painted pixel.
    uint16_t Dim(uint16_t pixel) { return uint16_t(kit.screen.driver.Shade(pixel, 15.0f)); }

    static constexpr int kLeft = 20, kTop = 30;
    VRNDashKit kit;
    VRNTestPanel* panel = nullptr;
};

TEST_F(Instruments, GearLampsFollowTheGear)
{
    auto* box = Make<VRNGearBoxWin>(
        [&](VRNGearBoxWin* w) { return w->Create(panel, 10, 10, 46, 126, 7, App.fontDb, true); });
    ASSERT_TRUE(box);
    Paint();
    // Collects each lit lamp and not just the expected one, so a lamp that stays on after a gear
    // change is noticed.
    auto litLamps = [&] {
        std::vector<int> lit;
        for (int i = 0; i < box->count; ++i)
            if (box->lamps[i]->lit)
                lit.push_back(i);
        return lit;
    };
    // With 7 lamps the valid indices are 0 to 6. For -1, 7 and 100 all lamps go dark, and a valid
    // index afterwards lights its lamp again.
    const struct {
        int index;
        std::vector<int> lit;
    } kSteps[] = {{0, {0}}, {3, {3}}, {-1, {}}, {6, {6}}, {7, {}}, {1, {1}}, {100, {}}};
    for (const auto& s : kSteps) {
        box->SetGear(s.index);
        EXPECT_EQ(litLamps(), s.lit) << "gear index " << s.index;
        Paint();
    }
    box->SetGear(2);
    Paint();
    // The Paint before this cleared the flags, so a flag found now could only come from the
    // repeated call.
    box->SetGear(2);
    for (int i = 0; i < 7; ++i)
        EXPECT_FALSE(Redraw(box->lamps[i])) << "a repeated gear repaints lamp " << i;
    // R in red, N in yellow, the forward gears in green; lit or dim.
    const uint16_t red = Rgb(255, 0, 0), yellow = Rgb(255, 255, 0), green = Rgb(0, 255, 0);
    // Gear index 2 is still set, so the third lamp is the lit one. It carries the label 1, as R
    // and N take the first two places.
    EXPECT_EQ(At(box->lamps[0], 2, box->lamps[0]->GetHeight() / 2), Dim(red));
    EXPECT_EQ(At(box->lamps[1], 2, box->lamps[1]->GetHeight() / 2), Dim(yellow));
    EXPECT_EQ(At(box->lamps[2], 2, box->lamps[2]->GetHeight() / 2), green);
    EXPECT_EQ(At(box->lamps[3], 2, box->lamps[3]->GetHeight() / 2), Dim(green));
    const char labels[] = "RN12345";
    for (int i = 0; i < 7; ++i)
        EXPECT_EQ(box->lamps[i]->label, uint8_t(labels[i]));
}

TEST_F(Instruments, GearboxLayoutsAtTheDashboardsSizes)
{
    // Lamp i is expected at (x0 + i * dx, y0 + i * dy). A vertical box starts at the bottom and
    // climbs: at 640 the first lamp is at y = 110 and the seventh at 110 - 6 * 18 = 2. A flat one
    // runs to the right from x = 3.
    const struct {
        const char* what;
        int width, height, count;
        bool vertical;
        int x0, y0, dx, dy, lampW, lampH;
    } kCases[] = {
        {"large at 320", 23, 63, 7, true, 0, 55, 0, -9, 23, 7},
        {"large at 640", 46, 126, 7, true, 0, 110, 0, -18, 46, 14},
        {"large at 1280", 92, 252, 7, true, 0, 223, 0, -37, 92, 28},
        {"compact at 320", 83, 7, 7, false, 3, 0, 11, 0, 11, 7},
        {"compact at 640", 166, 14, 7, false, 3, 0, 23, 0, 22, 14},
        {"compact at 1280", 332, 28, 7, false, 3, 0, 47, 0, 44, 28},
        {"12 positions give 10 lamps", 40, 200, 12, true, 0, 182, 0, -20, 40, 15},
    };
    for (const auto& c : kCases) {
        auto* box = Make<VRNGearBoxWin>([&](VRNGearBoxWin* w) {
            return w->Create(panel, 0, 0, c.width, c.height, c.count, App.fontDb, c.vertical);
        });
        ASSERT_TRUE(box) << c.what;
        // The number of lamps stops at 10, whatever number of positions is asked for.
        ASSERT_EQ(box->count, c.count > 10 ? 10 : c.count) << c.what;
        for (int i = 0; i < box->count; ++i) {
            const VRNGearBoxLamp* lamp = box->lamps[i];
            EXPECT_EQ(lamp->GetX1(), c.x0 + i * c.dx) << c.what << ", lamp " << i;
            EXPECT_EQ(lamp->GetY1(), c.y0 + i * c.dy) << c.what << ", lamp " << i;
            EXPECT_EQ(lamp->GetWidth(), c.lampW) << c.what;
            EXPECT_EQ(lamp->GetHeight(), c.lampH) << c.what;
            EXPECT_GE(lamp->GetX1(), 0);
            EXPECT_GE(lamp->GetY1(), 0);
            EXPECT_LE(lamp->GetX2(), c.width) << c.what;
            EXPECT_LE(lamp->GetY2(), c.height) << c.what;
        }
        // Each box is closed and deleted before the next one is created in the same corner of the
        // panel.
        box->Close();
        delete box;
    }
}

TEST_F(Instruments, LEDBarsLightInProportionButNeverBelowDim)
{
    const uint16_t green = Rgb(0, 255, 0), red = Rgb(255, 0, 0);
    // Five LEDs over 40 pixels: 6 wide every 8.
    auto* bar = Make<VRNLEDArrayWin>([&](VRNLEDArrayWin* w) {
        return w->Create(panel, 10, 10, 40, 6, 3, 2, green, red, false, false, 0.25f);
    });
    ASSERT_TRUE(bar);
    // Reads the middle of each LED: x = 3, 11, 19, 27 and 35.
    auto leds = [&] {
        std::vector<uint16_t> v;
        for (int i = 0; i < 5; ++i)
            v.push_back(At(bar, i * 8 + 3, 3));
        return v;
    };
    const uint16_t half = uint16_t(kit.screen.driver.Shade(green, 50.0f));
    // The value is spread over the five LEDs. 50 percent is 2.5 LEDs, so the third is at half
    // brightness. 42 percent is 2.1 LEDs, and the third's 10 percent is raised to the 15 of a dim
    // one. Values outside 0 to 100 act like the nearer end.
    const struct {
        float percent;
        std::vector<uint16_t> leds;
    } kCases[] = {
        {0.0f, {Dim(green), Dim(green), Dim(green), Dim(red), Dim(red)}},
        {100.0f, {green, green, green, red, red}},
        {250.0f, {green, green, green, red, red}},
        {-50.0f, {Dim(green), Dim(green), Dim(green), Dim(red), Dim(red)}},
        {50.0f, {green, green, half, Dim(red), Dim(red)}},
        {42.0f, {green, green, Dim(green), Dim(red), Dim(red)}},  // 10 % of an LED: dim
    };
    for (const auto& c : kCases) {
        bar->SetValue(c.percent);
        Paint();
        EXPECT_EQ(leds(), c.leds) << c.percent << " %";
    }
    EXPECT_EQ(At(bar, 7, 3), Rgb(50, 50, 50)) << "the gap between LEDs";
    // Compares with the 42 percent of the last case, which has been painted. If another case is
    // added at the end, this value has to follow it.
    bar->SetValue(42.00005f);
    EXPECT_FALSE(Redraw(bar));
}

TEST_F(Instruments, TheLEDRevCounterFillsFromTheBottomAndEndsRed)
{
    // The full scale is 7500 rpm and the red part starts at 5500. The 64 pixels hold eight LEDs,
    // six of them green.
    auto* revs = Make<VRNLEDRevCounter>(
        [&](VRNLEDRevCounter* w) { return w->Create(panel, 10, 10, 6, 64, 7500.0f, 5500.0f); });
    ASSERT_TRUE(revs);
    EXPECT_EQ(revs->count1, 6);
    EXPECT_EQ(revs->total, 8);
    revs->SetRpm(7500.0f * 3.0f / 8.0f);  // three LEDs
    Paint();
    // Eight LEDs of 4 every 8 from the bottom, the top one at 4.
    const uint16_t green = Rgb(0, 255, 0), red = Rgb(255, 0, 0);
    // The bottom LED covers y = 60 to 63, so 62 is inside it. 46 lies in the third, the last one
    // lit, and 38 in the fourth, which must be dim.
    EXPECT_EQ(At(revs, 3, 63 - 1), green);
    EXPECT_EQ(At(revs, 3, 63 - 17), green);
    EXPECT_EQ(At(revs, 3, 63 - 25), Dim(green));
    EXPECT_EQ(At(revs, 3, 5), Dim(red));
    // Far beyond the scale the bar is simply full, up to the red LED at the top.
    revs->SetRpm(1e9f);
    Paint();
    EXPECT_EQ(At(revs, 3, 5), red);
}

TEST_F(Instruments, SticksGrowFromTheSymbolOutwards)
{
    auto* stick = Make<VRNStickWin>(
        [&](VRNStickWin* w) { return w->Create(panel, 10, 10, 136, 20, App.fontDb, 124, 5); });
    ASSERT_TRUE(stick);
    const uint16_t green = Rgb(0, 255, 0);
    // Samples a bar one pixel in from each end at half height, which hits its first and last LED.
    auto ends = [&](VRNLEDArrayWin* bar) {
        const int y = bar->GetHeight() / 2;
        return std::vector<uint16_t>{At(bar, 1, y), At(bar, bar->GetWidth() - 2, y)};
    };
    // One side full and the other at 0 shows that each value reaches its own bar.
    stick->SetValues(100.0f, 0.0f);
    Paint();
    EXPECT_EQ(ends(stick->left), (std::vector<uint16_t>{green, green}));
    EXPECT_EQ(ends(stick->right), (std::vector<uint16_t>{Dim(green), Dim(green)}));
    stick->SetValues(20.0f, 150.0f);  // one LED next to the symbol; beyond the bar
    Paint();
    // The left bar is lit at its right end, next to the symbol, and dim at the outer end, so it
    // grows to the left. The 150 percent on the right gives a full bar.
    EXPECT_EQ(ends(stick->left), (std::vector<uint16_t>{Dim(green), green}));
    EXPECT_EQ(ends(stick->right), (std::vector<uint16_t>{green, green}));
    // The bars must not overlap, and both have the same width, so equal values look equally long
    // on both sides.
    EXPECT_LT(stick->left->GetX2(), stick->right->GetX1());
    EXPECT_EQ(stick->left->GetX1(), 0);
    EXPECT_EQ(stick->left->GetWidth(), stick->right->GetWidth());
}

TEST_F(Instruments, TheSpeedDisplayShowsThreeBlankPaddedPlaces)
{
    auto* speed = Make<VRNDigiSpeedometer>(
        [&](VRNDigiSpeedometer* w) { return w->Create(panel, 10, 10, App.fontDbDigi); });
    ASSERT_TRUE(speed);
    // The window is sized for three digits of the font, so its width does not change with the
    // speed.
    EXPECT_EQ(speed->GetWidth(), App.fontDbDigi->StringWidth("888"));
    EXPECT_EQ(speed->GetHeight(), App.fontDbDigi->Height());
    // The expected text is drawn on a canvas of the window's size through the same driver, which
    // makes an exact comparison possible.
    yTestCanvas canvas;
    ASSERT_TRUE(canvas.Init(&kit.screen.driver, speed->GetWidth(), speed->GetHeight()));
    // Speeds are rounded to the nearest whole number, so 57.5 shows 58 and 0.4 shows 0. The value
    // stays within 0 to 999, and a speed that is not a number counts as 0.
    const struct {
        float kmh;
        int value;
        const char* text;
    } kCases[] = {{-3.0f, 0, "  0"},  {0.4f, 0, "  0"},  {57.5f, 58, " 58"}, {1200.0f, 999, "999"},
                  {1e9f, 999, "999"}, {-1e9f, 0, "  0"}, {NAN, 0, "  0"},    {123.0f, 123, "123"}};
    for (const auto& c : kCases) {
        speed->SetSpeed(c.kmh);
        EXPECT_EQ(speed->value, c.value) << c.kmh;
        Paint();
        // Wipes the previous case's text. A pixel that the font leaves uncovered would be compared
        // as this colour.
        canvas.region->Clear(0xF81F);
        App.fontDbDigi->DrawString(canvas.region, 0, 0, c.text);
        for (int y = 0; y < speed->GetHeight(); ++y)
            for (int x = 0; x < speed->GetWidth(); ++x)
                ASSERT_EQ(At(speed, x, y), canvas.At(x, y)) << c.text << " at " << x << ", " << y;
    }
}

TEST_F(Instruments, TheFlagBarClipsFlagsBeyondItsRoom)
{
    // 142 x 10: a pill of radius 5, bars of 4 every 6 from x = 5.
    auto* flags =
        Make<VRNFlagsWindow>([&](VRNFlagsWindow* w) { return w->Create(panel, 10, 10, 142, 10); });
    ASSERT_TRUE(flags);
    const uint16_t collected = Rgb(0, 255, 0), remaining = Rgb(255, 0, 0), back = Rgb(0, 0, 0);
    // 25 flags are asked for, but only 23 bars fit: the last one covers x = 137 to 140, and the
    // next would start at 143, outside the 142 pixels.
    flags->SetCounts(10, 15);
    Paint();
    // The ten collected flags come first, the last of them from x = 59 to 62. The remaining ones
    // follow from x = 65.
    EXPECT_EQ(At(flags, 5, 5), collected);
    EXPECT_EQ(At(flags, 5 + 9 * 6 + 3, 5), collected);
    EXPECT_EQ(At(flags, 5 + 10 * 6, 5), remaining);
    EXPECT_EQ(At(flags, 5 + 22 * 6 + 3, 5), remaining);
    // Points of the background: the gap after the first bar, which ends at x = 8, and a row above
    // the bars.
    EXPECT_EQ(At(flags, 5 + 4, 5), back);
    EXPECT_EQ(At(flags, 5, 1), back);
    EXPECT_EQ(At(panel, 10 + 142, 15), Rgb(50, 50, 50)) << "beyond the window";
    flags->SetCounts(10, 15);
    EXPECT_FALSE(Redraw(flags));
    flags->SetCounts(0, 2000000000);  // ends at the window's edge
    Paint();
    EXPECT_EQ(At(flags, 5, 5), remaining);
    // Negative counts are treated as 0, so where the first bar was there is only background.
    flags->SetCounts(-4, -1);
    Paint();
    EXPECT_EQ(At(flags, 5, 5), back);
}

TEST_F(Instruments, TheTimeBarGrowsOnlyInARace)
{
    // 92 x 8: a pill of radius 4, room for 84 pixels from x = 4.
    auto* bar = Make<VRNBarClock>([&](VRNBarClock* w) { return w->Create(panel, 10, 10, 92, 8); });
    ASSERT_TRUE(bar);
    const uint16_t red = Rgb(200, 0, 0);
    // The bar's length is the number of red pixels in the row through its middle.
    auto length = [&] {
        int n = 0;
        for (int x = 0; x < 92; ++x)
            n += At(bar, x, 4) == red;
        return n;
    };
    // The length is the used part of the limit times 84, so 30000 of 60000 gives 42. As soon as
    // the clock differs from preStart at least one pixel shows, even for 1 ms or a clock far
    // before the start, where the difference of -4,000,000,000 does not fit in 32 bits. A limit of
    // 0 or less fills the bar.
    const struct {
        int limit, clock, preStart;
        bool free;
        int length;
        const char* what;
    } kCases[] = {
        {60000, 3000, 3000, false, 0, "before the start"},
        {60000, 30000, 0, true, 0, "free drive"},
        {60000, 3001, 3000, false, 1, "a millisecond after the start"},
        {60000, 30000, 0, false, 42, "half-way"},
        {60000, 60000, 0, false, 84, "at the limit"},
        {60000, 2000000000, 0, false, 84, "long past the limit"},
        {0, 10000, 0, false, 84, "a limit of 0"},
        {-5000, 10000, 0, false, 84, "a negative limit"},
        {60000, -2000000000, 2000000000, false, 1, "a clock before the start"},
    };
    for (const auto& c : kCases) {
        bar->SetTime(c.limit, c.clock, c.preStart, c.free);
        Paint();
        EXPECT_EQ(length(), c.length) << c.what;
    }
    bar->SetTime(-5000, 10000, 0, false);
    Paint();
    // A negative limit has to be recognised as unchanged when it is set a second time, like any
    // other value.
    bar->SetTime(-5000, 10000, 0, false);
    EXPECT_FALSE(Redraw(bar));
}

TEST_F(Instruments, TheHandbrakeLampBrightensByTheFourthRoot)
{
    auto* lamp = Make<VRNHandbrakeLamp>(
        [&](VRNHandbrakeLamp* w) { return w->Create(panel, 10, 10, 32, 28); });
    ASSERT_TRUE(lamp);
    const uint16_t red = Rgb(255, 0, 0);
    // The level is the fourth root of percent / 100, so 1 percent already gives 0.316. 1.2 percent
    // would give 0.331, which is too small a step: neither the level nor the picture changes.
    // Values below 0 count as 0, while there is no upper limit: 1e9 gives 56.2341.
    const struct {
        float percent, level;
        bool redraw;
    } kCases[] = {{1.0f, 0.316228f, true}, {1.2f, 0.316228f, false}, {100.0f, 1.0f, true},
                  {0.0f, 0.0f, true},      {-5.0f, 0.0f, false},     {1e9f, 56.2341f, true}};
    for (const auto& c : kCases) {
        // Painting comes first here, to clear the flag of the previous case before the setter
        // runs.
        Paint();
        lamp->SetLevel(c.percent);
        EXPECT_NEAR(lamp->level, c.level, 1e-4f) << c.percent;
        EXPECT_EQ(Redraw(lamp), c.redraw) << c.percent;
    }
    lamp->SetLevel(100.0f);
    Paint();
    EXPECT_EQ(At(lamp, 16, 1), red);                   // the lamp above the symbol
    EXPECT_EQ(At(lamp, 16 + 9, 14), Rgb(67, 67, 67));  // the right bracket
    lamp->SetLevel(0.0f);
    Paint();
    // With the handbrake released the lamp is not black but shaded to 15 percent.
    EXPECT_EQ(At(lamp, 16, 1), uint16_t(kit.screen.driver.Shade(red, 15.0f)));
}

TEST_F(Instruments, TheMapHolderKeepsTheCarInTheMiddle)
{
    VRNMap map;
    ASSERT_TRUE(map.Create(400, 400, &kit.screen.driver, kit.game->grid, 0));
    auto* holder = Make<VRNDbMapWin>([&](VRNDbMapWin* w) {
        return w->Create(panel, 10, 10, 142, 138, kit.Pixel(50, 50, 50), kit.game, &map, 0);
    });
    ASSERT_TRUE(holder);
    VRNMapWindow* m = holder->map;
    const int mapW = m->GetWidth(), mapH = m->GetHeight();
    // The map has to be larger than the holder in both directions, or the edge cases below would
    // have nothing to scroll.
    ASSERT_GT(mapW, 142);
    ASSERT_GT(mapH, 138);
    const float cell = kit.game->grid->cellSize * 0.01f;
    // Puts the car in the middle of cell (i, j) and dispatches empty input, which is what makes
    // the holder move the map. The position is scaled by the grid's cell size times 0.01.
    auto step = [&](float i, float j) {
        kit.game->cars[0]->position = {(i + 0.5f) * cell, (j + 0.5f) * cell, 1.0f};
        bool handled = false;
        int key = 0;
        ASSERT_TRUE(App.background->DispatchInput(0, 0, false, 0, &handled, &key));
        Paint();
    };
    step(32, 32);
    // 71 and 69 are half of the holder's 142 x 138. The car's place on the map is half a cell plus
    // carX or carY, and the map is shifted until that point lies in the middle.
    EXPECT_EQ(m->GetX1(), 71 - (m->cellWidth / 2 + m->carX)) << "the middle";
    EXPECT_EQ(m->GetY1(), 69 - (m->cellHeight / 2 + m->carY));
    constexpr int kAny = 1;  // a place the map never takes
    // Near an edge the map stops at the holder's border. Its x stays between 142 - mapW and 0, its
    // y between 138 - mapH and 0. j counts upwards, so 0 is at the bottom and 63 at the top. A car
    // off the grid gets the nearest corner.
    const struct {
        float i, j;
        int x, y;
        const char* what;
    } kEdges[] = {
        {0, 32, 0, kAny, "left"},
        {63, 32, 142 - mapW, kAny, "right"},
        {32, 0, kAny, 138 - mapH, "bottom"},
        {32, 63, kAny, 0, "top"},
        {0, 63, 0, 0, "top left"},
        {-50, -50, 0, 138 - mapH, "off the grid"},
    };
    for (const auto& e : kEdges) {
        step(e.i, e.j);
        EXPECT_TRUE(e.x == kAny || m->GetX1() == e.x) << e.what << ": x " << m->GetX1();
        EXPECT_TRUE(e.y == kAny || m->GetY1() == e.y) << e.what << ": y " << m->GetY1();
        // In each case the map must cover the holder completely, so that no strip beside it is
        // left bare.
        EXPECT_LE(m->GetX1(), 0);
        EXPECT_GE(m->GetX2(), 142);
        EXPECT_LE(m->GetY1(), 0);
        EXPECT_GE(m->GetY2(), 138);
    }
    // The holder was given a pointer to the map and goes first; the second holder then takes the
    // same place in the panel.
    holder->Close();
    delete holder;
    // A map smaller than the holder stays at the top-left corner.
    VRNMap smallMap;
    ASSERT_TRUE(smallMap.Create(60, 60, &kit.screen.driver, kit.game->grid, 0));
    holder = Make<VRNDbMapWin>([&](VRNDbMapWin* w) {
        return w->Create(panel, 10, 10, 142, 138, kit.Pixel(50, 50, 50), kit.game, &smallMap, 0);
    });
    ASSERT_TRUE(holder);
    // Drives from the top left corner through the middle to the bottom right one. The small map
    // must not move for any of them.
    for (float i : {0.0f, 32.0f, 63.0f}) {
        step(i, 63.0f - i);
        EXPECT_EQ(holder->map->GetX1(), 0);
        EXPECT_EQ(holder->map->GetY1(), 0);
    }
    // The corners in the panel's colour, in front of the map.
    EXPECT_EQ(At(holder, 0, 0), Rgb(50, 50, 50));
    // The last child spans the holder's full width, however small the map is.
    EXPECT_EQ(holder->GetLastChild()->GetWidth(), 142);
    // Closed here and not left to the teardown, which only runs after the local maps have been
    // destroyed.
    holder->Close();
    delete holder;
}

}  // namespace
