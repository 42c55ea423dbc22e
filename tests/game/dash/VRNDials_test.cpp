// The needle instruments on the game's dashboard fonts at 640 across: value
// to angle, the setters' thresholds, the needle's tip, the drums with their
// carry and shading, the compass at rest, the clock's sector and text, and a
// face that is painted once however often its hand moves.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <vector>

#include "game/dash/VRNClock.h"
#include "game/dash/VRNCompass.h"
#include "game/dash/VRNRevCounter.h"
#include "game/dash/VRNSpeedometer.h"
#include "lib/base/yError.h"
#include "lib/gfx/yBitmap.h"
#include "tests/game/dash/VRNDashTestKit.h"

namespace {

// Each test hangs real instruments on a panel at (20, 30) of a 640 x 400 screen, calls their
// setters and lets the background's Update repaint them. Results are read in three places: the
// hand's or needle's fields straight after a setter, the redraw flag before the next paint, and
// screen pixels or whole pictures after it. That order matters, because a paint clears the flag
// and pixels are stale until one has run. The text of the clock is also checked on its own,
// without a screen.
constexpr float kDegree = 3.14159265f / 180.0f;

// Tells whether a repaint is pending. It only means something between a setter and the next Paint,
// which is why the tests paint first to start from a cleared flag.
bool Redraw(yWindow* w)
{
    return (w->GetFlags() & kWindowRedraw) != 0;
}

// A font with the dashboard's metrics and no ink, for the drums' shading.
class BlankFont : public yFont {
public:
    int Height() override { return 11; }
    int CharWidth(uint8_t) override { return 8; }
    // Returns the advance without touching the region, so a drum's cell keeps nothing but its
    // shaded colour and can be compared pixel by pixel.
    int DrawChar(yRegion*, int, int, uint8_t) override { return 8; }
    int LineGap() override { return 0; }
    bool IsTransparent() override { return true; }
};

// A speedometer that counts the paints of its face.
class CountedSpeedometer : public VRNSpeedometer {
public:
    // Counts first and then draws the real face, so the picture is the same as that of a plain
    // speedometer.
    void Draw(yRegion* region) override
    {
        ++paints;
        VRNSpeedometer::Draw(region);
    }
    int paints = 0;
};

// Instruments are created as children of the panel, which itself is a child of the background. The
// teardown therefore closes and deletes the panel before it closes the kit.
class Dials : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(kit.Open(640, 400)) << GetError();
        panel = new VRNTestPanel;
        panel->pixel = kit.Pixel(50, 50, 50);
        ASSERT_TRUE(
            panel->Create(App.background, kLeft, kTop, 300, 200, kWindowNoOverlapClip, 0, nullptr));
    }
    void TearDown() override
    {
        panel->Close();
        delete panel;
        kit.Close();
    }
    // Creates an instrument through NewChild and reports a failure with the error text. It returns
    // a value, so it can't use a fatal assertion; each caller has to check the pointer before it
    // goes on.
    template <class T, class F>
    T* Make(const F& create)
    {
        T* w = nullptr;
        EXPECT_TRUE(NewChild(&w, create)) << GetError();
        return w;
    }
    void Paint() { App.background->Update(); }
    // A screen pixel in the panel's coordinates.
    uint16_t At(int x, int y) const { return kit.screen.At(kLeft + x, kTop + y); }
    // Narrows the kit's pixel value to the 16 bits that At returns, so the two can be compared
    // directly.
    uint16_t Rgb(uint8_t r, uint8_t g, uint8_t b) { return uint16_t(kit.Pixel(r, g, b)); }

    static constexpr int kLeft = 20, kTop = 30;
    VRNDashKit kit;
    VRNTestPanel* panel = nullptr;
};

// The angles are checked on the hand's field, straight after the setter and without a paint.
TEST_F(Dials, SpeedAndRevsTurnIntoAngles)
{
    auto* speed = Make<VRNSpeedometer>(
        [&](VRNSpeedometer* w) { return w->Create(panel, 70, 70, 70, 68, App.fontDb); });
    auto* revs = Make<VRNRevCounter>(
        [&](VRNRevCounter* w) { return w->Create(panel, 220, 70, 70, 68, App.fontDb); });
    ASSERT_TRUE(speed && revs);
    // 0 km/h lies at 135 degrees and each km/h adds 1.35, so 100 gives 270 and 200 gives 405. 300
    // would give 540 but stops at 485, and a negative speed stays at 135.
    const struct {
        float kmh, degrees;
    } kSpeeds[] = {{-10.0f, 135.0f}, {0.0f, 135.0f},   {100.0f, 270.0f},
                   {200.0f, 405.0f}, {300.0f, 485.0f}, {1e9f, 485.0f}};
    for (const auto& c : kSpeeds) {
        speed->SetSpeed(c.kmh);
        EXPECT_NEAR(speed->hand->angle, c.degrees * kDegree, 1e-5f) << c.kmh << " km/h";
    }
    // 8000 rpm span 270 degrees, or 0.03375 per rpm. 9000 rpm still turn the needle 33.75 degrees
    // past the 405 reached at 8000.
    const struct {
        float rpm, degrees;
    } kRevs[] = {{0.0f, 135.0f}, {8000.0f, 405.0f}, {9000.0f, 405.0f + 33.75f}};
    for (const auto& c : kRevs) {
        revs->SetRpm(c.rpm);
        EXPECT_NEAR(revs->hand->angle, c.degrees * kDegree, 1e-5f) << c.rpm << " rpm";
    }
    // Far beyond the scales: drawn, without an out-of-range conversion.
    speed->SetSpeed(1e9f);
    // The largest 32-bit counts, so that the paint below has to cope with them on both rows of
    // drums.
    speed->hand->SetOdometer(0xFFFFFFFFu);
    speed->hand->SetTrip(0xFFFFFFFFu);
    revs->SetRpm(1e9f);
    Paint();
    EXPECT_NE(revs->hand->angle, 0.0f);
}

TEST_F(Dials, ValuesWithinTheThresholdCauseNoRepaint)
{
    auto* speed = Make<VRNSpeedometer>(
        [&](VRNSpeedometer* w) { return w->Create(panel, 70, 70, 70, 68, App.fontDb); });
    auto* compass =
        Make<VRNCompass>([&](VRNCompass* w) { return w->Create(panel, 220, 70, 36, 35); });
    auto* clock = Make<VRNClock>(
        [&](VRNClock* w) { return w->Create(panel, 220, 150, 36, 35, App.fontDbLcd); });
    ASSERT_TRUE(speed && compass && clock);
    VRNSpeedometerHand* hand = speed->hand;
    // The starting values that the cases compare against. The Paint after them clears the flags
    // the setters raised.
    hand->SetAngle(2.0f);
    hand->SetOdometer(5);
    clock->SetTime(60000, 100, 0, false);
    compass->SetDirection(1.0f, 0.0f);
    Paint();
    // The cases run in order and each builds on the values left by the one before. The trip has
    // not been set, so its case relies on a start at 0. A direction counts by its angle alone: (7,
    // 0) is the same as (1, 0), and (0, 0) leaves the needle where it is.
    const struct {
        const char* what;
        std::function<void()> set;
        yWindow* window;
        bool redraw;
    } kCases[] = {
        {"angle within 0.0001", [&] { hand->SetAngle(2.00005f); }, hand, false},
        {"angle beyond 0.0001", [&] { hand->SetAngle(2.0002f); }, hand, true},
        {"same odometer", [&] { hand->SetOdometer(5); }, hand, false},
        {"next metre", [&] { hand->SetOdometer(6); }, hand, true},
        {"same trip", [&] { hand->SetTrip(0); }, hand, false},
        {"direction scaled", [&] { compass->SetDirection(7.0f, 0.0f); }, compass->needle, false},
        {"direction (0, 0)", [&] { compass->SetDirection(0.0f, 0.0f); }, compass->needle, false},
        {"direction turned", [&] { compass->SetDirection(1.0f, 0.01f); }, compass->needle, true},
        {"same time", [&] { clock->SetTime(60000, 100, 0, false); }, clock->hand, false},
        {"free drive", [&] { clock->SetTime(60000, 100, 0, true); }, clock->hand, true},
    };
    for (const auto& c : kCases) {
        c.set();
        // The flag is read before the Paint, which clears it for the next case.
        EXPECT_EQ(Redraw(c.window), c.redraw) << c.what;
        Paint();
    }
    // The needle keeps a direction of length 1: (1, 0.01) has the length 1.00005, and 1 / 1.00005
    // is 0.99995.
    EXPECT_FLOAT_EQ(compass->needle->dirX, 0.99995f);
}

// The dial is centred on (100, 100) with a radius of 90, so a tip at 0.71 lies 63.9 pixels out.
// The samples at 0.69 and 0.74 are 62.1 and 66.6 pixels out, one on each side of it.
TEST_F(Dials, TheNeedleTipReachesSeventyOneHundredthsOfTheDial)
{
    auto* speed = Make<VRNSpeedometer>(
        [&](VRNSpeedometer* w) { return w->Create(panel, 100, 100, 90, 90, App.fontDb); });
    ASSERT_TRUE(speed);
    const uint16_t needle = Rgb(200, 0, 0);
    for (float degrees : {0.0f, 30.0f, 90.0f, 135.0f, 200.0f, 270.0f, 330.0f, 405.0f}) {
        speed->hand->SetAngle(degrees * kDegree);
        Paint();
        const float c = std::cos(degrees * kDegree), s = std::sin(degrees * kDegree);
        // Takes the pixel at the fraction f of the radius along the needle, measured from the
        // middle of pixel (100, 100). Since y grows downwards, angles run clockwise and 90 degrees
        // points down. At 0 degrees, 0.69 gives x = 162 and -0.2 gives x = 82 on the opposite
        // side.
        auto pixel = [&](float f) {
            return At(int(std::floor(100.5f + f * 90.0f * c)),
                      int(std::floor(100.5f + f * 90.0f * s)));
        };
        EXPECT_EQ(pixel(0.69f), needle) << degrees << " degrees, inside the tip";
        EXPECT_NE(pixel(0.74f), needle) << degrees << " degrees, beyond the tip";
        EXPECT_EQ(pixel(-0.2f), needle) << degrees << " degrees, the tail";
    }
}

// The hand's window lies over the face and is repainted on its own. The test counts the face's
// paints and also compares the screen, so a stray change outside the hand would show too.
TEST_F(Dials, TheFaceIsPaintedOnceWhileTheHandMoves)
{
    auto* speed = Make<CountedSpeedometer>(
        [&](CountedSpeedometer* w) { return w->Create(panel, 100, 100, 70, 68, App.fontDb); });
    ASSERT_TRUE(speed);
    Paint();
    ASSERT_EQ(speed->paints, 1);
    std::vector<uint16_t> before = kit.screen.Picture();
    VRNSpeedometerHand* hand = speed->hand;
    // Tells whether a screen pixel belongs to the hand. Window positions are relative to the
    // parent, so the offsets of panel, dial and hand are added up.
    auto inHand = [&](int x, int y) {
        const int hx = kLeft + speed->GetX1() + hand->GetX1();
        const int hy = kTop + speed->GetY1() + hand->GetY1();
        return x >= hx && x < hx + hand->GetWidth() && y >= hy && y < hy + hand->GetHeight();
    };
    // Runs the needle up to 200 km/h and the odometer up to 3,700 m, with one paint per step, so
    // that each step really draws.
    for (int i = 1; i <= 100; ++i) {
        speed->SetSpeed(float(i * 2));
        hand->SetOdometer(uint32_t(i * 37));
        Paint();
    }
    EXPECT_EQ(speed->paints, 1);
    const std::vector<uint16_t> after = kit.screen.Picture();
    // Differences are counted apart: none are allowed outside the hand's window, while some are
    // required inside it, or the loop would have moved nothing.
    int changed = 0, changedInHand = 0;
    for (int y = 0; y < 400; ++y) {
        for (int x = 0; x < 640; ++x) {
            if (before[y * 640 + x] != after[y * 640 + x])
                ++(inHand(x, y) ? changedInHand : changed);
        }
    }
    EXPECT_EQ(changed, 0);
    EXPECT_GT(changedInHand, 0);
    // Back at rest the hand shows the picture of the first paint again.
    hand->SetAngle(0.0f);
    hand->SetOdometer(0);
    Paint();
    // A full match means that no trace of the old needle positions is left on the face. The angle
    // was set on the hand itself, because SetSpeed(0) would turn it to 135 degrees instead of 0.
    EXPECT_EQ(kit.screen.Picture(), before);
}

TEST_F(Dials, TheDrumsCarryAndRoll)
{
    auto* speed = Make<VRNSpeedometer>(
        [&](VRNSpeedometer* w) { return w->Create(panel, 100, 100, 70, 68, App.fontDb); });
    ASSERT_TRUE(speed);
    VRNSpeedometerHand* hand = speed->hand;
    // Distances that show the same drums look the same; the needle is
    // turned away from the drums.
    hand->SetAngle(90.0f * kDegree);
    // Sets both counters, paints and cuts out the hand's window, so two distances can be compared
    // by what they show.
    auto picture = [&](uint32_t odometer, uint32_t trip) {
        hand->SetOdometer(odometer);
        hand->SetTrip(trip);
        Paint();
        return kit.screen.Picture(kLeft + speed->GetX1() + hand->GetX1(),
                                  kTop + speed->GetY1() + hand->GetY1(), hand->GetWidth(),
                                  hand->GetHeight());
    };
    // Distances are in metres and the odometer shows whole kilometres, so 12,345,000 and
    // 12,345,989 look alike. From 990 on the last drum rolls, which tells 12,345,990 from
    // 12,345,999. 0xFFFFFFFF is -1 as a signed number, and adding 1,000,000,000 gives 999,999,999.
    const struct {
        uint32_t a, b;
        bool same;
        const char* what;
    } kCases[] = {
        {12345000, 112345000, true, "kilometres modulo 100,000"},
        {12345000, 12345989, true, "the kilometre drum waits for the last ten metres"},
        {12345985, 12345980, true, "and only while the hundreds show 9"},
        {12345990, 12345999, false, "rolling"},
        {0xFFFFFFFFu, 999999999, true, "a counter past the signed range wraps by 1,000,000,000"},
        {12345, 1012345, true, "the trip's 1,000 km"},
    };
    for (const auto& c : kCases) {
        // Cases whose first distance is below 100,000 go to the trip counter, the others to the
        // odometer. The unused counter is held at 0 so that it can't cause a difference. A new
        // odometer case must start at 100,000 or more.
        const bool trip = c.a < 100000;
        const auto first = trip ? picture(0, c.a) : picture(c.a, 0);
        const auto second = trip ? picture(0, c.b) : picture(c.b, 0);
        EXPECT_EQ(first == second, c.same) << c.what;
    }
    // 99,999,995 m and a trip of 999,995 m: every drum half-way from 9 to 0.
    EXPECT_TRUE(MatchesGolden(VARNELO_TEST_DATA_DIR "/golden", "drums_99999995",
                              picture(99999995, 999995).data(), hand->GetWidth(),
                              hand->GetHeight()));
}

TEST_F(Dials, DrumsAreShadedDarkerAtTheEdgesAndTheTenthsRedBrown)
{
    BlankFont font;
    // The hand is created straight on the panel, without a dial, because this is the way to give
    // it the blank font.
    auto* hand = Make<VRNSpeedometerHand>(
        [&](VRNSpeedometerHand* w) { return w->Create(panel, 100, 100, 50, 50, &font); });
    ASSERT_TRUE(hand);
    // The needle points straight down along x = 100, clear of the sampled columns, which start at
    // x = 105.
    hand->SetAngle(90.0f * kDegree);
    Paint();
    // Cells of 6 x 11: the odometer's rightmost at x = (101 + 32 - 6) / 2,
    // y = (101 * 30 - 550) / 100; the trip's at x = (101 + 24 - 6) / 2,
    // y = (101 * 70 - 550 + 99) / 100.
    const int ox = 50 + 63, oy = 50 + 24, tx = 50 + 59, ty = 50 + 66;
    const uint16_t* table = kit.screen.driver.GetShadeTable();
    // The table holds 65536 entries for each level, one per 16-bit pixel. The level is counted
    // back from 31, so the percentage measures darkness: 50 at a drum's edges is darker than 20 in
    // its middle.
    auto shaded = [&](uint32_t pixel, float percent) {
        return table[(31 - ShadeLevel(percent)) * 65536 + pixel];
    };
    const uint32_t grey = kit.Pixel(80, 80, 80), tenths = kit.Pixel(150, 50, 0);
    // Rows 0, 5 and 10 are the top, middle and bottom of a cell 11 high. Drums follow each other
    // every 8 pixels, so ox - 8 is the next odometer drum to the left and tx - 4 falls inside the
    // grey drum beside the tenths.
    const struct {
        int x, y;
        uint32_t drum;
        float percent;
    } kRows[] = {
        {ox, oy, grey, 50.0f},        {ox, oy + 5, grey, 20.0f},     {ox + 5, oy + 10, grey, 50.0f},
        {ox - 8, oy, grey, 50.0f},    {tx, ty, tenths, 50.0f},       {tx, ty + 5, tenths, 20.0f},
        {tx, ty + 10, tenths, 50.0f}, {tx - 4, ty + 5, grey, 20.0f},
    };
    for (const auto& r : kRows)
        EXPECT_EQ(At(r.x, r.y), shaded(r.drum, r.percent)) << r.x << ", " << r.y;
    EXPECT_NE(At(ox, oy - 1), shaded(grey, 50.0f));  // above the cell
    EXPECT_NE(At(ox + 6, oy), shaded(grey, 50.0f));  // the gap between cells
}

TEST_F(Dials, TheCompassPointsUpAtCreationAndAlongItsDirection)
{
    auto* compass =
        Make<VRNCompass>([&](VRNCompass* w) { return w->Create(panel, 100, 100, 50, 50); });
    ASSERT_TRUE(compass);
    const uint16_t north = Rgb(180, 0, 0), south = Rgb(128, 128, 128);
    // Painted before any direction is set, so this shows the needle's position at creation.
    Paint();
    EXPECT_EQ(At(100, 100 - 30), north);
    EXPECT_EQ(At(100, 100 + 30), south);
    compass->SetDirection(0.0f, 0.0f);
    EXPECT_FALSE(Redraw(compass->needle));
    // The length of 3 has no effect; the needle only takes the direction from it.
    compass->SetDirection(-3.0f, 0.0f);  // to the left
    Paint();
    EXPECT_EQ(At(100 - 30, 100), north);
    EXPECT_EQ(At(100 + 30, 100), south);
    EXPECT_EQ(At(100, 100 - 30), Rgb(0, 0, 0));  // the face again
}

TEST(ClockText, MinutesAndSecondsLeftNeverBelowZero)
{
    // The time left is limit - (clock - preStart), cut to whole seconds: 120000 - (39000 - 2000)
    // is 83000 ms, or 01 23. The last case leaves 6,442,450,941 ms, more than 32 bits hold. That
    // is 107,374 minutes and 10 seconds, and the minutes show their last two digits.
    const struct {
        int limit, clock, preStart;
        const char* text;
    } kCases[] = {
        {83000, 0, 0, "01 23"},         {120000, 37000, 0, "01 23"},
        {120000, 39000, 2000, "01 23"}, {600000, 999, 0, "09 59"},
        {5999000, 0, 0, "99 59"},       {60000, 60000, 0, "00 00"},
        {60000, 75000, 0, "00 00"},     {0, 1000, 0, "00 00"},
        {-5000, 1000, 0, "00 00"},      {2147483647, -2147483647, 2147483647, "74 10"},
    };
    for (const auto& c : kCases) {
        // Room for two digits, a blank, two digits and the closing zero.
        char text[6];
        ClockText(text, c.limit, c.clock, c.preStart);
        EXPECT_STREQ(text, c.text) << c.limit << " " << c.clock << " " << c.preStart;
    }
}

TEST_F(Dials, TheClockShowsItsSectorOnlyInARace)
{
    auto* clock = Make<VRNClock>(
        [&](VRNClock* w) { return w->Create(panel, 100, 100, 50, 50, App.fontDbLcd); });
    ASSERT_TRUE(clock);
    const uint16_t sector = Rgb(180, 0, 0), face = Rgb(0, 0, 0);
    // Points of the hand (radius 40) at one and at eleven o'clock.
    auto one = [&] { return At(100 + 15, 100 - 30); };
    // Both points lie about 27 degrees from twelve o'clock and 33.5 pixels from the centre, so
    // inside the hand's radius of 40.
    auto eleven = [&] { return At(100 - 15, 100 - 30); };
    auto handPicture = [&] { return kit.screen.Picture(kLeft + 60, kTop + 60, 81, 81); };
    // In free drive the clock shows neither sector nor text. This picture is the reference for an
    // empty face.
    clock->SetTime(60000, 0, 0, true);
    Paint();
    const std::vector<uint16_t> bare = handPicture();
    EXPECT_EQ(one(), face);
    // The sector covers (clock - preStart) / limit of the circle, clockwise from twelve. 10000 of
    // 60000 is 60 degrees, past the point at one but far from the one at eleven; 59000 is 354
    // degrees and covers both. A limit of 0 or less counts as used up.
    const struct {
        int limit, clock, preStart;
        bool free;
        uint16_t one, eleven;
        const char* what;
    } kCases[] = {
        {60000, 5000, 5000, false, face, face, "before the start"},
        {60000, 10000, 0, false, sector, face, "a sixth used"},
        {60000, 59000, 0, false, sector, sector, "nearly all used"},
        {60000, 90000, 0, false, sector, sector, "past the limit"},
        {0, 10000, 0, false, sector, sector, "a limit of 0"},
        {-5000, 10000, 0, false, sector, sector, "a negative limit"},
    };
    for (const auto& c : kCases) {
        clock->SetTime(c.limit, c.clock, c.preStart, c.free);
        Paint();
        EXPECT_EQ(one(), c.one) << c.what;
        EXPECT_EQ(eleven(), c.eleven) << c.what;
        EXPECT_NE(handPicture(), bare) << c.what << ": the text is shown";
    }
    clock->SetTime(60000, 10000, 0, true);
    Paint();
    // Switching back to free drive has to remove both the sector and the text of the last case.
    EXPECT_EQ(handPicture(), bare);
    // "01 23" and "00 00" as drawn.
    clock->SetTime(83000, 1000, 1000, false);
    Paint();
    EXPECT_TRUE(
        MatchesGolden(VARNELO_TEST_DATA_DIR "/golden", "clock_0123", handPicture().data(), 81, 81));
    // One second past the limit: the text stays at 00 00 and the sector is full.
    clock->SetTime(60000, 61000, 0, false);
    Paint();
    EXPECT_TRUE(
        MatchesGolden(VARNELO_TEST_DATA_DIR "/golden", "clock_0000", handPicture().data(), 81, 81));
}

TEST_F(Dials, AHandWithoutItsBitmapClosesAndFails)
{
    // Made with plain new, since Make would report the expected failure as an error of the test.
    auto* speed = new VRNSpeedometer;
    EXPECT_FALSE(speed->Create(panel, 100, 100, 40000, 40000, App.fontDb));
    EXPECT_STRNE(GetError(), "");
    // The failed dial must have left the panel's list of children. Otherwise the panel would still
    // refer to it after the delete below.
    EXPECT_EQ(panel->GetFirstChild(), nullptr);
    delete speed;
}

}  // namespace
