/*
 * Draws windows from bitmaps owned elsewhere. Both classes take their window size from a bitmap
 * and paint through PutSprite, which skips the key pixel when the window's transparent flag is
 * set. The setters store the new pointer or key and invalidate, so the change appears with the
 * next paint. A sprite button also picks its bitmap by state each time it draws.
 */
#include "lib/gui/ySprite.h"

#include "lib/gfx/yBitmap.h"
#include "lib/gfx/yRegion.h"

namespace {

void PutSprite(yRegion* region, yBitmap* bitmap, uint32_t key, bool keyed)
{
    // A sprite without a bitmap paints nothing. Create and SetBitmap, by contrast, read the
    // image's size and need a real one.
    if (!bitmap)
        return;
    if (keyed)
        region->PutBitmapKeyed(0, 0, bitmap, key);
    else
        region->PutBitmap(0, 0, bitmap);
}

}  // namespace

ySprite::ySprite() : bitmap(nullptr), key(0)
{
}

bool ySprite::Create(yWindow* parentWindow, int x, int y, yBitmap* image, uint32_t keyPixel,
                     uint32_t createFlags, int z, yRegion* displayRegion)
{
    bitmap = image;
    key = keyPixel;
    return yWindow::Create(parentWindow, x, y, image->GetWidth(), image->GetHeight(), createFlags,
                           z, displayRegion);
}

void ySprite::Draw(yRegion* region)
{
    PutSprite(region, bitmap, key, (flags & kWindowTransparent) != 0);
}

void ySprite::SetBitmap(yBitmap* image)
{
    // The window follows the bitmap's size, but Resize is skipped when the size is unchanged, as
    // when animating frames of equal size.
    if (image->GetWidth() != GetWidth() || image->GetHeight() != GetHeight())
        Resize(image->GetWidth(), image->GetHeight());
    bitmap = image;
    Invalidate();
}

void ySprite::SetKey(uint32_t keyPixel)
{
    if (keyPixel == key)
        return;
    key = keyPixel;
    Invalidate();
}

ySpriteButton::ySpriteButton() : normal(nullptr), pressedBitmap(nullptr), disabled(nullptr), key(0)
{
}

bool ySpriteButton::Create(yWindow* parentWindow, int x, int y, yBitmap* normalImage,
                           yBitmap* pressedImage, yBitmap* disabledImage, uint32_t keyPixel,
                           int insetLeft, int insetTop, uint32_t createFlags, int z,
                           yRegion* displayRegion)
{
    normal = normalImage;
    pressedBitmap = pressedImage;
    disabled = disabledImage;
    key = keyPixel;
    return yButton::Create(parentWindow, x, y, normal->GetWidth(), normal->GetHeight(), insetLeft,
                           insetTop, createFlags, z, displayRegion);
}

void ySpriteButton::Draw(yRegion* region)
{
    yBitmap* image = normal;
    // A disabled button prefers its disabled bitmap, then falls back to the pressed one, then to
    // the normal one. Having only a normal bitmap, it looks the same in every state.
    if (!enabled && disabled)
        image = disabled;
    else if ((!enabled || pressed) && pressedBitmap)
        image = pressedBitmap;
    PutSprite(region, image, key, (flags & kWindowTransparent) != 0);
}

void ySpriteButton::StateChanged(int)
{
    // Without a second bitmap nothing changes on screen.
    if (pressedBitmap || disabled)
        Invalidate();
}

void ySpriteButton::SetNormalBitmap(yBitmap* image)
{
    // The normal bitmap alone decides the button's size; the pressed and disabled setters leave
    // the window as it is.
    if (image->GetWidth() != GetWidth() || image->GetHeight() != GetHeight())
        Resize(image->GetWidth(), image->GetHeight());
    normal = image;
    Invalidate();
}

void ySpriteButton::SetPressedBitmap(yBitmap* image)
{
    // Null is accepted here and makes Draw fall back to the normal bitmap. An image of another
    // size is still drawn from the window's top left corner.
    pressedBitmap = image;
    Invalidate();
}

void ySpriteButton::SetDisabledBitmap(yBitmap* image)
{
    disabled = image;
    Invalidate();
}

void ySpriteButton::SetKey(uint32_t keyPixel)
{
    if (keyPixel == key)
        return;
    key = keyPixel;
    Invalidate();
}
