/*
 * Lays out a row of LEDs along a window and lights them up to a percentage, in two colour groups.
 * Creation fixes the groups, their dimmed colours and the direction; the step and LED size are
 * worked out anew at each paint. The rev counter is the same bar with eight LEDs, split between
 * green and red by where the red range starts.
 */
#include "game/dash/VRNLEDArrayWin.h"

#include <cmath>

#include "game/dash/VRNInstrument.h"
#include "lib/gfx/yGraphics.h"
#include "lib/gfx/yRegion.h"

bool VRNLEDArrayWin::Create(yWindow* parent, int x, int y, int width, int height, int first,
                            int second, uint32_t firstPixel, uint32_t secondPixel, bool reversed,
                            bool isVertical, float ledGap)
{
    if (!yWindow::Create(parent, x, y, width, height, kWindowNoOverlapClip, 0, nullptr))
        return false;
    total = first + second;
    count1 = first;
    pixel1 = firstPixel;
    pixel2 = secondPixel;
    dim1 = DimPixel(this, pixel1);
    dim2 = DimPixel(this, pixel2);
    reverse = reversed;
    vertical = isVertical;
    gap = ledGap;
    return true;
}

void VRNLEDArrayWin::SetValue(float percent)
{
    if (std::fabs(percent - value) > 0.0001f) {
        value = percent;
        Invalidate();
    }
}

void VRNLEDArrayWin::Draw(yRegion* target)
{
    // Without an LED the division below would be by zero.
    if (total < 1)
        return;
    const int W = GetWidth(), H = GetHeight();
    const int L = vertical ? H : W;
    // Starts one too large and shrinks until the row fits. With L 64, 8 LEDs and a gap of 0.5,
    // step 9 needs 63 + 5 = 68, so step 8 with LEDs of 4 is taken, needing 60.
    int n = L / total + 1, led;
    for (;;) {
        led = int(std::floor(float(n) - float(n) * gap + 0.5f));
        if (L >= (total - 1) * n + led || n <= 0)
            break;
        n -= 1;
    }
    yGraphics* driver = target->GetDriver();
    // In that example a reversed bar starts at 60 and ends with its last LED at 4.
    int at = reverse ? L - led : 0;
    const int advance = reverse ? -n : n;
    for (int i = 0; i < total; ++i, at += advance) {
        const uint32_t lit = i < count1 ? pixel1 : pixel2;
        const uint32_t dim = i < count1 ? dim1 : dim2;
        // The LED at the value's edge glows in proportion.
        const float f = (float(total) * (value / 100.0f) - float(i)) * 100.0f;
        // With 8 LEDs at 30 percent the value reaches 2.4 LEDs: LEDs 0 and 1 are full, LED 2 glows
        // at 40 % and the rest are dim. A share below dimPercent shows as dim, so an LED never
        // gets darker than its unlit form.
        const uint32_t pixel = f >= 100.0f ? lit : f <= dimPercent ? dim : driver->Shade(lit, f);
        if (vertical)
            target->FillRect(0, at, W, led, pixel);
        else
            target->FillRect(at, 0, led, H, pixel);
    }
}

bool VRNLEDRevCounter::Create(yWindow* parent, int x, int y, int width, int height, float full,
                              float redFrom)
{
    // Red from 6000 on a scale of 8000 gives 6 green LEDs and leaves 2 red.
    float green = std::floor(redFrom / full * 8.0f + 0.5f);
    // Negated so that a result that is not a number also ends as 8, before the conversion to int.
    if (!(green <= 8.0f))
        green = 8.0f;
    if (green < 0.0f)
        green = 0.0f;
    fullScale = full;
    // The colours through the parent's driver, which the bar shares.
    const uint32_t greenPixel = InstrumentPixel(parent, 0, 255, 0);
    const uint32_t redPixel = InstrumentPixel(parent, 255, 0, 0);
    return VRNLEDArrayWin::Create(parent, x, y, width, height, int(green), 8 - int(green),
                                  greenPixel, redPixel, true, true, 0.5f);
}
