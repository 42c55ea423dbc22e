// The abstract terrain piece of one level-grid cell. A segment is shared by
// any number of cells; each use bends it to that cell's four corner heights
// and its own second height.
//
// The cell contract (the Visualize, IntersectRay, IntersectSphere and
// GetMinHeight overloads below): c is the grid's cell edge; h00, h01, h10 and
// h11 are the heights at the cell-local corners (0, 0), (0, c), (c, 0) and
// (c, c) after the grid has undone the cell's quarter turns; height2 is the
// entry's second height (the water level of water segments). A kind modelled
// for another edge length scales itself and scales its results back.
//
// Stream data after the yRes part: the coded name of the ySegAttribute.
#pragma once

#include <cstdint>

#include "engine3d/yObject.h"

class ySegAttribute;

class yObjSegment : public yObject {
public:
    const char* GetTypeName() override;
    bool Read(yResFile* file, yInput* in) override;
    void Unlink() override;
    bool Write(yOutput* out) override;
    void EnumRefs(yResRefCallback callback, void* context) override;

    // As a plain object the segment lies flat at height 0 in a cell of its
    // own size.
    int Visualize(yCamera* camera, yTransObj* toCamera) override;
    int IntersectRay(yMemoryStack* scratch, const yVector3* origin, const yVector3* direction,
                     float* t, yResTexture** material, yVector3* normal) override;
    int IntersectSphere(yMemoryStack* scratch, const yVector3* centre, float* radius,
                        float* radiusSquared, bool* hit, yVector3* contact) override;

    // The edge length the segment was modelled for.
    virtual float GetCellSize() = 0;
    // Draws the segment in the cell whose local frame cellToCamera maps to
    // camera space; 0 when the memory stack is exhausted (aborts the frame).
    virtual int Visualize(yCamera* camera, yTransObj* cellToCamera, float c, float h00, float h01,
                          float h10, float h11, float height2) = 0;
    // The ray in cell-local coordinates; on a nearer hit than *t lowers *t
    // and stores the material and the (unnormalised) normal. 0 only on
    // failure.
    virtual int IntersectRay(yMemoryStack* scratch, const yVector3* origin,
                             const yVector3* direction, float* t, yResTexture** material,
                             yVector3* normal, float c, float h00, float h01, float h10, float h11,
                             float height2) = 0;
    // The nearest surface point closer than *radius to the centre: sets *hit,
    // stores the vector to it and lowers *radius and *radiusSquared. 0 only
    // on failure.
    virtual int IntersectSphere(yMemoryStack* scratch, const yVector3* centre, float* radius,
                                float* radiusSquared, bool* hit, yVector3* toSurface, float c,
                                float h00, float h01, float h10, float h11, float height2) = 0;
    // The lowest point of the segment in the cell.
    virtual float GetMinHeight(float c, float h00, float h01, float h10, float h11,
                               float height2) = 0;

    ySegAttribute* attribute = nullptr;  // one reference
    // The grid entry where the grid's Write last wrote this segment's name;
    // firstUseI < 0: not yet written in the current write.
    int32_t firstUseI = -1;
    int32_t firstUseJ = 0;
    int32_t firstUseK = 0;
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

// The parts that the segment kinds share.

// The bilinear patch over the unit cell through the corner heights.
inline float BilinearHeight(float x, float y, float h00, float h01, float h10, float h11)
{
    return h00 + x * (h10 - h00) + y * (h01 - h00) + x * y * (h00 + h11 - h01 - h10);
}

// The first field of every kind: the edge length it was modelled for, which
// must be positive and finite ("invalid cell size %g in %s\n").
bool ReadSegCellSize(yInput* in, float* cellSize);

// Placed objects: a 16-bit count, then per object a coded "obj" name and,
// with offsets, its x, y and height. The arrays are allocated even for none;
// a segment that names itself is refused. False with the text; the arrays
// and references read so far stay for the caller's Unlink.
bool ReadSegObjects(yResFile* file, yInput* in, yRes* self, bool withOffsets, int* count,
                    yObject*** objects, yVector3** offsets);
void WriteSegObjects(yOutput* out, int count, yObject** objects, const yVector3* offsets);
// Gives back every reference and frees both arrays.
void FreeSegObjects(int* count, yObject*** objects, yVector3** offsets);
void EnumSegObjects(int count, yObject** objects, yResRefCallback callback, void* context);

// An optional "obj_seg" reference: a byte (0 = none), then the coded name.
bool ReadSegOptional(yResFile* file, yInput* in, yRes* self, yObjSegment** out);
void WriteSegOptional(yOutput* out, yObjSegment* segment);

// A placed object's sphere test: local is the centre in the object's space
// and f = the segment's own cell size / c. A hit sets *hit and lowers the
// caller's radii and contact, all in cell units. 0 when the object fails.
int SphereSegObject(yMemoryStack* scratch, yObject* object, const yVector3& local, float f,
                    float* radius, float* radiusSquared, bool* hit, yVector3* toSurface);
