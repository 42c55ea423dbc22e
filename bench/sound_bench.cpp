// The voice mixer against plain baselines over the same fragment: a copy of
// one voice's samples and a plain sum of four voices without stepping or
// volumes.
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "lib/dev/ySoundMix.h"

namespace {

// At two bytes a sample this is 1024 mono frames, about 46 ms at 22050 Hz.
constexpr uint32_t kFragmentBytes = 2048;  // 22050 Hz mono
constexpr uint32_t kFrames = kFragmentBytes / 2;
constexpr uint32_t kSampleFrames = 1 << 16;

// Fills the buffer from a fixed seed, so each run works on the same samples. The unsigned product
// wraps by definition, and the upper 16 bits become the sample: the first x is 1103527590, which
// gives 16838.
std::vector<int16_t> Noise()
{
    std::vector<int16_t> v(kSampleFrames * 2);
    uint32_t x = 1;
    for (auto& s : v)
        s = int16_t((x = x * 1103515245u + 12345u) >> 16);
    return v;
}

void Mixer(benchmark::State& state)
{
    // Static because the voices keep bare pointers into it, and so that later runs reuse it.
    static const std::vector<int16_t> noise = Noise();
    const int voiceCount = int(state.range(0));
    const bool stereo = state.range(1) != 0;
    std::vector<yMixVoice> voices(static_cast<size_t>(voiceCount));
    for (int v = 0; v < voiceCount; v++) {
        yMixSound& s = voices[size_t(v)].current;
        s = yMixSound{};
        s.data = noise.data();
        s.length = kSampleFrames;
        // Voice 0 gets 11025 and voice 7 gets 32025, so eight voices lie on both sides of the
        // 22050 output rate.
        s.frequency = 11025 + 3000 * v;  // stepping at differing rates
        s.leftVolume = 65536;
        s.rightVolume = 40000;
        s.loop = 1;
    }
    // Stereo doubles samples and bytes alike, so both layouts hold 1024 frames.
    std::vector<int16_t> out(kFragmentBytes / 2 * (stereo ? 2 : 1));
    uint32_t bytes = kFragmentBytes * (stereo ? 2 : 1);
    for (auto _ : state) {
        yMixFragment(voices.data(), voiceCount, yMixVoiceShift(voiceCount), stereo, 22050,
                     out.data(), bytes);
        benchmark::DoNotOptimize(out.data());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * bytes);
}
BENCHMARK(Mixer)->Args({1, 0})->Args({4, 0})->Args({8, 0})->Args({4, 1});

void BaselineCopy(benchmark::State& state)
{
    static const std::vector<int16_t> noise = Noise();
    std::vector<int16_t> out(kFrames);
    uint32_t at = 0;
    for (auto _ : state) {
        memcpy(out.data(), noise.data() + at, kFragmentBytes);
        // The start wraps to 0 at 64512, so the last copy begins at 63488 and stays inside the
        // noise.
        at = (at + kFrames) % (kSampleFrames - kFrames);
        benchmark::DoNotOptimize(out.data());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * kFragmentBytes);
}
BENCHMARK(BaselineCopy);

void BaselinePlainSum(benchmark::State& state)
{
    static const std::vector<int16_t> noise = Noise();
    std::vector<int16_t> out(kFrames);
    for (auto _ : state) {
        memset(out.data(), 0, kFragmentBytes);
        for (int v = 0; v < 4; v++) {
            const int16_t* in = noise.data() + v * 4096;
            // Quartering each input keeps the sum of four within 16 bits: four times -8192 is
            // exactly -32768.
            for (uint32_t i = 0; i < kFrames; i++)
                out[i] = int16_t(out[i] + (in[i] >> 2));
        }
        benchmark::DoNotOptimize(out.data());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * kFragmentBytes);
}
BENCHMARK(BaselinePlainSum);

}  // namespace
