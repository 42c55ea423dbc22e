// A billboard of several outlines over one table of (sideways, up) points,
// each with its own material (a tree with trunk and crown); it turns about
// its z axis like yObjZPolygon.
#pragma once

#include "engine3d/yObjPolyhedraBase.h"

struct yObjZPolyhedraPoly : yObjPolyhedraBasePoly {
    yVector2 mapU;  // derived by Prepare
    yVector2 mapV;
    yVector2 mapOrigin;
};

class yObjZPolyhedra : public yObjPolyhedraBase<yVector2, yObjZPolyhedraPoly> {
public:
    static yRes* NewInstance();

    const char* GetTypeName() override;
    bool Read(yResFile* file, yInput* in) override;
    bool Write(yOutput* out) override;
    int Visualize(yCamera* camera, yTransObj* toCamera) override;
    int IntersectRay(yMemoryStack* scratch, const yVector3* origin, const yVector3* direction,
                     float* t, yResTexture** material, yVector3* normal) override;
    int IntersectSphere(yMemoryStack* scratch, const yVector3* centre, float* radius,
                        float* radiusSquared, bool* hit, yVector3* contact) override;

    // The polygons' mappings and the bounds of the points.
    void Prepare();

    float maxAbsX = 0.0f;  // derived: greatest |x|, and the range of y
    float minY = 0.0f;
    float maxY = 0.0f;
};
