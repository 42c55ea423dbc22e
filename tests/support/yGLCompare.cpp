/*
 * Compares two RGB565 pictures pixel by pixel, either counting every difference or sorting each
 * into rounded, moved or beyond. Both ways first check that the sizes fit together, because the
 * later indexing and divisions by width rely on it, and both describe just the first offending
 * pixel.
 */
#include "tests/support/yGLCompare.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace {

constexpr const char* kNotComparable = "the pictures differ in size or width";

bool Comparable(const std::vector<uint16_t>& got, const std::vector<uint16_t>& want, int width)
{
    // The width is tested before the modulo, so zero never divides. Two empty pictures with a
    // positive width pass and count as equal.
    return got.size() == want.size() && width > 0 && got.size() % size_t(width) == 0;
}

std::string Where(size_t i, int width, uint16_t got, uint16_t want)
{
    char text[96];
    snprintf(text, sizeof text, "at (%zu, %zu) got %04X want %04X", i % size_t(width),
             i / size_t(width), got, want);
    return text;
}

bool NearColour(uint16_t a, uint16_t b)
{
    auto d = [](int x, int y) { return std::abs(x - y); };
    // Steps are in each channel's own units, 0 to 31 for red and blue, 0 to 63 for green. 0x0000
    // and 0x0841 differ by 1, 2 and 1 and are near; 0x0060 is 3 green steps from black and is not.
    return d(a >> 11, b >> 11) <= 2 && d((a >> 5) & 63, (b >> 5) & 63) <= 2 &&
           d(a & 31, b & 31) <= 2;
}

bool InNeighbourhood(const std::vector<uint16_t>& picture, int width, size_t i, uint16_t colour)
{
    const int height = int(picture.size() / size_t(width));
    const int x = int(i % size_t(width)), y = int(i / size_t(width));
    for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx) {
            int nx = x + dx, ny = y + dy;
            // At the picture's border the missing neighbours are skipped, which also keeps the
            // index in range.
            if (nx >= 0 && ny >= 0 && nx < width && ny < height &&
                picture[size_t(ny) * size_t(width) + size_t(nx)] == colour)
                return true;
        }
    return false;
}

}  // namespace

int CountPictureDifferences(const std::vector<uint16_t>& got, const std::vector<uint16_t>& want,
                            int width, std::string* first)
{
    if (!Comparable(got, want, width)) {
        *first = kNotComparable;
        // At least 1, so that even two empty pictures with a width of 0 don't pass as equal.
        return std::max(1, int(std::max(got.size(), want.size())));
    }
    int n = 0;
    for (size_t i = 0; i < got.size(); ++i)
        if (got[i] != want[i] && n++ == 0)
            *first = Where(i, width, got[i], want[i]);
    return n;
}

yGLTolerance CompareWithinGLTolerance(const std::vector<uint16_t>& got,
                                      const std::vector<uint16_t>& want, int width)
{
    yGLTolerance t;
    if (!Comparable(got, want, width)) {
        t.beyond = 1;
        t.first = kNotComparable;
        return t;
    }
    for (size_t i = 0; i < got.size(); ++i) {
        if (got[i] == want[i])
            continue;
        // The order matters: a pixel that is both near in colour and found next door counts as
        // rounded, so it doesn't use up the caller's bound on moved ones.
        if (NearColour(got[i], want[i]))
            ++t.rounded;
        else if (InNeighbourhood(want, width, i, got[i]) || InNeighbourhood(got, width, i, want[i]))
            ++t.moved;
        else if (t.beyond++ == 0)
            t.first = Where(i, width, got[i], want[i]);
    }
    return t;
}
