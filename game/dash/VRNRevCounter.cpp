/*
 * Shows the engine speed on a round dial, with the needle in a child window of its own so that it
 * can move without the face being redrawn. A new speed becomes an angle in the dial and is handed
 * to the hand window, which must exist by then. Angles grow clockwise from the right, and the
 * scale covers 270 degrees from the lower left to the lower right.
 */
#include "game/dash/VRNRevCounter.h"

#include <cmath>

#include "game/dash/VRNInstrument.h"
#include "lib/gfx/yRegion.h"

bool VRNRevCounterHand::Create(yWindow* parent, int cx, int cy, int rx, int ry)
{
    // The odd size puts one pixel exactly at the centre.
    if (!VRNConstBackCacheWin::Create(parent, cx - rx, cy - ry, 2 * rx + 1, 2 * ry + 1))
        return false;
    needlePixel = InstrumentPixel(this, 200, 0, 0);
    return true;
}

void VRNRevCounterHand::SetAngle(float radians)
{
    // Changes too small to see cost no repaint.
    if (std::fabs(radians - angle) > 0.0001f) {
        angle = radians;
        Invalidate();
    }
}

void VRNRevCounterHand::Draw(yRegion* target)
{
    // The background goes first; it wipes the needle's old position.
    VRNConstBackCacheWin::Draw(target);
    DrawNeedle(target, float(GetWidth()) * 0.5f, float(GetHeight()) * 0.5f, angle, needlePixel);
}

bool VRNRevCounter::Create(yWindow* parent, int cx, int cy, int rx, int ry, yFont* scaleFont)
{
    if (!yWindow::Create(parent, cx - rx, cy - ry, 2 * rx + 1, 2 * ry + 1,
                         kWindowTransparent | kWindowNoOverlapClip, 0, nullptr))
        return false;
    font = scaleFont;
    if (!CreateInstrumentChild(this, &hand, [&](VRNRevCounterHand* h) {
            // Centred on the dial, at 71 % of its radii, so the needle's tip passes just beyond
            // the marks, which end at 68 %.
            return h->Create(this, rx, ry, rx * 71 / 100, ry * 71 / 100);
        }))
        return false;
    facePixel = InstrumentPixel(this, 0, 0, 0);
    markPixel = InstrumentPixel(this, 200, 200, 200);
    hubPixel = InstrumentPixel(this, 100, 100, 100);
    redZonePixel = InstrumentPixel(this, 128, 0, 0);
    return true;
}

void VRNRevCounter::SetRpm(float rpm)
{
    // No stop: the needle follows the engine past the scale.
    hand->SetAngle((rpm / 8000.0f * 270.0f + 135.0f) / 180.0f * 3.14159265f);
}

void VRNRevCounter::Draw(yRegion* target)
{
    const float hx = float(GetWidth()) * 0.5f, hy = float(GetHeight()) * 0.5f;
    target->ArcF(hx, hy, hx, hy, facePixel, 0.0f, 7.0f, 0.0f, 0.0f);
    target->ArcF(hx, hy, 0.08f * hx, 0.08f * hy, hubPixel, 0.0f, 7.0f, 0.0f, 0.0f);
    // 6000 to 8000 rpm between the mark radii.
    target->ArcF(hx, hy, 0.68f * hx, 0.68f * hy, redZonePixel, 5.8904862f, 1.1780972f, 0.57f * hx,
                 0.57f * hy);
    // One mark per 1000 rpm, 33.75 degrees apart, drawn after the red zone so that the marks stay
    // visible on it.
    for (int i = 0; i <= 8; ++i) {
        const float a = (float(i) * 270.0f * 0.125f + 135.0f) * 0.017453292f;
        const float c = std::cos(a), s = std::sin(a);
        DrawDialMark(target, hx, hy, c, s, 0.57f, 0.68f, 0.007f, markPixel);
        DrawDialNumber(target, font, hx, hy, c, s, 0.855f, i);
    }
}
