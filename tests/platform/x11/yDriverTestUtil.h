// What the X11 and OpenGL driver tests share: the window size, the key
// colour, the gradient and keyed bitmaps (made by the driver under test),
// the window's pixels read back and the check of the driver's devices.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "lib/dev/yKeyboard.h"
#include "lib/dev/yMouse.h"
#include "lib/gfx/yBitmap.h"
#include "lib/gfx/yColor.h"
#include "lib/gfx/yGraphics.h"
#include "platform/x11/yX11.h"

constexpr int kW = 640, kH = 480;
constexpr uint32_t kKey = 0xF81F;

inline uint16_t Rgb(int r, int g, int b)
{
    return uint16_t((r << 11) | (g << 5) | b);
}

// A bitmap of the driver with pixel(x, y) set row after row.
template <class Pixel>
bool MakePicture(yGraphics* gfx, yBitmap** out, int width, int height, Pixel pixel)
{
    if (!gfx->CreateBitmap(out, width, height))
        return false;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            (*out)->SetPixel(x, y, pixel(x, y));
    return true;
}

// 37 x 23, the channels rising across and down.
inline bool MakeGradient(yGraphics* gfx, yBitmap** out)
{
    return MakePicture(gfx, out, 37, 23,
                       [](int x, int y) { return Rgb(x * 31 / 36, y * 63 / 22, (x + y) & 31); });
}

// 9 x 7, the key where (x + y) % 3 == 0.
inline bool MakeKeyed(yGraphics* gfx, yBitmap** out)
{
    return MakePicture(gfx, out, 9, 7, [](int x, int y) {
        const uint16_t colours[] = {0xF800, 0x07E0, 0x001F, 0xFFFF};
        return (x + y) % 3 == 0 ? uint16_t(kKey) : colours[(x * 7 + y) % 4];
    });
}

inline void FreePicture(yBitmap** bitmap)
{
    if (!*bitmap)
        return;
    (*bitmap)->Done();
    delete *bitmap;
    *bitmap = nullptr;
}

// The window's interior, width x height from its top left, as the visual's
// pixels.
inline std::vector<uint32_t> ReadWindowPixels(int width, int height)
{
    yX11::XSync(yX11::GetDisplay(), False);
    const int bytes = yX11::GetBytesPerPixel();
    std::vector<uint32_t> out(size_t(width) * size_t(height));
    std::vector<uint8_t> raw(out.size() * 4);
    yX11::yX11Image image;
    yX11::CreateImage(&image, width, height, width * bytes, raw.data());
    yX11::ReadScreenImage(&image, 0, 0, width, height, 0, 0);
    for (size_t i = 0; i < out.size(); ++i)
        memcpy(&out[i], raw.data() + i * size_t(bytes), size_t(bytes));
    yX11::DestroyImage(&image);
    return out;
}

// A visual pixel as RGB565, each channel rounded to the nearest step.
inline uint16_t VisualTo565(uint32_t pixel)
{
    yRGBColor c;
    yX11::PixelToRGB(pixel, &c.red, &c.green, &c.blue);
    return uint16_t(((c.red * 31u + 127u) / 255u) << 11 | ((c.green * 63u + 127u) / 255u) << 5 |
                    ((c.blue * 31u + 127u) / 255u));
}

// The driver makes its mouse (with the flag off) and keyboard once and
// hands out the same ones after that.
inline void ExpectDevicesMadeOnce(yGraphics* gfx)
{
    yMouse* mouse = nullptr;
    ASSERT_TRUE(gfx->SetupMouse(&mouse));
    EXPECT_FALSE(mouse->GetFlag());
    yMouse* again = nullptr;
    ASSERT_TRUE(gfx->SetupMouse(&again));
    EXPECT_EQ(mouse, again);
    yKeyboard* keyboard = nullptr;
    ASSERT_TRUE(gfx->SetupKeyboard(&keyboard));
    EXPECT_EQ(keyboard, gfx->GetKeyboard());
}
