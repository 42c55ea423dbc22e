// A region that records the drawing calls the fonts make, in the
// coordinates they were given, with the origin offset of each call.
#pragma once

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "lib/gfx/yRegion.h"

// Nothing is drawn: raw pixel writes are dropped, raw reads give 0 and Clone refuses. Results are
// found in the list of calls, in the order they were made.
class yFontRecordingRegion : public yRegion {
public:
    struct Call {
        std::string text;              // the call with its arguments
        // Bitmap calls leave all four at 0, which means no bounds were recorded rather than an
        // empty area.
        float minX, minY, maxX, maxY;  // what it may ink, origin-relative
        int clip[4];                   // the effective clip on the surface
    };

    // The driver may stay null for fonts that draw directly; a font that caches glyphs needs one
    // to make its bitmaps.
    explicit yFontRecordingRegion(yGraphics* driver = nullptr, int size = 1000)
    {
        Init(size, size, 0, 0, 0, 0, size, size, driver);
    }

    bool Clone(yRegion**) override { return false; }
    void PutPixelRaw(int, int, uint32_t) override {}
    uint32_t GetPixelRaw(int, int) override { return 0; }

    void PutPixel(int x, int y, uint32_t pixel) override
    {
        Add(Format("PutPixel(%d,%d,%x)", x, y, pixel), x, y, x + 1, y + 1);
    }
    void FillRect(int x, int y, int w, int h, uint32_t pixel) override
    {
        Add(Format("FillRect(%d,%d,%d,%d,%x)", x, y, w, h, pixel), x, y, x + w, y + h);
    }
    void LineF(float x1, float y1, float x2, float y2, uint32_t pixel) override
    {
        // The far ends get 1 added because a pixel at coordinate x covers the space up to x + 1.
        Add(Format("LineF(%g,%g,%g,%g,%x)", x1, y1, x2, y2, pixel), Min(x1, x2), Min(y1, y2),
            Max(x1, x2) + 1, Max(y1, y2) + 1);
    }
    void ArcF(float cx, float cy, float rx, float ry, uint32_t pixel, float start, float sweep,
              float irx, float iry) override
    {
        Add(Format("ArcF(%g,%g,%g,%g,%x,%.4f,%.4f,%g,%g)", cx, cy, rx, ry, pixel, start, sweep, irx,
                   iry),
            0, 0, 0, 0);
        // The bounds of the part swept, sampled along the outer edge.
        Call& c = calls.back();
        // With almost no inner radius the shape reaches its centre, so the bounds start there.
        // Otherwise they start at the first point of the outer edge.
        bool sector = irx < 0.1f || iry < 0.1f;
        c.minX = c.maxX = sector ? cx : cx + rx * std::cos(start);
        c.minY = c.maxY = sector ? cy : cy + ry * std::sin(start);
        // More than a full turn adds no new points, so it is cut to one turn. The sign is lost
        // there, but a whole turn has the same bounds in either direction.
        float turn = std::fabs(sweep) > 6.2832f ? 6.2832f : sweep;
        for (int i = 0; i <= 512; ++i) {
            float a = start + turn * float(i) / 512.0f;
            float x = cx + rx * std::cos(a), y = cy + ry * std::sin(a);
            c.minX = Min(c.minX, x), c.minY = Min(c.minY, y);
            c.maxX = Max(c.maxX, x), c.maxY = Max(c.maxY, y);
        }
    }
    void FillPolygonF(const float* xs, const float* ys, int count, uint32_t pixel) override
    {
        std::string s = "Poly(";
        // The bounds start inside out, so the first point sets all four. A count of 0 leaves them
        // that way.
        float x1 = 1e30f, y1 = 1e30f, x2 = -1e30f, y2 = -1e30f;
        for (int i = 0; i < count; ++i) {
            // Each point is formatted on its own, so a long polygon is not cut off by the fixed
            // buffer in Format.
            s += Format("%s%g %g", i ? ", " : "", xs[i], ys[i]);
            x1 = Min(x1, xs[i]), y1 = Min(y1, ys[i]), x2 = Max(x2, xs[i]), y2 = Max(y2, ys[i]);
        }
        Add(s + Format(",%x)", pixel), x1, y1, x2, y2);
    }
    void PutBitmap(int x, int y, yBitmap*) override
    {
        Add(Format("PutBitmap(%d,%d)", x, y), 0, 0, 0, 0);
    }
    void PutBitmapKeyed(int x, int y, yBitmap*, uint32_t key) override
    {
        Add(Format("PutBitmapKeyed(%d,%d,%x)", x, y, key), 0, 0, 0, 0);
    }

    // The calls as text, one a line, with "@ox,oy " before calls made under
    // an origin other than (0, 0).
    std::string Text() const
    {
        std::string s;
        for (const Call& c : calls)
            s += c.text + "\n";
        return s;
    }

    std::vector<Call> calls;

private:
    static float Min(float a, float b) { return a < b ? a : b; }
    static float Max(float a, float b) { return a > b ? a : b; }
    template <class... A>
    static std::string Format(const char* format, A... args)
    {
        char buffer[1024];
        // Text longer than the buffer is cut short and still ends in a zero.
        std::snprintf(buffer, sizeof buffer, format, args...);
        return buffer;
    }
    // The bounds stay relative to the origin, while the clip is moved to surface coordinates: with
    // originX 20, an effX1 of -1 is stored as 19.
    void Add(const std::string& text, float x1, float y1, float x2, float y2)
    {
        std::string prefix;
        if (originX != 0 || originY != 0)
            prefix = Format("@%d,%d ", originX, originY);
        calls.push_back({prefix + text,
                         x1,
                         y1,
                         x2,
                         y2,
                         {effX1 + originX, effY1 + originY, effX2 + originX, effY2 + originY}});
    }
};
