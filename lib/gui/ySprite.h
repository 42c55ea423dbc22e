// Windows drawn with bitmaps: a sprite shows one bitmap (keyed when the
// window is Transparent), a sprite button one of three by its state. The
// bitmaps are not owned.
#pragma once

#include <cstdint>

#include "lib/gui/yButton.h"
#include "lib/gui/yWindow.h"

class yBitmap;

class ySprite : public yWindow {
public:
    ySprite();
    // The window takes the bitmap's size.
    bool Create(yWindow* parent, int x, int y, yBitmap* bitmap, uint32_t key, uint32_t flags,
                int level, yRegion* display);
    void Draw(yRegion* region) override;

    void SetBitmap(yBitmap* bitmap);
    void SetKey(uint32_t key);
    yBitmap* GetBitmap() const { return bitmap; }

protected:
    yBitmap* bitmap;
    uint32_t key;
};

class ySpriteButton : public yButton {
public:
    ySpriteButton();
    // pressed and disabled may be null; the window takes the normal bitmap's size.
    bool Create(yWindow* parent, int x, int y, yBitmap* normal, yBitmap* pressed, yBitmap* disabled,
                uint32_t key, int insetX, int insetY, uint32_t flags, int level, yRegion* display);
    void Draw(yRegion* region) override;
    void StateChanged(int reason) override;

    void SetNormalBitmap(yBitmap* bitmap);
    void SetPressedBitmap(yBitmap* bitmap);
    void SetDisabledBitmap(yBitmap* bitmap);
    void SetKey(uint32_t key);

protected:
    yBitmap* normal;
    yBitmap* pressedBitmap;
    yBitmap* disabled;
    uint32_t key;
};
