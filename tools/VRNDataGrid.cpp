/*
 * Builds textures, textured segments and level grids from source lines, and later checks that a
 * level can be played in its time. The parsers look names up among the resources defined before,
 * so textures and attributes must precede their segments, and segments the grid that places them.
 * A grid is read from a map file of its own, checked for steep cells and, if it has a drive line,
 * leaves a tour record in the data file. The time check works from those records and needs the
 * level's start point and time, so it must run after all of them are defined.
 */
#include "tools/VRNDataGrid.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <new>
#include <vector>

#include "engine3d/yObjArrayOfSeg.h"
#include "engine3d/yObjSegTex.h"
#include "engine3d/yObjSegment.h"
#include "lib/base/yError.h"
#include "lib/gfx/yColor.h"
#include "lib/gfx/yGraphics.h"
#include "lib/res/yResManager.h"
#include "lib/res/yResTypes.h"
#include "tools/VRNDataBuilder.h"
#include "tools/VRNDataSource.h"
#include "tools/VRNDataTextures.h"

namespace {

// Looks a name up as the game's reader would: defined before, with the type
// as a prefix; the reference is taken.
template <class T>
bool Resolve(VRNDataSource* s, VRNDataFile* file, size_t i, const char* type, T** out)
{
    std::string name;
    if (!s->Name(i, &name))
        return false;
    *out = static_cast<T*>(file->GetManager()->FindRes(name.c_str(), type));
    // Messages use word 1 as the thing being defined: a resource's name, or the map character on a
    // legend line.
    if (!*out)
        return s->Fail("%s names %s, which is not a %s defined before it", s->words[1].c_str(),
                       name.c_str(), type);
    return true;
}

// What one map character places: index 0 is the ground, index 1 the segment over it, null where
// there is none. Each turn is 0 to 3. A filled entry holds one reference per segment, which
// somebody has to drop.
struct yLegend {
    yObjSegment* segment[2] = {nullptr, nullptr};
    int turn[2] = {0, 0};
};

// Digits count 0 to 9 and lower-case letters go on from 10 to 35, so at a step of 100 the height
// 'c' is 1200. Anything else gives -1, which callers must test.
int HeightDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'z')
        return c - 'a' + 10;
    return -1;
}

// The steepest edge of a cell, rise over its length: of any cell, and of a
// cell a car drives on.
constexpr float kSteepestDrop = 1.0f;
// With cells of 1000 a driven cell may rise 200 along an edge, and other cells 1000.
constexpr float kSteepestClimb = 0.2f;

// Reads the level map into a new grid of the file.
bool ReadLevelMap(const std::string& path, VRNDataFile* file, const std::string& name)
{
    VRNDataSource s;
    if (!s.Open(path))
        return false;
    // Deck and water are counted in steps and multiplied after the whole file is read, so these
    // lines may stand in any order.
    float cell = 1000.0f, area = 1.0f, step = 100.0f, deckSteps = 0.0f, waterSteps = 0.0f;
    std::map<char, yLegend> legend;
    std::vector<std::string> rows, heights;
    std::vector<int> rowLines, heightLines;  // each row's line in the file
    int n = 0;
    std::string driveChars;  // empty: no drive line
    float driveFactor = 0.0f;
    int driveLine = 0;
    // Drops the references the legend took. Each way out of this function after a legend line has
    // been read has to pass through here once.
    auto releaseLegend = [&]() {
        for (auto& entry : legend) {
            for (yObjSegment*& seg : entry.second.segment)
                DropResRef(&seg);
        }
    };
    while (s.NextLine()) {
        const std::string word = s.words[0];  // the grids read further lines
        bool ok = true;
        if (word == "cell" || word == "area" || word == "step" || word == "deck" ||
            word == "water") {
            float* target = word == "cell"   ? &cell
                            : word == "area" ? &area
                            : word == "step" ? &step
                            : word == "deck" ? &deckSteps
                                             : &waterSteps;
            ok = s.Words(2, 2) && s.Float(1, target);
            if (ok && word == "cell" && !(cell > 0.0f))
                ok = s.Fail("the cell edge must be positive");
        } else if (word == "drive") {
            ok = s.Words(3, 3) && s.Float(1, &driveFactor, 0.01f, 100.0f);
            if (ok && !driveChars.empty())
                ok = s.Fail("a second drive line");
            // The line number is kept because the tour is checked long after this source is
            // closed.
            if (ok) {
                driveChars = s.words[2];
                driveLine = s.line;
            }
        } else if (word == "legend") {
            ok = s.Words(3, 7);
            if (ok && s.words[1].size() != 1)
                ok = s.Fail("'%s' is not one character", s.words[1].c_str());
            yLegend entry;
            size_t at = 2;
            // Reads a segment and an optional turn, then the same again after "over". In "legend b
            // water 1 over bridge 2" the ground takes words 2 and 3, "over" is word 4 and the
            // bridge takes words 5 and 6. A missing turn counts as 0.
            for (int layer = 0; ok && layer < 2 && at < s.words.size(); layer++) {
                if (layer == 1) {
                    if (s.words[at] != "over") {
                        ok = s.Fail("'%s' is not 'over'", s.words[at].c_str());
                        break;
                    }
                    if (++at >= s.words.size()) {
                        ok = s.Fail("'over' without a segment");
                        break;
                    }
                }
                ok = Resolve(&s, file, at++, "obj_seg", &entry.segment[layer]);
                long turn = 0;
                if (ok && at < s.words.size() && s.words[at] != "over") {
                    ok = s.Int(at++, 0, 3, &turn);
                }
                entry.turn[layer] = int(turn);
            }
            if (ok && at < s.words.size())
                ok = s.Fail("too many words");
            if (ok && legend.count(s.words[1][0]))
                ok = s.Fail("'%c' is in the legend twice", s.words[1][0]);
            if (!ok) {
                // A refused entry is not in the legend yet, so releaseLegend would miss its
                // references. A duplicate character ends here too.
                for (yObjSegment*& seg : entry.segment)
                    DropResRef(&seg);
            } else {
                legend[s.words[1][0]] = entry;
            }
        } else if (word == "map" || word == "heights") {
            // Starts from n so that a heights line, which carries no size, leaves the map's size
            // unchanged.
            long size = n;
            if (word == "map")
                ok = s.Words(2, 2) && s.Int(1, 1, kMaxGridSize, &size);
            else
                ok = s.Words(1, 1) && (n > 0 || s.Fail("heights before the map"));
            std::vector<std::string>& lines = word == "map" ? rows : heights;
            std::vector<int>& lineNumbers = word == "map" ? rowLines : heightLines;
            // Heights belong to the corners of cells, hence one more per side: "map 3" takes 3
            // rows of 3 characters, and its heights 4 rows of 4.
            int count = word == "map" ? int(size) : n + 1;
            n = int(size);
            for (int r = 0; ok && r < count; r++) {
                if (!s.NextLine()) {
                    // A read error has its own message already; the short count is reported only
                    // when the file simply ended.
                    ok = s.failed ? false : s.Fail("the %s ends after %d lines", word.c_str(), r);
                    break;
                }
                if (s.words.size() != 1 || int(s.words[0].size()) != count) {
                    ok = s.Fail("a %s line must be %d characters", word.c_str(), count);
                    break;
                }
                lines.push_back(s.words[0]);
                // Characters are looked up after the file has been read, so the line of each row
                // is kept for FailAt.
                lineNumbers.push_back(s.line);
            }
        } else {
            ok = s.Fail("unknown line '%s'", word.c_str());
        }
        if (!ok) {
            releaseLegend();
            return false;
        }
    }
    if (s.failed || rows.empty() || heights.empty()) {
        releaseLegend();
        return s.failed ? false : s.Fail("a level map needs a map and heights");
    }

    // One "over" in the legend gives the whole grid a second layer, even if the map does not use
    // that character.
    bool twoLayers = false;
    for (const auto& entry : legend)
        twoLayers |= entry.second.segment[1] != nullptr;
    auto* grid = new (std::nothrow) yObjArrayOfSeg;
    if (!grid || !grid->Init(file->GetFile(), name.c_str(), n, twoLayers ? 2 : 1)) {
        if (!grid)
            OutOfMemory();
        delete grid;
        releaseLegend();
        return false;
    }
    grid->cellSize = cell;
    grid->areaFactor = area;
    bool ok = true;
    // The first text row is the highest j, so the file reads like a map with j pointing up. For n
    // = 3, heights[3] holds the vertices of j = 0 and rows[2] its cells. The loop runs to n
    // inclusive because vertices outnumber cells by one per side.
    for (int j = 0; ok && j <= n; j++) {
        for (int i = 0; ok && i <= n; i++) {
            int digit = HeightDigit(heights[n - j][i]);
            if (digit < 0) {
                ok = s.FailAt(heightLines[n - j], "'%c' is no height digit (vertex %d %d)",
                              heights[n - j][i], i, j);
                break;
            }
            grid->Entry(i, j, 0).height = float(digit) * step;
            grid->Entry(i, j, 0).height2 = waterSteps * step;
            // The last column and row of vertices carry heights but start no cell.
            if (i == n || j == n)
                continue;
            char c = rows[n - 1 - j][i];
            auto found = legend.find(c);
            if (found == legend.end()) {
                ok = s.FailAt(rowLines[n - 1 - j], "'%c' of cell %d %d is not in the legend", c, i,
                              j);
                break;
            }
            for (int k = 0; k < (twoLayers ? 2 : 1); k++) {
                if (!found->second.segment[k])
                    continue;
                grid->SetSegment(i, j, k, found->second.segment[k]);
                grid->Entry(i, j, k).flags = uint8_t(found->second.turn[k]);
            }
        }
    }
    // Runs before the result is tested, so it covers both outcomes of the filling loop.
    releaseLegend();
    if (!ok) {
        // The grid has been entered in the file under its name, so it must be unlinked before it
        // is deleted.
        grid->Unlink();
        delete grid;
        return false;
    }
    if (twoLayers) {
        // The second layer's surfaces lie level at deck height.
        for (int i = 0; i < n; i++) {
            for (int j = 0; j < n; j++) {
                // Only the four corners of cells with a second segment are raised. Neighbouring
                // deck cells share corners and write the same value there.
                if (!grid->Entry(i, j, 1).segment)
                    continue;
                for (int di = 0; di <= 1; di++) {
                    for (int dj = 0; dj <= 1; dj++)
                        grid->Entry(i + di, j + dj, 1).height = deckSteps * step;
                }
            }
        }
    }
    // No cell may drop further than a car stands, and no drivable surface
    // rise more than it climbs (a bridge's deck in place of its ground).
    for (int j = 0; ok && j < n; j++) {
        for (int i = 0; ok && i < n; i++) {
            const char c = rows[size_t(n - 1 - j)][size_t(i)];
            // Without a drive line the set is empty, no cell counts as drivable and the drop limit
            // alone applies.
            const bool drivable = driveChars.find(c) != std::string::npos;
            for (int k = 0; ok && k < (twoLayers ? 2 : 1); k++) {
                // On a drivable bridge cell the ground is left out of both limits, so a bridge may
                // span a steep valley. Under a cell that is not drivable the ground is still
                // measured.
                if (!grid->Entry(i, j, k).segment ||
                    (k == 0 && drivable && twoLayers && grid->Entry(i, j, 1).segment))
                    continue;
                const float h00 = grid->Entry(i, j, k).height,
                            h10 = grid->Entry(i + 1, j, k).height,
                            h01 = grid->Entry(i, j + 1, k).height,
                            h11 = grid->Entry(i + 1, j + 1, k).height;
                // Compares the corners along the four edges, not across the diagonals. Corners of
                // 0, 200, 200 and 400 give a rise of 200, although the diagonal spans 400.
                const float rise = std::max(std::max(std::fabs(h00 - h10), std::fabs(h01 - h11)),
                                            std::max(std::fabs(h00 - h01), std::fabs(h10 - h11)));
                // Exactly the limit passes: with cells of 1000 and steps of 100, two steps between
                // neighbours are accepted on a driven cell and three are refused.
                if (drivable && rise > kSteepestClimb * cell)
                    ok = s.FailAt(rowLines[size_t(n - 1 - j)],
                                  "cell %d %d rises %g cm along its edge, more than a car climbs "
                                  "(at most %g cm)",
                                  i, j, double(rise), double(kSteepestClimb * cell));
                else if (rise > kSteepestDrop * cell)
                    ok = s.FailAt(rowLines[size_t(n - 1 - j)],
                                  "cell %d %d drops %g cm along its edge, a drop a car would fall "
                                  "through (at most %g cm)",
                                  i, j, double(rise), double(kSteepestDrop * cell));
            }
        }
    }
    if (!ok) {
        grid->Unlink();
        delete grid;
        return false;
    }
    // Follows the last change of heights and segments, so that the floors are worked out from the
    // final grid.
    grid->UpdateAllFloors();
    if (!driveChars.empty()) {
        VRNDataFile::Tour tour;
        tour.grid = name;
        tour.where = Format("%s:%d", path.c_str(), driveLine);
        tour.factor = driveFactor;
        tour.size = n;
        // Stored row by row as j * n + i, the index Distances and CheckTour use as well.
        tour.drivable.resize(size_t(n) * size_t(n));
        for (int j = 0; j < n; j++) {
            for (int i = 0; i < n; i++)
                tour.drivable[size_t(j) * size_t(n) + size_t(i)] =
                    driveChars.find(rows[size_t(n - 1 - j)][size_t(i)]) != std::string::npos;
        }
        file->tours.push_back(tour);
    }
    return true;
}

constexpr size_t kLevelFlags = 21;

// The cells' distances in steps from (i, j) over drivable cells, -1 where
// none leads.
std::vector<int> Distances(const VRNDataFile::Tour& tour, int i, int j)
{
    const int n = tour.size;
    std::vector<int> distance(size_t(n) * size_t(n), -1);
    std::vector<int> queue = {j * n + i};
    distance[size_t(j * n + i)] = 0;
    // A breadth-first search: cells are taken in the order they were reached, so the first
    // distance written to a cell is its shortest. The distance also marks the cell as seen, so
    // none enters the queue twice and the loop ends.
    for (size_t next = 0; next < queue.size(); next++) {
        const int at = queue[next], ai = at % n, aj = at / n;
        const int steps[4][2] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}};
        for (const auto& d : steps) {
            const int bi = ai + d[0], bj = aj + d[1];
            if (bi < 0 || bj < 0 || bi >= n || bj >= n)
                continue;
            const size_t b = size_t(bj * n + bi);
            // Tests the neighbours only. The starting cell gets distance 0 whether or not it is
            // drivable.
            if (!tour.drivable[b] || distance[b] >= 0)
                continue;
            distance[b] = distance[size_t(at)] + 1;
            queue.push_back(int(b));
        }
    }
    return distance;
}

// A value of the file by name and type; no reference is kept.
template <class T>
T* Value(VRNDataFile* file, const char* name, const char* type)
{
    // The lookup takes a reference, which is given back at once. The pointer is good as long as
    // the file keeps the value, and the type passed must suit T, since the cast checks nothing.
    yRes* res = file->GetManager()->FindRes(name, type);
    if (res)
        res->refcount--;
    return static_cast<T*>(res);
}

// Estimates the driving time of a route through all flags and compares it with the level's time.
// The route is greedy, so it can be longer than the best one, but not shorter.
bool CheckTour(VRNDataFile* file, const VRNDataFile::Tour& tour)
{
    const char* where = tour.where.c_str();
    auto* grid = Value<yObjArrayOfSeg>(file, tour.grid.c_str(), "obj_arrayofseg");
    auto* startName = Value<yResString>(file, "segstartpoint", "string");
    auto* time = Value<yResLong>(file, "oneplayertime", "long");
    if (!grid || !startName || !time) {
        SetErrorF("%s: a level with a drive line needs segstartpoint and oneplayertime\n", where);
        return false;
    }
    int startI = -1, startJ = -1, startK = 0;
    std::vector<std::pair<int, int>> flags;
    for (int i = 0; i < grid->size; i++) {
        for (int j = 0; j < grid->size; j++) {
            for (int k = 0; k < grid->layers; k++) {
                const yObjSegment* seg = grid->Entry(i, j, k).segment;
                if (!seg)
                    continue;
                // A segment counts once per cell and layer it lies in, so one flag segment placed
                // in three cells gives three flags.
                if (seg->attribute && (seg->attribute->flag & 1) != 0)
                    flags.emplace_back(i, j);
                // The first match wins, in order of i, then j, then layer. Further cells with the
                // same segment are ignored.
                if (startI < 0 && seg->name && strcmp(seg->name, startName->text) == 0) {
                    startI = i;
                    startJ = j;
                    startK = k;
                }
            }
        }
    }
    if (startI < 0) {
        SetErrorF("%s: the start segment %s is not in the map\n", where, startName->text);
        return false;
    }
    // All four corners are compared in the layer where the start was found, so a start on a deck
    // is judged by the deck's height.
    const float h = grid->Entry(startI, startJ, startK).height;
    if (grid->Entry(startI + 1, startJ, startK).height != h ||
        grid->Entry(startI, startJ + 1, startK).height != h ||
        grid->Entry(startI + 1, startJ + 1, startK).height != h) {
        SetErrorF("%s: the start cell %d %d is not flat\n", where, startI, startJ);
        return false;
    }
    // As many as the game takes; it also bounds the work of the tour.
    if (flags.size() > kLevelFlags) {
        SetErrorF("%s: %d flags, a level holds at most %d\n", where, int(flags.size()),
                  int(kLevelFlags));
        return false;
    }
    // Nearest first from the start through every flag.
    int atI = startI, atJ = startJ;
    long steps = 0;
    std::vector<bool> visited(flags.size(), false);
    for (size_t round = 0; round < flags.size(); round++) {
        // Searched anew each round, since the distances start from the flag reached last.
        const std::vector<int> distance = Distances(tour, atI, atJ);
        size_t best = flags.size();
        for (size_t f = 0; f < flags.size(); f++) {
            const int d = distance[size_t(flags[f].second * tour.size + flags[f].first)];
            if (visited[f] || d < 0)
                continue;
            // The strict comparison leaves a tie with the flag found first, so the same map gives
            // the same tour on each run.
            if (best == flags.size() ||
                d < distance[size_t(flags[best].second * tour.size + flags[best].first)])
                best = f;
        }
        // No open flag has a distance. There are as many rounds as flags, so at least one is still
        // open here, and the loop below finds it and returns. Past this block best is a valid
        // index.
        if (best == flags.size()) {
            for (size_t f = 0; f < flags.size(); f++) {
                if (!visited[f]) {
                    SetErrorF("%s: the flag in cell %d %d cannot be reached over drivable cells\n",
                              where, flags[f].first, flags[f].second);
                    return false;
                }
            }
        }
        steps += distance[size_t(flags[best].second * tour.size + flags[best].first)];
        visited[best] = true;
        atI = flags[best].first;
        atJ = flags[best].second;
    }
    // 50 steps over cells of 1000 cm make 500 m, 25 s at 20 m/s, and with a factor of 2 the level
    // needs 50000 ms. A map without flags needs 0 ms, yet its time must still be above 0.
    const double metres = double(steps) * double(grid->cellSize) / 100.0;
    const double least = metres / 20.0 * double(tour.factor) * 1000.0;
    if (time->value <= 0 || double(time->value) < least) {
        SetErrorF(
            "%s: oneplayertime %d ms is below %.0f ms, the flag tour of %.0f m at 20 m/s "
            "times %g\n",
            where, int(time->value), least, metres, double(tour.factor));
        return false;
    }
    return true;
}

}  // namespace

// Stops at the first tour that fails. A file without drive lines has no tours and passes.
bool CheckLevelTimes(VRNDataFile* file)
{
    for (const VRNDataFile::Tour& tour : file->tours) {
        if (!CheckTour(file, tour))
            return false;
    }
    return true;
}

namespace {

// "pattern" <kind> <width> <height> <seed> [R G B], its words from `at` on.
bool ParsePattern(VRNDataSource* s, size_t at, VRNTextureLook* look)
{
    // The pattern takes the rest of the line: four words without a second colour, seven with one.
    // The base colour is left for the caller to fill in.
    const size_t left = s->words.size() - at;
    if (left != 4 && left != 7)
        return s->Fail("a pattern is <kind> <width> <height> <seed> [R G B]");
    look->kind = s->words[at];
    if (!IsTextureKind(look->kind))
        return s->Fail("'%s' is not a texture kind (%s)", look->kind.c_str(), TextureKinds());
    long side[2], seed;
    for (int k = 0; k < 2; ++k) {
        if (!s->Int(at + 1 + size_t(k), 8, 256, &side[k]))
            return false;
        // A power of two shares no bit with the number below it: 64 & 63 is 0, while 96 & 95 is 64
        // and is refused.
        if ((side[k] & (side[k] - 1)) != 0)
            return s->Fail("a texture side must be a power of two, not %ld", side[k]);
    }
    if (!s->Int(at + 3, 0, 0x7fffffff, &seed))
        return false;
    look->width = int(side[0]);
    look->height = int(side[1]);
    look->seed = uint32_t(seed);
    if (left == 7) {
        int r, g, b;
        if (!s->Rgb(at + 4, &r, &g, &b))
            return false;
        look->second[0] = uint8_t(r);
        look->second[1] = uint8_t(g);
        look->second[2] = uint8_t(b);
        look->hasSecond = true;
    }
    return true;
}

}  // namespace

bool ParseFlatTexture(VRNDataSource* s, size_t first, VRNDataFile* file, const std::string& name,
                      bool keep)
{
    int r, g, b;
    float grip, roll;
    // Five words are required. The upper bound is left wide here because it depends on whether a
    // pattern follows.
    if (!s->Words(first + 5, 1000) || !s->Rgb(first, &r, &g, &b) || !s->Float(first + 3, &grip) ||
        !s->Float(first + 4, &roll))
        return false;
    bool unlit = false, noCollision = false, blended = false, patterned = false;
    float percent = 100.0f;
    VRNTextureLook look;
    for (size_t i = first + 5; i < s->words.size(); i++) {
        if (s->words[i] == "pattern") {
            if (!ParsePattern(s, i + 1, &look))
                return false;
            look.base[0] = uint8_t(r);
            look.base[1] = uint8_t(g);
            look.base[2] = uint8_t(b);
            patterned = true;
            break;  // the pattern's words end the line
        }
        if (s->words[i] == "unlit") {
            unlit = true;
        } else if (s->words[i] == "nocollision") {
            noCollision = true;
        } else if (s->words[i] == "blended" && i + 1 < s->words.size()) {
            if (!s->Float(++i, &percent))
                return false;
            // Written as a negated range so that a value that is not a number fails too.
            if (!(percent >= 0.0f && percent <= 100.0f))
                return s->Fail("the blend of %s must lie in 0..100", name.c_str());
            blended = true;
        } else {
            return s->Fail("'%s' is not 'unlit', 'nocollision' or 'blended <percent>'",
                           s->words[i].c_str());
        }
    }
    // Without a pattern at most four words may follow the five: unlit, nocollision, blended and
    // its percentage. This also limits repeated options.
    if (!s->Words(first + 5, patterned ? 1000 : first + 9))
        return false;
    auto* res = new (std::nothrow) yResTexture;
    if (!res) {
        OutOfMemory();
        return false;
    }
    yGraphics* graphics = file->GetManager()->graphics;
    yRGBColor c = {uint8_t(r), uint8_t(g), uint8_t(b), 255};
    res->color = graphics->ColorToPixel(&c);
    res->grip = grip;
    res->rollingResistance = roll;
    res->unlit = unlit;
    res->noCollision = noCollision;
    res->blended = blended;
    res->blendPercent = percent;
    // A plain texture is a colour without pixels and is just added to the file. A patterned one is
    // created with its size, and its pixels are drawn last, once there is room for them.
    if (!patterned)
        return file->Add(res, name.c_str(), keep);
    if (!res->Create(file->GetFile(), name.c_str(), look.width, look.height)) {
        delete res;
        return false;
    }
    // Create takes no keep argument, so the flag that Add would receive is set by hand.
    if (keep)
        res->flags |= kResKeep;
    DrawTexture(look, graphics, res);
    return true;
}

bool ParseSegTex(VRNDataSource* s, size_t first, VRNDataFile* file, const std::string& name,
                 bool keep)
{
    float cell;
    if (!s->Words(first + 3, 1000) || !s->Float(first + 2, &cell))
        return false;
    if (!(cell > 0.0f))
        return s->Fail("the cell edge of %s must be positive", name.c_str());
    // Words from `first` on are the attribute, the material, the cell edge and a replacement or
    // "-", then four words per object. A line of first + 12 words thus places two objects. To
    // place any, the replacement's word must be there.
    size_t objectsAt = first + 4;
    size_t objects = s->words.size() > objectsAt ? s->words.size() - objectsAt : 0;
    if (objects % 4 != 0)
        return s->Fail("each placed object of %s needs a name, x, y and a height", name.c_str());
    if (objects / 4 > 32767)
        return s->Fail("%s places more than 32767 objects", name.c_str());
    auto* seg = new (std::nothrow) yObjSegTex;
    // Entered in the file before its references are known, so a failure further down has to take
    // it out again.
    if (!file->Add(seg, name.c_str(), keep))
        return false;
    seg->cellSize = cell;
    seg->mapping[3] = 64.0f;  // one 64-texel repeat per cell when textured
    seg->UpdateGradient();
    // A segment left without its references would not load: take it out.
    bool ok = Resolve(s, file, first, "segattribute", &seg->attribute) &&
              Resolve(s, file, first + 1, "texture", &seg->material) &&
              (s->words.size() <= first + 3 || s->words[first + 3] == "-" ||
               Resolve(s, file, first + 3, "obj_seg", &seg->replacement)) &&
              seg->AllocateObjects(int(objects / 4));
    // objectCount was set by the allocation, the last link of the chain above, so the loop does
    // not run if anything before it failed.
    for (int i = 0; ok && i < seg->objectCount; i++) {
        size_t at = objectsAt + size_t(i) * 4;
        ok = Resolve(s, file, at, "obj", &seg->objects[i]) &&
             s->Float(at + 1, &seg->offsets[i].x) && s->Float(at + 2, &seg->offsets[i].y) &&
             s->Float(at + 3, &seg->offsets[i].z);
    }
    if (!ok) {
        seg->Unlink();
        delete seg;
        return false;
    }
    return true;
}

// The last parameter has no name because the keep setting is not used for grids.
bool ParseGrid(VRNDataSource* s, size_t first, VRNDataFile* file, const std::string& name, bool)
{
    if (!s->Words(first + 1, first + 1))
        return false;
    // Without a slash find_last_of gives npos, and adding 1 wraps it to 0, so the folder is empty
    // and the map is looked for by its bare name. "data/levels.txt" gives "data/".
    std::string folder = s->path.substr(0, s->path.find_last_of('/') + 1);
    const std::string& map = s->words[first];
    // Refusing slashes and a leading dot keeps the map in the source's own folder.
    if (map.find('/') != std::string::npos || map.empty() || map[0] == '.')
        return s->Fail("'%s' must be a file beside %s", map.c_str(), s->path.c_str());
    if (!ReadLevelMap(folder + map, file, name)) {
        // The map's own line is in the text already; say where it was named.
        std::string inner = GetError() ? GetError() : "unreported error\n";
        // The inner message loses its final newline, so that both places stand in one report. It
        // is passed through "%s" because it may contain percent signs.
        return s->Fail("%s", inner.substr(0, inner.size() - 1).c_str());
    }
    return true;
}

// A one-line description of a segment. A missing attribute or material shows as "-", while a
// missing replacement leaves out its label as well.
std::string SegTexText(yRes* res)
{
    auto* s = static_cast<yObjSegTex*>(res);
    return Format("cell %g attribute %s material %s objects %d%s%s", double(s->cellSize),
                  s->attribute ? s->attribute->name : "-", s->material ? s->material->name : "-",
                  s->objectCount, s->replacement ? " replacement " : "",
                  s->replacement ? s->replacement->name : "");
}

// Counts placed segments over all layers, so a bridge cell counts twice and the number can exceed
// the number of cells.
std::string GridText(yRes* res)
{
    auto* g = static_cast<yObjArrayOfSeg*>(res);
    int used = 0;
    for (int i = 0; i < g->size; i++) {
        for (int j = 0; j < g->size; j++) {
            for (int k = 0; k < g->layers; k++)
                used += g->Entry(i, j, k).segment != nullptr;
        }
    }
    return Format("%d x %d cells of %g, %d layers, %d segments placed, area %g", g->size, g->size,
                  double(g->cellSize), g->layers, used, double(g->areaFactor));
}
