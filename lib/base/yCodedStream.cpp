/*
 * Writes and reads streams whose bytes are combined with a running key state seeded from the
 * file's base name. Both classes sit between the buffering of their base class and an inner
 * stream: WriteRaw scrambles on the way out, ReadRaw undoes it on the way in. The key moves one
 * step per byte, whatever the data, so both sides stay in step only if they handle the same bytes
 * in the same order. The method byte and the key must therefore be settled before the first byte
 * passes through.
 */
#include "lib/base/yCodedStream.h"

#include <cstring>

#include "lib/base/yError.h"
#include "lib/base/yNewInit.h"

// The key steps and constants below are frozen by the golden files: every
// ".yrc" file depends on them.

uint32_t CodedKeyFromName(const char* baseName)
{
    // Only the sum of the bytes counts, so "ab" and "ba" start alike: 97 + 98 is 195, and the
    // exclusive or gives 0xa5c3f0ce before the shifts. Bytes are read as unsigned, so names beyond
    // ASCII give the same key whether char is signed or not.
    uint32_t sum = 0;
    for (const uint8_t* p = reinterpret_cast<const uint8_t*>(baseName); *p; p++)
        sum += *p;
    uint32_t k = sum ^ 0xa5c3f00du;
    k ^= k << 13;
    k ^= k >> 17;
    k ^= k << 5;
    return k;
}

namespace {

// Advances the key state by the method's step and gives the byte that the
// data byte is combined with.
inline uint8_t KeyStep(uint32_t method, uint32_t* key)
{
    uint32_t k = *key;
    uint8_t mask;
    switch (method) {
        case 0:
            k = k * 1664525u + 1013904223u;
            mask = static_cast<uint8_t>(k >> 24);
            break;
        // Bit 8 of the new state picks one of two fixed masks.
        case 1:
            k = (k + 0x3c6ef35fu) ^ 0x5au;
            mask = (k & 0x100u) ? 0xb7 : 0x4d;
            break;
        // The two lowest bits of the new state choose which of its four bytes is the mask: 2
        // shifts by 16.
        default:
            k = (k + 0x9e3779b9u) ^ (k >> 11);
            mask = static_cast<uint8_t>(k >> ((k & 3u) * 8));
            break;
    }
    *key = k;
    return mask;
}

// Methods 0 and 1 combine by exclusive or, the third subtracts when writing.
inline uint8_t Scramble(uint32_t method, uint32_t* key, uint8_t b)
{
    uint8_t mask = KeyStep(method, key);
    return method < 2 ? static_cast<uint8_t>(b ^ mask) : static_cast<uint8_t>(b - mask);
}

// Undoes Scramble for the same key state. For the third method, 5 with mask 10 is stored as 251,
// and 251 + 10 wraps back to 5.
inline uint8_t Unscramble(uint32_t method, uint32_t* key, uint8_t b)
{
    uint8_t mask = KeyStep(method, key);
    return method < 2 ? static_cast<uint8_t>(b ^ mask) : static_cast<uint8_t>(b + mask);
}

// One loop per method, so the switch stays out of the byte loop.
template <uint32_t M>
void UnscrambleAll(uint32_t* key, uint8_t* p, uint32_t n)
{
    // A local copy, since a write through a byte pointer could alias the key and force a reload
    // for each byte.
    uint32_t k = *key;
    for (uint32_t i = 0; i < n; i++)
        p[i] = Unscramble(M, &k, p[i]);
    *key = k;
}

template <uint32_t M>
void ScrambleAll(uint32_t* key, const uint8_t* src, uint8_t* dst, uint32_t n)
{
    uint32_t k = *key;
    for (uint32_t i = 0; i < n; i++)
        dst[i] = Scramble(M, &k, src[i]);
    *key = k;
}

// Writer and reader both map through here, so a method byte of 7 works as the third method on
// either side.
inline uint32_t MethodOf(int method)
{
    return method == 0 || method == 1 ? static_cast<uint32_t>(method) : 2u;
}

}  // namespace

// --- output

yOutputCodedFile::~yOutputCodedFile()
{
    // Matters only when Done has not run; Done clears the flag, so nothing is deleted twice.
    if (ownsInner)
        delete inner;
}

// A stream passed in stays the caller's: it is neither ended nor deleted here.
bool yOutputCodedFile::Create(const char* fileName, uint32_t bufferSize, yOutput* innerStream,
                              uint32_t innerBufferSize, int keyMethod)
{
    method = keyMethod;
    if (!PathToNative(name, sizeof name, fileName, false))
        return false;
    if (!InitUnsigned(bufferSize))
        return false;
    inner = innerStream;
    ownsInner = 0;
    if (!inner) {
        inner = NewInit<yOutputFile>(
            [&](yOutputFile* file) { return file->Create(name, innerBufferSize); });
        if (!inner) {
            yOutput::Done();
            return false;
        }
        ownsInner = 1;
    }
    // Uses the base name alone, so a file may move to another folder but not be renamed.
    key = CodedKeyFromName(PathFileName(name));
    const uint8_t header[3] = {0, 0, static_cast<uint8_t>(method)};
    // Goes straight to the inner stream and so stays in clear; the name after it takes the
    // scrambled way.
    inner->Write(header, 3);
    WriteString(PathFileName(name));
    return true;
}

void yOutputCodedFile::Done()
{
    // Must come first: the bytes still buffered pass through WriteRaw, which needs the inner
    // stream.
    yOutput::Done();
    if (!inner)
        return;
    if (ownsInner)
        inner->Done();
    // A failure inside the inner stream (its last flush or close above all)
    // is this stream's failure too.
    if (!inner->ok)
        ok = 0;
    if (ownsInner)
        delete inner;
    inner = nullptr;
    ownsInner = 0;
}

bool yOutputCodedFile::WriteRaw(const void* buf, uint32_t n)
{
    if (!inner)
        return false;
    const uint8_t* src = static_cast<const uint8_t*>(buf);
    uint32_t m = MethodOf(method);
    // The caller's data is const, so it is scrambled into a local buffer: 2500 bytes go out as
    // 1024, 1024 and 452. The key carries over, so the split does not affect the result.
    uint8_t chunk[1024];
    while (n > 0) {
        uint32_t part = n < sizeof chunk ? n : static_cast<uint32_t>(sizeof chunk);
        if (m == 0)
            ScrambleAll<0>(&key, src, chunk, part);
        else if (m == 1)
            ScrambleAll<1>(&key, src, chunk, part);
        else
            ScrambleAll<2>(&key, src, chunk, part);
        inner->Write(chunk, static_cast<int32_t>(part));
        src += part;
        n -= part;
    }
    return inner->ok != 0;
}

// --- input

yInputCodedFile::~yInputCodedFile()
{
    if (ownsInner)
        delete inner;
}

bool yInputCodedFile::Open(const char* fileName, uint32_t bufferSize, yInput* innerStream,
                           uint32_t innerBufferSize)
{
    if (!PathToNative(name, sizeof name, fileName, false))
        return false;
    if (!Init(bufferSize))
        return false;
    inner = innerStream;
    ownsInner = 0;
    if (!inner) {
        inner = NewInit<yInputFile>(
            [&](yInputFile* file) { return file->Open(name, innerBufferSize); });
        if (!inner) {
            yInput::Done();
            return false;
        }
        ownsInner = 1;
    }
    const char* base = PathFileName(name);
    key = CodedKeyFromName(base);
    inner->ReadByte();
    inner->ReadByte();
    int m = inner->ReadByte();
    // A failed read gives a negative value; 0 merely stands in, as the ok test below rejects the
    // stream.
    method = MethodOf(m < 0 ? 0 : m);
    bool same = inner->ok != 0;
    // The stored name comes through ReadByte and is thus unscrambled; a renamed file fails here.
    for (const uint8_t* p = reinterpret_cast<const uint8_t*>(base); same && *p; p++) {
        int c = ReadByte();
        if (!ok || c != *p)
            same = false;
    }
    if (!same || !ok) {
        // If a stream has failed, its own error text is kept rather than replaced.
        if (ok && inner->ok)
            SetErrorF("can not read %s\n", name);
        yInputCodedFile::Done();
        return false;
    }
    return true;
}

// May run more than once, since the inner pointer is null after the first time.
void yInputCodedFile::Done()
{
    yInput::Done();
    if (inner && ownsInner) {
        inner->Done();
        delete inner;
    }
    inner = nullptr;
    ownsInner = 0;
}

bool yInputCodedFile::ReadRaw(uint32_t* got, void* buf, uint32_t n)
{
    *got = 0;
    if (!inner)
        return false;
    uint32_t count = inner->Read(buf, n);
    *got = count;
    if (!inner->ok)
        return false;
    // Only the bytes actually read are unscrambled, in place, so a short read leaves the key at
    // the right position.
    uint8_t* p = static_cast<uint8_t*>(buf);
    if (method == 0)
        UnscrambleAll<0>(&key, p, count);
    else if (method == 1)
        UnscrambleAll<1>(&key, p, count);
    else
        UnscrambleAll<2>(&key, p, count);
    return true;
}

uint32_t yInputCodedFile::RawBytesLeft()
{
    // Scrambling keeps the length, so the inner stream's count holds here too.
    return inner ? inner->BytesLeft() : 0;
}
