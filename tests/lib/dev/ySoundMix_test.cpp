/*
 * Runs the software mixer on small hand-written samples and compares the 16-bit output value by
 * value. Sample builds a sound record, Voice puts it in the current slot of a voice, and Mix
 * renders one fragment from a list of voices. The mixer writes positions and ended sounds back
 * into those voices, so a test can inspect them afterwards or mix a further fragment from where
 * the last one stopped. The later tests cover the helpers that compute volumes, shifts and
 * frequencies and fill a record from a sound object.
 */
#include "lib/dev/ySoundMix.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "lib/dev/ySound.h"

namespace {

// A voice record over a vector of samples, at full volume.
struct Sample {
    std::vector<int16_t> values;
    bool stereo = false;

    // The record points into values without owning them, so the Sample must outlive the voices
    // made from it and its vector must not change meanwhile.
    yMixSound Sound(int32_t frequency, bool loop = false, int32_t position = 0) const
    {
        yMixSound s{};
        s.data = values.data();
        // The length counts frames. A stereo frame takes two values, so four values make a length
        // of 2.
        s.length = uint32_t(stereo ? values.size() / 2 : values.size());
        s.position = position;
        s.frequency = frequency;
        // 65536 stands for full volume, the same value yMixVolumes gives for 100.
        s.leftVolume = s.rightVolume = 65536;
        s.stereo = stereo;
        s.loop = loop;
        return s;
    }
};

yMixVoice Voice(const yMixSound& current)
{
    // Zeroing the voice leaves the queued record without data, which means that nothing follows
    // the current sound.
    yMixVoice v{};
    v.current = current;
    return v;
}

// The voices come in by reference because the mixer moves their positions; a second call with the
// same list continues the sound.
std::vector<int16_t> Mix(std::vector<yMixVoice>& voices, int shift, bool stereo, uint32_t frames,
                         int32_t rate = 22050)
{
    // A frame of 16-bit output is 4 bytes in stereo and 2 in mono.
    uint32_t bytes = frames * (stereo ? 4 : 2);
    std::vector<int16_t> out(bytes / 2, int16_t(0x5555));  // zeroed by the mixer
    yMixFragment(voices.data(), int(voices.size()), shift, stereo, rate, out.data(), bytes);
    return out;
}

using Pcm = std::vector<int16_t>;

}  // namespace

TEST(SoundMixer, RateConversionAndEnd)
{
    Sample s{{1000, 2000, 3000, 4000}};
    Sample six{{0, 10, 20, 30, 40, 50}};
    struct Row {
        const char* what;
        const Sample* sample;
        int32_t frequency;
        Pcm expected;
        int32_t position;  // after the fragment; -1: the voice ended
    } rows[] = {
        {"half speed: each frame twice, then the one-shot ends",
         &s,
         11025,
         {1000, 1000, 2000, 2000, 3000, 3000, 4000, 4000, 0, 0},
         -1},
        {"same rate", &s, 22050, {1000, 2000, 3000, 4000, 0, 0, 0, 0, 0, 0}, -1},
        {"one and a half frames a step", &six, 33075, {0, 10, 30, 40, 0, 0, 0, 0, 0, 0}, -1},
        {"quarter speed stops inside the sample",
         &s,
         5513,
         {1000, 1000, 1000, 1000, 2000, 2000, 2000, 2000, 3000, 3000},
         2},
        {"frequency 0 holds the frame", &s, 0, Pcm(10, 1000), 0},
    };
    for (const Row& row : rows) {
        std::vector<yMixVoice> voices{Voice(row.sample->Sound(row.frequency))};
        EXPECT_EQ(Mix(voices, 0, false, 10), row.expected) << row.what;
        if (row.position < 0) {
            // A voice that has ended is recognised by its null data pointer; its position then has
            // no meaning for the test.
            EXPECT_EQ(voices[0].current.data, nullptr) << row.what;
        } else {
            EXPECT_EQ(voices[0].current.position, row.position) << row.what;
        }
    }
}

TEST(SoundMixer, StepIsThirtyTwoDotThirtyTwo)
{
    // 11025 / 22050 is exactly one half: the fraction alternates 0, 2^31.
    Sample s{{1, 2, 3, 4, 5, 6, 7, 8}};
    std::vector<yMixVoice> voices{Voice(s.Sound(11025))};
    // Three steps of one half make 1.5: position 1 and a fraction of 2^31.
    Mix(voices, 0, false, 3);
    EXPECT_EQ(voices[0].current.position, 1);
    EXPECT_EQ(voices[0].current.fraction, 0x80000000u);
    // 7 Hz on 22050 Hz: step = (7 << 32) / 22050, truncated.
    std::vector<yMixVoice> slow{Voice(s.Sound(7))};
    Mix(slow, 0, false, 1000);
    // The step is 1363481, so a thousand steps stay below 2^32 and the position is still 0.
    // Rounding the step instead of truncating it would show a thousandfold in the fraction.
    uint64_t step = (uint64_t(7) << 32) / 22050;
    EXPECT_EQ(slow[0].current.fraction, uint32_t(step * 1000));
    EXPECT_EQ(slow[0].current.position, int32_t((step * 1000) >> 32));
}

TEST(SoundMixer, LoopsWrapAndQueuedSoundsFollowInTheSameFragment)
{
    Sample three{{1, 2, 3}};
    Sample two{{10, 20}};
    Sample other{{7, 8, 9}};

    std::vector<yMixVoice> loop{Voice(three.Sound(22050, true))};
    EXPECT_EQ(Mix(loop, 0, false, 8), (Pcm{1, 2, 3, 1, 2, 3, 1, 2}));
    // Eight frames of a sample of three are two full rounds and two frames more, which leaves the
    // position at 2.
    EXPECT_EQ(loop[0].current.position, 2);
    EXPECT_EQ(Mix(loop, 0, false, 4), (Pcm{3, 1, 2, 3}));  // goes on next fragment

    // A loop started beyond its end wraps before it plays.
    std::vector<yMixVoice> late{Voice(three.Sound(22050, true, 7))};
    EXPECT_EQ(Mix(late, 0, false, 3), (Pcm{2, 3, 1}));

    std::vector<yMixVoice> queued{Voice(two.Sound(22050))};
    queued[0].queued = other.Sound(22050);
    // The queued sound starts on the very next frame after the first one ends, with no gap before
    // the fragment is over.
    EXPECT_EQ(Mix(queued, 0, false, 8), (Pcm{10, 20, 7, 8, 9, 0, 0, 0}));
    EXPECT_EQ(queued[0].current.data, nullptr);
    EXPECT_EQ(queued[0].queued.data, nullptr);

    // Only the queue: it is taken over at the fragment's start.
    yMixVoice onlyQueued{};
    onlyQueued.queued = other.Sound(22050, true);
    std::vector<yMixVoice> q{onlyQueued};
    EXPECT_EQ(Mix(q, 0, false, 5), (Pcm{7, 8, 9, 7, 8}));
    // The record has moved from the queue to the current slot, which frees the queue for another
    // sound.
    EXPECT_EQ(q[0].current.data, other.values.data());
    EXPECT_EQ(q[0].queued.data, nullptr);
}

TEST(SoundMixer, BrokenRecordsEndWithoutReadingOutside)
{
    Sample empty{{}};
    Sample s{{5, 6}};
    // A looping sound with no frames used to spin for ever.
    std::vector<yMixVoice> zeroLoop{Voice(empty.Sound(22050, true))};
    zeroLoop[0].queued = s.Sound(22050);
    EXPECT_EQ(Mix(zeroLoop, 0, false, 4), (Pcm{5, 6, 0, 0}));
    EXPECT_EQ(zeroLoop[0].current.data, nullptr);

    // A negative position or frequency ends the voice in silence, even when it loops.
    std::vector<yMixVoice> negative{Voice(s.Sound(22050, true, -1))};
    EXPECT_EQ(Mix(negative, 0, false, 4), Pcm(4, 0));
    EXPECT_EQ(negative[0].current.data, nullptr);

    std::vector<yMixVoice> backwards{Voice(s.Sound(-22050, true))};
    EXPECT_EQ(Mix(backwards, 0, false, 4), Pcm(4, 0));
    EXPECT_EQ(backwards[0].current.data, nullptr);

    // An output rate of zero would be the divisor of the step; the fragment must come out silent
    // instead.
    std::vector<yMixVoice> noRate{Voice(s.Sound(22050))};
    EXPECT_EQ(Mix(noRate, 0, false, 4, 0), Pcm(4, 0));
}

TEST(SoundMixer, VolumesBalanceAndChannels)
{
    Sample mono{{1000, -1000}};
    Sample stereo{{100, -101, 30000, 20000}, true};
    struct Row {
        const char* what;
        const Sample* sample;
        bool stereoOutput;
        int volume, balance;
        Pcm expected;
    } rows[] = {
        {"mono on mono", &mono, false, 100, 0, {1000, -1000}},
        {"half volume", &mono, false, 50, 0, {500, -500}},
        {"balance is ignored on mono output", &mono, false, 100, 100, {1000, -1000}},
        {"balance right: left quieter", &mono, true, 100, 50, {500, 1000, -500, -1000}},
        {"balance left: right quieter", &mono, true, 100, -50, {1000, 500, -1000, -500}},
        {"full right", &mono, true, 100, 100, {0, 1000, 0, -1000}},
        {"stereo sample keeps its channels", &stereo, true, 100, 0, {100, -101, 30000, 20000}},
        {"stereo on mono: the mean, shift rounds down", &stereo, false, 100, 0, {-1, 25000}},
    };
    for (const Row& row : rows) {
        yMixSound s = row.sample->Sound(22050);
        // Replaces the full volumes that Sound has set with those of the row.
        yMixVolumes(row.volume, row.balance, row.stereoOutput, &s.leftVolume, &s.rightVolume);
        std::vector<yMixVoice> voices{Voice(s)};
        EXPECT_EQ(Mix(voices, 0, row.stereoOutput, 2), row.expected) << row.what;
    }
}

TEST(SoundMixer, VoiceCountShiftAndWrappingSums)
{
    EXPECT_EQ(yMixVoiceShift(0), 0);
    EXPECT_EQ(yMixVoiceShift(1), 0);
    EXPECT_EQ(yMixVoiceShift(2), 1);
    EXPECT_EQ(yMixVoiceShift(3), 2);
    EXPECT_EQ(yMixVoiceShift(4), 2);
    EXPECT_EQ(yMixVoiceShift(8), 3);
    EXPECT_EQ(yMixVoiceShift(9), 3);

    Sample a{{1000, 32767, 30000}};
    Sample b{{-1001, 32767, 30000}};
    Sample c{{4, 32767, 0}};
    Sample d{{4, 32767, 0}};
    std::vector<yMixVoice> four{Voice(a.Sound(22050)), Voice(b.Sound(22050)), Voice(c.Sound(22050)),
                                Voice(d.Sound(22050))};
    // Each voice is shifted down by the count before the sum.
    EXPECT_EQ(Mix(four, 2, false, 3), (Pcm{250 - 251 + 1 + 1, 4 * 8191, 2 * 7500}));

    // Without the count's shift the 16-bit sums wrap; nothing clips.
    Sample loud{{30000}};
    std::vector<yMixVoice> two{Voice(loud.Sound(22050)), Voice(loud.Sound(22050))};
    EXPECT_EQ(Mix(two, 0, false, 1), (Pcm{int16_t(60000 - 65536)}));
}

TEST(SoundMixer, VolumeAndFrequencyRules)
{
    struct Row {
        int volume, balance;
        bool stereo;
        int32_t left, right;
    } rows[] = {
        {100, 0, false, 65536, 65536},  {100, 50, true, 32768, 65536},
        {100, -50, true, 65536, 32768}, {100, 100, true, 0, 65536},
        {100, -100, true, 65536, 0},    {33, 0, true, 21626, 21626},
        {100, 50, false, 65536, 65536}, {150, 0, false, 65536, 65536},
        {-10, 0, true, 0, 0},           {100, 150, true, 0, 65536},
    };
    for (const Row& row : rows) {
        // Neither preset value is a possible volume, so an output that was never written fails the
        // check.
        int32_t l = -1, r = -1;
        yMixVolumes(row.volume, row.balance, row.stereo, &l, &r);
        EXPECT_EQ(l, row.left) << row.volume << " " << row.balance;
        EXPECT_EQ(r, row.right) << row.volume << " " << row.balance;
    }

    struct Hz {
        float in;
        bool ok;
        int32_t out;
    } hz[] = {{11025.4f, true, 11025}, {11025.5f, true, 11026},
              {0.0f, true, 0},         {-0.4f, true, 0},
              {-1.0f, false, 0},       {NAN, false, 0},
              {3e9f, false, 0},        {2147483520.0f, true, 2147483520}};
    for (const Hz& h : hz) {
        int32_t out = 0;
        EXPECT_EQ(yMixFrequency(h.in, &out), h.ok) << h.in;
        if (h.ok) {
            EXPECT_EQ(out, h.out) << h.in;
        }
    }
}

TEST(SoundMixer, PrepareFillsTheRecord)
{
    ySound16 sound;
    ASSERT_TRUE(sound.Init(true, 10, 0.0f, 8000.0f, nullptr));
    yMixSound s{};
    ASSERT_TRUE(yMixPrepare(&s, &sound, 8000.4f, 3, 100, 50, true, true));
    EXPECT_EQ(s.data, sound.data);
    EXPECT_EQ(s.length, 10u);
    EXPECT_EQ(s.position, 3);
    EXPECT_EQ(s.fraction, 0u);
    EXPECT_EQ(s.frequency, 8000);
    EXPECT_EQ(s.leftVolume, 32768);
    EXPECT_EQ(s.rightVolume, 65536);
    EXPECT_EQ(s.stereo, 1);
    EXPECT_EQ(s.loop, 1);

    yMixSound refused{};
    EXPECT_FALSE(yMixPrepare(&refused, &sound, -5.0f, 0, 100, 0, false, false));
    // This start position is 2^31, one more than the signed position field can hold.
    EXPECT_FALSE(yMixPrepare(&refused, &sound, 8000.0f, 0x80000000u, 100, 0, false, false));
    EXPECT_FALSE(yMixPrepare(&refused, nullptr, 8000.0f, 0, 100, 0, false, false));
    EXPECT_EQ(refused.data, nullptr);
    sound.Done();
}
