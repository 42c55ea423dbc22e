// Text drawing costs: the vector font, the layered font drawn directly and
// through its glyph cache, beside plain keyed bitmap copies of the same
// glyph boxes (what a bitmap font costs).
#include <benchmark/benchmark.h>

#include "lib/gfx/yBitmap.h"
#include "lib/gfx/yFontFineVBI.h"
#include "lib/gfx/yFontVBI.h"
#include "lib/gfx/yGraphics.h"
#include "lib/gfx/yRegion.h"

namespace {

const char kText[] = "Lap 3/5  Time 01:23.45  Flags 7 of 12";

struct Canvas {
    Canvas()
    {
        driver.BuildShadeTable();
        driver.CreateBitmap(&bitmap, 640, 64);
        bitmap->CreateRegion(&region);
    }
    ~Canvas()
    {
        region->Done();
        delete region;
        bitmap->Done();
        delete bitmap;
    }
    yGraphics16 driver;
    yBitmap* bitmap = nullptr;
    yRegion* region = nullptr;
};

void BM_BitmapGlyphCopies(benchmark::State& state)
{
    Canvas canvas;
    yBitmap* glyph = nullptr;
    canvas.driver.CreateBitmap(&glyph, 10, 20);
    // About half of a glyph box is ink; the rest is the key and stays unwritten.
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 10; ++x)
            glyph->SetPixel(x, y, (x + y) % 2 ? 0xFFFFu : 0u);
    int count = int(sizeof kText) - 1;
    for (auto _ : state) {
        for (int i = 0; i < count; ++i)
            canvas.region->PutBitmapKeyed(4 + i * 10, 8, glyph, 0);
        benchmark::ClobberMemory();
    }
    glyph->Done();
    delete glyph;
}
BENCHMARK(BM_BitmapGlyphCopies);

void BM_VectorFont(benchmark::State& state)
{
    Canvas canvas;
    yFontVBI font;
    font.Create(0xFFFF, int(state.range(0)), 1.0f, 1.5f, 1.5f, true, 0.0f);
    for (auto _ : state) {
        benchmark::DoNotOptimize(font.DrawString(canvas.region, 4, 8, kText));
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_VectorFont)->Arg(16)->Arg(40);

void BM_LayeredFont(benchmark::State& state)
{
    Canvas canvas;
    yFontFineVBI font;
    font.Create(0xFFFF, 16, 1.0f, 0.0f, 0.0f, true, 0.0f, true, 0, state.range(0) != 0);
    font.SetLayer(5.0f, 5.0f, 0xF800);
    font.AddLayer(3.0f, 3.0f, 0xFFE0);
    font.AddLayer(1.0f, 1.0f, 0xFFFF);
    for (auto _ : state) {
        benchmark::DoNotOptimize(font.DrawString(canvas.region, 4, 8, kText));
        benchmark::ClobberMemory();
    }
    font.Done();
}
BENCHMARK(BM_LayeredFont)->ArgName("cached")->Arg(0)->Arg(1);

}  // namespace
