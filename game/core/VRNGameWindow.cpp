/*
 * Paints the player views, the black bands around them and a status line into a back surface, then
 * brings that surface to the screen. Update runs a frame in fixed order: input goes to the
 * windows, changes raise repaint levels, Paint brings the back surface up to date, and Present or
 * Copy shows it. The levels are kept twice, toBack for what the back surface lacks and toScreen
 * for what the screen lacks, because swapped buffers differ. The back surface is the driver's or,
 * failing that, a bitmap that Create makes and Close frees.
 */
#include "game/core/VRNGameWindow.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "game/core/VRNApp.h"
#include "game/core/VRNGame.h"
#include "game/core/VRNPace.h"
#include "game/core/VRNPlatformHooks.h"
#include "game/core/VRNPlayerWindow.h"
#include "lib/base/yError.h"
#include "lib/base/yTimer.h"
#include "lib/gfx/yBitmap.h"
#include "lib/gfx/yColor.h"
#include "lib/gfx/yFontVBI.h"
#include "lib/gfx/yGraphics.h"
#include "lib/gfx/yRegion.h"

namespace {

constexpr float kPi = 3.14159265358979f;

void SetAll(VRNGameWindow::Areas* a, int32_t level)
{
    a->bands = a->status = a->player[0] = a->player[1] = level;
}

}  // namespace

// Create calls this once per player, so a replacement must be set before Create, and must return
// objects made with new because Close deletes them.
VRNPlayerViewMaker MakePlayerView = &MakePlayerWindow;

// Paint clears the levels of the players in play only. With one player, the 7 that SetAll puts
// into player[1] stays, and counting it would repaint every frame.
bool VRNGameWindow::Any(const Areas& a) const
{
    return a.bands || a.status || a.player[0] || (players > 1 && a.player[1]);
}

int VRNGameWindow::FontHeight() const
{
    return App.vectorFont ? App.vectorFont->Height() : 0;
}

bool VRNGameWindow::Create(yGraphics* driver, VRNGame* theGame, int playerCount, int height)
{
    game = theGame;
    players = playerCount;
    viewHeight = height;
    gfx = driver;
    screenRegion = gfx->GetScreenRegion();
    backRegion = gfx->GetBackRegion();
    haveBackRegion = backRegion != nullptr;
    ownBitmap = nullptr;
    playerWindows[0] = playerWindows[1] = nullptr;
    if (!yWindow::Create(nullptr, 0, 0, gfx->GetWidth(), gfx->GetHeight(), kWindowNoOverlapClip, 0,
                         screenRegion))
        return false;
    if (!backRegion) {
        if (!gfx->CreateBitmap(&ownBitmap, GetWidth(), GetHeight()) ||
            !ownBitmap->CreateRegion(&backRegion)) {
            Close();
            return false;
        }
    }
    for (int i = 0; i < players; ++i) {
        // The spare height is split into equal bands, with the division's remainder falling to the
        // bottom one. For height 480 and two views of 200, a band is 80 / 3 = 26, the views start
        // at 26 and 252, and the last band has 28 rows.
        viewTop[i] =
            ((GetHeight() - viewHeight * players) / (players + 1)) * (i + 1) + viewHeight * i;
        playerWindows[i] =
            MakePlayerView(0, viewTop[i], GetWidth(), viewHeight, game, i, players > 1, backRegion);
        if (!playerWindows[i]) {
            Close();
            return false;
        }
    }
    lastFade[0] = game->fade[0];
    lastFade[1] = game->fade[1];
    snprintf(statusText, sizeof statusText, "%s", game->statusText);
    statusAlpha = game->statusAlpha;
    const yRGBColor black = {0, 0, 0, 255};
    blackPixel = gfx->ColorToPixel(&black);
    SetAll(&toScreen, 7);
    SetAll(&toBack, 7);
    return true;
}

// The views draw into backRegion, so they go first, and the region goes before its bitmap. Only a
// region made from ownBitmap is deleted; the driver's is merely forgotten.
void VRNGameWindow::Close()
{
    for (VRNPlayerView*& w : playerWindows) {
        if (w) {
            w->Close();
            delete w;
        }
        w = nullptr;
    }
    if (ownBitmap) {
        delete backRegion;
        ownBitmap->Done();
        delete ownBitmap;
        ownBitmap = nullptr;
    }
    backRegion = nullptr;
    yWindow::Close();
}

void VRNGameWindow::Draw(yRegion*)
{
}

void VRNGameWindow::TickViews()
{
    for (int p = 0; p < players; ++p)
        playerWindows[p]->TickView();
}

int VRNGameWindow::GetPolygonCount()
{
    int sum = 0;
    for (int p = 0; p < players; ++p)
        sum += playerWindows[p]->GetPolygonCount();
    return sum;
}

bool VRNGameWindow::Update(int x, int y, uint32_t buttons, int* key, bool pace)
{
    if (RedrawEveryStep() || gfx->RepaintNeeded()) {
        Invalidate();
        if (haveBackRegion)
            SetAll(&toBack, 7);
    }
    PaceStep(&nextTime, pace, key, buttons);

    bool handled = false;
    if (!DispatchInput(x, y, true, buttons, &handled, key))
        return false;
    for (int p = 0; p < players; ++p) {
        const int py = y - viewTop[p];
        if (!playerWindows[p]->DispatchInput(x, py, py >= 0 && py < viewHeight, buttons, &handled,
                                             key))
            return false;
        if (playerWindows[p]->GetFlags() & kWindowDirtyBelow) {
            toBack.player[p] |= 1;
            toScreen.player[p] |= 3;
        }
        const int32_t fade = game->fade[p];
        // A fade changes only how the finished picture is shown, so the view is raised in toScreen
        // alone. When player 0's fade leaves or reaches 0, overlapping status text moves between
        // back surface and screen, so the strip is redone in both. That test needs the old
        // lastFade.
        if (fade != lastFade[p]) {
            if (p == 0 && TextShown() && StatusReachesView() && (lastFade[p] == 0 || fade == 0))
                toBack.status = toScreen.status = 7;
            lastFade[p] = fade;
            toScreen.player[p] |= 7;
        }
    }
    if (std::strcmp(statusText, game->statusText) != 0 || statusAlpha != game->statusAlpha) {
        snprintf(statusText, sizeof statusText, "%s", game->statusText);
        statusAlpha = game->statusAlpha;
        toBack.status = toScreen.status = 7;
    }
    if (GetParent() && Any(toScreen))
        Invalidate();
    if (GetFlags() & kWindowRedraw)
        SetAll(&toScreen, 7);

    if (Any(toScreen)) {
        Paint();
        const bool fading = lastFade[0] != 0 || (players > 1 && lastFade[1] != 0);
        // Tilting happens only in Copy, so a fading picture cannot be presented. After Present the
        // new back surface lacks what was just painted, which is what toScreen lists, while Paint
        // has cleared toBack; hence the swap. After Copy neither surface lacks anything, so both
        // sets end clear.
        if (!GetParent() && haveBackRegion && !fading &&
            !(gfx->GetCapabilities() & kGfxCapDirectScreen)) {
            gfx->Present();
            std::swap(toScreen, toBack);
        } else {
            Copy();
            toScreen = toBack;
        }
    }
    yWindow::Update();
    return true;
}

void VRNGameWindow::DrawStatus(yRegion* region)
{
    yFontVBI* font = App.vectorFont;
    if (!font)
        return;
    // statusAlpha sets the colour's brightness, not its transparency. The font is shared through
    // App, so its old colour is put back.
    const yHSVColor hsv = {30.0f, 100.0f, float(statusAlpha), 255};
    const uint32_t old = font->GetColor();
    font->SetColor(gfx->HSVToPixel(&hsv));
    font->DrawString(region, 0, 0, statusText);
    font->SetColor(old);
}

void VRNGameWindow::Paint()
{
    const int width = GetWidth();
    if (toBack.bands) {
        backRegion->FillRect(0, 0, width, viewTop[0], blackPixel);
        for (int p = 0; p < players; ++p) {
            const int top = viewTop[p] + viewHeight;
            const int bottom = p + 1 < players ? viewTop[p + 1] : GetHeight();
            backRegion->FillRect(0, top, width, bottom - top, blackPixel);
        }
        if (TextShown())
            toBack.status = 7;
        toBack.bands = 0;
    }
    // Text lying over view 0 ties the two together: repainting the view wipes the text, and
    // changing the text needs the view repainted beneath it. So the views are painted first, the
    // text last.
    if (StatusReachesView()) {
        if (TextShown() && toBack.player[0])
            toBack.status = 7;
        if (toBack.status) {
            playerWindows[0]->TickView();
            toBack.player[0] |= 1;
        }
    }
    for (int p = 0; p < players; ++p) {
        const int level = toBack.player[p];
        if (!level)
            continue;
        if (level > 2)
            playerWindows[p]->InvalidateAll();
        if (level > 6)
            playerWindows[p]->Invalidate();
        playerWindows[p]->Update();
        toBack.player[p] = 0;
    }
    // While view 0 fades, overlapping text is left out here, or it would tilt with the picture;
    // Copy draws it straight to the screen.
    if (toBack.status) {
        backRegion->FillRect(0, 0, width, std::min(viewTop[0], FontHeight()), blackPixel);
        if (TextShown() && (lastFade[0] == 0 || !StatusReachesView()))
            DrawStatus(backRegion);
        toBack.status = 0;
    }
}

void VRNGameWindow::CopyRect(int x, int y, int width, int height)
{
    if (width <= 0 || height <= 0)
        return;
    if (!ownBitmap) {
        screenRegion->StretchRegion(x, y, width, height, backRegion, x, y, width, height);
        return;
    }
    // The whole bitmap is put at 0, 0 and the clip cuts out the rectangle, staying within the clip
    // already set, which is then restored.
    const int cx1 = screenRegion->GetClipX1(), cy1 = screenRegion->GetClipY1();
    const int cx2 = screenRegion->GetClipX2(), cy2 = screenRegion->GetClipY2();
    screenRegion->SetClip(std::max(x, cx1), std::max(y, cy1), std::min(x + width, cx2),
                          std::min(y + height, cy2));
    screenRegion->PutBitmap(0, 0, ownBitmap);
    screenRegion->SetClip(cx1, cy1, cx2, cy2);
}

// Draws view p row by row as a plane turned about its horizontal middle line, 90 degrees at a fade
// of 100. Copy keeps out 0, 100 and -100, where the divisors sinA or cosA vanish. With width 640,
// height 480, aspect 1 and fade 50, row 200 has k = 0.875 and shows source row 175 squeezed to 560
// pixels between margins of 40; row 280 has k = 1.125 and shows row 290 stretched to 720,
// overhanging both sides.
void VRNGameWindow::CopyTilted(int p, int fade)
{
    const int width = GetWidth(), top = viewTop[p];
    const float a = -float(fade) * kPi / 200.0f;
    const float sinA = std::sin(a), cosA = std::cos(a);
    const float aspect = gfx->GetPixelAspect();
    const float halfW = float(width) * 0.5f, halfH = float(viewHeight) * 0.5f;
    const yRGBColor grey = {40, 40, 40, 255};
    const uint32_t greyPixel = gfx->ColorToPixel(&grey);
    const uint32_t start = GetTime();
    bool late = false;
    for (int r = 0; r < viewHeight; ++r) {
        const int y = top + r;
        const float k = 1.0f - ((float(r) - halfH) * sinA * aspect) / (cosA * halfW);
        if (!(k > 0.0001f)) {
            screenRegion->FillRect(0, y, width, 1, blackPixel);
            continue;
        }
        // The source row grows without bound as k nears 0: it is compared
        // with the window while still a float.
        const float source = std::floor((halfW / k - halfW) / (sinA * aspect) + halfH + 0.5f);
        if (!(source >= 0.0f && source < float(viewHeight))) {
            screenRegion->FillRect(0, y, width, 1, blackPixel);
            continue;
        }
        const float margin = std::floor((1.0f - k) * halfW + 0.5f);
        const int m = margin < -float(width) ? -width : int(margin);
        const int inner = width - 2 * m;
        if (inner <= 0) {
            screenRegion->FillRect(0, y, width, 1, blackPixel);
            continue;
        }
        if (m > 0) {
            screenRegion->FillRect(0, y, m, 1, blackPixel);
            screenRegion->FillRect(width - m, y, m, 1, blackPixel);
        }
        // Past the time limit the remaining rows keep their outline but are filled grey, which
        // bounds the cost of a slow tilt.
        if (!late && GetTime() - start >= uint32_t(kTiltCutOffMs))
            late = true;
        if (late)
            screenRegion->FillRect(m, y, inner, 1, greyPixel);
        else if (ownBitmap)
            screenRegion->ScaledRow(m, y, inner, ownBitmap, top + int(source));
        else
            screenRegion->StretchRegion(m, y, inner, 1, backRegion, 0, top + int(source), width, 1);
    }
}

void VRNGameWindow::Copy()
{
    const int width = GetWidth();
    const bool statusInView = StatusReachesView();
    // Overlapping text is drawn over the tilted view directly on the screen, so when either
    // changes both must be redone.
    if (lastFade[0] != 0 && statusInView &&
        (toScreen.bands || toScreen.status || toScreen.player[0]))
        toScreen.status = toScreen.player[0] = 7;
    int h = 0;
    if (toScreen.bands)
        h = viewTop[0];
    // With view 0 at row 0 and a font 16 high, a status change alone copies 16 rows; if the view
    // is due too, h drops to 0 and the view's own copy covers them.
    if (toScreen.status) {
        h = std::max(h, FontHeight());
        if (toScreen.player[0] && viewTop[0] < h)
            h = viewTop[0];
    }
    CopyRect(0, 0, width, h);
    for (int p = 0; p < players; ++p) {
        if (toScreen.player[p]) {
            const int fade = lastFade[p];
            if (fade == 0)
                CopyRect(0, viewTop[p], width, viewHeight);
            else if (fade > -100 && fade < 100)
                CopyTilted(p, fade);
            else
                screenRegion->FillRect(0, viewTop[p], width, viewHeight, blackPixel);
            if (p == 0 && TextShown() && statusInView)
                DrawStatus(screenRegion);
        }
        if (toScreen.bands) {
            const int from = viewTop[p] + viewHeight;
            const int to = p + 1 < players ? viewTop[p + 1] : GetHeight();
            CopyRect(0, from, width, to - from);
        }
    }
}
