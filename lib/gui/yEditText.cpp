/*
 * Edits a line of text in place inside the buffer inherited from yFixedText. HandleInput turns a
 * press or a key into a new cursor or a changed buffer and asks for a repaint; Draw then settles
 * the scroll position textX. The two share cursor and textX, and Draw writes both, so a press is
 * measured against the scroll of the last drawing.
 */
#include "lib/gui/yEditText.h"

#include <algorithm>
#include <cstring>

#include "lib/dev/yKeyboard.h"
#include "lib/gui/yToolsLook.h"

// wasActive starts true so that the first HandleInput of an inactive field sees a change and
// repaints it.
yEditText::yEditText() : textX(0), cursor(0), wasActive(true)
{
}

bool yEditText::Create(yWindow* parentWindow, int x, int y, yToolsLook* toolsLook,
                       const char* initial, int maxChars, int width, int height, int insetLeft,
                       int insetTop, uint32_t createFlags, int z, yRegion* displayRegion)
{
    const char* t = initial ? initial : "";
    textX = toolsLook->EditTextLeft();
    cursor = 0;
    wasActive = true;
    return CreateWithSize(
        parentWindow, x, y, toolsLook, initial, maxChars,
        width ? width : toolsLook->EditTextWidth(t), height ? height : toolsLook->EditTextHeight(),
        insetLeft < 0 ? toolsLook->EditTextInsetX() : insetLeft,
        insetTop < 0 ? toolsLook->EditTextInsetY() : insetTop, createFlags, z, displayRegion);
}

bool yEditText::HandleInput(int x, int y, bool inside, uint32_t buttons, bool* handled, int* key)
{
    if (!yButton::HandleInput(x, y, inside, buttons, handled, key))
        return false;
    if (IsActive() != wasActive) {
        wasActive = IsActive();
        Invalidate();
    }
    if (!IsActive() || !enabled || !text)
        return true;
    const int length = Length();
    if (pressed) {
        // Finds the first character whose right edge lies beyond the pointer; past the last one
        // the cursor goes to the end. With textX = 4, characters 8 wide and x = 21, the edges are
        // 12, 20 and 28, so the cursor lands on index 2.
        int at = length, right = textX;
        for (int i = 0; i < length; ++i) {
            right += look->EditCharWidth(uint8_t(text[i]));
            if (right > x) {
                at = i;
                break;
            }
        }
        if (at != cursor) {
            cursor = at;
            Invalidate();
        }
        return true;
    }
    if (*key == 0)
        return true;
    // Draw leaves -1 while the field is inactive, and a key can arrive before the next drawing.
    // The text may also have become shorter.
    if (cursor < 0 || cursor > length) {
        cursor = length;
        Invalidate();
    }
    const int old = cursor;
    switch (*key) {
        case kKeyRight:
            cursor = std::min(cursor + 1, length);
            break;
        case kKeyLeft:
            cursor = std::max(cursor - 1, 0);
            break;
        case kKeyHome:
            cursor = 0;
            break;
        case kKeyEnd:
            cursor = length;
            break;
        case kKeyBackspace:
            if (cursor > 0) {
                // The count includes the terminating zero. In "abcd" with the cursor at 2, three
                // bytes move down and leave "acd" with the cursor at 1.
                std::memmove(text + cursor - 1, text + cursor, size_t(length - cursor + 1));
                --cursor;
                Invalidate();
            }
            break;
        case kKeyDelete:
            if (cursor < length) {
                std::memmove(text + cursor, text + cursor + 1, size_t(length - cursor));
                Invalidate();
            }
            break;
        default:
            // Other named keys (Enter, Escape, Tab...) pass on to the dialog.
            if (*key < 32 || *key > 255 || look->EditCharWidth(uint8_t(*key)) < 1)
                return true;
            // The buffer has maxLength + 1 bytes, so one more character and the zero still fit. A
            // full field swallows the key without changing the text.
            if (length < maxLength) {
                std::memmove(text + cursor + 1, text + cursor, size_t(length - cursor + 1));
                text[cursor++] = char(*key);
                Invalidate();
            }
            break;
    }
    // Catches the pure cursor moves; the edits above have already asked for a repaint, as Delete
    // changes the text but not the cursor. The key is then cleared, even if the cursor was already
    // at the end, so it counts as used.
    if (cursor != old)
        Invalidate();
    *key = 0;
    return true;
}

void yEditText::Draw(yRegion* region)
{
    const int left = look->EditTextLeft();
    int cursorX = left, cursorWidth = 1;
    if (!IsActive() || !enabled) {
        cursor = -1;
        textX = left;
    } else {
        const int length = Length();
        if (cursor < 0 || cursor > length)
            cursor = length;
        const uint8_t under = cursor < length ? uint8_t(text[cursor]) : uint8_t(' ');
        cursorWidth = std::max(4, look->EditCharWidth(under));
        cursorX = textX;
        for (int i = 0; i < cursor; ++i)
            cursorX += look->EditCharWidth(uint8_t(text[i]));
        const int visible = look->EditVisibleWidth(GetWidth());
        // Scrolls just far enough to show the whole cursor. With left = 4, 100 visible and a
        // cursor 8 wide at 110, textX drops by 14 and the cursor is drawn at 96.
        if (cursorX + cursorWidth > left + visible) {
            textX -= cursorX + cursorWidth - (left + visible);
            cursorX = left + visible - cursorWidth;
        } else if (cursorX < left) {
            textX += left - cursorX;
            cursorX = left;
        }
    }
    look->DrawEditText(region, GetWidth(), GetHeight(), GetText(), textX, IsActive(), enabled,
                       highlighted, cursorX, cursorWidth);
}

void yEditText::StateChanged(int)
{
    Invalidate();
}
