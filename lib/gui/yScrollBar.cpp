/*
 * Converts between a scroll position and the pixel place of a thumb that runs between two arrow
 * buttons. Layout turns position, maximum and page into child places and a thumb length, and
 * SetFromPlace goes the other way when the pointer moves the thumb. HandleInput polls the pressed
 * state of the bar and its children on each call, so a held button keeps acting. While the thumb
 * is dragged or the track is held, the thumb may sit between the places that whole positions give,
 * and Layout snaps it back on release.
 */
#include "lib/gui/yScrollBar.h"

#include <algorithm>
#include <cstdint>

#include "lib/base/yError.h"
#include "lib/base/yNewInit.h"
#include "lib/gui/ySpecialButton.h"
#include "lib/gui/yToolsLook.h"

yScrollBar::yScrollBar()
    : look(nullptr),
      secondArrow(nullptr),
      firstArrow(nullptr),
      thumb(nullptr),
      position(0),
      maximum(0),
      page(0),
      step(1),
      pageStep(1),
      minThumb(0),
      dragOffset(-1),
      orientation(0),
      paging(false)
{
}

bool yScrollBar::Create(yWindow* parentWindow, int x, int y, yToolsLook* toolsLook,
                        int barOrientation, int length, int pos, int max, int stepSize,
                        int pageSize, int visible, uint32_t createFlags, int z,
                        yRegion* displayRegion)
{
    look = toolsLook;
    orientation = barOrientation == kScrollHorizontal ? kScrollHorizontal : kScrollVertical;
    maximum = std::max(max, 0);
    position = std::clamp(pos, 0, maximum);
    page = std::max(visible, 0);
    step = stepSize;
    pageStep = pageSize;
    dragOffset = -1;
    paging = false;
    const bool vertical = orientation == kScrollVertical;
    // The look's size is the minimum; the requested length can only extend the bar along its own
    // axis.
    int width = look->ScrollBarWidth(orientation), height = look->ScrollBarHeight(orientation);
    if (vertical)
        height = std::max(height, length);
    else
        width = std::max(width, length);
    minThumb = vertical ? look->SpecialButtonHeight(kSpecialThumbVertical)
                        : look->SpecialButtonWidth(kSpecialThumbHorizontal);
    if (!yButton::Create(parentWindow, x, y, width, height, look->ScrollBarInsetX(),
                         look->ScrollBarInsetY(), createFlags, z, displayRegion))
        return false;
    const int kinds[3] = {vertical ? kSpecialArrowUp : kSpecialArrowLeft,
                          vertical ? kSpecialArrowDown : kSpecialArrowRight,
                          vertical ? kSpecialThumbVertical : kSpecialThumbHorizontal};
    ySpecialButton** parts[3] = {&firstArrow, &secondArrow, &thumb};
    for (int i = 0; i < 3; ++i) {
        *parts[i] = NewInit<ySpecialButton>([&](ySpecialButton* b) {
            return b->Create(this, 0, 0, look, kinds[i], 0, 0, nullptr);
        });
        if (!*parts[i]) {
            // A bar lacking one of its parts is closed as a whole, so Create never succeeds with a
            // partial set.
            Close();
            return false;
        }
    }
    Layout();
    return true;
}

int yScrollBar::Start(yWindow* w) const
{
    return orientation == kScrollVertical ? w->GetY1() : w->GetX1();
}

int yScrollBar::Length(yWindow* w) const
{
    return orientation == kScrollVertical ? w->GetHeight() : w->GetWidth();
}

void yScrollBar::Place(yWindow* w, int start)
{
    if (orientation == kScrollVertical)
        w->Move(w->GetX1(), start);
    else
        w->Move(start, w->GetY1());
}

void yScrollBar::Layout()
{
    // The thumb is created last, so once it exists both arrows do too. Until then a Resize has
    // nothing to lay out.
    if (!thumb)
        return;
    const int firstLen = Length(firstArrow), secondLen = Length(secondArrow);
    int track = Length(this) - firstLen - secondLen;
    if (track < minThumb + 1)
        track = minThumb + 1;
    // The maximum is the last position, so the whole content is page + maximum. With a track of
    // 100, page 20 and maximum 80 the thumb is 20 long, and position 40 puts it 40 pixels into the
    // track. The 64-bit products keep large documents from overflowing.
    int thumbLen = page > 0 ? int(int64_t(page) * track / (int64_t(page) + maximum)) : 0;
    thumbLen = std::max(thumbLen, minThumb);
    // Adding half the divisor rounds to the nearest pixel. With a maximum of 0 there is nowhere to
    // scroll, and a thumb shorter than the track is centred.
    const int offset = maximum > 0
                           ? int((int64_t(track - thumbLen) * position + maximum / 2) / maximum)
                           : (track - thumbLen + 1) / 2;
    Place(firstArrow, 0);
    Place(secondArrow, firstLen + track);
    Place(thumb, firstLen + offset);
    if (orientation == kScrollVertical)
        thumb->Resize(thumb->GetWidth(), thumbLen);
    else
        thumb->Resize(thumbLen, thumb->GetHeight());
}

void yScrollBar::Resize(int width, int height)
{
    yButton::Resize(width, height);
    Layout();
}

void yScrollBar::SetFromPlace(int place, int start, int range)
{
    // Inverse of the offset in Layout, also rounded. With range 80 and maximum 8, place 37 gives
    // (40 + 296) / 80 = 4, though Layout would put position 4 at pixel 40. The thumb stays at 37
    // to follow the pointer smoothly.
    if (range > 0)
        position = int((range / 2 + int64_t(place) * maximum) / range);
    Place(thumb, start + place);
}

bool yScrollBar::HandleInput(int x, int y, bool inside, uint32_t buttons, bool* handled, int* key)
{
    if (!yButton::HandleInput(x, y, inside, buttons, handled, key))
        return false;
    if (!thumb)
        return true;
    // Measured from the end of the first arrow, so that thumbPos, m and range share the track's
    // origin.
    const int start = Start(firstArrow) + Length(firstArrow);
    const int thumbPos = Start(thumb) - start;
    const int trackLen = Start(secondArrow) - start;
    const int thumbLen = Length(thumb);
    const int range = trackLen - thumbLen;
    const int m = (orientation == kScrollVertical ? y : x) - start;

    if (pressed) {
        paging = true;
        // One page in pixels: range 80, pageStep 20 and maximum 80 give 20. It is raised to at
        // least 1 so that paging moves even in a very long document.
        int stepPx = maximum > 0 ? int((int64_t(range) * pageStep + maximum / 2) / maximum) : range;
        stepPx = std::max(stepPx, 1);
        const int centre = thumbPos + thumbLen / 2;
        // The third bound stops the thumb once it is centred on the pointer, so holding the track
        // does not make it overshoot and swing back.
        if (m < centre)
            SetFromPlace(std::max({thumbPos - stepPx, 0, m - thumbLen / 2}), start, range);
        else if (m > centre)
            SetFromPlace(std::min({thumbPos + stepPx, range, m - thumbLen / 2}), start, range);
    } else if (paging) {
        paging = false;
        Layout();
    }

    if (firstArrow->IsPressed())
        SetPosition(position - step);
    if (secondArrow->IsPressed())
        SetPosition(position + step);

    if (thumb->IsPressed()) {
        // The first call of a drag only records where the thumb was grabbed. Later calls subtract
        // that offset, so the thumb does not jump to the pointer.
        if (dragOffset < 0)
            dragOffset = m - thumbPos;
        else
            SetFromPlace(std::clamp(m - dragOffset, 0, std::max(range, 0)), start, range);
    } else if (dragOffset >= 0) {
        dragOffset = -1;
        Layout();
    }
    return true;
}

void yScrollBar::Draw(yRegion* region)
{
    look->DrawScrollBar(region, GetWidth(), GetHeight(), orientation, enabled, pressed);
}

void yScrollBar::StateChanged(int)
{
    Invalidate();
}

void yScrollBar::SetPosition(int value)
{
    value = std::clamp(value, 0, maximum);
    if (value == position)
        return;
    position = value;
    Layout();
}

void yScrollBar::SetMaximum(int value)
{
    value = std::max(value, 0);
    if (value == maximum)
        return;
    maximum = value;
    Layout();
}

void yScrollBar::SetPage(int value)
{
    value = std::max(value, 0);
    if (value == page)
        return;
    page = value;
    Layout();
}

void yScrollBar::SetLength(int length)
{
    // Keeps room for both arrows and the shortest thumb, however small the requested length.
    if (orientation == kScrollVertical)
        Resize(GetWidth(), std::max(length, look->ScrollBarHeight(kScrollVertical)));
    else
        Resize(std::max(length, look->ScrollBarWidth(kScrollHorizontal)), GetHeight());
}

void yScrollBar::Disable()
{
    SetEnabled(false);
    // The children hold their own enabled state, so they are switched along with the bar; they are
    // null before Create.
    for (ySpecialButton* b : {firstArrow, secondArrow, thumb})
        if (b)
            b->SetEnabled(false);
}

void yScrollBar::Enable()
{
    SetEnabled(true);
    for (ySpecialButton* b : {firstArrow, secondArrow, thumb})
        if (b)
            b->SetEnabled(true);
}
