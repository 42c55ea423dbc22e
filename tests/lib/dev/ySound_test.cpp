/*
 * Checks the 16-bit sound class and the driver that plays nothing, from single sample values up to
 * whole records in a stream. The driver creates sounds, loads them from a record and saves them
 * again, and the tests compare the saved bytes with the original ones. Input goes through a buffer
 * smaller than the record header, so values are split across refills. Failed calls must leave a
 * null sound and an error text.
 */
#include "lib/dev/ySound.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "lib/base/yError.h"
#include "lib/base/yStream.h"
#include "lib/dev/ySoundDrv.h"
#include "tests/support/yTestStreams.h"

namespace {

// Records cross refills of so small a buffer.
constexpr uint32_t kSmallBuffer = 7;

// Done comes before delete because it is a separate call that the tests make for every sound. A
// null pointer is accepted.
void Destroy(ySound* sound)
{
    if (sound) {
        sound->Done();
        delete sound;
    }
}

// A record: stereo, length, a = 1.5, b = 11025.0, then the sample bytes.
std::vector<uint8_t> Record(bool stereo, uint32_t length, std::vector<uint8_t> samples)
{
    // The header takes 13 bytes, with its numbers stored low byte first. The length is written as
    // given and not derived from the samples, which lets a test claim more data than follows.
    std::vector<uint8_t> r = {uint8_t(stereo),
                              uint8_t(length),
                              uint8_t(length >> 8),
                              uint8_t(length >> 16),
                              uint8_t(length >> 24),
                              0x00,
                              0x00,
                              0xc0,
                              0x3f,  // 1.5f
                              0x00,
                              0x44,
                              0x2c,
                              0x46};  // 11025.0f
    for (uint8_t byte : samples)
        r.push_back(byte);
    return r;
}

}  // namespace

TEST(Sample16, ConversionRules)
{
    ySound16 s;
    ASSERT_TRUE(s.Init(false, 1, 0.0f, 0.0f, nullptr));
    // The value is scaled by 32767 and a half is rounded upwards: 16383.5 becomes 16384, but
    // -16383.5 becomes -16383. The limits are symmetric, so -32768 does not result from a float.
    struct Row {
        float value;
        int16_t stored;
    } rows[] = {{1.0f, 32767}, {-1.0f, -32767}, {-1.5f, -32767},      {2.0f, 32767}, {0.0f, 0},
                {0.5f, 16384}, {-0.5f, -16383}, {1.0f / 32767.0f, 1}, {NAN, 0}};
    for (const Row& row : rows) {
        s.SetMono(0, row.value);
        EXPECT_EQ(s.data[0], row.stored) << row.value;
    }
    s.data[0] = 32767;
    EXPECT_EQ(s.GetMono(0), 1.0f);
    // A mono sound answers with its one value for both channels.
    EXPECT_EQ(s.GetLeft(0), 1.0f);
    EXPECT_EQ(s.GetRight(0), 1.0f);

    struct Mean {
        float left, right;
        int16_t stored;
    } means[] = {{0.5f, 0.5f, 16384},
                 {1.0f, 1.0f, 32767},
                 {1.0f, -1.0f, 0},
                 {-1.0f, -1.0f, -32767},
                 {3.0f, 3.0f, 32767}};
    for (const Mean& m : means) {
        s.SetStereo(0, m.left, m.right);
        EXPECT_EQ(s.data[0], m.stored) << m.left << " " << m.right;
    }
    s.Done();
}

TEST(Sample16, StereoChannels)
{
    ySound16 s;
    ASSERT_TRUE(s.Init(true, 2, 0.0f, 0.0f, nullptr));
    // Left and right alternate in memory, so frame 1 is at index 2 and 3.
    s.data[0] = 100;
    s.data[1] = -101;
    // The sum is -1, and half of it rounds down to -1 instead of to 0.
    EXPECT_EQ(s.GetMono(0), -1.0f / 32767.0f);  // the shift rounds down
    EXPECT_EQ(s.GetLeft(0), 100.0f / 32767.0f);
    EXPECT_EQ(s.GetRight(0), -101.0f / 32767.0f);

    s.SetMono(1, 0.5f);
    EXPECT_EQ(s.data[2], 16384);
    EXPECT_EQ(s.data[3], 16384);
    s.SetStereo(1, -1.0f, 1.0f);
    EXPECT_EQ(s.data[2], -32767);
    EXPECT_EQ(s.data[3], 32767);
    s.Clear();
    EXPECT_EQ(std::vector<int16_t>(s.data, s.data + 4), std::vector<int16_t>(4, 0));
    s.Done();
}

TEST(Sample16, SineWave)
{
    ySound16 s;
    ASSERT_TRUE(s.Init(false, 8, 0.0f, 0.0f, nullptr));
    // The argument is the length of one wave in frames: the expected values repeat after four,
    // which makes two waves in eight frames.
    s.SineWave(4.0f);
    EXPECT_EQ(std::vector<int16_t>(s.data, s.data + 8),
              (std::vector<int16_t>{0, 32767, 0, -32767, 0, 32767, 0, -32767}));
    s.Done();
}

TEST(SilentDriver, AnswersEveryVoiceCall)
{
    ySoundDrv16 drv;
    ASSERT_TRUE(drv.Init());
    // The calls go through the base class pointer, the way a caller that does not know the
    // concrete driver makes them.
    ySoundDrv* d = &drv;
    EXPECT_TRUE(d->IsStereo());
    EXPECT_TRUE(d->IsSixteenBit());
    EXPECT_EQ(d->GetNumVoices(), 0);
    EXPECT_EQ(d->GetMaxFrequency(), 2147483648.0f);
    ySound* sound = nullptr;
    ASSERT_TRUE(d->CreateSound(&sound, false, 4, 1.0f, 2.0f));
    // The driver has no voices, so none of these numbers names a real one. They must still be
    // accepted, and the voice stays idle at position 0 even right after Play.
    for (int voice : {-1, 0, 3, 100}) {
        d->Play(voice, sound, 22050.0f, 0, 100, 0, true);
        EXPECT_TRUE(d->IsVoiceIdle(voice));
        EXPECT_EQ(d->GetVoicePosition(voice), 0u);
        d->SetVoiceFrequency(voice, 11025.0f);
        d->SetVoiceVolume(voice, 50, 10);
        d->QueueSound(voice, sound, 22050.0f, 0, 100, 0, false);
        EXPECT_TRUE(d->IsQueueFree(voice));
        d->CancelQueued(voice);
        d->StopVoice(voice);
    }
    // The sound holds a pointer to its driver, so it goes before the driver is shut down.
    Destroy(sound);
    d->Done();
}

TEST(SilentDriver, CreatesSamples)
{
    ySoundDrv16 drv;
    ASSERT_TRUE(drv.Init());
    ySound* sound = nullptr;
    ASSERT_TRUE(drv.CreateSound(&sound, true, 3, 0.25f, 8000.0f));
    EXPECT_EQ(sound->driver, &drv);
    EXPECT_EQ(sound->length, 3u);
    EXPECT_EQ(sound->stereo, 1);
    EXPECT_EQ(sound->a, 0.25f);
    EXPECT_EQ(sound->b, 8000.0f);
    sound->SetStereo(2, 1.0f, -1.0f);  // the last value is inside the allocation
    // Frame 2 is the last of three, and its right channel is index 5, the last of six values.
    EXPECT_EQ(static_cast<ySound16*>(sound)->data[5], -32767);
    Destroy(sound);

    // An empty sample is legal and is not "Out of Memory".
    ClearError();
    ASSERT_TRUE(drv.CreateSound(&sound, false, 0, 0.0f, 0.0f));
    // A successful empty sound still has a data pointer, so null cannot be taken as a sign of
    // length zero.
    EXPECT_NE(static_cast<ySound16*>(sound)->data, nullptr);
    EXPECT_EQ(GetError(), nullptr);
    Destroy(sound);

    // Byte counts beyond 32 bits are out of memory without an allocation.
    for (bool stereo : {false, true}) {
        // A pointer that is not null shows whether the failing call really clears it; it is never
        // followed.
        sound = reinterpret_cast<ySound*>(1);
        // A stereo frame takes 4 bytes and a mono one 2, so both lengths come to exactly 2^32
        // bytes, which would be 0 in a 32-bit count.
        EXPECT_FALSE(drv.CreateSound(&sound, stereo, stereo ? 0x40000000u : 0x80000000u, 0, 0));
        EXPECT_EQ(sound, nullptr);
        EXPECT_STREQ(GetError(), "Out of Memory\n");
        ClearError();
    }
}

TEST(SilentDriver, LoadAndSaveAreByteIdentical)
{
    struct Row {
        const char* what;
        std::vector<uint8_t> bytes;
        std::vector<int16_t> values;
    } rows[] = {
        {"mono", Record(false, 3, {0x01, 0x00, 0xff, 0x7f, 0x01, 0x80}), {1, 32767, -32767}},
        {"stereo",
         Record(true, 2, {0x64, 0x00, 0x9b, 0xff, 0x00, 0x80, 0xff, 0xff}),
         {100, -101, -32768, -1}},
        {"empty", Record(false, 0, {}), {}},
    };
    for (const Row& row : rows) {
        ySoundDrv16 drv;
        ASSERT_TRUE(drv.Init());
        std::vector<uint8_t> input = row.bytes;
        input.push_back(0xAB);  // the next record's first byte stays unread
        // Seven bytes are less than the 13-byte header, so the second refill already falls inside
        // it.
        yTestInput in(input, kSmallBuffer);
        ySound* sound = nullptr;
        ASSERT_TRUE(drv.LoadSound(&sound, &in)) << row.what << ": " << GetError();
        EXPECT_EQ(sound->stereo, row.bytes[0]) << row.what;
        EXPECT_EQ(sound->a, 1.5f);
        EXPECT_EQ(sound->b, 11025.0f);
        const int16_t* data = static_cast<ySound16*>(sound)->data;
        EXPECT_EQ(std::vector<int16_t>(data, data + row.values.size()), row.values) << row.what;
        // Reading the extra byte here proves that the loader took exactly its own record and left
        // the stream at the next one.
        EXPECT_EQ(in.ReadByte(), 0xAB) << row.what;

        yTestOutput out(16);
        EXPECT_TRUE(drv.SaveSound(&out, sound));
        EXPECT_EQ(out.Bytes(), row.bytes) << row.what;
        Destroy(sound);
    }
}

TEST(SilentDriver, LongSampleCrossesChunks)
{
    std::vector<uint8_t> samples;
    // Gives 10000 bytes, two for each of the 5000 values in 2500 stereo frames. Low and high byte
    // change at different rates, so a lost or repeated chunk shows up in the comparison.
    for (int i = 0; i < 5000; i++) {
        samples.push_back(uint8_t(i * 7));
        samples.push_back(uint8_t(i >> 3));
    }
    std::vector<uint8_t> bytes = Record(true, 2500, samples);
    ySoundDrv16 drv;
    ASSERT_TRUE(drv.Init());
    yTestInput in(bytes, kSmallBuffer);
    ySound* sound = nullptr;
    ASSERT_TRUE(drv.LoadSound(&sound, &in));
    // The last value has 177 as its low byte. Its high byte is 624 cut to eight bits, which is
    // 112, and the cast to 16 bits drops the same upper bits here.
    EXPECT_EQ(static_cast<ySound16*>(sound)->data[4999],
              int16_t(uint8_t(4999 * 7) | (4999 >> 3) << 8));
    yTestOutput out(16);
    EXPECT_TRUE(drv.SaveSound(&out, sound));
    EXPECT_EQ(out.Bytes(), bytes);
    Destroy(sound);
}

TEST(SilentDriver, DamagedRecordsFailWithATextAndNoSample)
{
    ySoundDrv16 drv;
    ASSERT_TRUE(drv.Init());
    std::vector<uint8_t> whole = Record(true, 2, {1, 2, 3, 4, 5, 6, 7, 8});
    // Cuts the record at each of its 21 possible short lengths, so the end of the data falls
    // inside every header field and every sample value once.
    for (size_t cut = 0; cut < whole.size(); cut++) {
        yTestInput in(std::vector<uint8_t>(whole.begin(), whole.begin() + long(cut)), kSmallBuffer);
        ySound* sound = reinterpret_cast<ySound*>(1);
        ClearError();
        EXPECT_FALSE(drv.LoadSound(&sound, &in)) << cut;
        EXPECT_EQ(sound, nullptr) << cut;
        EXPECT_STREQ(GetError(), "unexpected end of file in memory\n") << cut;
    }

    // A length far beyond the data is refused before it sizes memory.
    yTestInput huge(Record(false, 0xfffffff0u, {1, 2}), kSmallBuffer);
    ySound* sound = nullptr;
    ClearError();
    EXPECT_FALSE(drv.LoadSound(&sound, &huge));
    EXPECT_EQ(sound, nullptr);
    EXPECT_STREQ(GetError(), "unexpected end of file in memory\n");
    ClearError();
}
