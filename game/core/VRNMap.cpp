/*
 * Renders the grid into a bitmap once, then marks flags and the car over it by mapping grid cells
 * to window pixels in 16.16 fixed point. The window takes its scale and origin from the finished
 * bitmap, so the map has to be created first. HandleInput compares the blink phase, the car's cell
 * and the flag count with the stored values and invalidates the window on a difference. Draw then
 * takes the phase and the car's place from that stored state, and the flags straight from the
 * game.
 */
#include "game/core/VRNMap.h"

#include <cmath>

#include "engine3d/yObjArrayOfSeg.h"
#include "game/core/VRNCar.h"
#include "game/core/VRNGame.h"
#include "lib/gfx/yBitmap.h"
#include "lib/gfx/yColor.h"
#include "lib/gfx/yGraphics.h"
#include "lib/gfx/yRegion.h"

namespace {

// A car this many cells outside the grid is drawn (and clipped) where it is
// held; the cell and its pixel stay far inside the integer range.
constexpr float kCellSlack = 4.0f;

// Positions are scaled by 100 to match cellSize: 25 metres with cells of 1000 gives 2.5, so cell
// 2. The limits are applied while the value is still a float, because converting an out-of-range
// float to int is undefined.
int CarCellIndex(float metres, float cellSize, int size)
{
    float cell = std::floor(metres * 100.0f / cellSize);
    if (!(cell >= -kCellSlack))  // also a NaN
        cell = -kCellSlack;
    if (cell > float(size) + kCellSlack)
        cell = float(size) + kCellSlack;
    return int(cell);
}

uint32_t Pixel(yGraphics* driver, uint32_t rgb)
{
    const yRGBColor c = {uint8_t(rgb >> 16), uint8_t(rgb >> 8), uint8_t(rgb), 255};
    return driver->ColorToPixel(&c);
}

}  // namespace

VRNMap::~VRNMap()
{
    if (bitmap) {
        bitmap->Done();
        delete bitmap;
    }
    bitmap = nullptr;
}

bool VRNMap::Create(int frameWidth, int frameHeight, yGraphics* driver, yObjArrayOfSeg* grid,
                    uint32_t backgroundPixel)
{
    const float a = driver->GetPixelAspect();
    // The frame keeps width = a * height. With a = 1, a 640 x 400 request becomes 400 x 400 by the
    // else branch, and 100 x 200 becomes 100 x 100 here.
    if (float(frameWidth) < std::floor(float(frameHeight) * a)) {
        width = frameWidth;
        height = int(std::floor(float(frameWidth) / a));
    } else {
        width = int(std::floor(a * float(frameHeight)));
        height = frameHeight;
    }
    if (!driver->CreateBitmap(&bitmap, int(std::floor(float(width) * 0.92f)),
                              int(std::floor(float(height) * 0.92f))))
        return false;
    // A failed drawing leaves bitmap null, so the destructor does not release it a second time.
    if (!grid->DrawMap(bitmap, backgroundPixel)) {
        bitmap->Done();
        delete bitmap;
        bitmap = nullptr;
        return false;
    }
    return true;
}

int VRNMapWindow::CellX(int i) const
{
    // The product is formed in 64 bits, since cell index times a 16.16 scale can exceed 32.
    return int((int64_t(i) * scaleX + originX) >> 16);
}

int VRNMapWindow::CellY(int j) const
{
    // Rows are flipped because window y grows downwards: in a grid of 10, j = 0 lands on row 9, at
    // the bottom.
    return int((int64_t(gridSize - 1 - j) * scaleY + originY) >> 16);
}

void VRNMapWindow::CarCell(int* x, int* y) const
{
    const yObjArrayOfSeg* grid = game->grid;
    *x = CellX(CarCellIndex(car->position.x, grid->cellSize, gridSize));
    *y = CellY(CarCellIndex(car->position.y, grid->cellSize, gridSize));
}

bool VRNMapWindow::Create(yWindow* parent, int x, int y, VRNGame* theGame, VRNMap* theMap,
                          int player)
{
    map = theMap;
    game = theGame;
    car = game->cars[player];
    // At least 1, as the scales below divide by it.
    gridSize = game->grid->size > 0 ? game->grid->size : 1;
    bitmapWidth = map->bitmap->GetWidth();
    bitmapHeight = map->bitmap->GetHeight();
    bitmapX = (map->width - bitmapWidth) / 2;
    bitmapY = (map->height - bitmapHeight) / 2;
    // Marks are whole pixels, so the cell size is rounded up and the origin moved back by half the
    // excess to keep marks centred on their cells. For a 400 pixel frame, a 368 pixel bitmap and
    // 100 cells, scaleX is 241172 (about 3.68 pixels), cellWidth is 4, and originX is 16 pixels
    // less 10486/65536, so cell 0 starts at pixel 15.
    scaleX = int32_t((int64_t(bitmapWidth) << 16) / gridSize);
    scaleY = int32_t((int64_t(bitmapHeight) << 16) / gridSize);
    cellWidth = (scaleX + 65535) >> 16;
    cellHeight = (scaleY + 65535) >> 16;
    originX = int32_t(int64_t(bitmapX) * 65536 - (int64_t(cellWidth) * 65536 - scaleX) / 2);
    originY = int32_t(int64_t(bitmapY) * 65536 - (int64_t(cellHeight) * 65536 - scaleY) / 2);
    CarCell(&carX, &carY);
    blinkTime = game->clock;
    blink = false;
    flagsRemaining = game->flagsRemaining;
    if (!yWindow::Create(parent, x, y, map->width, map->height, kWindowNoOverlapClip, 0, nullptr))
        return false;
    yGraphics* driver = map->bitmap->GetDriver();
    framePixel = Pixel(driver, kFrameRGB);
    flagPixel = Pixel(driver, kFlagRGB);
    collectedPixel = Pixel(driver, kCollectedRGB);
    carPixel = Pixel(driver, kCarRGB);
    return true;
}

bool VRNMapWindow::HandleInput(int x, int y, bool inside, uint32_t buttons, bool* handled, int* key)
{
    if (!yWindow::HandleInput(x, y, inside, buttons, handled, key))
        return false;
    bool phase = blink;
    const int32_t t = game->clock;
    // The new phase is timed from now, not from when it was due, so a late step delays the
    // blinking instead of causing a burst of changes.
    if (t - blinkTime >= kBlinkMs) {
        phase = !phase;
        // The clock has gone back; without restarting here the phase would stand still until the
        // clock passed the old blinkTime again.
        blinkTime = t;
    } else if (t < blinkTime) {
        blinkTime = t;
        phase = false;
    }
    int cx, cy;
    CarCell(&cx, &cy);
    // The car is compared by its cell's pixel, so movement within one cell costs no repaint.
    if (phase != blink || cx != carX || cy != carY || game->flagsRemaining != flagsRemaining) {
        blink = phase;
        carX = cx;
        carY = cy;
        flagsRemaining = game->flagsRemaining;
        Invalidate();
    }
    return true;
}

// A large mark is a ring of eight cells around (x, y) whose middle stays open. With 4 x 4 cells at
// (20, 20) it spans 16..27 both ways and leaves 20..23 uncovered. Cells of a single pixel take the
// same shape from pixel and line calls.
void VRNMapWindow::Mark(yRegion* region, int x, int y, bool large, uint32_t pixel) const
{
    const int w = cellWidth, h = cellHeight;
    if (w == 1 && h == 1) {
        if (!large) {
            region->PutPixel(x, y, pixel);
            return;
        }
        region->PutPixel(x - 1, y, pixel);
        region->PutPixel(x + 1, y, pixel);
        region->HLine(x - 1, y - 1, 3, pixel);
        region->HLine(x - 1, y + 1, 3, pixel);
        return;
    }
    if (!large) {
        region->FillRect(x, y, w, h, pixel);
        return;
    }
    region->FillRect(x - w, y, w, h, pixel);
    region->FillRect(x + w, y, w, h, pixel);
    region->FillRect(x - w, y - h, 3 * w, h, pixel);
    region->FillRect(x - w, y + h, 3 * w, h, pixel);
}

void VRNMapWindow::Draw(yRegion* region)
{
    region->PutBitmap(bitmapX, bitmapY, map->bitmap);
    region->FillOutside(bitmapX, bitmapY, bitmapWidth, bitmapHeight, framePixel);
    // Running backwards puts flags of lower index on top where marks overlap. Collected flags keep
    // the steady ring; the others alternate between ring and single cell.
    for (int f = game->flagCount - 1; f >= 0; --f) {
        const int x = CellX(game->flagI[f]), y = CellY(game->flagJ[f]);
        if (game->collected[f])
            Mark(region, x, y, true, collectedPixel);
        else
            Mark(region, x, y, blink, flagPixel);
    }
    const int w = cellWidth, h = cellHeight;
    // The car is painted last, over any flag. In this phase it is a cross with arms two cells long
    // and an open centre, so a flag in the car's own cell can show through.
    if (blink) {
        region->FillRect(carX - 2 * w, carY, 2 * w, h, carPixel);
        region->FillRect(carX + w, carY, 2 * w, h, carPixel);
        region->FillRect(carX, carY - 2 * h, w, 2 * h, carPixel);
        region->FillRect(carX, carY + h, w, 2 * h, carPixel);
    } else {
        region->FillRect(carX, carY, w, h, carPixel);
    }
}
