// What the X11 and OpenGL driver tests share beside the bitmaps of
// tests/support/yGLScenes.h: the window's pixels read back and the check of the driver's devices.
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
#include "tests/support/yGLScenes.h"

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
