// A window that keeps a copy of the picture under it: its first paint
// captures what the parent has just drawn, every later paint puts the copy
// back before the derived class draws what moves. A copy cut by the edge of
// the surface is taken again at the next paint that follows the parent's.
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
    bool captureWhole = false;      // the copy holds the whole window
    yBitmap* background = nullptr;  // owned
};
