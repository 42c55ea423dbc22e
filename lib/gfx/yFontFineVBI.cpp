/*
 * Draws each glyph several times with the inherited stroke code, from layer 0 inwards, so that
 * later, narrower passes cover the middle of earlier ones. DrawChar either copies a cached bitmap,
 * made when the code is first drawn, or clips to the character's box and draws straight to the
 * region; both ways go through RenderLayers. Setters that change what a cached bitmap shows empty
 * the cache. Making a bitmap needs the region's driver.
 */
#include "lib/gfx/yFontFineVBI.h"

#include <cmath>

#include "lib/base/yError.h"
#include "lib/base/yNewInit.h"
#include "lib/base/yNumber.h"
#include "lib/gfx/yBitmap.h"
#include "lib/gfx/yGraphics.h"
#include "lib/gfx/yRegion.h"

namespace {
// Half-pixel steps between two layers' pens, at most: beyond the glyph's size
// a wider pen changes nothing.
constexpr int kMaxLayerSteps = 1024;
}  // namespace

yFontFineVBI::yFontFineVBI()
{
    for (int i = 0; i < kMaxLayers; ++i) {
        layerPenX[i] = layerPenY[i] = 0.0f;
        layerColour[i] = 0;
    }
    // The entries must be null before Create, which starts by emptying the cache.
    for (yBitmap*& entry : cache)
        entry = nullptr;
}

yFontFineVBI::~yFontFineVBI()
{
    ClearGlyphCache();
}

bool yFontFineVBI::Create(uint32_t colour, int size, float xScale, float penX, float penY,
                          bool pixelSnap, float letterSpacing, bool transparent,
                          uint32_t background, bool glyphCache)
{
    ClearGlyphCache();
    layerPenX[0] = penX;
    layerPenY[0] = penY;
    layerColour[0] = colour;
    layerCount = 1;
    this->transparent = transparent;
    this->background = background;
    this->glyphCache = glyphCache;
    return yFontVBI::Create(colour, size, xScale, penX, penY, pixelSnap, letterSpacing);
}

void yFontFineVBI::Done()
{
    ClearGlyphCache();
    yFontVBI::Done();
}

bool yFontFineVBI::IsTransparent()
{
    return transparent;
}
// Layer 0 answers for colour and pen, because RenderLayers leaves the inherited members at the
// last layer's values.
uint32_t yFontFineVBI::GetColor()
{
    return layerColour[0];
}
float yFontFineVBI::GetPenX()
{
    return layerPenX[0];
}
float yFontFineVBI::GetPenY()
{
    return layerPenY[0];
}

void yFontFineVBI::SetColor(uint32_t colour)
{
    layerColour[0] = colour;
    layerCount = 1;
    ClearGlyphCache();
}

void yFontFineVBI::SetSize(int size)
{
    yFontVBI::SetSize(size);
    ClearGlyphCache();
}

void yFontFineVBI::SetXScale(float xScale)
{
    yFontVBI::SetXScale(xScale);
    ClearGlyphCache();
}

void yFontFineVBI::SetPen(float penX, float penY)
{
    layerPenX[0] = penX;
    layerPenY[0] = penY;
    layerCount = 1;
    ClearGlyphCache();
}

void yFontFineVBI::SetPixelSnap(bool pixelSnap)
{
    yFontVBI::SetPixelSnap(pixelSnap);
    ClearGlyphCache();
}

void yFontFineVBI::SetLetterSpacing(float letterSpacing)
{
    yFontVBI::SetLetterSpacing(letterSpacing);
    ClearGlyphCache();
}

void yFontFineVBI::SetLayer(float penX, float penY, uint32_t colour)
{
    layerPenX[0] = penX;
    layerPenY[0] = penY;
    layerColour[0] = colour;
    layerCount = 1;
    ClearGlyphCache();
}

void yFontFineVBI::AddLayer(float penX, float penY, uint32_t colour)
{
    int i = 0;
    // Stops at the first layer narrower than the new one, so an equal pen goes in behind its twin
    // and is drawn over it. With pens 9 and 5, adding 7 gives i = 1 and moves 5 to index 2.
    while (i < layerCount &&
           !(layerPenX[i] < penX || (layerPenX[i] == penX && layerPenY[i] < penY)))
        ++i;
    if (i >= kMaxLayers)
        return;
    // With all layers taken the count stays, and the shift below overwrites the last one.
    if (layerCount < kMaxLayers)
        ++layerCount;
    for (int j = layerCount - 1; j > i; --j) {
        layerPenX[j] = layerPenX[j - 1];
        layerPenY[j] = layerPenY[j - 1];
        layerColour[j] = layerColour[j - 1];
    }
    layerPenX[i] = penX;
    layerPenY[i] = penY;
    layerColour[i] = colour;
    ClearGlyphCache();
}

void yFontFineVBI::SetTransparent(bool transparent)
{
    this->transparent = transparent;
}

void yFontFineVBI::SetBackground(uint32_t background)
{
    this->background = background;
    ClearGlyphCache();
}

void yFontFineVBI::SetGlyphCache(bool glyphCache)
{
    this->glyphCache = glyphCache;
    ClearGlyphCache();
}

void yFontFineVBI::ClearGlyphCache()
{
    for (yBitmap*& entry : cache)
        DoneDelete(&entry);
}

void yFontFineVBI::RenderLayers(yRegion* region, int x, int y, uint8_t ch)
{
    // The base pen and colour are set directly: the overriding setters would
    // drop the layers and the cache.
    penX = layerPenX[0];
    penY = layerPenY[0];
    colour = layerColour[0];
    yFontVBI::DrawChar(region, x, y, ch);
    yGraphics* driver = region->GetDriver();
    for (int i = 1; i < layerCount; ++i) {
        float dx = std::fabs(layerPenX[i] - layerPenX[i - 1]);
        float dy = std::fabs(layerPenY[i] - layerPenY[i - 1]);
        // Two steps for each pixel of pen change, counted in the direction that changes more: from
        // 9 by 9 to 5 by 7 the differences are 4 and 2, giving 8 steps. The lower limit of 1 lets
        // a layer with an unchanged pen still be drawn.
        int steps = RoundLimited(2.0f * (dx > dy ? dx : dy), 1, kMaxLayerSteps);
        yRGBColor from{}, to{};
        if (driver) {
            from = driver->PixelToColor(layerColour[i - 1]);
            to = driver->PixelToColor(layerColour[i]);
        }
        // The previous layer is already drawn with its own pen, so s starts at 1. The last step
        // takes the layer's exact colour instead of a mixed one; without a driver every step does.
        for (int s = 1; s <= steps; ++s) {
            float t = float(s) / float(steps);
            penX = layerPenX[i - 1] * (1.0f - t) + layerPenX[i] * t;
            penY = layerPenY[i - 1] * (1.0f - t) + layerPenY[i] * t;
            if (driver && s < steps) {
                auto mix = [t](uint8_t a, uint8_t b) {
                    return uint8_t(std::floor(float(b) * t + float(a) * (1.0f - t) + 0.5f));
                };
                yRGBColor c{mix(from.red, to.red), mix(from.green, to.green),
                            mix(from.blue, to.blue), mix(from.alpha, to.alpha)};
                colour = driver->ColorToPixel(&c);
            } else {
                colour = layerColour[i];
            }
            yFontVBI::DrawChar(region, x, y, ch);
        }
    }
}

int yFontFineVBI::DrawChar(yRegion* region, int x, int y, uint8_t ch)
{
    int w = CharWidth(ch);
    if (w < 1)
        return w;
    int h = Height();
    // The box is as wide as the advance but starts marginX to the left, so boxes of neighbouring
    // characters meet without overlapping. At height 64, xScale 1 and spacing 2 the margins are 4
    // + 1 = 5 and 68 / 8 = 8, and the bitmap is 80 high.
    int marginX = RoundLimited(float(h) * xScale / 16.0f + letterSpacing / 2.0f, -kReach, kReach);
    int marginY = (h + 4) / 8;
    yGraphics* driver = region->GetDriver();
    if (glyphCache && !cache[ch] && driver) {
        yBitmap* bitmap = nullptr;
        yRegion* target = nullptr;
        if (driver->CreateBitmap(&bitmap, w, h + 2 * marginY) && bitmap->CreateRegion(&target)) {
            // Pixels that no stroke touches keep this value, which the keyed copy below skips.
            target->Clear(background);
            RenderLayers(target, marginX, marginY, ch);
            DoneDelete(&target);
            cache[ch] = bitmap;
        } else {
            // Not an error: the glyph is drawn directly.
            ClearError();
            // The entry stays null, so the next draw of this code tries again.
            DoneDelete(&bitmap);
        }
    }
    int boxX = x - marginX, boxY = y - marginY;
    if (glyphCache && cache[ch]) {
        if (transparent)
            region->PutBitmapKeyed(boxX, boxY, cache[ch], background);
        else
            region->PutBitmap(boxX, boxY, cache[ch]);
        return w;
    }
    int clipX1 = region->GetClipX1(), clipY1 = region->GetClipY1();
    int clipX2 = region->GetClipX2(), clipY2 = region->GetClipY2();
    int boxX2 = boxX + w, boxY2 = y + h + marginY;
    // Narrows the caller's clip and never widens it; wide pens are cut at the box as they are at
    // the edges of a cached bitmap.
    region->SetClip(clipX1 > boxX ? clipX1 : boxX, clipY1 > boxY ? clipY1 : boxY,
                    clipX2 < boxX2 ? clipX2 : boxX2, clipY2 < boxY2 ? clipY2 : boxY2);
    if (!transparent)
        region->FillRect(boxX, boxY, w, boxY2 - boxY, background);
    RenderLayers(region, x, y, ch);
    region->SetClip(clipX1, clipY1, clipX2, clipY2);
    return w;
}
