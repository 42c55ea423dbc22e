// Full screen with a real mode switch: an Xorg server with the dummy video
// driver on a 1024x768 desktop. The tests skip when that server is not
// installed or can not start here.
#include <gtest/gtest.h>

#include <string>

#include "lib/base/yError.h"
#include "platform/x11/yX11.h"
#include "tests/support/yTestRequire.h"
#include "tests/support/yTestXInput.h"
#include "tests/support/yTestXorg.h"

namespace {

// Modes at a refresh rate that none of the server's built-in modes has, so
// that the list holds these alone; two 800x600 modes differ in their clock.
const char kConfig[] = R"(
Section "ServerFlags"
  Option "AutoAddDevices" "false"
  Option "AutoEnableDevices" "false"
EndSection
Section "Device"
  Identifier "dummy"
  Driver "dummy"
  VideoRam 16384
EndSection
Section "Monitor"
  Identifier "monitor"
  HorizSync 20.0 - 35.0
  VertRefresh 41.0 - 43.0
  Modeline "1024x768" 45.50 1024 1048 1184 1344 768 771 777 806
  Modeline "800x600" 27.85 800 840 968 1056 600 601 605 628
  Modeline "800x600b" 29.01 800 840 968 1100 600 601 605 628
  Modeline "640x480" 17.64 640 656 752 800 480 490 492 525
EndSection
Section "Screen"
  Identifier "screen"
  Device "dummy"
  Monitor "monitor"
  DefaultDepth 24
  SubSection "Display"
    Depth 24
    Modes "1024x768" "800x600" "800x600b" "640x480"
  EndSubSection
EndSection
)";

constexpr int kDesktopW = 1024, kDesktopH = 768;

struct Mode {
    int width, height, dotClock;
    bool operator==(const Mode& o) const
    {
        return width == o.width && height == o.height && dotClock == o.dotClock;
    }
};
std::ostream& operator<<(std::ostream& out, const Mode& m)
{
    return out << m.width << "x" << m.height << " at " << m.dotClock << " kHz";
}
const Mode kStartMode = {1024, 768, 45500};

struct Geometry {
    int x, y, width, height, border;
};

class X11VidMode : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        server = new yTestXorg;
        if (!server->Start(kConfig)) {
            why = server->Why();
            delete server;
            server = nullptr;
        }
    }
    static void TearDownTestSuite()
    {
        delete server;
        server = nullptr;
    }
    void SetUp() override
    {
        if (!server)
            SKIP_UNLESS_REQUIRED() << "no Xorg with the dummy video driver: " << why;
        yX11::SetDisplayName(server->Name());
        ASSERT_TRUE(yX11::LoadX11Library()) << GetError();
        ASSERT_TRUE(yX11::LoadXf86vmLibrary()) << GetError();
        ASSERT_TRUE(input.Open(server->Name())) << "no XTEST";
        other = input.GetDisplay();
        int major = 0, minor = 0;
        if (!yX11::XF86VidModeQueryVersion(other, &major, &minor))
            SKIP_UNLESS_REQUIRED() << "Xorg with the dummy driver has no XF86VidMode here";
        ASSERT_EQ(kStartMode, CurrentMode());
        ASSERT_EQ(std::make_pair(0, 0), Viewport());
    }
    void TearDown() override
    {
        yX11::CloseWindow();
        yX11::SetFullScreen(false);
        input.Close();
    }

    Mode CurrentMode()
    {
        XF86VidModeModeLine line = {};
        int clock = 0;
        if (!yX11::XF86VidModeGetModeLine(other, 0, &clock, &line))
            return {0, 0, 0};
        if (line.privsize > 0 && line.c_private)
            yX11::XFree(line.c_private);
        return {line.hdisplay, line.vdisplay, clock};
    }
    // The dot clock of the first mode of this size in the server's list.
    int FirstClockOf(int width, int height)
    {
        int count = 0, clock = 0;
        XF86VidModeModeInfo** modes = nullptr;
        if (!yX11::XF86VidModeGetAllModeLines(other, 0, &count, &modes))
            return 0;
        for (int i = count - 1; i >= 0; --i) {
            if (modes[i]->hdisplay == width && modes[i]->vdisplay == height)
                clock = modes[i]->dotclock;
            if (modes[i]->privsize > 0 && modes[i]->c_private)
                yX11::XFree(modes[i]->c_private);
        }
        yX11::XFree(modes);
        return clock;
    }
    std::pair<int, int> Viewport()
    {
        int x = -1, y = -1;
        yX11::XF86VidModeGetViewPort(other, 0, &x, &y);
        return {x, y};
    }
    Geometry WindowGeometry()
    {
        Window root;
        int x = 0, y = 0;
        unsigned w = 0, h = 0, border = 0, depth = 0;
        yX11::XGetGeometry(other, yX11::GetWindowHandle(), &root, &x, &y, &w, &h, &border, &depth);
        return {x, y, int(w), int(h), int(border)};
    }
    // Where the pointer ends up when sent to the desktop's far corner.
    std::pair<int, int> PointerAfterFarMove()
    {
        input.MoveTo(kDesktopW - 1, kDesktopH - 1);
        Window root, child;
        int x = -1, y = -1, wx, wy;
        unsigned mask;
        yX11::XQueryPointer(other, DefaultRootWindow(other), &root, &child, &x, &y, &wx, &wy,
                            &mask);
        return {x, y};
    }
    // Another client can take the keyboard (and gives it back at once).
    bool OtherCanGrabKeyboard()
    {
        int r = yX11::XGrabKeyboard(other, DefaultRootWindow(other), False, GrabModeAsync,
                                    GrabModeAsync, CurrentTime);
        if (r == GrabSuccess)
            yX11::XUngrabKeyboard(other, CurrentTime);
        yX11::XSync(other, False);
        return r == GrabSuccess;
    }
    // Full screen as the layer holds it: the mode, the window at the top left
    // with the mode's size and no border, the viewport on it, the grabs.
    void ExpectFullScreen(const Mode& mode)
    {
        EXPECT_EQ(mode, CurrentMode());
        EXPECT_EQ(std::make_pair(0, 0), Viewport());
        Geometry g = WindowGeometry();
        EXPECT_EQ(0, g.x);
        EXPECT_EQ(0, g.y);
        EXPECT_EQ(mode.width, g.width);
        EXPECT_EQ(mode.height, g.height);
        EXPECT_EQ(0, g.border);
        EXPECT_FALSE(OtherCanGrabKeyboard());
        // The viewport is read before this: the pointer pans it.
        EXPECT_EQ(std::make_pair(mode.width - 1, mode.height - 1), PointerAfterFarMove());
        EXPECT_EQ(std::make_pair(0, 0), Viewport());
    }
    // Windowed again: the start mode and viewport, the window where it was
    // (with the mode's size), no grabs.
    void ExpectWindowed(int x, int y, int width, int height)
    {
        EXPECT_EQ(kStartMode, CurrentMode());
        EXPECT_EQ(std::make_pair(0, 0), Viewport());
        Geometry g = WindowGeometry();
        EXPECT_EQ(x, g.x);
        EXPECT_EQ(y, g.y);
        EXPECT_EQ(width, g.width);
        EXPECT_EQ(height, g.height);
        EXPECT_EQ(1, g.border);
        EXPECT_TRUE(OtherCanGrabKeyboard());
        EXPECT_EQ(std::make_pair(kDesktopW - 1, kDesktopH - 1), PointerAfterFarMove());
    }

    static yTestXorg* server;
    static std::string why;
    yTestXInput input;
    Display* other = nullptr;  // the test's own connection
};

yTestXorg* X11VidMode::server = nullptr;
std::string X11VidMode::why;

TEST_F(X11VidMode, EnterChoosesTheSmallestModeThatHoldsTheWindowAndLeaveUndoesIt)
{
    struct Case {
        int minW, minH, maxW, maxH;
        Mode mode;          // after entering
        const char* error;  // or this
    } cases[] = {
        {640, 480, 640, 480, {640, 480, 17640}, nullptr},
        {700, 500, 1024, 768, {800, 600, 0}, nullptr},  // 0: the first of the two 800x600
        {320, 200, 1280, 1024, {640, 480, 17640}, nullptr},
        {1024, 768, 1024, 768, kStartMode, nullptr},  // already current: no switch
        {1100, 800, 1280, 1024, {}, "requested video mode not available"},
        {800, 480, 800, 580, {}, "requested video mode not available"},
    };
    ASSERT_TRUE(
        yX11::OpenWindow(640, 480, "varnelo-test", nullptr, false, false, false, -1, -1, -1, -1))
        << GetError();
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << c.minW << "x" << c.minH << " to " << c.maxW << "x" << c.maxH);
        Geometry before = WindowGeometry();
        yX11::VidModeState* state =
            yX11::EnterVidMode(yX11::GetDisplay(), DefaultScreen(yX11::GetDisplay()),
                               yX11::GetWindowHandle(), c.minW, c.minH, c.maxW, c.maxH, false);
        if (c.error) {
            EXPECT_EQ(nullptr, state);
            EXPECT_STREQ(c.error, GetError());
            ExpectWindowed(before.x, before.y, before.width, before.height);
            continue;
        }
        ASSERT_NE(nullptr, state) << GetError();
        Mode mode = c.mode;
        if (!mode.dotClock)
            mode.dotClock = FirstClockOf(mode.width, mode.height);
        ExpectFullScreen(mode);
        yX11::LeaveVidMode(state);
        ExpectWindowed(before.x, before.y, c.mode.width, c.mode.height);
    }
}

TEST_F(X11VidMode, SetFullScreenSwitchesToTheWindowAndBack)
{
    // Resizable from 700x500 up to 1024x768, centred on the desktop.
    ASSERT_TRUE(
        yX11::OpenWindow(700, 500, "varnelo-test", nullptr, false, false, false, -1, -1, 1024, 768))
        << GetError();
    const int x = (kDesktopW - 700) / 2, y = (kDesktopH - 500) / 2;
    Geometry g = WindowGeometry();
    ASSERT_EQ(x, g.x);
    ASSERT_EQ(y, g.y);
    // A failed switch would wait in a message box: make sure this one works.
    yX11::VidModeState* probe =
        yX11::EnterVidMode(yX11::GetDisplay(), DefaultScreen(yX11::GetDisplay()),
                           yX11::GetWindowHandle(), 700, 500, 1024, 768, false);
    ASSERT_NE(nullptr, probe) << GetError();
    yX11::LeaveVidMode(probe);

    yX11::SetFullScreen(true);
    EXPECT_TRUE(yX11::IsFullScreen());
    ExpectFullScreen({800, 600, FirstClockOf(800, 600)});
    yX11::PumpEvents();
    EXPECT_EQ(800, yX11::GetWindowWidth());
    EXPECT_EQ(600, yX11::GetWindowHeight());

    yX11::SetFullScreen(false);
    EXPECT_FALSE(yX11::IsFullScreen());
    ExpectWindowed(x, y, 800, 600);
}

TEST_F(X11VidMode, CloseWindowLeavesTheModeAndTheNextOpenReturnsToIt)
{
    ASSERT_TRUE(
        yX11::OpenWindow(640, 480, "varnelo-test", nullptr, false, false, false, -1, -1, -1, -1))
        << GetError();
    yX11::VidModeState* probe =
        yX11::EnterVidMode(yX11::GetDisplay(), DefaultScreen(yX11::GetDisplay()),
                           yX11::GetWindowHandle(), 640, 480, 640, 480, false);
    ASSERT_NE(nullptr, probe) << GetError();
    yX11::LeaveVidMode(probe);

    yX11::SetFullScreen(true);
    EXPECT_EQ((Mode{640, 480, 17640}), CurrentMode());
    yX11::CloseWindow();
    EXPECT_EQ(kStartMode, CurrentMode());
    EXPECT_TRUE(yX11::IsFullScreen());
    EXPECT_TRUE(OtherCanGrabKeyboard());

    ASSERT_TRUE(
        yX11::OpenWindow(640, 480, "varnelo-test", nullptr, false, false, false, -1, -1, -1, -1))
        << GetError();
    EXPECT_TRUE(yX11::IsFullScreen());
    ExpectFullScreen({640, 480, 17640});
}

}  // namespace
