/*
 * Derives scroll bar and dialog sizes from the basic measures that a concrete look supplies
 * through its virtual methods. The calculations keep no state and depend on the style bits passed
 * in, so the same style must be used for a dialog's size and for its client position. The client
 * offsets feed the extra width and height, and these in turn feed the full dialog size for a
 * wanted client area.
 */
#include "lib/gui/yToolsLook.h"

#include <algorithm>

namespace {

// The control buttons of a title row: style bit and special-button kind.
struct ControlButton {
    uint32_t bit;
    int kind;
};
// Title row height and button width both walk this table, so a control button added here counts in
// both.
constexpr ControlButton kControlButtons[] = {
    {kDialogClose, kSpecialClose},           {kDialogToBack, kSpecialToBack},
    {kDialogToFront, kSpecialToFront},       {kDialogMaximize, kSpecialMaximize},
    {kDialogResizeGrip, kSpecialResizeGrip},
};

}  // namespace

int yToolsLook::ScrollBarWidth(int orientation)
{
    if (orientation == kScrollVertical)
        return std::max({SpecialButtonWidth(kSpecialThumbVertical),
                         SpecialButtonWidth(kSpecialArrowUp),
                         SpecialButtonWidth(kSpecialArrowDown)});
    // The extra pixel lets the shortest thumb move, matching the minimum track of minThumb + 1 in
    // yScrollBar::Layout.
    return SpecialButtonWidth(kSpecialThumbHorizontal) + SpecialButtonWidth(kSpecialArrowLeft) +
           SpecialButtonWidth(kSpecialArrowRight) + 1;
}

int yToolsLook::ScrollBarHeight(int orientation)
{
    if (orientation == kScrollVertical)
        return SpecialButtonHeight(kSpecialThumbVertical) + SpecialButtonHeight(kSpecialArrowUp) +
               SpecialButtonHeight(kSpecialArrowDown) + 1;
    return std::max({SpecialButtonHeight(kSpecialThumbHorizontal),
                     SpecialButtonHeight(kSpecialArrowLeft),
                     SpecialButtonHeight(kSpecialArrowRight)});
}

int yToolsLook::TitleRowHeight(uint32_t style)
{
    // The buttons and title share one row, so the tallest decides; a style with none of them gets
    // height 0.
    int h = 0;
    for (const ControlButton& b : kControlButtons)
        if (style & b.bit)
            h = std::max(h, SpecialButtonHeight(b.kind));
    if (style & kDialogTitle)
        h = std::max(h, TitleTextHeight());
    return h;
}

int yToolsLook::ControlButtonsWidth(uint32_t style)
{
    int w = 0;
    for (const ControlButton& b : kControlButtons)
        if (style & b.bit)
            w += SpecialButtonWidth(b.kind);
    return w;
}

int yToolsLook::DialogClientX(uint32_t style)
{
    return DialogFrameWidth(style) + DialogClientInsetX(style);
}

int yToolsLook::DialogClientY(uint32_t style)
{
    return TitleRowHeight(style) + DialogFrameHeight(style) + DialogClientInsetY(style);
}

int yToolsLook::DialogExtraWidth(uint32_t style)
{
    int w = 2 * (DialogFrameWidth(style) + DialogClientInsetX(style));
    if (style & kDialogVerticalBar)
        w += ScrollBarWidth(kScrollVertical);
    return w;
}

int yToolsLook::DialogExtraHeight(uint32_t style)
{
    // DialogClientY already holds the title row and the top frame and inset, so only the bottom
    // pair is added.
    int h = DialogClientY(style) + DialogFrameHeight(style) + DialogClientInsetY(style);
    if (style & kDialogHorizontalBar)
        h += ScrollBarHeight(kScrollHorizontal);
    return h;
}

int yToolsLook::DialogWidthFor(uint32_t style, const char* title, int clientWidth)
{
    int c = std::max(clientWidth, 1);
    // The bar may run under the client insets as well, so they are taken off its minimum: a bar of
    // at least 40 with insets of 3 needs a client width of 34.
    if (style & kDialogHorizontalBar)
        c = std::max(c, ScrollBarWidth(kScrollHorizontal) - 2 * DialogClientInsetX(style));
    const int width = c + DialogExtraWidth(style);
    const int row = 2 * DialogFrameWidth(style) + ControlButtonsWidth(style);
    if (!(style & kDialogTitle))
        return std::max(width, row);
    // A titled dialog without text still reserves one pixel for the title beside the buttons.
    if (!title || !*title)
        return std::max(width, row + 1);
    return std::max(width, row + TitleTextWidth(title));
}

int yToolsLook::DialogHeightFor(uint32_t style, int clientHeight)
{
    int c = std::max(clientHeight, 1);
    // Same rule as for the width: the client area must be tall enough for the shortest vertical
    // bar, less both insets.
    if (style & kDialogVerticalBar)
        c = std::max(c, ScrollBarHeight(kScrollVertical) - 2 * DialogClientInsetY(style));
    return c + DialogExtraHeight(style);
}
