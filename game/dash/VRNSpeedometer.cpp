/*
 * Shows the speed on a round dial, with two rows of rolling number drums behind the needle. The
 * outer window paints the scale; the hand window in its middle keeps the angle and both distances
 * and repaints when one of them changes. Each paint there restores the background, then draws the
 * drums, then the needle on top. Distances come in metres and are split into digits from the
 * right, a carry rolling on through the nines.
 */
#include "game/dash/VRNSpeedometer.h"

#include <cmath>

#include "game/dash/VRNInstrument.h"
#include "lib/gfx/yFont.h"
#include "lib/gfx/yRegion.h"

namespace {

constexpr float kPi = 3.14159265f;

}  // namespace

bool VRNSpeedometerHand::Create(yWindow* parent, int cx, int cy, int rx, int ry, yFont* drumFont)
{
    if (!VRNConstBackCacheWin::Create(parent, cx - rx, cy - ry, 2 * rx + 1, 2 * ry + 1))
        return false;
    font = drumFont;
    needlePixel = InstrumentPixel(this, 200, 0, 0);
    drumPixel = InstrumentPixel(this, 80, 80, 80);
    drumTenthsPixel = InstrumentPixel(this, 150, 50, 0);
    shadePixel = InstrumentPixel(this, 0, 0, 0);
    return true;
}

void VRNSpeedometerHand::SetAngle(float radians)
{
    // The angle is kept at its old value for tiny changes, so these add up until they pass the
    // limit.
    if (std::fabs(radians - angle) > 0.0001f) {
        angle = radians;
        Invalidate();
    }
}

void VRNSpeedometerHand::SetOdometer(uint32_t metres)
{
    if (metres != odometer) {
        odometer = metres;
        Invalidate();
    }
}

void VRNSpeedometerHand::SetTrip(uint32_t metres)
{
    if (metres != trip) {
        trip = metres;
        Invalidate();
    }
}

void VRNSpeedometerHand::DrawDrumCell(yRegion* target, int x, int y, int w, int h, int digit,
                                      int roll, bool tenths)
{
    // The clip is kept to be put back at the end, since the digits reach beyond their cell.
    const int keptX1 = target->GetClipX1(), keptY1 = target->GetClipY1();
    const int keptX2 = target->GetClipX2(), keptY2 = target->GetClipY2();
    // The cell is cut with the clip already set, so a partial repaint does not spill outside its
    // area.
    target->SetClip(x > keptX1 ? x : keptX1, y > keptY1 ? y : keptY1,
                    x + w < keptX2 ? x + w : keptX2, y + h < keptY2 ? y + h : keptY2);
    target->FillRect(x, y, w, h, tenths ? drumTenthsPixel : drumPixel);
    // The distance between two digits on the drum is 1.2 cell heights. With h 20 and roll 50 the
    // step is 24: the digit sits 12 below its place and the next one comes in 12 above it.
    const int step = h * 6 / 5;
    const int yy = y + step * roll / 100;
    font->DrawChar(target, x, yy, uint8_t('0' + digit));
    // At rest the neighbour would lie wholly outside the cell. After 9 comes 0.
    if (yy != y)
        font->DrawChar(target, x, yy - step, uint8_t('0' + (digit + 1) % 10));
    // Darker towards the top and bottom edges, so the drum looks curved.
    const int from = target->GetEffX1() > x ? target->GetEffX1() : x;
    const int to = target->GetEffX2() < x + w ? target->GetEffX2() : x + w;
    for (int r = y; r < y + h && from < to; ++r) {
        // Rows outside the effective clip are skipped here, and from and to limit the columns,
        // because the blend gets its position with the origin added by hand.
        if (r < target->GetEffY1() || r >= target->GetEffY2())
            continue;
        // A cell one row high would divide by zero.
        const float t = h > 1 ? float(r - y) / float(h - 1) : 0.0f;
        // The shade is 50 % at the top and bottom rows and 20 % in the middle.
        const float percent = std::fabs(2.0f * t - 1.0f) * 30.0f + 20.0f;
        target->BlendHLineRaw(target->GetOriginX() + from, target->GetOriginY() + r, to - from,
                              shadePixel, percent);
    }
    target->SetClip(keptX1, keptY1, keptX2, keptY2);
}

void VRNSpeedometerHand::DrawDrums(yRegion* target, uint32_t metres, int x, int y, int cells,
                                   int unit, int carry, bool tenths)
{
    int32_t v = int32_t(metres);
    // A count above 2147483647 turns negative in the cast; lifting it to 0 or more keeps the
    // remainders, and so the digits, from being negative.
    while (v < 0)
        v += 1000000000;
    // The last drum turns during the final ten metres before its digit changes. For 12995 metres
    // with unit 1000 and carry 100, 1299 % 100 is 99, so roll is 50 and the 2 stands halfway to 3.
    int roll = (v / 10) % carry == carry - 1 ? (v % 10) * 10 : 0;
    int32_t q = v / unit;
    const int cw = font->CharWidth('8');
    // A drum is about three quarters of the digit pitch wide, which leaves a gap to the next one.
    const int cellW = (3 * cw + 2) / 4, fh = font->Height();
    for (int i = 0; i < cells; ++i) {
        DrawDrumCell(target, x, y, cellW, fh, int(q % 10), roll, tenths && i == 0);
        // A drum passes the roll to its left neighbour when it goes from 9 to 0: at 19995 metres
        // both the 9 and the 1 move, and the zeros before them stand still.
        if (q % 10 != 9)
            roll = 0;
        x -= cw;
        q /= 10;
    }
}

void VRNSpeedometerHand::Draw(yRegion* target)
{
    VRNConstBackCacheWin::Draw(target);
    const int W = GetWidth(), H = GetHeight();
    // Drums are drawn from the right, so x is that of the last one: five drums span 4 * cw +
    // cellW, and centring that span gives the formula below. The rows are centred at 30 % and 70 %
    // of the height.
    const int cw = font->CharWidth('8'), cellW = (3 * cw + 2) / 4, fh = font->Height();
    // Whole kilometres on five drums, the last ten metres rolling.
    DrawDrums(target, odometer, (W + 4 * cw - cellW) / 2, (H * 30 - fh * 50) / 100, 5, 1000, 100,
              false);
    // Tenths of a kilometre on four drums, the tenths on their own colour.
    DrawDrums(target, trip, (W + 3 * cw - cellW) / 2, (H * 70 - fh * 50 + 99) / 100, 4, 100, 10,
              true);
    DrawNeedle(target, float(W) * 0.5f, float(H) * 0.5f, angle, needlePixel);
}

bool VRNSpeedometer::Create(yWindow* parent, int cx, int cy, int rx, int ry, yFont* scaleFont)
{
    if (!yWindow::Create(parent, cx - rx, cy - ry, 2 * rx + 1, 2 * ry + 1,
                         kWindowTransparent | kWindowNoOverlapClip, 0, nullptr))
        return false;
    font = scaleFont;
    // The drums use the font of the scale, and the hand's 71 % of the radii reaches past the
    // marks, which end at 65 %.
    if (!CreateInstrumentChild(this, &hand, [&](VRNSpeedometerHand* h) {
            return h->Create(this, rx, ry, rx * 71 / 100, ry * 71 / 100, scaleFont);
        }))
        return false;
    facePixel = InstrumentPixel(this, 0, 0, 0);
    markPixel = InstrumentPixel(this, 200, 200, 200);
    hubPixel = InstrumentPixel(this, 100, 100, 100);
    return true;
}

void VRNSpeedometer::SetSpeed(float kmh)
{
    // Half of fullScale gives 270 degrees, straight up; fullScale itself gives 405.
    float degrees = kmh / fullScale * 270.0f + 135.0f;
    if (!(degrees >= 135.0f))  // also a speed that is not a number
        degrees = 135.0f;
    // The needle may run 80 degrees past the end of the scale before it stops, still short of the
    // start at 135 + 360 = 495.
    if (degrees > 485.0f)
        degrees = 485.0f;
    hand->SetAngle(degrees / 180.0f * kPi);
}

void VRNSpeedometer::Draw(yRegion* target)
{
    const float hx = float(GetWidth()) * 0.5f, hy = float(GetHeight()) * 0.5f;
    target->ArcF(hx, hy, hx, hy, facePixel, 0.0f, 7.0f, 0.0f, 0.0f);
    target->ArcF(hx, hy, 0.08f * hx, 0.08f * hy, hubPixel, 0.0f, 7.0f, 0.0f, 0.0f);
    // Rounded down, so no mark lies beyond fullScale.
    const int n = int(std::floor(fullScale / 10.0f));
    for (int i = 0; i <= n; ++i) {
        const float a = (float(i * 10) / fullScale * 270.0f + 135.0f) * 0.017453292f;
        const float c = std::cos(a), s = std::sin(a);
        // Even tens get a long mark and a number, odd ones a short, thinner mark: 20 is labelled,
        // 30 is not.
        if (i % 2 == 0) {
            DrawDialMark(target, hx, hy, c, s, 0.57f, 0.65f, 0.007f, markPixel);
            DrawDialNumber(target, font, hx, hy, c, s, 0.84f, i * 10);
        } else {
            DrawDialMark(target, hx, hy, c, s, 0.62f, 0.65f, 0.005f, markPixel);
        }
    }
    const int fh = font->Height();
    // Centred across the dial at 1.65 times the half height, in the gap that the scale leaves open
    // at the bottom.
    font->DrawChar(target, int(std::floor(hx - float(font->CharWidth(125)) * 0.5f + 0.5f)),
                   int(std::floor(1.65f * hy - float(fh) * 0.5f + 0.5f)), 125);
}
