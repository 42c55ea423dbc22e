/*
 * Sums voices into a block of 16-bit PCM and keeps each voice's place in its sound from one block
 * to the next. A record is filled by yMixPrepare and published by yMixActivate, whose last store
 * is the data pointer. For each voice yMixFragment calls MixSound until the block is full or
 * nothing is left to play, moving the queued sound up at the frame where the current one stopped.
 * It reads the records with plain loads, so the caller must hold off other writers while it runs.
 */
#include "lib/dev/ySoundMix.h"

#include <cmath>
#include <cstring>

#include "lib/dev/ySound.h"

int yMixVoiceShift(int voices)
{
    if (voices <= 1)
        return 0;
    if (voices <= 2)
        return 1;
    if (voices <= 4)
        return 2;
    return 3;
}

static int32_t LimitVolume(float v)
{
    v = std::floor(v);
    // A balance outside -100..100 can make the product negative; that side then falls silent.
    if (!(v >= 0.0f))
        return 0;
    return v > 65536.0f ? 65536 : int32_t(v);
}

void yMixVolumes(int volume, int balance, bool stereoOutput, int32_t* left, int32_t* right)
{
    // Volume 50 with balance 50 on stereo output gives a base of 32768, so left is 32768 x 50 /
    // 100 = 16384 and right stays 32768.
    float base = 65536.0f * float(volume) / 100.0f;
    float l = base, r = base;
    if (stereoOutput) {
        if (balance > 0)
            l = base * float(100 - balance) / 100.0f;
        else if (balance < 0)
            r = base * float(100 + balance) / 100.0f;
    }
    *left = LimitVolume(l);
    *right = LimitVolume(r);
}

bool yMixFrequency(float hz, int32_t* out)
{
    // Rounds halves up: 22050.5 becomes 22051, and -0.25 becomes 0 and is accepted. The negated
    // comparison below also refuses NaN, for which f >= 0 is false.
    float f = std::floor(hz + 0.5f);
    // A negative rate would step the position before the sample's start.
    if (!(f >= 0.0f) || f >= 2147483648.0f)
        return false;
    *out = int32_t(f);
    return true;
}

bool yMixPrepare(yMixSound* out, ySound* sound, float frequency, uint32_t start, int volume,
                 int balance, bool loop, bool stereoOutput)
{
    int32_t hz;
    // A start at or past the length is not refused here: the mixer ends such a sound at once, or
    // wraps the position if it loops.
    if (!sound || start > uint32_t(INT32_MAX) || !yMixFrequency(frequency, &hz))
        return false;
    out->length = sound->length;
    out->position = int32_t(start);
    out->fraction = 0;
    out->frequency = hz;
    yMixVolumes(volume, balance, stereoOutput, &out->leftVolume, &out->rightVolume);
    out->stereo = sound->stereo ? 1 : 0;
    out->loop = loop ? 1 : 0;
    out->data = static_cast<ySound16*>(sound)->data;
    return true;
}

void yMixActivate(yMixSound* target, const yMixSound& source)
{
    // Copied field by field because a struct assignment would not fix the order. The release store
    // of data comes last and pairs with the acquire load in yMixData. The target's data must
    // already be null, or a reader could see old data with new fields.
    target->length = source.length;
    target->position = source.position;
    target->fraction = source.fraction;
    target->frequency = source.frequency;
    target->leftVolume = source.leftVolume;
    target->rightVolume = source.rightVolume;
    target->stereo = source.stereo;
    target->loop = source.loop;
    __atomic_store_n(&target->data, source.data, __ATOMIC_RELEASE);
}

void yMixClear(yMixSound* target)
{
    __atomic_store_n(&target->data, nullptr, __ATOMIC_RELEASE);
}

const int16_t* yMixData(const yMixSound& sound)
{
    return __atomic_load_n(&sound.data, __ATOMIC_ACQUIRE);
}

static inline int16_t Add16(int16_t a, int32_t b)
{
    return int16_t(uint16_t(a + uint16_t(b)));
}

// Mixes one sound into out[from..frames); returns the frame where it stopped.
static uint32_t MixSound(yMixSound& s, uint64_t step, int shift, bool stereoOutput, int16_t* out,
                         uint32_t from, uint32_t frames)
{
    const int16_t* data = s.data;
    int64_t pos = s.position;
    uint32_t fraction = s.fraction;
    const int64_t length = s.length;
    // The upper half of the step counts whole frames, the lower half is a fraction in units of
    // 1/2^32 frame.
    const uint32_t stepWhole = uint32_t(step >> 32), stepFraction = uint32_t(step);
    // Mono output has a single channel, so it uses the mean of the two volumes.
    const int32_t lv = s.leftVolume, rv = s.rightVolume, monoVolume = (lv + rv) >> 1;
    uint32_t i = from;
    for (; i < frames && pos >= 0 && pos < length; i++) {
        int32_t left, right;
        if (s.stereo) {
            left = data[2 * pos];
            right = data[2 * pos + 1];
        } else {
            left = right = data[pos];
        }
        if (stereoOutput) {
            out[2 * i] = Add16(out[2 * i], int32_t((int64_t(left) * lv) >> shift));
            out[2 * i + 1] = Add16(out[2 * i + 1], int32_t((int64_t(right) * rv) >> shift));
        } else {
            out[i] = Add16(out[i], int32_t((int64_t((left + right) >> 1) * monoVolume) >> shift));
        }
        // The unsigned sum wraps when the fraction passes one frame, and a sum below the old
        // fraction reveals the carry: 0x80000000 + 0x80000000 gives 0, so the position moves one
        // frame more.
        uint32_t sum = fraction + stepFraction;
        pos += stepWhole + (sum < fraction ? 1 : 0);
        fraction = sum;
    }
    // At most one step beyond the length here.
    if (s.loop && length > 0 && pos >= length)
        pos %= length;
    // GetVoicePosition reads it without the lock.
    __atomic_store_n(&s.position, pos < 0 || pos > INT32_MAX ? -1 : int32_t(pos), __ATOMIC_RELAXED);
    // Kept for the next call, so the pitch does not jitter at fragment borders.
    s.fraction = fraction;
    return i;
}

void yMixFragment(yMixVoice* voices, int voiceCount, int voiceShift, bool stereoOutput,
                  int32_t outputRate, int16_t* out, uint32_t fragmentBytes)
{
    memset(out, 0, fragmentBytes);
    // Tested after the zeroing, so a bad rate yields silence; it also keeps the division for the
    // step from dividing by zero.
    if (outputRate <= 0)
        return;
    const uint32_t frames = fragmentBytes / (stereoOutput ? 4 : 2);
    // 16 bits undo the 16.16 volume and voiceShift divides by the voice count. With 4 voices the
    // shift is 18, a full-scale -32768 adds -8192, and four of them reach -32768 without wrapping.
    const int shift = 16 + voiceShift;
    for (int v = 0; v < voiceCount; v++) {
        yMixVoice& voice = voices[v];
        uint32_t at = 0;
        while (at < frames) {
            if (!voice.current.data) {
                if (!voice.queued.data)
                    break;
                yMixActivate(&voice.current, voice.queued);
                yMixClear(&voice.queued);
            }
            yMixSound& s = voice.current;
            if (s.frequency < 0) {  // would run before the sample's start
                yMixClear(&s);
                continue;
            }
            // Frames to advance per output frame, in 32.32. An 11025 Hz sound at 22050 Hz output
            // gives 0x80000000, half a frame, so each frame is used twice.
            uint64_t step = (uint64_t(uint32_t(s.frequency)) << 32) / uint64_t(outputRate);
            // A looping sound that reaches its end returns early with its position wrapped, and
            // the while loop calls again from that output frame.
            at = MixSound(s, step, shift, stereoOutput, out, at, frames);
            bool inside = s.position >= 0 && int64_t(s.position) < int64_t(s.length);
            // A sound without frames never plays, looping or not: it would
            // never fill the fragment.
            if (!inside && (!s.loop || s.length == 0 || s.position < 0))
                yMixClear(&s);
        }
    }
}
