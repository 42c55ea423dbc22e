/*
 * Stores sound as 16-bit samples and exchanges them as floats, 1.0 being 32767. A stereo frame i
 * lies at 2 * i (left) and 2 * i + 1 (right), so callers use the same index for both layouts; it
 * must be below length. Clear and SineWave write through SetMono and need a successful Init first.
 */
#include "lib/dev/ySound.h"

#include <cmath>
#include <cstdlib>

#include "lib/base/yError.h"

bool ySound::Init(bool isStereo, uint32_t frames, float valueA, float valueB, ySoundDrv* owner)
{
    stereo = isStereo;
    length = frames;
    a = valueA;
    b = valueB;
    driver = owner;
    return true;
}

void ySound::Done()
{
}

void ySound::Clear()
{
    for (uint32_t i = 0; i < length; i++)
        SetMono(i, 0.0f);
}

void ySound::SineWave(float period)
{
    const float twoPi = 6.28318530717958647692f;
    // The period counts frames: with 4, frames 0 to 3 give about 0, 1, 0, -1.
    for (uint32_t i = 0; i < length; i++)
        SetMono(i, std::sin(float(i) * twoPi / period));
}

bool ySound16::Init(bool isStereo, uint32_t frames, float valueA, float valueB, ySoundDrv* owner)
{
    if (!ySound::Init(isStereo, frames, valueA, valueB, owner))
        return false;
    // Computed in 64 bits: 0x40000000 stereo frames take 2^32 bytes, which 32 bits would wrap to
    // 0.
    uint64_t bytes = uint64_t(frames) * (isStereo ? 4 : 2);
    if (bytes > UINT32_MAX) {
        OutOfMemory();
        return false;
    }
    // A sample of length 0 is legal: keep a real (empty) allocation.
    data = static_cast<int16_t*>(malloc(bytes ? size_t(bytes) : 1));
    if (!data) {
        OutOfMemory();
        return false;
    }
    return true;
}

void ySound16::Done()
{
    free(data);
    // Keeps the destructor from freeing the block again.
    data = nullptr;
}

ySound16::~ySound16()
{
    free(data);
}

static float FromSample(int value)
{
    return float(value) / 32767.0f;
}

static int16_t Limit(float shifted)
{
    // shifted = x + 32767.5 for a value x; NaN reads as silence.
    if (!(shifted == shifted))
        return 0;
    float s = std::floor(shifted) - 32767.0f;
    // -32768 is left out, so that samples read back within -1..1.
    if (s < -32767.0f)
        s = -32767.0f;
    if (s > 32767.0f)
        s = 32767.0f;
    return int16_t(s);
}

int16_t ySound16::ToSample(float value)
{
    // 1.0 gives 65534.5, floored to 65534, less 32767 is 32767.
    return Limit(value * 32767.0f + 32767.5f);
}

float ySound16::GetMono(uint32_t i)
{
    if (stereo)
        return FromSample((data[2 * i] + data[2 * i + 1]) >> 1);
    return FromSample(data[i]);
}

float ySound16::GetLeft(uint32_t i)
{
    return FromSample(stereo ? data[2 * i] : data[i]);
}

float ySound16::GetRight(uint32_t i)
{
    return FromSample(stereo ? data[2 * i + 1] : data[i]);
}

void ySound16::SetMono(uint32_t i, float value)
{
    int16_t s = ToSample(value);
    if (stereo) {
        data[2 * i] = s;
        data[2 * i + 1] = s;
    } else {
        data[i] = s;
    }
}

void ySound16::SetStereo(uint32_t i, float left, float right)
{
    if (stereo) {
        data[2 * i] = ToSample(left);
        data[2 * i + 1] = ToSample(right);
    } else {
        // 16383.5 is half of 32767, so this stores the average of both sides.
        data[i] = Limit((left + right) * 16383.5f + 32767.5f);
    }
}
