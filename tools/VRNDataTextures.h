// The level textures, drawn in code from a kind, a size, a seed and the
// material's colour (the mean the pattern is shaded around, and the colour
// drawn where the texture is too far away). The same words give the same
// texels on every build. A texture record names them after its flags:
//   pattern <kind> <width> <height> <seed> [R G B]
// Sides are powers of two from 8 to 256. The second colour is the other
// colour of two-coloured kinds (mortar, window, sky); without it a kind
// takes a shade of its own. Kinds with holes (leaves, fence) are keyed.
#pragma once

#include <cstdint>
#include <string>

class yResTexture;
class yGraphics;

struct VRNTextureLook {
    std::string kind;
    int width = 64, height = 64;
    uint32_t seed = 1;
    uint8_t base[3] = {128, 128, 128};
    uint8_t second[3] = {0, 0, 0};
    bool hasSecond = false;
};

// Whether a kind of that name exists.
bool IsTextureKind(const std::string& kind);
// The kinds' names, blank-separated, for error texts.
const char* TextureKinds();

// Draws the look into the texture's bitmap (made by the caller in the
// look's size) and sets its key when the kind has holes.
void DrawTexture(const VRNTextureLook& look, yGraphics* graphics, yResTexture* texture);
