/*
 * Checks colour conversion between RGB and HSV, the gray and saturation helpers, and how a palette
 * is written to and read from a stream. Hue is in degrees, saturation and value are in percent,
 * and RGB channels run from 0 to 255. The conversion tests walk tables of inputs and expected
 * results, then chain both directions. The palette tests use memory streams, so exact bytes and
 * cut-off input can be tried.
 */
#include "lib/gfx/yColor.h"

#include <gtest/gtest.h>

#include "lib/base/yError.h"
#include "tests/support/yTestStreams.h"

namespace {

struct HsvCase {
    float hue, saturation, value;
    uint8_t r, g, b;
};

TEST(HSVToRGB, SectorsWrapAndClamp)
{
    const HsvCase cases[] = {
        {0.0f, 100.0f, 100.0f, 255, 0, 0},     {120.0f, 100.0f, 100.0f, 0, 255, 0},
        {240.0f, 100.0f, 100.0f, 0, 0, 255},   {60.0f, 100.0f, 100.0f, 255, 255, 0},
        {180.0f, 100.0f, 100.0f, 0, 255, 255}, {300.0f, 100.0f, 100.0f, 255, 0, 255},
        {480.0f, 100.0f, 100.0f, 0, 255, 0},   // 480 is 120
        {-120.0f, 100.0f, 100.0f, 0, 0, 255},  // -120 is 240
        {30.0f, 100.0f, 100.0f, 255, 128, 0},  // ramp: 127.5 rounds up
        {0.0f, 0.0f, 50.0f, 128, 128, 128},    // gray: V = 127.5
        {0.0f, 150.0f, 200.0f, 255, 0, 0},     // clamped to 100
        {0.0f, -10.0f, -10.0f, 0, 0, 0},
    };
    for (const HsvCase& c : cases) {
        // The alpha of 77 plays no part in the conversion; it only shows that alpha is copied
        // across unchanged.
        yHSVColor hsv{c.hue, c.saturation, c.value, 77};
        yRGBColor rgb;
        HSVToRGB(&rgb, &hsv);
        EXPECT_EQ(rgb.red, c.r) << c.hue;
        EXPECT_EQ(rgb.green, c.g) << c.hue;
        EXPECT_EQ(rgb.blue, c.b) << c.hue;
        EXPECT_EQ(rgb.alpha, 77);
    }
}

struct RgbCase {
    uint8_t r, g, b;
    float hue, saturation, value;
};

TEST(RGBToHSV, PrimariesGraysAndTies)
{
    const RgbCase cases[] = {
        {255, 0, 0, 0.0f, 100.0f, 100.0f},     {0, 0, 0, 0.0f, 0.0f, 0.0f},
        {0, 0, 255, 240.0f, 100.0f, 100.0f},   {0, 255, 0, 120.0f, 100.0f, 100.0f},
        {255, 0, 255, 300.0f, 100.0f, 100.0f},  // red wins the tie, green below blue
        {255, 255, 0, 60.0f, 100.0f, 100.0f},  {0, 255, 255, 180.0f, 100.0f, 100.0f},
        {51, 51, 51, 0.0f, 0.0f, 20.0f},
    };
    for (const RgbCase& c : cases) {
        yRGBColor rgb{c.r, c.g, c.b, 9};
        yHSVColor hsv;
        RGBToHSV(&hsv, &rgb);
        EXPECT_FLOAT_EQ(hsv.hue, c.hue) << int(c.r) << "," << int(c.g) << "," << int(c.b);
        EXPECT_FLOAT_EQ(hsv.saturation, c.saturation);
        // A value such as 51 / 255 * 100 need not come out as exactly 20 in float, hence the small
        // tolerance.
        EXPECT_NEAR(hsv.value, c.value, 1e-4f);
        EXPECT_EQ(hsv.alpha, 9);
    }
}

TEST(RGBToHSV, RoundTripOfPrimariesSecondariesAndGrays)
{
    const yRGBColor colors[] = {{255, 0, 0, 255},   {0, 255, 0, 255},     {0, 0, 255, 255},
                                {255, 255, 0, 255}, {0, 255, 255, 255},   {255, 0, 255, 255},
                                {0, 0, 0, 255},     {255, 255, 255, 255}, {128, 128, 128, 255}};
    // Going there and back must not drift by even one step: 128 becomes about 50.196 percent,
    // which has to round to 128 again.
    for (const yRGBColor& c : colors) {
        yHSVColor hsv;
        yRGBColor back;
        RGBToHSV(&hsv, &c);
        HSVToRGB(&back, &hsv);
        EXPECT_EQ(back.red, c.red);
        EXPECT_EQ(back.green, c.green);
        EXPECT_EQ(back.blue, c.blue);
    }
}

TEST(ColorHelpers, GrayAndSaturation)
{
    yRGBColor c{100, 200, 50, 255};
    // The weights are 0.31, 0.58 and 0.11, so the sum is 152.5 and the fraction is dropped. The
    // result is returned and also written into the channels.
    EXPECT_EQ(ColorToGray(&c), 152);  // floor(31 + 116 + 5.5)
    EXPECT_EQ(c.red, 152);
    EXPECT_EQ(c.blue, 152);

    yRGBColor gray{90, 90, 90, 255};
    SetSaturation(&gray, 100.0f);  // no hue: unchanged
    EXPECT_EQ(gray.red, 90);
    EXPECT_EQ(gray.blue, 90);

    // Saturation 0 gives a gray of the same weighted brightness.
    yRGBColor red{210, 0, 0, 255};
    SetSaturation(&red, 0.0f);
    // 210 * 0.31 is 65.1, which gives 65 in each channel.
    EXPECT_EQ(red.red, 65);
    EXPECT_EQ(red.green, 65);
    EXPECT_EQ(red.blue, 65);

    // Full saturation keeps hue: the middle channel keeps its place.
    yRGBColor c2{200, 150, 100, 255};
    SetSaturation(&c2, 100.0f);
    // At full saturation the smallest channel drops to 0, while the order red, green, blue stays
    // as it was.
    EXPECT_EQ(c2.blue, 0);
    EXPECT_GT(c2.red, c2.green);
    EXPECT_GT(c2.green, c2.blue);
}

TEST(Palette, StreamRoundTripStoresNoAlpha)
{
    yPalette palette;
    ASSERT_TRUE(palette.Create(2));
    palette.entries[0] = {1, 2, 3, 10};
    palette.entries[1] = {250, 251, 252, 20};
    yTestOutput out;
    ASSERT_TRUE(palette.Save(&out));
    std::vector<uint8_t> bytes = out.Bytes();
    // The count comes first as four bytes, lowest byte first, then three bytes per entry: 4 + 2 *
    // 3 = 10 bytes. The alphas 10 and 20 are not among them.
    EXPECT_EQ(bytes, (std::vector<uint8_t>{2, 0, 0, 0, 1, 2, 3, 250, 251, 252}));

    yTestInput in(bytes);
    yPalette loaded;
    ASSERT_TRUE(loaded.Load(&in));
    // This must stop the test on a mismatch, because the next lines index the entries.
    ASSERT_EQ(loaded.count, 2u);
    EXPECT_EQ(loaded.entries[1].blue, 252);
    // Alpha is not in the stream, so Load fills in 255 rather than the 10 and 20 set before
    // saving.
    EXPECT_EQ(loaded.entries[0].alpha, 255);
    EXPECT_EQ(loaded.entries[1].alpha, 255);
    loaded.Done();
}

TEST(Palette, DamagedStreamsFailWithoutAllocating)
{
    // The count is read lowest byte first. The third stream claims 0x0FFFFFFF entries, whose size
    // at four bytes each still fits 32 bits, so the missing data is what gets reported. With
    // 0x7FFFFFFF entries the size itself no longer fits, and the error is a different one.
    const struct {
        std::vector<uint8_t> bytes;
        const char* error;
    } cases[] = {
        {{2, 0}, "unexpected end of file in memory\n"},                    // count cut short
        {{2, 0, 0, 0, 1, 2, 3, 4}, "unexpected end of file in memory\n"},  // entry cut short
        {{0xFF, 0xFF, 0xFF, 0x0F, 1, 2, 3}, "unexpected end of file in memory\n"},
        {{0xFF, 0xFF, 0xFF, 0x7F, 1, 2, 3}, "Out of Memory\n"},  // beyond 32 bits
    };
    for (const auto& c : cases) {
        yTestInput in(c.bytes);
        yPalette palette;
        ClearError();
        EXPECT_FALSE(palette.Load(&in));
        EXPECT_STREQ(GetError(), c.error);
        EXPECT_EQ(palette.entries, nullptr);
    }
    // A count of zero is a valid palette, not a damaged stream.
    yTestInput empty(std::vector<uint8_t>{0, 0, 0, 0});
    yPalette palette;
    EXPECT_TRUE(palette.Load(&empty));
    EXPECT_EQ(palette.count, 0u);
}

}  // namespace
