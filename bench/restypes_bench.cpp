// Loading a glyph file like the largest screen-size file (six fonts of
// bitmap glyphs, coded) through the typed resources, beside reading the same
// coded bytes without making any resource (the baseline).
#include <benchmark/benchmark.h>

#include <unistd.h>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "lib/base/yCodedStream.h"
#include "lib/base/yStream.h"
#include "lib/gfx/yBitmap.h"
#include "lib/gfx/yGraphics.h"
#include "lib/res/yResManager.h"
#include "lib/res/yResTypes.h"

namespace {

constexpr int kGlyphs = 6 * 110;

// Builds the glyph file once through a manager of its own, which is gone before a benchmark loads
// the file with another. graphics stays, as the loading manager is given it too.
struct GlyphFile {
    std::string dir, path;
    yGraphics16 graphics;
    GlyphFile()
    {
        char templ[] = "/tmp/yrestypesbenchXXXXXX";
        dir = mkdtemp(templ);
        path = dir + "/glyphs.yrc";
        yResManager* m;
        yResFile* f;
        if (!CreateResManager(&m, &graphics, nullptr) || !m->CreateResFile(path.c_str(), &f))
            abort();
        for (int i = 0; i < kGlyphs; i++) {
            char name[32];
            // The name holds the font's number and the glyph's in hex: i = 125 gives font_1_0f and
            // the last, 659, gives font_5_6d. No two are alike.
            snprintf(name, sizeof name, "font_%d_%02x", i / 110, i % 110);
            auto* glyph = new yResBitmap;
            if (!glyph->Create(f, name, 24 + i % 13, 40))
                abort();
            for (int y = 0; y < 40; y++)
                for (int x = 0; x < glyph->bitmap->GetWidth(); x++)
                    glyph->bitmap->SetPixel(x, y, static_cast<uint32_t>(x * 31 + y * 7 + i));
        }
        // Saved only after the last glyph is filled, and in coded form, since the baseline opens
        // the same path with a yInputCodedFile.
        if (!m->SaveResFile(f, 2))
            abort();
        m->Done();
        delete m;
    }
    ~GlyphFile()
    {
        unlink(path.c_str());
        rmdir(dir.c_str());
    }
};

GlyphFile& TheFile()
{
    static GlyphFile file;
    return file;
}

void BM_LoadGlyphFile(benchmark::State& state)
{
    GlyphFile& file = TheFile();
    yResManager* m;
    if (!CreateResManager(&m, &file.graphics, nullptr))
        abort();
    for (auto _ : state) {
        yResFile* f;
        if (!m->LoadResFile(file.path.c_str(), &f))
            abort();
        // Has to stand before the release, while the loaded resources still exist.
        benchmark::DoNotOptimize(m->resources.last);
        m->ReleaseResFile(f);
    }
    m->Done();
    delete m;
    // Counts 660 glyphs a pass, so the rate shown is glyphs per second.
    state.SetItemsProcessed(state.iterations() * kGlyphs);
}
BENCHMARK(BM_LoadGlyphFile)->Unit(benchmark::kMillisecond);

// Baseline: the same coded bytes read in 32 KiB blocks.
void BM_ReadGlyphFileBytes(benchmark::State& state)
{
    GlyphFile& file = TheFile();
    static uint8_t block[32768];
    for (auto _ : state) {
        yInputCodedFile in;
        if (!in.Open(file.path.c_str(), 32768, nullptr, 128))
            abort();
        // Stops at the first block that is not full; the tail of the file, under 32 KiB, is read
        // by that last call.
        while (in.Read(block, sizeof block) == sizeof block)
            benchmark::DoNotOptimize(block[0]);
        in.Done();
    }
}
BENCHMARK(BM_ReadGlyphFileBytes)->Unit(benchmark::kMillisecond);

}  // namespace
