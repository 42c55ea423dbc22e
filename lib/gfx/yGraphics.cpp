/*
 * Gives a graphics driver its fallback behaviour and supplies the RGB565 layer on top. The base
 * class acts as a driver that is switched off: queries return zero, null or false, and setup calls
 * set an error and fail. GrabScreen joins the virtual operations: it asks for the screen region,
 * creates a bitmap of the grab size and lets the region copy itself into it. The 16-bit class adds
 * colour conversion, a big-endian size header with little-endian pixels for stored bitmaps, and a
 * table for shading. BuildShadeTable has to succeed before yGraphics16::Shade is called, because
 * Shade indexes the table directly.
 */
#include "lib/gfx/yGraphics.h"

#include <cmath>
#include <cstdlib>
#include <cstring>

#include "lib/base/yError.h"
#include "lib/base/yNewInit.h"
#include "lib/base/yStream.h"
#include "lib/gfx/yBitmap.h"
#include "lib/gfx/yRegion.h"

yGraphics::~yGraphics()
{
}

void yGraphics::Done()
{
    // Both calls are virtual, and the base IsOn() answers false. A driver that overrides
    // GraphicsOff() must therefore override IsOn() too, or Done() skips the shutdown. The
    // destructor does not call Done(), so the owner has to do it before deleting.
    if (IsOn())
        GraphicsOff();
}

bool yGraphics::IsOn()
{
    return false;
}

bool yGraphics::GraphicsOn(yRegion** out, int, int, bool, int, int, int, int)
{
    // Clearing the result first means that a caller who ignores the return value finds null and
    // not an old pointer.
    if (out)
        *out = nullptr;
    SetError("GraphicsOn() not implemented for this Gfx driver\n");
    return false;
}

yRegion* yGraphics::GetScreenRegion()
{
    return nullptr;
}
yRegion* yGraphics::GetBackRegion()
{
    return nullptr;
}
void yGraphics::Present()
{
}
uint32_t yGraphics::GetCapabilities()
{
    return 0;
}
int yGraphics::GetWidth()
{
    return 0;
}
int yGraphics::GetHeight()
{
    return 0;
}
int yGraphics::GetWindowX()
{
    return 0;
}
int yGraphics::GetWindowY()
{
    return 0;
}
int yGraphics::GetGrabWidth()
{
    return GetWidth();
}
int yGraphics::GetGrabHeight()
{
    return GetHeight();
}
bool yGraphics::RepaintNeeded()
{
    return false;
}
bool yGraphics::CloseRequested()
{
    return false;
}
void yGraphics::SetFilterMode(int)
{
}

bool yGraphics::GrabScreen(yBitmap** out, bool, bool, bool)
{
    *out = nullptr;
    yRegion* screen = GetScreenRegion();
    if (!screen) {
        SetError("GrabScreen() without a screen\n");
        return false;
    }
    if (!CreateBitmap(out, GetGrabWidth(), GetGrabHeight()))
        return false;
    // yRegion::GetBitmap works relative to the region's origin and copies just what lies inside
    // its clip. Bitmap pixels beyond that keep what CreateBitmap left in them.
    screen->GetBitmap(*out, 0, 0);
    return true;
}

void yGraphics::GraphicsOff()
{
}

bool yGraphics::SetupMouse(yMouse** out)
{
    if (out)
        *out = nullptr;
    SetError("SetupMouse() not implemented for this Gfx driver\n");
    return false;
}

yMouse* yGraphics::GetMouse()
{
    return nullptr;
}

bool yGraphics::SetupKeyboard(yKeyboard** out)
{
    if (out)
        *out = nullptr;
    SetError("SetupKeyboard() not implemented for this Gfx driver\n");
    return false;
}

yKeyboard* yGraphics::GetKeyboard()
{
    return nullptr;
}
float yGraphics::GetPixelAspect()
{
    return 1.0f;
}
void yGraphics::ReservedSlot()
{
}
uint32_t yGraphics::ColorToPixel(const yRGBColor*)
{
    return 0;
}

yRGBColor yGraphics::PixelToColor(uint32_t)
{
    return yRGBColor{0, 0, 0, 255};
}

uint32_t yGraphics::HSVToPixel(const yHSVColor* color)
{
    yRGBColor rgb;
    // The detour through RGB ends in the virtual ColorToPixel, so a driver that overrides the RGB
    // conversions gets matching HSV ones as well.
    HSVToRGB(&rgb, color);
    return ColorToPixel(&rgb);
}

yHSVColor yGraphics::PixelToHSV(uint32_t pixel)
{
    yRGBColor rgb = PixelToColor(pixel);
    yHSVColor hsv;
    RGBToHSV(&hsv, &rgb);
    return hsv;
}

uint32_t yGraphics::Shade(uint32_t pixel, float percent)
{
    yHSVColor hsv = PixelToHSV(pixel);
    // Only the value component is scaled, so hue and saturation stay as they are: 50 percent
    // halves the value. Percentages above 100 raise it, and no limit is applied here.
    hsv.value *= percent / 100.0f;
    return HSVToPixel(&hsv);
}

int ShadeLevel(float percent)
{
    // Adding 0.5 before floor rounds to the nearest level: 10 percent gives 3.6 and so level 3,
    // 100 percent gives 31.5 and so level 31.
    float level = std::floor(percent * 0.31f + 0.5f);
    if (!(level >= 0.0f))
        return 0;  // also NaN
    // Limiting the float before the cast matters, since converting a float that does not fit in an
    // int is undefined.
    if (level > 31.0f)
        return 31;
    return static_cast<int>(level);
}

yGraphics16::yGraphics16() : shadeTable(nullptr)
{
}

yGraphics16::~yGraphics16()
{
    std::free(shadeTable);
}

bool yGraphics16::BuildShadeTable()
{
    // A repeated call keeps the allocation and fills it again. After a failed allocation
    // shadeTable is still null.
    if (!shadeTable) {
        shadeTable = static_cast<uint16_t*>(std::malloc(kShadeTableSize * sizeof(uint16_t)));
        if (!shadeTable) {
            OutOfMemory();
            return false;
        }
    }
    for (int level = 0; level < kShadeLevels; level++) {
        // The fields scale independently; build the three small tables once.
        uint16_t red[32], green[64], blue[32];
        // Adding 15 before dividing by 31 rounds to nearest. Level 31 returns v itself and level 0
        // gives 0; red 31 at level 16 becomes (496 + 15) / 31 = 16.
        for (int v = 0; v < 32; v++) {
            red[v] = static_cast<uint16_t>(((v * level + 15) / 31) << 11);
            blue[v] = static_cast<uint16_t>((v * level + 15) / 31);
        }
        for (int v = 0; v < 64; v++)
            green[v] = static_cast<uint16_t>(((v * level + 15) / 31) << 5);
        uint16_t* row = shadeTable + level * 65536;
        for (int p = 0; p < 65536; p++)
            row[p] = static_cast<uint16_t>(red[p >> 11] | green[(p >> 5) & 63] | blue[p & 31]);
    }
    return true;
}

uint32_t yGraphics16::NumColors()
{
    return 65536;
}
bool yGraphics16::UsesPalette()
{
    return false;
}
// Still null at this level, so GrabScreen fails with its error until a driver overrides this.
yRegion* yGraphics16::GetScreenRegion()
{
    return nullptr;
}

bool yGraphics16::CreateBitmap(yBitmap** out, int width, int height)
{
    *out = NewInit<yBitmap16>([&](yBitmap16* b) { return b->Init(width, height, this); });
    return *out != nullptr;
}

bool yGraphics16::LoadBitmap(yBitmap** out, yInput* in)
{
    *out = nullptr;
    int width = in->ReadWordBE();
    int height = in->ReadWordBE();
    if (!in->ok)
        return false;
    // The product needs 64 bits: 65535 x 65535 pixels of two bytes exceed even an unsigned 32-bit
    // number.
    uint64_t bytes = static_cast<uint64_t>(width) * static_cast<uint64_t>(height) * 2;
    // A damaged size must not allocate more than the stream holds.
    if (bytes > in->BytesLeft()) {
        in->RaiseEndOfFile();
        return false;
    }
    if (!CreateBitmap(out, width, height))
        return false;
    // The cast relies on CreateBitmap producing a yBitmap16. A driver that overrides CreateBitmap
    // with another bitmap type must override LoadBitmap too.
    yBitmap16* bitmap = static_cast<yBitmap16*>(*out);
    uint16_t* pixels = bitmap->GetPixels();
    if (bytes)
        in->ReadBlock(pixels, static_cast<int32_t>(bytes));
    // Pixels are stored little-endian: assemble each in place from its bytes.
    const uint8_t* raw = reinterpret_cast<const uint8_t*>(pixels);
    // Both bytes of a pixel are read before that same pixel is overwritten, so no second buffer is
    // needed. Bytes 34 12 (hex) become 0x1234 whatever the byte order of the machine. After a
    // failed read the result is discarded below.
    for (uint64_t i = 0; i < bytes / 2; i++)
        pixels[i] = static_cast<uint16_t>(raw[2 * i] | raw[2 * i + 1] << 8);
    if (!in->ok) {
        bitmap->Done();
        delete bitmap;
        *out = nullptr;
        return false;
    }
    return true;
}

bool yGraphics16::SaveBitmap(yOutput* out, yBitmap* bitmap)
{
    int width = bitmap->GetWidth();
    int height = bitmap->GetHeight();
    // The record holds 16-bit sizes; a larger bitmap would be stored damaged.
    if (width > 65535 || height > 65535) {
        // Refusing before the first write keeps a partial record out of the stream.
        SetErrorF("bitmap of %d x %d pixels is too large to store in %s\n", width, height,
                  out->GetName());
        return false;
    }
    out->WriteWordBE(static_cast<uint16_t>(width));
    out->WriteWordBE(static_cast<uint16_t>(height));
    void* pixels = nullptr;
    int bytesPerPixel = 0;
    uint32_t masks[4];
    // The fast path needs direct access to two-byte pixels and takes the rows as one unbroken run
    // of width * height words. Other bitmaps go through GetPixel below, with the same
    // low-byte-first order, so LoadBitmap reads both alike.
    if (bitmap->GetPixelFormat(&pixels, &bytesPerPixel, &masks[0], &masks[1], &masks[2],
                               &masks[3]) &&
        bytesPerPixel == 2) {
        // Little-endian, byte by byte, through a buffer of whole pixels.
        uint64_t count = static_cast<uint64_t>(width) * height;
        const uint16_t* p = static_cast<const uint16_t*>(pixels);
        uint8_t buffer[4096];
        while (count) {
            // The buffer holds 2048 pixels, so 5000 pixels leave in blocks of 2048, 2048 and 904.
            uint32_t n =
                count > sizeof buffer / 2 ? sizeof buffer / 2 : static_cast<uint32_t>(count);
            for (uint32_t i = 0; i < n; i++) {
                buffer[2 * i] = static_cast<uint8_t>(p[i]);
                buffer[2 * i + 1] = static_cast<uint8_t>(p[i] >> 8);
            }
            out->Write(buffer, static_cast<int32_t>(2 * n));
            p += n;
            count -= n;
        }
    } else {
        for (int y = 0; y < height; y++)
            for (int x = 0; x < width; x++)
                out->WriteWordLE(static_cast<uint16_t>(bitmap->GetPixel(x, y)));
    }
    return out->ok != 0;
}

uint32_t yGraphics16::ColorToPixel(const yRGBColor* c)
{
    // Adding 127 before dividing by 255 rounds to nearest: red 128 gives 4095 / 255 = 16. Alpha is
    // dropped.
    uint32_t r = (c->red * 31u + 127u) / 255u;
    uint32_t g = (c->green * 63u + 127u) / 255u;
    uint32_t b = (c->blue * 31u + 127u) / 255u;
    return (r << 11) | (g << 5) | b;
}

yRGBColor yGraphics16::PixelToColor(uint32_t pixel)
{
    // The masks ignore bits above 15. Expansion rounds too, so red 16 becomes 132, and
    // ColorToPixel turns the resulting colour back into the same pixel.
    uint32_t r = (pixel >> 11) & 31u, g = (pixel >> 5) & 63u, b = pixel & 31u;
    return yRGBColor{static_cast<uint8_t>((r * 255u + 15u) / 31u),
                     static_cast<uint8_t>((g * 255u + 31u) / 63u),
                     static_cast<uint8_t>((b * 255u + 15u) / 31u), 255};
}

uint32_t yGraphics16::HSVToPixel(const yHSVColor* color)
{
    return yGraphics::HSVToPixel(color);
}

yHSVColor yGraphics16::PixelToHSV(uint32_t pixel)
{
    return yGraphics::PixelToHSV(pixel);
}

uint32_t yGraphics16::Shade(uint32_t pixel, float percent)
{
    // The mask keeps stray high bits of the pixel from reaching into another level's row. At 50
    // percent the level is 16, so the entry is 1048576 + pixel.
    return shadeTable[ShadeLevel(percent) * 65536 + (pixel & 0xFFFFu)];
}

bool GLScreenSize(int width, int height, int* screenWidth, int* screenHeight)
{
    static const int kSizes[][2] = {{320, 200}, {320, 240},  {640, 400},   {640, 480},
                                    {800, 600}, {1024, 768}, {1280, 1024}, {1600, 1200}};
    // The first match wins, so the order of the table matters: 640 x 420 passes over 640 x 400 and
    // gets 640 x 480. When nothing fits, the two results are left untouched.
    for (const auto& s : kSizes) {
        if (s[0] >= width && s[1] >= height) {
            *screenWidth = s[0];
            *screenHeight = s[1];
            return true;
        }
    }
    return false;
}
