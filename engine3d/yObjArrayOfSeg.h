// The level: a square grid of N x N cells over (N + 1) x (N + 1) vertices,
// with M layers per vertex. A layer entry of vertex (i, j) may name a segment
// that fills cell (i, j), bent to the corner heights of its layer; layers let
// several surfaces share a cell (a bridge over a road). Scene x and y span
// [0, N cellSize]; cell (i, j) covers [i, i + 1) x [j, j + 1) cells.
//
// Corner heights of cell (i, j), layer k, as every segment operation takes
// them: h00 = h(i, j), h01 = h(i, j + 1), h10 = h(i + 1, j), h11 = h(i + 1,
// j + 1); the entry of (i, j) gives height2, floor and flags. Flag bits 0-1
// turn the segment in its cell by quarter turns (seen from above, x right):
//   q  origin at  a along  b along  (h00, h01, h10, h11)
//   0  (i, j)     +x       +y       h(i,j)     h(i,j+1)   h(i+1,j)   h(i+1,j+1)
//   1  (i+1, j)   +y       -x       h(i+1,j)   h(i,j)     h(i+1,j+1) h(i,j+1)
//   2  (i+1, j+1) -x       -y       h(i+1,j+1) h(i+1,j)   h(i,j+1)   h(i,j)
//   3  (i, j+1)   -y       +x       h(i,j+1)   h(i+1,j+1) h(i,j)     h(i+1,j)
//
// Stream data after the name: float areaFactor, float cellSize, int16 N,
// int16 M, then for i = 0..N, j = 0..N, k = 0..M-1 one entry: float height,
// float height2, float floor, byte flags, int16 ref; ref -2: the coded name
// of an "obj_seg" follows; ref >= 0: i' = ref, then int16 j' and k' of an
// earlier entry whose segment this one shares; any other value: no segment.
//
// The grid draws in painter's order around the camera, with up to two
// dynamic objects (the cars) right after the segment of their cell and
// layer, and answers ray and sphere tests cell by cell.
#pragma once

#include <cstdint>

#include "engine3d/yObject.h"

class yBitmap;
class yObjSegment;
struct ySegCorners;

// Largest grid side and layer count a grid takes.
constexpr int kMaxGridSize = 4096;
constexpr int kMaxGridLayers = 64;

class yObjArrayOfSeg : public yObject {
public:
    struct ySegLayer {
        yObjSegment* segment;  // null: none; one reference
        float height;          // this layer's corner height at the vertex
        float height2;         // the cell's second height (water level)
        float floor;           // lowest point of the segment in the cell
        uint8_t flags;         // bits 0-1: quarter turns; the rest is kept
    };

    static yRes* NewInstance();

    const char* GetTypeName() override;
    bool Read(yResFile* file, yInput* in) override;
    void Unlink() override;
    bool Write(yOutput* out) override;
    void EnumRefs(yResRefCallback callback, void* context) override;
    int Visualize(yCamera* camera, yTransObj* toCamera) override;
    int IntersectRay(yMemoryStack* scratch, const yVector3* origin, const yVector3* direction,
                     float* t, yResTexture** material, yVector3* normal) override;
    int IntersectSphere(yMemoryStack* scratch, const yVector3* centre, float* radius,
                        float* radiusSquared, bool* hit, yVector3* contact) override;

    // A grid made in code: areaFactor 1, cellSize 1, every entry zero.
    bool Init(yResFile* file, const char* name, int size, int layers);
    // Entry (i, j, k) holds segment (one reference taken, the old one given
    // back); for grids made in code.
    void SetSegment(int i, int j, int k, yObjSegment* segment);
    ySegLayer& Entry(int i, int j, int k) { return rows[i][j * layers + k]; }

    void ClearDynamicObjects();
    // Places the object's local space at position with the axes as its x, y
    // and z directions (scene space); radius bounds its extent in x and y.
    // The second object is cleared.
    void SetDynamicObject(yObject* object, const yVector3* position, float radius,
                          const yVector3* axisX, const yVector3* axisY, const yVector3* axisZ);
    void SetDynamicObjects(yObject* object1, const yVector3* position1, float radius1,
                           const yVector3* axisX1, const yVector3* axisY1, const yVector3* axisZ1,
                           yObject* object2, const yVector3* position2, float radius2,
                           const yVector3* axisX2, const yVector3* axisY2, const yVector3* axisZ2);

    // Recomputes the floors of the vertices in the range (clamped) in one
    // layer from the segments' lowest points.
    void UpdateFloors(int i1, int j1, int i2, int j2, int layer);
    void UpdateAllFloors();

    // The top-down map (x right, y up): each cell in the map colour of the
    // attribute with the highest priority (8 x layer + map level), else
    // defaultPixel.
    bool DrawMap(yBitmap* target, uint32_t defaultPixel);

    float areaFactor = 1.0f;  // the footprint is visibleArea x this many cells
    float cellSize = 1.0f;
    int size = 0;                // N
    int layers = 0;              // M
    ySegLayer** rows = nullptr;  // N + 1 rows of (N + 1) x M entries, (j, k) at j M + k

    yObject* dynObject[2] = {nullptr, nullptr};  // the second only with the first
    yVector3 dynPosition[2] = {};
    float dynRadius[2] = {};
    yVector3 dynAxes[2][3] = {};
    // Set per frame by drawing.
    yTransObj dynTransform[2] = {};
    yCamera* dynCamera = nullptr;
    int dynCellI[2] = {-1, -1};
    int dynCellJ[2] = {-1, -1};
    int dynLayer[2] = {-1, -1};

private:
    bool Allocate(int n, int m);
    void SetDynamic(int n, yObject* object, const yVector3* position, float radius,
                    const yVector3* axisX, const yVector3* axisY, const yVector3* axisZ);
    void PlaceDynamicObjects(yCamera* camera, const yTransObj& toCamera);
    // Cell (i, j), layer k, as its segment takes it: the corner heights in
    // the order of turn q.
    ySegCorners CellCorners(int i, int j, int k, int q) const;
    int DrawCell(yCamera* camera, const yTransObj& toCamera, int i, int j, float camZ);
    int DrawLayer(yCamera* camera, const yTransObj& toCamera, int i, int j, int k);
};

// The cell (i, j) that holds scene point (x, y); false outside the grid's
// cells. The quotients are compared as floats first, so a huge or non-finite
// position is just outside.
bool FindGridCell(const yObjArrayOfSeg* grid, float x, float y, int* i, int* j);

// The first layer of vertex (i, j) from the top whose segment's floor is at
// or below z; -1 when none is.
int FindLayerBelow(yObjArrayOfSeg* grid, int i, int j, float z);
// True when the first layer of vertex (i, j) below z holds water (bit 0 of
// its segment's attribute) and z lies below that entry's water level.
bool IsUnderWater(yObjArrayOfSeg* grid, int i, int j, float z);
