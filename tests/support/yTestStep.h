// One interface step as the program runs it: paint what is marked, take the
// last key of the queue, read the mouse, dispatch to the tree from its root.
#pragma once

#include <cstdint>

#include "lib/dev/yKeyboard.h"
#include "lib/dev/yMouse.h"
#include "lib/gui/yWindow.h"

// Returns the dispatch's result; the key left over after dispatch in *keyOut.
inline bool yTestStep(yWindow* root, yKeyboard* keyboard, yMouse* mouse, bool redraw = true,
                      int* keyOut = nullptr)
{
    if (redraw)
        root->Update();
    int key = 0;
    while (keyboard && keyboard->KeyAvailable())
        key = keyboard->GetKey();
    int x = 0, y = 0;
    uint32_t buttons = 0;
    if (mouse)
        mouse->GetState(&x, &y, &buttons);
    bool handled = false;
    const bool ok = root->DispatchInput(x, y, true, buttons, &handled, &key);
    if (keyOut)
        *keyOut = key;
    return ok;
}
