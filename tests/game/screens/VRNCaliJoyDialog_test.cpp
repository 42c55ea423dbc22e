// The joystick calibration dialog with the scripted joystick: the decade
// grid, the plot's pixels on both drawing paths, confirming and closing,
// stored calibrations that are no numbers, and the dialog's pictures.
#include "game/screens/VRNCaliJoyDialog.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <string>
#include <vector>

#include "lib/base/yError.h"
#include "lib/base/yLanguage.h"
#include "lib/gfx/yFontVBI.h"
#include "lib/gui/yFixedText.h"
#include "tests/support/VRNScreenHarness.h"
#include "tests/support/yTestJoystick.h"

namespace {

// A decade's level is 100 where m equals its power of ten, falls linearly to 25 at the next power
// and is quartered by each decade after that. For m = 50 the tens get 100 - (5 - 1) * 75 / 9 =
// 66.6667, the ones a quarter of that, 16.6667, and the hundreds and above stay at 100.
TEST(CalibrationGrid, DecadeLevels)
{
    struct Row {
        float m;
        float levels[6];
    } rows[] = {
        {50, {16.6667f, 66.6667f, 100, 100, 100, 100}},
        {16384, {0.3698f, 1.4794f, 5.9175f, 23.67f, 94.68f, 100}},
        {0.25f, {100, 100, 100, 100, 100, 100}},  // an unmoved stick
        {1, {100, 100, 100, 100, 100, 100}},
        {10, {25, 100, 100, 100, 100, 100}},
        {99999, {0.0977f, 0.3906f, 1.5626f, 6.2502f, 25.0008f, 100}},
        {1e30f, {0, 0, 0, 0, 0, 0}},  // limited to 0
        {std::numeric_limits<float>::quiet_NaN(), {0, 0, 0, 0, 0, 0}},
    };
    for (const Row& row : rows) {
        float levels[6];
        CalibrationGridLevels(row.m, levels);
        for (int d = 0; d < 6; d++)
            EXPECT_NEAR(levels[d], row.levels[d], 0.001f) << row.m << " decade " << d;
    }
}

// The tests own the windows that MakePlot and MakeDialog return and must hand them to CloseNow.
// Both kinds of window read the one scripted joystick, so a test sets its calibration or position
// before the window is made.
class CaliJoy : public ::testing::Test {
protected:
    void SetUp() override
    {
        SetLanguage(0);
        ASSERT_TRUE(screen.Open(640, 480, VARNELO_RES_DIR)) << GetError();
        ASSERT_TRUE(joystick.Init());
        joystick.needsCalibration = true;
    }
    void TearDown() override
    {
        screen.Close();
        // The language is global, and the picture test leaves it at 1. Without the reset the tests
        // that follow would run with German texts.
        SetLanguage(0);
    }
    // A function that returns a value can't use ASSERT, so a failed Create is recorded with
    // ADD_FAILURE, the half-made window is deleted and null is returned. The caller has to check
    // for null itself.
    VRNCaliJoyGraphics* MakePlot(int w, int h, const float calibration[6])
    {
        joystick.SetCalibration(calibration);
        auto* g = new VRNCaliJoyGraphics;
        if (!g->Create(App.background, 10, 10, w, h, &joystick)) {
            ADD_FAILURE() << GetError();
            delete g;
            return nullptr;
        }
        return g;
    }
    // The dialog writes its six values to out when it is confirmed, so out has to outlive the
    // dialog.
    VRNCaliJoyDialog* MakeDialog(float* out)
    {
        auto* d = new VRNCaliJoyDialog;
        if (!d->Create(App.background, App.look, &joystick, out)) {
            ADD_FAILURE() << GetError();
            delete d;
            return nullptr;
        }
        return d;
    }
    void CloseNow(yWindow* w)
    {
        w->Close();
        delete w;
    }
    // Value runs from 0 to 100, where 100 is white, 0xffff. Converting through the screen's own
    // driver gives the expected grey the same 16-bit rounding as that driver's pixels.
    uint16_t Grey(float value)
    {
        const yHSVColor c = {0, 0, value, 255};
        return uint16_t(screen.driver.HSVToPixel(&c));
    }
    VRNScreenHarness screen;
    yTestJoystick joystick;
};

// A plot of 201 x 101 pixels over -100..100 both ways: column x shows the
// value x - 100, row y the values around 2 y - 100. Each pixel is the grey
// of the brighter of its column's and its row's decade.
TEST_F(CaliJoy, PlotPixelsOfARangeOf200)
{
    // Minimum, middle and maximum of x, followed by the same three for y.
    const float c[6] = {-100, 0, 100, -100, 0, 100};
    VRNCaliJoyGraphics* g = MakePlot(201, 101, c);
    ASSERT_TRUE(g);
    screen.Paint();
    auto at = [&](int x, int y) { return screen.At(10 + x, 10 + y); };
    // These are the levels of m = 50 in the table of CalibrationGrid: about 16.7 for the ones,
    // 66.7 for the tens and 100 for the hundreds.
    const uint16_t grey[3] = {Grey((100 - (50.0f / 10 - 1) * 75 / 9) / 4),
                              Grey(100 - (50.0f / 10 - 1) * 75 / 9), Grey(100)};
    EXPECT_EQ(grey[2], 0xffff);
    const uint16_t magenta = 0xf81f, red = 0xf800;
    const int r = g->labelFont->Height() * 2 / 3;
    ASSERT_GT(r, 2);
    // Column 10 shows -90, a multiple of ten, and gets decade 1; columns 0, 100 and 200 show -100,
    // 0 and 100 and get decade 2. A row spans two values, so the same steps are 5 and 50 rows.
    auto decadeOfColumn = [](int x) { return x % 100 == 0 ? 2 : x % 10 == 0 ? 1 : 0; };
    auto decadeOfRow = [](int y) { return y % 50 == 0 ? 2 : y % 5 == 0 ? 1 : 0; };
    int reds[4] = {};  // top, left, right, bottom
    for (int y = 0; y < 101; y++) {
        for (int x = 0; x < 201; x++) {
            const bool arm = (y == 50 && x != 100 && std::abs(x - 100) <= r) ||
                             (x == 100 && y != 50 && std::abs(y - 50) <= r);
            const uint16_t p = at(x, y);
            if (arm) {
                EXPECT_EQ(p, magenta) << x << " " << y;
            } else if (p == red) {
                // Red pixels belong to the labels. They are only counted by side, since their
                // shapes depend on the font, and each side must have more than ten. Every other
                // pixel has to match the grid exactly.
                reds[y < 25 ? 0 : y >= 76 ? 3 : x < 100 ? 1 : 2]++;
            } else {
                ASSERT_EQ(p, grey[std::max(decadeOfColumn(x), decadeOfRow(y))]) << x << " " << y;
            }
        }
    }
    EXPECT_EQ(at(100, 50), 0xffff);  // the centre stays clear
    EXPECT_NE(at(100 - r - 1, 50), magenta);
    EXPECT_NE(at(100, 50 + r + 1), magenta);
    for (int n : reds)
        EXPECT_GT(n, 10);
    CloseNow(g);
}

// A driver whose bitmaps fail on demand, for the direct drawing path.
class BitmapFailingDriver : public yGraphics16Mem {
public:
    // Fails in the way a driver reports failure, with an error text and false. While fail is off
    // it is the plain memory driver, so one object can serve both passes.
    bool CreateBitmap(yBitmap** out, int width, int height) override
    {
        if (fail) {
            SetError("no bitmap\n");
            return false;
        }
        return yGraphics16Mem::CreateBitmap(out, width, height);
    }
    bool fail = false;
};

TEST_F(CaliJoy, DirectDrawingGivesTheSamePicture)
{
    const float c[6] = {-32768, 1000, 32768, -20000, -5000, 32767};
    VRNCaliJoyGraphics* g = MakePlot(300, 150, c);
    ASSERT_TRUE(g);
    BitmapFailingDriver driver;
    ASSERT_TRUE(driver.Init());
    std::vector<uint16_t> pictures[2];
    for (bool fail : {false, true}) {
        yTestCanvas canvas;
        driver.fail = false;
        ASSERT_TRUE(canvas.Init(&driver, 300, 150));
        // Failing starts only after the canvas is set up, so it can hit nothing but bitmaps asked
        // for while drawing.
        driver.fail = fail;
        canvas.region->Clear(0x1234);
        ClearError();
        g->Draw(canvas.region);
        EXPECT_EQ(GetError(), nullptr);  // the failure only degrades drawing
        // The bool picks the slot: 0 for the pass with bitmaps, 1 for the direct one. Copying
        // width * height pixels in one go relies on canvas rows without padding.
        pictures[fail].assign(canvas.Pixels(), canvas.Pixels() + 300 * 150);
    }
    EXPECT_EQ(pictures[0], pictures[1]);
    screen.Paint();
    EXPECT_EQ(screen.Picture(10, 10, 300, 150), pictures[0]);
    CloseNow(g);
}

TEST_F(CaliJoy, StoredCalibrationsThatAreNoNumbersPlotInBoundedTime)
{
    const float inf = std::numeric_limits<float>::infinity();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // Huge, reversed, collapsed, infinite and NaN ranges. At 16777216, which is 2^24, adding 1 to
    // a float gives the same float again, so a grid loop that counts up by ones would never end
    // and the test would hang.
    const float rows[][6] = {
        {-1e30f, 0, 1e30f, -1e30f, 0, 1e30f},
        {1e30f, 1e30f, 1e30f, -1e30f, -1e30f, -1e30f},
        {1e20f, 1e20f, 1e20f, 1e20f, 1e20f, 1e20f},
        {nan, nan, nan, nan, nan, nan},
        {-inf, 0, inf, inf, 0, -inf},
        {16777216, 16777216, 16777300, 0, 5, 3},
        {-1e30f, 1e30f, 1e30f, nan, inf, 0},
    };
    for (const auto& c : rows) {
        VRNCaliJoyGraphics* g = MakePlot(200, 100, c);
        ASSERT_TRUE(g);
        screen.Paint();
        // A shown NaN repaints only when the stored bytes change.
        g->InvalidateAll();
        screen.Paint();
        // NaN is unequal even to itself, so comparing the shown values as floats would find a
        // change and ask for a redraw at every step.
        ASSERT_TRUE(screen.Step());
        EXPECT_EQ(g->GetFlags() & kWindowRedraw, 0u);
        CloseNow(g);
    }
}

// The minimum and maximum cover all positions seen since the dialog opened, and the middle is the
// position at the moment of confirming. Here y goes 200, 50, 500, 250 and gives 50, 250, 500; the
// mean of the ends would be 275.
TEST_F(CaliJoy, ConfirmingCopiesTheJoysticksCalibration)
{
    struct Row {
        const char* what;
        int key;  // 0: the OK button
        bool confirms;
    } rows[] = {{"o", 'o', true},       {"Enter", 13, true}, {"Space", ' ', true},
                {"OK button", 0, true}, {"O", 'O', false},   {"Esc", 27, false},
                {"x", 'x', false}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        joystick.calibrationsBegun = joystick.calibrationsEnded = 0;
        joystick.Hold({100, 200}, 0);
        // The sevens show whether the dialog wrote anything: a key that does not confirm must
        // leave all six in place.
        float out[6] = {7, 7, 7, 7, 7, 7};
        VRNCaliJoyDialog* d = MakeDialog(out);
        ASSERT_TRUE(d);
        EXPECT_EQ(joystick.calibrationsBegun, 1);
        EXPECT_TRUE(d->calibrating);
        joystick.Queue({0, 50}, 0);
        joystick.Queue({300, 500}, 0);
        joystick.Queue({150, 250}, 0);
        for (int i = 0; i < 3; i++)
            ASSERT_TRUE(screen.Step());
        if (row.key)
            screen.Type(row.key);
        else
            d->okButton->Click();
        for (int i = 0; i < 3; i++)
            ASSERT_TRUE(screen.Step());
        EXPECT_EQ(d->done, row.confirms);
        EXPECT_EQ(d->calibrating, !row.confirms);
        const std::vector<float> want = row.confirms ? std::vector<float>{0, 150, 300, 50, 250, 500}
                                                     : std::vector<float>{7, 7, 7, 7, 7, 7};
        EXPECT_EQ(std::vector<float>(out, out + 6), want);
        EXPECT_EQ(joystick.calibrationsEnded, row.confirms ? 1 : 0);
        EXPECT_TRUE(App.background->FindById(d->GetId()));  // its owner closes it
        CloseNow(d);
        // One end for one begin on both paths: closing ends a calibration that is still running,
        // but does not end a confirmed one a second time.
        EXPECT_EQ(joystick.calibrationsEnded, 1);
    }
}

TEST_F(CaliJoy, DialogPictures)
{
    for (int language : {0, 1}) {
        SetLanguage(language);
        for (float range : {200.0f, 65536.0f}) {
            const float half = range / 2;
            joystick.Hold({-half, -half}, 0);
            float out[6];
            VRNCaliJoyDialog* d = MakeDialog(out);
            ASSERT_TRUE(d);
            joystick.Queue({half, half}, 0);
            // For the range 200 the stick ends at 10, -20 after visiting both corners, which puts
            // the middle off centre on both axes.
            joystick.Queue({half * 0.1f, -half * 0.2f}, 0);
            for (int i = 0; i < 3; i++)
                ASSERT_TRUE(screen.Step());
            const std::string name =
                "calibrate_" + std::to_string(int(range)) + (language ? "_de" : "_en");
            EXPECT_TRUE(screen.WindowMatchesGolden(d, VARNELO_TEST_DATA_DIR "/golden", name));
            CloseNow(d);
        }
    }
}

}  // namespace
