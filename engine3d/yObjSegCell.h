// The base of the textured terrain cells (yObjSegTex, yObjSegFlatPoly,
// yObjSegPolyhedra, yObjSegWater): a segment modelled for a cell of its own
// edge length, with objects placed on it, its detail and texture factors and
// optionally a simpler segment drawn instead beyond the detail distance.
// Each kind draws itself nearer than that and answers rays and spheres.
//
// Stream data after the segment base, the head of every kind:
//   float cell size, int16 object count n,
//   n x { coded name of an "obj", [float x, float y, float height] },
//   float detail factor, float texture factor,
//   byte replacement present, [coded name of an "obj_seg"]
// The bracketed offsets are there for every kind made withOffsets (all but
// yObjSegPolyhedra, whose objects stand at points of its own).
#pragma once

#include "engine3d/yObjSegment.h"

// What every kind of cell declares: its resource operations and the cell's
// ray and sphere tests.
#define Y_SEG_CELL_KIND                                                                           \
    static yRes* NewInstance();                                                                   \
    const char* GetTypeName() override;                                                           \
    bool Read(yResFile* file, yInput* in) override;                                               \
    void Unlink() override;                                                                       \
    bool Write(yOutput* out) override;                                                            \
    void EnumRefs(yResRefCallback callback, void* context) override;                              \
    using yObjSegment::IntersectRay;                                                              \
    using yObjSegment::IntersectSphere;                                                           \
    int IntersectRay(yMemoryStack* scratch, const yVector3* origin, const yVector3* direction,    \
                     float* t, yResTexture** material, yVector3* normal, const ySegCorners& cell) \
        override;                                                                                 \
    int IntersectSphere(yMemoryStack* scratch, const yVector3* centre, float* radius,             \
                        float* radiusSquared, bool* hit, yVector3* toSurface,                     \
                        const ySegCorners& cell) override

class yObjSegCell : public yObjSegment {
public:
    // Reads the head. On failure it calls Unlink, so a kind clears its own
    // fields before.
    bool Read(yResFile* file, yInput* in) override;
    void Unlink() override;
    bool Write(yOutput* out) override;
    void EnumRefs(yResRefCallback callback, void* context) override;

    using yObjSegment::Visualize;
    float GetCellSize() override;
    // Beyond the detail distance the replacement, where there is one, and
    // otherwise DrawDetail.
    int Visualize(yCamera* camera, yTransObj* cellToCamera, const ySegCorners& cell) override;
    // The lowest corner.
    float GetMinHeight(const ySegCorners& cell) override;

    float cellSize = 1.0f;
    int objectCount = 0;
    yObject** objects = nullptr;  // objectCount entries, one reference each
    yVector3* offsets = nullptr;  // x, y and the height above the ground, or null
    float detailFactor = 1.0f;
    float textureFactor = 1.0f;
    yObjSegment* replacement = nullptr;  // one reference, or null

protected:
    // withOffsets: the objects are placed by offsets of their own.
    explicit yObjSegCell(bool withOffsets = true) : withOffsets(withOffsets) {}

    // The segment itself, as Visualize; near: within the texture distance.
    virtual int DrawDetail(yCamera* camera, yTransObj* cellToCamera, const ySegCorners& cell,
                           bool near) = 0;
    // The height over the cell's centre whose depth is held against the
    // detail and texture distances: corner (0, 0)'s.
    virtual float DistanceHeight(const ySegCorners& cell);

private:
    bool withOffsets;
};

// The parts of a ground spanned between the corner heights that the textured
// and water segments share. A mapping is the texture coordinates (ua, va) of
// corner (0, 0) and (ub, vb) of corner (0, c).

// (du, dv) / (du^2 + dv^2); zero for a degenerate mapping, which is then
// drawn untextured.
void GroundMappingGradient(const float* mapping, float* gradient);

// Camera-space texture vectors of a ground polygon from its edges along
// local y (e1) and x (e2) and its corner (0, 0): the texture keeps its
// proportions.
void GroundTextureAxes(const float* mapping, const float* gradient, const yVector3& e1,
                       const yVector3& e2, const yVector3& p00, yVector3* texU, yVector3* texV,
                       yVector3* texOrigin);

// One ground triangle against the sphere, in cell-local units: n = (a, b, c)
// is its plane's normal through (0, 0, h00), corners its outline seen from
// above. True for a contact nearer than *radius, which lowers *radius and
// *radiusSquared and sets *toSurface.
bool SphereGroundTriangle(const yVector3& centre, const yVector3& n, float h00,
                          const yVector2* corners, float* radius, float* radiusSquared,
                          yVector3* toSurface);

// The parts that the kinds share.

// The bilinear patch over the unit cell through the corner heights.
inline float BilinearHeight(float x, float y, const ySegCorners& cell)
{
    return cell.h00 + x * (cell.h10 - cell.h00) + y * (cell.h01 - cell.h00) +
           x * y * (cell.h00 + cell.h11 - cell.h01 - cell.h10);
}

// Gives back every placed object's reference and frees both arrays (offsets
// may be null).
void FreeSegObjects(int* count, yObject*** objects, yVector3** offsets);

// An optional "obj_seg" reference: a byte (0 = none), then the coded name;
// a segment that names itself is refused.
bool ReadSegOptional(yResFile* file, yInput* in, yRes* self, yObjSegment** out);
void WriteSegOptional(yOutput* out, yObjSegment* segment);

// A placed object's sphere test: local is the centre in the object's space
// and f = the segment's own cell size / c. A hit sets *hit and lowers the
// caller's radii and contact, all in cell units. 0 when the object fails.
int SphereSegObject(yMemoryStack* scratch, yObject* object, const yVector3& local, float f,
                    float* radius, float* radiusSquared, bool* hit, yVector3* toSurface);
