/*
 * Supplies the shared text routines on top of a font's own CharWidth and DrawChar. StringWidth and
 * DrawString walk the text up to its end, while Printf and the number helpers build their text in
 * a local buffer and hand it to DrawString, so a font that overrides DrawString changes them too.
 */
#include "lib/gfx/yFont.h"

#include <cstdarg>
#include <cstdio>

void yFont::Done()
{
}

yFont::~yFont() = default;

int yFont::StringWidth(const char* text)
{
    int width = 0;
    for (; !IsTextEnd(*text); ++text)
        width += CharWidth(uint8_t(*text));
    return width;
}

int yFont::DrawString(yRegion* region, int x, int y, const char* text)
{
    int advance = 0;
    // The pen moves by what DrawChar returns, not by CharWidth.
    for (; !IsTextEnd(*text); ++text)
        advance += DrawChar(region, x + advance, y, uint8_t(*text));
    return advance;
}

int yFont::Printf(yRegion* region, int x, int y, const char* format, ...)
{
    char buffer[512];
    va_list args;
    va_start(args, format);
    vsnprintf(buffer, sizeof buffer, format, args);
    va_end(args);
    return DrawString(region, x, y, buffer);
}

namespace {
// Writes the lowest `count` digits of value, with leading zeros, ending at end.
void PutDigits(char* end, uint32_t value, int count)
{
    // Fills from the right: 1234 with count 3 gives 234, and 7 with count 3 gives 007, since a
    // used-up value yields zeros.
    for (int i = 0; i < count; ++i) {
        *--end = char('0' + value % 10);
        value /= 10;
    }
}

int DigitCount(uint32_t value)
{
    int n = 1;
    while (value >= 10) {
        value /= 10;
        ++n;
    }
    return n;
}
}  // namespace

int yFont::DrawNumber(yRegion* region, int x, int y, uint32_t value)
{
    return DrawNumberDigits(region, x, y, value, DigitCount(value));
}

int yFont::DrawNumberDigits(yRegion* region, int x, int y, uint32_t value, int digits)
{
    if (digits < 1)
        return 0;
    if (digits > kMaxNumberLength)
        digits = kMaxNumberLength;
    char buffer[kMaxNumberLength + 1];
    buffer[digits] = 0;
    PutDigits(buffer + digits, value, digits);
    return DrawString(region, x, y, buffer);
}

int yFont::DrawNumberRight(yRegion* region, int x, int y, uint32_t value, int places)
{
    if (places < 1)
        return 0;
    if (places > kMaxNumberLength)
        places = kMaxNumberLength;
    int digits = DigitCount(value);
    if (digits > places)
        digits = places;
    char buffer[kMaxNumberLength + 1];
    // Blanks fill what the digits leave: 42 in 5 places gets three blanks, while 12345 in 3 places
    // is cut to 345.
    for (int i = 0; i < places - digits; ++i)
        buffer[i] = ' ';
    buffer[places] = 0;
    PutDigits(buffer + places, value, digits);
    return DrawString(region, x, y, buffer);
}
