/*
 * Measures and paints widgets using one font, two pixel values and plain lines. Init stores these
 * and builds the pointer bitmap, and has to come first, since the other methods use the font
 * unchecked. Size methods add a fixed border to the text's size and the matching draw method
 * places the text inside that same border, so the two must change together. The draw methods share
 * DrawTextOn for text and its surroundings, OuterFrame and InnerFrame for two border rings, and
 * Cross for the disabled state, which is drawn last so that nothing paints over it.
 */
#include "lib/gui/yToolsLookBad.h"

#include <algorithm>

#include "lib/base/yNewInit.h"
#include "lib/gfx/yBitmap.h"
#include "lib/gfx/yFont.h"
#include "lib/gfx/yGraphics.h"
#include "lib/gfx/yRegion.h"

namespace {

// The pointer arrow: first column and length of the run on each row.
constexpr int kPointerRuns[12][2] = {{0, 2}, {0, 4}, {1, 5}, {1, 7}, {2, 8}, {2, 10},
                                     {3, 3}, {3, 3}, {4, 2}, {4, 2}, {5, 1}, {5, 1}};

}  // namespace

// Leaves the font and the pointer bitmap null; measuring or drawing text before Init would go
// through that null font.
yToolsLookBad::yToolsLookBad()
    : foreground(0), background(0), font(nullptr), pointer(nullptr), display(nullptr)
{
}

// The pointer bitmap is the one thing owned here; the font and the driver stay with whoever passed
// them to Init.
yToolsLookBad::~yToolsLookBad()
{
    DoneDelete(&pointer);
}

// Builds the new pointer aside and swaps it in at the end, so a failed call keeps the bitmap of an
// earlier Init, or null if there was none.
bool yToolsLookBad::Init(uint32_t fg, uint32_t bg, yFont* textFont, yGraphics* driver)
{
    foreground = fg;
    background = bg;
    font = textFont;
    display = driver;
    yBitmap* bitmap = nullptr;
    if (!display->CreateBitmap(&bitmap, 12, 12))
        return false;
    yRegion* r = nullptr;
    if (!bitmap->CreateRegion(&r)) {
        // The bitmap is still held only by the local variable, so it has to be freed here.
        DoneDelete(&bitmap);
        return false;
    }
    // Pixels outside the arrow keep this value, the same one that GetPointerKey returns.
    r->Clear(background);
    // Row 5 holds {2, 10}: ten pixels from column 2, so columns 2 to 11, the last column of the
    // bitmap. A longer run there would leave it.
    for (int row = 0; row < 12; ++row)
        r->HLine(kPointerRuns[row][0], row, kPointerRuns[row][1], foreground);
    // The region goes while the bitmap it draws into still exists.
    DoneDelete(&r);
    DoneDelete(&pointer);
    pointer = bitmap;
    return true;
}

// With an opaque font the pixels under the text are written once, by DrawString, because the fills
// leave a hole for it.
void yToolsLookBad::DrawTextOn(yRegion* region, int x, int y, const char* text, int ax, int ay,
                               int aw, int ah)
{
    const int tw = font->StringWidth(text), th = font->Height();
    // The text's rectangle cut to the area.
    const int tx1 = std::max(x, ax), ty1 = std::max(y, ay);
    // For a text of 40 by 12 at (1, 1) in an area of 100 by 20 at (0, 0), the cut rectangle is (1,
    // 1) to (41, 13). The strips are then 1 row above, 1 column left, 59 columns right and 7 rows
    // below.
    const int tx2 = std::min(x + tw, ax + aw), ty2 = std::min(y + th, ay + ah);
    // If the text misses the area, the strips would get wrong sizes; if the font is transparent,
    // old pixels would show between the glyphs. Both cases take one full fill.
    if (tx1 >= tx2 || ty1 >= ty2 || font->IsTransparent()) {
        region->FillRect(ax, ay, aw, ah, background);
    } else {
        region->FillRect(ax, ay, aw, ty1 - ay, background);
        region->FillRect(ax, ty1, tx1 - ax, ty2 - ty1, background);
        region->FillRect(tx2, ty1, ax + aw - tx2, ty2 - ty1, background);
        region->FillRect(ax, ty2, aw, ay + ah - ty2, background);
    }
    // The text goes out uncut: only the region's own clip stops it at the area's edge, which is
    // why DrawEditText narrows that clip first.
    font->DrawString(region, x, y, text);
}

void yToolsLookBad::OuterFrame(yRegion* region, int w, int h, bool highlighted)
{
    if (highlighted)
        region->DashedFrameRect(0, 0, w, h, foreground, background, 1, 1);
    else
        region->FrameRect(0, 0, w, h, foreground);
}

// One pixel inside the outer ring, hence the 1 and the - 2. A pressed widget draws this ring in
// the background colour instead of skipping it, so the ring of the released state is wiped.
void yToolsLookBad::InnerFrame(yRegion* region, int w, int h, bool pressed)
{
    region->FrameRect(1, 1, w - 2, h - 2, pressed ? background : foreground);
}

// The lines end on the last column and row: 0 to 11 in a button 12 pixels wide.
void yToolsLookBad::Cross(yRegion* region, int w, int h)
{
    region->Line(0, 0, w - 1, h - 1, foreground);
    region->Line(w - 1, 0, 0, h - 1, foreground);
}

yBitmap* yToolsLookBad::GetPointerBitmap()
{
    return pointer;
}
uint32_t yToolsLookBad::GetPointerKey()
{
    return background;
}
// The hot spot is the arrow's tip: row 0 of the runs starts at column 0.
int yToolsLookBad::GetPointerHotX()
{
    return 0;
}
int yToolsLookBad::GetPointerHotY()
{
    return 0;
}
uint32_t yToolsLookBad::GetDesktopColor()
{
    return background;
}

// One pixel on each side, matching the text position (1, 1) in DrawFixedText.
int yToolsLookBad::FixedTextWidth(const char* text)
{
    return font->StringWidth(text) + 2;
}
int yToolsLookBad::FixedTextHeight()
{
    return font->Height() + 2;
}
int yToolsLookBad::FixedTextInsetX()
{
    return 0;
}
int yToolsLookBad::FixedTextInsetY()
{
    return 0;
}

void yToolsLookBad::DrawFixedText(yRegion* region, int w, int h, const char* text, bool)
{
    DrawTextOn(region, 1, 1, text, 0, 0, w, h);
}

// The widest line plus a pixel on each side. A null text has no lines and gives 2.
int yToolsLookBad::MultiLineTextWidth(const char* text)
{
    int widest = 0;
    for (const char* line = text; line;) {
        // The font gets the rest of the text and not a cut-out line, so the result relies on
        // StringWidth ending at the newline.
        widest = std::max(widest, font->StringWidth(line));
        while (*line && *line != '\n')
            ++line;
        line = *line ? line + 1 : nullptr;
    }
    return widest + 2;
}

// Gaps lie only between lines, so there is one fewer than there are lines: three lines of height
// 10 with a gap of 2 need 30 + 4 + 2 = 36.
int yToolsLookBad::MultiLineTextHeight(int lines)
{
    return lines * font->Height() + (lines - 1) * font->LineGap() + 2;
}

int yToolsLookBad::MultiLineTextInsetX()
{
    return 0;
}
int yToolsLookBad::MultiLineTextInsetY()
{
    return 0;
}

// Works downwards without clearing first: each pass fills the space above its line, draws the line
// and moves filled below it. A null text skips the loop, and the last fill then covers the whole
// area.
void yToolsLookBad::DrawMultiLineText(yRegion* region, int w, int h, const char* text, bool)
{
    const int lineHeight = font->Height(), step = lineHeight + font->LineGap();
    int filled = 0;  // rows above this are done
    const char* line = text;
    // A line is started only while its first row is above h - 2; the text after that is dropped.
    for (int y = 1; y < h - 2 && line; y += step) {
        // With a height of 10 and a gap of 2, lines start at rows 1, 13 and 25, and this fills row
        // 0, then 11 and 12, then 23 and 24.
        region->FillRect(0, filled, w, y - filled, background);
        DrawTextOn(region, 1, y, line, 0, y, w, lineHeight);
        filled = y + lineHeight;
        while (*line && *line != '\n')
            ++line;
        line = *line ? line + 1 : nullptr;
    }
    region->FillRect(0, filled, w, h - filled, background);
}

int yToolsLookBad::EditTextWidth(const char* text)
{
    return font->StringWidth(text) + 4;
}
// Three rows above the text and three below. With a font height of 10 the field is 16 high, the
// text covers rows 3 to 12 and the cursor line lies on row 13, just under it.
int yToolsLookBad::EditTextHeight()
{
    return font->Height() + 6;
}
int yToolsLookBad::EditTextInsetX()
{
    return 0;
}
int yToolsLookBad::EditTextInsetY()
{
    return 0;
}
int yToolsLookBad::EditCharWidth(uint8_t ch)
{
    return font->CharWidth(ch);
}
// Takes off what EditTextWidth adds: a field 60 wide shows 56 pixels of text.
int yToolsLookBad::EditVisibleWidth(int width)
{
    return width - 4;
}
int yToolsLookBad::EditTextLeft()
{
    return 2;
}

void yToolsLookBad::DrawEditText(yRegion* region, int w, int h, const char* text, int textX,
                                 bool active, bool enabled, bool highlighted, int cursorX,
                                 int cursorWidth)
{
    region->FillRect(0, 0, w, 2, background);
    region->FillRect(0, h - 2, w, 2, background);
    region->FillRect(0, 2, 2, h - 4, background);
    region->FillRect(w - 2, 2, 2, h - 4, background);
    // A scrolled text stays inside the margin.
    const int cx1 = region->GetClipX1(), cy1 = region->GetClipY1();
    const int cx2 = region->GetClipX2(), cy2 = region->GetClipY2();
    // Narrows the caller's clip and never widens it, as the caller may be painting just a part: a
    // clip from 10 to 200 on a field 100 wide becomes 10 to 98.
    region->SetClip(std::max(cx1, 2), std::max(cy1, 2), std::min(cx2, w - 2), std::min(cy2, h - 2));
    DrawTextOn(region, textX, 3, text, 2, 2, w - 4, h - 4);
    // The caller's clip must be back before the frame is drawn, since the frame lies in the
    // margin.
    region->SetClip(cx1, cy1, cx2, cy2);
    // An old cursor needs no wiping here: DrawTextOn has just filled or drawn over this row.
    if (active && enabled)
        region->HLine(cursorX, h - 3, cursorWidth, foreground);
    OuterFrame(region, w, h, highlighted);
    if (!enabled)
        Cross(region, w, h);
}

int yToolsLookBad::TitleTextWidth(const char* text)
{
    return font->StringWidth(text) + 4;
}
int yToolsLookBad::TitleTextHeight()
{
    return font->Height() + 4;
}
int yToolsLookBad::TitleTextInsetX()
{
    return 1;
}
int yToolsLookBad::TitleTextInsetY()
{
    return 1;
}

// The height isn't passed in, so it is measured again and must agree with what the caller was
// told.
void yToolsLookBad::DrawTitleText(yRegion* region, int w, const char* text, bool highlighted)
{
    const int h = TitleTextHeight();
    // With a font height of 10, h is 14: this covers rows 2 to 11, and the four lines below cover
    // rows 0, 1, 12 and 13.
    DrawTextOn(region, 2, 2, text, 0, 2, w, h - 4);
    // Highlighting makes each line two pixels thick; otherwise the inner rows are background,
    // which also removes an earlier highlight.
    const uint32_t inner = highlighted ? foreground : background;
    region->HLine(0, 0, w, foreground);
    region->HLine(0, h - 1, w, foreground);
    region->HLine(0, 1, w, inner);
    region->HLine(0, h - 2, w, inner);
}

// Three pixels on each side: outer ring, inner ring and a blank one, so the text starts at (3, 3).
int yToolsLookBad::TextButtonWidth(const char* text)
{
    return font->StringWidth(text) + 6;
}
int yToolsLookBad::TextButtonHeight()
{
    return font->Height() + 6;
}
int yToolsLookBad::TextButtonInsetX()
{
    return 2;
}
int yToolsLookBad::TextButtonInsetY()
{
    return 2;
}

void yToolsLookBad::DrawTextButton(yRegion* region, int w, int h, const char* text, bool enabled,
                                   bool highlighted, bool pressed)
{
    DrawTextOn(region, 3, 3, text, 2, 2, w - 4, h - 4);
    InnerFrame(region, w, h, pressed);
    OuterFrame(region, w, h, highlighted);
    if (!enabled)
        Cross(region, w, h);
}

// The glyphs are laid out for this size: at 12 by 12 the centre is (6, 6) and the strokes stay
// within 2 to 9, the space inside the two rings.
int yToolsLookBad::SpecialButtonWidth(int)
{
    return 12;
}
int yToolsLookBad::SpecialButtonHeight(int)
{
    return 12;
}
int yToolsLookBad::SpecialButtonInsetX(int)
{
    return 1;
}
int yToolsLookBad::SpecialButtonInsetY(int)
{
    return 1;
}

// Clears the inside, draws the glyph around the centre, then the rings. A kind outside 0 to 10
// gives a button without a glyph.
void yToolsLookBad::DrawSpecialButton(yRegion* region, int w, int h, int kind, bool enabled,
                                      bool highlighted, bool pressed)
{
    region->FillRect(2, 2, w - 4, h - 4, background);
    const int cx = w / 2, cy = h / 2;
    const uint32_t fg = foreground;
    // Fills before framing, so a later square hides the part of an earlier one under it; the order
    // of the calls is the stacking order.
    auto square = [&](int x, int y, int size) {
        region->FillRect(x, y, size, size, background);
        region->FrameRect(x, y, size, size, fg);
    };
    switch (kind) {
        case 0:  // arrow up
            // At 12 by 12 the arrow runs from (3, 7) up to (6, 4) and down to (9, 7).
            region->Line(cx - 3, cy + 1, cx, cy - 2, fg);
            region->Line(cx, cy - 2, cx + 3, cy + 1, fg);
            break;
        case 1:  // arrow down
            region->Line(cx - 3, cy - 2, cx, cy + 1, fg);
            region->Line(cx, cy + 1, cx + 3, cy - 2, fg);
            break;
        case 2:  // arrow left
            region->Line(cx + 1, cy - 3, cx - 2, cy, fg);
            region->Line(cx - 2, cy, cx + 1, cy + 3, fg);
            break;
        case 3:  // arrow right
            region->Line(cx - 2, cy - 3, cx + 1, cy, fg);
            region->Line(cx + 1, cy, cx - 2, cy + 3, fg);
            break;
        case 4:  // grip of a horizontal thumb
            // Columns 4 and 7 of 12 lie evenly about the middle, as an even width has no centre
            // column.
            region->VLine(cx - 2, cy - 3, 6, fg);
            region->VLine(cx + 1, cy - 3, 6, fg);
            break;
        case 5:  // grip of a vertical thumb
            region->HLine(cx - 3, cy - 2, 6, fg);
            region->HLine(cx - 3, cy + 1, 6, fg);
            break;
        case 6:  // close
            region->HLine(cx - 2, cy - 1, 4, fg);
            region->HLine(cx - 2, cy, 4, fg);
            break;
        case 7:  // to back: the front square last
            square(cx - 3, cy - 3, 3);
            square(cx - 2, cy - 2, 3);
            square(cx - 1, cy - 1, 3);
            break;
        case 8:  // to front: a large square before two small ones
            square(cx - 4, cy - 4, 3);
            square(cx - 3, cy - 3, 3);
            square(cx - 2, cy - 2, 4);
            break;
        case 9:  // resize grip
            region->FrameRect(cx - 3, cy - 3, 6, 6, fg);
            // The two lines meet at the centre and mark off a smaller square in the top left of
            // the frame.
            region->HLine(cx - 3, cy, 4, fg);
            region->VLine(cx, cy - 3, 4, fg);
            break;
        case 10:  // maximize
            region->FrameRect(cx - 3, cy - 3, 6, 6, fg);
            break;
        default:
            break;
    }
    OuterFrame(region, w, h, highlighted);
    InnerFrame(region, w, h, pressed);
    if (!enabled)
        Cross(region, w, h);
}

int yToolsLookBad::ScrollBarInsetX()
{
    return 0;
}
int yToolsLookBad::ScrollBarInsetY()
{
    return 0;
}

void yToolsLookBad::DrawScrollBar(yRegion* region, int w, int h, int orientation, bool enabled,
                                  bool pressed)
{
    region->FillRect(2, 2, w - 4, h - 4, background);
    if (orientation == kScrollHorizontal)
        region->HLine(2, h / 2, w - 4, foreground);
    else
        region->VLine(w / 2, 2, h - 4, foreground);
    OuterFrame(region, w, h, false);
    InnerFrame(region, w, h, pressed);
    if (!enabled)
        Cross(region, w, h);
}

// The thin frame is a line and a blank pixel, the other one two lines and a blank pixel.
int yToolsLookBad::DialogFrameWidth(uint32_t style)
{
    return (style & kDialogThinFrame) ? 2 : 3;
}
int yToolsLookBad::DialogFrameHeight(uint32_t style)
{
    return DialogFrameWidth(style);
}
int yToolsLookBad::DialogClientInsetX(uint32_t)
{
    return 0;
}
int yToolsLookBad::DialogClientInsetY(uint32_t)
{
    return 0;
}
int yToolsLookBad::DialogMarginX()
{
    return 2;
}
int yToolsLookBad::DialogMarginY()
{
    return 2;
}

void yToolsLookBad::DrawDialog(yRegion* region, int w, int h, uint32_t style, int, int, int, int)
{
    region->FrameRect(0, 0, w, h, foreground);
    region->FrameRect(1, 1, w - 2, h - 2, (style & kDialogThinFrame) ? background : foreground);
    region->FillRect(2, 2, w - 4, h - 4, background);
}

bool yToolsLookBad::GetDialogBackground(uint32_t* pixel)
{
    *pixel = background;
    return true;
}

// A square box as wide as the button is high, the text, and three columns for a blank and two
// rings: with a font height of 10 and a text 40 wide, 16 + 40 + 3 = 59.
int yToolsLookBad::RadioButtonWidth(const char* text)
{
    return RadioButtonHeight() + font->StringWidth(text) + 3;
}
int yToolsLookBad::RadioButtonHeight()
{
    return font->Height() + 6;
}
int yToolsLookBad::RadioButtonInsetX()
{
    return 2;
}
int yToolsLookBad::RadioButtonInsetY()
{
    return 2;
}

// With h at 16 the inside of the box covers columns 2 to 13, the dividing line is on 14, the text
// area begins at 15 and the text at 16.
void yToolsLookBad::DrawBoxButton(yRegion* region, int w, int h, const char* text, bool enabled,
                                  bool highlighted, bool pressed, bool checked, bool radio)
{
    DrawTextOn(region, h, 3, text, h - 1, 2, w - h - 1, h - 4);
    OuterFrame(region, w, h, highlighted);
    InnerFrame(region, w, h, pressed);
    region->VLine(h - 2, 2, h - 4, foreground);
    // Wipes an earlier mark; an unchecked box stays like this.
    region->FillRect(2, 2, h - 4, h - 4, background);
    if (checked) {
        if (radio) {
            region->FillRect(3, 3, h - 6, h - 6, foreground);
        } else {
            region->Line(3, 3, h - 4, h - 4, foreground);
            region->Line(h - 4, 3, 3, h - 4, foreground);
        }
    }
    if (!enabled)
        Cross(region, w, h);
}

void yToolsLookBad::DrawRadioButton(yRegion* region, int w, int h, const char* text, bool enabled,
                                    bool highlighted, bool pressed, bool checked)
{
    DrawBoxButton(region, w, h, text, enabled, highlighted, pressed, checked, true);
}

int yToolsLookBad::CheckButtonWidth(const char* text)
{
    return CheckButtonHeight() + font->StringWidth(text) + 3;
}
int yToolsLookBad::CheckButtonHeight()
{
    return font->Height() + 6;
}
int yToolsLookBad::CheckButtonInsetX()
{
    return 2;
}
int yToolsLookBad::CheckButtonInsetY()
{
    return 2;
}

void yToolsLookBad::DrawCheckButton(yRegion* region, int w, int h, const char* text, bool enabled,
                                    bool highlighted, bool pressed, bool checked)
{
    DrawBoxButton(region, w, h, text, enabled, highlighted, pressed, checked, false);
}

int yToolsLookBad::ItemHeight()
{
    return font->Height() + 2;
}
int yToolsLookBad::ItemWidth(const char* text)
{
    return font->StringWidth(text) + 2;
}
uint32_t yToolsLookBad::GetItemBackground()
{
    return background;
}

// The ring alone shows the state: solid for selected, dashed for focused, with the two colours
// swapped when not selected. It is drawn in the plain case too, to wipe the ring of an earlier
// state.
void yToolsLookBad::DrawItem(yRegion* region, int x, int y, int w, int h, const char* text,
                             bool focused, bool selected)
{
    DrawTextOn(region, x + 1, y + 1, text, x, y, w, h);
    if (focused) {
        if (selected)
            region->DashedFrameRect(x, y, w, h, foreground, background, 3, 1);
        else
            region->DashedFrameRect(x, y, w, h, background, foreground, 3, 1);
    } else {
        region->FrameRect(x, y, w, h, selected ? foreground : background);
    }
}

// Raised is blank, line, blank; otherwise it is line, blank.
int yToolsLookBad::MenuFrameWidth(int, bool raised)
{
    return raised ? 3 : 2;
}
int yToolsLookBad::MenuFrameHeight(int, bool raised)
{
    return raised ? 3 : 2;
}

void yToolsLookBad::DrawMenuFrame(yRegion* region, int w, int h, int, bool raised)
{
    if (raised) {
        region->FrameRect(0, 0, w, h, background);
        region->FrameRect(1, 1, w - 2, h - 2, foreground);
        region->FillRect(2, 2, w - 4, h - 4, background);
    } else {
        region->FrameRect(0, 0, w, h, foreground);
        region->FillRect(1, 1, w - 2, h - 2, background);
    }
}

// Ten columns on the left hold the mark and ten on the right leave room for the arrow, whether or
// not the entry has them.
int yToolsLookBad::MenuEntryWidth(int kind, int, const char* text)
{
    return kind == 4 ? 3 : font->StringWidth(text) + 20;
}
int yToolsLookBad::MenuEntryHeight(int kind)
{
    return kind == 4 ? 3 : font->Height() + 4;
}

void yToolsLookBad::DrawMenuEntry(yRegion* region, int w, int h, int kind, bool vertical,
                                  const char* text, bool checked, int, bool selected)
{
    if (kind == 4) {
        region->FillRect(0, 0, w, h, background);
        if (vertical)
            region->VLine(w / 2, 0, h, foreground);
        else
            region->HLine(0, h / 2, w, foreground);
        return;
    }
    const int H = font->Height();
    region->FrameRect(0, 0, w, h, selected ? foreground : background);
    region->FillRect(1, 1, 9, h - 2, background);  // the mark column
    DrawTextOn(region, 10, 2, text, 10, 1, w - 11, h - 2);
    if (checked) {
        // With a font height of 10 the tick goes from (1, 5) down to (3, 9) and up to (7, 2),
        // within the mark column.
        region->Line(1, (H - 3) / 2 + 2, 3, H - 1, foreground);
        region->Line(3, H - 1, 7, 2, foreground);
    }
    if (kind == 3 && !vertical) {
        // Clears the seven columns inside the right frame, so a long text doesn't run into the
        // arrow.
        region->FillRect(w - 8, 1, 7, h - 2, background);
        // With a font height of 10 the triangle has corners at (w - 7, 2) and (w - 7, 10) and its
        // tip at (w - 2, 6).
        region->Line(w - 7, 2, w - 2, (H - 1) / 2 + 2, foreground);
        region->Line(w - 7, H, w - 2, (H - 1) / 2 + 2, foreground);
        region->Line(w - 7, 2, w - 7, H, foreground);
    }
}

yFont* yToolsLookBad::GetFont()
{
    return font;
}
uint32_t yToolsLookBad::GetBackground()
{
    return background;
}
uint32_t yToolsLookBad::GetForeground()
{
    return foreground;
}
