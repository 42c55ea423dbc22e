// Scalable font drawn from built-in stroke glyphs in a 128-unit design cell,
// with a pen of any width and height, in one colour. Needs no resources.
//
// Glyph format (bytes, coordinates and angles signed): the advance in design
// units, then commands until a byte of 0xD0 or more:
//   0x00-0xAF x1 y1 x2 y2        stroke; high nibble = cap of the first end,
//                                low nibble = cap of the second end
//   0xB0-0xBF cx cy rx ry a0 a1  elliptic arc from a0 sweeping a1, in units of
//                                pi/64; bit 0 extends the start by the pen,
//                                bit 1 the end
//   0xC0 x y rx ry               dot: filled rectangle around (x, y)
//   0xC1-0xCF x y rx ry          filled ellipse around (x, y)
// x runs right, y down from the cell's top; the baseline is at y 88,
// capitals span y 8..88.
// Caps: 0 flat, 1 extended by half the pen, 2 round; horizontal strokes also
// extend for 8 and vertical ones for 4; other diagonal caps 3..10 cut the end
// (k = cap - 2: a horizontal cut when k % 3 != 0, a vertical cut when
// k / 3 != 0; 1 at the end point, 2 half the pen beyond it).
#pragma once

#include <cstdint>

#include "lib/gfx/yFont.h"

// 256 entries by character code; null where there is no glyph.
extern const uint8_t* const kVBIGlyphs[256];

class yFontVBI : public yFont {
public:
    // Every pixel position and extent is limited to this far either way,
    // whatever the size, scale, pen and spacing.
    static constexpr int kReach = 1 << 16;

    yFontVBI() = default;

    bool Create(uint32_t colour, int size, float xScale, float penX, float penY, bool pixelSnap,
                float letterSpacing);

    int Height() override;
    int CharWidth(uint8_t ch) override;
    int DrawChar(yRegion* region, int x, int y, uint8_t ch) override;
    int LineGap() override;
    bool IsTransparent() override;

    virtual uint32_t GetColor();
    virtual float GetXScale();
    virtual float GetPenX();
    virtual float GetPenY();
    virtual bool GetPixelSnap();
    virtual float GetLetterSpacing();
    virtual void SetColor(uint32_t colour);
    virtual void SetSize(int size);
    virtual void SetXScale(float xScale);
    virtual void SetPen(float penX, float penY);
    virtual void SetPixelSnap(bool pixelSnap);
    virtual void SetLetterSpacing(float letterSpacing);

    // The built-in glyph of ch, null for codes without one.
    static const uint8_t* GetGlyph(uint8_t ch);
    // Advance of any glyph string in pixels with this font's size and spacing.
    int GlyphWidth(const uint8_t* glyph);
    // Draws any glyph string of the format above as DrawChar does; returns its
    // advance. The data builder draws its symbols with it.
    int DrawGlyph(yRegion* region, int x, int y, const uint8_t* glyph);

protected:
    float xScale = 1.0f;
    float penX = 0.0f;
    float penY = 0.0f;
    float letterSpacing = 0.0f;
    uint32_t colour = 0;
    int size = 0;
    bool pixelSnap = false;

private:
    void DrawCommands(yRegion* region, const uint8_t* p);
    void FillEllipse(yRegion* region, float cx, float cy, float rx, float ry);
    void DrawArc(yRegion* region, const uint8_t* p);
    void DrawDot(yRegion* region, float x, float y, float rx, float ry);
    void DrawAxisStroke(yRegion* region, float x1, float y1, float x2, float y2, int cap1, int cap2,
                        bool vertical);
    bool DrawDiagonal(yRegion* region, float x1, float y1, float x2, float y2, int cap1, int cap2);
};
