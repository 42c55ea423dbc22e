/*
 * Loads up to 256 glyph bitmaps through the resource manager and copies them to a region. Create
 * looks up each code's name and keeps one resource reference per glyph; Done looks the same names
 * up again to return them, so prefix and manager must stay unchanged in between. Drawing only
 * reads the glyph table and the values set by SetMode.
 */
#include "lib/gfx/yFontSB.h"

#include <cstdio>
#include <cstring>

#include "lib/gfx/yBitmap.h"
#include "lib/gfx/yRegion.h"
#include "lib/res/yRes.h"
#include "lib/res/yResManager.h"

// Create gets no glyphs until a function is set here.
yBitmap* (*yFontSB::ResourceBitmap)(yRes* res) = nullptr;

namespace {
// The prefix, two hex digits and the NUL.
constexpr int kGlyphNameSize = 64 + 2;
}  // namespace

yFontSB::yFontSB()
{
    for (yBitmap*& glyph : glyphs)
        glyph = nullptr;
    prefix[0] = 0;
}

void yFontSB::GlyphName(char* name, int ch) const
{
    static const char hex[] = "0123456789abcdef";
    size_t n = strlen(prefix);
    memcpy(name, prefix, n);
    // High digit first: code 233 splits into 14 and 9, giving e9.
    name[n] = hex[(ch >> 4) & 15];
    name[n + 1] = hex[ch & 15];
    name[n + 2] = 0;
}

bool yFontSB::Create(yResManager* res, const char* prefix, int mode, uint32_t key, uint32_t add)
{
    height = 0;
    // Longer prefixes are cut to the 63 characters the field holds.
    snprintf(this->prefix, sizeof this->prefix, "%s", prefix);
    resources = res;
    for (int ch = 0; ch < 256; ++ch) {
        // Entries are overwritten without giving references back, so Done must come before a
        // second Create.
        glyphs[ch] = nullptr;
        char name[kGlyphNameSize];
        GlyphName(name, ch);
        yRes* found = res ? res->FindRes(name, "bitmap") : nullptr;
        yBitmap* bitmap = found && ResourceBitmap ? ResourceBitmap(found) : nullptr;
        if (!bitmap) {
            if (found)
                --found->refcount;  // a bitmap resource without a bitmap is no glyph
            continue;
        }
        glyphs[ch] = bitmap;
        // Glyphs hang from the top edge, so the tallest one sets the line height.
        if (bitmap->GetHeight() > height)
            height = bitmap->GetHeight();
    }
    SetMode(mode, key, add);
    return true;
}

void yFontSB::SetMode(int mode, uint32_t key, uint32_t add)
{
    this->mode = mode;
    this->key = key;
    this->add = add;
}

void yFontSB::Done()
{
    for (int ch = 0; ch < 256; ++ch) {
        if (!glyphs[ch])
            continue;
        char name[kGlyphNameSize];
        GlyphName(name, ch);
        // This lookup takes one reference; Create took the other.
        yRes* found = resources ? resources->FindRes(name, "bitmap") : nullptr;
        if (found)
            found->refcount -= 2;
        // With the entry cleared, a second Done gives nothing back twice.
        glyphs[ch] = nullptr;
    }
}

int yFontSB::Height()
{
    return height;
}

int yFontSB::CharWidth(uint8_t ch)
{
    return glyphs[ch] ? glyphs[ch]->GetWidth() : 0;
}

int yFontSB::LineGap()
{
    // A quarter of the height but at least 1: height 18 gives 4, height 3 gives 1.
    return height / 4 > 1 ? height / 4 : 1;
}

bool yFontSB::IsTransparent()
{
    return mode != kOpaque;
}

int yFontSB::DrawChar(yRegion* region, int x, int y, uint8_t ch)
{
    yBitmap* glyph = glyphs[ch];
    if (!glyph)
        return 0;
    if (mode == kOpaque)
        region->PutBitmap(x, y, glyph);
    else if (mode == kKeyed)
        region->PutBitmapKeyed(x, y, glyph, key);
    else if (mode == kKeyedAdd)
        region->PutBitmapKeyedAdd(x, y, glyph, key, add);
    // An unknown mode draws nothing but still advances.
    return glyph->GetWidth();
}
