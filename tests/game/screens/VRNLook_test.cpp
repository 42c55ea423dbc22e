// The game's look at 640 x 480 over the builder's pictures and fonts: the
// margins, the frames pixel by pixel, and a look that cannot be made.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>

#include "game/screens/VRNLook.h"
#include "lib/base/yError.h"
#include "lib/gfx/yBitmap.h"
#include "lib/gfx/yFontSB.h"
#include "lib/gfx/yRegion.h"
#include "lib/res/yResManager.h"
#include "lib/res/yResTypes.h"
#include "tests/support/VRNScreenHarness.h"
#include "tests/support/yTempFolder.h"

namespace {

// Checks the colours and sizes of the game's look by drawing into a 640 x 480 memory screen and
// reading single pixels back. The margin test needs no screen. The pixel tests share a fixture
// that starts from a black screen, so a pixel still 0 counts as unpainted, and they draw through
// clipped windows that each test frees. The bad-data tests build their own driver, resource
// manager and font, because they take pictures out of the manager before a look is created and
// then count the references left.
TEST(VRNLookMargins, GrowWithTheScreen)
{
    // The margins come from width and height separately: 320 x 480 gives 2 and 4. They do not grow
    // in proportion either: width 600 still gives 2, as 320 does, while height 450 already gives
    // 4, as 480 does.
    const struct {
        int w, h, mx, my;
    } cases[] = {{640, 480, 4, 4}, {320, 240, 2, 2}, {1024, 768, 6, 6},  {1600, 1200, 10, 10},
                 {600, 450, 2, 4}, {800, 600, 5, 5}, {1280, 1024, 8, 8}, {320, 480, 2, 4}};
    for (const auto& c : cases) {
        // Starting at -1 makes a margin that was left unwritten fail against every row.
        int mx = -1, my = -1;
        VRNLook::MarginsFor(c.w, c.h, &mx, &my);
        EXPECT_EQ(mx, c.mx) << c.w << "x" << c.h;
        EXPECT_EQ(my, c.my) << c.w << "x" << c.h;
    }
}

class VRNLookPixels : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(screen.Open(640, 480, VARNELO_RES_DIR)) << GetError();
        // The App pointers are borrowed and are read after Open has succeeded; the fixture deletes
        // neither of them.
        look = App.look;
        region = App.screenRegion;
        region->Clear(0);
    }
    void TearDown() override { screen.Close(); }
    uint16_t At(int x, int y) { return screen.At(x, y); }
    // A region over (x, y, w, h) of the screen, as a window gets it.
    yRegion* Window(int x, int y, int w, int h)
    {
        yRegion* r = nullptr;
        // The clone has its own origin and clip, so moving it leaves the screen region alone. The
        // caller must hand it to Free.
        EXPECT_TRUE(region->Clone(&r));
        r->SetOrigin(x, y);
        r->SetClip(0, 0, w, h);
        return r;
    }
    void Free(yRegion* r)
    {
        r->Done();
        delete r;
    }

    VRNScreenHarness screen;
    VRNLook* look = nullptr;
    yRegion* region = nullptr;
};

TEST_F(VRNLookPixels, MeasuresFromTheMarginsAndTheFont)
{
    EXPECT_EQ(look->marginX, 4);
    EXPECT_EQ(look->marginY, 4);
    // The text is measured with the loaded font, so only the added space is fixed here: 16 for the
    // normal button and 12 for the compact one, which is four and three margins of 4.
    const int height = App.fontNA->Height(), ok = App.fontNA->StringWidth("OK");
    EXPECT_EQ(look->TextButtonWidth("OK"), ok + 16);
    EXPECT_EQ(look->TextButtonHeight(), height + 16);
    EXPECT_EQ(App.lookSmall->TextButtonWidth("OK"), ok + 12);
    EXPECT_EQ(App.lookSmall->TextButtonHeight(), height + 12);
    EXPECT_EQ(App.lookSmall->TextButtonInsetX(), 2);
    EXPECT_EQ(look->TitleTextHeight(), height + 10);
    EXPECT_EQ(look->specialHeight, height + 8);
    EXPECT_EQ(look->DialogMarginX(), 12);
    EXPECT_EQ(look->DialogFrameWidth(kDialogThinFrame), 4);
    EXPECT_EQ(look->DialogFrameWidth(0), 10);
    EXPECT_EQ(look->EditTextLeft(), 6);
    EXPECT_EQ(look->GetPointerBitmap(), look->pointerRes->bitmap);
    EXPECT_EQ(look->GetPointerKey(), look->pointerRes->key);
}

// A raised frame takes its top-left corner from the 32 x 32 map at its
// place on the screen; the other corners are fixed colours.
TEST_F(VRNLookPixels, BevelCornersComeFromTheMapAndTheScheme)
{
    yBitmap* map = look->frameTopLeft->bitmap;
    ASSERT_EQ(map->GetWidth(), 32);
    ASSERT_EQ(map->GetHeight(), 32);
    const struct {
        int x, y;
    } places[] = {{0, 0}, {100, 60}, {400, 300}, {600, 450}};
    // The map cell is found by integer division. One cell covers 20 x 15 screen pixels, so (100,
    // 60) reads map pixel (5, 4) and (600, 450) reads (30, 30).
    for (const auto& p : places) {
        yRegion* r = Window(p.x, p.y, 30, 20);
        look->RaisedBevel(r, 0, 0, 30, 20, 2, 2);
        EXPECT_EQ(At(p.x, p.y), map->GetPixel(p.x * 32 / 640, p.y * 32 / 480)) << p.x;
        EXPECT_EQ(At(p.x + 29, p.y), look->facePixel);
        EXPECT_EQ(At(p.x + 29, p.y + 19), look->darkPixel);
        // Thickness 2 draws a second ring one pixel further in. Its corner still lies in the same
        // 20 x 15 cell, so the same map pixel is expected.
        EXPECT_EQ(At(p.x + 1, p.y + 1), map->GetPixel(p.x * 32 / 640, p.y * 32 / 480));
        // Drawn over the raised frame without clearing. Dark moves from the bottom right to the
        // top left, while the top right has the face colour in both.
        look->SunkenBevel(r, 0, 0, 30, 20, 2, 2);
        EXPECT_EQ(At(p.x, p.y), look->darkPixel);
        EXPECT_EQ(At(p.x + 29, p.y + 19), look->lightCornerPixel);
        EXPECT_EQ(At(p.x + 29, p.y), look->facePixel);
        Free(r);
    }
    // The sides: backdrop pixels of the stretched bitmaps.
    yRegion* r = Window(320, 240, 40, 40);
    look->RaisedBevel(r, 0, 0, 40, 40, 1, 1);
    yBitmap* top = look->frameTop->bitmap;
    // The lookup uses screen positions, not window positions, so the pattern runs on from one
    // window to the next. Here (340, 240) reads pixel (34, 32), and (359, 260) on the right side
    // reads (35, 34).
    EXPECT_EQ(At(340, 240), top->GetPixel(340 * 64 / 640, 240 * 64 / 480));
    yBitmap* right = look->frameRight->bitmap;
    EXPECT_EQ(At(359, 260), right->GetPixel(359 * 64 / 640, 260 * 64 / 480));
    Free(r);
}

TEST_F(VRNLookPixels, BevelRingsStepWithTheirThickness)
{
    // Four different colours show which bitmap painted a side. The checks below find them
    // clockwise from the top: top, right, bottom, left.
    const uint16_t marks[] = {0xF800, 0x07E0, 0x001F, 0xFFE0};
    yBitmap* solid[4];
    for (int i = 0; i < 4; ++i) {
        ASSERT_TRUE(App.gfx->CreateBitmap(&solid[i], 2, 2));
        for (int p = 0; p < 4; ++p)
            solid[i]->SetPixel(p % 2, p / 2, marks[i]);
    }
    yRegion* r = Window(10, 10, 20, 10);
    look->BitmapBevel(r, 0, 0, 20, 10, 0, 0, 1, 2, 3, 4, solid[0], solid[1], solid[2], solid[3]);
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 20; ++x)
            ASSERT_EQ(At(10 + x, 10 + y), 0) << "thickness 0 draws nothing";
    // rx 3, ry 1: the rows once, the columns three times.
    look->BitmapBevel(r, 0, 0, 20, 10, 3, 1, 1, 2, 3, 4, solid[0], solid[1], solid[2], solid[3]);
    EXPECT_EQ(At(10 + 10, 10), marks[0]);      // top row
    EXPECT_EQ(At(10 + 10, 10 + 9), marks[2]);  // bottom row
    EXPECT_EQ(At(10 + 10, 10 + 1), 0);         // no second row
    for (int dx = 0; dx < 3; ++dx) {
        EXPECT_EQ(At(10 + dx, 15), marks[3]) << dx;
        EXPECT_EQ(At(10 + 19 - dx, 15), marks[1]) << dx;
        // The rows are used up after one ring, so the later rings step inwards only in x and their
        // corners stay on the outer row: x 0, 1 and 2 of the top row all hold corner value 1.
        EXPECT_EQ(At(10 + dx, 10), 1) << dx;  // corners of each ring
        EXPECT_EQ(At(10 + 19 - dx, 10 + 9), 3) << dx;
    }
    // The first column past the three rings is still black, so the thickness is exactly 3.
    EXPECT_EQ(At(10 + 3, 15), 0);
    Free(r);
    for (yBitmap* b : solid) {
        b->Done();
        delete b;
    }
}

// Every drawing operation paints its whole rectangle: nothing of the black
// screen is left, and the parts of each widget have their colours.
TEST_F(VRNLookPixels, WidgetsPaintTheirWholeRectangleInTheirColours)
{
    const int w = 120, h = look->TextButtonHeight();
    // The steps from one nested frame to the next, across and down. In the normal button the outer
    // frame starts at 0, the highlight ring at 2 and the inner frame at 4.
    const int a = 2, b = 2;
    // Counts the pixels still black, so 0 means fully painted. This works only where the screen
    // was black before and the widget itself uses no black.
    auto whole = [&](int x, int y, int ww, int hh) {
        int black = 0;
        for (int row = y; row < y + hh; ++row)
            for (int col = x; col < x + ww; ++col)
                black += At(col, row) == 0;
        return black;
    };
    // Normal, highlighted, pressed, disabled.
    yRegion* r = Window(10, 10, w, h);
    // The label is empty so that the pixel in the middle shows the face and not part of a letter.
    look->DrawTextButton(r, w, h, "", true, false, false);
    EXPECT_EQ(whole(10, 10, w, h), 0);
    EXPECT_EQ(At(10, 10), look->darkPixel);  // the outer frame is sunken
    EXPECT_EQ(At(10 + w / 2, 10 + h / 2), look->facePixel);
    EXPECT_EQ(At(10 + a, 10 + h / 2), look->facePixel);  // the ring
    look->DrawTextButton(r, w, h, "", true, true, false);
    EXPECT_EQ(At(10 + a, 10 + h / 2), look->highlightPixel);
    EXPECT_EQ(At(10 + w / 2, 10 + b + 1), look->highlightPixel);
    look->DrawTextButton(r, w, h, "", true, false, true);
    EXPECT_EQ(At(10 + 2 * a, 10 + 2 * b), look->darkPixel);  // the inner frame sunken
    look->DrawTextButton(r, w, h, "", false, false, false);
    EXPECT_EQ(At(10, 10 + h / 2), look->disabledPixel);
    EXPECT_EQ(At(10 + 2 * a, 10 + h / 2), look->disabledPixel);
    Free(r);

    // The compact button: one bevel inside the highlight ring.
    const int sw = App.lookSmall->TextButtonWidth("OK"), sh = App.lookSmall->TextButtonHeight();
    r = Window(200, 10, sw, sh);
    App.lookSmall->DrawTextButton(r, sw, sh, "OK", true, true, false);
    EXPECT_EQ(whole(200, 10, sw, sh), 0);
    // Here the ring lies on the very edge, where the normal button has its outer frame. The bevel
    // therefore ends 2 pixels further in, at sw - 3 and sh - 3.
    EXPECT_EQ(At(200, 10 + sh / 2), look->highlightPixel);
    EXPECT_EQ(At(200 + sw - 1, 10 + sh - 1), look->highlightPixel);
    EXPECT_EQ(At(200 + sw - a - 1, 10 + sh - b - 1), look->darkPixel);  // raised bevel
    App.lookSmall->DrawTextButton(r, sw, sh, "OK", false, false, false);
    EXPECT_EQ(At(200 + a, 10 + sh / 2), look->disabledPixel);
    EXPECT_EQ(At(200, 10 + sh / 2), look->facePixel);
    Free(r);

    // Special buttons: an arrow glyph for up, none for left.
    const int kw = look->SpecialButtonWidth(0), kh = look->SpecialButtonHeight(0);
    r = Window(300, 10, kw, kh);
    look->DrawSpecialButton(r, kw, kh, kSpecialArrowUp, true, false, false);
    EXPECT_EQ(whole(300, 10, kw, kh), 0);
    EXPECT_EQ(At(300 + a + kw / 2 - 1, 10 + kh / 2 + 1), look->lightPixel);
    EXPECT_EQ(At(300, 10 + kh / 2), look->facePixel);  // the rim
    Free(r);
    const int lw = look->SpecialButtonWidth(2), lh = look->SpecialButtonHeight(2);
    r = Window(350, 10, lw, lh);
    look->DrawSpecialButton(r, lw, lh, kSpecialArrowLeft, true, true, false);
    EXPECT_EQ(whole(350, 10, lw, lh), 0);
    // Light is the glyph's colour, as the up arrow showed, so not one such pixel may appear
    // anywhere on the left button.
    int light = 0;
    for (int y = 0; y < lh; ++y)
        for (int x = 0; x < lw; ++x)
            light += At(350 + x, 10 + y) == look->lightPixel;
    EXPECT_EQ(light, 0);
    EXPECT_EQ(At(350, 10 + b), look->highlightPixel);
    Free(r);

    // A chosen radio button looks like a held-down text button.
    r = Window(10, 60, w, h);
    look->DrawRadioButton(r, w, h, "", true, false, false, true);
    EXPECT_EQ(At(10 + 2 * a, 60 + 2 * b), look->darkPixel);
    look->DrawRadioButton(r, w, h, "", true, false, false, false);
    EXPECT_NE(At(10 + 2 * a, 60 + 2 * b), look->darkPixel);
    // Not chosen, the inner frame is raised: its dark corner is at the bottom right, x 10 + 120 -
    // 4 - 1 = 125, instead of at the top left, x 14.
    EXPECT_EQ(At(10 + w - 2 * a - 1, 60 + h - 2 * b - 1), look->darkPixel);
    Free(r);

    // Texts, edits, titles, scroll bars and dialogs.
    struct Case {
        const char* name;
        int w, h;
        std::function<void(yRegion*, int, int)> draw;
    };
    // Most heights come from the look's own measuring methods. The multi-line case adds 9 rows to
    // its three lines, so the space left over must be painted too.
    const Case cases[] = {
        {"fixed", 100, look->FixedTextHeight(),
         [&](yRegion* rr, int ww, int hh) { look->DrawFixedText(rr, ww, hh, "Text", true); }},
        {"multi", 100, look->MultiLineTextHeight(3) + 9,
         [&](yRegion* rr, int ww, int hh) {
             look->DrawMultiLineText(rr, ww, hh, "a\nb\nc", false);
         }},
        {"edit", 100, look->EditTextHeight(),
         [&](yRegion* rr, int ww, int hh) {
             look->DrawEditText(rr, ww, hh, "Edit", -8, true, true, false, 20, 8);
         }},
        {"title", 200, look->TitleTextHeight(),
         [&](yRegion* rr, int ww, int) { look->DrawTitleText(rr, ww, "Title", true); }},
        {"bar", 30, 80,
         [&](yRegion* rr, int ww, int hh) { look->DrawScrollBar(rr, ww, hh, 0, true, false); }},
        {"dialog", 200, 100,
         [&](yRegion* rr, int ww, int hh) {
             // The inner rectangle leaves 14 pixels at the left, right and bottom and 30 at the
             // top: 172 x 56 in a 200 x 100 dialog.
             look->DrawDialog(rr, ww, hh, 0, 14, 30, ww - 28, hh - 44);
         }},
        {"thin dialog", 200, 100,
         [&](yRegion* rr, int ww, int hh) {
             look->DrawDialog(rr, ww, hh, kDialogThinFrame, 6, 6, ww - 12, hh - 12);
         }},
    };
    for (const Case& c : cases) {
        // All cases draw at the same place, so without clearing, the paint of the previous case
        // would hide a gap in this one.
        region->Clear(0);
        r = Window(50, 200, c.w, c.h);
        c.draw(r, c.w, c.h);
        EXPECT_EQ(whole(50, 200, c.w, c.h), 0) << c.name;
        // The pixels just left and right of the window must stay black: a widget may not paint
        // past its clip.
        EXPECT_EQ(At(49, 200), 0) << c.name;
        EXPECT_EQ(At(50 + c.w, 200 + c.h - 1), 0) << c.name;
        Free(r);
    }
    // The edit's cursor bar.
    region->Clear(0);
    r = Window(50, 200, 100, look->EditTextHeight());
    look->DrawEditText(r, 100, look->EditTextHeight(), "", 6, true, true, false, 20, 8);
    // With 20 and 8 as the last arguments the bar covers x 24, and the empty text leaves nothing
    // else there.
    EXPECT_EQ(At(50 + 24, 200 + look->EditTextHeight() - 6), look->highlightPixel);
    look->DrawEditText(r, 100, look->EditTextHeight(), "", 6, true, false, false, 20, 8);
    EXPECT_EQ(At(50, 200 + 5), look->disabledPixel);
    Free(r);
}

// A damaged data set: the look fails with the manager's text, holds no
// reference and leaks nothing (AddressSanitizer checks the leaks).
class VRNLookBadData : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(driver.Init());
        ASSERT_TRUE(driver.GraphicsOn(&screen, 640, 480, false, -1, -1, -1, -1));
        InstallEngineTypes();
        ASSERT_TRUE(CreateResManager(&resources, &driver, nullptr));
        ASSERT_TRUE(resources->LoadResFile(VARNELO_RES_DIR "/vrn16.yrc", nullptr)) << GetError();
        ASSERT_TRUE(resources->LoadResFile(VARNELO_RES_DIR "/vrn6416.yrc", nullptr)) << GetError();
        // The font is made while the data is still whole, so a later Remove can only make the look
        // fail.
        ASSERT_TRUE(font.Create(resources, "font_n_", 0, 0, 0));
    }
    void TearDown() override
    {
        // The font was made from the manager's resources, so it is released before the manager
        // goes.
        font.Done();
        resources->Done();
        delete resources;
    }
    // Takes a resource out of the manager, as a file without it would.
    void Remove(const char* name)
    {
        yRes* res = resources->FindResAny(name);
        ASSERT_TRUE(res);
        // The lookup added a reference, which is given back here. The resource stays in the
        // manager under another name and is freed with it.
        res->refcount--;
        res->SetName("removed");
    }
    int References()
    {
        int total = 0;
        for (const char* name :
             {"lookfrm_tl", "lookfrm_t", "lookfrm_r", "lookfrm_b", "lookfrm_l", "mouse"}) {
            if (yRes* res = resources->FindResAny(name)) {
                // The lookup itself raises the count by one, so that one is left out of the sum
                // and then given back. A name that is not found adds nothing.
                total += res->refcount - 1;
                res->refcount--;
            }
        }
        return total;
    }

    yGraphics16Mem driver;
    yRegion* screen = nullptr;
    yResManager* resources = nullptr;
    yFontSB font;
};

TEST_F(VRNLookBadData, AMissingPictureFailsWithTheManagersText)
{
    const struct {
        const char* name;
        const char* error;
    } cases[] = {{"mouse", "resource mouse of type bitmap_transp not present\n"},
                 {"lookfrm_b", "resource lookfrm_b of type bitmap not present\n"},
                 {"lookfrm_tl", "resource lookfrm_tl of type bitmap not present\n"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A removed picture stays removed, so each case rebuilds the data set. The fixture's own
        // first set is taken down here, and the last one is left to the framework.
        TearDown();
        SetUp();
        Remove(c.name);
        // Both kinds of look use the same damaged manager, so the second also shows that the first
        // failure left it usable.
        for (bool small : {false, true}) {
            VRNLook* look = small ? new VRNLookSmall : new VRNLook;
            EXPECT_FALSE(look->Create(&font, &font, &driver, resources));
            EXPECT_STREQ(GetError(), c.error);
            // Counted before the delete: Create itself must give back what it had already found
            // when it failed.
            EXPECT_EQ(References(), 0);
            delete look;  // releases nothing a second time
            EXPECT_EQ(References(), 0);
        }
    }
}

// A corner map of another size is scaled to the screen, never read outside.
TEST_F(VRNLookBadData, ACornerMapOfAnotherSizeStaysInsideItsPixels)
{
    // The old map must lose its name first, so that the lookup finds the new one.
    Remove("lookfrm_tl");
    auto* map = new yResBitmap;
    yResFile* file = resources->files.first;
    ASSERT_TRUE(map->Create(file, "lookfrm_tl", 3, 2));
    // Each pixel holds its own index, x + 3 * y, so a value read back tells which pixel was used.
    for (int p = 0; p < 6; ++p)
        map->bitmap->SetPixel(p % 3, p / 3, uint32_t(0x1000 + p));
    VRNLook look;
    ASSERT_TRUE(look.Create(&font, &font, &driver, resources)) << GetError();
    // 639 * 3 / 640 is 2 and 479 * 2 / 480 is 1, which is index 5, the last pixel.
    EXPECT_EQ(look.CornerPixel(screen, 639, 479), 0x1005u);
    EXPECT_EQ(look.CornerPixel(screen, 0, 0), 0x1000u);
    // A position off the screen is held to the nearest edge: x 5000 becomes column 2 and y -20
    // becomes row 0, so index 2.
    EXPECT_EQ(look.CornerPixel(screen, 5000, -20), 0x1002u);
}

}  // namespace
