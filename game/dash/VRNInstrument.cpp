/*
 * Supplies the colour lookups and shapes that the instruments build their faces from. Colours go
 * through the driver of a window's region, so that window must have been created before they are
 * asked for. The dial helpers share one geometry: a centre (hx, hy) that also serves as the two
 * radii, with directions given as cosine and sine, and y growing downwards.
 */
#include "game/dash/VRNInstrument.h"

#include <cmath>
#include <cstdio>

#include "lib/gfx/yColor.h"
#include "lib/gfx/yFont.h"
#include "lib/gfx/yGraphics.h"
#include "lib/gfx/yRegion.h"
#include "lib/gui/yWindow.h"

uint32_t InstrumentPixel(yWindow* window, uint8_t red, uint8_t green, uint8_t blue)
{
    const yRGBColor color = {red, green, blue, 255};
    return window->GetRegion()->GetDriver()->ColorToPixel(&color);
}

uint32_t DimPixel(yWindow* window, uint32_t pixel)
{
    return window->GetRegion()->GetDriver()->Shade(pixel, 15.0f);
}

bool PaintsWhole(const yWindow* window, const yRegion* region)
{
    // The effective bounds are compared in the window's own coordinates, the far edges being
    // exclusive.
    return region->GetEffX1() <= 0 && region->GetEffY1() <= 0 &&
           region->GetEffX2() >= window->GetWidth() && region->GetEffY2() >= window->GetHeight();
}

float DrawPill(yRegion* region, int width, int height, uint32_t pixel)
{
    const float ry = float(height) * 0.5f;
    // Scaling by the pixel aspect is what makes the ends half circles on the screen.
    const float rx = ry * region->GetDriver()->GetPixelAspect();
    region->FillRoundRect(0, 0, width, height, rx, ry, pixel);
    return rx;
}

void DrawDialMark(yRegion* region, float hx, float hy, float c, float s, float r0, float r1,
                  float thickness, uint32_t pixel)
{
    const int tx = int(std::floor(hx * thickness + 0.5f));
    const int ty = int(std::floor(hy * thickness + 0.5f));
    // The mark is a bundle of parallel lines. With hx 100 and thickness 0.007, tx is 1 and dx
    // gives offsets of -0.5 and 0.5; a thickness of 0 still draws one line.
    for (int dx = 0; dx <= tx; ++dx) {
        for (int dy = 0; dy <= ty; ++dy) {
            const float ox = float(dx) - float(tx) * 0.5f, oy = float(dy) - float(ty) * 0.5f;
            region->LineF(hx + r0 * c * hx + ox, hy + r0 * s * hy + oy, hx + r1 * c * hx + ox,
                          hy + r1 * s * hy + oy, pixel);
        }
    }
}

void DrawDialNumber(yRegion* region, yFont* font, float hx, float hy, float c, float s, float r,
                    int number)
{
    char text[16];
    std::snprintf(text, sizeof text, "%d", number);
    const int sw = font->StringWidth(text), fh = font->Height();
    // Half the text width, less a fifth of the font height, is taken off the point on the dial;
    // the last 0.5 rounds to the nearest pixel.
    const int x = int(std::floor(hx + r * c * hx - float(sw - fh / 5) * 0.5f + 0.5f));
    const int y = int(std::floor(hy + r * s * hy - float(fh) * 0.5f + 0.5f));
    font->DrawString(region, x, y, text);
}

void DrawNeedle(yRegion* region, float hx, float hy, float angle, uint32_t pixel)
{
    const float c = std::cos(angle), s = std::sin(angle);
    // Half the needle's width, 2 % of the radius, at right angles to its direction.
    const float px = -s * hx * 0.02f, py = c * hy * 0.02f;
    // The outline runs from the tip along one side to the tail and back along the other. The sides
    // start to narrow at 90 % of the radius, and the tail ends 35 % behind the centre.
    const float xs[6] = {hx + c * hx,         hx + 0.9f * c * hx + px,  hx - 0.28f * c * hx + px,
                         hx - 0.35f * c * hx, hx - 0.28f * c * hx - px, hx + 0.9f * c * hx - px};
    const float ys[6] = {hy + s * hy,         hy + 0.9f * s * hy + py,  hy - 0.28f * s * hy + py,
                         hy - 0.35f * s * hy, hy - 0.28f * s * hy - py, hy + 0.9f * s * hy - py};
    region->FillPolygonF(xs, ys, 6, pixel);
    // The centre line shows even a needle thinner than a pixel.
    region->LineF(xs[0], ys[0], xs[3], ys[3], pixel);
}

void DrawQuarterFace(yRegion* target, float hx, float hy, uint32_t facePixel, uint32_t markPixel)
{
    target->ArcF(hx, hy, hx, hy, facePixel, 0.0f, 7.0f, 0.0f, 0.0f);
    for (int k = 0; k < 4; ++k) {
        const float a = float(k) * 1.5707964f;
        DrawDialMark(target, hx, hy, std::cos(a), std::sin(a), 0.7f, 0.9f, 0.007f, markPixel);
    }
}
