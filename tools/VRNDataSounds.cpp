/*
 * Turns a line-based text source into synthesized mono waves and stores them as sound resources.
 * ReadSoundsSource walks the lines: a "file" line opens the output and sets the rate used by the
 * sound lines after it, so one must come first. ReadSound checks a line's numbers, runs the
 * generator for its kind and passes the wave through Finish to Store. Generators work in doubles
 * at whatever level falls out, since Finish sets the loudness. In looped kinds the tones run whole
 * cycles and tails and filters wrap round, so that the end meets the start.
 */
#include "tools/VRNDataSounds.h"

#include <cmath>
#include <cstdint>
#include <new>
#include <vector>

#include "lib/base/yError.h"
#include "lib/dev/ySound.h"
#include "lib/res/yResTypes.h"
#include "tools/VRNDataBuilder.h"
#include "tools/VRNDataSource.h"

namespace {

constexpr double kTwoPi = 6.283185307179586;

using Wave = std::vector<double>;

// A fixed generator, so that every build makes the same sounds.
class Noise {
public:
    // Unsigned arithmetic wraps, so any seed is valid; seed 0 starts from state 1.
    explicit Noise(uint32_t seed) : state(seed * 2654435761u + 1u) {}
    double Next()  // -1..1
    {
        state = state * 1664525u + 1013904223u;
        // The low 8 bits are dropped, as they repeat soonest in this kind of generator. The other
        // 24 give 0 to just under 2 before the subtraction, so 1 itself is not reached.
        return double(state >> 8) / double(1u << 23) - 1.0;
    }
    // Next() = 0 gives the middle: Between(0.85, 1.0) is then 0.925. Each call advances the state,
    // so adding or reordering calls changes all later values of the same generator.
    double Between(double lo, double hi) { return lo + (hi - lo) * (Next() + 1.0) * 0.5; }

private:
    uint32_t state;
};

// A two-pole filter (the usual audio cookbook forms).
struct Biquad {
    // Already divided by a0, so Filter needs no division; a1 and a2 are subtracted there.
    double b0, b1, b2, a1, a2;

    static Biquad Make(int kind, double hz, double q, double rate)
    {
        // At hz = rate / 4, w is pi / 2 and c is 0: the low-pass gets b = 0.5, 1, 0.5 and, before
        // the division, a0 + a1 + a2 = 2, so a constant input passes unchanged.
        const double w = kTwoPi * hz / rate, c = std::cos(w), alpha = std::sin(w) / (2.0 * q);
        double b[3];
        if (kind == 0)  // low-pass
            b[0] = b[2] = (1.0 - c) / 2.0, b[1] = 1.0 - c;
        else if (kind == 1)  // high-pass
            b[0] = b[2] = (1.0 + c) / 2.0, b[1] = -(1.0 + c);
        else  // band-pass, 0 dB at the centre
            b[0] = alpha, b[1] = 0.0, b[2] = -alpha;
        const double a0 = 1.0 + alpha;
        return {b[0] / a0, b[1] / a0, b[2] / a0, -2.0 * c / a0, (1.0 - alpha) / a0};
    }
};
// The order matches the tests in Make: 0, 1 and anything else.
enum { kLowPass, kHighPass, kBandPass };

// Filters in place. Looped: run twice round the loop and kept from the
// second turn, so that the filter's state joins the end to the start.
void Filter(Wave* wave, const Biquad& f, bool looped)
{
    double x1 = 0, x2 = 0, y1 = 0, y2 = 0;
    // The second turn needs the unfiltered input again while the wave is being overwritten, hence
    // the copy.
    const Wave in = *wave;
    // Turn 0 only charges x1 to y2 with the loop's end and its output is dropped. A one-shot
    // starts at turn 1 with zero state, as if after silence.
    for (int turn = looped ? 0 : 1; turn < 2; turn++) {
        for (size_t i = 0; i < in.size(); i++) {
            const double y = f.b0 * in[i] + f.b1 * x1 + f.b2 * x2 - f.a1 * y1 - f.a2 * y2;
            x2 = x1, x1 = in[i], y2 = y1, y1 = y;
            if (turn == 1)
                (*wave)[i] = y;
        }
    }
}

Wave WhiteNoise(size_t n, uint32_t seed)
{
    Noise noise(seed);
    Wave w(n);
    for (double& v : w)
        v = noise.Next();
    return w;
}

// A frequency moved to whole cycles over a loop of n samples.
double WholeCycles(double hz, size_t n, double rate)
{
    // Rounds to the nearest count of cycles: 440.3 Hz over 22050 samples at 44100 Hz is 220.15
    // cycles, so 220 and thus 440 Hz. Less than half a cycle is raised to one, so the result is
    // never 0 and callers may divide by it.
    const double cycles = std::floor(hz * double(n) / rate + 0.5);
    return (cycles < 1.0 ? 1.0 : cycles) * rate / double(n);
}

// Scaled to the peak; a loop loses its offset, a one-shot fades out over
// its last 20 ms so that it ends in silence.
void Finish(Wave* wave, double peak, bool looped, double rate)
{
    if (looped) {
        // The offset has to go before the peak is measured, or the loop would end up off its
        // requested level.
        double mean = 0;
        for (double v : *wave)
            mean += v;
        mean /= double(wave->size());
        for (double& v : *wave)
            v -= mean;
    } else {
        // 882 samples at 44100 Hz; a shorter wave fades over its whole length.
        const size_t fade = std::min(wave->size(), size_t(rate * 0.02));
        for (size_t i = 0; i < fade; i++) {
            // Counted from the end: i = 0 is the last sample and gets factor 0, half way gets 0.5,
            // and the factor nears 1 where the fade begins.
            const double k = double(i) / double(fade);
            (*wave)[wave->size() - 1 - i] *= 0.5 - 0.5 * std::cos(kTwoPi * 0.5 * k);
        }
    }
    // Measured after the fade or offset step, so that the largest sample lands on the peak. An
    // all-zero wave is left alone, since there is nothing to divide by.
    double most = 0;
    for (double v : *wave)
        most = std::max(most, std::fabs(v));
    if (most > 0)
        for (double& v : *wave)
            v *= peak / most;
}

// A decaying tone from t0 (seconds) into wave: partial ratios and levels.
void Bell(Wave* wave, double rate, double t0, double hz, double decay)
{
    // Slightly off whole multiples, which makes the tone ring like metal rather than a plain
    // harmonic note.
    const double ratios[] = {1.0, 2.0, 3.01, 4.2, 5.43};
    const double levels[] = {1.0, 0.45, 0.25, 0.12, 0.06};
    // Rounded up so that t is never negative: 0.085 s at 44100 Hz is 3748.5, so sample 3749. The
    // tone is added, so strokes may overlap.
    for (size_t i = size_t(std::ceil(t0 * rate)); i < wave->size(); i++) {
        const double t = double(i) / rate - t0;
        // A half cosine over 4 ms, 0.5 at 2 ms, so that the stroke starts without a click.
        const double attack = t < 0.004 ? 0.5 - 0.5 * std::cos(kTwoPi * t / 0.008) : 1.0;
        double v = 0;
        // Partials at or above 0.4 of the rate are left out to stay clear of aliasing: at 22050 Hz
        // the limit is 8820 Hz, so a 2000 Hz bell keeps 8400 Hz and loses 10860 Hz. Higher
        // partials also die sooner, the fifth five times as fast as the first.
        for (int p = 0; p < 5 && hz * ratios[p] < rate * 0.4; p++)
            v += levels[p] * std::exp(-t * (1.0 + p) / decay) *
                 std::sin(kTwoPi * hz * ratios[p] * t);
        (*wave)[i] += attack * v;
    }
}

// --- the kinds

// Four-stroke firing pulses: each cylinder fires once in two revolutions,
// a damped ring of the body plus a burst of rasp, summed round the loop.
Wave Engine(double rate, double rpm, int cylinders, int revolutions, double body, double rasp)
{
    // ReadSound accepts only speeds where this is whole already: 44100 Hz at 900 rpm gives 2940
    // samples.
    const size_t perRev = size_t(std::lround(rate * 60.0 / rpm));
    const size_t n = perRev * size_t(revolutions);
    // May be fractional: 9 cylinders over 2 x 2940 samples fire every 653.33.
    const double interval = 2.0 * double(perRev) / cylinders;
    // Relies on an even number of revolutions: 10 revolutions of 4 cylinders are 5 cycles and 20
    // firings. An odd one would leave a gap in the loop.
    const int firings = revolutions / 2 * cylinders;
    // 30 ms is five times the body's 6 ms decay, so the ring is cut off below 1% of its level.
    const size_t ring = size_t(rate * 0.03);
    Wave tone(n, 0.0), grit(n, 0.0);
    Noise noise(uint32_t(cylinders * 7919 + int(body)));
    // One strength per cylinder, kept for the whole loop, so that the unevenness repeats each
    // cycle; a smaller random factor is added per firing.
    Wave strength = Wave(size_t(cylinders));
    for (double& s : strength)
        s = noise.Between(0.85, 1.0);
    const Wave hiss = WhiteNoise(ring, uint32_t(cylinders) + 17u);
    for (int k = 0; k < firings; k++) {
        const double at = k * interval,
                     level = strength[size_t(k % cylinders)] * noise.Between(0.9, 1.0);
        // The first whole sample at or after the firing. The time t below keeps the fraction, so
        // pulses at 653.33 sample steps stay evenly spaced instead of jittering.
        const size_t first = size_t(std::ceil(at));
        for (size_t j = 0; j < ring; j++) {
            const double t = (double(first + j) - at) / rate;
            const double e = std::exp(-t / 0.006);
            // The modulo carries the last firings' tails into the loop's start. It also covers a
            // loop shorter than the ring: 2 revolutions at 9000 rpm last 13.3 ms against 30 ms.
            tone[(first + j) % n] +=
                level * e * (std::sin(kTwoPi * body * t) + 0.5 * std::sin(kTwoPi * body * 2.1 * t));
            grit[(first + j) % n] += level * std::exp(-t / 0.004) * hiss[j];
        }
    }
    // The firing rate itself and the cycle's unevenness below it.
    const double firing = rate / interval, cycle = firing / cylinders;
    for (size_t i = 0; i < n; i++) {
        const double t = double(i) / rate;
        tone[i] += 0.6 * std::sin(kTwoPi * firing * t) + 0.15 * std::sin(kTwoPi * cycle * t + 1.0);
    }
    // Only the rasp is band-passed, so this must come before it is mixed into the tone.
    Filter(&grit, Biquad::Make(kBandPass, body * 2.5, 0.8, rate), true);
    for (size_t i = 0; i < n; i++)
        tone[i] += rasp * 3.0 * grit[i];
    // Kept low, since the game plays it up to 2.3 times faster.
    Filter(&tone, Biquad::Make(kLowPass, 2600.0, 0.7, rate), true);
    return tone;
}

// A tyre squeal: a wavering tone with two harmonics over band noise.
Wave Squeal(double rate, double pitch, double wobble, double depth, double share, double seconds)
{
    const size_t n = size_t(std::lround(seconds * rate));
    // Pitch and wobble are moved first because the phase, the drift and the seed derive from the
    // moved values.
    pitch = WholeCycles(pitch, n, rate);
    wobble = WholeCycles(wobble, n, rate);
    const double drift = WholeCycles(wobble * 0.37, n, rate),
                 am = WholeCycles(wobble * 1.7, n, rate);
    Wave w = WhiteNoise(n, uint32_t(pitch));
    Filter(&w, Biquad::Make(kBandPass, pitch * 1.4, 1.2, rate), true);
    for (size_t i = 0; i < n; i++) {
        const double t = double(i) / rate;
        // Frequency is the slope of the phase, so dividing the depth by the modulating frequency
        // makes the swing come out in Hz: depth 40 at wobble 8 is 5 radians and swings the pitch
        // by 40 Hz either way, the drift by 24 Hz more.
        const double phase = kTwoPi * pitch * t + depth / wobble * std::sin(kTwoPi * wobble * t) +
                             0.6 * depth / drift * std::sin(kTwoPi * drift * t + 2.0);
        // Multiples of the same phase, so the harmonics follow the wavering and join at the loop's
        // ends too.
        const double tone =
            std::sin(phase) + 0.3 * std::sin(2.0 * phase) + 0.12 * std::sin(3.0 * phase);
        // A share of 0 is tone alone and 1 is noise alone. The factor 4 lifts the noise, which the
        // band-pass has weakened.
        w[i] = (1.0 + 0.25 * std::sin(kTwoPi * am * t)) * (1.0 - share) * tone + share * 4.0 * w[i];
    }
    Filter(&w, Biquad::Make(kLowPass, pitch * 4.0, 0.7, rate), true);
    return w;
}

// Metal on the road: band noise in grains with a few ringing partials.
Wave Scrape(double rate, double low, double high, double grains, double seconds)
{
    const size_t n = size_t(std::lround(seconds * rate));
    Wave w = WhiteNoise(n, 4242u);
    // The two filters in a row leave the band from low to high.
    Filter(&w, Biquad::Make(kHighPass, low, 0.7, rate), true);
    Filter(&w, Biquad::Make(kLowPass, high, 0.7, rate), true);
    // The floor of 0.3 keeps the scrape sounding between grains.
    Wave grain(n, 0.3);
    Noise noise(99u);
    const int count = int(grains * seconds);
    for (int g = 0; g < count; g++) {
        // The upper bound is not reached, so a grain starts inside the loop.
        const size_t at = size_t(noise.Between(0.0, double(n)));
        const double level = noise.Between(0.3, 1.0), decay = noise.Between(0.01, 0.04);
        // Runs for five decay times, to below 1%, and wraps past the end: a 0.02 s decay at 44100
        // Hz takes 4410 samples.
        for (size_t j = 0; j < size_t(rate * decay * 5.0); j++)
            grain[(at + j) % n] += level * std::exp(-double(j) / (rate * decay));
    }
    // Fixed pitches, moved slightly so that each fits the loop's length.
    const double partials[] = {WholeCycles(1870, n, rate), WholeCycles(2630, n, rate),
                               WholeCycles(3410, n, rate)};
    for (size_t i = 0; i < n; i++) {
        const double t = double(i) / rate;
        double ring = 0;
        for (double p : partials)
            ring += std::sin(kTwoPi * p * t);
        w[i] = grain[i] * (w[i] * 3.0 + 0.08 * ring);
    }
    return w;
}

// A bump through the springs: a falling low tone and a soft knock.
Wave Thump(double rate, double hz, double seconds)
{
    const size_t n = size_t(std::lround(seconds * rate));
    Wave knock = WhiteNoise(n, 7u);
    Filter(&knock, Biquad::Make(kLowPass, 900.0, 0.7, rate), false);
    Wave w(n);
    double phase = 0;
    for (size_t i = 0; i < n; i++) {
        const double t = double(i) / rate;
        // Summed step by step because the frequency changes; multiplying the momentary frequency
        // by t would give a wrong pitch. For 60 Hz it starts at 96 Hz and is near 73 Hz after 20
        // ms.
        phase += kTwoPi * hz * (1.0 + 0.6 * std::exp(-t / 0.02)) / rate;
        // The tone ramps up over 3 ms, while the knock has no ramp and so gives the hit its edge.
        w[i] = std::min(1.0, t / 0.003) * std::exp(-t / 0.07) * std::sin(phase) +
               0.8 * std::exp(-t / 0.008) * knock[i];
    }
    return w;
}

// Into the water: a splash, a falling gulp and rising bubbles.
Wave Splash(double rate, double seconds)
{
    const size_t n = size_t(std::lround(seconds * rate));
    Wave spray = WhiteNoise(n, 31u);
    Filter(&spray, Biquad::Make(kBandPass, 1400.0, 0.6, rate), false);
    Wave w(n);
    double phase = 0;
    for (size_t i = 0; i < n; i++) {
        const double t = double(i) / rate;
        // Falls from 210 Hz towards 90 Hz, summed as in Thump.
        phase += kTwoPi * (90.0 + 120.0 * std::exp(-t / 0.08)) / rate;
        w[i] = 1.6 * std::min(1.0, t / 0.004) * std::exp(-t / 0.12) * spray[i] +
               0.7 * std::exp(-t / 0.18) * std::sin(phase);
    }
    Noise noise(5u);
    for (int b = 0; b < 26; b++) {
        const double at = noise.Between(0.05, seconds * 0.75), f0 = noise.Between(350.0, 1300.0);
        const double decay = noise.Between(0.015, 0.04);
        // Later bubbles are quieter, so the sound thins out with the splash.
        const double level = 0.5 * noise.Between(0.4, 1.0) * std::exp(-at / (seconds * 0.4));
        double p = 0;
        for (size_t i = size_t(at * rate); i < n; i++) {
            const double t = double(i) / rate - at;
            // After six decay times a bubble is below 0.3% and is dropped.
            if (t > decay * 6.0)
                break;
            // The pitch climbs to 3.5 times its start over the bubble's life: 400 Hz ends at 1400
            // Hz.
            p += kTwoPi * f0 * (1.0 + 2.5 * t / (decay * 6.0)) / rate;
            const double end = t / (decay * 6.0);
            // The squared term brings the level to 0 just where the loop breaks off, so the cut
            // makes no click.
            w[i] += level * std::exp(-t / decay) * (1.0 - end * end) * std::sin(p);
        }
    }
    return w;
}

// A hit: a deep impact, crunching noise with debris after it and bent
// metal ringing out.
Wave Crash(double rate, double seconds)
{
    const size_t n = size_t(std::lround(seconds * rate));
    Wave crunch = WhiteNoise(n, 77u);
    Filter(&crunch, Biquad::Make(kLowPass, 5000.0, 0.7, rate), false);
    Wave envelope(n, 0.0);
    Noise noise(13u);
    for (int d = 0; d < 18; d++) {
        // The first pass is the impact itself, with fixed values and no random draws; the other 17
        // are debris, weaker the later it falls.
        const double at = d == 0 ? 0.0 : noise.Between(0.03, seconds * 0.55);
        const double level = d == 0 ? 1.0 : noise.Between(0.2, 0.7) * std::exp(-at / 0.5);
        const double decay = d == 0 ? 0.18 : noise.Between(0.015, 0.05);
        for (size_t i = size_t(at * rate); i < n; i++)
            envelope[i] += level * std::exp(-(double(i) / rate - at) / decay);
    }
    const double metal[] = {311, 523, 787, 1131, 1546, 2212};
    Wave w(n);
    for (size_t i = 0; i < n; i++) {
        const double t = double(i) / rate;
        double ring = 0;
        // Adding p starts each partial at a different phase. Decay times run from 0.5 s for the
        // lowest down to 0.25 s for the highest.
        for (int p = 0; p < 6; p++)
            ring += std::sin(kTwoPi * metal[p] * t + p) * std::exp(-t / (0.5 - 0.05 * p)) /
                    (1.0 + 0.3 * p);
        w[i] = std::min(1.0, t / 0.002) * (1.6 * std::exp(-t / 0.15) * std::sin(kTwoPi * 55.0 * t) +
                                           2.2 * envelope[i] * crunch[i] + 0.35 * ring);
    }
    // Driven into soft saturation: dense and loud for its peak.
    double most = 0;
    // Scaled by the peak first, so the drive does not depend on the mix: the peak becomes tanh(3)
    // = 0.995 and a sample at a third of it 0.76.
    for (double v : w)
        most = std::max(most, std::fabs(v));
    for (double& v : w)
        v = std::tanh(3.0 * v / most);
    return w;
}

// A flag: two bell strokes, the second a step higher.
Wave Chime(double rate, double first, double second, double seconds)
{
    Wave w(size_t(std::lround(seconds * rate)), 0.0);
    Bell(&w, rate, 0.0, first, 0.12);
    // Starts 85 ms in, over the first stroke's tail; in a shorter chime it adds nothing.
    Bell(&w, rate, 0.085, second, 0.14);
    return w;
}

bool Store(VRNDataSource* source, VRNDataFile* file, const std::string& name, const Wave& wave,
           float a, float b)
{
    yResSound* res = new (std::nothrow) yResSound;
    if (!res) {
        OutOfMemory();
        return source->Fail("%s", GetError());
    }
    // The resource is deleted here only when creating it fails.
    if (!res->Create(file->GetFile(), name.c_str(), false, uint32_t(wave.size()), a, b)) {
        delete res;
        return source->Fail("%s", GetError());
    }
    // Finish has kept the samples within the peak, thus within -1..1.
    for (size_t i = 0; i < wave.size(); i++)
        res->sound->SetMono(uint32_t(i), float(wave[i]));
    return true;
}

struct Kind {
    const char* word;
    size_t numbers;  // after the name, the peak included
    bool looped;
};
// The words must match the tests in ReadSound, where a kind without a branch of its own is made as
// a chime.
const Kind kKinds[] = {
    {"engine", 6, true},  {"squeal", 6, true}, {"scrape", 5, true}, {"thump", 3, false},
    {"splash", 2, false}, {"crash", 2, false}, {"chime", 4, false},
};

// The sample's numbers: the last is the peak; a second holds whole samples.
bool ReadSound(VRNDataSource* source, VRNDataFile* file, const Kind& kind, double rate)
{
    // The keyword and the name come on top: a thump has 3 numbers and so exactly 5 words.
    if (!source->Words(2 + kind.numbers, 2 + kind.numbers))
        return false;
    std::string name;
    if (!source->Name(1, &name))
        return false;
    std::vector<double> v;
    for (size_t i = 0; i < kind.numbers; i++) {
        float f;
        if (!source->Float(2 + i, &f, 0.0f, 100000.0f))
            return false;
        v.push_back(double(f));
    }
    const double peak = v.back();
    if (peak <= 0.0 || peak > 1.0)
        return source->Fail("the peak %g is not above 0 and at most 1", peak);
    const std::string word = kind.word;
    // In every other kind the length stands just before the peak, so one check serves them all.
    if (word != "engine") {
        const double seconds = v[kind.numbers - 2];
        if (seconds < 0.05 || seconds > 5.0)
            return source->Fail("%g s is not 0.05 to 5 s", seconds);
    }
    // The numbers that are frequencies, by kind.
    const size_t hertz = word == "squeal"                      ? 3
                         : word == "scrape" || word == "chime" ? 2
                         : word == "thump"                     ? 1
                                                               : 0;
    for (size_t i = 0; i < hertz; i++) {
        if (v[i] < 1.0 || v[i] >= rate / 2.0)
            return source->Fail("%g Hz is not 1 Hz up to half the rate", v[i]);
    }
    Wave wave;
    // Stays 1 except for engines, whose value makes the game's formula return the file's rate at
    // the recorded speed: 900 rpm at 44100 Hz gives 1960, and 900 x 1960 x 1.5 / 60 = 44100.
    float a = 1.0f;
    if (word == "engine") {
        const double rpm = v[0];
        // The casts cut fractions off; comparing with the original below then rejects 4.5
        // cylinders.
        const int cylinders = int(v[1]), revolutions = int(v[2]);
        if (rpm < 600.0 || rpm > 9000.0)
            return source->Fail("%g rpm is not 600 to 9000", rpm);
        if (v[1] != cylinders || cylinders < 1 || cylinders > 12)
            return source->Fail("the cylinders are not a whole number 1 to 12");
        if (v[2] != revolutions || revolutions < 2 || revolutions % 2 != 0 || revolutions > 200)
            return source->Fail("the revolutions are not an even number 2 to 200");
        // At 44100 Hz, 900 rpm gives 2940 and passes, while 1100 rpm gives 2405.45 and is refused,
        // since rounding would shift the speed.
        const double perRev = rate * 60.0 / rpm;
        if (perRev != std::floor(perRev))
            return source->Fail("a revolution at %g rpm is no whole number of samples", rpm);
        if (v[3] < 20.0 || v[3] > 4000.0 || v[4] > 1.0)
            return source->Fail("the body is not 20 to 4000 Hz or the rasp above 1");
        wave = Engine(rate, rpm, cylinders, revolutions, v[3], v[4]);
        // The game plays an engine at rpm x a x 1.5 / 60 Hz.
        a = float(40.0 * rate / rpm);
    } else if (word == "squeal") {
        if (v[3] > 1.0)
            return source->Fail("the noise share %g is above 1", v[3]);
        wave = Squeal(rate, v[0], v[1], v[2], v[3], v[4]);
    } else if (word == "scrape") {
        if (v[0] >= v[1])
            return source->Fail("the low edge is not below the high one");
        wave = Scrape(rate, v[0], v[1], v[2], v[3]);
    } else if (word == "thump") {
        wave = Thump(rate, v[0], v[1]);
    } else if (word == "splash") {
        wave = Splash(rate, v[0]);
    } else if (word == "crash") {
        wave = Crash(rate, v[0]);
    } else {
        wave = Chime(rate, v[0], v[1], v[2]);
    }
    Finish(&wave, peak, kind.looped, rate);
    return Store(source, file, name, wave, a, float(rate));
}

}  // namespace

bool ReadSoundsSource(VRNDataBuilder* builder, const std::string& path)
{
    VRNDataSource source;
    if (!source.Open(path))
        return false;
    VRNDataFile* file = nullptr;
    double rate = 0;
    while (source.NextLine()) {
        const std::string& word = source.words[0];
        if (word == "file") {
            long hz;
            if (!source.Words(3, 3) || !source.Int(2, 8000, 96000, &hz))
                return false;
            file = builder->NewFile(source.words[1], true);
            if (!file)
                return source.Fail("%s", GetError());
            rate = double(hz);
            continue;
        }
        // Also covers "expect", which needs a file as well.
        if (!file)
            return source.Fail("'%s' before the first 'file' line", word.c_str());
        if (word == "expect") {
            if (!source.Words(3, 3))
                return false;
            file->Expect(source.words[1], source.words[2]);
            continue;
        }
        const Kind* kind = nullptr;
        for (const Kind& k : kKinds) {
            if (word == k.word)
                kind = &k;
        }
        if (!kind)
            return source.Fail("unknown keyword '%s'", word.c_str());
        if (!ReadSound(&source, file, *kind, rate))
            return false;
    }
    // NextLine returns false at the end and on a read error alike; the flag tells them apart.
    return !source.failed;
}
