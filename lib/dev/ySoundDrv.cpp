/*
 * Builds 16-bit samples and moves them between memory and a stream. LoadSound weighs the stated
 * length against the bytes left before it asks CreateSound for memory, then fills the sample chunk
 * by chunk. SaveSound writes the fields in the order LoadSound reads them, so a change to one
 * needs the same change in the other.
 */
#include "lib/dev/ySoundDrv.h"

#include <new>

#include "lib/base/yError.h"
#include "lib/base/yStream.h"
#include "lib/dev/ySound.h"

bool ySoundDrv16::Init()
{
    return true;
}

void ySoundDrv16::Done()
{
    // Both calls are virtual, so a derived driver's voices are stopped; with this class's count of
    // 0 the loop does nothing.
    for (int voice = 0; voice < GetNumVoices(); voice++)
        StopVoice(voice);
}

bool ySoundDrv16::CreateSound(ySound** out, bool stereo, uint32_t length, float a, float b)
{
    *out = nullptr;
    auto* sound = new (std::nothrow) ySound16;
    if (!sound) {
        OutOfMemory();
        return false;
    }
    if (!sound->Init(stereo, length, a, b, this)) {
        sound->Done();
        delete sound;
        return false;
    }
    *out = sound;
    return true;
}

// Samples travel as little-endian bytes, converted in chunks of this many
// values whatever the host's order.
static constexpr uint32_t kChunkValues = 2048;

bool ySoundDrv16::LoadSound(ySound** out, yInput* in)
{
    *out = nullptr;
    bool stereo = in->ReadBool();
    uint32_t length = in->ReadLongLE();
    float a = in->ReadFloat();
    float b = in->ReadFloat();
    if (!in->ok)
        return false;
    // Widened before doubling: a stereo length of 0x80000000 would wrap to 0 values in 32 bits and
    // pass the size check.
    uint64_t values = uint64_t(length) * (stereo ? 2 : 1);
    // A damaged length must not size memory the stream cannot fill.
    if (values * 2 > in->BytesLeft()) {
        in->RaiseEndOfFile();
        return false;
    }
    ySound* sound;
    if (!CreateSound(&sound, stereo, length, a, b))
        return false;
    // The cast holds only while CreateSound makes a ySound16, so an override must keep to that
    // class.
    int16_t* data = static_cast<ySound16*>(sound)->data;
    for (uint64_t done = 0; done < values && in->ok;) {
        uint32_t n = uint32_t(values - done < kChunkValues ? values - done : kChunkValues);
        uint8_t bytes[kChunkValues * 2];
        in->ReadBlock(bytes, int32_t(n * 2));
        // Bytes 0x34, 0x12 give 0x1234, and 0xFF, 0xFF give -1.
        for (uint32_t i = 0; i < n; i++)
            data[done + i] = int16_t(uint16_t(bytes[2 * i] | bytes[2 * i + 1] << 8));
        done += n;
    }
    // A read that failed midway leaves the sample partly filled, so it is destroyed and *out stays
    // null.
    if (!in->ok) {
        sound->Done();
        delete sound;
        return false;
    }
    *out = sound;
    return true;
}

bool ySoundDrv16::SaveSound(yOutput* out, ySound* sound)
{
    out->WriteBool(sound->stereo != 0);
    out->WriteLongLE(sound->length);
    out->WriteFloat(sound->a);
    out->WriteFloat(sound->b);
    const int16_t* data = static_cast<ySound16*>(sound)->data;
    uint64_t values = uint64_t(sound->length) * (sound->stereo ? 2 : 1);
    for (uint64_t done = 0; done < values && out->ok;) {
        uint32_t n = uint32_t(values - done < kChunkValues ? values - done : kChunkValues);
        uint8_t bytes[kChunkValues * 2];
        for (uint32_t i = 0; i < n; i++) {
            uint16_t v = uint16_t(data[done + i]);
            bytes[2 * i] = uint8_t(v);
            bytes[2 * i + 1] = uint8_t(v >> 8);
        }
        out->Write(bytes, int32_t(n * 2));
        done += n;
    }
    return out->ok != 0;
}
