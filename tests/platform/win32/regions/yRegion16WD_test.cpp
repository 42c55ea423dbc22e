#include "platform/win32/regions/yRegion16WD.h"

#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <memory>
#include <random>
#include <vector>

#include "lib/gfx/yBitmap.h"
#include "tests/support/yGraphics16Mem.h"
#include "tests/support/yRegionScene.h"
#include "tests/support/yWDMemSurfaces.h"

namespace {

yGraphics16Mem* Driver()
{
    static yGraphics16Mem* driver = [] {
        auto* d = new yGraphics16Mem;
        d->Init();
        return d;
    }();
    return driver;
}

struct Bitmap : yTestBitmap16 {
    Bitmap(int w, int h, std::mt19937* rng, uint16_t key) : yTestBitmap16(Driver(), w, h, rng, key)
    {
    }
};

struct Kind {
    const char* name;
    bool format555;
    bool doubled;
};
const Kind kKinds[] = {
    {"565", false, false}, {"555", true, false}, {"565Dbl", false, true}, {"555Dbl", true, true}};

// A picture of w x h over memory surfaces in the kind's format, beside the
// RGB565 picture it must show.
struct Screen {
    Screen(const Kind& k, int w, int h) : kind(k), width(w), height(h)
    {
        step = kind.doubled ? 2 : 1;
        surfaces.Init(w * step, h, 3, kind.format555);
    }
    std::unique_ptr<yRegion16WD> Region(int ox, int oy, int x1, int y1, int x2, int y2,
                                        int index = 0)
    {
        std::unique_ptr<yRegion16WD> r(NewRegion16WD(kind.format555, kind.doubled));
        r->Init(width, height, ox, oy, x1, y1, x2, y2, Driver(), &surfaces.hook, index);
        return r;
    }
    uint16_t Encode(uint16_t v) const { return kind.format555 ? surfaces.to555[v] : v; }
    // The surface the RGB565 picture gives: every pixel converted, doubled,
    // the padding untouched.
    std::vector<uint16_t> Expected(const std::vector<uint16_t>& picture) const
    {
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
        if (kind.format555)
            for (uint16_t& v : *picture)
                v &= 0xFFDF;
    }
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
    const int w = yRegionScene::kWidth, h = yRegionScene::kHeight;
    std::vector<yRegionScene::Op> ops = yRegionScene::BasicOps(), more = yRegionScene::FloatOps();
    ops.insert(ops.end(), more.begin(), more.end());
    for (const Kind& kind : kKinds) {
        SCOPED_TRACE(kind.name);
        yRegionScene scene(Driver(), 23, ops);
        Screen screen(kind, w, h);
        std::vector<uint16_t> picture = scene.picture;
        screen.Quantise(&picture);
        screen.Fill(picture);
        for (int step = 0; step < 3000; step++) {
            scene.Next();
            std::unique_ptr<yRegion16WD> wd =
                screen.Region(scene.ox, scene.oy, scene.cx1, scene.cy1, scene.cx2, scene.cy2);
            yRegion16 mem;
            mem.Init(w, h, scene.ox, scene.oy, scene.cx1, scene.cy1, scene.cx2, scene.cy2, Driver(),
                     picture.data());
            if (scene.Reads()) {
                ASSERT_EQ(scene.Grab(0, wd.get()), scene.Grab(1, &mem))
                    << "GetBitmap at step " << step;
                continue;
            }
            scene.Draw(wd.get(), &mem);
            screen.Quantise(&picture);
            ASSERT_EQ(screen.surfaces.words[0], screen.Expected(picture))
                << "operation " << scene.op << " at step " << step;
            int px = scene.Rnd(0, w - 1), py = scene.Rnd(0, h - 1);
            ASSERT_EQ(wd->GetPixelRaw(px, py), picture[py * w + px]) << "read at step " << step;
            if (step % 50 == 0)
                screen.surfaces.Unlock();
        }
    }
}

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
        for (int i = 0; i < step; i++)
            EXPECT_EQ(screen.surfaces.At(0, 1 * step + i, 1), row.stored);
        EXPECT_EQ(screen.surfaces.At(0, 0, 1), yWDMemSurfaces::kPadding);
        EXPECT_EQ(r->GetPixel(1, 1), row.read);
        // The read takes the left one of a doubled pair.
        if (kind.doubled) {
            screen.surfaces.At(0, 3, 1) = 0;
            EXPECT_EQ(r->GetPixel(1, 1), row.read);
        }
    }
}

TEST(Region16WD, KeyedBitmapWithKeyZeroLeavesBlackOut)
{
    for (const Kind& kind : kKinds) {
        SCOPED_TRACE(kind.name);
        Screen screen(kind, 4, 1);
        auto r = screen.Region(0, 0, 0, 0, 4, 1);
        r->Clear(0x001F);
        yBitmap16 bm;
        ASSERT_TRUE(bm.Init(4, 1, Driver()));
        const uint16_t src[] = {0x0000, 0xF800, 0x0000, 0x07E0};
        std::copy(src, src + 4, bm.GetPixels());
        r->PutBitmapKeyed(0, 0, &bm, 0);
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
    const float far[] = {-3e9f, 4e9f, 5e9f}, farY[] = {-3e9f, -2e9f, 6e9f};
    const float none[] = {1e30f, 2e30f, 1e30f}, noneY[] = {1e30f, 1e30f, 2e30f};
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
            Screen screen(kind, 12, 8);
            std::vector<uint16_t> before = screen.surfaces.words[0];
            auto r = screen.Region(0, 0, 0, 0, 12, 8);
            kBad[i](r.get());
            EXPECT_EQ(screen.surfaces.words[0], before);
        }
    }
}

TEST(Region16WD, LocksOnFirstUseUntilTheNextUnlock)
{
    for (const Kind& kind : kKinds) {
        SCOPED_TRACE(kind.name);
        Screen screen(kind, 8, 4);
        auto front = screen.Region(0, 0, 0, 0, 8, 4, 0);
        auto back = screen.Region(0, 0, 0, 0, 8, 4, 1);
        EXPECT_EQ(screen.surfaces.locks[0], 0);
        front->FillRect(0, 0, 3, 3, 0xF800);
        front->PutPixel(5, 1, 0x07E0);
        EXPECT_EQ(screen.surfaces.locks[0], 1);
        EXPECT_EQ(screen.surfaces.locks[1], 0);
        back->Clear(0x001F);  // the back region draws on the back surface only
        EXPECT_EQ(screen.surfaces.locks[1], 1);
        EXPECT_EQ(screen.surfaces.At(0, 7 * screen.step, 3), yWDMemSurfaces::kPadding);
        EXPECT_EQ(back->GetPixel(7, 3), 0x001Fu);
        screen.surfaces.Unlock();
        front->PutPixel(6, 1, 0x07E0);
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
        screen.surfaces.gone = true;
        std::vector<uint16_t> before = screen.surfaces.words[0];
        auto r = screen.Region(0, 0, 0, 0, 8, 4);
        std::mt19937 rng(1);
        Bitmap bm(5, 3, &rng, 0);
        const float xs[] = {0, 8, 0}, ys[] = {0, 0, 4};
        r->Clear(0xFFFF);
        r->PutBitmap(1, 1, bm.b);
        r->PutBitmapScaled(0, 0, 8, 4, bm.b);
        r->BlendRect(0, 0, 8, 4, 0xFFFF, 50.0f);
        r->TexturePolygonF(xs, ys, 3, bm.b, false, 0, 100.0f, 1, 0, 0, 0, 1, 0, 0, 0, 1);
        EXPECT_EQ(r->GetPixel(1, 1), 0u);
        EXPECT_EQ(screen.surfaces.words[0], before);
    }
}

TEST(Region16WD, ConversionTables)
{
    std::vector<uint16_t> to555(65536), to565(65536);
    BuildWD555Tables(to555.data(), to565.data());
    for (uint32_t v = 0; v < 65536; v++) {
        ASSERT_EQ(to555[v] & 0x8000, 0);
        ASSERT_EQ(to565[to555[v]], v & 0xFFDF) << v;
        if (v < 0x8000) {
            ASSERT_EQ(to555[to565[v]], v) << v;
        }
    }
}

}  // namespace
