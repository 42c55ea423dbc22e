/*
 * Loads the numbered level pictures from a resource file and keeps copies scaled to suit the
 * display. Create picks the icon size with LevelIconSize, reads the count, then fetches each
 * picture and shrinks or enlarges it with ScaleBitmapBox into a bitmap of its own. The resource
 * manager lives only during Create, so the icons do not depend on it later. Release frees the
 * icons and serves reloading, failure and destruction alike.
 */
#include "game/screens/VRNLevelIcons.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <new>

#include "lib/base/yError.h"
#include "lib/gfx/yBitmap.h"
#include "lib/gfx/yColor.h"
#include "lib/gfx/yGraphics.h"
#include "lib/res/yResManager.h"
#include "lib/res/yResTypes.h"

// Takes the first row whose width and height both fit, so the rows must stay sorted from large to
// small. 1280 x 720 misses the 800 lines of the second row and gets 192 x 144. The last row
// accepts any width from 400 lines up; below that 64 x 48 remains.
void LevelIconSize(int width, int height, int* iconWidth, int* iconHeight)
{
    static const struct {
        int width, height, iconWidth, iconHeight;
    } kRows[] = {{1600, 1000, 320, 240}, {1280, 800, 256, 192}, {960, 600, 192, 144},
                 {800, 500, 160, 120},   {640, 400, 128, 96},   {0, 400, 64, 96}};
    *iconWidth = 64;
    *iconHeight = 48;
    for (const auto& row : kRows) {
        if (width >= row.width && height >= row.height) {
            *iconWidth = row.iconWidth;
            *iconHeight = row.iconHeight;
            return;
        }
    }
}

namespace {

// The weight of source line `line` under the box from b0 to b1.
float LineWeight(int line, float b0, float b1)
{
    float w = 1.0f;
    const float at = float(line);
    if (at <= b0)
        w = (at - b0) + 1.0f;
    if (at > b1 - 1.0f)
        w += (b1 - 1.0f) - at;
    return w;
}

// Clamped before the cast, since converting a float outside the range of the type is undefined;
// then rounded to nearest, so 254.6 becomes 255.
uint8_t Channel(float v)
{
    v = std::fmin(std::fmax(v, 0.0f), 255.0f);
    return uint8_t(std::floor(v + 0.5f));
}

}  // namespace

// Each target pixel is the weighted mean of the source area it covers. From 640 to 256 columns kx
// is 2.5: target column 0 covers 0 to 2.5 and weighs source columns 0, 1 and 2 with 1, 1 and 0.5.
void ScaleBitmapBox(yGraphics* display, yBitmap* source, yBitmap* target)
{
    const int sw = source->GetWidth(), sh = source->GetHeight();
    const int tw = target->GetWidth(), th = target->GetHeight();
    const float kx = float(sw) / float(tw), ky = float(sh) / float(th);
    for (int y = 0; y < th; ++y) {
        const float cy = (float(y) + 0.5f) * ky;
        const float y0 = cy - ky / 2.0f, y1 = cy + ky / 2.0f;
        const int rowFrom = std::max(0, int(std::floor(y0)));
        // An exclusive end, rounded up: 2.5 gives 3, while a whole 5.0 stays 5 and adds no line.
        const int rowTo = std::min(sh, int(std::floor(y1 + 0.999999f)));
        for (int x = 0; x < tw; ++x) {
            const float cx = (float(x) + 0.5f) * kx;
            const float x0 = cx - kx / 2.0f, x1 = cx + kx / 2.0f;
            const int colFrom = std::max(0, int(std::floor(x0)));
            const int colTo = std::min(sw, int(std::floor(x1 + 0.999999f)));
            float r = 0.0f, g = 0.0f, b = 0.0f, a = 0.0f, sum = 0.0f;
            for (int row = rowFrom; row < rowTo; ++row) {
                const float wy = LineWeight(row, y0, y1);
                // Rounding can let in a line that the box does not touch; its weight is then zero
                // or just below and must not count.
                if (wy <= 0.0f)
                    continue;
                for (int col = colFrom; col < colTo; ++col) {
                    const float wx = LineWeight(col, x0, x1);
                    if (wx < 0.0f)
                        continue;
                    const float w = wx * wy;
                    const yRGBColor c = display->PixelToColor(source->GetPixel(col, row));
                    r += float(c.red) * w;
                    g += float(c.green) * w;
                    b += float(c.blue) * w;
                    a += float(c.alpha) * w;
                    sum += w;
                }
            }
            // Dividing by the weights actually used keeps the mean right where the box is clipped
            // at the border. Without any weight the channels stay 0 and the division is skipped.
            if (sum > 0.00001f) {
                r /= sum;
                g /= sum;
                b /= sum;
                a /= sum;
            }
            const yRGBColor out = {Channel(r), Channel(g), Channel(b), Channel(a)};
            target->SetPixel(x, y, display->ColorToPixel(&out));
        }
    }
}

VRNLevelIcons::~VRNLevelIcons()
{
    Release();
}

// Entries can be null when Create stopped halfway. Resetting both fields makes a second call
// harmless.
void VRNLevelIcons::Release()
{
    if (icons) {
        for (int i = iconCount - 1; i >= 0; --i) {
            if (icons[i]) {
                icons[i]->Done();
                delete icons[i];
            }
        }
        delete[] icons;
    }
    icons = nullptr;
    iconCount = 0;
}

// May be called again; the old icons are dropped first. After a failure no icons are left. dir is
// joined directly to the file name, so it must bring its own separator.
bool VRNLevelIcons::Create(yGraphics* display, ySoundDrv* sound, const char* dir,
                           const char* suffix)
{
    Release();
    LevelIconSize(display->GetWidth(), display->GetHeight(), &iconWidth, &iconHeight);
    char path[512];
    // snprintf returns the length the full path would have had, so a value of at least the buffer
    // size means it was cut.
    const int length = snprintf(path, sizeof path, "%svrnli%s.yrc", dir, suffix);
    if (length < 0 || length >= int(sizeof path)) {
        SetError("level icon file name too long\n");
        return false;
    }
    yResManager* manager = nullptr;
    if (!CreateResManager(&manager, display, sound))
        return false;
    bool ok = manager->LoadResFile(path, nullptr);
    yRes* found = nullptr;
    if (ok && (ok = manager->GetRes(&found, "vrnlicount", "long"))) {
        const int32_t count = static_cast<yResLong*>(found)->value;
        // Balances the GetRes above, after the value has been copied out.
        found->refcount--;
        if (count < 0 || count > kMaxIcons) {
            SetErrorF("level icon count %d in %s outside 0..%d\n", int(count), path, kMaxIcons);
            ok = false;
        } else if (count > 0) {
            // The trailing () sets all pointers to null, which lets Release skip icons that were
            // never made. A count of 0 is valid and leaves icons null.
            icons = new (std::nothrow) yBitmap*[count]();
            if (!icons) {
                OutOfMemory();
                ok = false;
            } else {
                iconCount = count;
            }
        }
    }
    for (int i = 0; ok && i < iconCount; ++i) {
        char name[32];
        // Resource names count from 1: icons[0] comes from "vrnli1".
        snprintf(name, sizeof name, "vrnli%d", i + 1);
        if (!(ok = manager->GetRes(&found, name, "bitmap")))
            break;
        auto* picture = static_cast<yResBitmap*>(found);
        if (!picture->bitmap) {
            SetErrorF("resource %s in %s holds no picture\n", name, path);
            ok = false;
        } else if ((ok = display->CreateBitmap(&icons[i], iconWidth, iconHeight))) {
            ScaleBitmapBox(display, picture->bitmap, icons[i]);
        }
        // Reached on failure too, so each successful GetRes is balanced before the manager goes.
        found->refcount--;
    }
    // Only now, since the source pictures belong to its resources and were needed for scaling.
    manager->Done();
    delete manager;
    if (!ok)
        Release();
    return ok;
}
