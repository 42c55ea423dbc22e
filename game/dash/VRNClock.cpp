/*
 * Draws the round clock as two stacked windows, so that a change of time repaints only the inner
 * one. VRNClock paints the static face and passes each new time to its VRNClockHand, which
 * invalidates itself when a value differs. The hand then restores the saved face and draws the
 * used sector and the remaining time over it.
 */
#include "game/dash/VRNClock.h"

#include <cmath>

#include "game/dash/VRNInstrument.h"
#include "lib/gfx/yFont.h"
#include "lib/gfx/yRegion.h"

bool VRNClockHand::Create(yWindow* parent, int cx, int cy, int rx, int ry, yFont* textFont)
{
    if (!VRNConstBackCacheWin::Create(parent, cx - rx, cy - ry, 2 * rx + 1, 2 * ry + 1))
        return false;
    font = textFont;
    textBackPixel = InstrumentPixel(this, 0, 0, 0);
    sectorPixel = InstrumentPixel(this, 180, 0, 0);
    return true;
}

// With limit 120000, preStart 3000 and clock 48000, 75 seconds are left and the text is "01 15".
// The sum is done in 64 bits so that large values cannot overflow, and the minutes wrap at 100.
void ClockText(char out[6], int limit, int clock, int preStart)
{
    // The clock runs on through crash countdowns and past the limit.
    int64_t left = (int64_t(preStart) + limit - clock) / 1000;
    if (left < 0)
        left = 0;
    out[0] = char('0' + (left / 600) % 10);
    out[1] = char('0' + (left / 60) % 10);
    out[2] = ' ';
    out[3] = char('0' + (left / 10) % 6);
    out[4] = char('0' + left % 10);
    out[5] = 0;
}

void VRNClockHand::Draw(yRegion* target)
{
    // Puts the clean face back first, which also wipes the previous sector and digits.
    VRNConstBackCacheWin::Draw(target);
    if (freeDrive)
        return;
    const int W = GetWidth(), H = GetHeight();
    const float hx = float(W) * 0.5f, hy = float(H) * 0.5f;
    // The sector starts at the top and covers the used share of a full turn: 30000 of 120000 ms
    // sweeps 1.57, a quarter. The 7.0 lies beyond a full turn of about 6.28.
    if (preStart != clock) {
        // A level without a usable limit has used it all.
        const float sweep =
            limit > 0 ? float(int64_t(clock) - preStart) * 6.2831855f / float(limit) : 7.0f;
        target->ArcF(hx, hy, hx, hy, sectorPixel, -1.5707964f, sweep, 0.0f, 0.0f);
    }
    char text[6];
    ClockText(text, limit, clock, preStart);
    int sw = font->StringWidth(text);
    const int fh = font->Height(), w8 = font->CharWidth('8');
    int m = 1;
    if (w8 >= 12) {
        m = 2;
        sw -= 2;
    } else if (w8 >= 6) {
        sw -= 1;
    }
    const int x = (W - sw) / 2, y = (H - fh) / 2;
    target->FillRect(x - m, y - m, sw + 2 * m, fh + 2 * m, textBackPixel);
    font->DrawString(target, x, y, text);
}

bool VRNClock::Create(yWindow* parent, int cx, int cy, int rx, int ry, yFont* textFont)
{
    if (!yWindow::Create(parent, cx - rx, cy - ry, 2 * rx + 1, 2 * ry + 1,
                         kWindowTransparent | kWindowNoOverlapClip, 0, nullptr))
        return false;
    // The hand has 80 % of the face's radii and the same centre: for rx 36 the face is 73 wide and
    // the hand 57, leaving 8 pixels of rim on each side.
    if (!CreateInstrumentChild(this, &hand, [&](VRNClockHand* h) {
            return h->Create(this, rx, ry, rx * 80 / 100, ry * 80 / 100, textFont);
        }))
        return false;
    facePixel = InstrumentPixel(this, 0, 0, 0);
    markPixel = InstrumentPixel(this, 200, 200, 200);
    return true;
}

void VRNClock::Draw(yRegion* target)
{
    DrawQuarterFace(target, float(GetWidth()) * 0.5f, float(GetHeight()) * 0.5f, facePixel,
                    markPixel);
}
