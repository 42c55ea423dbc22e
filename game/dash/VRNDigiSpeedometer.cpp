/*
 * Shows a speed as a whole number in a window sized for three digits, repainting when the rounded
 * value changes.
 */
#include "game/dash/VRNDigiSpeedometer.h"

#include <cmath>

#include "lib/gfx/yFont.h"

bool VRNDigiSpeedometer::Create(yWindow* parent, int x, int y, yFont* digitFont)
{
    if (!yWindow::Create(parent, x, y, digitFont->StringWidth("888"), digitFont->Height(),
                         kWindowNoOverlapClip, 0, nullptr))
        return false;
    font = digitFont;
    return true;
}

void VRNDigiSpeedometer::SetSpeed(float kmh)
{
    // Limited as a float, so that any speed converts.
    float v = std::floor(kmh + 0.5f);
    // The negated test also turns a speed that is not a number into 0, which the integer
    // conversion below could not take.
    if (!(v > 0.0f))
        v = 0.0f;
    if (v > 999.0f)
        v = 999.0f;
    if (int32_t(v) != value) {
        value = int32_t(v);
        Invalidate();
    }
}

void VRNDigiSpeedometer::Draw(yRegion* target)
{
    font->DrawNumberRight(target, 0, 0, uint32_t(value), 3);
}
