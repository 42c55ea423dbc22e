// The save file built by offset, as its layout describes it, for tests
// that check the file's bytes without going through VRNConfig.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

// The file's checksum over bytes [from, to).
inline uint32_t SaveSum(const std::vector<uint8_t>& bytes, size_t from, size_t to)
{
    uint32_t s1 = 0, s2 = 0;
    for (size_t i = from; i < to; i++) {
        s1 += bytes[i];
        s2 += s1;
    }
    return s2 << 16 | s1;
}

// A save file image; Seal puts both checksums in.
struct SaveImage {
    std::vector<uint8_t> bytes;

    explicit SaveImage(size_t size = 3876) : bytes(size, 0) {}
    void Byte(size_t at, uint8_t v) { bytes[at] = v; }
    void Word(size_t at, uint16_t v)
    {
        bytes[at] = uint8_t(v);
        bytes[at + 1] = uint8_t(v >> 8);
    }
    void Long(size_t at, uint32_t v)
    {
        for (int i = 0; i < 4; i++)
            bytes[at + i] = uint8_t(v >> (8 * i));
    }
    void Float(size_t at, float v)
    {
        uint32_t bits;
        memcpy(&bits, &v, 4);
        Long(at, bits);
    }
    void Block(size_t at, const void* from, size_t n) { memcpy(&bytes[at], from, n); }
    void Text(size_t at, const char* text) { memcpy(&bytes[at], text, strlen(text) + 1); }
    uint32_t LongAt(size_t at) const
    {
        return uint32_t(bytes[at]) | uint32_t(bytes[at + 1]) << 8 | uint32_t(bytes[at + 2]) << 16 |
               uint32_t(bytes[at + 3]) << 24;
    }
    // Bytes no reader interprets, each with a value of its own.
    void Fill(size_t from, size_t to, uint8_t seed)
    {
        for (size_t i = from; i < to; i++)
            bytes[i] = uint8_t(seed + i * 7);
    }
    // Offsets of the slots and of their descriptions.
    static constexpr size_t kSlot = 240, kSlotSize = 432, kDescription = 3264,
                            kDescriptionSize = 32;

    void SealMain() { Long(3536, SaveSum(bytes, 0, 3536)); }
    void SealExtension() { Long(3872, SaveSum(bytes, 3540, 3872)); }
    void Seal()
    {
        SealMain();
        if (bytes.size() >= 3876)
            SealExtension();
    }
};
