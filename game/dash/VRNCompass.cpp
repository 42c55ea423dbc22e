/*
 * Shows a direction as a two-coloured needle over a static face. VRNCompass paints the face and
 * forwards directions to VRNCompassNeedle, which stores them as unit vectors and repaints only
 * itself, on top of the face picture kept by its base class.
 */
#include "game/dash/VRNCompass.h"

#include <cmath>

#include "game/dash/VRNInstrument.h"
#include "lib/gfx/yRegion.h"

bool VRNCompassNeedle::Create(yWindow* parent, int cx, int cy, int rx, int ry)
{
    if (!VRNConstBackCacheWin::Create(parent, cx - rx, cy - ry, 2 * rx + 1, 2 * ry + 1))
        return false;
    northPixel = InstrumentPixel(this, 180, 0, 0);
    southPixel = InstrumentPixel(this, 128, 128, 128);
    return true;
}

void VRNCompassNeedle::SetDirection(float x, float y)
{
    // The negated test rejects NaN as well as very short vectors, and the needle then keeps its
    // last direction.
    const float len = std::sqrt(x * x + y * y);
    if (!(len >= 0.00001f))
        return;
    x /= len;
    y /= len;
    // Changes too small to see are dropped, so a steady heading costs no repaint.
    if (std::fabs(x - dirX) > 0.0001f || std::fabs(y - dirY) > 0.0001f) {
        dirX = x;
        dirY = y;
        Invalidate();
    }
}

void VRNCompassNeedle::Draw(yRegion* target)
{
    VRNConstBackCacheWin::Draw(target);
    const float hx = float(GetWidth()) * 0.5f, hy = float(GetHeight()) * 0.5f;
    // Both halves share a base across the centre, at right angles to the direction, and only the
    // third point differs. For direction (0, -1) in a 57 by 57 window the base runs from x 34.2 to
    // 22.8 at y 28.5, the grey tip is at y 57 and the red tip at y 0.
    float xs[3] = {hx - 0.2f * hx * dirY, hx + 0.2f * hx * dirY, hx - hx * dirX};
    float ys[3] = {hy + 0.2f * hy * dirX, hy - 0.2f * hy * dirX, hy - hy * dirY};
    target->FillPolygonF(xs, ys, 3, southPixel);
    xs[2] = hx + hx * dirX;
    ys[2] = hy + hy * dirY;
    target->FillPolygonF(xs, ys, 3, northPixel);
}

bool VRNCompass::Create(yWindow* parent, int cx, int cy, int rx, int ry)
{
    if (!yWindow::Create(parent, cx - rx, cy - ry, 2 * rx + 1, 2 * ry + 1,
                         kWindowTransparent | kWindowNoOverlapClip, 0, nullptr))
        return false;
    if (!CreateInstrumentChild(this, &needle, [&](VRNCompassNeedle* n) {
            return n->Create(this, rx, ry, rx * 80 / 100, ry * 80 / 100);
        }))
        return false;
    facePixel = InstrumentPixel(this, 0, 0, 0);
    markPixel = InstrumentPixel(this, 200, 200, 200);
    return true;
}

void VRNCompass::Draw(yRegion* target)
{
    DrawQuarterFace(target, float(GetWidth()) * 0.5f, float(GetHeight()) * 0.5f, facePixel,
                    markPixel);
}
