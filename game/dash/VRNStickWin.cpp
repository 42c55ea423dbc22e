/*
 * Shows one character between two LED bars, which are child windows. Create fits the bars around
 * the character's width, SetValues passes each its percentage, and Draw paints just the character.
 */
#include "game/dash/VRNStickWin.h"

#include "game/dash/VRNInstrument.h"
#include "game/dash/VRNLEDArrayWin.h"
#include "lib/gfx/yFont.h"

bool VRNStickWin::Create(yWindow* parent, int x, int y, int width, int height, yFont* labelFont,
                         uint8_t labelChar, int leds)
{
    if (!yWindow::Create(parent, x, y, width, height, kWindowNoOverlapClip, 0, nullptr))
        return false;
    label = labelChar;
    font = labelFont;
    const uint32_t green = InstrumentPixel(this, 0, 255, 0);
    const int W = GetWidth(), H = GetHeight();
    const int barH = H / 2, barY = (H - barH) / 2;
    const int cw = font->CharWidth(label);
    // The gap is one and a half characters wide. With W = 100 and a character of 8, half is 6 and
    // barW 44: left covers 0 to 43, right 56 to 99.
    const int half = (cw + cw / 2) / 2;
    const int barW = W / 2 - half;
    if (!CreateInstrumentChild(this, &left, [&](VRNLEDArrayWin* bar) {
            return bar->Create(this, 0, barY, barW, barH, leds, 0, green, green, true, false,
                               0.25f);
        }))
        return false;
    return CreateInstrumentChild(this, &right, [&](VRNLEDArrayWin* bar) {
        return bar->Create(this, W / 2 + half, barY, barW, barH, leds, 0, green, green, false,
                           false, 0.25f);
    });
}

// Follows both pointers, so Create must have succeeded first.
void VRNStickWin::SetValues(float leftPercent, float rightPercent)
{
    right->SetValue(rightPercent);
    left->SetValue(leftPercent);
}

void VRNStickWin::Draw(yRegion* target)
{
    font->DrawChar(target, (GetWidth() - font->CharWidth(label)) / 2,
                   (GetHeight() - font->Height()) / 2, label);
}
