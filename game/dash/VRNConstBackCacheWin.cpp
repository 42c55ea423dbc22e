/*
 * Spares the parent a repaint whenever something moves on top of it, by saving the pixels under
 * the window and restoring them. Derived classes call Draw here before their own drawing.
 */
#include "game/dash/VRNConstBackCacheWin.h"

#include "game/dash/VRNInstrument.h"
#include "lib/gfx/yBitmap.h"
#include "lib/gfx/yGraphics.h"
#include "lib/gfx/yRegion.h"

bool VRNConstBackCacheWin::Create(yWindow* parent, int x, int y, int width, int height)
{
    if (!yWindow::Create(parent, x, y, width, height, kWindowNoOverlapClip, 0, nullptr))
        return false;
    if (!region->GetDriver()->CreateBitmap(&background, GetWidth(), GetHeight())) {
        background = nullptr;
        Close();
        return false;
    }
    // The new bitmap holds no picture yet, so the first Draw must capture and not restore.
    captureNext = true;
    return true;
}

void VRNConstBackCacheWin::Close()
{
    if (background) {
        background->Done();
        delete background;
        background = nullptr;
    }
    yWindow::Close();
}

void VRNConstBackCacheWin::Draw(yRegion* target)
{
    // Update paints the parent before its children, so the first paint
    // sees the finished face.
    const bool parentDrawn = GetParent() && (GetParent()->GetFlags() & kWindowRedraw);
    // A complete copy is kept for good, even when the parent repaints; an incomplete one is
    // retaken only after the parent has painted, since otherwise the old needle or digits would be
    // captured too.
    if (captureNext || (!captureWhole && parentDrawn)) {
        target->GetBitmap(background, 0, 0);
        captureNext = false;
        captureWhole = PaintsWhole(this, target);
    } else {
        target->PutBitmap(0, 0, background);
    }
}
