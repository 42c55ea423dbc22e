// Compares a picture drawn through OpenGL with the software driver's:
// exactly, or within the tolerance for the edges and blends that GL
// rasterises and rounds its own way. Pictures are RGB565, width pixels a
// row, rows from the top.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// The pixels that differ; *first says where the first one is. Pictures of
// different sizes (or a width that does not divide them) differ everywhere.
int CountPictureDifferences(const std::vector<uint16_t>& got, const std::vector<uint16_t>& want,
                            int width, std::string* first);

struct yGLTolerance {
    int rounded = 0;    // colours a little off
    int moved = 0;      // colours found one pixel away
    int beyond = 0;     // outside the tolerance
    std::string first;  // where the first pixel beyond it is
};

// A pixel that differs must either be at most two steps away in each
// channel (rounding of blends and shading), or have its colour within one
// pixel in the other picture, or the other picture's colour within one
// pixel in this one (an edge or a texel boundary one pixel off). The caller
// bounds how many may be moved.
yGLTolerance CompareWithinGLTolerance(const std::vector<uint16_t>& got,
                                      const std::vector<uint16_t>& want, int width);
