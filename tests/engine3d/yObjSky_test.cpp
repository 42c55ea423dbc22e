// Sky and star sky: records read and written back, damaged counts and star
// fields refused in bounded time, the star table against a generator of the
// test's own, star rectangles by pixels, and golden pictures by day and night.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine3d/yObjSky.h"
#include "tests/engine3d/ySceneTestSupport.h"

namespace {

// Defaults describe a valid sky, so a test changes just the field it is about. One struct serves
// both record types; the plain sky ignores the star fields.
struct SkyFields {
    float radius = 1000.0f, height = 200.0f, drop = 20.0f;
    float bandUnit = 100.0f;
    float ceilingScaleX = 50.0f;
    int segments = 12;
    int domeRings = 3;
    // Star sky only.
    int32_t starCount = 40;
    float distance = 500.0f;
    float lowest = 0.0f;
    int32_t seed = 1234;
    bool everywhere = false;
};

// Writes the part common to both record types. The order is the file format, with each texture
// name between the numbers that concern it, and the names must match those in WithTextures.
void SkyData(yOutput* out, const SkyFields& f)
{
    Floats(out, {f.radius, f.height, f.drop});
    out->WriteCodedString("ground");
    Floats(out, {40.0f, 30.0f});
    out->WriteCodedString("hills");
    Floats(out, {f.bandUnit, 25.0f});
    out->WriteCodedString("clouds");
    Floats(out, {f.ceilingScaleX, 60.0f, 300.0f});
    Words(out, {f.segments, f.domeRings});
}

yTestRecord Sky(const char* name, SkyFields f = {})
{
    // Captures the fields by value because the record's writer runs later, when its bytes are
    // asked for and the parameter is gone.
    return {"obj_sky", name, [=](yOutput* out) { SkyData(out, f); }};
}

yTestRecord StarSky(const char* name, SkyFields f = {})
{
    return {"obj_sky_with_stars", name, [=](yOutput* out) {
                SkyData(out, f);
                // Count and seed go through uint32_t so that negative values keep their bit
                // pattern in the file.
                out->WriteLongLE(uint32_t(f.starCount));
                out->WriteLongLE(0xFFFF);
                Floats(out, {f.distance, 1.0f, 4.0f, f.lowest});
                out->WriteLongLE(uint32_t(f.seed));
                out->WriteBool(f.everywhere);
                // The background key is present only when stars are limited to the sky colour, so
                // a record with everywhere set is one long shorter.
                if (!f.everywhere)
                    out->WriteLongLE(0x0010);
            }};
}

std::vector<yTestRecord> WithTextures(std::vector<yTestRecord> records)
{
    // Textures go in front so that they come before the skies that refer to them by name.
    records.insert(records.begin(), {FlatTexture("ground", 0x2200), FlatTexture("hills", 0x4208),
                                     FlatTexture("clouds", 0x841F)});
    return records;
}

class SkyFiles : public yRecordFiles {};

TEST_F(SkyFiles, ReadAndWrittenBackByteForByte)
{
    // Together the three records cover a flat ceiling, a dome, and star data both with and without
    // the background key.
    SkyFields flat;
    flat.domeRings = 0;
    SkyFields bright;
    bright.everywhere = true;
    ExpectRoundTrip(WithTextures({Sky("day", flat), StarSky("night"), StarSky("bright", bright)}));

    yResFile* file = nullptr;
    ASSERT_TRUE(Load(ResFileBytes(WithTextures({Sky("day", flat), StarSky("night")})), &file));
    // One count from each of the two skies that name the texture.
    EXPECT_EQ(Find<yRes>("ground")->refcount, 2);
    auto* day = Find<yObjSky>("day");
    ASSERT_NE(day, nullptr);
    // Model sizes scaled by R / B = 1.5: the band's middle 30 below the eye.
    EXPECT_FLOAT_EQ(day->bottom, -180.0f);
    // The scale is the drawn height 300 over the band height 200. The band reaches 100 either side
    // of a middle that is 20 down, so bottom is 1.5 * (-100 - 20) = -180 and top is 1.5 * (100 -
    // 20) = 120.
    EXPECT_FLOAT_EQ(day->top, 120.0f);
    EXPECT_FLOAT_EQ(day->ring[0].y, 1500.0f);
    // The ring starts at +y and turns towards +x, so with 12 segments point 3 is a quarter turn
    // on. Its radius is 1000 * 1.5.
    EXPECT_FLOAT_EQ(day->ring[3].x, 1500.0f);
    // The ring stores one point more than it has segments. The last repeats the first exactly, not
    // just nearly, so that the band closes without a gap.
    EXPECT_EQ(day->ring[12].x, day->ring[0].x);
    // Texture advance per segment: radius 1000 over length unit 100 is 10, and the circumference 2
    // * pi * 10 is shared by 12 segments. The scale of 1.5 does not enter.
    EXPECT_FLOAT_EQ(day->bandStep, 2.0f * 3.14159265f * 10.0f / 12.0f);
    // The floor's second texture scale of 30, enlarged by the same 1.5.
    EXPECT_FLOAT_EQ(day->floorAxis[1], 45.0f);
    EXPECT_EQ(Find<yObjSkyWithStars>("night")->starCount, 40);
    manager->ReleaseResFile(file);
}

TEST_F(SkyFiles, CutRecordsAreRefused)
{
    ExpectCutsRefused(WithTextures({StarSky("night")}));
}

TEST_F(SkyFiles, DamagedFieldsAreRefusedInBoundedTime)
{
    // Changes one field of a valid record, so that a refusal can be blamed on that field. The
    // lambdas capture nothing, which lets them convert to plain function pointers.
    auto edit = [](void (*change)(SkyFields*)) {
        SkyFields f;
        change(&f);
        return f;
    };
    struct Row {
        const char* label;
        SkyFields fields;
        // Part of the expected message; several rows stop at "in ", before the name that follows.
        const char* error;
    } rows[] = {
        {"two segments", edit([](SkyFields* f) { f->segments = 2; }), "invalid sky in "},
        {"negative segments", edit([](SkyFields* f) { f->segments = -5; }), "invalid sky in "},
        {"more segments than the ring holds", edit([](SkyFields* f) { f->segments = 33; }),
         "invalid sky in "},
        {"negative dome rings", edit([](SkyFields* f) { f->domeRings = -1; }), "invalid sky in "},
        {"dome rings beyond the cap", edit([](SkyFields* f) { f->domeRings = 30000; }),
         "invalid sky in "},
        {"band of no height", edit([](SkyFields* f) { f->height = 0.0f; }), "invalid sky in "},
        {"band length unit 0", edit([](SkyFields* f) { f->bandUnit = 0.0f; }), "invalid sky in "},
        {"dome with ceiling scale 0", edit([](SkyFields* f) { f->ceilingScaleX = 0.0f; }),
         "invalid sky in "},
        {"negative star count", edit([](SkyFields* f) { f->starCount = -1; }),
         "invalid count -1 in "},
        {"absurd star count", edit([](SkyFields* f) { f->starCount = 2000000000; }),
         "invalid count 2000000000 in "},
        {"lowest height at the distance", edit([](SkyFields* f) { f->lowest = 500.0f; }),
         "lowest star height 500 not below the star distance 500 in "},
        {"lowest height beyond the distance", edit([](SkyFields* f) { f->lowest = 9000.0f; }),
         "lowest star height 9000 not below"},
        {"a sliver of sky left to sample", edit([](SkyFields* f) {
             // A star must have z / distance of at least 499.99 / 500 = 0.99998, which about one
             // direction in 100000 meets. Filling the largest table by trial would take far too
             // long, so the generator has to give up with an error.
             f->lowest = 499.99f;
             f->starCount = kSkyMaxStars;
         }),
         "cannot place stars in "},
    };
    // Uses the star record for the plain sky's fields as well, since it contains both groups.
    for (const Row& row : rows)
        ExpectRefused(WithTextures({StarSky("night", row.fields)}), row.error, row.label);
}

// The generator written again from its description: all draws first, then
// consumed four at a time.
std::vector<yOSWS_Star> ReferenceStars(int count, int32_t seed, float distance, float smallest,
                                       float largest, float lowest)
{
    std::vector<float> draws;
    // The state is kept in 64 bits so that the product below cannot overflow before the remainder
    // is taken. A seed of -77 starts as 4294967219.
    uint64_t state = uint32_t(seed);
    auto refill = [&]() {
        for (int i = 0; i < 4096; i++) {
            state = (state * 1375117u + 3370481u) % 4294967296u;
            // Takes bits 16 to 30 of the state, a number from 0 to 32767, and maps it to 0 to 1
            // with both ends included.
            draws.push_back(float((state >> 16) % 32768u) / 32767.0f);
        }
    };
    std::vector<yOSWS_Star> stars;
    size_t next = 0;
    while (int(stars.size()) < count) {
        // New draws are appended and none are dropped, so the block size of 4096 has no effect on
        // the stars.
        if (next + 4 > draws.size())
            refill();
        float v[3];
        for (float& c : v)
            c = draws[next++] * 2.0f - 1.0f;
        // The size is drawn before the direction is tested, so a rejected candidate also uses up
        // four draws. Drawing it later would shift every star after the first rejection.
        float size = smallest + (largest - smallest) * draws[next++];
        float length = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
        // Keeping to the unit ball makes directions even, where the whole cube would favour its
        // corners. Very short vectors are dropped because the coarse draws give them few distinct
        // directions.
        if (length < 0.1f || length > 1.0f)
            continue;
        if (v[2] * distance / length < lowest)
            continue;
        // The quotient is formed first and then multiplied. The test compares floats for equality,
        // so another grouping, equal on paper, could differ in the last bit.
        stars.push_back({v[0] * (distance / length), v[1] * (distance / length),
                         v[2] * (distance / length), size});
    }
    return stars;
}

TEST_F(SkyFiles, StarTableEqualsAnIndependentGenerator)
{
    SkyFields f;
    // Chosen to exercise the awkward paths: enough stars for many rejections, a height limit that
    // discards candidates, and a negative seed.
    f.starCount = 500;
    f.lowest = 120.0f;
    f.seed = -77;
    yResFile* file = nullptr;
    ASSERT_TRUE(Load(ResFileBytes(WithTextures({StarSky("night", f)})), &file)) << GetError();
    auto* sky = Find<yObjSkyWithStars>("night");
    ASSERT_NE(sky, nullptr);
    // Distance 500 and sizes 1 to 4 repeat what StarSky writes; the two must be changed together.
    std::vector<yOSWS_Star> expected = ReferenceStars(500, -77, 500.0f, 1.0f, 4.0f, 120.0f);
    ASSERT_EQ(sky->starCount, 500);
    for (int i = 0; i < 500; i++) {
        const yOSWS_Star& s = sky->stars[i];
        ASSERT_EQ(s.x, expected[i].x) << i;
        ASSERT_EQ(s.y, expected[i].y) << i;
        ASSERT_EQ(s.z, expected[i].z) << i;
        ASSERT_EQ(s.size, expected[i].size) << i;
        ASSERT_GE(s.z, 120.0f) << i;
    }
    // The same table on every load.
    std::vector<yOSWS_Star> first(sky->stars, sky->stars + 500);
    // The first table was copied before this release, because it belongs to the sky that goes away
    // here.
    manager->ReleaseResFile(file);
    ASSERT_TRUE(Load(ResFileBytes(WithTextures({StarSky("night", f)})), &file));
    sky = Find<yObjSkyWithStars>("night");
    EXPECT_EQ(memcmp(first.data(), sky->stars, sizeof(yOSWS_Star) * 500), 0);
    manager->ReleaseResFile(file);
}

// Skies made in code, viewed from the origin along +x with z up.
class SkyPictures : public yPictureScene {
protected:
    void SetUp() override
    {
        yPictureScene::SetUp();
        camera.viewDirection = {1.0f, 0.0f, 0.0f};
        camera.up = {0.0f, 0.0f, 1.0f};
        // Unlit textures keep their plain colour on screen, so that tests can compare pixels with
        // exact values.
        for (yCodeTexture* t : {&ground, &hills, &clouds})
            t->unlit = 1;
    }
    void Fill(yObjSky* sky, int domeRings)
    {
        sky->floorMaterial = &ground;
        sky->bandMaterial = &hills;
        sky->ceilingMaterial = &clouds;
        sky->radiusA = 1000.0f;
        sky->heightB = 200.0f;
        sky->dropC = 40.0f;
        sky->floorScaleX = sky->floorScaleY = 20.0f;
        sky->bandLengthUnit = 8.0f;
        sky->bandHeightUnit = 12.0f;
        sky->ceilingScaleX = sky->ceilingScaleY = 8.0f;
        // Equal to the band height, so the model scale is 1. With a drop of 40 the band runs from
        // z = -140 to z = 60.
        sky->drawnHeight = 200.0f;
        sky->segments = 16;
        sky->domeRings = domeRings;
        // Derive works from the fields above, so it comes after them; a test that changes sizes
        // later would have to call it again.
        ASSERT_TRUE(sky->Derive("code"));
    }
    // The sky holds no references of its own here.
    void Forget(yObjSky* sky)
    {
        // The textures are not counted by the sky, so each test clears the links before its local
        // sky is destroyed.
        sky->floorMaterial = sky->bandMaterial = sky->ceilingMaterial = nullptr;
    }

    yCodeTexture ground{0x2A45};
    yCodeTexture hills{0x4208};
    yCodeTexture clouds{0x0010};
};

TEST_F(SkyPictures, StarRectanglesShowTheirUnclampedWidth)
{
    yObjSkyWithStars sky;
    Fill(&sky, 0);
    sky.starPixel = 0xFFFF;
    sky.drawEverywhere = true;
    // Stars 1000 ahead at 100 pixels per unit of x/z: size s is s / 10
    // pixels wide before rounding.
    struct Row {
        float size;
        float y, z;  // scene position across and up
        int width;
        // Brightness in percent makes up for the rounding of the width: 2.5 pixels drawn as 3
        // gives 2.5 / 3 = 83.3. Size 3 would give 30 and is raised to 50; size 1000 is 100 pixels
        // drawn as 10, which gives 1000 and shows the star pixel itself.
        float shade;  // 100: the star pixel itself
    } rows[] = {
        {3.0f, 500.0f, 300.0f, 1, 50.0f},        // 0.3: one pixel, never below 50
        {5.0f, 250.0f, 300.0f, 1, 50.0f},        // 0.5 rounds to 1
        {8.0f, 0.0f, 300.0f, 1, 80.0f},          // 0.8
        {25.0f, -250.0f, 300.0f, 3, 83.3333f},   // 2.5 rounds to 3
        {1000.0f, -500.0f, 200.0f, 10, 100.0f},  // 100 clamped to 10, intensity 1000
    };
    sky.starCount = 5;
    sky.stars = static_cast<yOSWS_Star*>(malloc(sizeof(yOSWS_Star) * 5));
    for (int i = 0; i < 5; i++)
        sky.stars[i] = {1000.0f, rows[i].y, rows[i].z, rows[i].size};
    ASSERT_EQ(Render(&sky), 1);
    for (const Row& row : rows) {
        // Screen x = -y / 10 + 80, screen y = -z / 10 + 60.
        float sx = -row.y / 10.0f + 80.0f, sy = -row.z / 10.0f + 60.0f;
        // Centres the square to the nearest half pixel. For size 25, sx is 105, so (210 - 3) / 2 =
        // 103.5 rounds down to 103 and the star covers columns 103 to 105.
        int left = int(std::floor((std::floor(2.0f * sx) - float(row.width)) / 2.0f));
        int top = int(std::floor((std::floor(2.0f * sy) - float(row.width)) / 2.0f));
        uint32_t pixel = row.shade < 100.0f ? driver.Shade(0xFFFF, row.shade) : 0xFFFF;
        // Goes one pixel beyond the square on each side, so a star that is too large fails as well
        // as one that is too small.
        for (int y = top - 1; y <= top + row.width; y++) {
            for (int x = left - 1; x <= left + row.width; x++) {
                bool inside = x >= left && x < left + row.width && y >= top && y < top + row.width;
                if (inside)
                    EXPECT_EQ(canvas.At(x, y), pixel) << row.size << " at " << x << "," << y;
                else
                    EXPECT_NE(canvas.At(x, y), pixel) << row.size << " at " << x << "," << y;
            }
        }
    }
    Forget(&sky);
}

TEST_F(SkyPictures, StarsKeepOffWhatIsNotThePlainSky)
{
    yObjSkyWithStars sky;
    Fill(&sky, 0);
    sky.starPixel = 0xFFFF;
    sky.starCount = 3;
    sky.stars = static_cast<yOSWS_Star*>(malloc(sizeof(yOSWS_Star) * 3));
    // With 10 scene units to a pixel at this distance, z = 400 lands on row 20 above the band, and
    // z = -100 on row 70 within it. Size 60 gives 6 pixels.
    sky.stars[0] = {1000.0f, 0.0f, 400.0f, 60.0f};   // in the ceiling's colour
    sky.stars[1] = {1000.0f, 0.0f, -100.0f, 60.0f};  // on the band
    sky.stars[2] = {-1000.0f, 0.0f, 400.0f, 60.0f};  // behind the eye
    for (bool everywhere : {false, true}) {
        sky.drawEverywhere = everywhere;
        // The key equals the ceiling's colour, so without drawEverywhere a star replaces just
        // those pixels that still show the ceiling.
        sky.backgroundKey = clouds.color;
        // Keeps the stars of the first pass from being counted in the second.
        canvas.region->Clear(0);
        ASSERT_EQ(Render(&sky), 1);
        EXPECT_EQ(canvas.At(80, 20), 0xFFFF) << everywhere;
        EXPECT_EQ(canvas.At(80, 70), everywhere ? 0xFFFF : hills.color) << everywhere;
        // Counting white over the whole picture also shows that the star behind the eye is not
        // mirrored to some other place.
        int white = 0;
        for (int i = 0; i < kWidth * kHeight; i++)
            white += canvas.Pixels()[i] == 0xFFFF;
        EXPECT_EQ(white, everywhere ? 72 : 36) << everywhere;  // 6 x 6 each
    }
    Forget(&sky);
}

TEST_F(SkyPictures, SkyTurnsWithTheViewOnly)
{
    yObjSky sky;
    Fill(&sky, 0);
    ASSERT_EQ(Render(&sky), 1);
    std::vector<uint16_t> first(canvas.Pixels(), canvas.Pixels() + kWidth * kHeight);
    EXPECT_EQ(camera.polygonCount, 2 + 16);  // floor, ceiling, the band's quads
    // Moves the eye but not the view direction. The picture must stay identical because the sky
    // travels with the eye.
    camera.position = {5000.0f, -300.0f, 80.0f};
    canvas.region->Clear(0);
    ASSERT_EQ(Render(&sky), 1);
    EXPECT_EQ(memcmp(first.data(), canvas.Pixels(), first.size() * 2), 0);

    // Rays and spheres pass through.
    yVector3 o = {0, 0, 0}, d = {1, 0, 0}, n = {0, 0, 0};
    float t = 1e9f, r = 1e9f, r2 = 1e18f;
    yResTexture* m = nullptr;
    // Starts true so that the sphere query has to clear it; t likewise shows that the ray query
    // left its limit alone.
    bool hit = true;
    EXPECT_EQ(sky.IntersectRay(&stack, &o, &d, &t, &m, &n), 1);
    EXPECT_EQ(sky.IntersectSphere(&stack, &o, &r, &r2, &hit, &n), 1);
    EXPECT_EQ(t, 1e9f);
    EXPECT_FALSE(hit);
    Forget(&sky);
}

TEST_F(SkyPictures, DomeFramesNeedTheMemoryStack)
{
    yObjSky sky;
    Fill(&sky, 4);
    ASSERT_TRUE(clouds.MakeBitmap(&driver, 0x841F, 0xFFFF, 4, false));
    yMemoryStack tiny;
    // Room for two rings of 17 points at 12 bytes each plus 64 bytes, 472 in all, which is still
    // too little for the dome's frames. Drawing must then fail with the stack's error.
    ASSERT_TRUE(tiny.Create(2 * 17 * 12 + 64));
    camera.memoryStack = &tiny;
    ClearError();
    EXPECT_EQ(Render(&sky), 0);
    EXPECT_STREQ(GetError(), "Memory Stack out of memory\n");
    tiny.Done();
    Forget(&sky);
}

TEST_F(SkyPictures, DayAndNightGoldens)
{
    ASSERT_TRUE(ground.MakeBitmap(&driver, 0x2A45, 0x3B66, 4, false));
    ASSERT_TRUE(hills.MakeBitmap(&driver, 0x8C71, 0x4A69, 3, true));
    ASSERT_TRUE(clouds.MakeBitmap(&driver, 0x5D9F, 0xEF7F, 4, false));
    // Turned and tilted off the axes so that the picture shows floor, band and dome at an angle.
    camera.viewDirection = {1.0f, 0.3f, 0.25f};
    camera.position = {120.0f, 40.0f, 0.0f};
    yObjSky day;
    Fill(&day, 4);
    ASSERT_EQ(Render(&day), 1);
    EXPECT_TRUE(Golden("sky_day_dome"));

    // By night: plain colours, stars only on the sky colour.
    yObjSkyWithStars night;
    Fill(&night, 0);
    yCodeTexture plainGround{0x0841}, plainClouds{0x0006};
    plainGround.unlit = plainClouds.unlit = 1;
    // Floor and band share one colour that differs from the ceiling's, so the key below matches
    // the ceiling alone.
    night.floorMaterial = night.bandMaterial = &plainGround;
    night.ceilingMaterial = &plainClouds;
    night.starCount = 300;
    night.starPixel = 0xFFFF;
    night.starDistance = 1000.0f;
    night.smallestSize = 1.0f;
    night.largestSize = 25.0f;
    // Below the band's top at z = 60 on purpose: some stars fall in front of the band, where the
    // key must keep them from showing.
    night.lowestHeight = -50.0f;
    night.seed = 99;
    night.drawEverywhere = false;
    night.backgroundKey = 0x0006;
    // Needs the count, distance, sizes, lowest height and seed set beforehand. The fixed seed
    // makes the table, and so the golden picture, repeatable.
    ASSERT_TRUE(night.GenerateStars("code"));
    canvas.region->Clear(0);
    ASSERT_EQ(Render(&night), 1);
    EXPECT_TRUE(Golden("sky_night_stars"));
    Forget(&day);
    // The plain textures were declared after night and are destroyed before it, so its links to
    // them must be gone by then.
    Forget(&night);
}

}  // namespace
