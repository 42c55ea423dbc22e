// The one interface through which texts are measured and drawn.
// A text is a byte string that ends at the first NUL or line feed; callers
// draw multi-line texts line by line. Codes without a glyph have width 0.
// (x, y) is the top-left corner of the first glyph's cell; every draw
// returns the advance in pixels.
#pragma once

#include <cstdint>

class yRegion;

class yFont {
public:
    yFont() = default;

    virtual void Done();
    virtual int Height() = 0;
    virtual int CharWidth(uint8_t ch) = 0;
    virtual int StringWidth(const char* text);
    virtual int DrawChar(yRegion* region, int x, int y, uint8_t ch) = 0;
    virtual int DrawString(yRegion* region, int x, int y, const char* text);
    virtual int LineGap() = 0;
    // True when the glyphs leave the background between their strokes visible,
    // so the caller paints the background itself.
    virtual bool IsTransparent() = 0;

    virtual ~yFont();

    // printf rules; at most 511 characters are drawn.
    int Printf(yRegion* region, int x, int y, const char* format, ...)
        __attribute__((format(printf, 5, 6)));
    // Decimal digits without sign or leading zeros (a single 0 for 0).
    int DrawNumber(yRegion* region, int x, int y, uint32_t value);
    // The lowest `digits` digits with leading zeros; nothing below 1.
    int DrawNumberDigits(yRegion* region, int x, int y, uint32_t value, int digits);
    // The lowest digits (at least one, at most `places`) after blanks, so that
    // exactly `places` characters are drawn; nothing below 1.
    int DrawNumberRight(yRegion* region, int x, int y, uint32_t value, int places);

    // Longest text of the number helpers; larger counts are clamped to it.
    static constexpr int kMaxNumberLength = 255;

    yFont(const yFont&) = delete;
    yFont& operator=(const yFont&) = delete;
};

// True for the bytes that end a text.
inline bool IsTextEnd(char c)
{
    return c == 0 || c == '\n';
}
