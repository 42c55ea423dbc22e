// The abstract terrain piece of one level-grid cell. A segment is shared by
// any number of cells; each use bends it to that cell's four corner heights
// and its own second height.
//
// The cell contract (the Visualize, IntersectRay, IntersectSphere and
// GetMinHeight overloads below) takes the cell as one ySegCorners. A kind
// modelled for another edge length scales itself and scales its results back.
//
// Stream data after the yRes part: the coded name of the ySegAttribute.
#pragma once

#include <cstdint>

#include "engine3d/yObject.h"

class ySegAttribute;

// The cell a segment is placed in: c is the grid's cell edge; h00, h01, h10
// and h11 are the heights at the cell-local corners (0, 0), (0, c), (c, 0)
// and (c, c) after the grid has undone the cell's quarter turns; height2 is
// the entry's second height (the water level of water segments).
struct ySegCorners {
    float c;
    float h00, h01, h10, h11;
    float height2;
};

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
    virtual int Visualize(yCamera* camera, yTransObj* cellToCamera, const ySegCorners& cell) = 0;
    // The ray in cell-local coordinates; on a nearer hit than *t lowers *t
    // and stores the material and the (unnormalised) normal. 0 only on
    // failure.
    virtual int IntersectRay(yMemoryStack* scratch, const yVector3* origin,
                             const yVector3* direction, float* t, yResTexture** material,
                             yVector3* normal, const ySegCorners& cell) = 0;
    // The nearest surface point closer than *radius to the centre: sets *hit,
    // stores the vector to it and lowers *radius and *radiusSquared. 0 only
    // on failure.
    virtual int IntersectSphere(yMemoryStack* scratch, const yVector3* centre, float* radius,
                                float* radiusSquared, bool* hit, yVector3* toSurface,
                                const ySegCorners& cell) = 0;
    // The lowest point of the segment in the cell.
    virtual float GetMinHeight(const ySegCorners& cell) = 0;

    ySegAttribute* attribute = nullptr;  // one reference
    // The grid entry where the grid's Write last wrote this segment's name;
    // firstUseI < 0: not yet written in the current write.
    int32_t firstUseI = -1;
    int32_t firstUseJ = 0;
    int32_t firstUseK = 0;
};
