// Test doubles that record what the camera hands to a region and to its
// driver, so that tests can check the pipeline's output exactly: every
// polygon and line call with its points, pixel, brightness and coefficients,
// and every brightness the driver was asked to shade with.
#pragma once

#include <cstdint>
#include <vector>

#include "lib/gfx/yBitmap.h"
#include "lib/gfx/yGraphics.h"
#include "lib/gfx/yRegion.h"

struct yRecordedCall {
    enum Kind { kFill, kBlend, kTexture, kLine };
    Kind kind;
    std::vector<float> xs, ys;  // polygon points; a line's two ends
    uint32_t pixel = 0;         // fill, blend, line
    float percent = 0.0f;       // blend
    yBitmap* texture = nullptr;
    bool hasKey = false;
    uint32_t key = 0;
    float brightness = 0.0f;
    float coefficients[9] = {};  // a1 b1 c1 a2 b2 c2 a3 b3 c3
};

// Shades through the real brightness table and remembers each percentage.
class yRecordingDriver : public yGraphics16 {
public:
    yRecordingDriver() { BuildShadeTable(); }
    uint32_t Shade(uint32_t pixel, float percent) override
    {
        shades.push_back(percent);
        return yGraphics16::Shade(pixel, percent);
    }
    std::vector<float> shades;
};

class yRecordingRegion : public yRegion {
public:
    yRecordingRegion(yGraphics* driver, int width, int height)
    {
        Init(width, height, 0, 0, 0, 0, width, height, driver);
    }

    bool Clone(yRegion**) override { return false; }
    void PutPixelRaw(int, int, uint32_t) override {}
    uint32_t GetPixelRaw(int, int) override { return 0; }

    void FillPolygonF(const float* xs, const float* ys, int count, uint32_t pixel) override
    {
        yRecordedCall& c = Add(yRecordedCall::kFill, xs, ys, count);
        c.pixel = pixel;
    }
    void BlendPolygonF(const float* xs, const float* ys, int count, uint32_t pixel,
                       float percent) override
    {
        yRecordedCall& c = Add(yRecordedCall::kBlend, xs, ys, count);
        c.pixel = pixel;
        c.percent = percent;
    }
    void TexturePolygonF(const float* xs, const float* ys, int count, yBitmap* texture, bool hasKey,
                         uint32_t key, float brightness, float a1, float b1, float c1, float a2,
                         float b2, float c2, float a3, float b3, float c3) override
    {
        yRecordedCall& c = Add(yRecordedCall::kTexture, xs, ys, count);
        c.texture = texture;
        c.hasKey = hasKey;
        c.key = key;
        c.brightness = brightness;
        const float k[9] = {a1, b1, c1, a2, b2, c2, a3, b3, c3};
        for (int i = 0; i < 9; i++)
            c.coefficients[i] = k[i];
    }
    void LineF(float x1, float y1, float x2, float y2, uint32_t pixel) override
    {
        const float xs[2] = {x1, x2};
        const float ys[2] = {y1, y2};
        yRecordedCall& c = Add(yRecordedCall::kLine, xs, ys, 2);
        c.pixel = pixel;
    }

    std::vector<yRecordedCall> calls;

private:
    yRecordedCall& Add(yRecordedCall::Kind kind, const float* xs, const float* ys, int count)
    {
        calls.push_back({});
        yRecordedCall& c = calls.back();
        c.kind = kind;
        c.xs.assign(xs, xs + count);
        c.ys.assign(ys, ys + count);
        return c;
    }
};
