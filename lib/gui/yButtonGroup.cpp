/*
 * Builds dialogs that are sized around a column of equally wide buttons. Both groups follow the
 * same order: allocate a pointer array, measure the texts to get the client size, create the
 * dialog with that size, then create the buttons inside its client area. Afterwards the groups
 * work by reading and clearing the buttons' clicked latches, the text group when its owner polls
 * it and the radio group during its own input handling.
 */
#include "lib/gui/yButtonGroup.h"

#include <algorithm>
#include <new>

#include "lib/base/yError.h"
#include "lib/base/yNewInit.h"
#include "lib/gui/yFixedText.h"
#include "lib/gui/yRadioButton.h"
#include "lib/gui/yToolsLook.h"

namespace {

// Accepts a null array as well as null entries, so a group can be created without texts.
const char* TextAt(const char** texts, int i)
{
    return texts && texts[i] ? texts[i] : "";
}

// Creates the column of count buttons of type B in the dialog's client area.
template <class B, class Make>
bool MakeColumn(yDialog* dialog, B** buttons, int count, int marginX, int marginY, int buttonHeight,
                const Make& make)
{
    // Stops at the first button that cannot be made; the ones before it stay in the array and the
    // caller closes the dialog.
    for (int i = 0; i < count; ++i) {
        const int x = dialog->clientX + marginX;
        // One margin goes above each button: with height 20 and marginY 4 the buttons start at 4,
        // 28 and 52 below the client top.
        const int y = dialog->clientY + i * buttonHeight + (i + 1) * marginY;
        const int width = dialog->clientWidth - 2 * marginX;
        buttons[i] = NewInit<B>([&](B* b) { return make(b, i, x, y, width); });
        if (!buttons[i])
            return false;
    }
    return true;
}

// The client size of a dialog around such a column, its buttons as wide as
// the widest text; margins below 0 become the look's.
template <class Measure>
void ColumnClientSize(yToolsLook* look, const char** texts, int count, const Measure& textWidth,
                      int buttonHeight, int* marginX, int* marginY, int* width, int* height)
{
    int buttonWidth = 0;
    for (int i = 0; i < count; ++i)
        buttonWidth = std::max(buttonWidth, textWidth(TextAt(texts, i)));
    // The resolved margins are written back to the caller, which passes the same values to
    // MakeColumn, so the measured size and the button positions agree. Three buttons of height 20
    // with marginY 4 need 3 * 20 + 4 * 4 = 76 rows.
    if (*marginX < 0)
        *marginX = look->DialogMarginX();
    if (*marginY < 0)
        *marginY = look->DialogMarginY();
    *width = buttonWidth + 2 * *marginX;
    *height = count * buttonHeight + (count + 1) * *marginY;
}

}  // namespace

yTextButtonGroup::yTextButtonGroup() : buttons(nullptr), count(0)
{
}

bool yTextButtonGroup::Create(yWindow* parentWindow, int x, int y, yToolsLook* toolsLook,
                              int buttonCount, const char** texts, uint32_t dialogStyle,
                              const char* titleText, int marginX, int marginY, uint32_t createFlags,
                              int z, yRegion* displayRegion)
{
    count = std::max(buttonCount, 0);
    // The extra entry keeps the array from being empty for a count of 0. The entries start as
    // null, so after a partly failed creation the loops over the buttons can skip the missing
    // ones.
    buttons = new (std::nothrow) yTextButton*[size_t(count) + 1]();
    if (!buttons) {
        count = 0;
        OutOfMemory();
        return false;
    }
    const int buttonHeight = toolsLook->TextButtonHeight();
    int width, height;
    auto textWidth = [&](const char* text) { return toolsLook->TextButtonWidth(text); };
    ColumnClientSize(toolsLook, texts, count, textWidth, buttonHeight, &marginX, &marginY, &width,
                     &height);
    if (!yDialog::Create(parentWindow, x, y, toolsLook, dialogStyle, titleText, width, height, 0, 0,
                         createFlags, z, displayRegion)) {
        delete[] buttons;
        buttons = nullptr;
        count = 0;
        return false;
    }
    if (!MakeColumn(this, buttons, count, marginX, marginY, buttonHeight,
                    [&](yTextButton* b, int i, int bx, int by, int bw) {
                        return b->Create(this, bx, by, look, TextAt(texts, i), 0, bw, 0, -1, -1, 0,
                                         0, nullptr);
                    })) {
        // The dialog exists by now, so Close has to undo it along with the array; the failure
        // above only had the array to release.
        Close();
        return false;
    }
    return true;
}

void yTextButtonGroup::Close()
{
    // The base closes while the array is still there; after that only the array of pointers is
    // freed, not the buttons it points to. With count at 0 the polling methods return -1.
    yDialog::Close();
    delete[] buttons;
    buttons = nullptr;
    count = 0;
}

int yTextButtonGroup::TakeClicked()
{
    // Takes one latch per call: if buttons 1 and 3 were both clicked, the first call returns 1 and
    // the next one 3.
    for (int i = 0; i < count; ++i) {
        if (buttons[i] && buttons[i]->clicked) {
            buttons[i]->clicked = false;
            return i;
        }
    }
    return -1;
}

int yTextButtonGroup::GetPressed()
{
    for (int i = 0; i < count; ++i)
        if (buttons[i] && buttons[i]->IsPressed())
            return i;
    return -1;
}

yRadioButtonGroup::yRadioButtonGroup() : buttons(nullptr), count(0), checked(-1), changed(false)
{
}

bool yRadioButtonGroup::Create(yWindow* parentWindow, int x, int y, yToolsLook* toolsLook,
                               int buttonCount, const char** texts, int checkedIndex,
                               uint32_t dialogStyle, const char* titleText, int marginX,
                               int marginY, uint32_t createFlags, int z, yRegion* displayRegion)
{
    count = std::max(buttonCount, 0);
    // Stored without a range check: an index such as -1 equals no i in the creation loop, so the
    // group starts with nothing checked.
    checked = checkedIndex;
    changed = false;
    buttons = new (std::nothrow) yRadioButton*[size_t(count) + 1]();
    if (!buttons) {
        count = 0;
        OutOfMemory();
        return false;
    }
    const int buttonHeight = toolsLook->RadioButtonHeight();
    int width, height;
    auto textWidth = [&](const char* text) { return toolsLook->RadioButtonWidth(text); };
    ColumnClientSize(toolsLook, texts, count, textWidth, buttonHeight, &marginX, &marginY, &width,
                     &height);
    if (!yDialog::Create(parentWindow, x, y, toolsLook, dialogStyle, titleText, width, height, 0, 0,
                         createFlags, z, displayRegion)) {
        delete[] buttons;
        buttons = nullptr;
        count = 0;
        return false;
    }
    if (!MakeColumn(this, buttons, count, marginX, marginY, buttonHeight,
                    [&](yRadioButton* b, int i, int bx, int by, int bw) {
                        return b->Create(this, bx, by, look, TextAt(texts, i), 0, i == checked, bw,
                                         0, -1, -1, 0, 0, nullptr);
                    })) {
        Close();
        return false;
    }
    return true;
}

void yRadioButtonGroup::Close()
{
    yDialog::Close();
    delete[] buttons;
    buttons = nullptr;
    count = 0;
}

void yRadioButtonGroup::SetChecked(int index)
{
    // Does not touch the changed flag, so a selection made by the program is not reported as the
    // user's.
    if (index == checked || index < 0 || index >= count || !buttons[index])
        return;
    // The old index may lie outside the group when nothing was checked at creation, hence its own
    // range test.
    if (checked >= 0 && checked < count && buttons[checked])
        buttons[checked]->SetChecked(false);
    checked = index;
    buttons[index]->SetChecked(true);
}

bool yRadioButtonGroup::HandleInput(int x, int y, bool inside, uint32_t mouse, bool* handled,
                                    int* key)
{
    if (!yDialog::HandleInput(x, y, inside, mouse, handled, key))
        return false;
    // The dialog's handling comes first, and the latches are read only if it returns true. A click
    // on the button that is already checked still sets changed, though SetChecked then returns at
    // once. Should several latches be set in one pass, the highest index ends up checked.
    for (int i = 0; i < count; ++i) {
        if (buttons[i] && buttons[i]->clicked) {
            buttons[i]->clicked = false;
            changed = true;
            SetChecked(i);
        }
    }
    return true;
}
