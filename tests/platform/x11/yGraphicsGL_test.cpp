// The OpenGL driver on Mesa's software OpenGL under Xvfb: pictures against
// the X11 software driver, the texture cache, GraphicsOn's failures, the
// poll hook's fatal GL errors and repeated driver cycles. With
// VARNELO_GL_SCREENSHOTS=<folder> the compared pictures and the GL window
// are written there as PNG files for a person to look at.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "lib/base/yError.h"
#include "lib/dev/yKeyboard.h"
#include "lib/dev/yMouse.h"
#include "lib/gfx/yBitmap.h"
#include "platform/gl/yGLState.h"
#include "platform/gl/yGraphicsGL.h"
#include "platform/x11/yGLXLib.h"
#include "platform/x11/yGraphicsX11.h"
#include "tests/platform/x11/yDriverTestUtil.h"
#include "tests/platform/x11/yX11TestUtil.h"
#include "tests/support/yGLCompare.h"
#include "tests/support/yGLScenes.h"

namespace {

using Pictures = yGLScenePictures;

// The window's interior as RGB565.
std::vector<uint16_t> ReadWindow(int w = kW, int h = kH)
{
    // The pixels come from the X server, not from GL, so both drivers are read the same way.
    // Rounding to the nearest step undoes the widening to 8 bits: red 16 of 31 is shown as 132,
    // and (132 * 31 + 127) / 255 is 16 again.
    const std::vector<uint32_t> pixels = ReadWindowPixels(w, h);
    std::vector<uint16_t> out(pixels.size());
    for (size_t i = 0; i < out.size(); ++i)
        out[i] = VisualTo565(pixels[i]);
    return out;
}

// Captures the root window and crops it to the driver's window, so the PNG holds what the X server
// shows there. Does nothing unless the folder variable is set.
void WriteScreenshot(const char* server, const char* name)
{
    const char* folder = getenv("VARNELO_GL_SCREENSHOTS");
    if (!folder)
        return;
    char crop[64];
    int x = 0, y = 0;
    Window child;
    // Maps the window's corner (0, 0) to root coordinates, which the crop below needs because it
    // is taken from the root picture.
    yX11::XTranslateCoordinates(yX11::GetDisplay(), yX11::GetWindowHandle(),
                                DefaultRootWindow(yX11::GetDisplay()), 0, 0, &x, &y, &child);
    snprintf(crop, sizeof crop, "%dx%d+%d+%d", kW, kH, x, y);
    std::string command = std::string("import -display ") + server + " -window root -crop " + crop +
                          " " + folder + "/" + name + " 2>/dev/null";
    // A non-zero exit status fails the test, so the import tool must be installed once the folder
    // variable is set.
    EXPECT_EQ(0, system(command.c_str()));
}

// A picture as PNG, for a person to look at.
void SavePicture(const std::vector<uint16_t>& picture, const char* name)
{
    const char* folder = getenv("VARNELO_GL_SCREENSHOTS");
    if (!folder || picture.empty())
        return;
    std::string ppm = std::string(folder) + "/" + name + ".ppm";
    FILE* f = fopen(ppm.c_str(), "wb");
    // A fatal failure here leaves just this function; the calling test goes on with its
    // comparison.
    ASSERT_TRUE(f);
    fprintf(f, "P6\n%d %d\n255\n", kW, kH);
    for (uint16_t p : picture) {
        // Widens with rounding to the nearest value: red 16 becomes (16 * 255 + 15) / 31 = 132,
        // green 32 becomes (32 * 255 + 31) / 63 = 130.
        const uint8_t rgb[3] = {uint8_t(((p >> 11) * 255 + 15) / 31),
                                uint8_t((((p >> 5) & 63) * 255 + 31) / 63),
                                uint8_t(((p & 31) * 255 + 15) / 31)};
        fwrite(rgb, 1, 3, f);
    }
    fclose(f);
    // The PPM file is removed only after a successful conversion, so a failed one leaves it behind
    // for inspection.
    std::string command = "convert " + ppm + " " + folder + "/" + name + ".png && rm " + ppm;
    EXPECT_EQ(0, system(command.c_str()));
}

using Scene = void (*)(yRegion*, Pictures&);

// Counts GL calls through the entry table.
int texImageCalls = 0;
int lastTexImageSize[3] = {};  // level, width, height of the latest call
void (*realTexImage2D)(GLenum, GLint, GLint, GLsizei, GLsizei, GLint, GLenum, GLenum,
                       const GLvoid*) = nullptr;
// Stands in for the table's glTexImage2D: notes the call, then passes it on unchanged, so that the
// picture is the same with and without counting.
void CountingTexImage2D(GLenum target, GLint level, GLint components, GLsizei w, GLsizei h,
                        GLint border, GLenum format, GLenum type, const GLvoid* data)
{
    ++texImageCalls;
    lastTexImageSize[0] = level;
    lastTexImageSize[1] = w;
    lastTexImageSize[2] = h;
    realTexImage2D(target, level, components, w, h, border, format, type, data);
}
int scissorCalls = 0;
void (*realScissor)(GLint, GLint, GLsizei, GLsizei) = nullptr;
void CountingScissor(GLint x, GLint y, GLsizei w, GLsizei h)
{
    ++scissorCalls;
    realScissor(x, y, w, h);
}

// Swaps two entries of the GL table for the counting wrappers. It has to run after On(), when the
// table is filled, and once per load: a second run would save the wrapper as the real function,
// and the wrapper would then call itself without end.
void CountGLCalls()
{
    realTexImage2D = yGL::glTexImage2D;
    yGL::glTexImage2D = CountingTexImage2D;
    realScissor = yGL::glScissor;
    yGL::glScissor = CountingScissor;
    texImageCalls = scissorCalls = 0;
}

// Serves just as a non-null address that occupies the poll hook in GraphicsOnFailures.
void NoHook()
{
}

// Fixture with an X server of 24-bit depth, the GL driver under test and the pictures made for it.
// The yX11 layer holds one window for the process, so the tests take SoftwarePicture() first,
// which opens and closes its own driver, and then switch the GL driver on with On().
class GLDriver : public yX11ServerSuite<1024, 768, 24> {
protected:
    void SetUp() override
    {
        yX11ServerSuite::SetUp();
#ifdef __SANITIZE_ADDRESS__
        // Once per process, before a test loads and unloads Mesa on its own.
        static bool mapped = false;
        if (!mapped) {
            yGraphics16GL once;
            yRegion* screen = nullptr;
            ASSERT_TRUE(once.Init("t", nullptr));
            ASSERT_TRUE(once.GraphicsOn(&screen, 320, 200, false, -1, -1, -1, -1)) << GetError();
            // Has to fall between GraphicsOn and Done, while this driver has the GL library
            // loaded.
            yGL::KeepModulesMapped();
            once.Done();
            mapped = true;
        }
#endif
    }
    void TearDown() override
    {
        // The pictures were made by the driver, so they go before it, and the driver goes before
        // the server it talks to. Free also runs when Make was not called, as in
        // GraphicsOnFailures, and a second time after the cycles test.
        pictures.Free();
        gfx.Done();
        yX11ServerSuite::TearDown();
    }
    // The scene drawn by the software driver into its back buffer and shown.
    std::vector<uint16_t> SoftwarePicture(Scene scene)
    {
        yGraphics16LX soft;
        yRegion* screen = nullptr;
        Pictures p;
        // The steps run in order and the first failure skips the rest. The empty vector returned
        // then is what the callers' check for an empty picture catches.
        if (!soft.Init("varnelo-test", false, false) ||
            !soft.GraphicsOn(&screen, kW, kH, true, -1, -1, -1, -1) || !p.Make(&soft)) {
            ADD_FAILURE() << GetError();
            return {};
        }
        scene(soft.GetBackRegion(), p);
        soft.Present();
        // Read before Done, since the window is gone after it.
        std::vector<uint16_t> picture = ReadWindow();
        p.Free();
        soft.Done();
        return picture;
    }
    yRegion* On(bool doubleBuffer, int w = kW, int h = kH)
    {
        // Returns null after recording the failure, so callers wrap it in an assertion before they
        // use the region. It may be called again after GraphicsOff, as the cycles test does,
        // because Init is repeated here.
        yRegion* screen = nullptr;
        if (!gfx.Init("varnelo-test", nullptr) ||
            !gfx.GraphicsOn(&screen, w, h, doubleBuffer, -1, -1, -1, -1) || !pictures.Make(&gfx)) {
            ADD_FAILURE() << GetError();
            return nullptr;
        }
        return screen;
    }
    std::vector<uint16_t> Shown()
    {
        // GL may still hold commands back. The XSync in ReadWindowPixels covers X requests alone,
        // so without this the window could be read before the drawing has reached it.
        yGL::glFinish();
        return ReadWindow();
    }

    yGraphics16GL gfx;
    Pictures pictures;
};

// Draws straight to the front buffer and demands pixel equality through three routes: the X
// window, GetPixel on the region, and GrabScreen.
TEST_F(GLDriver, SpansRectanglesAndBitmapsEqualTheSoftwareDriver)
{
    const std::vector<uint16_t> want = SoftwarePicture(GLExactScene);
    ASSERT_FALSE(want.empty());
    yRegion* screen = On(false);
    ASSERT_TRUE(screen);
    // Without double buffering there is no back region, so the scene goes to the screen region.
    EXPECT_EQ(nullptr, gfx.GetBackRegion());
    GLExactScene(screen, pictures);
    std::string first;
    const std::vector<uint16_t> got = Shown();
    SavePicture(want, "software-exact");
    EXPECT_EQ(0, CountPictureDifferences(got, want, kW, &first)) << first;
    // Reads through the region see the same picture.
    EXPECT_EQ(want[5 * kW + 7], screen->GetPixel(7, 5));
    // GL counts rows from the bottom and regions from the top. With one point near the top and
    // this one near the bottom, a missing or doubled row flip is noticed.
    EXPECT_EQ(want[470 * kW + 30], screen->GetPixel(30, 470));
    yBitmap* grabbed = nullptr;
    ASSERT_TRUE(gfx.GrabScreen(&grabbed, false, false, false));
    // Comparing in one block relies on rows stored without padding, kW pixels after kW pixels.
    EXPECT_EQ(0,
              memcmp(static_cast<yBitmap16*>(grabbed)->GetPixels(), want.data(), want.size() * 2));
    grabbed->Done();
    delete grabbed;
    WriteScreenshot(server->Name(), "gl-window-exact.png");
    EXPECT_TRUE(CheckGLError()) << GetError();
}

// The same scene drawn off screen: Present has to bring the whole back buffer to the window with
// no pixel changed.
TEST_F(GLDriver, BackBufferPresentEqualsTheSoftwareDriver)
{
    const std::vector<uint16_t> want = SoftwarePicture(GLExactScene);
    ASSERT_FALSE(want.empty());
    ASSERT_TRUE(On(true));
    ASSERT_NE(nullptr, gfx.GetBackRegion());
    GLExactScene(gfx.GetBackRegion(), pictures);
    gfx.Present();
    std::string first;
    EXPECT_EQ(0, CountPictureDifferences(Shown(), want, kW, &first)) << first;
    EXPECT_TRUE(CheckGLError()) << GetError();
}

// A screenshot shows what is on the screen: after a swap (Mesa's front
// buffer then reads back as it stood before), also when the windows left
// their origins and clips on both regions, and after drawing on the front
// buffer over a presented frame, which leaves the rest of the frame shown.
TEST_F(GLDriver, GrabScreenAfterPresentShowsThePresentedFrame)
{
    const std::vector<uint16_t> want = SoftwarePicture(GLExactScene);
    ASSERT_FALSE(want.empty());
    ASSERT_TRUE(On(true));
    // Takes a screenshot through the driver and copies it out, so that the bitmap can be released
    // at once. An empty vector means that the grab failed.
    auto grab = [&] {
        yBitmap* grabbed = nullptr;
        std::vector<uint16_t> out;
        if (!gfx.GrabScreen(&grabbed, false, false, false)) {
            ADD_FAILURE() << GetError();
            return out;
        }
        EXPECT_EQ(kW, grabbed->GetWidth());
        EXPECT_EQ(kH, grabbed->GetHeight());
        const uint16_t* p = static_cast<yBitmap16*>(grabbed)->GetPixels();
        out.assign(p, p + size_t(kW) * kH);
        grabbed->Done();
        delete grabbed;
        return out;
    };
    // Six ints leave no padding between them, which lets the views be compared with memcmp below.
    struct View {
        int originX, originY, clipX1, clipY1, clipX2, clipY2;
    };
    // The origin comes first because clips count from it: an origin of 129 with a clip from 0 to
    // 381 covers columns 129 to 509.
    auto set = [](yRegion* r, const View& v) {
        r->SetOrigin(v.originX, v.originY);
        r->SetClip(v.clipX1, v.clipY1, v.clipX2, v.clipY2);
    };
    auto viewOf = [](yRegion* r) {
        return View{r->GetOriginX(), r->GetOriginY(), r->GetClipX1(),
                    r->GetClipY1(),  r->GetClipX2(),  r->GetClipY2()};
    };
    yRegion* screen = gfx.GetScreenRegion();
    yRegion* back = gfx.GetBackRegion();
    const View full = {0, 0, 0, 0, kW, kH};
    // Leftover views for the screen and back regions, both much smaller than the window. The
    // second covers columns 35 to 89 and rows 25 to 59, so a Present or a grab that obeyed it
    // would lose most of the frame.
    const View left[2] = {{129, 121, 0, 0, 381, 237}, {30, 20, 5, 5, 60, 40}};
    std::string first;
    for (int frame = 0; frame < 3; ++frame) {
        SCOPED_TRACE(frame);
        GLExactScene(back, pictures);
        // Set after the scene is drawn, so that the drawing itself is complete and just Present
        // meets the odd views.
        if (frame == 2) {
            set(screen, left[0]);
            set(back, left[1]);
        }
        gfx.Present();
        // Present must work on the full window and still hand both regions back with the origin
        // and clip they had.
        if (frame == 2) {
            for (int i = 0; i < 2; ++i) {
                const View v = viewOf(i ? back : screen);
                EXPECT_EQ(0, memcmp(&v, &left[i], sizeof v)) << "region " << i;
            }
            set(screen, full);
            set(back, full);
        }
        // The grab comes through the driver and Shown() through the X server; agreement of both
        // with the same picture rules out a grab that reads a stale buffer.
        EXPECT_EQ(0, CountPictureDifferences(grab(), want, kW, &first)) << first;
        EXPECT_EQ(0, CountPictureDifferences(Shown(), want, kW, &first)) << first;
    }
    // The last two sizes are width and height, so the rectangle covers columns 10 to 39 and rows
    // 20 to 59, as the loop below repeats by hand.
    screen->FillRect(10, 20, 30, 40, 0x07E0);
    std::vector<uint16_t> drawn = want;
    for (int y = 20; y < 60; ++y)
        for (int x = 10; x < 40; ++x)
            drawn[size_t(y) * kW + x] = 0x07E0;
    EXPECT_EQ(0, CountPictureDifferences(grab(), drawn, kW, &first)) << first;
    EXPECT_EQ(0, CountPictureDifferences(Shown(), drawn, kW, &first)) << first;
    EXPECT_TRUE(CheckGLError()) << GetError();
}

// Reads through a region see every draw before them, whichever region on
// the buffer made it, also when reads and points alternate.
TEST_F(GLDriver, ReadsFollowEveryDraw)
{
    ASSERT_TRUE(On(true));
    yRegion* back = gfx.GetBackRegion();
    yRegion* clone = nullptr;
    // The clone draws on the same back buffer with a clip of its own, so its draws must also be
    // seen by reads through the original region.
    ASSERT_TRUE(back->Clone(&clone));
    clone->SetClip(100, 100, 200, 200);
    // Asks GL itself for the pixel, past whatever the region may have kept from earlier reads. Row
    // y from the top is row kH - 1 - y in GL.
    auto truth = [&](int x, int y) {
        yGL::glReadBuffer(GL_BACK);
        uint8_t rgb[3] = {};
        yGL::glReadPixels(x, kH - 1 - y, 1, 1, GL_RGB, GL_UNSIGNED_BYTE, rgb);
        // The driver records the selected read buffer in glState; putting that one back keeps the
        // record true for its next read.
        yGL::glReadBuffer(glState.readBuffer);
        yRGBColor c = {rgb[0], rgb[1], rgb[2], 255};
        return gfx.ColorToPixel(&c);
    };
    back->Clear(0x2104);
    EXPECT_EQ(0x2104u, back->GetPixel(5, 5));
    // The read before this point and the one after it hit the same pixel: a copy kept from the
    // first read would still give 0x2104.
    back->PutPixel(5, 5, 0xF800);
    EXPECT_EQ(0xF800u, back->GetPixel(5, 5));
    EXPECT_EQ(0x2104u, back->GetPixel(6, 5));
    // A point outside the clone's clip is not drawn.
    clone->PutPixel(50, 150, 0x07E0);
    clone->PutPixel(150, 150, 0x07E0);
    EXPECT_EQ(0x2104u, back->GetPixel(50, 150));
    EXPECT_EQ(0x07E0u, back->GetPixel(150, 150));
    // Asks for far more than the clone's clip allows, so just columns and rows 100 to 199 turn
    // blue and the pixel at (5, 6) keeps the background.
    clone->FillRect(0, 0, 640, 480, 0x001F);
    EXPECT_EQ(0x001Fu, back->GetPixel(120, 120));
    EXPECT_EQ(0x2104u, back->GetPixel(5, 6));
    // Steps of 37 and 53 scatter the points over the window. A point is drawn only where the
    // background is still found, so reads and writes alternate and the blue square stays.
    for (int i = 0; i < 200; ++i) {
        const int x = (i * 37) % kW, y = (i * 53) % kH;
        if (back->GetPixel(x, y) == 0x2104)
            back->PutPixel(x, y, uint32_t(i * 331) & 0xFFFF);
    }
    // A second pass, after the last draw, compares what the region reports with GL's own answer at
    // the same places.
    for (int i = 0; i < 200; ++i) {
        const int x = (i * 37) % kW, y = (i * 53) % kH;
        EXPECT_EQ(truth(x, y), back->GetPixel(x, y)) << x << ", " << y;
    }
    back->FillRect(0, 0, 10, 10, 0xFFE0);
    EXPECT_EQ(0xFFE0u, back->GetPixel(3, 3));
    // After a swap the back buffer holds what GL says.
    gfx.Present();
    // Compared with GL rather than with a fixed colour, because the content of a back buffer is
    // undefined after a swap.
    EXPECT_EQ(truth(3, 3), back->GetPixel(3, 3));
    EXPECT_EQ(truth(300, 300), back->GetPixel(300, 300));
    clone->Done();
    delete clone;
    EXPECT_TRUE(CheckGLError()) << GetError();
}

// The game presents every frame; without a back buffer the picture is
// already on the screen and must stay there.
TEST_F(GLDriver, PresentWithoutABackBufferKeepsThePicture)
{
    yRegion* screen = On(false);
    ASSERT_TRUE(screen);
    screen->Clear(0xF800);
    screen->FillRect(10, 20, 30, 40, 0x07E0);
    // A buffer swap here would replace the picture with whatever the unused back buffer holds.
    gfx.Present();
    const std::vector<uint16_t> got = Shown();
    // Counts the wrong pixels and checks the sum once, so a lost picture gives one failure and not
    // one per pixel.
    int changed = 0;
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x) {
            const bool rect = x >= 10 && x < 40 && y >= 20 && y < 60;
            if (got[size_t(y) * kW + x] != (rect ? 0x07E0 : 0xF800))
                ++changed;
        }
    EXPECT_EQ(0, changed);
}

// Lines and polygon edges are rasterised by GL's own rules and need not match the software driver
// pixel for pixel, so this scene is compared with a tolerance. The other scene, in the tests
// above, must match exactly.
TEST_F(GLDriver, LinesAndPolygonsAgreeWithinTheTolerance)
{
    const std::vector<uint16_t> want = SoftwarePicture(GLToleranceScene);
    ASSERT_FALSE(want.empty());
    yRegion* screen = On(false);
    ASSERT_TRUE(screen);
    GLToleranceScene(screen, pictures);
    const std::vector<uint16_t> got = Shown();
    SavePicture(want, "software-tolerance");
    SavePicture(got, "gl-tolerance");
    const yGLTolerance t = CompareWithinGLTolerance(got, want, kW);
    EXPECT_EQ(0, t.beyond) << t.first;
    // Edges move a little (at most 1% of the pixels), shapes do not.
    EXPECT_LT(t.moved, kW * kH / 100);
    WriteScreenshot(server->Name(), "gl-window-tolerance.png");
    EXPECT_TRUE(CheckGLError()) << GetError();
}

// Uses a clone with a narrow clip and the full screen region in turn, and checks both that the
// scissor is renewed when the clip changes and that it is left alone when it does not.
TEST_F(GLDriver, ScissorFollowsEveryClipChange)
{
    yRegion* screen = On(false);
    ASSERT_TRUE(screen);
    CountGLCalls();
    screen->Clear(0x0000);
    yRegion* small = nullptr;
    ASSERT_TRUE(screen->Clone(&small));
    small->SetOrigin(100, 100);
    // Relative to the origin, with exclusive ends: on the screen it is columns 100 to 149 and rows
    // 100 to 139.
    small->SetClip(0, 0, 50, 40);
    // After a full-screen draw the clip narrows; nothing may escape it.
    const float xs[] = {-100.0f, 300.0f, 100.0f};
    const float ys[] = {-100.0f, -50.0f, 300.0f};
    // On the screen the triangle runs through (0, 0), (400, 50) and (200, 400). It covers the
    // whole clip rectangle, so the white area is shaped by the clip alone.
    small->FillPolygonF(xs, ys, 3, 0xFFFF);
    // Red on row 120, far wider than the clip. The later polygons paint over the part inside, so
    // red left in the picture would mean that the line escaped.
    small->LineF(-90.0f, 20.5f, 400.0f, 20.5f, 0xF800);
    screen->LineF(0.0f, 300.5f, 640.0f, 300.5f, 0x07E0);  // and widens again
    const int before = scissorCalls;
    small->FillPolygonF(xs, ys, 3, 0xFFFF);
    small->FillPolygonF(xs, ys, 3, 0xFFFF);  // same clip: no new scissor
    // The first polygon narrows the scissor again after the full-width line, which is one call;
    // the second finds it already right.
    EXPECT_EQ(before + 1, scissorCalls);
    const std::vector<uint16_t> got = Shown();
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x) {
            const bool inside = x >= 100 && x < 150 && y >= 100 && y < 140;
            const uint16_t want = inside ? 0xFFFF : y == 300 ? 0x07E0 : 0x0000;
            ASSERT_EQ(want, got[size_t(y) * kW + x]) << x << ", " << y;
        }
    small->Done();
    delete small;
}

// Follows the number of uploads through one test: a texture is made on the first draw, reused
// while bitmap and key stay the same, refreshed when the key changes, and dropped by writes.
TEST_F(GLDriver, TexturesFollowFlagsKeysAndWrites)
{
    yRegion* screen = On(false);
    ASSERT_TRUE(screen);
    CountGLCalls();
    auto* checker = static_cast<yBitmap16GL*>(pictures.checker);
    auto* odd = static_cast<yBitmap16GL*>(pictures.odd);
    screen->PutBitmap(0, 0, checker);
    ASSERT_NE(nullptr, checker->GetTexture());
    EXPECT_EQ(kGLTexKeepSize, checker->GetTexture()->flags);
    EXPECT_EQ(1.0f, checker->GetTexture()->scaleX);
    screen->PutBitmap(100, 0, checker);  // cached
    EXPECT_EQ(1, texImageCalls);
    // Unscaled into a larger texture.
    screen->PutBitmap(0, 100, odd);
    // The bitmap keeps its size inside the next larger powers of two: 100 of 128 columns and 50 of
    // 64 rows both give 0.78125.
    EXPECT_EQ(0.78125f, odd->GetTexture()->scaleX);
    EXPECT_EQ(0.78125f, odd->GetTexture()->scaleY);
    EXPECT_EQ(128, lastTexImageSize[1]);
    EXPECT_EQ(64, lastTexImageSize[2]);
    // Keyed and unkeyed: two uploads; a key change on a keyed texture: one more.
    const GLuint name = odd->GetTexture()->name;
    screen->PutBitmapKeyed(0, 200, odd, 0x0000);
    screen->PutBitmapKeyed(0, 200, odd, 0x001F);
    screen->PutBitmap(0, 200, odd);
    // One upload for the checker, one for the first draw of the odd bitmap, then one for key
    // 0x0000, one for key 0x001F and one for going back to no key.
    EXPECT_EQ(5, texImageCalls);
    EXPECT_EQ(name, odd->GetTexture()->name);  // one record, refreshed
    // A write through the bitmap's region drops the texture, and the next
    // draw shows the change.
    yRegion* onBitmap = nullptr;
    ASSERT_TRUE(checker->CreateRegion(&onBitmap));
    // The square is larger than one pixel so that a later write to its corner can be told from the
    // rest of it.
    onBitmap->FillRect(0, 0, 8, 8, 0xF800);
    EXPECT_EQ(nullptr, checker->GetTexture());
    screen->PutBitmap(300, 300, checker);
    EXPECT_EQ(6, texImageCalls);
    EXPECT_EQ(0xF800u, screen->GetPixel(303, 303));
    // A write on the bitmap itself, without a region, has to drop the texture as well.
    checker->SetPixel(0, 0, 0x001F);
    EXPECT_EQ(nullptr, checker->GetTexture());
    screen->PutBitmap(300, 300, checker);
    EXPECT_EQ(0x001Fu, screen->GetPixel(300, 300));
    // The neighbour of the changed pixel is still red from the fill before: the new upload carries
    // both writes.
    EXPECT_EQ(0xF800u, screen->GetPixel(301, 300));
    // Copies into a bitmap drop its texture too.
    screen->GetBitmap(checker, 0, 0);
    EXPECT_EQ(nullptr, checker->GetTexture());
    onBitmap->Done();
    delete onBitmap;
    // Near fits shrink for textured polygons: 130 x 60 becomes 128 x 64.
    yBitmap* near = nullptr;
    ASSERT_TRUE(gfx.CreateBitmap(&near, 130, 60));
    const float xs[] = {0.0f, 100.0f, 100.0f};
    const float ys[] = {0.0f, 0.0f, 100.0f};
    screen->TexturePolygonF(xs, ys, 3, near, false, 0, 100.0f, 1, 0, 0, 0, 1, 0, 0, 0, 1);
    EXPECT_EQ(128, lastTexImageSize[1]);
    EXPECT_EQ(64, lastTexImageSize[2]);
    // The scale is 1 because the picture is resized to fill the texture, unlike the odd bitmap
    // above, which fills a part of it.
    EXPECT_EQ(1.0f, static_cast<yBitmap16GL*>(near)->GetTexture()->scaleX);
    near->Done();
    delete near;
    // Switching off deletes every texture.
    gfx.GraphicsOff();
    // The bitmap outlives the switch-off and is freed in TearDown, so it must not keep a record of
    // a texture that is gone.
    EXPECT_EQ(nullptr, odd->GetTexture());
}

// Runs one drawing method after another on a bitmap's region and checks that the bitmap's cached
// texture is gone after each. A method that forgot this would leave the old picture on the screen
// at the next draw.
TEST_F(GLDriver, EveryWriteThroughABitmapRegionDropsTheTexture)
{
    yRegion* screen = On(false);
    ASSERT_TRUE(screen);
    auto* target = static_cast<yBitmap16GL*>(pictures.checker);
    yRegion* region = nullptr;
    ASSERT_TRUE(target->CreateRegion(&region));
    // Some rows write through this clone, which must lead back to the same bitmap as the region it
    // was made from.
    yRegion* clone = nullptr;
    ASSERT_TRUE(region->Clone(&clone));
    clone->SetOrigin(3, 3);
    const float xs[] = {0.0f, 20.0f, 20.0f};
    const float ys[] = {0.0f, 0.0f, 20.0f};
    struct Row {
        const char* name;
        std::function<void()> write;
    };
    const Row rows[] = {
        {"PutPixel", [&] { region->PutPixel(1, 1, 0xFFFF); }},
        {"HLine", [&] { region->HLine(0, 2, 10, 0xFFFF); }},
        {"VLine", [&] { clone->VLine(0, 0, 10, 0xFFFF); }},
        {"BlendRect", [&] { region->BlendRect(0, 0, 4, 4, 0xFFFF, 50.0f); }},
        {"PutBitmap", [&] { region->PutBitmap(0, 0, pictures.keyed); }},
        {"PutBitmapKeyed", [&] { clone->PutBitmapKeyed(0, 0, pictures.keyed, kKey); }},
        {"PutBitmapScaled", [&] { region->PutBitmapScaled(0, 0, 20, 20, pictures.keyed); }},
        {"TexturePolygonF",
         [&] {
             region->TexturePolygonF(xs, ys, 3, pictures.gradient, false, 0, 100.0f, 1, 0, 0, 0, 1,
                                     0, 0, 0, 1);
         }},
        {"TexturePolygonF by columns",
         [&] {
             region->TexturePolygonF(xs, ys, 3, pictures.gradient, false, 0, 100.0f, 1, 0, 0, 0, 1,
                                     0, 0.01f, 0, 1);
         }},
        {"GetBitmap into it",
         [&] {
             yRegion* other = nullptr;
             ASSERT_TRUE(pictures.odd->CreateRegion(&other));
             // The call is made on the other bitmap's region, yet the target is what gets written,
             // so the target's texture has to go.
             other->GetBitmap(target, 0, 0);
             other->Done();
             delete other;
         }},
    };
    for (const Row& r : rows) {
        // Gives the row a fresh texture first; without it the null check after the write would
        // pass on the strength of the row before.
        screen->PutBitmap(0, 0, target);
        ASSERT_NE(nullptr, target->GetTexture()) << r.name;
        r.write();
        EXPECT_EQ(nullptr, target->GetTexture()) << r.name;
    }
    // Reading does not, nor being the source of a write.
    screen->PutBitmap(0, 0, target);
    EXPECT_EQ(target->GetPixel(5, 5), region->GetPixel(5, 5));
    EXPECT_NE(nullptr, target->GetTexture());
    screen->PutBitmap(0, 0, pictures.odd);
    // Here the odd bitmap is read and the checker is written, so the odd one keeps its texture.
    region->PutBitmap(0, 0, pictures.odd);
    EXPECT_NE(nullptr, static_cast<yBitmap16GL*>(pictures.odd)->GetTexture());
    clone->Done();
    delete clone;
    region->Done();
    delete region;
}

// Changes the filter mode between draws of the same bitmap and counts the uploads of the next
// draw. The rows depend on their order, as the cost of a mode depends on what the texture already
// holds.
TEST_F(GLDriver, FilterModesUploadMipmapsWhenNextUsed)
{
    yRegion* screen = On(false);
    ASSERT_TRUE(screen);
    CountGLCalls();
    const float xs[] = {0.0f, 64.0f, 64.0f, 0.0f};
    const float ys[] = {0.0f, 0.0f, 64.0f, 64.0f};
    auto draw = [&] {
        screen->TexturePolygonF(xs, ys, 4, pictures.checker, false, 0, 100.0f, 1, 0, 0, 0, 1, 0, 0,
                                0, 1);
    };
    struct Row {
        int mode;
        uint32_t flags;
        int uploads;  // glTexImage2D calls of the next draw
    };
    // Mode 2 appears twice: after mode 1 the mipmap levels are already there and nothing is
    // uploaded, after mode 3 they are missing and the seven levels are sent again.
    const Row rows[] = {
        {0, 0, 1},
        {1, kGLTexMipmaps, 7},                 // 64, 32, 16, 8, 4, 2, 1
        {2, kGLTexMipmaps | kGLTexLinear, 0},  // only the filter changes
        {3, 0, 1},
        {2, kGLTexMipmaps | kGLTexLinear, 7},
    };
    for (const Row& r : rows) {
        gfx.SetFilterMode(r.mode);
        EXPECT_EQ(r.flags, gfx.GetTextureFlags());
        // Zeroed after the mode change, so that the count belongs to the draw alone.
        texImageCalls = 0;
        draw();
        EXPECT_EQ(r.uploads, texImageCalls) << "mode " << r.mode;
        EXPECT_EQ(r.flags, static_cast<yBitmap16GL*>(pictures.checker)->GetTexture()->flags);
    }
    // The last row ends with a full chain: level 0 is 64 wide and level 6 is 64 >> 6 = 1, the
    // smallest.
    EXPECT_EQ(6, lastTexImageSize[0]);
    EXPECT_TRUE(CheckGLError()) << GetError();
}

TEST_F(GLDriver, TexturedPolygonsAreShadedThroughTheBrightnessTable)
{
    yRegion* screen = On(false);
    ASSERT_TRUE(screen);
    yBitmap* white = nullptr;
    ASSERT_TRUE(gfx.CreateBitmap(&white, 8, 8));
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x)
            white->SetPixel(x, y, 0xFFFF);
    struct Row {
        float percent;
        uint16_t want;
    };
    // The table holds 65536 colours per brightness step, and 50 percent uses step 16. Values above
    // 100 and below 0 are clamped. White and black alternate, so a draw that did nothing would
    // leave the previous row's colour and fail.
    const Row rows[] = {{100.0f, 0xFFFF},
                        {0.0f, 0x0000},
                        {150.0f, 0xFFFF},
                        {-5.0f, 0x0000},
                        {50.0f, gfx.GetShadeTable()[16 * 65536 + 0xFFFF]}};
    for (const Row& r : rows) {
        const float xs[] = {10.0f, 30.0f, 30.0f, 10.0f};
        const float ys[] = {10.0f, 10.0f, 30.0f, 30.0f};
        screen->TexturePolygonF(xs, ys, 4, white, false, 0, r.percent, 1, 0, 0, 0, 1, 0, 0, 0, 1);
        EXPECT_EQ(r.want, screen->GetPixel(20, 20)) << r.percent;
    }
    white->Done();
    delete white;
}

// Provokes the failures of GraphicsOn one after another, checks the message and that no window or
// library is left over, and then starts the same driver to show that it is still usable.
TEST_F(GLDriver, GraphicsOnFailures)
{
    ASSERT_TRUE(gfx.Init("t", nullptr));
    // A junk non-null pointer, so that the check below proves that a failing call sets it to null.
    yRegion* screen = reinterpret_cast<yRegion*>(1);
    EXPECT_FALSE(gfx.GraphicsOn(&screen, 1700, 1000, false, -1, -1, -1, -1));
    EXPECT_STREQ("YG16GL: invalid resolution 1700x1000\n", GetError());
    EXPECT_EQ(nullptr, screen);

    // With the hook taken the driver must refuse to start, and must leave the other owner's hook
    // in place.
    yX11_PECallback = NoHook;
    EXPECT_FALSE(gfx.GraphicsOn(&screen, 640, 480, false, -1, -1, -1, -1));
    EXPECT_STREQ("YGL16GL: yX11_PECallback not free\n", GetError());
    EXPECT_EQ(NoHook, yX11_PECallback);
    yX11_PECallback = nullptr;
    EXPECT_FALSE(gfx.IsOn());
    EXPECT_FALSE(yX11::IsWindowOpen());
    EXPECT_FALSE(yGL::IsGLLibraryLoaded());

    yGraphics16GL missing;
    ASSERT_TRUE(missing.Init("t", "libvarnelo-nothing.so"));
    EXPECT_FALSE(missing.GraphicsOn(&screen, 640, 480, false, -1, -1, -1, -1));
    // Compares the 36 characters up to the bracket, because the text after it comes from the
    // system's loader and varies.
    EXPECT_EQ(0, strncmp("can not open libvarnelo-nothing.so (", GetError(), 36)) << GetError();
    yGraphics16GL wrong;
    // A library that exists and loads but has no GL functions, so the failure comes at the linking
    // step instead of the opening.
    ASSERT_TRUE(wrong.Init("t", "libm.so.6"));
    EXPECT_FALSE(wrong.GraphicsOn(&screen, 640, 480, false, -1, -1, -1, -1));
    EXPECT_EQ(0, strncmp("can not link libm.so.6 (", GetError(), 24)) << GetError();
    EXPECT_EQ(nullptr, yGL::glBegin);  // a failed load leaves no half table
    EXPECT_FALSE(yX11::IsWindowOpen());

    // And then it starts, with "libGL.so" where the development link is
    // installed and the run-time name where it is not.
    void* link = dlopen("libGL.so", RTLD_LAZY | RTLD_LOCAL);
    if (link)
        dlclose(link);
    ASSERT_TRUE(gfx.GraphicsOn(&screen, 700, 300, true, -1, -1, -1, -1)) << GetError();
    EXPECT_STREQ(link ? "libGL.so" : "libGL.so.1", yGL::GetGLLibraryName());
    // The request for 700 x 300 is raised to 800 x 600, a mode that holds both sizes.
    EXPECT_EQ(800, gfx.GetWidth());
    EXPECT_EQ(600, gfx.GetHeight());
    EXPECT_EQ(800, yX11::GetWindowWidth());
    EXPECT_EQ(1.0f, gfx.GetPixelAspect());
    EXPECT_EQ(GLenum(GL_FRONT), static_cast<yRegion16GLSc*>(screen)->GetBuffer());
    EXPECT_EQ(GLenum(GL_BACK), static_cast<yRegion16GLSc*>(gfx.GetBackRegion())->GetBuffer());
}

TEST_F(GLDriver, SizesAspectDevicesAndTheHook)
{
    ASSERT_TRUE(On(false, 320, 200));
    EXPECT_TRUE(gfx.IsOn());
    EXPECT_EQ(320, gfx.GetWidth());
    // On a 4:3 screen a pixel of 320 x 200 is (3 / 200) / (4 / 320) = 1.2 times as tall as it is
    // wide.
    EXPECT_EQ(1.2f, gfx.GetPixelAspect());
    EXPECT_EQ(0u, gfx.GetCapabilities());
    EXPECT_FALSE(gfx.CloseRequested());
    EXPECT_NE(nullptr, yX11_PECallback);
    ExpectDevicesMadeOnce(&gfx);
    yX11::PumpEvents();  // the hook finds no error
    gfx.GraphicsOff();
    EXPECT_FALSE(gfx.IsOn());
    // GraphicsOff must free the hook, or the next GraphicsOn would refuse to start.
    EXPECT_EQ(nullptr, yX11_PECallback);
    EXPECT_EQ(nullptr, gfx.GetMouse());
    EXPECT_FALSE(yX11::IsWindowOpen());
    EXPECT_EQ(1.0f, gfx.GetPixelAspect());
}

// Three rounds with one driver object: a texture, window, hook or library surviving a round would
// show in its final checks or disturb the next one.
TEST_F(GLDriver, ThreeOffOnCyclesRunClean)
{
    for (int cycle = 0; cycle < 3; ++cycle) {
        SCOPED_TRACE(cycle);
        yRegion* screen = On(true);
        ASSERT_TRUE(screen);
        yRegion* back = gfx.GetBackRegion();
        back->Clear(0x0010);
        back->PutBitmap(10, 10, pictures.gradient);
        back->PutBitmapKeyed(60, 10, pictures.keyed, kKey);
        const float xs[] = {100.0f, 200.0f, 150.0f};
        const float ys[] = {100.0f, 100.0f, 200.0f};
        back->TexturePolygonF(xs, ys, 3, pictures.checker, false, 0, 80.0f, 1, 0, 0, 0, 1, 0, 0, 0,
                              1);
        gfx.Present();
        yX11::PumpEvents();
        const std::vector<uint16_t> got = Shown();
        // The gradient was put at (10, 10), so its pixel (5, 6) lies at column 15 of row 16. The
        // pixel at (300, 300) is outside the drawn shapes and keeps the background.
        EXPECT_EQ(pictures.gradient->GetPixel(5, 6), got[16 * kW + 15]);
        EXPECT_EQ(0x0010, got[300 * kW + 300]);
        // Freed here because On() makes the pictures anew in the next round.
        pictures.Free();
        gfx.GraphicsOff();
        EXPECT_FALSE(yGL::IsGLLibraryLoaded());
        EXPECT_FALSE(yX11::IsWindowOpen());
        EXPECT_EQ(nullptr, yX11_PECallback);
    }
}

// An error left in GL ends the program at the next event pump.
void InjectErrorAndPump(const char* server, bool suppressBox)
{
    // The alarm kills the child by a signal, which does not count as an exit with code 1, so the
    // test fails instead of waiting.
    alarm(30);  // a box that nobody answers must not hang the suite
    yGraphics16GL gfx;
    yRegion* screen = nullptr;
    if (!gfx.Init("varnelo-test", nullptr) ||
        !gfx.GraphicsOn(&screen, 320, 200, false, -1, -1, -1, -1))
        _exit(3);
    // Called while the driver is on and the GL library is loaded, as in SetUp.
    yGL::KeepModulesMapped();
    screen->Clear(0xFFFF);
    // GL keeps the error, code 0x0500, until it is asked for; that is the number in the expected
    // message.
    yGL::glEnable(0xFFFF);  // GL_INVALID_ENUM
    // A display that cannot be opened leaves the box out.
    if (suppressBox)
        yX11::SetDisplayName(":65000");
    // Declared outside the condition so that the helper answering the box lives until the pump is
    // called.
    std::unique_ptr<yBoxAnswer> answer;
    if (!suppressBox)
        answer.reset(new yBoxAnswer(server, "Error", {XK_Return}));
    yX11::PumpEvents();
    // The codes 3 and 4 differ from the expected 1, so a failed start and a pump that returned can
    // be told apart from the proper ending.
    _exit(4);  // not reached
}

TEST_F(GLDriver, AGLErrorAtThePumpShowsTheMessageAndExitsWithOne)
{
    // Forked from here, so that the child uses this suite's X server.
    GTEST_FLAG_SET(death_test_style, "fast");
    // The child's error output must match from start to end: without a box the message goes there,
    // with a box that is answered the output stays empty.
    EXPECT_EXIT(InjectErrorAndPump(server->Name(), true), ::testing::ExitedWithCode(1),
                "^Error: GL failed \\(00000500h\\)\n\n$");
    EXPECT_EXIT(InjectErrorAndPump(server->Name(), false), ::testing::ExitedWithCode(1), "^$");
}

}  // namespace
