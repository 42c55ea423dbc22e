/*
 * Builds a row or column of pill-shaped lamps and moves the light between them as the gear
 * changes. The box fits its lamps to the window once, at creation, and gives each a label, a lit
 * colour and a dimmed form of it. Later gear changes touch at most two lamps, and these ask for
 * their own repaint.
 */
#include "game/dash/VRNGearBoxWin.h"

#include "game/dash/VRNInstrument.h"
#include "lib/gfx/yFont.h"
#include "lib/gfx/yRegion.h"

bool VRNGearBoxLamp::Create(yWindow* parent, int x, int y, int width, int height, yFont* labelFont,
                            uint8_t labelChar, uint32_t on, uint32_t off)
{
    if (!yWindow::Create(parent, x, y, width, height, kWindowNoOverlapClip, 0, nullptr))
        return false;
    font = labelFont;
    label = labelChar;
    onPixel = on;
    offPixel = off;
    return true;
}

void VRNGearBoxLamp::TurnOn()
{
    if (!lit) {
        lit = true;
        Invalidate();
    }
}

void VRNGearBoxLamp::TurnOff()
{
    if (lit) {
        lit = false;
        Invalidate();
    }
}

void VRNGearBoxLamp::Draw(yRegion* target)
{
    const int W = GetWidth(), H = GetHeight();
    DrawPill(target, W, H, lit ? onPixel : offPixel);
    // A fifth of the font height is taken off the character's width before centring, the same
    // allowance the dial numbers use.
    font->DrawChar(target, (W - font->CharWidth(label) + font->Height() / 5) / 2,
                   (H - font->Height()) / 2, label);
}

bool VRNGearBoxWin::Create(yWindow* parent, int x, int y, int width, int height, int positions,
                           yFont* font, bool vertical)
{
    if (!yWindow::Create(parent, x, y, width, height, kWindowNoOverlapClip, 0, nullptr))
        return false;
    // At least one lamp is kept, as the layout below divides by the count.
    count = positions > kMaxLamps ? kMaxLamps : positions < 1 ? 1 : positions;
    current = -1;
    const uint32_t red = InstrumentPixel(this, 255, 0, 0);
    const uint32_t yellow = InstrumentPixel(this, 255, 255, 0);
    const uint32_t green = InstrumentPixel(this, 0, 255, 0);
    const int W = GetWidth(), H = GetHeight();
    int step, lampW, lampH, first;
    if (vertical) {
        step = H / count + 1;
        // Shrinks the step until the lamps and the gaps between them fit. With H 100 and 6 lamps,
        // step 17 needs 102 - 4 = 98 and stays; lamps are 13 high, lamp 0 at 86 and lamp 5 at 1.
        while (H < count * step - step / 4)
            step -= 1;
        lampW = W;
        lampH = step - step / 4;
        first = (H - (count * step - step / 4)) / 2 + (count - 1) * step;  // lamp 0 at the bottom
    } else {
        step = W / count + 1;
        lampW = step - step / 14;
        // With W 100 and 6 lamps, step 17 needs 85 + 16 = 101, so it drops to 16 with lamps 15
        // wide; the 95 used leave a margin of 2 on the left.
        while (W < (count - 1) * step + lampW) {
            step -= 1;
            lampW = step - step / 14;
        }
        lampH = H;
        first = (W - ((count - 1) * step + lampW)) / 2;
    }
    for (int i = 0; i < count; ++i) {
        const uint32_t on = i == 0 ? red : i == 1 ? yellow : green;
        // Index 2 becomes '1' and index 9 becomes '8', so one character is enough for up to
        // kMaxLamps positions.
        const uint8_t label = i == 0 ? 'R' : i == 1 ? 'N' : uint8_t('0' + i - 1);
        const int lx = vertical ? 0 : first + i * step;
        const int ly = vertical ? first - i * step : 0;
        if (!CreateInstrumentChild(this, &lamps[i], [&](VRNGearBoxLamp* lamp) {
                return lamp->Create(this, lx, ly, lampW, lampH, font, label, on,
                                    DimPixel(this, on));
            }))
            return false;
    }
    return true;
}

void VRNGearBoxWin::SetGear(int index)
{
    if (index == current)
        return;
    if (current >= 0 && current < count)
        lamps[current]->TurnOff();
    // An index outside the lamps is stored too; the range test above then skips the switching off
    // at the next change.
    current = index;
    if (index >= 0 && index < count)
        lamps[index]->TurnOn();
}
