// Golden pictures: an RGB565 picture compared exactly with a stored one.
// Goldens are bitmap records (16-bit big-endian width and height, then the
// pixels in little-endian order) named <name>.y16 in the given folder.
// A mismatch writes <name>.actual and <name>.diff pictures (and the actual
// record) into the folder "golden-out" of the working directory, or the
// folder named by VARNELO_GOLDEN_OUT. VARNELO_UPDATE_GOLDEN=1 (re)writes the
// goldens instead (with viewable copies in the output folder); look at
// them before committing.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

class yRegion16;

::testing::AssertionResult MatchesGolden(const std::string& folder, const std::string& name,
                                         const uint16_t* pixels, int width, int height);

// Writes an RGB565 picture as a 24-bit BMP file (name without suffix);
// returns the path written, empty on failure.
std::string WriteTestPicture(const std::string& pathWithoutSuffix, const uint16_t* pixels,
                             int width, int height);
// Writes the pixels where got differs from want in magenta over a dimmed
// copy of want, as WriteTestPicture does.
std::string WriteDifferencePicture(const std::string& pathWithoutSuffix, const uint16_t* got,
                                   const uint16_t* want, int width, int height);
