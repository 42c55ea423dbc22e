/*
 * Converts colours between byte RGB and HSV, reduces them to gray or changes their saturation in
 * place, and holds palettes with their stream form. The colour arithmetic runs in float, and
 * RoundToByte brings the results of HSVToRGB and SetSaturation back to 0..255. Create and Load
 * both start with Done, so old entries go first and a failed Load leaves count at 0.
 */
#include "lib/gfx/yColor.h"

#include <cmath>
#include <cstdlib>

#include "lib/base/yError.h"
#include "lib/base/yStream.h"

namespace {

// floor(x + 0.5) limited to a byte; NaN gives 0.
uint8_t RoundToByte(float x)
{
    float v = std::floor(x + 0.5f);
    // The negated test also catches NaN, whose conversion to an integer would be undefined.
    if (!(v >= 0.0f))
        return 0;
    if (v > 255.0f)
        return 255;
    return static_cast<uint8_t>(v);
}

float Clamp100(float x)
{
    if (!(x >= 0.0f))
        return 0.0f;
    return x > 100.0f ? 100.0f : x;
}

}  // namespace

void HSVToRGB(yRGBColor* out, const yHSVColor* in)
{
    // fmod keeps the sign of its argument, so -30 stays -30 and one added turn makes it 330.
    float hue = std::fmod(in->hue, 360.0f);
    while (hue < 0.0f)
        hue += 360.0f;
    float s = Clamp100(in->saturation);
    // v becomes the largest channel and p the smallest, and the third slides between them within
    // each 60 degree sector. Hue 80 with saturation and value 100 gives v = 255, p = 0 and red 255
    // * 40 / 60 = 170.
    float v = Clamp100(in->value) * 2.55f;
    float p = v - s * v / 100.0f;
    float r, g, b;
    if (hue <= 60.0f) {
        r = v;
        g = p + (v - p) * hue / 60.0f;
        b = p;
    } else if (hue <= 120.0f) {
        r = p + (v - p) * (120.0f - hue) / 60.0f;
        g = v;
        b = p;
    } else if (hue <= 180.0f) {
        r = p;
        g = v;
        b = p + (v - p) * (hue - 120.0f) / 60.0f;
    } else if (hue <= 240.0f) {
        r = p;
        g = p + (v - p) * (240.0f - hue) / 60.0f;
        b = v;
    } else if (hue <= 300.0f) {
        r = p + (v - p) * (hue - 240.0f) / 60.0f;
        g = p;
        b = v;
    } else {
        r = v;
        g = p;
        b = p + (v - p) * (360.0f - hue) / 60.0f;
    }
    out->red = RoundToByte(r);
    out->green = RoundToByte(g);
    out->blue = RoundToByte(b);
    out->alpha = in->alpha;
}

void RGBToHSV(yHSVColor* out, const yRGBColor* in)
{
    float r = in->red, g = in->green, b = in->blue;
    out->alpha = in->alpha;
    // Gray has no hue, and returning here keeps range and mx from being zero divisors below.
    if (in->red == in->green && in->green == in->blue) {
        out->hue = 0.0f;
        out->saturation = 0.0f;
        out->value = r / 2.55f;
        return;
    }
    float mx = std::fmax(r, std::fmax(g, b));
    float mn = std::fmin(r, std::fmin(g, b));
    float range = mx - mn;
    out->value = mx / 2.55f;
    out->saturation = range * 100.0f / mx;
    if (r >= g && r >= b) {
        // More blue than green counts back from a full turn: (255, 0, 51) has range 255 and hue
        // 360 - 51 * 60 / 255 = 348.
        out->hue = g < b ? 360.0f - (b - g) * 60.0f / range : (g - b) * 60.0f / range;
    } else if (g >= b) {
        out->hue = 120.0f + (b - r) * 60.0f / range;
    } else {
        out->hue = 240.0f + (r - g) * 60.0f / range;
    }
}

uint8_t ColorToGray(yRGBColor* c)
{
    float gray = std::floor(0.31f * c->red + 0.58f * c->green + 0.11f * c->blue);
    uint8_t v = gray < 0.0f ? 0 : gray > 255.0f ? 255 : static_cast<uint8_t>(gray);
    c->red = c->green = c->blue = v;
    return v;
}

void SetSaturation(yRGBColor* c, float percent)
{
    float ch[3] = {static_cast<float>(c->red), static_cast<float>(c->green),
                   static_cast<float>(c->blue)};
    int hi = 0, lo = 0;
    for (int i = 1; i < 3; i++) {
        if (ch[i] > ch[hi])
            hi = i;
        if (ch[i] < ch[lo])
            lo = i;
    }
    if (ch[hi] == ch[lo])
        return;
    // The indices add up to 3, and hi and lo differ because equal channels have returned.
    int mid = 3 - hi - lo;
    float s = Clamp100(percent) / 100.0f;
    float largest = ch[hi];
    // The largest channel stays and the middle one keeps its relative place, which preserves the
    // hue; factor then restores the weighted brightness. (200, 100, 50) at 50 percent becomes 200,
    // 133.3, 100 and, scaled by 125.5 / 150.3, ends as (167, 111, 83).
    float newLow = (1.0f - s) * largest;
    float n[3];
    n[hi] = largest;
    n[lo] = newLow;
    n[mid] = newLow + (ch[mid] - ch[lo]) / (ch[hi] - ch[lo]) * (largest - newLow);
    float factor = (0.31f * ch[0] + 0.58f * ch[1] + 0.11f * ch[2]) /
                   (0.31f * n[0] + 0.58f * n[1] + 0.11f * n[2]);
    c->red = RoundToByte(n[0] * factor);
    c->green = RoundToByte(n[1] * factor);
    c->blue = RoundToByte(n[2] * factor);
}

yPalette::yPalette() : count(0), entries(nullptr)
{
}

yPalette::~yPalette()
{
    std::free(entries);
}

void yPalette::Done()
{
    std::free(entries);
    entries = nullptr;
    count = 0;
}

bool yPalette::Create(uint32_t newCount)
{
    Done();
    // One spare entry keeps an empty palette a valid allocation.
    entries = static_cast<yRGBColor*>(
        std::malloc((static_cast<size_t>(newCount) + 1) * sizeof(yRGBColor)));
    if (!entries) {
        OutOfMemory();
        return false;
    }
    count = newCount;
    return true;
}

bool yPalette::Load(yInput* in)
{
    Done();
    uint32_t n = in->ReadLongLE();
    if (!in->ok)
        return false;
    if (static_cast<uint64_t>(n) * sizeof(yRGBColor) > 0xFFFFFFFFu) {
        OutOfMemory();
        return false;
    }
    // A damaged count must not allocate more than the stream holds.
    if (static_cast<uint64_t>(n) * 3 > in->BytesLeft()) {
        in->RaiseEndOfFile();
        return false;
    }
    if (!Create(n))
        return false;
    for (uint32_t i = 0; i < n; i++) {
        entries[i].red = static_cast<uint8_t>(in->ReadByte());
        entries[i].green = static_cast<uint8_t>(in->ReadByte());
        entries[i].blue = static_cast<uint8_t>(in->ReadByte());
        entries[i].alpha = 255;
    }
    // Read errors are tested once, after the loop, and drop the entries already read.
    if (!in->ok) {
        Done();
        return false;
    }
    return true;
}

bool yPalette::Save(yOutput* out)
{
    out->WriteLongLE(count);
    for (uint32_t i = 0; i < count; i++) {
        uint8_t rgb[3] = {entries[i].red, entries[i].green, entries[i].blue};
        out->Write(rgb, 3);
    }
    return out->ok != 0;
}
