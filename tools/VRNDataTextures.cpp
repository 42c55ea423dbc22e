/*
 * Draws a texture texel by texel. DrawTexture finds the shade function by name in kKinds, hands it
 * a Texel with the position, the look and its two colours, and turns the returned colour into a
 * pixel of the graphics format. The patterns grow from Hash: through Unit for loose specks,
 * through Noise and Fbm for smooth shapes, with no state kept between texels. Colours stay floats
 * on the 0..255 scale and may overshoot it until PixelOf clamps them. A hole travels apart from
 * the colour, in Texel::key.
 */
#include "tools/VRNDataTextures.h"

#include <cmath>
#include <cstring>

#include "lib/gfx/yBitmap.h"
#include "lib/gfx/yColor.h"
#include "lib/gfx/yGraphics.h"
#include "lib/res/yResTypes.h"

namespace {

constexpr float kPi = 3.14159265f;

struct Rgb {
    float r, g, b;
};

Rgb operator*(Rgb c, float f)
{
    return {c.r * f, c.g * f, c.b * f};
}

// Runs from a at t = 0 to b at t = 1; t is not clamped.
Rgb Mix(Rgb a, Rgb b, float t)
{
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t};
}

// A well-mixed 32-bit hash of a lattice point and the seed.
uint32_t Hash(int x, int y, uint32_t seed)
{
    // The casts make negative coordinates and overflowing products wrap modulo 2^32, which is well
    // defined for unsigned numbers.
    uint32_t h = uint32_t(x) * 0x8da6b343u ^ uint32_t(y) * 0xd8163841u ^ seed * 0xcb1ab31fu;
    h ^= h >> 15;
    h *= 0x2c1b3c6du;
    h ^= h >> 12;
    h *= 0x297a2d39u;
    h ^= h >> 15;
    return h;
}

float Unit(int x, int y, uint32_t seed)
{
    // Dropping 8 bits leaves 24, which a float holds exactly, so the result stays below 1. With
    // all 32 bits a value near the top could round up to 1.0.
    return float(Hash(x, y, seed) >> 8) / 16777216.0f;
}

int Wrap(int v, int period)
{
    // % keeps the sign of v, hence the second step: -1 with period 4 gives -1, then 3. The period
    // must not be 0.
    return ((v % period) + period) % period;
}

float Smooth(float t)
{
    // The slope is 0 at both ends, so neighbouring lattice cells join without a crease; 0.25
    // becomes 0.156 and 0.5 stays 0.5.
    return t * t * (3.0f - 2.0f * t);
}

// Value noise in 0..1 over the unit square with fx x fy lattice cells; it
// wraps at the square's edges, so the texture tiles.
float Noise(float u, float v, int fx, int fy, uint32_t seed)
{
    const float x = u * float(fx), y = v * float(fy);
    const int x0 = int(std::floor(x)), y0 = int(std::floor(y));
    const float tx = Smooth(x - float(x0)), ty = Smooth(y - float(y0));
    // Wrapping the lattice index is what makes the edges meet. With fx = 4 and u = 0.9, x is 3.6,
    // so the left corners are in column 3 and the right ones in column 4, which wraps to column 0.
    auto at = [&](int i, int j) { return Unit(Wrap(i, fx), Wrap(j, fy), seed); };
    const float a = at(x0, y0) + (at(x0 + 1, y0) - at(x0, y0)) * tx;
    const float b = at(x0, y0 + 1) + (at(x0 + 1, y0 + 1) - at(x0, y0 + 1)) * tx;
    return a + (b - a) * ty;
}

// Octaves from fx x fy cells up, each twice as fine and half as strong.
float Fbm(float u, float v, int fx, int fy, int octaves, uint32_t seed)
{
    float sum = 0.0f, weight = 0.5f, total = 0.0f;
    for (int o = 0; o < octaves; ++o) {
        // Doubling whole cell counts keeps a whole number of cells across the square, so the finer
        // octaves tile too. The seed offset gives the octaves different lattices.
        sum += Noise(u, v, fx << o, fy << o, seed + uint32_t(o) * 101u) * weight;
        total += weight;
        weight *= 0.5f;
    }
    // Three octaves weigh 0.5, 0.25 and 0.125; dividing by their total of 0.875 brings the sum
    // back to 0..1. At least one octave is needed, or this is 0 / 0.
    return sum / total;
}

// What a kind's function sees of one texel.
struct Texel {
    const VRNTextureLook* look;
    int x, y;    // texel
    float u, v;  // 0..1 across the texture
    Rgb base, second;
    bool key;  // set by keyed kinds for a hole
    // A different salt gives a second pattern unrelated to the first; the same arguments give the
    // same value again within a texel.
    float N(int fx, int fy, int octaves = 3, uint32_t salt = 0) const
    {
        return Fbm(u, v, fx, fy, octaves, look->seed + salt);
    }
    // Hashes the texel's own position without smoothing, so neighbours are unrelated grains whose
    // size is one texel at any texture size.
    float Speck(uint32_t salt = 0) const { return Unit(x, y, look->seed * 7u + salt); }
};

Rgb Grass(Texel& t)
{
    Rgb c = t.base * (0.8f + 0.4f * t.N(4, 4, 4));
    const float s = t.Speck();
    // Speck is spread evenly over 0..1, so about 8% of the texels turn brighter and 7% darker.
    if (s > 0.92f)
        c = c * 1.18f;
    else if (s < 0.07f)
        c = c * 0.8f;
    return c;
}

Rgb Meadow(Texel& t)
{
    Rgb c = Grass(t);
    // Grass has already used salt 0. Reusing it here would put the flowers exactly on its
    // brightest and darkest grains. About 1.2% of the texels become flowers of the first colour
    // and 0.8% whitish ones.
    const float f = t.Speck(5);
    if (f > 0.988f)
        return t.look->hasSecond ? t.second : Rgb{240, 230, 90};
    if (f < 0.008f)
        return {235, 235, 240};
    return c;
}

Rgb Asphalt(Texel& t)
{
    Rgb c = t.base * (0.9f + 0.12f * t.N(8, 8, 3) + 0.1f * (t.Speck() - 0.5f));
    if (t.Speck(3) > 0.985f)
        c = c * 1.25f;
    return c;
}

Rgb Paint(Texel& t)
{
    return t.base * (0.94f + 0.08f * t.N(8, 8, 2));
}

// Squares of an eighth of the side: the start line.
Rgb Checker(Texel& t)
{
    // u and v lie at texel centres and so below 1, which keeps cx and cy in 0..7. The square at
    // the origin has an even sum and takes the other colour.
    const int cx = int(t.u * 8.0f), cy = int(t.v * 8.0f);
    const Rgb other = t.look->hasSecond ? t.second : Rgb{24, 24, 28};
    return ((cx + cy) & 1 ? t.base : other) * (0.95f + 0.08f * t.N(8, 8, 2));
}

Rgb Gravel(Texel& t)
{
    const float n = t.N(16, 16, 2);
    // Cuts the smooth noise into six flat levels that read as pebbles: n = 0.55 gives 3.3, then 3,
    // then 0.5.
    const float step = std::floor(n * 6.0f) / 6.0f;
    return t.base * (0.72f + 0.5f * step + 0.12f * (t.Speck() - 0.5f));
}

Rgb Sand(Texel& t)
{
    // Six whole ripples fit the height, so the sine closes at the upper and lower edges; the
    // wrapping noise bends them by up to 0.6 of a ripple.
    const float ripple = std::sin((t.v * 6.0f + 0.6f * t.N(2, 2, 2, 9)) * 2.0f * kPi);
    return t.base * (0.9f + 0.06f * ripple + 0.1f * t.N(16, 16, 2) + 0.06f * (t.Speck() - 0.5f));
}

Rgb Rock(Texel& t)
{
    const float n = t.N(4, 4, 4);
    Rgb c = t.base * (0.68f + 0.55f * n);
    // The places where a smooth noise passes through 0.5 form thin winding lines; the narrow band
    // around them is darkened as cracks.
    if (std::fabs(t.N(4, 4, 3, 17) - 0.5f) < 0.018f)
        c = c * 0.6f;
    return c;
}

// Rows of stones of uneven length in mortar.
Rgb StoneWall(Texel& t)
{
    const int rows = 4;
    const float ry = t.v * float(rows);
    const int row = int(ry);
    const float shift = Unit(row, 1, t.look->seed);
    // Each row is cut into 3 stones at hashed places.
    const float x = t.u + shift;
    // The hashed shift moves the joints of each row, and taking the fraction brings the position
    // back into 0..1, so a stone may run across the side edge.
    const float xr = x - std::floor(x);
    // The inner edges fall in 0.25..0.40 and 0.55..0.70, so they stay in ascending order and no
    // stone is narrower than 0.15 of the width.
    float edges[4] = {0.0f, 0.25f + 0.15f * Unit(row, 2, t.look->seed),
                      0.55f + 0.15f * Unit(row, 3, t.look->seed), 1.0f};
    int stone = 0;
    // Stops at stone 2, the last one, so edges[stone + 1] stays inside the array.
    while (stone < 2 && xr >= edges[stone + 1])
        ++stone;
    const float w = float(t.look->width), h = float(t.look->height);
    // Distances to the joints are measured in texels, so the mortar keeps its thickness at any
    // size. At height 64 a row has 16 texels: its first gives 0.5 and is mortar, the second gives
    // 1.5 and is stone.
    const float fy = (ry - float(row)) * h / float(rows);
    const float fx0 = (xr - edges[stone]) * w, fx1 = (edges[stone + 1] - xr) * w;
    const Rgb mortar = t.look->hasSecond ? t.second : t.base * 0.55f;
    if (fy < 1.5f || fx0 < 1.5f || fx1 < 0.5f)
        return mortar * (0.9f + 0.2f * t.Speck());
    // row * 3 + stone numbers the stones without repeats, so a stone has one tone over its whole
    // face: row 2, stone 1 is 7.
    const float tone = 0.78f + 0.34f * Unit(row * 3 + stone, 4, t.look->seed);
    return t.base * (tone * (0.88f + 0.2f * t.N(8, 8, 2)));
}

Rgb Water(Texel& t)
{
    // Five waves along v and one along u are whole counts, so the slanted crests meet across the
    // edges.
    const float wave = std::sin((t.v * 5.0f + 0.5f * t.N(2, 2, 2, 3) + t.u) * 2.0f * kPi);
    Rgb c = t.base * (0.88f + 0.1f * wave + 0.1f * t.N(8, 4, 2));
    // Glints appear on the crests alone, on about 40% of the texels there.
    if (wave > 0.93f && t.Speck() > 0.6f)
        c = Mix(c, {235, 245, 255}, 0.45f);
    return c;
}

Rgb Bark(Texel& t)
{
    // Many cells across and few down stretch the noise into streaks along v.
    const float n = t.N(8, 1, 3);
    Rgb c = t.base * (0.72f + 0.5f * n);
    if (std::fabs(Noise(t.u, t.v, 16, 2, t.look->seed + 5u) - 0.5f) < 0.04f)
        c = c * 0.62f;
    return c;
}

// Leaf clusters with holes between them; thinner towards the rim.
Rgb Leaves(Texel& t)
{
    const float n = t.N(8, 8, 3);
    const float dx = t.u - 0.5f, dy = t.v - 0.5f;
    const float rim = std::sqrt(dx * dx + dy * dy) * 2.0f;
    // rim is 0 in the middle, 1 at the middle of a side and about 1.41 in a corner, so the noise
    // has to pass 0.34, 0.54 and 0.74 there to show a leaf.
    if (n < 0.34f + 0.2f * rim * rim) {
        // The key flag alone makes the hole; DrawTexture ignores the colour returned with it.
        t.key = true;
        return {0, 0, 0};
    }
    Rgb c = t.base * (0.62f + 0.7f * (n - 0.3f) + 0.15f * (t.Speck() - 0.5f));
    if (t.N(8, 8, 2, 11) > 0.62f)
        c = c * 1.15f;
    return c;
}

// Plaster with a window (upper left) and a door (lower right); a wall's
// face shows one of each per repeat.
Rgb HouseWall(Texel& t)
{
    const Rgb plaster = t.base * (0.92f + 0.1f * t.N(8, 8, 3));
    const float u = t.u, v = t.v;
    const Rgb frame = {236, 232, 220};
    const Rgb glass = t.look->hasSecond ? t.second : Rgb{60, 80, 110};
    auto inRect = [](float a, float b, float a0, float a1, float b0, float b1) {
        return a >= a0 && a < a1 && b >= b0 && b < b1;
    };
    if (inRect(u, v, 0.1f, 0.44f, 0.14f, 0.5f)) {
        // What lies in the outer rectangle but not in the inner one is the border; the two thin
        // rectangles are the crossing bars. At u = 0.27, v = 0.3 the upright bar is hit and the
        // frame colour returned.
        if (!inRect(u, v, 0.14f, 0.4f, 0.18f, 0.46f) || inRect(u, v, 0.26f, 0.28f, 0.18f, 0.46f) ||
            inRect(u, v, 0.14f, 0.4f, 0.31f, 0.33f))
            return frame;
        return glass * (0.85f + 0.3f * (1.0f - v));
    }
    if (inRect(u, v, 0.58f, 0.86f, 0.36f, 1.0f)) {
        const Rgb wood = {118, 72, 40};
        // The inner rectangle reaches v = 1 like the outer one, so the door has no frame along the
        // ground.
        if (!inRect(u, v, 0.61f, 0.83f, 0.39f, 1.0f))
            return frame * 0.8f;
        return wood * (0.85f + 0.25f * Fbm(t.u, t.v, 1, 8, 2, t.look->seed));
    }
    // Tested after the door, which would otherwise be cut off by the base course.
    if (v > 0.94f)
        return plaster * 0.7f;  // the base course
    return plaster;
}

// Overlapping rows of tiles, each lit at its lower rim.
Rgb Roof(Texel& t)
{
    const int rows = 8;
    const float ry = t.v * float(rows);
    const int row = int(ry);
    const float in = ry - float(row);
    const float cols = 8.0f;
    // Odd rows are moved by half a tile, so the upright joints do not line up from row to row.
    const float cx = t.u * cols + (row & 1 ? 0.5f : 0.0f);
    const float edge = cx - std::floor(cx);
    Rgb c =
        t.base * (0.7f + 0.4f * in) * (0.9f + 0.14f * Unit(int(std::floor(cx)), row, t.look->seed));
    if (edge < 0.07f || in > 0.9f)
        c = c * 0.6f;
    return c;
}

Rgb Planks(Texel& t)
{
    const int planks = 8;
    const float py = t.v * float(planks);
    const int plank = int(py);
    // The plank number changes the seed, so the grain breaks at each joint; 2 by 32 cells stretch
    // it along the board.
    const float grain = Fbm(t.u, t.v, 2, 32, 3, t.look->seed + uint32_t(plank));
    Rgb c = t.base * ((0.82f + 0.2f * Unit(plank, 0, t.look->seed)) * (0.84f + 0.3f * grain));
    if (py - float(plank) > 0.88f)
        c = c * 0.55f;
    return c;
}

// A bright woven cloth with soft folds.
Rgb Cloth(Texel& t)
{
    const float fold = std::sin((t.u * 2.0f + 0.3f * t.v) * 2.0f * kPi);
    // The last term alternates from texel to texel like a chessboard, which gives the weave.
    return t.base * (0.88f + 0.1f * fold + 0.06f * float((t.x + t.y) & 1));
}

// Posts and two rails; the rest is a hole.
Rgb Fence(Texel& t)
{
    // The fraction restarts four times across. At width 64 the posts are 16 texels apart and two
    // texels wide.
    const float post = t.u * 4.0f - std::floor(t.u * 4.0f);
    const bool isPost = post < 0.12f;
    const bool isRail = (t.v > 0.2f && t.v < 0.3f) || (t.v > 0.6f && t.v < 0.7f);
    if (!isPost && !isRail) {
        t.key = true;
        return {0, 0, 0};
    }
    return t.base * (0.8f + 0.3f * Fbm(t.u, t.v, 16, 2, 2, t.look->seed));
}

// The sky band: haze (the second colour) above far hills and a forest edge
// in the level's colour; the lowest rows are the near ground.
Rgb Hills(Texel& t)
{
    const Rgb haze = t.look->hasSecond ? t.second : Rgb{150, 170, 190};
    // With v fixed at 0 the noise depends on u alone and gives one ridge height per column, here
    // 0.42..0.64. v grows downwards, so a smaller value is a higher hill.
    const float far = 0.42f + 0.22f * Fbm(t.u, 0.0f, 3, 1, 3, t.look->seed);
    const float nearRidge = 0.6f + 0.14f * Fbm(t.u, 0.0f, 5, 1, 3, t.look->seed + 40u);
    // Tree tops: a saw of crowns along the near ridge.
    const float crown = t.u * 96.0f - std::floor(t.u * 96.0f);
    // The bracket with crown is a triangle, 0 at the sides of a tree and 1 in its middle; the hash
    // varies the height, up to 0.07 in all.
    const float tree = nearRidge - 0.05f * (1.0f - std::fabs(crown - 0.5f) * 2.0f) *
                                       (0.6f + 0.8f * Unit(int(t.u * 96.0f), 0, t.look->seed));
    // The near forest is tested first because the far ridge can lie lower than the tree tops and
    // must then be hidden by them.
    if (t.v >= tree)
        return t.base * (0.55f + 0.2f * t.N(16, 4, 2) + 0.25f * (t.v - tree));
    if (t.v >= far)
        return Mix(t.base, haze, 0.55f) * (0.92f + 0.08f * t.N(8, 4, 2));
    return Mix(haze, haze * 1.08f, t.v / far);
}

struct Kind {
    const char* name;
    Rgb (*shade)(Texel& t);
};

// DrawTexture and IsTextureKind both search this table. A new kind goes here and, by hand, into
// the text of TextureKinds.
const Kind kKinds[] = {
    {"grass", Grass},         {"meadow", Meadow}, {"asphalt", Asphalt}, {"paint", Paint},
    {"checker", Checker},     {"gravel", Gravel}, {"sand", Sand},       {"rock", Rock},
    {"stonewall", StoneWall}, {"water", Water},   {"bark", Bark},       {"leaves", Leaves},
    {"housewall", HouseWall}, {"roof", Roof},     {"planks", Planks},   {"cloth", Cloth},
    {"fence", Fence},         {"hills", Hills},
};

const Kind* FindKind(const std::string& name)
{
    for (const Kind& k : kKinds) {
        if (name == k.name)
            return &k;
    }
    return nullptr;
}

uint32_t PixelOf(yGraphics* graphics, Rgb c)
{
    // Clamps before narrowing, since a bright 260 would otherwise wrap to 4 in a byte.
    auto byte = [](float v) { return uint8_t(std::lround(std::fmin(std::fmax(v, 0.0f), 255.0f))); };
    yRGBColor color = {byte(c.r), byte(c.g), byte(c.b), 255};
    return graphics->ColorToPixel(&color);
}

}  // namespace

bool IsTextureKind(const std::string& kind)
{
    return FindKind(kind) != nullptr;
}

const char* TextureKinds()
{
    return "grass meadow asphalt paint checker gravel sand rock stonewall water bark leaves "
           "housewall roof planks cloth fence hills";
}

void DrawTexture(const VRNTextureLook& look, yGraphics* graphics, yResTexture* texture)
{
    const Kind* kind = FindKind(look.kind);
    const Rgb base = {float(look.base[0]), float(look.base[1]), float(look.base[2])};
    const Rgb second = {float(look.second[0]), float(look.second[1]), float(look.second[2])};
    // Magenta marks the holes; no kind draws it.
    const uint32_t key = PixelOf(graphics, {255, 0, 255});
    bool keyed = false;
    for (int y = 0; y < look.height; ++y) {
        for (int x = 0; x < look.width; ++x) {
            // Samples at texel centres: at width 64, u runs from 0.0078 to 0.9922 and never
            // reaches 0 or 1. The shade functions rely on this when they turn u or v into a cell
            // number.
            Texel t = {&look,
                       x,
                       y,
                       (float(x) + 0.5f) / float(look.width),
                       (float(y) + 0.5f) / float(look.height),
                       base,
                       second,
                       false};
            // An unknown kind gives a plain area in the base colour instead of an error;
            // IsTextureKind lets a caller check beforehand.
            const Rgb c = kind ? kind->shade(t) : base;
            uint32_t pixel = t.key ? key : PixelOf(graphics, c);
            // Another colour may share the key's pixel value after conversion; flipping the lowest
            // bit keeps it visible.
            if (!t.key && pixel == key)
                pixel ^= 1;  // never a hole by chance
            keyed |= t.key;
            texture->bitmap->SetPixel(x, y, pixel);
        }
    }
    // Follows from the holes really drawn, not from the kind, so a leaf texture that came out
    // without a hole has no key.
    texture->hasKey = keyed;
    texture->key = keyed ? key : 0;
}
