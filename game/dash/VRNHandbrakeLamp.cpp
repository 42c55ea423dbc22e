/*
 * Turns the handbrake's pull into the brightness of a round lamp and draws the brake symbol over
 * it. The level is stored already curved, from 0 to 1 for 0 to 100 percent.
 */
#include "game/dash/VRNHandbrakeLamp.h"

#include <cmath>

#include "game/dash/VRNInstrument.h"
#include "lib/gfx/yGraphics.h"
#include "lib/gfx/yRegion.h"

bool VRNHandbrakeLamp::Create(yWindow* parent, int x, int y, int width, int height)
{
    if (!yWindow::Create(parent, x, y, width, height, kWindowNoOverlapClip, 0, nullptr))
        return false;
    lampPixel = InstrumentPixel(this, 255, 0, 0);
    symbolPixel = InstrumentPixel(this, 67, 67, 67);
    return true;
}

void VRNHandbrakeLamp::SetLevel(float percent)
{
    // The fourth root makes a light pull show clearly.
    const float v = std::sqrt(std::sqrt(percent / 100.0f));
    // Compared with the last level taken over, so a slow pull still adds up to a repaint.
    if (std::fabs(v - level) > 0.05f) {
        level = v;
        Invalidate();
    }
}

void VRNHandbrakeLamp::Draw(yRegion* target)
{
    const float hx = float(GetWidth()) * 0.5f, hy = float(GetHeight()) * 0.5f;
    // Level 0 keeps 15 % of the colour and level 1 gives all of it; a sweep of 7 radians is more
    // than a full turn.
    target->ArcF(hx, hy, hx, hy, target->GetDriver()->Shade(lampPixel, level * 85.0f + 15.0f), 0.0f,
                 7.0f, 0.0f, 0.0f);
    const float rx = 0.744f * hx, ry = 0.85f * hy, ix = 0.66f * rx, iy = 0.66f * ry;
    // Two arcs of 120 degrees, centred on the right and the left side, stand outside the symbol's
    // ring.
    target->ArcF(hx, hy, rx, ry, symbolPixel, -1.0471976f, 2.0943952f, ix, iy);
    target->ArcF(hx, hy, rx, ry, symbolPixel, 2.0943952f, 2.0943952f, ix, iy);
    target->ArcF(hx, hy, ix, iy, symbolPixel, 0.0f, 7.0f, 0.8f * ix, 0.8f * iy);
}
