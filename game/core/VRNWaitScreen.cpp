/*
 * Turns the bytes read from a level file into a bar that grows on screen while the load is still
 * running. VRNWaitScreen::Create builds a full-screen background with a box holding a label and
 * the bar, paints it once and installs the read hook last. From then on each byte count goes from
 * LoadProgressCallback through the pointer current to Progress, which feeds the bar a percentage
 * and updates the window tree. Close removes the hook and the pointer before it destroys the
 * windows they lead to.
 */
#include "game/core/VRNWaitScreen.h"

#include <cmath>
#include <cstdio>
#include <new>

#include "game/core/VRNPlatformHooks.h"
#include "lib/base/yError.h"
#include "lib/base/yLanguage.h"
#include "lib/base/yPath.h"
#include "lib/base/yStream.h"
#include "lib/gfx/yColor.h"
#include "lib/gfx/yGraphics.h"
#include "lib/gfx/yRegion.h"
#include "lib/gui/yBackgroundWindow.h"
#include "lib/gui/yFixedText.h"
#include "lib/gui/yToolsLook.h"

namespace {

// The wait screen that receives progress; one at a time.
VRNWaitScreen* current = nullptr;

uint32_t PixelOf(yGraphics* driver, uint8_t r, uint8_t g, uint8_t b)
{
    yRGBColor color = {r, g, b, 255};
    return driver->ColorToPixel(&color);
}

}  // namespace

// --- the bar

VRNLoadLevelBar::VRNLoadLevelBar()
    : unitX(1),
      unitY(1),
      segmentWidth(2),
      segmentHeight(7),
      litPixel(0),
      unlitPixel(0),
      count(0),
      lit(0)
{
}

// At a screen width of 640 and a pixel aspect of 1, both units are 2, a segment is 4 by 14 and
// count is 320 / 6 = 53. The dialog is then 2 + 53 * 6 = 320 wide and 18 high, which leaves one
// unit of margin on each side.
bool VRNLoadLevelBar::Create(yWindow* parentWindow, int x, int y, yToolsLook* toolsLook)
{
    yGraphics* driver = parentWindow->GetRegion()->GetDriver();
    const int screenWidth = driver->GetWidth();
    unitX = screenWidth / 320 > 1 ? screenWidth / 320 : 1;
    const float aspect = driver->GetPixelAspect();
    const float scaled = std::floor(0.5f + float(unitX) / aspect);
    // A comparison written so that a NaN or infinite aspect gives 1.
    unitY = scaled >= 1.0f && scaled < 1000.0f ? int(scaled) : 1;
    segmentWidth = 2 * unitX;
    segmentHeight = 7 * unitY;
    litPixel = PixelOf(driver, 255, 255, 170);
    unlitPixel = PixelOf(driver, 128, 128, 192);
    count = (screenWidth / 2) / (unitX + segmentWidth);
    lit = 0;
    return yDialog::Create(parentWindow, x, y, toolsLook, 1, nullptr,
                           unitX + count * (unitX + segmentWidth), 2 * unitY + segmentHeight, 0, 0,
                           0, 0, nullptr);
}

// Fills the half-open range from..to, so equal bounds draw nothing. Draw and SetProgress share it,
// which keeps directly drawn segments in the same place as repainted ones.
void VRNLoadLevelBar::FillSegments(yRegion* target, int from, int to, uint32_t pixel)
{
    for (int i = from; i < to; i++)
        target->FillRect(clientX + unitX + i * (unitX + segmentWidth), clientY + unitY,
                         segmentWidth, segmentHeight, pixel);
}

void VRNLoadLevelBar::Draw(yRegion* target)
{
    yDialog::Draw(target);
    FillSegments(target, 0, lit, litPixel);
    FillSegments(target, lit, count, unlitPixel);
}

void VRNLoadLevelBar::SetProgress(float percent)
{
    // The negated comparison also catches NaN, which would otherwise reach the conversion to int.
    if (!(percent >= 0.0f))
        percent = 0.0f;
    if (percent > 100.0f)
        percent = 100.0f;
    const int old = lit;
    // Rounds to the nearest segment: with 53 segments, 50 % gives floor(26.5 + 0.5) = 27.
    int now = int(std::floor(float(count) * percent / 100.0f + 0.5f));
    lit = now < 0 ? 0 : now > count ? count : now;
    if (lit == old)
        return;
    // Segments that go dark need their unlit colour back, which the direct path below does not
    // paint.
    if (lit < old) {
        Invalidate();
        return;
    }
    // lit is already updated here, so without a region to draw on the next Draw still shows the
    // new segments.
    if (yRegion* direct = BeginDirectDraw())
        FillSegments(direct, old, lit, litPixel);
}

// --- the box

VRNLoadLevelWin::VRNLoadLevelWin() : bar(nullptr)
{
}

// The box starts with no size because its size depends on the label and the bar. The label comes
// first, since its height decides where the bar goes. A failure closes the box, but deleting it is
// left to the caller.
bool VRNLoadLevelWin::Create(yWindow* parentWindow, yToolsLook* toolsLook, int level)
{
    if (!yDialog::Create(parentWindow, 0, 0, toolsLook, 0, nullptr, 0, 0, 0, 0, 0, 0, nullptr))
        return false;
    const int mx = toolsLook->DialogMarginX(), my = toolsLook->DialogMarginY();
    char text[64];
    snprintf(text, sizeof text, SelectTextEnDe("Loading level %d", "Lade Level %d"), level);
    yFixedText* label = new (std::nothrow) yFixedText;
    if (!label) {
        OutOfMemory();
        Close();
        return false;
    }
    if (!label->Create(this, clientX + mx, clientY + my, toolsLook, text, 0, 0, 0, -1, -1, 0, 0,
                       nullptr)) {
        delete label;
        Close();
        return false;
    }
    const int textHeight = label->GetHeight();
    bar = new (std::nothrow) VRNLoadLevelBar;
    if (!bar) {
        OutOfMemory();
        Close();
        return false;
    }
    if (!bar->Create(this, clientX + mx, clientY + 2 * my + textHeight, toolsLook)) {
        delete bar;
        bar = nullptr;
        Close();
        return false;
    }
    // The wider child sets the width and the narrower one is centred on it: a label of 120 over a
    // bar of 320 moves right by 100.
    const int w = label->GetWidth() > bar->GetWidth() ? label->GetWidth() : bar->GetWidth();
    label->Move(clientX + mx + (w - label->GetWidth()) / 2, label->GetY1());
    bar->Move(clientX + mx + (w - bar->GetWidth()) / 2, bar->GetY1());
    SetClientSize(w + 2 * mx, textHeight + 3 * my + bar->GetHeight());
    // Centring has to follow SetClientSize, which settles the outer width and height used here.
    Move((parentWindow->GetWidth() - GetWidth()) / 2,
         (parentWindow->GetHeight() - GetHeight()) / 2);
    return true;
}

// --- the screen

VRNWaitScreen::VRNWaitScreen()
    : total(1), done(0), background(nullptr), window(nullptr), driver(nullptr)
{
}

VRNWaitScreen::~VRNWaitScreen()
{
    Close();
}

void VRNWaitScreen::Close()
{
    // Comes first so that no file read can report into windows that are being destroyed.
    ReadProgressHook = nullptr;
    if (current == this)
        current = nullptr;
    if (background) {
        background->Close();
        delete background;
        background = nullptr;
    }
    window = nullptr;
}

bool VRNWaitScreen::Create(int level, yGraphics* graphics, yToolsLook* look, const char* path)
{
    driver = graphics;
    background = new (std::nothrow) yBackgroundWindow;
    if (!background) {
        OutOfMemory();
        return false;
    }
    if (!background->Create(nullptr, 0, 0, look, driver->GetWidth(), driver->GetHeight(), 0, 0,
                            driver->GetScreenRegion())) {
        delete background;
        background = nullptr;
        return false;
    }
    background->pixel = PixelOf(driver, 0, 0, 0);
    background->Invalidate();
    window = new (std::nothrow) VRNLoadLevelWin;
    if (!window) {
        OutOfMemory();
        Close();
        return false;
    }
    if (!window->Create(background, look, level)) {
        delete window;
        Close();
        return false;
    }
    background->Update();
    // The box is already on screen by now, so a failed size query has to take it down again.
    if (!QueryFileSize(path, &total)) {
        Close();
        return false;
    }
    // An empty file would otherwise make Progress divide by zero.
    if (total < 1)
        total = 1;
    done = 0;
    ReadProgressHook = LoadProgressCallback;
    current = this;
    return true;
}

void VRNWaitScreen::Progress(uint32_t bytes)
{
    // Reads beyond the file's size leave the bar full.
    done = bytes < total - done ? done + bytes : total;
    if (window && window->bar)
        window->bar->SetProgress(float(done) / float(total) * 100.0f);
    // A full repaint is asked for only when the driver needs one or every step must redraw;
    // otherwise Update handles just what the bar has invalidated.
    if (RedrawEveryStep() || driver->RepaintNeeded())
        background->Invalidate();
    background->Update();
}

bool LoadProgressCallback(uint32_t bytes)
{
    if (current)
        current->Progress(bytes);
    return true;
}
