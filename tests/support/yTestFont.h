// A small opaque block font for tests of screens and widgets: fixed cells
// with a pattern per character, so that pictures do not depend on any font
// data.
#pragma once

#include <cstdint>

#include "lib/gfx/yFont.h"
#include "lib/gfx/yRegion.h"

// Opaque block font: every cell is CharWidth x 7 pixels, filled with paper,
// with a 3x5 pattern taken from the character's bits in ink.
class yTestFont : public yFont {
public:
    uint32_t ink = 0x0000;
    uint32_t paper = 0xFFFF;
    int Height() override { return 7; }
    int CharWidth(uint8_t ch) override { return ch >= 32 && ch < 127 ? 5 : 0; }
    int LineGap() override { return 1; }
    bool IsTransparent() override { return false; }
    int DrawChar(yRegion* region, int x, int y, uint8_t ch) override
    {
        const int w = CharWidth(ch);
        if (w == 0)
            return 0;
        region->FillRect(x, y, w, 7, paper);
        if (ch == ' ')
            return w;
        const uint32_t bits = uint32_t(ch) * 2654435761u;
        for (int r = 0; r < 5; ++r)
            for (int c = 0; c < 3; ++c)
                if ((bits >> (r * 3 + c + 7)) & 1)
                    region->PutPixel(x + 1 + c, y + 1 + r, ink);
        // A column on the left marks where each glyph starts.
        region->VLine(x + 1, y + 1, 5, ink);
        return w;
    }
};
