// Bitmap font: one bitmap resource per character code, named by a prefix and
// the code as two lower-case hex digits ("font_n_41" for 'A'). Glyphs of
// different heights align at their top edges.
#pragma once

#include <cstdint>

#include "lib/gfx/yFont.h"

class yBitmap;
class yRes;
class yResManager;

class yFontSB : public yFont {
public:
    // Glyph drawing modes.
    static constexpr int kOpaque = 0;
    static constexpr int kKeyed = 1;
    static constexpr int kKeyedAdd = 2;  // key skipped, add added to every other pixel

    yFontSB();

    // Always true; a font without any glyph is still made.
    bool Create(yResManager* res, const char* prefix, int mode, uint32_t key, uint32_t add);
    void SetMode(int mode, uint32_t key, uint32_t add);

    // Gives back the glyph resources; call it before their file is released.
    void Done() override;
    int Height() override;
    int CharWidth(uint8_t ch) override;
    int DrawChar(yRegion* region, int x, int y, uint8_t ch) override;
    int LineGap() override;
    bool IsTransparent() override;

    yBitmap* GetGlyph(uint8_t ch) const { return glyphs[ch]; }
    const char* GetPrefix() const { return prefix; }

    // The bitmap held by a found "bitmap" (or "bitmap_transp") resource.
    static yBitmap* (*ResourceBitmap)(yRes* res);

private:
    void GlyphName(char* name, int ch) const;

    uint32_t key = 0;
    uint32_t add = 0;
    int height = 0;
    int mode = 0;
    yResManager* resources = nullptr;
    yBitmap* glyphs[256];
    char prefix[64];
};
