/*
 * Keeps the player's car in the middle of a clipped view by sliding a level map, held as a child
 * window, under it. Creation makes the map child, then a corner mask of the same size as the
 * holder, and places the map once. After that the input pass drives the placement: the children
 * take the input first, then the offset is worked out again from the cell size and car position
 * the map holds.
 */
#include "game/dash/VRNDbMapWin.h"

#include "game/core/VRNMap.h"
#include "game/dash/VRNInstrument.h"
#include "lib/gfx/yGraphics.h"
#include "lib/gfx/yRegion.h"

bool VRNRoundCornerWin::Create(yWindow* parent, int x, int y, int width, int height, uint32_t pixel)
{
    if (!yWindow::Create(parent, x, y, width, height, kWindowTransparent | kWindowNoOverlapClip, 0,
                         nullptr))
        return false;
    cornerPixel = pixel;
    return true;
}

void VRNRoundCornerWin::Draw(yRegion* target)
{
    // The radius is 9 % of the height; the horizontal one is multiplied by the pixel aspect, so
    // the corners look round on pixels that are not square.
    const float r = float(GetHeight()) * 0.09f;
    target->FillRoundCorners(0, 0, GetWidth(), GetHeight(),
                             r * target->GetDriver()->GetPixelAspect(), r, cornerPixel);
}

bool VRNDbMapWin::Create(yWindow* parent, int x, int y, int width, int height, uint32_t cornerPixel,
                         VRNGame* game, VRNMap* levelMap, int player)
{
    if (!yWindow::Create(parent, x, y, width, height, kWindowNoOverlapClip, 0, nullptr))
        return false;
    if (!CreateInstrumentChild(this, &map, [&](VRNMapWindow* m) {
            return m->Create(this, 0, 0, game, levelMap, player);
        }))
        return false;
    VRNRoundCornerWin* corners = nullptr;
    if (!CreateInstrumentChild(this, &corners, [&](VRNRoundCornerWin* c) {
            return c->Create(this, 0, 0, width, height, cornerPixel);
        }))
        return false;
    Recentre();
    return true;
}

bool VRNDbMapWin::HandleInput(int x, int y, bool inside, uint32_t buttons, bool* handled, int* key)
{
    // The map window has seen the input before: its car mark is current.
    const bool result = yWindow::HandleInput(x, y, inside, buttons, handled, key);
    if (result)
        Recentre();
    return result;
}

void VRNDbMapWin::Recentre()
{
    const int W = GetWidth(), H = GetHeight();
    // With W 100, a cell 10 wide and carX 200, x is 50 - 205 = -155, which puts the cell's centre
    // at 50.
    int x = W / 2 - (map->cellWidth / 2 + map->carX);
    int y = H / 2 - (map->cellHeight / 2 + map->carY);
    if (x < W - map->GetWidth())
        x = W - map->GetWidth();
    // This test must follow the one above: a map 60 wide in a window of 100 is first moved to 40,
    // then back to 0, so a small map sits at the top left.
    if (x > 0)
        x = 0;
    if (y < H - map->GetHeight())
        y = H - map->GetHeight();
    if (y > 0)
        y = 0;
    map->Move(x, y);
}
