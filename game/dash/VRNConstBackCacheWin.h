// A window that keeps a copy of the picture under it: its first paint
// captures what the parent has just drawn, every later paint puts the copy
// back before the derived class draws what moves.
#pragma once

#include "lib/gui/yWindow.h"

class yBitmap;

class VRNConstBackCacheWin : public yWindow {
public:
    // On false the window has closed itself.
    bool Create(yWindow* parent, int x, int y, int width, int height);
    void Close() override;
    void Draw(yRegion* region) override;

    bool captureNext = false;
    yBitmap* background = nullptr;  // owned
};
