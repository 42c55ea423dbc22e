/*
 * Lays out the instruments of the full and the compact dashboard and feeds them from the player's
 * car and the game. Both Create methods scale a design 320 units wide to the given width and make
 * the instruments as child windows. HandleInput then pulls the current values and pushes them into
 * those children, while Draw paints only the panel behind them. The full dashboard keeps its
 * costly panel in a bitmap; the compact one paints its few shapes afresh each time.
 */
#include "game/dash/VRNDashboardWindow.h"

#include <algorithm>
#include <cmath>

#include "game/core/VRNApp.h"
#include "game/core/VRNCar.h"
#include "game/core/VRNGame.h"
#include "game/dash/VRNBarClock.h"
#include "game/dash/VRNClock.h"
#include "game/dash/VRNCompass.h"
#include "game/dash/VRNDbMapWin.h"
#include "game/dash/VRNDigiSpeedometer.h"
#include "game/dash/VRNFlagsWindow.h"
#include "game/dash/VRNGearBoxWin.h"
#include "game/dash/VRNHandbrakeLamp.h"
#include "game/dash/VRNInstrument.h"
#include "game/dash/VRNLEDArrayWin.h"
#include "game/dash/VRNRevCounter.h"
#include "game/dash/VRNSpeedometer.h"
#include "game/dash/VRNStickWin.h"
#include "lib/base/yError.h"
#include "lib/gfx/yBitmap.h"
#include "lib/gfx/yFontSB.h"
#include "lib/gfx/yGraphics.h"
#include "lib/gfx/yRegion.h"

namespace {

// Asks the parent's driver because the vertical scale is needed before the dashboard window itself
// has been created.
float ParentAspect(yWindow* parent)
{
    return parent->GetRegion()->GetDriver()->GetPixelAspect();
}

// Brake left, throttle right; steering grows from the middle towards the
// side of the turn.
void FeedSticks(VRNStickWin* pedals, VRNStickWin* steering, const VRNCar* car)
{
    pedals->SetValues(car->GetBrakePercent(), car->throttle);
    const float s = car->GetSteering();
    if (s >= 0.0f)
        steering->SetValues(0.0f, s);
    else
        steering->SetValues(-s, 0.0f);
}

// Clears the caller's pointer as well, so a second call, or one on a bitmap that was never made,
// does nothing.
void ReleaseBitmap(yBitmap** bitmap)
{
    if (*bitmap) {
        (*bitmap)->Done();
        delete *bitmap;
        *bitmap = nullptr;
    }
}

}  // namespace

// The player's car must exist already, because its gear count is read here to build the gear box.
// Later only the gear index is passed on.
bool VRNDashboardWindow::Create(yWindow* parent, int x, int y, int width, VRNGame* theGame,
                                int thePlayer, VRNMap* dashboardMap)
{
    game = theGame;
    player = thePlayer;
    sx = float(width) / 320.0f;
    sy = sx / ParentAspect(parent);
    const int H = int(std::floor(0.5f + float(kDesignHeight) * sy));
    // Rounding H to whole pixels shifts the scale slightly, so sy is corrected to match: an ideal
    // height of 150.4 becomes 150 and sy shrinks by 150 / 150.4. The design's bottom edge then
    // falls exactly on the window's.
    sy = sy * float(H) / (float(kDesignHeight) * sy);
    if (!yWindow::Create(parent, x, y, width, H, kWindowNoOverlapClip, 0, nullptr))
        return false;
    // The colours must be set before the children are made, since the map window is given
    // panelPixel.
    panelPixel = InstrumentPixel(this, 50, 50, 50);
    cornerPixel = InstrumentPixel(this, 80, 80, 80);
    highlightPixel = InstrumentPixel(this, 100, 100, 100);
    outlinePixel = InstrumentPixel(this, 0, 0, 0);
    if (!region->GetDriver()->CreateBitmap(&panel, width, H)) {
        panel = nullptr;
        Close();
        return false;
    }

    const VRNDashScale s = {sx, sy};
    const int fh = App.fontDb->Height();
    const int gears = game->cars[player]->GetGearCount();
    // The chain stops at the first instrument that fails, so those after it are not made and
    // Create returns false. Positions and sizes are in design units, and s converts them to
    // pixels.
    return CreateInstrumentChild(this, &revCounter,
                                 [&](VRNRevCounter* w) {
                                     return w->Create(this, s.X(45), s.Y(57), s.X(35), s.Y(34),
                                                      App.fontDb);
                                 }) &&
           CreateInstrumentChild(this, &speedometer,
                                 [&](VRNSpeedometer* w) {
                                     return w->Create(this, s.X(147), s.Y(57), s.X(35), s.Y(34),
                                                      App.fontDb);
                                 }) &&
           CreateInstrumentChild(this, &gearBox,
                                 [&](VRNGearBoxWin* w) {
                                     return w->Create(this, s.X(85), s.Y(26), s.X(23), s.Y(63),
                                                      gears, App.fontDb, true);
                                 }) &&
           CreateInstrumentChild(this, &pedals,
                                 [&](VRNStickWin* w) {
                                     return w->Create(this, s.X(25), s.Y(18) - fh / 2, s.X(68), fh,
                                                      App.fontDb, 124, 5);
                                 }) &&
           CreateInstrumentChild(this, &steering,
                                 [&](VRNStickWin* w) {
                                     return w->Create(this, s.X(100), s.Y(18) - fh / 2, s.X(68), fh,
                                                      App.fontDb, 123, 5);
                                 }) &&
           CreateInstrumentChild(this, &clock,
                                 [&](VRNClock* w) {
                                     // Clock and compass share the centre column at x 205. With a
                                     // vertical radius of 17.5 the clock covers about 16.5 to 51.5
                                     // and the compass 56.5 to 91.5, so they stay clear of each
                                     // other.
                                     return w->Create(this, s.X(205), s.Y(34), s.X(18), s.Y(17.5f),
                                                      App.fontDbLcd);
                                 }) &&
           CreateInstrumentChild(this, &compass,
                                 [&](VRNCompass* w) {
                                     return w->Create(this, s.X(205), s.Y(74), s.X(18), s.Y(17.5f));
                                 }) &&
           CreateInstrumentChild(this, &flags,
                                 [&](VRNFlagsWindow* w) {
                                     return w->Create(this, s.X(230), s.Y(16), s.X(71), s.Y(5));
                                 }) &&
           CreateInstrumentChild(this, &map,
                                 [&](VRNDbMapWin* w) {
                                     return w->Create(this, s.X(230), s.Y(23), s.X(71), s.Y(69),
                                                      panelPixel, game, dashboardMap, player);
                                 }) &&
           CreateInstrumentChild(this, &handbrake, [&](VRNHandbrakeLamp* w) {
               return w->Create(this, s.X(2), s.Y(76), s.X(8), s.Y(7));
           });
}

// When the base class returns false, the instruments are left alone and false is passed on.
// Otherwise every value is pushed on each call; the clock and the compass compare it with what
// they show and repaint only on a change.
bool VRNDashboardWindow::HandleInput(int x, int y, bool inside, uint32_t buttons, bool* handled,
                                     int* key)
{
    if (!yWindow::HandleInput(x, y, inside, buttons, handled, key))
        return false;
    const VRNCar* car = game->cars[player];
    speedometer->SetSpeed(car->GetSpeedKmh());
    // The odometer and the trip meter go straight to the speedometer's hand window, past the
    // speedometer itself.
    speedometer->hand->SetOdometer(car->GetOdometer());
    speedometer->hand->SetTrip(car->GetTripMeter());
    revCounter->SetRpm(car->GetEngineRpm());
    compass->SetDirection(-car->forward.x, -car->forward.y);
    clock->SetTime(game->timeLimit, game->clock, game->preStartTime, game->freeDrive);
    flags->SetCounts(game->collectedCount[player], game->flagsRemaining);
    gearBox->SetGear(car->GetGearIndex());
    FeedSticks(pedals, steering, car);
    handbrake->SetLevel(car->handbrake);
    return true;
}

// Also runs when Create fails halfway, where panel may be null. Resetting panelKept makes sure
// that a later Draw does not count on a picture that is gone.
void VRNDashboardWindow::Close()
{
    ReleaseBitmap(&panel);
    panelKept = false;
    yWindow::Close();
}

void VRNDashboardWindow::Draw(yRegion* region)
{
    // The whole tree repaints every frame behind a flipped back buffer; the
    // rim alone is dozens of arcs and lines.
    const int W = GetWidth(), H = GetHeight();
    yGraphics* gfx = region->GetDriver();
    // A kept picture is of use only at the window's present size and on the same driver; after a
    // change of either it is replaced below.
    const bool fits =
        panel && panel->GetWidth() == W && panel->GetHeight() == H && panel->GetDriver() == gfx;
    // The bitmap exists from Create on, but holds a picture only once panelKept is set, so the
    // first paint goes on to DrawPanel.
    if (fits && panelKept) {
        region->PutBitmap(0, 0, panel);
        return;
    }
    DrawPanel(region);
    panelKept = false;
    // Kept only when painted whole: a part outside the surface is not there.
    if (!PaintsWhole(this, region))
        return;
    if (!fits) {
        ReleaseBitmap(&panel);
        // Without a bitmap the panel is painted every time; that is no
        // failure of the paint.
        const bool pending = GetError() != nullptr;
        // An error that was set before this call stays for whoever raised it; only one caused by
        // this attempt is cleared.
        if (!gfx->CreateBitmap(&panel, W, H)) {
            panel = nullptr;
            if (!pending)
                ClearError();
            return;
        }
    }
    // Copies the panel back from the surface just painted, so this has to come after DrawPanel and
    // before the children draw on top.
    region->GetBitmap(panel, 0, 0);
    panelKept = true;
}

// Works from back to front: the panel colour, the two corner wedges, then the rim as a stack of
// thin outlines that covers the inner edges of the wedges.
void VRNDashboardWindow::DrawPanel(yRegion* region)
{
    const int W = GetWidth();
    yGraphics* gfx = region->GetDriver();
    region->Clear(panelPixel);
    const int wedgeX = int(std::floor(20.0f * sx)), wedgeY = int(std::floor(30.0f * sy));
    region->FillTriangle(0, 0, wedgeX, 0, 0, wedgeY, 0, cornerPixel);
    region->FillTriangle(W, 0, W - wedgeX, 0, W, wedgeY, 0, cornerPixel);
    // Half a pixel expressed in design units, so neighbouring outlines overlap and leave no gaps.
    // At sy 2 the step is 0.25, and the first loop draws 29 outlines from b 12 down to 5.
    const float step = 0.5f / sy;
    for (float b = 12.0f; b >= 5.0f; b -= step)
        DrawRim(region, 0.8f * b + 5.0f, b, outlinePixel);
    // The second band joins the first without a break, as both formulas give a = 9 at b = 5. The
    // shade percentage rises from 0 there to 50 at b 2.5 and 100 at the outer edge.
    for (float b = 5.0f; b >= 0.0f; b -= step) {
        const float p = std::max((5.0f - b) * 100.0f / 5.0f, 0.0f);
        DrawRim(region, 0.6f * b + 6.0f, b, gfx->Shade(highlightPixel, p));
    }
    // Goes over the innermost outline once more, since 0.8 * 12 + 5 = 14.6, and so has to come
    // last to stay visible.
    DrawRim(region, 14.6f, 12.0f, gfx->Shade(panelPixel, 50.0f));
}

// Draws one outline: a slanted side, a rounded corner and the top line, with the right half
// mirrored as W - x. The point (a, b) is where side and top would meet if the corner were sharp.
void VRNDashboardWindow::DrawRim(yRegion* region, float a, float b, uint32_t pixel)
{
    const float W = float(GetWidth());
    // The corner circle has radius 14 and touches the top line at X, which is 14 * tan(35
    // degrees), about 9.8, to the right of a. E lies 70 degrees further round the circle, where
    // the side meets it as a tangent, so line and arc join without a kink.
    const float X = a + 14.0f / std::cos(0.61086524f) * std::sin(0.61086524f);
    const float Y = b + 14.0f;
    const float ex = X - 14.0f * std::cos(0.3490659f), ey = Y - 14.0f * std::sin(0.3490659f);
    // The side through (a, b) and E, from x = -10 up to E.
    const float sideY = b + (-10.0f - a) * (ey - b) / (ex - a);
    region->LineF(-10.0f * sx, sideY * sy, ex * sx, ey * sy, pixel);
    region->LineF(W + 10.0f * sx, sideY * sy, W - ex * sx, ey * sy, pixel);
    const float rx = 14.0f * sx, ry = 14.0f * sy;
    // Both arcs start at the top of their circle and sweep 70 degrees outwards, to the left here
    // and to the right in the mirrored one.
    region->ArcF(X * sx, Y * sy, rx, ry, pixel, -1.5707964f, -1.2217305f, rx - 1.0f, ry - 1.0f);
    region->ArcF(W - X * sx, Y * sy, rx, ry, pixel, -1.5707964f, 1.2217305f, rx - 1.0f, ry - 1.0f);
    // The line reaches about a pixel into each arc to close rounding gaps. With W 320, sx 1 and X
    // 24.4 it starts at 23 and is 274 long, so it ends at 296, just past the right circle's centre
    // at 295.6.
    const int left = int(std::floor(X * sx - 1.0f));
    region->HLine(left, int(std::floor(b * sy + 0.5f)),
                  int(std::floor(W - X * sx + 0.99f)) - int(std::floor(X * sx)) + 2, pixel);
}

bool VRNSmallDashboardWindow::Create(yWindow* parent, int x, int y, int width, VRNGame* theGame,
                                     int thePlayer)
{
    game = theGame;
    player = thePlayer;
    sx = float(width) / 320.0f;
    float snap = sx / ParentAspect(parent);
    // Snaps the vertical scale to a few steps, while sx stays exact so that the width is still
    // filled. At a pixel aspect of 1, a width of 480 gives 1.5 and becomes 2, 800 keeps 2.5, and
    // 1024 gives 3.2 and becomes 3.
    snap = snap < 1.5f ? 1.0f : snap < 2.25f ? 2.0f : snap < 2.75f ? 2.5f : std::floor(snap + 0.5f);
    const int H = int(std::floor(float(kDesignHeight) * snap + 0.5f));
    // Taken from the rounded height, so that the design again fills the window exactly.
    sy = float(H) / float(kDesignHeight);
    if (!yWindow::Create(parent, x, y, width, H, kWindowNoOverlapClip, 0, nullptr))
        return false;
    const VRNDashScale s = {sx, sy};
    const int gears = game->cars[player]->GetGearCount();
    // As in the full dashboard, the first failure ends the chain and the remaining instruments are
    // not made.
    return CreateInstrumentChild(this, &revs,
                                 [&](VRNLEDRevCounter* w) {
                                     return w->Create(this, s.X(69), s.Y(3), s.X(3), s.Y(15),
                                                      7500.0f, 5500.0f);
                                 }) &&
           CreateInstrumentChild(this, &speed,
                                 [&](VRNDigiSpeedometer* w) {
                                     return w->Create(this, s.X(75), s.Y(3), App.fontDbDigi);
                                 }) &&
           CreateInstrumentChild(this, &gearBox,
                                 [&](VRNGearBoxWin* w) {
                                     return w->Create(this, s.X(119), s.Y(11), s.X(83), s.Y(7),
                                                      gears, App.fontDb, false);
                                 }) &&
           CreateInstrumentChild(this, &pedals,
                                 [&](VRNStickWin* w) {
                                     return w->Create(this, s.X(119), s.Y(3), s.X(38), s.Y(5),
                                                      App.fontDb, 124, 4);
                                 }) &&
           CreateInstrumentChild(this, &steering,
                                 [&](VRNStickWin* w) {
                                     return w->Create(this, s.X(164), s.Y(3), s.X(38), s.Y(5),
                                                      App.fontDb, 123, 4);
                                 }) &&
           CreateInstrumentChild(this, &timeBar,
                                 [&](VRNBarClock* w) {
                                     return w->Create(this, s.X(205), s.Y(13), s.X(46), s.Y(4));
                                 }) &&
           CreateInstrumentChild(this, &flags, [&](VRNFlagsWindow* w) {
               return w->Create(this, s.X(205), s.Y(4), s.X(46), s.Y(4));
           });
}

// Feeds the smaller set of instruments under the same rule: nothing is touched once the base class
// has returned false.
bool VRNSmallDashboardWindow::HandleInput(int x, int y, bool inside, uint32_t buttons,
                                          bool* handled, int* key)
{
    if (!yWindow::HandleInput(x, y, inside, buttons, handled, key))
        return false;
    const VRNCar* car = game->cars[player];
    speed->SetSpeed(car->GetSpeedKmh());
    revs->SetRpm(car->GetEngineRpm());
    timeBar->SetTime(game->timeLimit, game->clock, game->preStartTime, game->freeDrive);
    flags->SetCounts(game->collectedCount[player], game->flagsRemaining);
    gearBox->SetGear(car->GetGearIndex());
    FeedSticks(pedals, steering, car);
    return true;
}

// Later shapes cover earlier ones, so the order matters: black ground, side triangles, centre
// strip, then the framed plate under the instruments.
void VRNSmallDashboardWindow::Draw(yRegion* region)
{
    const float W = float(GetWidth());
    const uint32_t corner = InstrumentPixel(this, 80, 80, 80);
    const uint32_t panel = InstrumentPixel(this, 50, 50, 50);
    region->Clear(InstrumentPixel(this, 0, 0, 0));
    // Each triangle and its mirror (x becomes W - x).
    auto triangle = [&](const float* xs, const float* ys, uint32_t pixel) {
        region->FillPolygonF(xs, ys, 3, pixel);
        const float mirrored[3] = {W - xs[0], W - xs[1], W - xs[2]};
        region->FillPolygonF(mirrored, ys, 3, pixel);
    };
    // The points lie a tenth of a unit outside the window so that rounding leaves no black line
    // along the edges.
    const float ys[3] = {-0.1f * sy, -0.1f * sy, 20.0f * sy};
    const float outer[3] = {-0.1f * sx, 47.5f * sx, 68.0f * sx};
    triangle(outer, ys, corner);
    // Spans the middle between the triangles with about a pixel of overlap: at W 320 and sx 1 it
    // starts at 67 and is 186 wide, ending just short of 253.
    region->FillRect(int(std::floor(68.0f * sx - 0.5f)), 0,
                     int(std::floor(W + 2.0f - 2.0f * 68.0f * sx + 0.5f)),
                     int(std::floor(10.0f * sy + 0.5f)), panel);
    // Shares the slanted edge from (47.5, top) to (68, 20) with the outer triangle, so the two
    // colours meet without a gap.
    const float inner[3] = {68.0f * sx, 47.5f * sx, 68.0f * sx};
    triangle(inner, ys, panel);
    const VRNDashScale s = {sx, sy};
    // Two nested plates make a frame one unit wide: the lighter one spans 65 to 255 and the
    // panel-coloured one 66 to 254, with a radius smaller by one to keep the corners even.
    region->FillRoundRect(s.X(65), s.Y(1), s.X(190), s.Y(19), 3.0f * sx, 3.0f * sy,
                          InstrumentPixel(this, 100, 100, 100));
    region->FillRoundRect(s.X(66), s.Y(2), s.X(188), s.Y(17), 2.0f * sx, 2.0f * sy, panel);
}
