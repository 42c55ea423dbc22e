/*
 * Checks regions that draw on a 16-bit surface, in RGB565 or 555 and with single or doubled
 * pixels, by comparing them with a plain RGB565 picture in memory. Screen owns the memory
 * surfaces, hands out regions bound to them, and turns a picture into the words the surface must
 * hold, padding included. The random test runs each operation on both sides and compares after
 * every step. The other tests pin down single values, rejected input, locking, a surface that is
 * gone and the conversion tables. Regions and bitmaps share one memory driver.
 */
#include "platform/win32/regions/yRegion16WD.h"

#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <memory>
#include <random>
#include <vector>

#include "lib/gfx/yBitmap.h"
#include "tests/support/yGraphics16Mem.h"
#include "tests/support/yWDMemSurfaces.h"

namespace {

// Built and initialised on the first call and never deleted, so regions and bitmaps may keep the
// pointer for the whole run.
yGraphics16Mem* Driver()
{
    static yGraphics16Mem* driver = [] {
        auto* d = new yGraphics16Mem;
        d->Init();
        return d;
    }();
    return driver;
}

// Owns a driver bitmap with random content. The generator is advanced by the constructor, so
// adding or resizing a bitmap shifts all random values drawn after it.
struct Bitmap {
    Bitmap(int w, int h, std::mt19937* rng, uint16_t key)
    {
        yBitmap* bm = nullptr;
        Driver()->CreateBitmap(&bm, w, h);
        b = static_cast<yBitmap16*>(bm);
        // About a third of the pixels get the key, so keyed drawing meets both skipped and copied
        // pixels. A bitmap with a zero side has no pixels, and the loop does not run.
        for (int i = 0; i < w * h; i++)
            b->GetPixels()[i] = (*rng)() % 3 == 0 ? key : static_cast<uint16_t>((*rng)());
    }
    ~Bitmap()
    {
        // Done comes before delete, the order used for every bitmap and clone here.
        b->Done();
        delete b;
    }
    yBitmap16* b;
};

// One surface layout: the pixel format, and whether each picture pixel takes two words side by
// side.
struct Kind {
    const char* name;
    bool format555;
    bool doubled;
};
// PixelsAsTheSurfaceHoldsThem refers to these rows by index, so a new kind belongs at the end.
const Kind kKinds[] = {
    {"565", false, false}, {"555", true, false}, {"565Dbl", false, true}, {"555Dbl", true, true}};

// A picture of w x h over memory surfaces in the kind's format, beside the
// RGB565 picture it must show.
struct Screen {
    Screen(const Kind& k, int w, int h) : kind(k), width(w), height(h)
    {
        // Only the width is doubled: a 41 x 29 picture needs 82 x 29 words, and the rows stay as
        // they are.
        step = kind.doubled ? 2 : 1;
        surfaces.Init(w * step, h, 3, kind.format555);
    }
    // The clip runs from (x1, y1) to (x2, y2), and index picks the surface. The region keeps a
    // pointer to this Screen's hook, so it must be destroyed before the Screen is.
    std::unique_ptr<yRegion16WD> Region(int ox, int oy, int x1, int y1, int x2, int y2,
                                        int index = 0)
    {
        std::unique_ptr<yRegion16WD> r(NewRegion16WD(kind.format555, kind.doubled));
        r->Init(width, height, ox, oy, x1, y1, x2, y2, Driver(), &surfaces.hook, index);
        return r;
    }
    // The word one RGB565 pixel becomes on the surface: looked up in the table for a 555 kind,
    // unchanged otherwise.
    uint16_t Encode(uint16_t v) const { return kind.format555 ? surfaces.to555[v] : v; }
    // The surface the RGB565 picture gives: every pixel converted, doubled,
    // the padding untouched.
    std::vector<uint16_t> Expected(const std::vector<uint16_t>& picture) const
    {
        // Starts with padding everywhere and then overwrites the picture words. Comparing the
        // whole vector therefore also catches a write past the end of a row. In a doubled kind
        // pixel x = 3 lands in words 6 and 7 of its row.
        std::vector<uint16_t> words(surfaces.words[0].size(), yWDMemSurfaces::kPadding);
        for (int y = 0; y < height; y++)
            for (int x = 0; x < width; x++)
                for (int i = 0; i < step; i++)
                    words[static_cast<size_t>(y) * surfaces.pitchPixels + x * step + i] =
                        Encode(picture[static_cast<size_t>(y) * width + x]);
        return words;
    }
    // A 555 surface keeps 15 bits: the picture it reads back.
    void Quantise(std::vector<uint16_t>* picture) const
    {
        // The mask clears bit 5, the lowest of the six green bits, which has no place in 555:
        // 0x07E0 becomes 0x07C0. A 565 kind leaves the picture alone.
        if (kind.format555)
            for (uint16_t& v : *picture)
                v &= 0xFFDF;
    }
    // Sets surface 0 only, which is also the default index of Region().
    void Fill(const std::vector<uint16_t>& picture) { surfaces.words[0] = Expected(picture); }

    Kind kind;
    int width, height, step;
    yWDMemSurfaces surfaces;
};

// Random drawing of every kind, through yRegion16 over a plain RGB565 array
// and through the kind's region: the surface must hold the picture pixel for
// pixel, converted and doubled, and reads must give the picture back.
TEST(Region16WD, RandomScenesEqualTheMemoryPicture)
{
    // Odd sizes, so that rows do not end on an even pixel count.
    const int w = 41, h = 29;
    const uint16_t key = 0xF81F;
    for (const Kind& kind : kKinds) {
        SCOPED_TRACE(kind.name);
        // The fixed seed makes a failing step repeatable, and seeding inside the loop starts each
        // kind from the same sequence.
        std::mt19937 rng(23);
        auto rnd = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
        auto rndF = [&](float lo, float hi) {
            return std::uniform_real_distribution<float>(lo, hi)(rng);
        };
        Screen screen(kind, w, h);
        std::vector<uint16_t> picture(w * h);
        for (uint16_t& p : picture)
            p = static_cast<uint16_t>(rng());
        // The random picture must lose its low green bits before the first comparison, since a 555
        // surface cannot hold them.
        screen.Quantise(&picture);
        screen.Fill(picture);
        std::vector<std::unique_ptr<Bitmap>> bitmaps;
        // Besides ordinary sizes there are bitmaps with zero width or height and one of 50 x 40,
        // larger than the picture.
        const int sizes[][2] = {{1, 1}, {2, 3}, {7, 5}, {16, 16}, {50, 40}, {0, 4}, {4, 0}, {8, 4}};
        for (auto& s : sizes)
            bitmaps.emplace_back(new Bitmap(s[0], s[1], &rng, key));
        Bitmap grabWD(9, 7, &rng, key), grabMem(9, 7, &rng, key);
        // Both start with the same 63 pixels (9 x 7), so the later comparison of whole bitmaps
        // also holds for pixels that neither GetBitmap call writes.
        std::copy(grabMem.b->GetPixels(), grabMem.b->GetPixels() + 63, grabWD.b->GetPixels());
        std::vector<uint16_t> sourcePixels(20 * 20);
        for (uint16_t& p : sourcePixels)
            p = static_cast<uint16_t>(rng());
        yRegion16 source;
        // The source of StretchRegion is a memory region with an origin of its own, shared by both
        // sides, so that only the target differs.
        source.Init(20, 20, 2, 3, 0, 0, 20, 20, Driver(), sourcePixels.data());

        for (int step = 0; step < 3000; step++) {
            int ox = rnd(-8, 8), oy = rnd(-8, 8);
            // The clip may reach outside the picture, and the second corner may lie before the
            // first, as with cx1 = 20 and cx2 = 0, which leaves nothing to draw.
            int cx1 = rnd(-10, 20), cy1 = rnd(-10, 20), cx2 = rnd(0, 50), cy2 = rnd(0, 35);
            std::unique_ptr<yRegion16WD> wd = screen.Region(ox, oy, cx1, cy1, cx2, cy2);
            yRegion16 mem;
            mem.Init(w, h, ox, oy, cx1, cy1, cx2, cy2, Driver(), picture.data());
            // Positions start well outside the picture, and a and b, used as sizes by most
            // operations, can be zero or negative.
            int x = rnd(-20, 50), y = rnd(-20, 40), a = rnd(-5, 50), b = rnd(-5, 40);
            uint32_t pixel = static_cast<uint32_t>(rng());
            // Goes beyond 0 to 100 at both ends, so out-of-range percentages must be treated alike
            // on both sides.
            float percent = rndF(-10.0f, 110.0f);
            yBitmap16* bm = bitmaps[rnd(0, static_cast<int>(bitmaps.size()) - 1)]->b;
            float xs[5], ys[5];
            int count = rnd(3, 5);
            for (int i = 0; i < count; i++) {
                xs[i] = rndF(-15.0f, 55.0f);
                ys[i] = rndF(-15.0f, 45.0f);
            }
            float m[9];
            for (float& v : m)
                v = rndF(-2.0f, 2.0f);
            // Leaves m[6] and m[7] between -0.02 and 0.02, while m[8] is at least 0.5.
            m[6] *= 0.01f;
            m[7] *= 0.01f;
            m[8] = rndF(0.5f, 2.0f);
            int op = rnd(0, 19);
            std::function<void(yRegion*)> draw;
            switch (op) {
                case 0:
                    draw = [&](yRegion* r) { r->PutPixel(x, y, pixel); };
                    break;
                case 1:
                    draw = [&](yRegion* r) { r->HLine(x, y, a, pixel); };
                    break;
                case 2:
                    draw = [&](yRegion* r) { r->VLine(x, y, b, pixel); };
                    break;
                case 3:
                    draw = [&](yRegion* r) { r->FillRect(x, y, a, b, pixel); };
                    break;
                case 4:
                    draw = [&](yRegion* r) { r->PutBitmap(x, y, bm); };
                    break;
                case 5:
                    draw = [&](yRegion* r) { r->PutBitmapKeyed(x, y, bm, key); };
                    break;
                case 6:
                    draw = [&](yRegion* r) { r->PutBitmapScaled(x, y, a, b, bm); };
                    break;
                case 7:
                    // The row runs from -1 to 5, so it can fall outside the smaller bitmaps; the 2
                    // x 3 one has rows 0 to 2 only.
                    draw = [&](yRegion* r) { r->ScaledRow(x, y, a, bm, rnd(-1, 5)); };
                    break;
                case 8:
                    draw = [&](yRegion* r) { r->BlendRect(x, y, a, b, pixel, percent); };
                    break;
                case 9:
                    draw = [&](yRegion* r) { r->Line(x, y, a, b, pixel); };
                    break;
                case 10:
                    draw = [&](yRegion* r) {
                        // The source rectangle reaches past the 20 x 20 source, so the source side
                        // is clipped as well as the target.
                        r->StretchRegion(x, y, a, b, &source, -3, 1, 30, 12);
                    };
                    break;
                case 11:
                    draw = [&](yRegion* r) { r->FillPolygonF(xs, ys, count, pixel); };
                    break;
                case 12:
                    draw = [&](yRegion* r) { r->BlendPolygonF(xs, ys, count, pixel, percent); };
                    break;
                case 13:
                case 14:
                    draw = [&](yRegion* r) {
                        // Operations 13 and 14 differ only in the flag before key: 14 passes true.
                        r->TexturePolygonF(xs, ys, count, bm, op == 14, key, percent, m[0], m[1],
                                           m[2], m[3], m[4], m[5], m[6], m[7], m[8]);
                    };
                    break;
                case 15:
                    draw = [&](yRegion* r) {
                        r->ThickLineF(xs[0], ys[0], xs[1], ys[1], rndF(0.5f, 6.0f), pixel, false);
                    };
                    break;
                case 16:
                    draw = [&](yRegion* r) {
                        r->ArcF(xs[0], ys[0], rndF(1.0f, 20.0f), rndF(1.0f, 20.0f), pixel,
                                rndF(0.0f, 6.3f), rndF(-7.0f, 7.0f), rndF(0.0f, 5.0f),
                                rndF(0.0f, 5.0f));
                    };
                    break;
                case 17:
                    draw = [&](yRegion* r) {
                        r->FillRoundRect(x, y, a, b, rndF(0.0f, 8.0f), rndF(0.0f, 8.0f), pixel);
                    };
                    break;
                case 18:
                    // Through a clone with its own origin and clip.
                    draw = [&](yRegion* r) {
                        yRegion* clone = nullptr;
                        // A failed ASSERT in a lambda leaves the lambda only, and the step then
                        // goes on to the comparison below.
                        ASSERT_TRUE(r->Clone(&clone));
                        clone->SetOrigin(ox + 3, oy - 2);
                        clone->SetClip(cx1 + 1, cy1, cx2 - 2, cy2);
                        clone->FillRect(x, y, a, b, pixel);
                        // The swapped x and y put the bitmap at a different place from the
                        // rectangle.
                        clone->PutBitmapKeyed(y, x, bm, key);
                        clone->Done();
                        delete clone;
                    };
                    break;
                default:
                    // Operation 19 reads instead of drawing, so the two grabbed bitmaps are
                    // compared and the surface check below is skipped.
                    wd->GetBitmap(grabWD.b, x, y);
                    mem.GetBitmap(grabMem.b, x, y);
                    ASSERT_EQ(
                        std::vector<uint16_t>(grabWD.b->GetPixels(), grabWD.b->GetPixels() + 63),
                        std::vector<uint16_t>(grabMem.b->GetPixels(), grabMem.b->GetPixels() + 63))
                        << "GetBitmap at step " << step;
                    continue;
            }
            // The rnd() inside a lambda must give both regions the same value.
            std::mt19937 saved = rng;
            draw(wd.get());
            // The second draw advances the generator by as much as the first did, so the sequence
            // goes on as if there had been one draw.
            rng = saved;
            draw(&mem);
            // The memory region keeps six green bits, the 555 surface five. Cutting the picture
            // after every operation gives the next blend the same starting pixels on both sides;
            // without it the rounding would drift apart.
            screen.Quantise(&picture);
            ASSERT_EQ(screen.surfaces.words[0], screen.Expected(picture))
                << "operation " << op << " at step " << step;
            int px = rnd(0, w - 1), py = rnd(0, h - 1);
            // Raw coordinates ignore the region's origin, so they index the picture directly.
            ASSERT_EQ(wd->GetPixelRaw(px, py), picture[py * w + px]) << "read at step " << step;
            // Drops the lock now and then, so the next region has to lock again in the middle of
            // the run.
            if (step % 50 == 0)
                screen.surfaces.Unlock();
        }
    }
}

// Checks the stored word and the value read back separately, because an error in both conversions
// could cancel out in a round trip. In 555 full green 0x07E0 is stored as 0x03E0 and reads back as
// 0x07C0.
TEST(Region16WD, PixelsAsTheSurfaceHoldsThem)
{
    const struct {
        int kind;
        uint16_t pixel, stored, read;
    } kRows[] = {
        {0, 0xFFFF, 0xFFFF, 0xFFFF}, {0, 0x1234, 0x1234, 0x1234},
        {1, 0xFFFF, 0x7FFF, 0xFFDF},  // the lowest green bit is dropped
        {1, 0x07E0, 0x03E0, 0x07C0}, {1, 0xF81F, 0x7C1F, 0xF81F},
        {2, 0xF800, 0xF800, 0xF800}, {3, 0xFFFF, 0x7FFF, 0xFFDF},
    };
    for (const auto& row : kRows) {
        const Kind& kind = kKinds[row.kind];
        SCOPED_TRACE(testing::Message() << kind.name << " " << std::hex << row.pixel);
        Screen screen(kind, 4, 2);
        auto r = screen.Region(0, 0, 0, 0, 4, 2);
        r->PutPixel(1, 1, row.pixel);
        int step = kind.doubled ? 2 : 1;
        // Picture pixel 1 starts at word 1 * step: word 1 alone, or words 2 and 3 when doubled.
        for (int i = 0; i < step; i++)
            EXPECT_EQ(screen.surfaces.At(0, 1 * step + i, 1), row.stored);
        // Word 0 belongs to the neighbour on the left and must not have been touched.
        EXPECT_EQ(screen.surfaces.At(0, 0, 1), yWDMemSurfaces::kPadding);
        EXPECT_EQ(r->GetPixel(1, 1), row.read);
        // The read takes the left one of a doubled pair.
        if (kind.doubled) {
            // Word 3 is the right half of pixel 1, so clearing it must not change what is read.
            screen.surfaces.At(0, 3, 1) = 0;
            EXPECT_EQ(r->GetPixel(1, 1), row.read);
        }
    }
}

// Zero is a key like any other: if it meant "no key", the two black pixels would replace the blue
// background.
TEST(Region16WD, KeyedBitmapWithKeyZeroLeavesBlackOut)
{
    for (const Kind& kind : kKinds) {
        SCOPED_TRACE(kind.name);
        Screen screen(kind, 4, 1);
        auto r = screen.Region(0, 0, 0, 0, 4, 1);
        // The background differs from the key and from each source pixel, so a skipped pixel is
        // told apart from a copied one.
        r->Clear(0x001F);
        yBitmap16 bm;
        ASSERT_TRUE(bm.Init(4, 1, Driver()));
        const uint16_t src[] = {0x0000, 0xF800, 0x0000, 0x07E0};
        std::copy(src, src + 4, bm.GetPixels());
        r->PutBitmapKeyed(0, 0, &bm, 0);
        // Pixels 0 and 2 keep the background. Green comes back without its lowest bit on a 555
        // surface.
        const uint32_t want[] = {0x001F, 0xF800, 0x001F, kind.format555 ? 0x07C0u : 0x07E0u};
        for (int x = 0; x < 4; x++)
            EXPECT_EQ(r->GetPixel(x, 0), want[x]) << x;
        bm.Done();
    }
}

// Bad input draws nothing: the surface and its padding stay as they are.
TEST(Region16WD, BadInputDrawsNothing)
{
    std::mt19937 rng(5);
    Bitmap empty0(0, 4, &rng, 0), empty1(4, 0, &rng, 0), some(6, 5, &rng, 0);
    // The far triangle lies beyond the range of int but surrounds the whole picture, so only the
    // empty texture keeps it from drawing. The other one lies wholly far to the lower right.
    const float far[] = {-3e9f, 4e9f, 5e9f}, farY[] = {-3e9f, -2e9f, 6e9f};
    const float none[] = {1e30f, 2e30f, 1e30f}, noneY[] = {1e30f, 1e30f, 2e30f};
    // Several cases sit on an edge of int arithmetic. INT_MAX - 2 plus the bitmap width of 6 would
    // wrap round, and so would 1 << 30 plus INT_MAX. HLine from INT_MIN + 1 with length INT_MAX
    // ends exactly at column 0, just left of the clip.
    const std::function<void(yRegion*)> kBad[] = {
        [&](yRegion* r) { r->PutBitmap(2, 2, empty0.b); },
        [&](yRegion* r) { r->PutBitmap(2, 2, empty1.b); },
        [&](yRegion* r) { r->PutBitmapKeyed(2, 2, empty0.b, 1); },
        [&](yRegion* r) { r->PutBitmap(14, 1, some.b); },   // wholly right of the clip
        [&](yRegion* r) { r->PutBitmap(-6, -5, some.b); },  // wholly above and left
        [&](yRegion* r) { r->PutBitmapKeyed(INT_MAX - 2, 0, some.b, 1); },
        [&](yRegion* r) { r->PutBitmapScaled(2, 2, 5, 5, empty0.b); },
        [&](yRegion* r) { r->PutBitmapScaled(2, 2, 0, 5, some.b); },
        [&](yRegion* r) { r->ScaledRow(2, 2, 5, some.b, 5); },  // row outside the bitmap
        [&](yRegion* r) { r->ScaledRow(2, 2, 5, some.b, -1); },
        [&](yRegion* r) { r->ScaledRow(2, 9, 5, some.b, 1); },   // target row outside the clip
        [&](yRegion* r) { r->ScaledRow(2, 2, -4, some.b, 1); },  // length below 1
        [&](yRegion* r) { r->HLine(2, 2, 0, 0xFFFF); },
        [&](yRegion* r) { r->VLine(2, 2, -3, 0xFFFF); },
        [&](yRegion* r) { r->FillRect(2, 2, 0, 3, 0xFFFF); },
        [&](yRegion* r) { r->HLineRaw(2, 2, 0, 0xFFFF); },
        [&](yRegion* r) { r->HLineRaw(2, 2, -7, 0xFFFF); },
        [&](yRegion* r) { r->VLineRaw(2, 2, 0, 0xFFFF); },
        [&](yRegion* r) { r->BlendHLineRaw(2, 2, -1, 0xFFFF, 50.0f); },
        [&](yRegion* r) { r->PutPixel(INT_MIN, INT_MAX, 0xFFFF); },
        [&](yRegion* r) { r->HLine(INT_MIN + 1, 3, INT_MAX, 0xFFFF); },
        [&](yRegion* r) { r->FillRect(1 << 30, 1 << 30, INT_MAX, INT_MAX, 0xFFFF); },
        [&](yRegion* r) { r->Line(-2000000000, 5, -1900000000, 7, 0xFFFF); },
        [&](yRegion* r) { r->FillPolygonF(none, noneY, 3, 0xFFFF); },
        [&](yRegion* r) { r->BlendPolygonF(none, noneY, 3, 0xFFFF, 50.0f); },
        [&](yRegion* r) {
            r->TexturePolygonF(none, noneY, 3, some.b, false, 0, 100.0f, 1, 0, 0, 0, 1, 0, 0, 0, 1);
        },
        [&](yRegion* r) {
            r->TexturePolygonF(far, farY, 3, empty0.b, false, 0, 100.0f, 1, 0, 0, 0, 1, 0, 0, 0, 1);
        },
        [&](yRegion* r) { r->TextureSpan(3, 2, 2, some.b, false, 0, 100, 1, 0, 0, 0, 0, 1, 1); },
        [&](yRegion* r) { r->TextureSpan(0, 5, 9, some.b, false, 0, 100, 1, 0, 0, 0, 0, 1, 1); },
        [&](yRegion* r) {
            r->TextureColumnSpan(0, 5, 40, some.b, false, 0, 100, 1, 0, 0, 0, 0, 1, 1);
        },
    };
    for (const Kind& kind : kKinds) {
        for (size_t i = 0; i < sizeof kBad / sizeof kBad[0]; i++) {
            SCOPED_TRACE(testing::Message() << kind.name << " case " << i);
            // A fresh surface for each case, so that one failure does not spread to the next.
            Screen screen(kind, 12, 8);
            std::vector<uint16_t> before = screen.surfaces.words[0];
            auto r = screen.Region(0, 0, 0, 0, 12, 8);
            kBad[i](r.get());
            EXPECT_EQ(screen.surfaces.words[0], before);
        }
    }
}

// The first access locks, later ones reuse that lock, and each surface has a count of its own.
TEST(Region16WD, LocksOnFirstUseUntilTheNextUnlock)
{
    for (const Kind& kind : kKinds) {
        SCOPED_TRACE(kind.name);
        Screen screen(kind, 8, 4);
        auto front = screen.Region(0, 0, 0, 0, 8, 4, 0);
        auto back = screen.Region(0, 0, 0, 0, 8, 4, 1);
        // Making and initialising a region takes no lock.
        EXPECT_EQ(screen.surfaces.locks[0], 0);
        front->FillRect(0, 0, 3, 3, 0xF800);
        front->PutPixel(5, 1, 0x07E0);
        // Two drawing calls have shared a single lock.
        EXPECT_EQ(screen.surfaces.locks[0], 1);
        EXPECT_EQ(screen.surfaces.locks[1], 0);
        back->Clear(0x001F);  // the back region draws on the back surface only
        EXPECT_EQ(screen.surfaces.locks[1], 1);
        // The last pixel of the front surface is still padding: Clear on the back region did not
        // reach it.
        EXPECT_EQ(screen.surfaces.At(0, 7 * screen.step, 3), yWDMemSurfaces::kPadding);
        EXPECT_EQ(back->GetPixel(7, 3), 0x001Fu);
        screen.surfaces.Unlock();
        front->PutPixel(6, 1, 0x07E0);
        // The count is 2 now, because a pointer from before the unlock may no longer be used.
        EXPECT_EQ(screen.surfaces.locks[0], 2);
        // A clone draws on its original's surface.
        yRegion* clone = nullptr;
        ASSERT_TRUE(back->Clone(&clone));
        EXPECT_EQ(static_cast<yRegion16WD*>(clone)->GetSurfaceIndex(), 1);
        clone->Done();
        delete clone;
    }
}

TEST(Region16WD, SurfaceThatIsGoneGetsNoWrites)
{
    for (const Kind& kind : kKinds) {
        SCOPED_TRACE(kind.name);
        Screen screen(kind, 8, 4);
        // Set before any region is used, so the very first lock already finds the surface gone.
        screen.surfaces.gone = true;
        std::vector<uint16_t> before = screen.surfaces.words[0];
        auto r = screen.Region(0, 0, 0, 0, 8, 4);
        std::mt19937 rng(1);
        Bitmap bm(5, 3, &rng, 0);
        const float xs[] = {0, 8, 0}, ys[] = {0, 0, 4};
        // These calls go through fills, copies, scaling, blending and texturing, so that each
        // meets the missing surface.
        r->Clear(0xFFFF);
        r->PutBitmap(1, 1, bm.b);
        r->PutBitmapScaled(0, 0, 8, 4, bm.b);
        r->BlendRect(0, 0, 8, 4, 0xFFFF, 50.0f);
        r->TexturePolygonF(xs, ys, 3, bm.b, false, 0, 100.0f, 1, 0, 0, 0, 1, 0, 0, 0, 1);
        // Without a surface a read gives 0.
        EXPECT_EQ(r->GetPixel(1, 1), 0u);
        EXPECT_EQ(screen.surfaces.words[0], before);
    }
}

// Covers all 65536 values in both directions. From 565 to 555 and back only bit 5 is lost, so
// 0x0020 ends as 0; a 15-bit value going the other way comes back unchanged.
TEST(Region16WD, ConversionTables)
{
    std::vector<uint16_t> to555(65536), to565(65536);
    BuildWD555Tables(to555.data(), to565.data());
    for (uint32_t v = 0; v < 65536; v++) {
        ASSERT_EQ(to555[v] & 0x8000, 0);
        ASSERT_EQ(to565[to555[v]], v & 0xFFDF) << v;
        // Values with the top bit set are left out here, as 555 has only 15 bits.
        if (v < 0x8000) {
            ASSERT_EQ(to555[to565[v]], v) << v;
        }
    }
}

}  // namespace
