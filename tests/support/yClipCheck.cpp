/*
 * Draws the same picture twice on fresh 16-bit surfaces, once with the clip opened to the whole
 * surface and once with the clip under test, then builds the expected result pixel by pixel from
 * the first. DrawOn makes the region of the asked kind over the caller's pixels and hands it to
 * draw. Since draw runs twice, it must paint the same thing each time.
 */
#include "tests/support/yClipCheck.h"

#include <vector>

#include "tests/support/yGraphics16Mem.h"

namespace {

// Both surfaces start filled with this, so outside the clip any other value means that a pixel was
// written there.
constexpr uint16_t kBackground = 0x1234;

void DrawOn(yGraphics16* driver, yTestRegionKind kind, std::vector<uint16_t>* pixels, int width,
            int height, int originX, int originY, int x1, int y1, int x2, int y2,
            const std::function<void(yRegion*)>& draw)
{
    if (kind == yTestRegionKind::k16) {
        yRegion16 region;
        region.Init(width, height, originX, originY, x1, y1, x2, y2, driver, pixels->data());
        draw(&region);
    } else {
        yRegionPlain region;
        region.Init(width, height, originX, originY, x1, y1, x2, y2, driver, pixels->data());
        draw(&region);
    }
}

}  // namespace

::testing::AssertionResult ClippedDrawMatches(yGraphics16* driver, yTestRegionKind kind, int width,
                                              int height, int originX, int originY, int clipX1,
                                              int clipY1, int clipX2, int clipY2,
                                              const std::function<void(yRegion*)>& draw)
{
    size_t count = static_cast<size_t>(width) * height;
    std::vector<uint16_t> full(count, kBackground), clipped(count, kBackground);
    // Clip bounds count from the origin, not from the surface's corner: with width 100 and originX
    // 10 the whole surface is -10 to 90.
    DrawOn(driver, kind, &full, width, height, originX, originY, -originX, -originY,
           width - originX, height - originY, draw);
    DrawOn(driver, kind, &clipped, width, height, originX, originY, clipX1, clipY1, clipX2, clipY2,
           draw);
    int bad = 0;
    ::testing::AssertionResult result = ::testing::AssertionSuccess();
    for (int y = 0; y < height; y++)
        for (int x = 0; x < width; x++) {
            int rx = x - originX, ry = y - originY;
            // The right and bottom edges are exclusive. Clip parts beyond the surface play no
            // role, as only surface pixels are visited.
            bool inside = rx >= clipX1 && rx < clipX2 && ry >= clipY1 && ry < clipY2;
            uint16_t want = inside ? full[y * width + x] : kBackground;
            uint16_t got = clipped[y * width + x];
            // bad goes up only on a mismatch, and past five it still counts but adds no more text,
            // which keeps the message short.
            if (want != got && bad++ < 5) {
                if (bad == 1)
                    result = ::testing::AssertionFailure();
                result << "surface (" << x << ", " << y << "): clipped draw 0x" << std::hex << got
                       << ", expected 0x" << want << std::dec
                       << (inside ? " (inside)" : " (outside)") << "\n";
            }
        }
    if (bad)
        result << bad << " pixels differ";
    return result;
}
