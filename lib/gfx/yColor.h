// Colour records that cross the graphics interface, the RGB/HSV models and
// the palette with its stream form.
#pragma once

#include <cstdint>

class yInput;
class yOutput;

// Alpha 255 is opaque.
struct yRGBColor {
    uint8_t red;
    uint8_t green;
    uint8_t blue;
    uint8_t alpha;
};

// hue in degrees [0, 360), saturation and value 0..100; alpha is carried
// unchanged to and from yRGBColor.
struct yHSVColor {
    float hue;
    float saturation;
    float value;
    uint8_t alpha;
};

void HSVToRGB(yRGBColor* out, const yHSVColor* in);
void RGBToHSV(yHSVColor* out, const yRGBColor* in);
// Weighted gray written into red, green and blue; also returned.
uint8_t ColorToGray(yRGBColor* c);
// New saturation (percent) keeping hue and weighted brightness.
void SetSaturation(yRGBColor* c, float percent);

// A counted table of colours. Stream form: count (32-bit LE), then red,
// green, blue bytes per entry; alpha is not stored and reads as 255.
class yPalette {
public:
    yPalette();
    virtual void Done();  // frees the entries
    virtual ~yPalette();

    bool Create(uint32_t count);  // contents undefined
    bool Load(yInput* in);
    bool Save(yOutput* out);

    uint32_t count;
    yRGBColor* entries;  // owned

    yPalette(const yPalette&) = delete;
    yPalette& operator=(const yPalette&) = delete;
};
