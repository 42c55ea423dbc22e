// The OpenGL driver on varnelo-win: Wine's OPENGL32.DLL with WGL, and the
// built-in subset over Wine's Direct3D ("ygld3d"), both on the rig's Mesa.
#include <ddraw.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "lib/base/yError.h"
#include "platform/gl/yGraphicsGL.h"
#include "platform/win32/yGLD3D.h"
#include "platform/win32/yGLWinLib.h"
#include "platform/win32/yMSWIO.h"
#include "tests/platform/win32/yWinTestUtil.h"
#include "tests/support/yGLCompare.h"
#include "tests/support/yGLScenes.h"
#include "tests/support/yGolden.h"
#include "tests/support/yGraphics16Mem.h"

namespace {

TEST(GLWinText, TextureFormatScorePicks565OpaqueAnd8888Alpha)
{
    using yGLD3D::yMaskBits;
    // Wine's six formats against a 565 target, and the same against 888.
    const struct {
        const char* name;
        yMaskBits bits;
        bool sameAs565;
    } kFormats[] = {
        {"555", {5, 5, 5, 0}, false}, {"1555", {5, 5, 5, 1}, false}, {"4444", {4, 4, 4, 4}, false},
        {"565", {5, 6, 5, 0}, true},  {"888", {8, 8, 8, 0}, false},  {"8888", {8, 8, 8, 8}, false},
    };
    const struct {
        yMaskBits target;
        bool forAlpha;
        const char* best;
    } kCases[] = {
        {{5, 6, 5, 0}, false, "565"},
        {{5, 6, 5, 0}, true, "8888"},
        {{8, 8, 8, 0}, false, "888"},
        {{8, 8, 8, 0}, true, "8888"},
    };
    for (const auto& t : kCases) {
        const bool target565 = t.target.g == 6;
        const char* best = nullptr;
        int bestScore = 0;
        for (const auto& f : kFormats) {
            const bool same = target565 ? f.sameAs565 : f.bits.r == 8;
            const int score =
                yGLD3D::TextureFormatScore(f.bits, t.target, t.forAlpha, same ? 3 : 0);
            if (!best || score > bestScore) {
                best = f.name;
                bestScore = score;
            }
        }
        EXPECT_STREQ(best, t.best)
            << t.target.r << t.target.g << t.target.b << " alpha " << t.forAlpha;
    }
}

TEST(GLWinLoader, MissingLibraryOrRowAndTheBuiltInSubset)
{
    EXPECT_FALSE(yGL::LoadGLLibrary("NOSUCHGL.DLL"));
    EXPECT_STREQ(GetError(), "can not open NOSUCHGL.DLL\n");
    EXPECT_FALSE(yGL::IsGLLibraryLoaded());
    EXPECT_FALSE(yGL::LoadGLLibrary("KERNEL32.DLL"));
    EXPECT_STREQ(GetError(), "can not link KERNEL32.DLL\n");
    EXPECT_EQ(yGL::glBegin, nullptr);

    const bool glWasLoaded = GetModuleHandleA("OPENGL32.DLL") != nullptr;
    ASSERT_TRUE(yGL::LoadGLLibrary("ygld3d"));
    EXPECT_TRUE(yGL::IsGLBuiltIn());
    EXPECT_EQ(yGL::glBegin, &yGLD3D::glBegin);
    EXPECT_EQ(yGL::gld3dCreateContext, &yGLD3D::gld3dCreateContext);
    EXPECT_EQ(yGL::wglCreateContext, nullptr);
    EXPECT_EQ(GetModuleHandleA("OPENGL32.DLL") != nullptr, glWasLoaded);
    yGL::UnloadGLLibrary();

    ASSERT_TRUE(yGL::LoadGLLibrary(nullptr)) << GetError();
    EXPECT_FALSE(yGL::IsGLBuiltIn());
    EXPECT_NE(yGL::wglCreateContext, nullptr);
    EXPECT_NE(reinterpret_cast<void*>(yGL::glBegin), reinterpret_cast<void*>(&yGLD3D::glBegin));
    yGL::UnloadGLLibrary();
    EXPECT_EQ(yGL::glBegin, nullptr);
}

// Both paths: rectangles drawn and read back exactly, single- and
// double-buffered, three off/on cycles.
class GLWinDriver : public testing::TestWithParam<const char*> {
protected:
    void SetUp() override { SetForegroundWindow(yMSWIO::GetWindowHandle()); }
    void TearDown() override { gfx.Done(); }
    yGraphics16GL gfx;
};

TEST_P(GLWinDriver, RectanglesReadBackExactlyOverThreeCycles)
{
    for (int cycle = 0; cycle < 3; ++cycle) {
        // Double-buffered first: the window keeps its first pixel format,
        // and a single-buffered mode draws to the front buffer of that one.
        for (bool doubleBuffer : {true, false}) {
            SCOPED_TRACE(testing::Message() << "cycle " << cycle << " double " << doubleBuffer);
            yRegion* screen = nullptr;
            ASSERT_TRUE(gfx.Init("t", GetParam()));
            ASSERT_TRUE(gfx.GraphicsOn(&screen, 640, 480, doubleBuffer, -1, -1, -1, -1))
                << GetError();
            EXPECT_EQ(GetSystemMetrics(SM_CXSCREEN), 640);
            EXPECT_FLOAT_EQ(gfx.GetPixelAspect(), 1.0f);
            yRegion* r = doubleBuffer ? gfx.GetBackRegion() : screen;
            ASSERT_NE(r, nullptr);
            r->Clear(0x2104);
            r->FillRect(-20, -20, 100, 60, 0xFFE0);
            r->FillRect(600, 400, 100, 100, 0x07FF);
            r->HLine(5, 100, 300, 0xF800);
            r->PutPixel(639, 479, 0xF81F);
            // Double-buffered: the back buffer before the swap. After
            // SwapBuffers the rig's screen shows the picture, but Wine reads
            // a WGL window's GL_FRONT back as black.
            if (!doubleBuffer) {
                gfx.Present();
                yMSWIO::PumpEvents();
            }
            EXPECT_TRUE(CheckGLError()) << GetError();
            const struct {
                int x, y;
                uint32_t pixel;
            } kPixels[] = {{0, 0, 0xFFE0},     {79, 39, 0xFFE0},   {80, 40, 0x2104},
                           {5, 100, 0xF800},   {304, 100, 0xF800}, {305, 100, 0x2104},
                           {639, 479, 0xF81F}, {600, 400, 0x07FF}, {320, 240, 0x2104}};
            for (const auto& p : kPixels)
                EXPECT_EQ(r->GetPixel(p.x, p.y), p.pixel) << p.x << "," << p.y;
            if (doubleBuffer)
                gfx.Present();
            gfx.GraphicsOff();
            EXPECT_FALSE(yMSWIO::IsGraphicsMode());
            EXPECT_EQ(yMSWIO_PMCallback, nullptr);
        }
    }
}

TEST_P(GLWinDriver, TakenHookFailsAndLeavesNothingMade)
{
    auto other = [](int) {};
    yMSWIO_PMCallback = other;
    yRegion* screen = nullptr;
    ASSERT_TRUE(gfx.Init("t", GetParam()));
    EXPECT_FALSE(gfx.GraphicsOn(&screen, 640, 480, true, -1, -1, -1, -1));
    EXPECT_STREQ(GetError(), "YGL16GL: yMSWIO_PMCallback not free\n");
    EXPECT_EQ(yMSWIO_PMCallback, +other);
    yMSWIO_PMCallback = nullptr;
    EXPECT_FALSE(gfx.IsOn());
    EXPECT_FALSE(yMSWIO::IsGraphicsMode());
    EXPECT_FALSE(yGL::IsGLLibraryLoaded());
}

using Scene = void (*)(yRegion*, yGLScenePictures&);

// The scene from the memory driver.
std::vector<uint16_t> MemoryPicture(Scene scene)
{
    yGraphics16Mem mem;
    yRegion* screen = nullptr;
    yGLScenePictures p;
    if (!mem.Init() || !mem.GraphicsOn(&screen, kW, kH, false, -1, -1, -1, -1) || !p.Make(&mem)) {
        ADD_FAILURE() << GetError();
        return {};
    }
    scene(screen, p);
    std::vector<uint16_t> picture(mem.GetScreenPixels(), mem.GetScreenPixels() + kW * kH);
    p.Free();
    return picture;
}

// The region's pixels, read through the driver in one copy.
std::vector<uint16_t> ReadRegion(yGraphics* gfx, yRegion* r)
{
    yBitmap* copy = nullptr;
    if (!gfx->CreateBitmap(&copy, kW, kH)) {
        ADD_FAILURE() << GetError();
        return {};
    }
    r->GetBitmap(copy, 0, 0);
    const uint16_t* pixels = static_cast<yBitmap16*>(copy)->GetPixels();
    std::vector<uint16_t> picture(pixels, pixels + kW * kH);
    copy->Done();
    delete copy;
    return picture;
}

// With VARNELO_GL_SCREENSHOTS=<folder> (a Windows path under Wine, such as
// Z:/tmp/shots) both pictures and their differences go there as BMP files.
void SavePictures(const std::vector<uint16_t>& got, const std::vector<uint16_t>& want,
                  const std::string& name)
{
    const char* folder = getenv("VARNELO_GL_SCREENSHOTS");
    if (!folder || got.size() != want.size())
        return;
    const std::string base = std::string(folder) + "/" + name;
    WriteTestPicture(base, got.data(), kW, kH);
    WriteTestPicture(base + "-memory", want.data(), kW, kH);
    WriteDifferencePicture(base + "-diff", got.data(), want.data(), kW, kH);
}

// The screen as GDI reads it (what reached the window), awaited for at most
// three seconds: presentation is asynchronous under Wine. The differences
// of the last read.
int ScreenDifferences(const std::vector<uint16_t>& want, std::string* first)
{
    int differences = 0;
    yWinTest::PumpUntil(
        [&] {
            differences =
                CountPictureDifferences(yWinTest::ScreenPixels565(kW, kH), want, kW, first);
            return differences == 0;
        },
        3000);
    return differences;
}

// The front end between flips: a part of the back buffer copied onto the
// screen region and a dialog drawn over it, followed only by the pump. The
// screen shows both; the back buffer keeps its picture, and the next
// Present shows it.
TEST_P(GLWinDriver, FrontDrawingBetweenFlipsReachesTheScreen)
{
    for (bool doubleBuffer : {true, false}) {
        SCOPED_TRACE(testing::Message() << "double " << doubleBuffer);
        yRegion* screen = nullptr;
        ASSERT_TRUE(gfx.Init("t", GetParam()));
        ASSERT_TRUE(gfx.GraphicsOn(&screen, kW, kH, doubleBuffer, -1, -1, -1, -1)) << GetError();
        yRegion* back = doubleBuffer ? gfx.GetBackRegion() : screen;
        // Two flips, so that both buffers hold a known picture.
        for (int i = 0; i < 2; ++i) {
            back->Clear(0x0010);
            back->FillRect(40, 40, 200, 100, 0x07E0);
            gfx.Present();
        }
        std::vector<uint16_t> want(size_t(kW) * kH, 0x0010);
        auto fill = [&](int x, int y, int w, int h, uint16_t pixel) {
            for (int j = y; j < y + h; ++j)
                std::fill_n(&want[size_t(j) * kW + x], w, pixel);
        };
        fill(40, 40, 200, 100, 0x07E0);
        std::string first;
        EXPECT_EQ(0, ScreenDifferences(want, &first)) << "after Present: " << first;

        if (doubleBuffer)
            back->FillRect(300, 200, 120, 80, 0xFFE0);
        const std::vector<uint16_t> backBefore = ReadRegion(&gfx, back);
        if (doubleBuffer)
            screen->StretchRegion(300, 200, 120, 80, back, 300, 200, 120, 80);
        else
            screen->FillRect(300, 200, 120, 80, 0xFFE0);
        screen->FillRect(20, 300, 150, 100, 0xF800);
        yMSWIO::PumpEvents();
        fill(20, 300, 150, 100, 0xF800);
        fill(300, 200, 120, 80, 0xFFE0);
        EXPECT_EQ(0, ScreenDifferences(want, &first)) << "front: " << first;
        if (const char* folder = getenv("VARNELO_GL_SCREENSHOTS")) {
            const std::vector<uint16_t> shown = yWinTest::ScreenPixels565(kW, kH);
            WriteTestPicture(std::string(folder) + "/front-" + GetParam() +
                                 (doubleBuffer ? "-double" : "-single"),
                             shown.data(), kW, kH);
        }
        if (const char* hold = getenv("VARNELO_WIN_HOLD_MS"))
            yWinTest::PumpFor(DWORD(atoi(hold)));
        if (doubleBuffer) {
            EXPECT_EQ(0, CountPictureDifferences(ReadRegion(&gfx, back), backBefore, kW, &first))
                << "back: " << first;
            gfx.Present();
            EXPECT_EQ(0, ScreenDifferences(backBefore, &first)) << "flipped: " << first;
        }
        EXPECT_TRUE(CheckGLError()) << GetError();
        gfx.GraphicsOff();
    }
}

// The shared scenes against the memory driver, single- and double-buffered:
// exact where they are exact on Linux, the others within the tolerance.
TEST_P(GLWinDriver, ScenesAgreeWithTheMemoryDriver)
{
    const std::vector<uint16_t> exact = MemoryPicture(GLExactScene);
    const std::vector<uint16_t> tolerance = MemoryPicture(GLToleranceScene);
    ASSERT_FALSE(exact.empty() || tolerance.empty());
    const std::string path = std::string(GetParam()) == "ygld3d" ? "d3d" : "wgl";
    for (bool doubleBuffer : {true, false}) {
        SCOPED_TRACE(testing::Message() << "double " << doubleBuffer);
        const std::string name = path + (doubleBuffer ? "-double" : "-single");
        yRegion* screen = nullptr;
        ASSERT_TRUE(gfx.Init("t", GetParam()));
        ASSERT_TRUE(gfx.GraphicsOn(&screen, kW, kH, doubleBuffer, -1, -1, -1, -1)) << GetError();
        yGLScenePictures p;
        ASSERT_TRUE(p.Make(&gfx)) << GetError();
        yRegion* r = doubleBuffer ? gfx.GetBackRegion() : screen;

        GLExactScene(r, p);
        std::vector<uint16_t> got = ReadRegion(&gfx, r);
        SavePictures(got, exact, name + "-exact");
        std::string first;
        EXPECT_EQ(0, CountPictureDifferences(got, exact, kW, &first)) << first;
        gfx.Present();

        r = doubleBuffer ? gfx.GetBackRegion() : screen;
        GLToleranceScene(r, p);
        got = ReadRegion(&gfx, r);
        SavePictures(got, tolerance, name + "-tolerance");
        const yGLTolerance t = CompareWithinGLTolerance(got, tolerance, kW);
        EXPECT_EQ(0, t.beyond) << t.first;
        EXPECT_LT(t.moved, kW * kH / 100);
        gfx.Present();
        yMSWIO::PumpEvents();
        EXPECT_TRUE(CheckGLError()) << GetError();
        p.Free();
        gfx.GraphicsOff();
    }
}

// The subset's own edge cases, through the GL entry table on a 640 x 480
// single-buffered "ygld3d" mode.
class GLD3DEdges : public testing::Test {
protected:
    void SetUp() override
    {
        SetForegroundWindow(yMSWIO::GetWindowHandle());
        yRegion* screen = nullptr;
        ASSERT_TRUE(gfx.Init("t", "ygld3d"));
        ASSERT_TRUE(gfx.GraphicsOn(&screen, kW, kH, false, -1, -1, -1, -1)) << GetError();
        yGL::glDisable(GL_BLEND);
        yGL::glDisable(GL_TEXTURE_2D);
    }
    void TearDown() override
    {
        EXPECT_EQ(yGL::glGetError(), GLenum(GL_NO_ERROR));
        gfx.Done();
    }
    static void Quad(float x1, float y1, float x2, float y2, uint8_t r, uint8_t g, uint8_t b)
    {
        yGL::glColor4ub(r, g, b, 255);
        yGL::glBegin(GL_QUADS);
        yGL::glVertex2f(x1, y1);
        yGL::glVertex2f(x2, y1);
        yGL::glVertex2f(x2, y2);
        yGL::glVertex2f(x1, y2);
        yGL::glEnd();
    }
    // A quad over a 2 x 2 texture of red, green, blue and white, s and t
    // running from 0 to repeat across it; every q the same.
    void TexturedQuad(float x1, float y1, float x2, float y2, float repeat, float q)
    {
        if (!texture) {
            const uint8_t texels[] = {255, 0, 0, 0, 255, 0, 0, 0, 255, 255, 255, 255};
            yGL::glGenTextures(1, &texture);
            yGL::glBindTexture(GL_TEXTURE_2D, texture);
            yGL::glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
            yGL::glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
            yGL::glTexImage2D(GL_TEXTURE_2D, 0, 3, 2, 2, 0, GL_RGB, GL_UNSIGNED_BYTE, texels);
        }
        yGL::glBindTexture(GL_TEXTURE_2D, texture);
        yGL::glEnable(GL_TEXTURE_2D);
        yGL::glColor4ub(255, 255, 255, 255);
        yGL::glBegin(GL_QUADS);
        const float corners[4][4] = {
            {x1, y1, 0, 0}, {x2, y1, repeat, 0}, {x2, y2, repeat, repeat}, {x1, y2, 0, repeat}};
        for (const auto& v : corners) {
            yGL::glTexCoord4f(v[2] * q, v[3] * q, 0, q);
            yGL::glVertex2f(v[0], v[1]);
        }
        yGL::glEnd();
        yGL::glDisable(GL_TEXTURE_2D);
    }
    // The screen as RGB bytes, rows from the top.
    static std::vector<uint8_t> ReadScreen()
    {
        std::vector<uint8_t> rows(size_t(kW) * kH * 3);
        yGL::glReadBuffer(GL_FRONT);
        yGL::glReadPixels(0, 0, kW, kH, GL_RGB, GL_UNSIGNED_BYTE, rows.data());
        std::vector<uint8_t> top(rows.size());
        for (int y = 0; y < kH; ++y)
            memcpy(&top[size_t(y) * kW * 3], &rows[size_t(kH - 1 - y) * kW * 3], size_t(kW) * 3);
        return top;
    }
    static uint32_t At(const std::vector<uint8_t>& screen, int x, int y)
    {
        const uint8_t* p = &screen[(size_t(y) * kW + x) * 3];
        return uint32_t(p[0]) << 16 | uint32_t(p[1]) << 8 | p[2];
    }

    yGraphics16GL gfx;
    GLuint texture = 0;
};

TEST_F(GLD3DEdges, ScissorSetsTheViewportRectangleFromTheBottom)
{
    yGL::glScissor(0, 0, kW, kH);
    Quad(-100, -100, 740, 580, 255, 0, 0);
    std::vector<uint8_t> screen = ReadScreen();
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x)
            ASSERT_EQ(At(screen, x, y), 0xFF0000u) << x << "," << y;
    yGL::glScissor(10, 20, 100, 50);
    Quad(-100, -100, 740, 580, 255, 255, 255);
    screen = ReadScreen();
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x) {
            const bool inside = x >= 10 && x < 110 && y >= 410 && y < 460;
            ASSERT_EQ(At(screen, x, y), inside ? 0xFFFFFFu : 0xFF0000u) << x << "," << y;
        }
}

TEST_F(GLD3DEdges, QZeroTakesATinyQAndWrapParametersChangeNothing)
{
    // All q = 0: s / q would be 0 / 0; with 0.00001 every texel is (0, 0).
    Quad(0, 0, kW, kH, 0, 0, 0);
    TexturedQuad(10, 10, 60, 60, 0, 0.0f);
    std::vector<uint8_t> screen = ReadScreen();
    for (int y = 10; y < 60; ++y)
        for (int x = 10; x < 60; ++x)
            ASSERT_EQ(At(screen, x, y), 0xFF0000u) << x << "," << y;
    EXPECT_EQ(At(screen, 60, 60), 0u);

    // Texture repeated twice over 80 pixels, before and after a clamp.
    TexturedQuad(100, 100, 180, 180, 2, 1.0f);
    const std::vector<uint8_t> repeated = ReadScreen();
    EXPECT_EQ(At(repeated, 105, 105), 0xFF0000u);
    EXPECT_EQ(At(repeated, 125, 105), 0x00FF00u);
    EXPECT_EQ(At(repeated, 145, 105), 0xFF0000u);
    EXPECT_EQ(At(repeated, 165, 165), 0xFFFFFFu);
    yGL::glBindTexture(GL_TEXTURE_2D, texture);
    yGL::glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP);
    yGL::glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP);
    TexturedQuad(100, 100, 180, 180, 2, 1.0f);
    EXPECT_TRUE(ReadScreen() == repeated);
}

// Rectangles that cross the surface's edges are cut to it: nothing is read
// from or written to outside it.
TEST_F(GLD3DEdges, ReadAndCopyPixelsAreClippedAtTheEdges)
{
    Quad(0, 0, kW, kH, 0, 0, 255);
    Quad(0, 0, 10, 10, 255, 0, 0);        // top left
    Quad(630, 470, 640, 480, 0, 255, 0);  // bottom right
    const struct {
        int x, y;  // GL's, from the bottom
        uint32_t inside;
    } kReads[] = {{-2, 478, 0xFF0000}, {638, -2, 0x00FF00}, {-3, -3, 0x0000FF}};
    for (const auto& r : kReads) {
        uint8_t block[4 * 4 * 3];
        memset(block, 0xAB, sizeof block);
        yGL::glReadPixels(r.x, r.y, 4, 4, GL_RGB, GL_UNSIGNED_BYTE, block);
        for (int j = 0; j < 4; ++j)
            for (int i = 0; i < 4; ++i) {
                const int x = r.x + i, y = r.y + j;
                const uint8_t* p = &block[(j * 4 + i) * 3];
                const uint32_t got = uint32_t(p[0]) << 16 | uint32_t(p[1]) << 8 | p[2];
                const bool on = x >= 0 && x < kW && y >= 0 && y < kH;
                EXPECT_EQ(got, on ? r.inside : 0xABABABu) << x << "," << y;
            }
    }
    // The red corner copied so that it hangs off the bottom right; the
    // driver's y-down zoom.
    yGL::glPixelZoom(1.0f, -1.0f);
    yGL::glRasterPos2f(634, 474);
    yGL::glCopyPixels(0, kH - 10, 10, 10, GL_COLOR);
    // And a source that hangs off the top left: the error stays clear.
    yGL::glRasterPos2f(300, 300);
    yGL::glCopyPixels(-5, kH - 5, 10, 10, GL_COLOR);
    yGL::glPixelZoom(1.0f, 1.0f);
    const std::vector<uint8_t> screen = ReadScreen();
    EXPECT_EQ(At(screen, 633, 473), 0x00FF00u);
    EXPECT_EQ(At(screen, 634, 474), 0xFF0000u);
    EXPECT_EQ(At(screen, 639, 479), 0xFF0000u);
    EXPECT_EQ(At(screen, 629, 479), 0x0000FFu);
}

// Another program changing the display mode loses every surface: the pump
// sets the mode again, and the next scene restores the targets and loads
// the textures anew.
TEST_F(GLD3DEdges, LostSurfacesAndTexturesComeBack)
{
    using namespace yWinTest;
    yRegion* screen = gfx.GetScreenRegion();
    yBitmap* gradient = nullptr;
    ASSERT_TRUE(MakeGradient(&gfx, &gradient)) << GetError();
    screen->Clear(0x0000);
    screen->PutBitmap(0, 0, gradient);
    EXPECT_EQ(screen->GetPixel(36, 22), gradient->GetPixel(36, 22));
    Process switcher;
    ASSERT_TRUE(switcher.Start(Quoted(ModuleFolder() + "winmodeswitch.exe") + " 800 600 16 200"));
    const ProcessResult r = switcher.Wait(20000);
    ASSERT_TRUE(r.finished);
    EXPECT_EQ(r.exitCode, 0u) << r.output;
    EXPECT_EQ(yMSWIO::GetSurface(0)->IsLost(), DDERR_SURFACELOST);
    SetForegroundWindow(yMSWIO::GetWindowHandle());
    EXPECT_TRUE(WaitUntil([] { return yMSWIO::RepaintNeeded(); }, 10000));
    yMSWIO::PumpEvents();  // and the poll hook finds no error
    screen->Clear(0x2104);
    screen->PutBitmap(100, 50, gradient);
    for (int y = 0; y < 23; ++y)
        for (int x = 0; x < 37; ++x)
            ASSERT_EQ(screen->GetPixel(100 + x, 50 + y), gradient->GetPixel(x, y)) << x << "," << y;
    EXPECT_EQ(screen->GetPixel(10, 10), 0x2104u);
    EXPECT_TRUE(CheckGLError()) << GetError();
    FreePicture(&gradient);
}

// A GL error found by the pump: the driver goes off, the box shows the text
// (the box closer reads and answers it) and the program exits with 1.
TEST(GLWinChild, AGLErrorAtThePumpEndsTheProgramAfterTheBox)
{
    using namespace yWinTest;
    const struct {
        const char* library;
        const char* text;
    } kCases[] = {
        {"OPENGL32.DLL", "OpenGL failed (00000500h)"},
        {"ygld3d", "Direct3D failed (11020000h:80070057h)"},
    };
    for (const auto& t : kCases) {
        SCOPED_TRACE(t.library);
        Process program, closer;
        ASSERT_TRUE(program.Start(Quoted(ModulePath()) + " --child=glerror=" + t.library));
        ASSERT_TRUE(closer.Start(Quoted(ModuleFolder() + "winboxcloser.exe") + " OK 20000"));
        const ProcessResult c = closer.Wait(30000);
        const ProcessResult p = program.Wait(20000);
        ASSERT_TRUE(c.finished);
        EXPECT_EQ(c.exitCode, 0u);
        EXPECT_EQ(c.output, std::string("caption: Error\r\ntext: ") + t.text + "\r\n\r\n");
        ASSERT_TRUE(p.finished);
        EXPECT_EQ(p.exitCode, 1u);
    }
}

// Wine's per-program setting takes the 3D device from a copy of this
// program alone; its "ygld3d" mode fails with the text and leaves nothing
// made, and the library path still starts.
TEST(GLWinChild, NoHardware3DDeviceFailsWithTheTextAndFallsBack)
{
    using namespace yWinTest;
    ProcessResult p;
    {
        ProgramWithout3D copy("varnelo-no3d-");
        ASSERT_TRUE(copy.made) << GetLastError();
        Process program;
        ASSERT_TRUE(program.Start(Quoted(copy.path) + " --child=gl3d=ygld3d"));
        p = program.Wait(20000);
    }
    ASSERT_TRUE(p.finished);
    EXPECT_EQ(p.exitCode, 0u);
    EXPECT_EQ(p.output,
              "No Direct3D Hardware Acceleration available (01070000h:8007000Eh)\r\n"
              "mode 0 library 0\r\nfallback on\r\n");
}

INSTANTIATE_TEST_SUITE_P(Paths, GLWinDriver, testing::Values("OPENGL32.DLL", "ygld3d"));

}  // namespace

// "glerror=<library>": a GL error left for the pump, which ends this
// program after its box. "gl3d=<library>": GraphicsOn's text, then the
// library path as the start-up's fallback.
int RunGLChild(const char* role)
{
    const char* library = strchr(role, '=');
    if (!library)
        return 98;
    ++library;
    yGraphics16GL gfx;
    yRegion* screen = nullptr;
    if (strncmp(role, "glerror=", 8) == 0) {
        if (!gfx.Init("t", library) || !gfx.GraphicsOn(&screen, 640, 480, false, -1, -1, -1, -1))
            return 3;
        screen->Clear(0xFFFF);
        if (yGL::IsGLBuiltIn()) {
            // A texture surface of no size: CreateSurface fails.
            GLuint name = 0;
            yGL::glGenTextures(1, &name);
            yGL::glBindTexture(GL_TEXTURE_2D, name);
            yGL::glTexImage2D(GL_TEXTURE_2D, 0, 3, 0, 0, 0, GL_RGB, GL_UNSIGNED_BYTE, nullptr);
        } else {
            yGL::glEnable(0xFFFF);  // GL_INVALID_ENUM
        }
        yMSWIO::PumpEvents();
        return 4;  // not reached
    }
    if (strncmp(role, "gl3d=", 5) == 0) {
        if (!gfx.Init("t", library))
            return 3;
        const bool on = gfx.GraphicsOn(&screen, 640, 480, true, -1, -1, -1, -1);
        printf("%s", on ? "on\n" : GetError());
        printf("mode %d library %d\n", int(yMSWIO::IsGraphicsMode()),
               int(yGL::IsGLLibraryLoaded()));
        yGraphics16GL fallback;
        const bool back = fallback.Init("t", "OPENGL32.DLL") &&
                          fallback.GraphicsOn(&screen, 640, 480, true, -1, -1, -1, -1);
        printf("fallback %s", back ? "on\n" : GetError());
        fflush(stdout);
        return 0;
    }
    return 98;
}
