/*
 * Turns a picture source, read line by line, into bitmaps in data files the builder already holds,
 * and into one new icon file per icons line. Drawn pictures come from a function of the pixel
 * position, while level icons are rendered from level files built before. Two things are
 * remembered from line to line: the face colour, which must come before a backdrop, and the icon
 * set, which an icons line opens and icon lines fill. The set is checked for gaps at the next
 * icons line or at the end of the source. The first error ends the reading.
 */
#include "tools/VRNDataPictures.h"

#include <cmath>
#include <cstdio>
#include <new>
#include <vector>

#include "lib/base/yError.h"
#include "lib/gfx/yBitmap.h"
#include "lib/gfx/yColor.h"
#include "lib/res/yResTypes.h"
#include "tools/VRNDataBuilder.h"
#include "tools/VRNDataSource.h"
#include "tools/VRNRenderLevel.h"

namespace {

// Channels run from 0 to 255 but stay fractions, so that a mix is rounded only once, in PixelOf.
struct Rgb {
    float r, g, b;
};

Rgb Mix(Rgb a, Rgb b, float t)
{
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t};
}

uint32_t PixelOf(yGraphics* graphics, Rgb c)
{
    // Clamps before rounding, since a value past 255 would wrap in uint8_t: 300 becomes 255, not
    // 44.
    auto byte = [](float v) { return uint8_t(std::lround(std::fmin(std::fmax(v, 0.0f), 255.0f))); };
    yRGBColor color = {byte(c.r), byte(c.g), byte(c.b), 255};
    return graphics->ColorToPixel(&color);
}

const Rgb kKey = {255, 0, 255};
const Rgb kWhite = {255, 255, 255};
const Rgb kOutline = {20, 20, 60};

// The pointer's arrow on a grid 20 units high, its tip at (0, 0).
const float kArrow[][2] = {{0.0f, 0.0f},  {0.0f, 15.0f}, {3.6f, 11.6f}, {6.4f, 17.6f},
                           {8.8f, 16.5f}, {6.0f, 10.8f}, {10.8f, 10.8f}};

// Counts the outline's edges that cross the point's row to its right; an odd number means inside.
// For (1, 5) at scale 1 the left edge lies at x = 0 and is not counted, the slanted edge lies at x
// = 5 and is, so the point is inside.
bool InPolygon(const float (*points)[2], int count, float scale, float x, float y)
{
    bool inside = false;
    // j trails i by one and starts at the last corner, which closes the outline.
    for (int i = 0, j = count - 1; i < count; j = i++) {
        const float xi = points[i][0] * scale, yi = points[i][1] * scale;
        const float xj = points[j][0] * scale, yj = points[j][1] * scale;
        // An edge counts only if its ends lie on different sides of the row, so a corner on the
        // row is not counted twice and yj - yi is never 0 in the division.
        if ((yi > y) != (yj > y) && x < (xj - xi) * (y - yi) / (yj - yi) + xi)
            inside = !inside;
    }
    return inside;
}

// A keyed picture from a function of the pixel: 0 key, 1 outline, 2 white;
// or a colour of its own.
template <class Shade>
bool AddKeyed(VRNDataFile* file, yGraphics* graphics, const char* name, int width, int height,
              Shade shade)
{
    auto* res = new (std::nothrow) yResBitmapTransp;
    if (!res) {
        OutOfMemory();
        return false;
    }
    if (!res->Create(file->GetFile(), name, width, height)) {
        delete res;
        return false;
    }
    // The shade function gets the key back from the resource, so the pixels it leaves transparent
    // hold exactly the stored value.
    res->key = PixelOf(graphics, kKey);
    res->hasKey = 1;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            res->bitmap->SetPixel(x, y, shade(x, y, res->key));
    file->Expect(name, "bitmap_transp");
    return true;
}

bool AddPointer(VRNDataFile* file, yGraphics* graphics, int height)
{
    // The arrow reaches 17.6 units down and 10.8 across; 18 and 11 cover that, and the two extra
    // pixels hold the outline on both sides. Height 20 gives scale 1 and width 13.
    const float scale = float(height - 2) / 18.0f;
    const int width = int(std::ceil(11.0f * scale)) + 2;
    const int count = int(sizeof kArrow / sizeof kArrow[0]);
    // The sample is the pixel's centre moved by one pixel up and left, so the arrow's tip sits at
    // the corner of pixel (1, 1), and row 0 and column 0 stay free for the outline.
    auto fill = [&](int x, int y) {
        return x >= 0 && y >= 0 &&
               InPolygon(kArrow, count, scale, float(x) - 0.5f, float(y) - 0.5f);
    };
    const uint32_t white = PixelOf(graphics, kWhite), outline = PixelOf(graphics, kOutline);
    return AddKeyed(file, graphics, "mouse", width, height, [&](int x, int y, uint32_t key) {
        // The hot spot's pixel always shows.
        if (x + y <= 1)
            return outline;
        // Pixel (1, 1) samples (0.5, 0.5), which is right on the slanted edge, where rounding
        // would decide; it is made white explicitly.
        if (fill(x, y) || (x == 1 && y == 1))
            return white;
        // A pixel outside the arrow with a filled neighbour, diagonals included, becomes the
        // outline, which is thus one pixel thick at every size.
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx)
                if (fill(x + dx, y + dy))
                    return outline;
        return key;
    });
}

bool AddHourglass(VRNDataFile* file, yGraphics* graphics, int height)
{
    // Whole-number division: height 40 gives width 25, and the smallest height the source accepts,
    // 16, gives 10.
    const int width = height * 5 / 8;
    const uint32_t wood = PixelOf(graphics, {150, 92, 44}),
                   woodDark = PixelOf(graphics, {92, 52, 24});
    const uint32_t glass = PixelOf(graphics, {206, 220, 255});
    const uint32_t sand = PixelOf(graphics, {236, 192, 84});
    const uint32_t outline = PixelOf(graphics, kOutline);
    // The size of one pixel in the 0..1 coordinates below. Shapes scale with the picture, while
    // the lines measured in pu and pv keep their thickness in pixels.
    const float pu = 1.0f / float(width), pv = 1.0f / float(height);
    return AddKeyed(file, graphics, "sanduhr", width, height, [&](int x, int y, uint32_t key) {
        const float u = (float(x) + 0.5f) * pu, v = (float(y) + 0.5f) * pv;
        const float du = std::fabs(u - 0.5f);
        // The top and bottom tenths are wooden plates with an outline. At height 40 the top plate
        // is rows 0 to 3: rows 0 and 1 are its outer line, row 3 the line towards the glass, and
        // row 2 shows wood between the side lines.
        if (v < 0.1f || v > 0.9f) {
            const bool edge = v < 2 * pv || v > 1.0f - 2 * pv || u < 2 * pu || u > 1.0f - 2 * pu ||
                              std::fabs(v - 0.1f) < pv || std::fabs(v - 0.9f) < pv;
            return edge ? outline : wood;
        }
        // The glass narrows to a neck in the middle.
        const float hw = 0.06f + 0.3f * std::pow(std::fabs(v - 0.5f) / 0.4f, 0.7f);
        if (du < hw) {
            // 0.36 is the half width of the glass at the plates (0.06 + 0.3), so side runs from 0
            // in the middle to 1 at the widest wall.
            const float side = du / 0.36f;
            // The heap's surface lies at 0.66 in the middle and would sink to 0.78 at side 1.
            const bool lower = v > 0.66f + 0.12f * side * side;  // a heap
            const bool upper = v > 0.32f && v < 0.48f;
            // Needs a pixel centre within 0.025 of the middle. A picture 10 wide has its nearest
            // centres 0.05 away and so shows no stream.
            const bool stream = du < 0.025f && v >= 0.48f;
            return lower || upper || stream ? sand : glass;
        }
        // Tested after the glass and before the posts, so this two-pixel line covers a post where
        // the bulbs are wide.
        if (du < hw + 2.0f * pu)
            return outline;
        // Two posts behind the glass.
        if (du > 0.34f && du < 0.42f)
            return du > 0.40f || du < 0.36f ? woodDark : wood;
        return key;
    });
}

// A pale ring, a little brighter at its rim, with a white highlight at the
// top left: reads on dark water as well as on a bright sky.
bool AddBubble(VRNDataFile* file, yGraphics* graphics, int side)
{
    const uint32_t rim = PixelOf(graphics, {200, 228, 255});
    const uint32_t inner = PixelOf(graphics, {150, 190, 230});
    const uint32_t shine = PixelOf(graphics, kWhite);
    const float r = float(side) * 0.5f;
    return AddKeyed(file, graphics, "bubble", side, side, [&](int x, int y, uint32_t key) {
        const float dx = float(x) + 0.5f - r, dy = float(y) + 0.5f - r;
        const float d = std::sqrt(dx * dx + dy * dy) / r;  // 0 centre, 1 edge
        // The highlight is a spot around (-0.4, -0.4) in units of the radius, about 0.22 wide from
        // its centre. It is drawn only inside the ring, which cuts off its outer part. With side
        // 8, pixel (2, 2) gives hx = hy = 0.025 and shines.
        const float hx = dx / r + 0.4f, hy = dy / r + 0.4f;
        if (d < 0.72f)
            return hx * hx + hy * hy < 0.05f ? shine : key;
        // Only the band from 0.72 to 1 of the radius is drawn as a ring; the middle and the
        // corners stay key. With side 8, pixel (0, 3) has d of about 0.88 and belongs to the rim.
        if (d < 0.84f)
            return inner;
        return d < 1.0f ? rim : key;
    });
}

bool AddBackdrop(VRNDataFile* file, yGraphics* graphics, const std::string& name, int width,
                 int height, Rgb face, Rgb toward, float from, float to)
{
    auto* res = new (std::nothrow) yResBitmap;
    if (!res) {
        OutOfMemory();
        return false;
    }
    if (!res->Create(file->GetFile(), name.c_str(), width, height)) {
        delete res;
        return false;
    }
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            // Along the diagonal from the top left to the bottom right.
            const float t =
                ((float(x) + 0.5f) / float(width) + (float(y) + 0.5f) / float(height)) * 0.5f;
            // t is taken at pixel centres, so the ends of the mix are approached but not reached:
            // a 2 x 2 picture has t of 0.25, 0.5, 0.5 and 0.75. A from larger than to simply
            // reverses the gradient.
            res->bitmap->SetPixel(x, y,
                                  PixelOf(graphics, Mix(face, toward, from + (to - from) * t)));
        }
    }
    file->Expect(name, "bitmap");
    return true;
}

// Reports the missing file itself, so callers only pass the failure on.
VRNDataFile* FindFile(VRNDataBuilder* builder, VRNDataSource* source, const std::string& name)
{
    VRNDataFile* file = builder->FindFile(name);
    if (!file)
        source->Fail("file %s is not made by an earlier source", name.c_str());
    return file;
}

// The level icons being made: one file of pictures, a picture per level of
// the main file, each rendered from the level file built in the same run.
struct IconSet {
    // Null until an icons line has succeeded; the icon lines and the final check test this.
    VRNDataFile* file = nullptr;
    int line = 0;                     // of the icons line
    // Runs parallel to made: index 0 of both is level 1.
    std::vector<std::string> levels;  // level file per level number - 1
    std::vector<bool> made;
};

constexpr int kIconWidth = 320;
constexpr int kIconHeight = 240;

// icons <icon file> <main file>: the icon file is "vrnli" + colour + ".yrc",
// the levels are the main file's "vrnlevel%d" with the same colour.
bool StartIcons(VRNDataBuilder* builder, VRNDataSource* source, IconSet* set)
{
    if (!source->Words(3, 3))
        return false;
    const std::string& name = source->words[1];
    const size_t n = name.size();
    // The fixed parts take 5 + 4 characters, so at least 10 leaves one or more for the colour:
    // "vrnli16.yrc" has 11 and gives "16".
    if (n < 10 || name.compare(0, 5, "vrnli") != 0 || name.compare(n - 4, 4, ".yrc") != 0)
        return source->Fail("icon file %s is not named vrnli<colour>.yrc", name.c_str());
    const std::string colour = name.substr(5, n - 9);
    VRNDataFile* main = FindFile(builder, source, source->words[2]);
    if (!main)
        return false;
    yResManager* manager = main->GetManager();
    yRes* count = manager->FindRes("vrnlevelcount", "long");
    if (!count)
        return source->Fail("%s holds no vrnlevelcount", main->baseName.c_str());
    // The lookup's reference is dropped at once. The decrement alone frees nothing, so the value
    // can still be read below.
    count->refcount--;
    const int32_t levels = static_cast<yResLong*>(count)->value;
    if (levels < 1 || levels > 255)
        return source->Fail("vrnlevelcount %d of %s is outside 1..255", int(levels),
                            main->baseName.c_str());
    set->levels.clear();
    for (int i = 1; i <= levels; ++i) {
        char levelName[32];
        snprintf(levelName, sizeof levelName, "vrnlevel%d", i);
        yRes* res = manager->FindRes(levelName, "string");
        if (!res)
            return source->Fail("%s holds no %s", main->baseName.c_str(), levelName);
        res->refcount--;
        // The string holds the level file's base name: with "desert" and the colour "16" the entry
        // is "desert16.yrc", the form in which icon lines must name it.
        set->levels.push_back(static_cast<yResString*>(res)->text + colour + ".yrc");
    }
    set->made.assign(set->levels.size(), false);
    set->file = builder->NewFile(name, false);
    if (!set->file)
        return source->Fail("%s", GetError());
    // Kept because a missing icon is noticed only later, when the source stands at another line or
    // at its end.
    set->line = source->line;
    auto* res = new (std::nothrow) yResLong;
    if (!res) {
        OutOfMemory();
        return source->Fail("%s", GetError());
    }
    res->value = levels;
    if (!set->file->Add(res, "vrnlicount"))
        return source->Fail("%s", GetError());
    set->file->Expect("vrnlicount", "long");
    return true;
}

// icon <level file> <eye x y z> <target x y z> [view <m>] [light <factor>]
bool AddIcon(VRNDataBuilder* builder, VRNDataSource* source, IconSet* set)
{
    if (!set->file)
        return source->Fail("an icon before the icons line");
    // Eight words are the keyword, the file and six coordinates; each of the two options adds a
    // pair.
    if (!source->Words(8, 12))
        return false;
    VRNLevelView view;
    float v[6];
    for (int i = 0; i < 6; ++i)
        if (!source->Float(size_t(2 + i), &v[i]))
            return false;
    view.eye = {v[0], v[1], v[2]};
    view.target = {v[3], v[4], v[5]};
    // Options come in either order, and a repeated one overrides the earlier value. A ninth word
    // without a tenth fails for want of a value.
    for (size_t i = 8; i < source->words.size(); i += 2) {
        const std::string& option = source->words[i];
        if (i + 1 >= source->words.size())
            return source->Fail("'%s' needs a value", option.c_str());
        if (option == "view") {
            if (!source->Float(i + 1, &view.visibility, 50.0f, 5000.0f))
                return false;
        } else if (option == "light") {
            if (!source->Float(i + 1, &view.lightScale, 0.1f, 10.0f))
                return false;
        } else {
            return source->Fail("unknown icon option '%s'", option.c_str());
        }
    }
    const std::string& levelFile = source->words[1];
    size_t level = 0;
    while (level < set->levels.size() && set->levels[level] != levelFile)
        ++level;
    if (level == set->levels.size())
        return source->Fail("%s is no level of the main file", levelFile.c_str());
    if (set->made[level])
        return source->Fail("level %zu (%s) has an icon already", level + 1, levelFile.c_str());
    VRNDataFile* data = FindFile(builder, source, levelFile);
    if (!data)
        return false;
    // The camera shades through the driver's brightness table.
    if (!builder->GetGraphics()->BuildShadeTable())
        return source->Fail("%s", GetError());
    // The grid is looked up before the picture is created, so a level without one adds no picture
    // to the icon file.
    yObjArrayOfSeg* grid = FindLevelGrid(data->GetManager());
    if (!grid)
        return source->Fail("%s", GetError());
    char name[32];
    // Numbered by the level's place in the main file, not by the order of the icon lines.
    snprintf(name, sizeof name, "vrnli%zu", level + 1);
    auto* picture = new (std::nothrow) yResBitmap;
    if (!picture) {
        OutOfMemory();
        return source->Fail("%s", GetError());
    }
    if (!picture->Create(set->file->GetFile(), name, kIconWidth, kIconHeight)) {
        delete picture;
        return source->Fail("%s", GetError());
    }
    if (!RenderLevelView(data->GetManager(), grid, view, picture->bitmap))
        return source->Fail("%s", GetError());
    set->file->Expect(name, "bitmap");
    // Set only after rendering has succeeded; it also rejects a second icon for the same level.
    set->made[level] = true;
    return true;
}

// Every level of the main file has its icon.
bool FinishIcons(VRNDataSource* source, const IconSet& set)
{
    for (size_t i = 0; i < set.made.size(); ++i)
        if (!set.made[i])
            return source->FailAt(set.line, "level %zu (%s) has no icon line", i + 1,
                                  set.levels[i].c_str());
    return true;
}

}  // namespace

bool ReadPicturesSource(VRNDataBuilder* builder, const std::string& path)
{
    VRNDataSource source;
    if (!source.Open(path))
        return false;
    yGraphics* graphics = builder->GetGraphics();
    bool haveFace = false;
    Rgb face = {0, 0, 0};
    IconSet icons;
    while (source.NextLine()) {
        const std::string& word = source.words[0];
        if (word == "face") {
            int r, g, b;
            if (!source.Words(4, 4) || !source.Rgb(1, &r, &g, &b))
                return false;
            face = {float(r), float(g), float(b)};
            haveFace = true;
        } else if (word == "backdrop") {
            // The exact count makes the fixed positions below valid: word 5 is "toward", 9 "from"
            // and 11 "to".
            if (!source.Words(13, 13))
                return false;
            if (!haveFace)
                return source.Fail("a backdrop before the face colour");
            std::string name;
            long width, height;
            int r, g, b;
            float from, to;
            // The sizes are also tested as powers of two below: 64 & 63 is 0 and passes, 48 & 47
            // is 32 and fails.
            if (!source.Name(2, &name) || !source.Int(3, 1, 256, &width) ||
                !source.Int(4, 1, 256, &height))
                return false;
            if (source.words[5] != "toward" || source.words[9] != "from" ||
                source.words[11] != "to")
                return source.Fail("expected 'toward R G B from <mix> to <mix>'");
            if (!source.Rgb(6, &r, &g, &b) || !source.Float(10, &from, 0.0f, 1.0f) ||
                !source.Float(12, &to, 0.0f, 1.0f))
                return false;
            // Both drivers stretch power-of-two pictures alike.
            if ((width & (width - 1)) || (height & (height - 1)))
                return source.Fail("%s must be a power of two on each side", name.c_str());
            VRNDataFile* file = FindFile(builder, &source, source.words[1]);
            if (!file)
                return false;
            if (!AddBackdrop(file, graphics, name, int(width), int(height), face,
                             {float(r), float(g), float(b)}, from, to))
                return source.Fail("%s", GetError());
        } else if (word == "size") {
            long pointer, hourglass;
            if (!source.Words(4, 4) || !source.Int(2, 8, 64, &pointer) ||
                !source.Int(3, 16, 256, &hourglass))
                return false;
            VRNDataFile* file = FindFile(builder, &source, source.words[1]);
            if (!file)
                return false;
            if (!AddPointer(file, graphics, int(pointer)) ||
                !AddHourglass(file, graphics, int(hourglass)))
                return source.Fail("%s", GetError());
        } else if (word == "bubble") {
            long side;
            if (!source.Words(3, 3) || !source.Int(2, 8, 64, &side))
                return false;
            VRNDataFile* file = FindFile(builder, &source, source.words[1]);
            if (!file)
                return false;
            if (!AddBubble(file, graphics, int(side)))
                return source.Fail("%s", GetError());
        } else if (word == "icons") {
            // A previous set must be complete before its state is replaced by the new one.
            if ((icons.file && !FinishIcons(&source, icons)) ||
                !StartIcons(builder, &source, &icons))
                return false;
        } else if (word == "icon") {
            if (!AddIcon(builder, &source, &icons))
                return false;
        } else {
            return source.Fail("unknown keyword '%s'", word.c_str());
        }
    }
    // The loop also ends when reading fails, so the flag tells that apart from the end of the
    // source.
    if (source.failed)
        return false;
    return !icons.file || FinishIcons(&source, icons);
}
