/*
 * Pins down the plain look without creating widgets: its pointer, its measurements, the size rules
 * for dialogs and the pixels it draws. The fixture sets the look up with two colours, the test
 * font and a driver. The size tests only call measuring functions and compare numbers derived from
 * the font. The drawing tests give the look an off-screen canvas whose origin and clip are set to
 * one widget's rectangle, then compare the pixels with a stored picture or check that the
 * surroundings are untouched.
 */
#include "lib/gui/yToolsLookBad.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "lib/gfx/yBitmap.h"
#include "tests/lib/gui/yGuiTestKit.h"
#include "tests/support/yGolden.h"

namespace {

constexpr uint32_t kInk = 0x0000;
constexpr uint32_t kPaper = 0xFFFF;

class LookTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The screen comes first because Init is given its driver. It can be tiny, since the
        // drawing tests use canvases of their own.
        ASSERT_TRUE(s.Open(8, 8));
        ASSERT_TRUE(look.Init(kInk, kPaper, &font, &s.driver));
    }
    yGuiScreen s;
    yTestFont font;  // H 7, G 1, 5 pixels a character
    // Declared last and therefore destroyed first, while the font and the driver passed to Init
    // still exist.
    yToolsLookBad look;
};

TEST_F(LookTest, Pointer)
{
    yBitmap* p = look.GetPointerBitmap();
    ASSERT_NE(p, nullptr);
    ASSERT_EQ(p->GetWidth(), 12);
    ASSERT_EQ(p->GetHeight(), 12);
    int ink = 0;
    for (int y = 0; y < 12; ++y)
        for (int x = 0; x < 12; ++x)
            ink += p->GetPixel(x, y) == kInk;
    // A count alone would accept any shape with 48 ink pixels, so one row and the corner are
    // checked as well. In row 5 the ink runs from x 2 to 11.
    EXPECT_EQ(ink, 48);
    for (int x = 0; x < 12; ++x)
        EXPECT_EQ(p->GetPixel(x, 5), x >= 2 ? kInk : kPaper) << x;
    EXPECT_EQ(p->GetPixel(0, 0), kInk);
    EXPECT_EQ(look.GetPointerKey(), kPaper);
    // The hot spot is the corner pixel just checked to be ink, so the pointer acts where its shape
    // is visible.
    EXPECT_EQ(look.GetPointerHotX(), 0);
    EXPECT_EQ(look.GetPointerHotY(), 0);
    EXPECT_EQ(look.GetDesktopColor(), kPaper);
}

TEST_F(LookTest, Metrics)
{
    // Expected values follow from 5 pixels a character and a height of 7 with a gap of 1. "ab" on
    // a button is 10 + 6 = 16 wide, and three text lines are 21 + 2 + 2 = 25 high. Some rows pack
    // two measurements into one number: 3011 is a menu entry 30 wide and 11 high, and 912 is an
    // item 9 high and 12 wide.
    struct Case {
        const char* what;
        int got, want;
    } cases[] = {
        {"fixed width", look.FixedTextWidth("ab"), 12},
        {"fixed height", look.FixedTextHeight(), 9},
        {"multi-line width", look.MultiLineTextWidth("ab\ncdef\n"), 22},
        {"multi-line height 1", look.MultiLineTextHeight(1), 9},
        {"multi-line height 3", look.MultiLineTextHeight(3), 3 * 7 + 2 * 1 + 2},
        {"edit width", look.EditTextWidth("abc"), 19},
        {"edit height", look.EditTextHeight(), 13},
        {"edit visible", look.EditVisibleWidth(40), 36},
        {"edit char", look.EditCharWidth('x'), 5},
        {"title width", look.TitleTextWidth("ab"), 14},
        {"title height", look.TitleTextHeight(), 11},
        {"title inset", look.TitleTextInsetX() + look.TitleTextInsetY(), 2},
        {"button width", look.TextButtonWidth("ab"), 16},
        {"button height", look.TextButtonHeight(), 13},
        {"radio width", look.RadioButtonWidth("ab"), 13 + 10 + 3},
        {"check width", look.CheckButtonWidth("ab"), 13 + 10 + 3},
        {"special", look.SpecialButtonWidth(3) * 100 + look.SpecialButtonHeight(9), 1212},
        {"vertical bar width", look.ScrollBarWidth(kScrollVertical), 12},
        {"vertical bar length", look.ScrollBarHeight(kScrollVertical), 37},
        {"horizontal bar length", look.ScrollBarWidth(kScrollHorizontal), 37},
        {"horizontal bar height", look.ScrollBarHeight(kScrollHorizontal), 12},
        {"frame", look.DialogFrameWidth(0), 3},
        {"thin frame", look.DialogFrameHeight(kDialogThinFrame), 2},
        {"item", look.ItemHeight() * 100 + look.ItemWidth("ab"), 912},
        {"menu frame", look.MenuFrameWidth(0, true) * 10 + look.MenuFrameHeight(0, false), 32},
        {"menu entry", look.MenuEntryWidth(3, 0, "ab") * 100 + look.MenuEntryHeight(3), 3011},
        {"separator", look.MenuEntryWidth(4, 0, "ab") * 10 + look.MenuEntryHeight(4), 33},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.got, c.want) << c.what;
    // Starts as neither ink nor paper, so the check fails unless the call stores the colour.
    uint32_t pixel = 1;
    EXPECT_TRUE(look.GetDialogBackground(&pixel));
    EXPECT_EQ(pixel, kPaper);
}

TEST_F(LookTest, DialogSizes)
{
    // client serves as both the client width and the client height. The width is the larger of
    // what the client and the title row need: a 17 character title takes 6 + 12 + 85 + 4 = 107,
    // far more than a client of 10. The title row's height comes from the style alone, so a null
    // title with 0x42 still moves the client down to 15. A scroll bar raises the length along it
    // to 37, but with a client of 40 the client decides.
    struct Case {
        uint32_t style;
        const char* title;
        int client;
        int width, height, clientX, clientY;
    } cases[] = {
        // frame 3: 6 extra; no title row
        {0, nullptr, 50, 56, 56, 3, 3},
        {kDialogThinFrame, nullptr, 50, 54, 54, 2, 2},
        {0, nullptr, 0, 7, 7, 3, 3},  // a client of at least 1
        // close and title: row of max(12, H + 4) = 12
        {0x42, nullptr, 1, 2 * 3 + 12 + 1, 1 + 15 + 3, 3, 15},
        {0x42, "a long title here", 10, 2 * 3 + 12 + 17 * 5 + 4, 10 + 18, 3, 15},
        {0x40, "ab", 5, 6 + 14, 5 + 3 + 11 + 3, 3, 14},
        // all four right buttons, the grip and the close button: 5 * 12 + 6
        {0x3E, nullptr, 1, 66, 1 + 12 + 6, 3, 15},
        // scroll bars: 12 across, at least 37 along
        {kDialogVerticalBar, nullptr, 10, 10 + 6 + 12, 37 + 6, 3, 3},
        {kDialogHorizontalBar, nullptr, 10, 37 + 6, 10 + 6 + 12, 3, 3},
        {kDialogVerticalBar | kDialogHorizontalBar | 0x42, "t", 40, 40 + 6 + 12, 40 + 15 + 3 + 12,
         3, 15},
    };
    for (const Case& c : cases) {
        // The style is printed in hex to match the way the table writes it.
        EXPECT_EQ(look.DialogWidthFor(c.style, c.title, c.client), c.width) << std::hex << c.style;
        EXPECT_EQ(look.DialogHeightFor(c.style, c.client), c.height) << std::hex << c.style;
        EXPECT_EQ(look.DialogClientX(c.style), c.clientX) << std::hex << c.style;
        EXPECT_EQ(look.DialogClientY(c.style), c.clientY) << std::hex << c.style;
    }
}

// Every widget of the plain look side by side, for a person to look at.
TEST_F(LookTest, WidgetsPicture)
{
    constexpr int W = 200, H = 184;
    yTestCanvas canvas;
    ASSERT_TRUE(canvas.Init(&s.driver, W, H));
    // A colour that is neither ink nor paper, so the gaps and any spot a widget leaves unpainted
    // stand out in the picture.
    canvas.region->Clear(0x8410);
    int x = 2, y = 2, rowHeight = 0;
    // Places widgets from left to right with gaps of 3 and starts a new row when one would pass
    // the right margin. The fifth widget would reach 174 + 40 = 214, beyond 198, so it goes to x 2
    // and y 2 + 25 + 3 = 30, below the tallest of the first row. Only the width is checked: the
    // last row ends at y 179, and further widgets may need a larger H.
    auto place = [&](int w, int h, const std::function<void(yRegion*)>& draw) {
        if (x + w > W - 2) {
            x = 2;
            y += rowHeight + 3;
            rowHeight = 0;
        }
        // The clip is relative to the origin, so each draw call works from 0, 0 and is confined to
        // its own rectangle.
        canvas.region->SetOrigin(x, y);
        canvas.region->SetClip(0, 0, w, h);
        draw(canvas.region);
        canvas.region->SetOrigin(0, 0);
        canvas.region->SetClip(0, 0, W, H);
        x += w + 3;
        rowHeight = std::max(rowHeight, h);
    };
    place(40, 9, [&](yRegion* r) { look.DrawFixedText(r, 40, 9, "Fixed", true); });
    place(40, 25, [&](yRegion* r) { look.DrawMultiLineText(r, 40, 25, "one\ntwo\nthree", true); });
    place(40, 13,
          [&](yRegion* r) { look.DrawEditText(r, 40, 13, "edit", 2, true, true, false, 12, 5); });
    place(40, 13,
          [&](yRegion* r) { look.DrawEditText(r, 40, 13, "off", 2, false, false, true, 2, 1); });
    place(40, 11, [&](yRegion* r) { look.DrawTitleText(r, 40, "Title", true); });
    place(40, 11, [&](yRegion* r) { look.DrawTitleText(r, 40, "Title", false); });
    place(36, 13, [&](yRegion* r) { look.DrawTextButton(r, 36, 13, "OK", true, false, false); });
    place(36, 13, [&](yRegion* r) { look.DrawTextButton(r, 36, 13, "OK", true, true, true); });
    place(36, 13, [&](yRegion* r) { look.DrawTextButton(r, 36, 13, "OK", false, false, false); });
    // Draws kinds 0 to 10 in the same state, so that only the symbol differs between them.
    for (int kind = 0; kind <= 10; ++kind)
        place(12, 12,
              [&](yRegion* r) { look.DrawSpecialButton(r, 12, 12, kind, true, false, false); });
    place(12, 12, [&](yRegion* r) { look.DrawSpecialButton(r, 12, 12, 0, true, true, true); });
    place(12, 12, [&](yRegion* r) { look.DrawSpecialButton(r, 12, 12, 1, false, false, false); });
    place(12, 40, [&](yRegion* r) { look.DrawScrollBar(r, 12, 40, kScrollVertical, true, false); });
    place(40, 12,
          [&](yRegion* r) { look.DrawScrollBar(r, 40, 12, kScrollHorizontal, false, true); });
    place(44, 13,
          [&](yRegion* r) { look.DrawRadioButton(r, 44, 13, "radio", true, false, false, true); });
    place(44, 13,
          [&](yRegion* r) { look.DrawRadioButton(r, 44, 13, "radio", true, true, false, false); });
    place(44, 13,
          [&](yRegion* r) { look.DrawCheckButton(r, 44, 13, "check", true, false, false, true); });
    place(44, 13,
          [&](yRegion* r) { look.DrawCheckButton(r, 44, 13, "check", false, false, true, false); });
    // The client rectangle is what the frame leaves: 30 - 6 by 24 - 6 here, and 30 - 4 by 24 - 4
    // for the thin frame below.
    place(30, 24, [&](yRegion* r) { look.DrawDialog(r, 30, 24, 0, 3, 3, 24, 18); });
    place(30, 24, [&](yRegion* r) { look.DrawDialog(r, 30, 24, kDialogThinFrame, 2, 2, 26, 20); });
    place(40, 9, [&](yRegion* r) { look.DrawItem(r, 0, 0, 40, 9, "item", false, false); });
    place(40, 9, [&](yRegion* r) { look.DrawItem(r, 0, 0, 40, 9, "item", false, true); });
    place(40, 9, [&](yRegion* r) { look.DrawItem(r, 0, 0, 40, 9, "item", true, false); });
    place(40, 9, [&](yRegion* r) { look.DrawItem(r, 0, 0, 40, 9, "item", true, true); });
    place(30, 20, [&](yRegion* r) { look.DrawMenuFrame(r, 30, 20, 0, true); });
    place(30, 20, [&](yRegion* r) { look.DrawMenuFrame(r, 30, 20, 0, false); });
    place(50, 11,
          [&](yRegion* r) { look.DrawMenuEntry(r, 50, 11, 3, false, "menu", true, 0, true); });
    place(50, 11,
          [&](yRegion* r) { look.DrawMenuEntry(r, 50, 11, 0, true, "menu", false, 0, false); });
    // Kind 4 is the separator, drawn at the height of 3 that the Metrics test expects.
    place(50, 3, [&](yRegion* r) { look.DrawMenuEntry(r, 50, 3, 4, false, "", false, 0, false); });
    place(12, 12, [&](yRegion* r) { r->PutBitmap(0, 0, look.GetPointerBitmap()); });
    // The whole canvas is compared, so changing the order or size of a widget above shifts the
    // ones after it and calls for a new reference picture.
    EXPECT_TRUE(MatchesGolden(VARNELO_TEST_DATA_DIR, "plain_look_widgets", canvas.Pixels(), W, H));
}

// A widget draws only inside its own rectangle (the frame included).
TEST_F(LookTest, DrawingStaysInside)
{
    yTestCanvas canvas;
    ASSERT_TRUE(canvas.Init(&s.driver, 60, 30));
    // Neither ink nor paper, so a stray pixel of either colour shows up outside the rectangle.
    canvas.region->Clear(0x1234);
    canvas.region->SetOrigin(10, 5);
    canvas.region->SetClip(0, 0, 40, 13);
    // The text is 28 * 5 = 140 pixels long and starts at -30, so it runs past both the left and
    // the right edge of the field.
    look.DrawEditText(canvas.region, 40, 13, "a text longer than the field", -30, true, true, true,
                      30, 5);
    look.DrawTextButton(canvas.region, 40, 13, "a text longer than the field", true, true, false);
    // With the origin at 10, 5 and a size of 40 by 13, the widget covers x 10 to 49 and y 5 to 17.
    // One pass after both draws is enough, because neither may touch a pixel beyond that.
    for (int yy = 0; yy < 30; ++yy)
        for (int xx = 0; xx < 60; ++xx)
            if (xx < 10 || xx >= 50 || yy < 5 || yy >= 18) {
                ASSERT_EQ(canvas.At(xx, yy), 0x1234) << xx << "," << yy;
            }
}

}  // namespace
