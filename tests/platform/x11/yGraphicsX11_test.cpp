/*
 * Checks the X11 16-bit driver by drawing one fixed scene twice, once through a memory driver and
 * once into a window on a test X server, and comparing the results pixel by pixel. The
 * parameterized fixture starts a server for each depth and shared-memory choice, renders the
 * reference, and leaves each test to switch the driver on, draw and read the window back. The
 * tests at the end use a 24-bit server for state changes, a failed start and desktop grabs. The
 * driver is shut down before its server in both fixtures.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "lib/base/yError.h"
#include "lib/gfx/yBitmap.h"
#include "lib/gfx/yRegion16.h"
#include "platform/x11/yGraphicsX11.h"
#include "platform/x11/yMouseX11.h"
#include "tests/platform/x11/yDriverTestUtil.h"
#include "tests/platform/x11/yX11TestUtil.h"
#include "tests/support/yGraphics16Mem.h"

namespace {

// The same bitmaps for both drivers.
struct Pictures {
    yBitmap* gradient = nullptr;
    yBitmap* keyed = nullptr;
    yBitmap* big = nullptr;  // 200 x 150, source of the stretches
    bool Make(yGraphics* gfx)
    {
        return MakeGradient(gfx, &gradient) && MakeKeyed(gfx, &keyed) &&
               MakePicture(gfx, &big, 200, 150, [](int x, int y) {
                   // Cells of 10 x 10 pixels alternate between a colour ramp and flat grey, so a
                   // stretch that picks a wrong source pixel shows up. At (0, 0) the sum is 0 and
                   // gives grey; at (10, 0) it is 1 and gives Rgb(10, 63, 21).
                   return ((x / 10 + y / 10) & 1) ? Rgb(x % 32, 63 - y % 64, 31 - x % 32)
                                                  : uint16_t(0x8410);
               });
    }
    void Free()
    {
        for (yBitmap** b : {&gradient, &keyed, &big})
            FreePicture(b);
    }
};

// Every operation the screen region replaces, and a few that fall back to
// its raw ones, with clipping at the edges.
void DrawScene(yRegion* r, Pictures& p)
{
    r->Clear(0x2104);
    // Clipping leaves columns 0 to 79 and rows 0 to 39 of this rectangle.
    r->FillRect(-20, -20, 100, 60, 0xFFE0);
    r->FillRect(600, 400, 100, 100, 0x07FF);
    r->HLine(5, 100, 300, 0xF800);
    r->VLine(320, 10, 460, 0x001F);
    r->Line(0, 479, 639, 0, 0xFFFF);
    r->Line(10, 200, 200, 470, 0x07E0);
    r->PutPixel(639, 479, 0xF81F);
    r->PutPixel(0, 0, 0x1234);
    r->FrameRect(400, 20, 120, 80, 0xFD20);
    r->FillTriangle(100, 300, 250, 350, 140, 460, 0, 0x781F);
    r->FillRoundRect(420, 120, 150, 90, 20.0f, 15.0f, 0x03EF);
    r->PutBitmap(30, 130, p.gradient);
    r->PutBitmap(-10, 440, p.gradient);  // partly outside
    r->PutBitmap(700, 100, p.gradient);  // outside
    r->PutBitmapKeyed(90, 130, p.keyed, kKey);
    r->PutBitmapKeyed(635, 300, p.keyed, kKey);
    r->PutBitmapScaled(150, 120, 111, 70, p.gradient);
    r->PutBitmapScaled(560, -30, 100, 100, p.keyed);
    r->ScaledRow(20, 250, 90, p.gradient, 11);
    yRegion* source = nullptr;
    if (p.big->CreateRegion(&source)) {
        // Source and target are the same size here, the next call shrinks 150 x 120 to 90 x 60,
        // and the last reaches left of column 0 and below row 149 of the source.
        r->StretchRegion(330, 250, 200, 150, source, 0, 0, 200, 150);
        r->StretchRegion(540, 250, 90, 60, source, 20, 10, 150, 120);
        r->StretchRegion(200, 380, 80, 80, source, -40, 100, 80, 80);  // partly off the source
        source->Done();
        delete source;
    }
}

// The window's interior as RGB565, or as visual pixels (8-bit visuals).
std::vector<uint32_t> ReadWindow(bool visual)
{
    // An 8-bit pixel cannot hold all 65536 RGB565 colours, so those visuals are compared raw and
    // the expected picture is converted instead.
    std::vector<uint32_t> out = ReadWindowPixels(kW, kH);
    if (!visual)
        for (uint32_t& v : out)
            v = VisualTo565(v);
    return out;
}

struct Reference {
    yGraphics16Mem gfx;
    std::vector<uint16_t> pixels;
    bool Make()
    {
        yRegion* screen = nullptr;
        Pictures p;
        if (!gfx.Init() || !gfx.GraphicsOn(&screen, kW, kH, false, -1, -1, -1, -1) || !p.Make(&gfx))
            return false;
        DrawScene(screen, p);
        p.Free();
        // The pixels are copied out while the screen is still on, so the comparison does not
        // depend on the memory driver afterwards.
        pixels.assign(gfx.GetScreenPixels(), gfx.GetScreenPixels() + kW * kH);
        gfx.GraphicsOff();
        return true;
    }
};

// Returns the number of differing pixels and describes only the first in the string, which stays
// untouched when all match. The length of got drives the loop, so want must be at least as long.
// Index kW + 3 is reported as (3, 1).
int CountDifferences(const std::vector<uint32_t>& got, const std::vector<uint32_t>& want,
                     std::string* first)
{
    int n = 0;
    for (size_t i = 0; i < got.size(); ++i) {
        if (got[i] == want[i])
            continue;
        if (n++ == 0)
            *first = "at (" + std::to_string(i % kW) + ", " + std::to_string(i / kW) + ") got " +
                     std::to_string(got[i]) + " want " + std::to_string(want[i]);
    }
    return n;
}

// With shm false the server is started without MIT-SHM, which makes the driver work without a
// shared image.
struct ServerCase {
    int depth;
    bool shm;
};

class X11SoftDriver : public ::testing::TestWithParam<ServerCase> {
protected:
    void SetUp() override
    {
        // The server must be running before its name is handed to yX11. If an assertion fails
        // here, gtest skips the test body but still runs TearDown.
        ASSERT_TRUE(server.Start(1024, 768, GetParam().depth,
                                 GetParam().shm ? nullptr : "-extension MIT-SHM"));
        yX11::SetDisplayName(server.Name());
        ASSERT_TRUE(reference.Make());
    }
    void TearDown() override
    {
        // The driver has to let go of its display connection while the server still answers.
        gfx.Done();
        server.Stop();
    }
    // At depth 8 this uses the driver's own colour mapping, so call it only after GraphicsOn has
    // succeeded.
    std::vector<uint32_t> Expected()
    {
        std::vector<uint32_t> want(reference.pixels.begin(), reference.pixels.end());
        if (GetParam().depth == 8)
            for (uint32_t& v : want)
                v = gfx.VisualPixel(v);
        return want;
    }

    yTestXServer server;
    Reference reference;
    yGraphics16LX gfx;
};

TEST_P(X11SoftDriver, SceneOnTheWindowEqualsTheMemoryRendering)
{
    ASSERT_TRUE(gfx.Init("varnelo-test", true, false));
    yRegion* screen = nullptr;
    ASSERT_TRUE(gfx.GraphicsOn(&screen, kW, kH, false, -1, -1, -1, -1)) << GetError();
    EXPECT_EQ(GetParam().shm, gfx.ScreenImageShared());
    EXPECT_EQ(GetParam().depth != 16, gfx.HasTable());
    Pictures p;
    ASSERT_TRUE(p.Make(&gfx));
    DrawScene(screen, p);
    std::string first;
    EXPECT_EQ(0, CountDifferences(ReadWindow(GetParam().depth == 8), Expected(), &first)) << first;
    // Skipped at depth 8, where the reduced colours cannot give back the exact RGB565 values.
    if (GetParam().depth != 8) {
        // Reading back through the region gives the same picture.
        yBitmap* grabbed = nullptr;
        ASSERT_TRUE(gfx.GrabScreen(&grabbed, false, false, false));
        const uint16_t* g = static_cast<yBitmap16*>(grabbed)->GetPixels();
        // Two bytes per pixel, with rows expected to follow each other without padding.
        EXPECT_EQ(0, memcmp(g, reference.pixels.data(), reference.pixels.size() * 2));
        EXPECT_EQ(reference.pixels[5 * kW + 7], screen->GetPixel(7, 5));
        grabbed->Done();
        delete grabbed;
    }
    // Only saves a picture to look at; the result of the command is ignored, so a machine without
    // the import tool still passes.
    if (GetParam().depth == 24 && GetParam().shm) {
        system(("import -display " + std::string(server.Name()) +
                " -window root -crop 642x482+191+143 /tmp/varnelo-x11-scene.png 2>/dev/null")
                   .c_str());
    }
    p.Free();
}

TEST_P(X11SoftDriver, BackBufferPresentEqualsTheMemoryRendering)
{
    ASSERT_TRUE(gfx.Init(nullptr, false, false));
    yRegion* screen = nullptr;
    ASSERT_TRUE(gfx.GraphicsOn(&screen, kW, kH, true, -1, -1, -1, -1)) << GetError();
    ASSERT_NE(nullptr, gfx.GetBackRegion());
    EXPECT_EQ(GetParam().depth == 16, gfx.GetBackImage() != nullptr);
    Pictures p;
    ASSERT_TRUE(p.Make(&gfx));
    DrawScene(gfx.GetBackRegion(), p);
    // Set after drawing, so the scene itself does not move; a Present that honoured the origin
    // would shift the window's picture and fail the comparison.
    gfx.GetBackRegion()->SetOrigin(13, 17);  // Present keeps origins and clips
    gfx.Present();
    EXPECT_EQ(13, gfx.GetBackRegion()->GetOriginX());
    std::string first;
    EXPECT_EQ(0, CountDifferences(ReadWindow(GetParam().depth == 8), Expected(), &first)) << first;
    p.Free();
}

INSTANTIATE_TEST_SUITE_P(Visuals, X11SoftDriver,
                         ::testing::Values(ServerCase{24, true}, ServerCase{24, false},
                                           ServerCase{16, true}, ServerCase{16, false},
                                           ServerCase{8, true}, ServerCase{8, false}),
                         [](const ::testing::TestParamInfo<ServerCase>& info) {
                             // Depth and sharing together keep the names unique, as gtest
                             // requires, for example Depth24Shm.
                             return "Depth" + std::to_string(info.param.depth) +
                                    (info.param.shm ? "Shm" : "Plain");
                         });

class X11SoftDriver24 : public yX11ServerSuite<1024, 768, 24> {
protected:
    void TearDown() override
    {
        gfx.Done();
        yX11ServerSuite::TearDown();
    }
    yGraphics16LX gfx;
};

TEST_F(X11SoftDriver24, TableWhiteBlackCapabilitiesAndDevices)
{
    ASSERT_TRUE(gfx.Init("t", true, false));
    yRegion* screen = nullptr;
    ASSERT_TRUE(gfx.GraphicsOn(&screen, 320, 200, false, -1, -1, -1, -1));
    EXPECT_TRUE(gfx.IsOn());
    // White must reach full scale in each channel; merely shifting the 5 and 6 bit values up would
    // give 0xF8FCF8.
    EXPECT_EQ(0xFFFFFFu, gfx.VisualPixel(0xFFFF));
    EXPECT_EQ(0u, gfx.VisualPixel(0));
    EXPECT_EQ(6u, gfx.GetCapabilities());
    EXPECT_EQ(320, gfx.GetWidth());
    // The window is centred: (1024 - 320) / 2 = 352.
    EXPECT_EQ(352, gfx.GetWindowX());
    EXPECT_EQ(1.0f, gfx.GetPixelAspect());
    EXPECT_EQ(nullptr, gfx.GetBackRegion());
    gfx.Present();  // nothing to present
    ExpectDevicesMadeOnce(&gfx);
    gfx.GraphicsOff();
    EXPECT_FALSE(gfx.IsOn());
    EXPECT_FALSE(yX11::IsWindowOpen());
    EXPECT_EQ(nullptr, gfx.GetMouse());
}

TEST_F(X11SoftDriver24, FailedGraphicsOnLeavesTheWindowClosed)
{
    ASSERT_TRUE(gfx.Init("t", true, false));
    // A non-null start value, never dereferenced, proves that the failing call itself resets the
    // pointer.
    yRegion* screen = reinterpret_cast<yRegion*>(1);
    EXPECT_FALSE(gfx.GraphicsOn(&screen, 2000, 2000, false, -1, -1, -1, -1));
    EXPECT_STREQ("creating window failed (window does not fit on desktop)\n", GetError());
    EXPECT_EQ(nullptr, screen);
    EXPECT_FALSE(gfx.IsOn());
    EXPECT_FALSE(yX11::IsWindowOpen());
    // And it can be switched on again.
    ASSERT_TRUE(gfx.GraphicsOn(&screen, 100, 80, true, -1, -1, -1, -1));
    EXPECT_TRUE(gfx.IsOn());
}

TEST_F(X11SoftDriver24, DesktopGrabBecomesABitmap)
{
    ASSERT_TRUE(gfx.Init("t", true, false));
    yRegion* screen = nullptr;
    ASSERT_TRUE(gfx.GraphicsOn(&screen, 100, 80, false, -1, -1, -1, -1));
    screen->Clear(0xF800);
    // Waits until the server has carried out the clear, so the grab cannot see older contents.
    yX11::XSync(yX11::GetDisplay(), False);
    yBitmap* desktop = nullptr;
    ASSERT_TRUE(gfx.GrabScreen(&desktop, true, false, false));
    EXPECT_EQ(1024, desktop->GetWidth());
    // The centred window starts at (1024 - 100) / 2 = 462 and (768 - 80) / 2 = 344; the added 1
    // and 10 put the sample well inside it, while (3, 3) lies on the bare desktop.
    EXPECT_EQ(0xF800u, desktop->GetPixel(462 + 1 + 10, 344 + 1 + 10));
    EXPECT_EQ(0u, desktop->GetPixel(3, 3));
    desktop->Done();
    delete desktop;
}

}  // namespace
