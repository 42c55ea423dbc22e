/*
 * Splits a text at the switch bytes and passes each stretch to the font selected at that point.
 * Measuring and drawing share Runs, so both break the text alike and add up advances the same way.
 * Switching inside a text is local to that call and leaves current as it was.
 */
#include "lib/gfx/yFontMultiplex.h"

namespace {
bool IsSwitch(uint8_t c)
{
    return c >= 16 && c <= 23;
}
}  // namespace

yFontMultiplex::yFontMultiplex()
{
    for (yFont*& font : fonts)
        font = nullptr;
}

bool yFontMultiplex::Create(yFont* f0, yFont* f1, yFont* f2, yFont* f3, yFont* f4, yFont* f5,
                            yFont* f6, yFont* f7)
{
    yFont* given[kFontCount] = {f0, f1, f2, f3, f4, f5, f6, f7};
    for (int i = 0; i < kFontCount; ++i)
        fonts[i] = given[i];
    current = 0;
    return true;
}

void yFontMultiplex::SetCurrent(uint32_t index)
{
    current = index < kFontCount ? index : 0;
}

yFont* yFontMultiplex::GetFont(uint32_t index) const
{
    return fonts[index < kFontCount ? index : 0];
}

void yFontMultiplex::SetFont(uint32_t index, yFont* font)
{
    fonts[index < kFontCount ? index : 0] = font;
}

int yFontMultiplex::Height()
{
    return fonts[current] ? fonts[current]->Height() : 0;
}

int yFontMultiplex::CharWidth(uint8_t ch)
{
    return fonts[current] ? fonts[current]->CharWidth(ch) : 0;
}

int yFontMultiplex::DrawChar(yRegion* region, int x, int y, uint8_t ch)
{
    return fonts[current] ? fonts[current]->DrawChar(region, x, y, ch) : 0;
}

int yFontMultiplex::LineGap()
{
    return fonts[current] ? fonts[current]->LineGap() : 0;
}

bool yFontMultiplex::IsTransparent()
{
    return fonts[current] ? fonts[current]->IsTransparent() : true;
}

int yFontMultiplex::StringWidth(const char* text)
{
    return Runs(nullptr, 0, 0, text, false);
}

int yFontMultiplex::DrawString(yRegion* region, int x, int y, const char* text)
{
    return Runs(region, x, y, text, true);
}

int yFontMultiplex::Runs(yRegion* region, int x, int y, const char* text, bool draw)
{
    uint32_t index = current;
    int total = 0;
    const uint8_t* p = reinterpret_cast<const uint8_t*>(text);
    while (!IsTextEnd(char(*p))) {
        // A stretch of more than 255 bytes goes out in pieces with the same font; the last place
        // is kept for the NUL.
        char run[256];
        int n = 0;
        while (n < 255 && !IsTextEnd(char(*p)) && !IsSwitch(*p))
            run[n++] = char(*p++);
        run[n] = 0;
        // The stretch of a null font is skipped without advance, so the following text closes up.
        if (yFont* font = fonts[index])
            total += draw ? font->DrawString(region, x + total, y, run) : font->StringWidth(run);
        // After a full piece p may also stand at ordinary text, and at the end it stands on the
        // terminator; neither is consumed. The bytes 17, F, 16, i, l, e draw F with font 1 and ile
        // with font 0.
        if (IsSwitch(*p))
            index = uint32_t(*p++ - 16);
    }
    return total;
}
