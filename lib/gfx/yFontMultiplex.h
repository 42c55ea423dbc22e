// A font over up to eight other fonts, switched by the bytes 16..23 in a
// text (byte 16 + i selects font i). Labels mark their hotkey letter with
// byte 17 before and byte 16 after it. The fonts are not owned and must
// outlive this one.
#pragma once

#include <cstdint>

#include "lib/gfx/yFont.h"

class yFontMultiplex : public yFont {
public:
    static constexpr int kFontCount = 8;

    yFontMultiplex();

    // Always true; any font may be null.
    bool Create(yFont* f0, yFont* f1, yFont* f2, yFont* f3, yFont* f4, yFont* f5, yFont* f6,
                yFont* f7);
    // An index of 8 or more means 0.
    void SetCurrent(uint32_t index);
    uint32_t GetCurrent() const { return current; }
    yFont* GetFont(uint32_t index) const;
    void SetFont(uint32_t index, yFont* font);

    // Single characters and the metrics come from the current font; a null
    // font measures and draws nothing and counts as transparent.
    int Height() override;
    int CharWidth(uint8_t ch) override;
    int StringWidth(const char* text) override;
    int DrawChar(yRegion* region, int x, int y, uint8_t ch) override;
    int DrawString(yRegion* region, int x, int y, const char* text) override;
    int LineGap() override;
    bool IsTransparent() override;

private:
    // Measures or draws a text run by run.
    int Runs(yRegion* region, int x, int y, const char* text, bool draw);

    uint32_t current = 0;
    yFont* fonts[kFontCount];
};
