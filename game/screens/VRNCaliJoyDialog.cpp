/*
 * Lets the player calibrate a joystick and plots the range found so far. The dialog starts the
 * calibration at the end of Create and advances it by one step with each HandleInput. The plot
 * inside it reads the joystick's six values on its own input calls and repaints when they differ
 * from its copy. Confirming ends the calibration, copies the values to the caller's array and sets
 * done, while a Close before that just ends it.
 */
#include "game/screens/VRNCaliJoyDialog.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "game/screens/VRNErrorBox.h"
#include "game/screens/VRNLook.h"
#include "lib/base/yError.h"
#include "lib/base/yLanguage.h"
#include "lib/base/yNewInit.h"
#include "lib/dev/yJoystick.h"
#include "lib/gfx/yBitmap.h"
#include "lib/gfx/yFontVBI.h"
#include "lib/gfx/yGraphics.h"
#include "lib/gfx/yRegion.h"
#include "lib/gui/yFixedText.h"

namespace {

constexpr int kDecades = 6;
// More grid lines than this on one axis are never drawn: the brightest
// decades of a plot give at most about 400.
constexpr int kMaxGridLines = 1024;

// The position of value v on a line of n pixels over [low, low + range],
// limited to one pixel beyond either end so that it is always an int.
int ToPixel(float v, float low, float range, int n)
{
    // The half rounds to the nearest pixel. With low = -100, range = 200 and n = 201, v = 0 gives
    // 200 * 100 / 200 + 0.5 = 100.5, so pixel 100.
    const float p = float(n - 1) * (v - low) / range + 0.5f;
    if (!(p >= -1.0f))
        return -1;  // also NaN
    if (p >= float(n))
        return n;
    return int(p);
}

// At least 1, and 1 for a range that is not a number.
float PlotRange(float low, float high)
{
    // ToPixel divides by the result, so it must not be 0; equal or swapped limits also give 1.
    const float r = high - low;
    return r >= 1.0f ? r : 1.0f;
}

// Converting a NaN or a value outside the range of int is undefined in C++, so these cases are
// settled first. float(INT_MAX) rounds up to 2147483648, hence the >= in the test.
int Truncated(float v)
{
    if (!(v == v))
        return 0;
    if (v >= float(INT_MAX))
        return INT_MAX;
    if (v <= float(INT_MIN))
        return INT_MIN;
    return int(v);
}

// Grid lines every s along one axis: calls line(pixel) for each multiple of s
// in [low, high], counted in integers so that a huge low ends the loop.
template <class Line>
void GridLines(float low, float high, float range, int n, double s, const Line& line)
{
    // For low = -25, high = 30 and s = 10, first is -2 and last 3: six lines, from -20 to 30.
    const double first = std::ceil(double(low) / s), last = std::floor(double(high) / s);
    const double count = last - first + 1;
    if (!(count >= 1))
        return;
    // Limited before the conversion, since count may be infinite or too large for an int.
    const int lines = count > kMaxGridLines ? kMaxGridLines : int(count);
    for (int i = 0; i < lines; i++)
        line(ToPixel(float((first + i) * s), low, range, n));
}

struct LabelFontRow {
    int width, height;
    int size;
    float xScale, penX, penY;
};

// Ordered from large screens to small; the first row whose width and height both fit is taken. A
// 1024 x 768 screen passes over two rows and gets size 24. The last row fits every screen and so
// ends the search in Create.
const LabelFontRow kLabelFonts[] = {
    {1600, 1000, 40, 1.0f, 5.0f, 5.0f}, {1280, 800, 32, 1.0f, 4.0f, 4.0f},
    {960, 600, 24, 1.0f, 3.0f, 3.0f},   {800, 500, 20, 1.0f, 2.0f, 2.0f},
    {640, 400, 16, 1.0f, 2.0f, 2.0f},   {0, 400, 16, 0.5f, 0.9f, 2.0f},
    {0, 0, 8, 1.0f, 0.0f, 0.0f},
};

}  // namespace

void CalibrationGridLevels(float m, float levels[kDecades])
{
    for (int i = 0; i < kDecades; i++)
        levels[i] = 100;
    // Looks for the highest decade f not above m. For m = 50 that is 10, at level 1: levels 2 to 5
    // keep 100, level 1 gets 100 - (5 - 1) * 75 / 9 = 66.7 and level 0 a quarter of that, 16.7.
    float f = 100000;
    int level = kDecades - 1;
    while (level >= 0 && m < f) {
        f /= 10;
        level--;
    }
    // A range below 4 passes every decade: all stay at full brightness.
    if (level < 0)
        return;
    // Falls from 100 at m = f to 25 just below m = 10 f. There the next decade starts at 100 and
    // this one gets a quarter of it, so the brightness changes without a jump.
    float l = 100 - ((m / f - 1) * 75) / 9;
    l = l >= 0 ? std::min(l, 100.0f) : 0.0f;  // NaN too
    for (; level >= 0; level--) {
        levels[level] = l;
        l /= 4;
    }
}

VRNCaliJoyGraphics::VRNCaliJoyGraphics() : joystick(nullptr), shown(), labelFont(nullptr)
{
}

bool VRNCaliJoyGraphics::Create(yWindow* parent, int x, int y, int width, int height,
                                yJoystick* stick)
{
    joystick = stick;
    labelFont = nullptr;
    joystick->GetCalibration(shown);
    if (!yWindow::Create(parent, x, y, width, height, kWindowNoOverlapClip, 0, nullptr))
        return false;
    yGraphics* gfx = GetRegion()->GetDriver();
    const int w = gfx->GetWidth(), h = gfx->GetHeight();
    const LabelFontRow* row = kLabelFonts;
    while (!(w >= row->width && h >= row->height))
        row++;
    const yRGBColor red = {255, 0, 0, 255};
    labelFont = NewInit<yFontVBI>([&](yFontVBI* f) {
        return f->Create(gfx->ColorToPixel(&red), row->size, row->xScale, row->penX, row->penY,
                         true, 0.0f);
    });
    if (!labelFont) {
        Close();
        return false;
    }
    return true;
}

void VRNCaliJoyGraphics::Close()
{
    DoneDelete(&labelFont);
    yWindow::Close();
}

bool VRNCaliJoyGraphics::HandleInput(int, int, bool, uint32_t, bool*, int*)
{
    float now[6];
    joystick->GetCalibration(now);
    // Bytes, so that a stored NaN does not repaint every step.
    if (memcmp(now, shown, sizeof shown) != 0) {
        memcpy(shown, now, sizeof shown);
        Invalidate();
    }
    return true;
}

void VRNCaliJoyGraphics::Draw(yRegion* region)
{
    yGraphics* gfx = region->GetDriver();
    yBitmap* bitmap = nullptr;
    yRegion* target = nullptr;
    if (gfx->CreateBitmap(&bitmap, GetWidth(), GetHeight()) && bitmap->CreateRegion(&target)) {
        Plot(target);
        region->PutBitmap(0, 0, bitmap);
    } else {
        // The plot is still drawn, so the error of the failed bitmap must not stay pending.
        ClearError();
        Plot(region);
    }
    DoneDelete(&target);
    DoneDelete(&bitmap);
}

void VRNCaliJoyGraphics::Plot(yRegion* region)
{
    yGraphics* gfx = region->GetDriver();
    const int w = GetWidth(), h = GetHeight();
    const float xmin = shown[0], xc = shown[1], xmax = shown[2];
    const float ymin = shown[3], yc = shown[4], ymax = shown[5];
    region->Clear(0);

    const float rx = PlotRange(xmin, xmax), ry = PlotRange(ymin, ymax);
    float levels[kDecades];
    // Both axes share the levels of the wider range: 200 units give m = 50.
    CalibrationGridLevels(std::max(rx, ry) * 0.25f, levels);
    double s = 1;
    for (int d = 0; d < kDecades; d++, s *= 10) {
        if (levels[d] < 10)
            continue;
        const yHSVColor grey = {0, 0, levels[d], 255};
        const uint32_t pixel = gfx->HSVToPixel(&grey);
        GridLines(xmin, xmax, rx, w, s, [&](int x) { region->VLine(x, 0, h, pixel); });
        GridLines(ymin, ymax, ry, h, s, [&](int y) { region->HLine(0, y, w, pixel); });
        // Coarser lines would fall on lines already drawn at full brightness. For a range of 200
        // the loop draws steps 1, 10 and 100 and stops.
        if (levels[d] > 99.9f)
            break;
    }

    const yRGBColor magenta = {255, 0, 255, 255};
    const uint32_t crossPixel = gfx->ColorToPixel(&magenta);
    const int cx = ToPixel(xc, xmin, rx, w), cy = ToPixel(yc, ymin, ry, h);
    const int fh = labelFont->Height();
    const int r = fh * 2 / 3;
    // Scaled by the pixel aspect so that both arms look equally long; the arms leave the centre
    // pixel free.
    const int rxCross = Truncated(0.5f + float(r) * gfx->GetPixelAspect());
    if (rxCross > 0) {
        region->HLine(cx - rxCross, cy, rxCross, crossPixel);
        region->HLine(cx + 1, cy, rxCross, crossPixel);
    }
    if (r > 0) {
        region->VLine(cx, cy - r, r, crossPixel);
        region->VLine(cx, cy + 1, r, crossPixel);
    }

    char text[16];
    // Fills the shared text and returns its width, so each label must be drawn before the next
    // call. Sixteen characters hold the longest int, -2147483648.
    auto label = [&](float value) {
        snprintf(text, sizeof text, "%d", Truncated(value));
        return labelFont->StringWidth(text);
    };
    int tw = label(ymin);
    labelFont->DrawString(region, (w - tw) / 2, fh / 4, text);
    label(xmin);
    labelFont->DrawString(region, labelFont->CharWidth('0') / 4, (h - fh) / 2, text);
    tw = label(xmax);
    labelFont->DrawString(region, w - tw, (h - fh) / 2, text);
    tw = label(ymax);
    labelFont->DrawString(region, (w - tw) / 2, h - fh, text);
}

VRNCaliJoyDialog::VRNCaliJoyDialog()
    : okButton(nullptr), joystick(nullptr), calibration(nullptr), calibrating(false), done(false)
{
}

bool VRNCaliJoyDialog::Create(yWindow* parent, VRNLook* look, yJoystick* stick, float out[6])
{
    okButton = nullptr;
    joystick = stick;
    calibration = out;
    // Cleared before the first step that can fail: Close ends a calibration only when calibrating
    // is set.
    calibrating = done = false;
    const int n = joystick->GetNumber();
    char title[64], message[160];
    snprintf(title, sizeof title, SelectTextEnDe("Calibrate Joystick %d", "Kalibriere Joystick %d"),
             n);
    snprintf(message, sizeof message,
             SelectTextEnDe("Move Joystick %d in all directions,\nthen release it and press ENTER",
                            "Bewegen Sie Joystick %d in alle\nRichtungen, lassen Sie ihn dann "
                            "los\nund dr\xfc"
                            "cken Sie die Eingabetaste"),
             n);
    if (!yDialog::Create(parent, 0, 0, look, kDialogTitle, title, 0, 0, 0, 0, 0, 0, nullptr))
        return false;
    const int mx = look->DialogMarginX(), my = look->DialogMarginY();
    auto* text = NewInit<yMultiLineText>([&](yMultiLineText* t) {
        return t->Create(this, clientX + mx, clientY + my, look, message, 0, 0, 0, 0, 0, -1, -1, 0,
                         0, nullptr);
    });
    if (!text) {
        Close();
        return false;
    }
    const int tw = text->GetWidth(), th = text->GetHeight() + 2 * my;
    const int ph = int(0.5f * float(tw) / GetRegion()->GetDriver()->GetPixelAspect());
    auto* frame = NewInit<yDialog>([&](yDialog* d) {
        return d->Create(this, clientX + mx, clientY + th, look, 0x1, nullptr, 0, 0, tw, ph, 0, 0,
                         nullptr);
    });
    if (!frame || !NewInit<VRNCaliJoyGraphics>([&](VRNCaliJoyGraphics* g) {
            return g->Create(frame, frame->clientX, frame->clientY, frame->clientWidth,
                             frame->clientHeight, joystick);
        })) {
        Close();
        return false;
    }
    // Made at x = 0 because its width is known only afterwards; the Move below centres it under
    // the text.
    okButton = NewInit<yTextButton>([&](yTextButton* b) {
        return b->Create(this, 0, clientY + th + ph + my, look, "\x11O\x10K", 0, 0, 0, -1, -1, 0, 0,
                         nullptr);
    });
    if (!okButton) {
        Close();
        return false;
    }
    okButton->SetHighlighted(true);
    okButton->Move(clientX + mx + (tw - okButton->GetWidth()) / 2, clientY + th + ph + my);
    SetClientSize(tw + 2 * mx, th + ph + my + okButton->GetHeight() + my);
    CenterOnParent(this);
    // Comes last, so that no failing step above can leave the joystick in calibration.
    joystick->BeginCalibration();
    calibrating = true;
    return true;
}

void VRNCaliJoyDialog::Close()
{
    if (calibrating) {
        joystick->EndCalibration();
        calibrating = false;
    }
    okButton = nullptr;
    yDialog::Close();
}

bool VRNCaliJoyDialog::HandleInput(int x, int y, bool inside, uint32_t buttons, bool* handled,
                                   int* key)
{
    if (!yDialog::HandleInput(x, y, inside, buttons, handled, key))
        return false;
    const int k = *key;
    *key = 0;
    *handled = true;
    // After the confirmation the dialog waits for its owner to close it and must not step the
    // joystick again.
    if (!calibrating)
        return true;
    joystick->CalibrationStep();
    const bool clicked = okButton->clicked;
    okButton->clicked = false;
    if (clicked || k == 'o' || k == 13 || k == ' ') {
        // Ended before the values are read, and done is set after the copy: an owner that sees
        // done finds the array filled. The array must live until then.
        joystick->EndCalibration();
        joystick->GetCalibration(calibration);
        calibrating = false;
        done = true;
    }
    return true;
}
