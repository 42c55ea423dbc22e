/*
 * Keeps a square grid of ground cells with several layers of shared, reference-counted segments,
 * and loads, saves, maps, draws and hit-tests it. Heights sit on (size + 1) x (size + 1) nodes; a
 * cell takes its four corner heights from neighbouring nodes and its segment, turn and second
 * height from node (i, j). Visualize places the moving objects, finds the cells in view and goes
 * through DrawCell and DrawLayer from far to near. The ray and sphere tests turn their input into
 * a segment's frame and the result back. Stored floors steer the layer order, so UpdateFloors has
 * to follow changes of height or segment.
 */
#include "engine3d/yObjArrayOfSeg.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <new>

#include "engine3d/yCamera.h"
#include "engine3d/yGeometry.h"
#include "engine3d/yObjSegment.h"
#include "lib/base/yError.h"
#include "lib/base/yMemoryStack.h"
#include "lib/base/yNumber.h"
#include "lib/base/yStream.h"
#include "lib/gfx/yBitmap.h"
#include "lib/gfx/yRegion.h"
#include "lib/res/yResTypes.h"

#pragma GCC diagnostic error "-Wdouble-promotion"

namespace {

// Smallest entry of the file: three floats, the flags and the reference.
constexpr uint64_t kEntryBytes = 12 + 1 + 2;
// The reference word of an entry is -2 before a segment stored by name and -1 for no segment. A
// value from 0 up is the i of an earlier entry holding the same segment, and its j and k follow.
constexpr int16_t kRefName = -2;
constexpr int16_t kRefNone = -1;

// Scene point or direction into the frame of a segment turned q in cell
// (i, j) of edge s, and a local vector back into the grid.
yVector3 ToLocalPoint(const yVector3& p, int i, int j, int q, float s)
{
    // The local origin is the cell corner that the turn brings there. For q = 1, cell (2, 3) and s
    // = 10 it is grid point (30, 30), and (25, 31) becomes (1, 5). CellCorners and DrawLayer use
    // the same convention, so the three must change together.
    switch (q) {
        case 0:
            return {p.x - float(i) * s, p.y - float(j) * s, p.z};
        case 1:
            return {p.y - float(j) * s, float(i + 1) * s - p.x, p.z};
        case 2:
            return {float(i + 1) * s - p.x, float(j + 1) * s - p.y, p.z};
        default:
            return {float(j + 1) * s - p.y, p.x - float(i) * s, p.z};
    }
}

yVector3 ToLocalVector(const yVector3& v, int q)
{
    // The turn of ToLocalPoint without its shift; ToGridVector undoes it, which is why cases 1 and
    // 3 are exchanged there.
    switch (q) {
        case 0:
            return v;
        case 1:
            return {v.y, -v.x, v.z};
        case 2:
            return {-v.x, -v.y, v.z};
        default:
            return {-v.y, v.x, v.z};
    }
}

yVector3 ToGridVector(const yVector3& v, int q)
{
    switch (q) {
        case 0:
            return v;
        case 1:
            return {-v.y, v.x, v.z};
        case 2:
            return {-v.x, -v.y, v.z};
        default:
            return {v.y, -v.x, v.z};
    }
}

// Visits lo..hi back to front towards target: lo up to target - 1, hi down
// to target + 1, target last.
template <class Visit>
int WalkTowards(int lo, int hi, int target, Visit visit)
{
    // An empty range counts as success, so columns without visible cells do not stop the drawing.
    if (lo > hi)
        return 1;
    // With 0..5 and target 3 the order is 0, 1, 2, 5, 4, 3. A target outside the range is moved to
    // its nearer end, which leaves a single sweep towards that side.
    target = std::clamp(target, lo, hi);
    for (int x = lo; x < target; x++) {
        if (!visit(x))
            return 0;
    }
    for (int x = hi; x > target; x--) {
        if (!visit(x))
            return 0;
    }
    return visit(target);
}

// The inclusive range of j cells the footprint covers in one column; low above high means none.
struct ySpan {
    int32_t low, high;
};

}  // namespace

yRes* yObjArrayOfSeg::NewInstance()
{
    return new (std::nothrow) yObjArrayOfSeg;
}

const char* yObjArrayOfSeg::GetTypeName()
{
    return "obj_arrayofseg";
}

bool yObjArrayOfSeg::Allocate(int n, int m)
{
    // The table is zeroed so that rows not yet allocated are null, which lets Unlink clear up a
    // half-built grid. size and layers are set only together with a valid table.
    rows = static_cast<ySegLayer**>(calloc(size_t(n) + 1, sizeof(ySegLayer*)));
    if (!rows) {
        OutOfMemory();
        return false;
    }
    size = n;
    layers = m;
    return true;
}

bool yObjArrayOfSeg::Init(yResFile* file, const char* resName, int n, int m)
{
    // Cleared before anything can fail, because Unlink frees whatever rows points to.
    rows = nullptr;
    size = layers = 0;
    if (!yRes::Init(file, resName))
        return false;
    areaFactor = 1.0f;
    cellSize = 1.0f;
    ClearDynamicObjects();
    if (n < 1 || n > kMaxGridSize || m < 1 || m > kMaxGridLayers) {
        SetErrorF("invalid grid size %d x %d layers for %s\n", n, m, resName);
        Unlink();
        return false;
    }
    if (!Allocate(n, m)) {
        Unlink();
        return false;
    }
    // One row and one column more than there are cells, since the last cell needs corner heights
    // on its far side. Zeroed entries have height 0, no turn and no segment.
    for (int i = 0; i <= n; i++) {
        rows[i] = static_cast<ySegLayer*>(calloc((size_t(n) + 1) * size_t(m), sizeof(ySegLayer)));
        if (!rows[i]) {
            OutOfMemory();
            Unlink();
            return false;
        }
    }
    return true;
}

bool yObjArrayOfSeg::Read(yResFile* file, yInput* in)
{
    rows = nullptr;
    size = layers = 0;
    if (!yRes::Read(file, in))
        return false;
    areaFactor = in->ReadFloat();
    cellSize = in->ReadFloat();
    // Read as signed words, so a value from 0x8000 up turns negative and fails the shape test.
    int n = int16_t(in->ReadWordLE());
    int m = int16_t(in->ReadWordLE());
    if (!in->ok) {
        Unlink();
        return false;
    }
    // Everything below is sized and indexed by these, so check them first.
    bool shapeOk = n >= 1 && n <= kMaxGridSize && m >= 1 && m <= kMaxGridLayers &&
                   (uint64_t(n) + 1) * (uint64_t(n) + 1) * uint64_t(m) * kEntryBytes <=
                       uint64_t(in->BytesLeft());
    // The shape test also demands enough bytes for the smallest possible entries, which keeps a
    // short file from causing a large allocation: 1 x 1 cells with one layer need 4 * 15 = 60
    // bytes. The float tests are phrased so that NaN fails them.
    if (!shapeOk)
        SetErrorF("invalid grid size %d x %d layers in %s\n", n, m, in->GetName());
    else if (!(cellSize > 0.0f && std::isfinite(cellSize)))
        SetErrorF("invalid cell size %g in %s\n", double(cellSize), in->GetName());
    else if (!(areaFactor >= 0.0f && std::isfinite(areaFactor)))
        SetErrorF("invalid area factor %g in %s\n", double(areaFactor), in->GetName());
    // Allocate stands last so that it runs only with checked sizes; it reports its own error.
    if (!shapeOk || !(cellSize > 0.0f && std::isfinite(cellSize)) ||
        !(areaFactor >= 0.0f && std::isfinite(areaFactor)) || !Allocate(n, m)) {
        Unlink();
        return false;
    }
    size_t perRow = (size_t(n) + 1) * size_t(m);
    for (int i = 0; i <= n; i++) {
        rows[i] = static_cast<ySegLayer*>(calloc(perRow, sizeof(ySegLayer)));
        if (!rows[i]) {
            OutOfMemory();
            Unlink();
            return false;
        }
        for (size_t e = 0; e < perRow; e++) {
            ySegLayer& entry = rows[i][e];
            entry.height = in->ReadFloat();
            entry.height2 = in->ReadFloat();
            entry.floor = in->ReadFloat();
            entry.flags = uint8_t(in->ReadByte());
            int ref = int16_t(in->ReadWordLE());
            if (ref == kRefName) {
                if (!ReadResRef(file, in, "obj_seg", &entry.segment)) {
                    Unlink();
                    return false;
                }
            } else if (ref >= 0) {
                int ri = ref;
                int rj = int16_t(in->ReadWordLE());
                int rk = int16_t(in->ReadWordLE());
                if (!in->ok) {
                    Unlink();
                    return false;
                }
                // Only an entry read before, and one that has a segment.
                size_t at = size_t(rj) * size_t(m) + size_t(rk);
                // The range tests come first, because rows[ri][at] may be read only once they
                // hold. Rows after i are still null and later entries of row i still empty, so
                // references can point backwards only. With two layers, j = 3 and k = 1 give at =
                // 7.
                bool valid = ri <= n && rj >= 0 && rj <= n && rk >= 0 && rk < m &&
                             (ri < i || (ri == i && at < e)) && rows[ri][at].segment;
                if (!valid) {
                    SetErrorF("invalid segment reference %d %d %d in %s\n", ri, rj, rk,
                              in->GetName());
                    Unlink();
                    return false;
                }
                entry.segment = rows[ri][at].segment;
                // Unlink drops one reference per entry, so a shared segment is counted once for
                // each entry using it.
                entry.segment->refcount++;
            }
        }
        if (!in->ok) {
            Unlink();
            return false;
        }
    }
    ClearDynamicObjects();
    return true;
}

// Also the clean-up after a failed Init or Read, hence the skipping of null rows. size and layers
// must still match the allocation here; afterwards rows is null and a second call finds no table
// to free.
void yObjArrayOfSeg::Unlink()
{
    if (rows) {
        size_t perRow = (size_t(size) + 1) * size_t(layers);
        for (int i = 0; i <= size; i++) {
            if (!rows[i])
                continue;
            for (size_t e = 0; e < perRow; e++)
                DropResRef(&rows[i][e].segment);
            free(rows[i]);
        }
        free(rows);
    }
    rows = nullptr;
    size = layers = 0;
    ClearDynamicObjects();
    yRes::Unlink();
}

bool yObjArrayOfSeg::Write(yOutput* out)
{
    yRes::Write(out);
    out->WriteFloat(areaFactor);
    out->WriteFloat(cellSize);
    out->WriteWordLE(uint16_t(size));
    out->WriteWordLE(uint16_t(layers));
    size_t perRow = (size_t(size) + 1) * size_t(layers);
    // Marks the segments as not yet written. This needs a pass of its own, since a mark left by an
    // earlier Write would turn a first use into a back reference.
    for (int i = 0; rows && i <= size; i++) {
        for (size_t e = 0; e < perRow; e++) {
            if (rows[i][e].segment)
                rows[i][e].segment->firstUseI = -1;
        }
    }
    for (int i = 0; rows && i <= size; i++) {
        for (int j = 0; j <= size; j++) {
            for (int k = 0; k < layers; k++) {
                if (!out->ok)
                    return false;
                const ySegLayer& entry = Entry(i, j, k);
                out->WriteFloat(entry.height);
                out->WriteFloat(entry.height2);
                out->WriteFloat(entry.floor);
                out->Write(&entry.flags, 1);
                yObjSegment* segment = entry.segment;
                // The first use of a segment is written by name and its place remembered; later
                // uses write that place. A segment first met at (0, 2, 1) appears again as the
                // words 0, 2, 1. Read walks i, j, k in the same order, so the place is already
                // filled when it is needed.
                if (!segment) {
                    out->WriteWordLE(uint16_t(kRefNone));
                } else if (segment->firstUseI < 0) {
                    out->WriteWordLE(uint16_t(kRefName));
                    WriteResRef(out, segment);
                    segment->firstUseI = i;
                    segment->firstUseJ = j;
                    segment->firstUseK = k;
                } else {
                    out->WriteWordLE(uint16_t(segment->firstUseI));
                    out->WriteWordLE(uint16_t(segment->firstUseJ));
                    out->WriteWordLE(uint16_t(segment->firstUseK));
                }
            }
        }
    }
    return out->ok != 0;
}

void yObjArrayOfSeg::EnumRefs(yResRefCallback callback, void* context)
{
    yRes::EnumRefs(callback, context);
    size_t perRow = (size_t(size) + 1) * size_t(layers);
    for (int i = 0; rows && i <= size; i++) {
        for (size_t e = 0; e < perRow; e++) {
            // The callback gets the address of the entry's own pointer, and a shared segment is
            // reported once per entry. The cast holds only while yRes lies at the start of
            // yObjSegment.
            if (rows[i][e].segment)
                callback(reinterpret_cast<yRes**>(&rows[i][e].segment), "obj_seg", context);
        }
    }
}

// Replaces the segment of one entry, or clears it when segment is null. The stored floor keeps its
// old value until UpdateFloors runs.
void yObjArrayOfSeg::SetSegment(int i, int j, int k, yObjSegment* segment)
{
    ySegLayer& entry = Entry(i, j, k);
    // Counted before the old one is dropped, so that setting the same segment again cannot release
    // it in between.
    if (segment)
        segment->refcount++;
    DropResRef(&entry.segment);
    entry.segment = segment;
}

// --- dynamic objects

void yObjArrayOfSeg::ClearDynamicObjects()
{
    dynObject[0] = dynObject[1] = nullptr;
    for (int n = 0; n < 2; n++)
        dynCellI[n] = dynCellJ[n] = dynLayer[n] = -1;
}

// The position and axes are copied, but the object is kept as a bare pointer without a reference
// count, so it has to outlive its use here. With a null object the other arguments are not read.
void yObjArrayOfSeg::SetDynamic(int n, yObject* object, const yVector3* position, float radius,
                                const yVector3* axisX, const yVector3* axisY, const yVector3* axisZ)
{
    dynObject[n] = object;
    if (!object)
        return;
    dynPosition[n] = *position;
    dynRadius[n] = radius;
    dynAxes[n][0] = *axisX;
    dynAxes[n][1] = *axisY;
    dynAxes[n][2] = *axisZ;
}

void yObjArrayOfSeg::SetDynamicObject(yObject* object, const yVector3* position, float radius,
                                      const yVector3* axisX, const yVector3* axisY,
                                      const yVector3* axisZ)
{
    SetDynamic(0, object, position, radius, axisX, axisY, axisZ);
    dynObject[1] = nullptr;
}

void yObjArrayOfSeg::SetDynamicObjects(yObject* object1, const yVector3* position1, float radius1,
                                       const yVector3* axisX1, const yVector3* axisY1,
                                       const yVector3* axisZ1, yObject* object2,
                                       const yVector3* position2, float radius2,
                                       const yVector3* axisX2, const yVector3* axisY2,
                                       const yVector3* axisZ2)
{
    SetDynamic(0, object1, position1, radius1, axisX1, axisY1, axisZ1);
    SetDynamic(1, object2, position2, radius2, axisX2, axisY2, axisZ2);
}

// --- floors and map

void yObjArrayOfSeg::UpdateFloors(int i1, int j1, int i2, int j2, int layer)
{
    if (!rows || layer < 0 || layer >= layers)
        return;
    // Both ends of the range are inclusive and may reach the border nodes at index size.
    i1 = std::max(i1, 0);
    j1 = std::max(j1, 0);
    i2 = std::min(i2, size);
    j2 = std::min(j2, size);
    for (int i = i1; i <= i2; i++) {
        for (int j = j1; j <= j2; j++) {
            ySegLayer& entry = Entry(i, j, layer);
            // Border nodes have no cell of their own, and CellCorners would read past the grid
            // there; their floor is the lower of their two heights.
            if (entry.segment && i < size && j < size) {
                entry.floor = entry.segment->GetMinHeight(CellCorners(i, j, layer, 0));
            } else {
                entry.floor = std::min(entry.height, entry.height2);
            }
        }
    }
}

void yObjArrayOfSeg::UpdateAllFloors()
{
    for (int k = 0; k < layers; k++)
        UpdateFloors(0, 0, size, size, k);
}

bool yObjArrayOfSeg::DrawMap(yBitmap* target, uint32_t defaultPixel)
{
    if (!rows)
        return true;
    const int n = size;
    size_t cells = size_t(n) * size_t(n);
    uint32_t* colours = static_cast<uint32_t*>(malloc(cells * sizeof(uint32_t)));
    uint8_t* priorities = static_cast<uint8_t*>(malloc(cells));
    if (!colours || !priorities) {
        free(colours);
        free(priorities);
        OutOfMemory();
        return false;
    }
    for (int i = 0; i < n; i++) {
        for (int j = 0; j < n; j++) {
            uint8_t priority = 0;
            uint32_t colour = defaultPixel;
            // The highest level wins, and on a tie the upper layer, as it is seen first. Layer 1
            // with mapLevel 2 gives 10 and beats layer 0 with mapLevel 7. Levels have to stay
            // within 255 to fit the byte.
            for (int k = layers - 1; k >= 0; k--) {
                const yObjSegment* segment = Entry(i, j, k).segment;
                if (!segment || !segment->attribute || segment->attribute->mapLevel == 0)
                    continue;
                int level = 8 * k + segment->attribute->mapLevel;
                if (priority < level) {
                    priority = uint8_t(level);
                    colour = segment->attribute->mapColor;
                }
            }
            // The map has j growing upwards while bitmap rows grow downwards: with n = 4, cell (1,
            // 0) lands in row 3, at index 13.
            size_t at = size_t(n - 1 - j) * size_t(n) + size_t(i);
            priorities[at] = priority;
            colours[at] = colour;
        }
    }
    yRegion* region = nullptr;
    if (!target->CreateRegion(&region)) {
        free(colours);
        free(priorities);
        return false;
    }
    // Cell edges in 16.16 fixed point; cells are drawn ceil-sized and centred
    // on their place, so neighbours overlap by up to a pixel.
    int64_t sx = (int64_t(target->GetWidth()) << 16) / n;
    int64_t sy = (int64_t(target->GetHeight()) << 16) / n;
    // For a width of 100 and 64 cells, sx = 102400 (1.5625 pixels), cw = 2 and offX = 14336. Cell
    // 1 then starts at pixel 1 and cell 2 at pixel 2, sharing one pixel.
    int64_t cw = (sx + 65535) >> 16, ch = (sy + 65535) >> 16;
    int64_t offX = (cw * 65536 - sx) / 2, offY = (ch * 65536 - sy) / 2;
    int pass = 0;
    for (;;) {
        // Priorities are drawn in rising order, so the more important cell covers the shared
        // pixels. Each pass also finds the next priority in use; 256 exceeds what a byte holds and
        // means there is none.
        int next = 256;
        for (int r = 0; r < n; r++) {
            const uint8_t* prow = priorities + size_t(r) * size_t(n);
            const uint32_t* crow = colours + size_t(r) * size_t(n);
            int y = int((int64_t(r) * sy - offY) >> 16);
            for (int a = 0; a < n;) {
                if (prow[a] != pass) {
                    if (prow[a] > pass)
                        next = std::min(next, int(prow[a]));
                    a++;
                    continue;
                }
                // Neighbours of equal priority and colour are joined into one rectangle.
                int b = a;
                while (b + 1 < n && prow[b + 1] == pass && crow[b + 1] == crow[a])
                    b++;
                int x = int((int64_t(a) * sx - offX) >> 16);
                int w = int(((int64_t(b) * sx - offX) >> 16) - x + cw);
                region->FillRect(x, y, w, int(ch), crow[a]);
                a = b + 1;
            }
        }
        if (next > 255)
            break;
        pass = next;
    }
    region->Done();
    delete region;
    free(colours);
    free(priorities);
    return true;
}

// --- drawing

ySegCorners yObjArrayOfSeg::CellCorners(int i, int j, int k, int q) const
{
    // Valid for i and j below size only, as it reads the nodes at i + 1 and j + 1. The heights are
    // reordered into the segment's frame: for q = 1 the local origin is grid corner (i + 1, j), so
    // c comes first. height2 belongs to the cell and does not turn.
    const ySegLayer& entry = rows[i][j * layers + k];
    float a = entry.height;                              // (i, j)
    float b = rows[i][(j + 1) * layers + k].height;      // (i, j + 1)
    float c = rows[i + 1][j * layers + k].height;        // (i + 1, j)
    float d = rows[i + 1][(j + 1) * layers + k].height;  // (i + 1, j + 1)
    switch (q) {
        case 0:
            return {cellSize, a, b, c, d, entry.height2};
        case 1:
            return {cellSize, c, a, d, b, entry.height2};
        case 2:
            return {cellSize, d, c, b, a, entry.height2};
        default:
            return {cellSize, b, d, a, c, entry.height2};
    }
}

void yObjArrayOfSeg::PlaceDynamicObjects(yCamera* camera, const yTransObj& T)
{
    for (int n = 0; n < 2; n++)
        dynCellI[n] = dynCellJ[n] = dynLayer[n] = -1;
    // Slot 0 decides: while it is empty, slot 1 is not drawn either.
    if (!dynObject[0])
        return;
    int count = dynObject[1] ? 2 : 1;
    dynCamera = camera;
    for (int n = 0; n < count; n++)
        dynTransform[n].t = T.m * dynPosition[n] + T.t;
    // The farther object first, so that it is drawn first in a shared cell.
    if (count == 2 && LengthSquared(dynTransform[0].t) < LengthSquared(dynTransform[1].t)) {
        // Everything set for the two slots changes places, so after drawing their order may differ
        // from the one the caller gave.
        std::swap(dynObject[0], dynObject[1]);
        std::swap(dynPosition[0], dynPosition[1]);
        std::swap(dynRadius[0], dynRadius[1]);
        std::swap(dynAxes[0], dynAxes[1]);
        std::swap(dynTransform[0].t, dynTransform[1].t);
    }
    // Solves T.m * eye + T.t = 0 for the eye. T.m is a rotation times scale, so its inverse is the
    // transpose over scale squared: twice the identity with t = (0, 0, 10) gives (0, 0, -20) / 4 =
    // (0, 0, -5).
    yVector3 eye = -TransposeTimes(T.m, T.t) / (T.scale * T.scale);
    for (int n = 0; n < count; n++) {
        const yVector3* axes = dynAxes[n];
        // The object's axes become the columns, which takes object space to grid space before T.m
        // is applied. Keeping T.scale below relies on axes of unit length at right angles.
        const yMatrix3 a = {axes[0].x, axes[1].x, axes[2].x, axes[0].y, axes[1].y,
                            axes[2].y, axes[0].z, axes[1].z, axes[2].z};
        dynTransform[n].m = T.m * a;
        dynTransform[n].scale = T.scale;
        if (!rows)
            continue;
        const yVector3& p = dynPosition[n];
        float r = dynRadius[n];
        // The point of the object's square nearest to the camera.
        float px = std::clamp(eye.x, p.x - r, p.x + r);
        // An object reaching over several cells goes to the one nearest the eye, so that the
        // farther ones are painted before it. With the eye at 0, the object at 12 and radius 3,
        // the point is 9: cell 0 for a cell size of 10, not cell 1.
        float py = std::clamp(eye.y, p.y - r, p.y + r);
        int i = FloorLimited(px / cellSize, 0, size - 1);
        int j = FloorLimited(py / cellSize, 0, size - 1);
        int layer = -1, lowest = -1;
        // Takes the highest layer whose floor lies below the object, else the lowest layer with a
        // segment, else 0, so the object gets a valid layer even in an empty cell.
        for (int k = 0; k < layers; k++) {
            const ySegLayer& entry = Entry(i, j, k);
            if (!entry.segment)
                continue;
            if (lowest < 0)
                lowest = k;
            if (entry.floor < p.z)
                layer = k;
        }
        dynCellI[n] = i;
        dynCellJ[n] = j;
        dynLayer[n] = layer >= 0 ? layer : lowest >= 0 ? lowest : 0;
    }
}

int yObjArrayOfSeg::DrawLayer(yCamera* camera, const yTransObj& T, int i, int j, int k)
{
    const ySegLayer& entry = Entry(i, j, k);
    if (entry.segment) {
        int q = entry.flags & 3;
        // Columns 0 and 1 of the matrix turned with the segment; the
        // translation is the camera-space position of the segment's origin.
        yVector3 c0 = {T.m.m00, T.m.m10, T.m.m20};
        yVector3 c1 = {T.m.m01, T.m.m11, T.m.m21};
        yVector3 x = c0 * cellSize, y = c1 * cellSize;
        yVector3 base = T.t + x * float(i) + y * float(j);
        yVector3 a = c0, b = c1;
        // Turns the ground axes and moves the origin to the matching cell corner, as ToLocalPoint
        // does for points. The third column and the scale are copied from T, because the turn is
        // about z.
        switch (q) {
            case 1:
                a = c1, b = -c0, base += x;
                break;
            case 2:
                a = -c0, b = -c1, base += x + y;
                break;
            case 3:
                a = -c1, b = c0, base += y;
                break;
            default:
                break;
        }
        yTransObj cell = T;
        cell.m.m00 = a.x, cell.m.m10 = a.y, cell.m.m20 = a.z;
        cell.m.m01 = b.x, cell.m.m11 = b.y, cell.m.m21 = b.z;
        cell.t = base;
        if (!entry.segment->Visualize(camera, &cell, CellCorners(i, j, k, q)))
            return 0;
    }
    // Drawn after the segment of their layer so that they cover it, and also when the layer has no
    // segment here.
    for (int n = 0; n < 2; n++) {
        if (dynObject[n] && dynCellI[n] == i && dynCellJ[n] == j && dynLayer[n] == k &&
            !dynObject[n]->Visualize(dynCamera, &dynTransform[n]))
            return 0;
    }
    return 1;
}

int yObjArrayOfSeg::DrawCell(yCamera* camera, const yTransObj& T, int i, int j, float camZ)
{
    // Layers above the eye from the top down, then the others from the
    // bottom up: a bridge seen from above covers the road, from below not.
    for (int k = layers - 1; k >= 0; k--) {
        // With floors 0 and 8 and the eye at 5, layer 1 is drawn before layer 0; with the eye at
        // 12, layer 0 comes first. The two conditions are opposites, so a layer is not drawn
        // twice.
        if (camZ < Entry(i, j, k).floor && !DrawLayer(camera, T, i, j, k))
            return 0;
    }
    for (int k = 0; k < layers; k++) {
        if (Entry(i, j, k).floor <= camZ && !DrawLayer(camera, T, i, j, k))
            return 0;
    }
    return 1;
}

int yObjArrayOfSeg::Visualize(yCamera* camera, yTransObj* toCamera)
{
    const yTransObj& T = *toCamera;
    // Done before the cells are walked, since DrawLayer compares against the cells and layers
    // found here.
    PlaceDynamicObjects(camera, T);
    if (!rows)
        return 1;
    const int n = size;

    // The footprint: the view's outline on the ground, scaled to the area
    // the camera asks for.
    yVector3 tl, bl, tr, br;
    camera->GetCornerRays(&tl, &bl, &tr, &br);
    yVector3 left = Normalised(tl + bl), right = Normalised(tr + br);
    yVector3 centre = Normalised(left + right);
    const yVector3 rays[9] = {
        tl, bl, tr, br, left, right, centre, Normalised(left + centre), Normalised(centre + right)};
    // Combines the inverse of the scaled rotation with the change from scene units to cells, so
    // the hull and its area are measured in cells.
    float toCells = 1.0f / (T.scale * T.scale * cellSize);
    yVector3 eye = TransposeTimes(T.m, -T.t) * toCells;
    yVector2 hull[10];
    hull[0] = {eye.x, eye.y};
    for (int r = 0; r < 9; r++) {
        yVector3 p = TransposeTimes(T.m, rays[r] * (cellSize * 1000.0f) - T.t) * toCells;
        hull[r + 1] = {p.x, p.y};
    }
    float camZ = eye.z * cellSize;
    // The eye's ground point is kept aside, because ConvexHull reorders the array.
    const yVector2 c = hull[0];
    // The limits -1 and n stand for an eye outside the grid, from where the walk becomes one sweep
    // towards that side.
    int ci = FloorLimited(c.x, -1, n);
    int cj = FloorLimited(c.y, -1, n);
    int count = 10;
    ConvexHull(hull, &count, 0.001f);
    float area = PolygonArea(hull, count);
    float wanted = camera->visibleArea * areaFactor;
    // Lengths grow with the root of the area: an outline of 400 square cells with 100 wanted
    // shrinks by 0.5 about the eye's ground point.
    float grow = std::sqrt(wanted / area);
    // Also rejects an infinite or undefined factor, such as the one from a negative wanted area.
    if (area > 1e-6f && std::isfinite(grow)) {
        for (int p = 0; p < count; p++)
            hull[p] = c + (hull[p] - c) * grow;
    } else {
        // A view without extent on the ground: a square of the wanted area.
        float half = std::sqrt(std::max(wanted, 0.0f)) * 0.5f;
        count = 4;
        hull[0] = {c.x - half, c.y - half};
        hull[1] = {c.x + half, c.y - half};
        hull[2] = {c.x + half, c.y + half};
        hull[3] = {c.x - half, c.y + half};
    }
    float minX = hull[0].x, maxX = hull[0].x, minY = hull[0].y, maxY = hull[0].y;
    for (int p = 1; p < count; p++) {
        minX = std::min(minX, hull[p].x);
        maxX = std::max(maxX, hull[p].x);
        minY = std::min(minY, hull[p].y);
        maxY = std::max(maxY, hull[p].y);
    }
    // A footprint off the grid leaves nothing to draw, which is success. The negated form treats
    // NaN bounds the same way.
    if (!(maxX >= 0.0f && maxY >= 0.0f && minX < float(n) && minY < float(n)))
        return 1;

    // Columns clamped to the grid before the table is sized; the scan below
    // only writes columns of the table, and every coordinate is clamped
    // before it becomes an integer.
    int i0 = FloorLimited(minX, 0, n - 1);
    int i1 = FloorLimited(maxX, 0, n - 1);
    yStackFrame frame(camera->memoryStack, uint64_t(i1 - i0 + 3) * sizeof(ySpan));
    if (!frame)
        return 0;
    // Column c uses entry c - (i0 - 1).
    ySpan* spans = frame.As<ySpan>();
    // Limits the wrong way round: the first value replaces both, and an untouched column stays an
    // empty range for WalkTowards.
    for (int e = 0; e < i1 - i0 + 3; e++)
        spans[e] = {n + 1, -2};
    auto grow_span = [&](int col, float y) {
        int v = FloorLimited(y, -1, n);
        ySpan& span = spans[col - (i0 - 1)];
        span.low = std::min(span.low, v);
        span.high = std::max(span.high, v);
    };
    for (int p = 0, q = count - 1; p < count; q = p, p++) {
        yVector2 a = hull[q], b = hull[p];
        if (b.x < a.x)
            std::swap(a, b);
        // The limits reach one column past the table's used part, so an end lying outside differs
        // from i0 and i1. The tests against c0 and c1 below then know that the edge has to be cut
        // at the column border.
        int c0 = FloorLimited(a.x, i0 - 1, i1 + 1);
        // A nearly upright edge would divide by almost nothing; both its ends go into one column.
        if (b.x - a.x < 0.001f) {
            if (c0 >= i0 && c0 <= i1) {
                grow_span(c0, a.y);
                grow_span(c0, b.y);
            }
            continue;
        }
        float s = (b.y - a.y) / (b.x - a.x);
        int c1 = FloorLimited(b.x, i0 - 1, i1 + 1);
        int first = std::max(c0, i0), last = std::min(c1, i1);
        if (first > last)
            continue;
        // Follows the edge from one column border to the next. From (0.5, 1) to (2.5, 3) the y
        // ranges are 1 to 1.5, 1.5 to 2.5 and 2.5 to 3, so columns 0, 1 and 2 get the cells 1..1,
        // 1..2 and 2..3.
        float previous = first == c0 ? a.y : a.y + s * (float(first) - a.x);
        for (int col = first; col <= last; col++) {
            float y = col == c1 ? b.y : a.y + s * (float(col + 1) - a.x);
            grow_span(col, previous);
            grow_span(col, y);
            previous = y;
        }
    }
    // Columns approach the eye's column and cells within them the eye's row, so nearer cells paint
    // over farther ones. A failed cell ends both walks with 0.
    return WalkTowards(i0, i1, ci, [&](int i) {
        const ySpan& span = spans[i - (i0 - 1)];
        int lo = std::max(span.low, 0), hi = std::min(span.high, n - 1);
        return WalkTowards(lo, hi, cj, [&](int j) { return DrawCell(camera, T, i, j, camZ); });
    });
}

// --- ray and sphere tests

int yObjArrayOfSeg::IntersectRay(yMemoryStack* scratch, const yVector3* origin,
                                 const yVector3* direction, float* t, yResTexture** material,
                                 yVector3* normal)
{
    if (!rows)
        return 1;
    const float nf = float(size);
    float x0 = origin->x / cellSize, y0 = origin->y / cellSize;
    float x1 = (origin->x + direction->x * *t) / cellSize;
    float y1 = (origin->y + direction->y * *t) / cellSize;

    // Clip the 2D shadow to the grid's square, first in x, then in y.
    auto clip = [nf](float& u0, float& v0, float& u1, float& v1) {
        // The references name the lower and upper end whichever way the ray runs, so the caller's
        // own values are cut. With nf = 4, the line from (-1, 0) to (3, 4) begins at (0, 1)
        // afterwards.
        bool forward = u0 <= u1;
        float& ul = forward ? u0 : u1;
        float& vl = forward ? v0 : v1;
        float& uh = forward ? u1 : u0;
        float& vh = forward ? v1 : v0;
        if (ul >= nf || uh <= 0.0f)
            return false;
        if (ul < 0.0f) {
            if (uh - ul > 0.0001f)
                vl = vl + (vh - vl) * (0.0f - ul) / (uh - ul);
            ul = 0.0f;
        }
        if (uh > nf) {
            if (uh - ul > 0.0001f)
                vh = vl + (vh - vl) * (nf - ul) / (uh - ul);
            uh = nf;
        }
        return true;
    };
    if (!clip(x0, y0, x1, y1) || !clip(y0, x0, y1, x1))
        return 1;

    // A clipped end can lie exactly on the far border, where the plain floor would be size; the
    // limit puts it into the last cell.
    int i = FloorLimited(x0, 0, size - 1), j = FloorLimited(y0, 0, size - 1);
    int ie = FloorLimited(x1, 0, size - 1), je = FloorLimited(y1, 0, size - 1);
    float dx = x1 - x0, dy = y1 - y0;
    for (;;) {
        for (int k = 0; k < layers; k++) {
            const ySegLayer& entry = Entry(i, j, k);
            if (!entry.segment)
                continue;
            int q = entry.flags & 3;
            yVector3 o = ToLocalPoint(*origin, i, j, q, cellSize);
            yVector3 d = ToLocalVector(*direction, q);
            ySegCorners corners = CellCorners(i, j, k, q);
            // An unturned segment may write straight into the caller's results. A turned one
            // reports into locals, so the normal is turned back only for a hit of this segment and
            // an earlier hit stays untouched.
            if (q == 0) {
                if (!entry.segment->IntersectRay(scratch, &o, &d, t, material, normal, corners))
                    return 0;
                continue;
            }
            yResTexture* found = nullptr;
            yVector3 n;
            if (!entry.segment->IntersectRay(scratch, &o, &d, t, &found, &n, corners))
                return 0;
            if (found) {
                *material = found;
                *normal = ToGridVector(n, q);
            }
        }
        // The next cell along the shadow; on equal crossings j steps first.
        if (ie > i) {
            // Compares when the ray crosses the next j line and the next i line, multiplied out to
            // avoid dividing; the comparison flips when dx and dy differ in sign. From (0.5, 0.8)
            // with dx = 2 and dy = 1, 0.2 * 2 = 0.4 is at most 0.5 * 1, so j steps first.
            if (j < je && (float(j + 1) - y0) * dx <= (float(i + 1) - x0) * dy)
                j++;
            else if (j > je && (float(j) - y0) * dx >= (float(i + 1) - x0) * dy)
                j--;
            else
                i++;
        } else if (ie < i) {
            if (j < je && (float(j + 1) - y0) * dx >= (float(i) - x0) * dy)
                j++;
            else if (j > je && (float(j) - y0) * dx <= (float(i) - x0) * dy)
                j--;
            else
                i--;
        } else if (j != je) {
            // The end column is reached and j alone is left. As each step moves one cell closer to
            // (ie, je), the loop ends.
            j += j < je ? 1 : -1;
        } else {
            return 1;
        }
    }
}

int yObjArrayOfSeg::IntersectSphere(yMemoryStack* scratch, const yVector3* centre, float* radius,
                                    float* radiusSquared, bool* hit, yVector3* contact)
{
    *hit = false;
    if (!rows)
        return 1;
    // Kept aside because the segments get a pointer to the radius; the range of cells is that of
    // the starting sphere.
    const float r = *radius;
    // The limits differ on purpose: a sphere off the grid yields an empty loop, for 4 cells 0..-1
    // on the near side and 4..3 on the far side.
    int iLo = FloorLimited((centre->x - r) / cellSize, 0, size);
    int iHi = FloorLimited((centre->x + r) / cellSize, -1, size - 1);
    int jLo = FloorLimited((centre->y - r) / cellSize, 0, size);
    int jHi = FloorLimited((centre->y + r) / cellSize, -1, size - 1);
    for (int i = iLo; i <= iHi; i++) {
        for (int j = jLo; j <= jHi; j++) {
            for (int k = 0; k < layers; k++) {
                const ySegLayer& entry = Entry(i, j, k);
                if (!entry.segment)
                    continue;
                int q = entry.flags & 3;
                yVector3 local = ToLocalPoint(*centre, i, j, q, cellSize);
                bool found = false;
                yVector3 v;
                if (!entry.segment->IntersectSphere(scratch, &local, radius, radiusSquared, &found,
                                                    &v, CellCorners(i, j, k, q)))
                    return 0;
                // The vector is turned but not shifted, so it is handled as an offset and not as a
                // point of the cell. A later hit replaces an earlier one.
                if (found) {
                    *hit = true;
                    *contact = ToGridVector(v, q);
                }
            }
        }
    }
    return 1;
}

bool FindGridCell(const yObjArrayOfSeg* grid, float x, float y, int* i, int* j)
{
    float u = x / grid->cellSize;
    float v = y / grid->cellSize;
    float n = float(grid->size);
    // Phrased so that NaN is refused too; i and j are left untouched then.
    if (!(u >= 0.0f && u < n && v >= 0.0f && v < n))
        return false;
    *i = std::min(int(std::floor(u)), grid->size - 1);
    *j = std::min(int(std::floor(v)), grid->size - 1);
    return true;
}

int FindLayerBelow(yObjArrayOfSeg* grid, int i, int j, float z)
{
    // Searches from the top, so the first match is the uppermost segment at or below z. With
    // floors 0 and 8, z = 5 gives 0, z = 9 gives 1 and z = -1 gives -1.
    for (int k = grid->layers - 1; k >= 0; k--) {
        const yObjArrayOfSeg::ySegLayer& e = grid->Entry(i, j, k);
        if (e.segment && e.floor <= z)
            return k;
    }
    return -1;
}

bool IsUnderWater(yObjArrayOfSeg* grid, int i, int j, float z)
{
    const int k = FindLayerBelow(grid, i, j, z);
    if (k < 0)
        return false;
    // FindLayerBelow returns only layers with a segment, so it needs no test here. height2 acts as
    // the surface: with bit 0 of value set and height2 = 3, z = 1 is under water and z = 3 is not.
    const yObjArrayOfSeg::ySegLayer& e = grid->Entry(i, j, k);
    return e.segment->attribute && (e.segment->attribute->value & 1) && z < e.height2;
}
