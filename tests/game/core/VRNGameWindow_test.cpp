// The game window on the memory driver in its three ways to the screen: an
// own bitmap copied to a direct screen; a back region copied (capability 4);
// a back region presented by page flipping. The player windows are stand-ins
// that paint a numbered pattern. Every frame on the screen is compared with
// the frame composed naively from the parts; the tilt of a crash fade with
// an independent float computation of its rows.
#include "game/core/VRNGameWindow.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "game/core/VRNApp.h"
#include "game/core/VRNGame.h"
#include "lib/base/yError.h"
#include "lib/base/yTimer.h"
#include "lib/gfx/yBitmap.h"
#include "lib/gfx/yColor.h"
#include "lib/gfx/yFontVBI.h"
#include "lib/gfx/yRegion16.h"
#include "tests/support/yGolden.h"
#include "tests/support/yGraphics16Mem.h"
#include "tests/support/yTestWindow.h"

namespace {

// The stand-in player window: a numbered pattern, its paints counted.
class StandInView : public VRNPlayerView {
public:
    // Reference() and Expected() read base at once, but the screen follows only after a repaint,
    // so a test that changes it must also call Invalidate() or TickView().
    uint32_t base = 0;
    // Counted in Draw(), so a test can tell a repainted view from one whose old pixels were merely
    // copied.
    int paints = 0;
    int ticks = 0;
    int polygons = 0;
    // Moved by the game clock: a slow machine's copy (see the tilt tests).
    yFakeClock* clock = nullptr;
    uint32_t advancePerPaint = 0;

    // The picture depends on nothing but base and the window's size, which is what lets Views()
    // compute it again without the window.
    void Draw(yRegion* region) override
    {
        ++paints;
        DrawTestPattern(region, GetWidth(), GetHeight(), base, false);
    }
    // Invalidating here makes each Frame() repaint all views. Tests that need idle frames call
    // Update() without TickViews().
    void TickView() override
    {
        ++ticks;
        Invalidate();
    }
    int GetPolygonCount() override { return polygons; }
};

// Filled by MakeStandIn while the window creates its views and nulled by CloseWindow(), so usable
// only between OpenWindow() and CloseWindow().
StandInView* gViews[2] = {};

// Takes the place of the MakePlayerView hook. On a failed Create the half-made view is deleted
// here and the caller gets null.
VRNPlayerView* MakeStandIn(int x, int y, int width, int height, VRNGame*, int player, bool,
                           yRegion* display)
{
    auto* view = new StandInView;
    if (!view->Create(nullptr, x, y, width, height, kWindowNoOverlapClip, 0, display)) {
        delete view;
        return nullptr;
    }
    // 0x1111 for player 0 and 0x2222 for player 1: different patterns, so views drawn in each
    // other's place would fail the comparison.
    view->base = 0x1111u * uint32_t(player + 1);
    // 100 and 101 polygons, so the sum of 201 shows that both views were asked.
    view->polygons = 100 + player;
    gViews[player] = view;
    return view;
}

// Open() turns the mode into driver settings: OwnBitmap asks for no back region, the other two ask
// for one and differ in capabilities and flipping.
enum class Mode { OwnBitmap, BackCopied, BackFlipped };
const char* Name(Mode m)
{
    return m == Mode::OwnBitmap ? "own bitmap" : m == Mode::BackCopied ? "back copied" : "flipped";
}

// A test calls Open(), then Frame() as often as needed, compares Screen() with Reference() or
// Expected(), and calls CloseWindow() before the next Open(). The driver, the game and the font
// live on between windows, so a test that loops over modes must itself reset the texts and fades
// it has set.
class GameWindow : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The hook is global and read when a window creates its views, so it is swapped before any
        // OpenWindow() and put back in TearDown().
        saved = MakePlayerView;
        MakePlayerView = &MakeStandIn;
        ASSERT_TRUE(driver.Init());
    }
    void TearDown() override
    {
        // The window goes before the font it draws its status line with. This also runs after a
        // failed assertion has left a test early with its window still open.
        CloseWindow();
        if (App.vectorFont) {
            App.vectorFont->Done();
            delete App.vectorFont;
            App.vectorFont = nullptr;
        }
        MakePlayerView = saved;
        // Done for every test, so that one which stops early cannot leave its fake time to the
        // tests after it.
        clock.Uninstall();
    }
    void Open(Mode m, int w, int h, int players, int viewHeight)
    {
        // width and height must match the driver's screen: Screen() and the reference pictures
        // take their size and row length from them.
        mode = m;
        width = w;
        height = h;
        yRegion* screen = nullptr;
        ASSERT_TRUE(driver.GraphicsOn(&screen, w, h, m != Mode::OwnBitmap, -1, -1, -1, -1));
        if (m == Mode::BackCopied)
            driver.SetCapabilities(kGfxCapDirectScreen);
        if (m == Mode::BackFlipped) {
            driver.SetCapabilities(0);
            driver.SetFlipping(true);
        }
        // Made by the first Open() of a test and kept for the later ones; TearDown() frees it.
        if (!App.vectorFont) {
            const yRGBColor grey = {192, 192, 192, 255};
            App.vectorFont = new yFontVBI;
            ASSERT_TRUE(App.vectorFont->Create(driver.ColorToPixel(&grey), 16, 1.0f, 2.0f, 2.0f,
                                               true, 0.0f));
        }
        OpenWindow(players, viewHeight);
    }
    // Separate from Open() so that a test can put a new window on a driver that is already on.
    void OpenWindow(int players, int viewHeight)
    {
        window = new VRNGameWindow;
        ASSERT_TRUE(window->Create(&driver, &game, players, viewHeight)) << GetError();
    }
    // May be called again with no window open: then it only clears the view pointers. TearDown()
    // relies on this after tests that close their own window.
    void CloseWindow()
    {
        if (window) {
            window->Close();
            delete window;
        }
        window = nullptr;
        gViews[0] = gViews[1] = nullptr;
    }
    // The order matters: TickViews() marks the views as changed, and Update() then paints them and
    // brings the frame to the screen.
    void Frame()
    {
        int key = 0;
        window->TickViews();
        ASSERT_TRUE(window->Update(0, 0, 0, &key, false));
    }
    std::vector<uint16_t> Screen() const
    {
        // A copy, since later frames draw over the driver's pixels. Rows follow each other without
        // padding, so pixel x,y is at y * width + x.
        return std::vector<uint16_t>(driver.GetScreenPixels(),
                                     driver.GetScreenPixels() + width * height);
    }
    // The untilted frame: black, the views' patterns, the status line.
    std::vector<uint16_t> Reference()
    {
        std::vector<uint16_t> pixels = Views();
        AddStatus(&pixels);
        return pixels;
    }
    std::vector<uint16_t> Views()
    {
        // The zero fill is the expected black of the bands around the views.
        std::vector<uint16_t> pixels(size_t(width * height), 0);
        for (int p = 0; p < window->players; ++p) {
            yRegion16 r;
            // The region starts at the player's viewTop, so the pattern is drawn in the same
            // window coordinates as in StandInView::Draw(). The layout is taken from the window
            // itself; ViewTopsShareTheSpareLinesEqually checks that against fixed numbers.
            r.Init(width, height, 0, window->viewTop[p], 0, 0, width, window->viewHeight, &driver,
                   pixels.data());
            DrawTestPattern(&r, width, window->viewHeight, gViews[p]->base, false);
        }
        return pixels;
    }
    void AddStatus(std::vector<uint16_t>* pixels)
    {
        // Without a text nothing is cleared either, so a view that reaches up to the top keeps its
        // first rows.
        if (!game.statusText[0])
            return;
        yRegion16 r;
        r.Init(width, height, 0, 0, 0, 0, width, height, &driver, pixels->data());
        // Clears only lines above the first view. With viewTop 0 the height is 0, and the text
        // lies directly on the view's picture.
        r.FillRect(0, 0, width, std::min(window->viewTop[0], App.vectorFont->Height()), 0);
        // The hue of 30 is orange; statusAlpha serves as the brightness, so 0 gives black text and
        // 100 the full colour.
        const yHSVColor hsv = {30.0f, 100.0f, float(game.statusAlpha), 255};
        // The window under test draws with this same font, so its colour is put back after use.
        const uint32_t old = App.vectorFont->GetColor();
        App.vectorFont->SetColor(driver.HSVToPixel(&hsv));
        App.vectorFont->DrawString(&r, 0, 0, game.statusText);
        App.vectorFont->SetColor(old);
    }
    // The rows of player p's window at fade f, from the untilted picture,
    // by the tilt's formulas computed independently in double.
    void TiltPlayer(std::vector<uint16_t>* out, const std::vector<uint16_t>& flat, int p, int fade,
                    bool cutOff)
    {
        const int top = window->viewTop[p], vh = window->viewHeight;
        // A fade of 50 gives an angle of -45 degrees, 100 a right angle. Fade 0 must not come
        // here: the source row below is divided by sin(a).
        const double a = -fade * 3.14159265358979 / 200.0;
        const double w2 = width / 2.0, h2 = vh / 2.0;
        yRegion16 src;
        // The source is the flat picture, never the one being written: a row may come from above
        // or below its own place, where the output is already tilted.
        src.Init(width, height, 0, 0, 0, 0, width, height, &driver,
                 const_cast<uint16_t*>(flat.data()));
        yRegion16 dst;
        dst.Init(width, height, 0, 0, 0, 0, width, height, &driver, out->data());
        const yRGBColor grey = {40, 40, 40, 255};
        const uint32_t greyPixel = driver.ColorToPixel(&grey);
        for (int r = 0; r < vh; ++r) {
            uint16_t* row = out->data() + (top + r) * width;
            // Each row starts black, so every continue below leaves a black row.
            std::fill(row, row + width, 0);
            // At 100 the cosine in the next formula reaches 0, and beyond it the picture would be
            // seen from behind.
            if (std::abs(fade) >= 100)
                continue;
            // k is the scale of the row. Width 320, height 200, fade 50, row 80: k = 1 - 20 / 160
            // = 0.875, the source row s is 68 and the margin m is 20, so row 68 is squeezed into
            // 280 pixels. Row 100, the middle, has k = 1 and stays as it is.
            const double k = 1.0 - ((r - h2) * std::sin(a)) / (std::cos(a) * w2);
            // Stops before the division by k: near 0 the source row would be huge, and a negative
            // k has no picture.
            if (k <= 0.0001)
                continue;
            const double s = std::floor((w2 / k - w2) / std::sin(a) + h2 + 0.5);
            if (s < 0 || s >= vh)
                continue;
            // Above k = 1 the margin is negative: in the example, row 120 has k = 1.125 and m =
            // -20, a row 360 wide whose ends are cut off by the region's clipping.
            const int m = int(std::floor((1.0 - k) * w2 + 0.5));
            if (cutOff)
                dst.FillRect(m, top + r, width - 2 * m, 1, greyPixel);
            else
                dst.StretchRegion(m, top + r, width - 2 * m, 1, &src, 0, top + int(s), width, 1);
        }
    }
    // The whole frame with the players' fades.
    std::vector<uint16_t> Expected()
    {
        // The flat picture is kept beside the output as the source for the tilt. The status line
        // is added last, so it is never tilted.
        const std::vector<uint16_t> flat = Views();
        std::vector<uint16_t> out = flat;
        for (int p = 0; p < window->players; ++p)
            if (game.fade[p] != 0)
                TiltPlayer(&out, flat, p, game.fade[p], false);
        AddStatus(&out);
        return out;
    }
    // Compares as many pixels as a has, so b must not be shorter. where is written only when a
    // difference is found.
    bool Same(const std::vector<uint16_t>& a, const std::vector<uint16_t>& b, std::string* where)
    {
        for (size_t i = 0; i < a.size(); ++i) {
            if (a[i] != b[i]) {
                char text[64];
                snprintf(text, sizeof text, "first difference at %d,%d", int(i % width),
                         int(i / width));
                *where = text;
                return false;
            }
        }
        return true;
    }

    VRNPlayerViewMaker saved = nullptr;
    yGraphics16Mem driver;
    yFakeClock clock;
    VRNGame game;
    VRNGameWindow* window = nullptr;
    Mode mode = Mode::OwnBitmap;
    int width = 0;
    int height = 0;
};

TEST_F(GameWindow, ViewTopsShareTheSpareLinesEqually)
{
    // The spare lines are divided by players + 1, rounded down. For 480 lines and two views of
    // 200: 80 / 3 = 26, so the tops are 26 and 26 + 200 + 26 = 252. One spare line for one player
    // gives 1 / 2 = 0. top1 is not looked at for one player.
    struct Case {
        int height, players, viewHeight, top0, top1;
    } const cases[] = {
        {480, 1, 480, 0, 0},    {480, 2, 240, 0, 240},  {480, 1, 400, 40, 0},
        {480, 2, 200, 26, 252}, {600, 2, 240, 40, 320}, {768, 1, 767, 0, 0},
    };
    // Only for the font and the width; the loop then sets its own screen heights and windows.
    Open(Mode::OwnBitmap, 640, 480, 1, 480);
    CloseWindow();
    for (const Case& c : cases) {
        yRegion* screen = nullptr;
        ASSERT_TRUE(driver.GraphicsOn(&screen, 640, c.height, false, -1, -1, -1, -1));
        height = c.height;
        OpenWindow(c.players, c.viewHeight);
        EXPECT_EQ(window->viewTop[0], c.top0) << c.height << " " << c.players;
        if (c.players > 1) {
            EXPECT_EQ(window->viewTop[1], c.top1) << c.height;
            EXPECT_EQ(gViews[1]->GetY1(), c.top1);
        }
        EXPECT_EQ(gViews[0]->GetY1(), c.top0);
        EXPECT_EQ(gViews[0]->GetHeight(), c.viewHeight);
        CloseWindow();
    }
}

TEST_F(GameWindow, ThePolygonCountSumsTheViewsAndTickViewsTicksEach)
{
    Open(Mode::OwnBitmap, 320, 240, 2, 100);
    EXPECT_EQ(window->GetPolygonCount(), 201);
    window->TickViews();
    EXPECT_EQ(gViews[0]->ticks, 1);
    EXPECT_EQ(gViews[1]->ticks, 1);
}

TEST_F(GameWindow, OneFullHeightPlayerHasTheStatusLineOverTheView)
{
    Open(Mode::BackFlipped, 320, 200, 1, 200);
    snprintf(game.statusText, sizeof game.statusText, "%s", "Flags 3/5");
    game.statusAlpha = 100;
    // More than one frame, because page flipping changes the surface each time and the text must
    // be right on each of them.
    for (int f = 0; f < 3; ++f) {
        Frame();
        std::string where;
        EXPECT_TRUE(Same(Screen(), Reference(), &where)) << f << ": " << where;
    }
    const uint16_t* s = driver.GetScreenPixels();
    int lit = 0;
    // Counts pixels in the text's rows with a red field above 16 of 31: in 5-6-5 pixels red is the
    // top five bits, and 0x8000 is 16 there.
    for (int i = 0; i < 320 * App.vectorFont->Height(); ++i)
        lit += s[i] != 0 && s[i] != 0x1111 && (s[i] & 0xF800) > 0x8000;
    EXPECT_GT(lit, 0);  // orange text
}

// Random frames in the three modes: every frame equals the composed one;
// Present only on changed frames; nothing repainted that did not change.
TEST_F(GameWindow, RandomFramesMatchTheComposedFrameInEveryMode)
{
    const char* const texts[] = {"", "Flags 1/5", "Time out!", "Level made"};
    for (Mode m : {Mode::OwnBitmap, Mode::BackCopied, Mode::BackFlipped}) {
        for (int players : {1, 2}) {
            SCOPED_TRACE(std::string(Name(m)) + (players == 1 ? " one" : " two"));
            // The game outlives the windows, so each combination starts with no text of the one
            // before.
            game.statusText[0] = 0;
            game.statusAlpha = 0;
            Open(m, 320, 240, players, players == 1 ? 200 : 110);
            // A fixed seed for each combination, so a failure comes back at the same frame. Two
            // players in BackCopied, for example, use 1234 + 14 + 1 = 1249.
            std::mt19937 random(1234u + unsigned(players) * 7u + unsigned(m));
            for (int frame = 0; frame < 120; ++frame) {
                const int presents = driver.GetPresentCount();
                // Taken before the random step, so the differences checked below belong to this
                // frame alone.
                const int paints[2] = {gViews[0]->paints, players > 1 ? gViews[1]->paints : 0};
                // Means only that something may have changed, as a draw can repeat the old value.
                // So the checks demand no work from an unchanged frame, but no Present or repaint
                // from a changed one.
                bool changed = frame == 0;
                // One draw in seven, the value 6, does nothing and gives the idle frames that the
                // repaint checks need.
                switch (random() % 7) {
                    case 0:
                    case 1: {
                        StandInView* v = gViews[random() % unsigned(players)];
                        v->base = random() & 0xFFFF;
                        v->Invalidate();
                        changed = true;
                        break;
                    }
                    case 2:
                        snprintf(game.statusText, sizeof game.statusText, "%s",
                                 texts[random() % 4]);
                        changed = true;  // maybe the same text: then nothing changes
                        break;
                    case 3:
                        game.statusAlpha = int(random() % 101);
                        changed = true;
                        break;
                    case 4:
                        CloseWindow();
                        // The new views start again with their first base and a paint count of 0,
                        // while text and fade stay in the game, so the new window's first frame
                        // may already be tilted.
                        OpenWindow(players, players == 1 ? 200 : 110);
                        changed = true;
                        break;
                    case 5: {
                        // A fade lasts over the following frames until another draw replaces it;
                        // the three zeros make sure that flat frames come back often.
                        static const int kFades[] = {0, 0, 0, 25, -60, 99, 100};
                        game.fade[random() % unsigned(players)] = kFades[random() % 7];
                        changed = true;
                        break;
                    }
                    default:
                        break;
                }
                const bool fading = game.fade[0] != 0 || (players > 1 && game.fade[1] != 0);
                int key = 0;
                // Called without TickViews(), which would invalidate every view and leave no idle
                // frame to check.
                ASSERT_TRUE(window->Update(0, 0, 0, &key, false));
                std::string where;
                ASSERT_TRUE(Same(Screen(), Expected(), &where))
                    << "frame " << frame << ": " << where;
                if (fading) {
                    EXPECT_EQ(driver.GetPresentCount(), presents) << frame;
                }
                if (m == Mode::BackFlipped) {
                    EXPECT_LE(driver.GetPresentCount() - presents, 1);
                    if (!changed) {
                        EXPECT_EQ(driver.GetPresentCount(), presents) << frame;
                    }
                } else {
                    EXPECT_EQ(driver.GetPresentCount(), presents) << frame;
                }
                if (!changed && !fading && frame > 1) {
                    EXPECT_EQ(gViews[0]->paints, paints[0]) << frame;
                }
            }
            CloseWindow();
            game.fade[0] = game.fade[1] = 0;
        }
    }
}

TEST_F(GameWindow, BandsArePaintedOnlyWhenTheyChange)
{
    for (Mode m : {Mode::OwnBitmap, Mode::BackCopied, Mode::BackFlipped}) {
        SCOPED_TRACE(Name(m));
        Open(m, 320, 240, 2, 100);
        // Two frames, so that with page flipping both surfaces have their bands painted before the
        // marks are set. A later first painting would wipe a mark out.
        Frame();
        Frame();
        // A mark in the top band of the back surface stays there while
        // only the views and the status line change.
        const int marker = 5 * 320 + 7;
        uint16_t* back = m == Mode::OwnBitmap
                             ? static_cast<yBitmap16*>(window->ownBitmap)->GetPixels()
                             : driver.GetBackPixels();
        // Row 5, column 7: inside the top band, which is (240 - 200) / 3 = 13 lines high.
        back[marker] = 0xABCD;
        // Flipping exchanges the two surfaces, so both get the mark: a copy of the band from
        // either would otherwise remove it.
        if (m == Mode::BackFlipped)
            driver.GetScreenPixels()[marker] = 0xABCD;
        for (int f = 0; f < 6; ++f) {
            gViews[f & 1]->base += 0x0101;
            gViews[f & 1]->Invalidate();
            Frame();
            EXPECT_EQ(back[marker], 0xABCD) << f;
        }
        CloseWindow();
    }
}

// Frames of a crash fade: rows from an independent float computation.
class Tilt : public GameWindow {
protected:
    // Player 1's window at fade f, from the untilted picture.
    std::vector<uint16_t> Tilted(const std::vector<uint16_t>& flat, int fade, bool cutOff)
    {
        // Starts from the flat picture, so everything outside player 1's window is expected
        // unchanged.
        std::vector<uint16_t> out = flat;
        TiltPlayer(&out, flat, 0, fade, cutOff);
        return out;
    }
};

TEST_F(Tilt, FadeRowsFollowTheTiltFormulas)
{
    for (Mode m : {Mode::BackCopied, Mode::BackFlipped}) {
        for (int fade : {50, -50, 30, 90, 100, -100}) {
            SCOPED_TRACE(std::string(Name(m)) + " fade " + std::to_string(fade));
            Open(m, 320, 240, 1, 200);
            Frame();
            // Taken before the fade starts. No status text is set in this test, so the flat
            // picture holds just the view and the bands.
            const std::vector<uint16_t> flat = Reference();
            const int presents = driver.GetPresentCount();
            game.fade[0] = fade;
            Frame();
            std::string where;
            EXPECT_TRUE(Same(Screen(), Tilted(flat, fade, false), &where)) << where;
            gViews[0]->base ^= 0x0F0F;  // the view keeps changing while the fade runs
            gViews[0]->Invalidate();
            Frame();
            EXPECT_TRUE(Same(Screen(), Tilted(Reference(), fade, false), &where)) << where;
            EXPECT_EQ(driver.GetPresentCount(), presents);  // never Present while fading
            game.fade[0] = 0;
            // The first frame after the fade must replace all tilted and black rows with the flat
            // picture.
            Frame();
            EXPECT_TRUE(Same(Screen(), Reference(), &where)) << where;
            CloseWindow();
        }
    }
}

// A clock that moves 1 ms at every reading: a slow copy.
uint32_t gTicks = 0;
// Time here counts the readings, not the real time, so the row where the copy is cut off is the
// same on every machine. gTicks is never reset; only differences count.
uint32_t TickingTime(void*)
{
    return ++gTicks;
}
void NoSleep(void*, int32_t)
{
}

TEST_F(Tilt, ACopyPast40MsGivesDarkGreyRows)
{
    // With the time standing still, even a slow machine copies the first fade whole.
    clock.Install();
    Open(Mode::BackCopied, 320, 240, 1, 240);
    Frame();
    const std::vector<uint16_t> flat = Reference();
    // The fake clock stands: the whole picture is copied.
    game.fade[0] = 60;
    Frame();
    std::string where;
    EXPECT_TRUE(Same(Screen(), Tilted(flat, 60, false), &where)) << where;
    // The clock moves during the copy: from the 40th picture row on the rows
    // between the margins are dark grey.
    const yTimeSource ticking = {&TickingTime, &NoSleep, nullptr};
    SetTimeSource(&ticking);
    game.fade[0] = 61;
    Frame();
    // Ends the ticking time after the one frame that needs it.
    clock.Install();
    const std::vector<uint16_t> full = Tilted(flat, 61, false);
    // The expected screen is put together from two pictures with the same tilt: rows from full up
    // to the cut-off, from grey after it.
    const std::vector<uint16_t> grey = Tilted(flat, 61, true);
    const std::vector<uint16_t> screen = Screen();
    int pictureRows = 0, greyRows = 0;
    for (int r = 0; r < 240; ++r) {
        const uint16_t* row = full.data() + r * 320;
        if (std::all_of(row, row + 320, [](uint16_t v) { return v == 0; }))
            continue;  // a black row of the tilt reads no clock
        ++pictureRows;
        // The count includes the present row: with one reading of 1 ms for each picture row, the
        // 40th is the first to reach 40 ms, so it is already grey.
        const std::vector<uint16_t>& expected = pictureRows >= 40 ? grey : full;
        greyRows += pictureRows >= 40;
        ASSERT_TRUE(std::equal(screen.begin() + r * 320, screen.begin() + (r + 1) * 320,
                               expected.begin() + r * 320))
            << "row " << r;
    }
    // Without this, a tilt with fewer than 40 picture rows would pass without testing the cut-off.
    EXPECT_GT(greyRows, 100);
}

TEST_F(Tilt, ExtremeFadesDrawWithoutOverflow)
{
    // Fades beyond the range and k just above 0.0001, where the source row
    // is huge: every row black or inside the window.
    for (int fade : {99, -99, 98, 150, -1000, 1}) {
        SCOPED_TRACE(fade);
        Open(Mode::OwnBitmap, 1024, 768, 2, 300);
        Frame();
        game.fade[0] = fade;
        // Opposite signs tilt the two windows in opposite directions in the same frame.
        game.fade[1] = -fade;
        Frame();
        // The tilted frame itself is not compared; the flat frame after it must have left no trace
        // of it in the views or the bands.
        game.fade[0] = game.fade[1] = 0;
        Frame();
        std::string where;
        EXPECT_TRUE(Same(Screen(), Reference(), &where)) << where;
        CloseWindow();
    }
}

TEST_F(Tilt, AFadeFromTheFirstFrameKeepsItsTiltWhenTheBandsAreCopied)
{
    // Everything is marked in the first frame, the bands too: copying the
    // bands must not put the flat picture back over the tilted one.
    for (Mode m : {Mode::OwnBitmap, Mode::BackCopied, Mode::BackFlipped}) {
        SCOPED_TRACE(Name(m));
        // Set before the window exists, so no flat frame ever reaches the screen; the expected
        // picture is built from the parts alone.
        game.fade[0] = 40;
        Open(m, 320, 240, 1, 180);
        Frame();
        std::string where;
        EXPECT_TRUE(Same(Screen(), Tilted(Reference(), 40, false), &where)) << where;
        game.fade[0] = 0;
        CloseWindow();
    }
}

// Pictures a person has looked at: a two-player frame with its status line
// and a crash fade of 30, 60 and 90 in player 1's window.
TEST_F(Tilt, Screenshots)
{
    Open(Mode::BackCopied, 640, 480, 2, 220);
    snprintf(game.statusText, sizeof game.statusText, "%s", "Flags 2/5  Time 1:23");
    game.statusAlpha = 100;
    Frame();
    EXPECT_TRUE(MatchesGolden(VARNELO_TEST_DATA_DIR "/golden", "gamewin_two_players",
                              driver.GetScreenPixels(), 640, 480));
    CloseWindow();
    // The fade pictures show the view alone, without a status line over it.
    game.statusText[0] = 0;
    for (int fade : {30, 60, 90}) {
        Open(Mode::BackFlipped, 640, 480, 1, 480);
        // A flat frame comes first, so that the fade begins on a window already drawn, as in
        // FadeRowsFollowTheTiltFormulas.
        Frame();
        game.fade[0] = fade;
        Frame();
        EXPECT_TRUE(MatchesGolden(VARNELO_TEST_DATA_DIR "/golden",
                                  "gamewin_fade" + std::to_string(fade), driver.GetScreenPixels(),
                                  640, 480));
        game.fade[0] = 0;
        CloseWindow();
    }
}

}  // namespace
