// A general polyhedron (houses, the cars' bodies and wheels): 3D points and
// polygons with materials and texture mappings, drawn without back faces.
// Polygons are not sorted: the object must be convex or stored in an order
// that hides overlaps.
#pragma once

#include "engine3d/yObjPolyhedraBase.h"

struct yObjPolyhedraPoly : yObjPolyhedraBasePoly {
    // The corner whose two edges give the normal (P[prev] - P[k]) x
    // (P[next] - P[k]); the front is the side it points to.
    int normalVertex;
    yVector3 texU;  // derived: object-space steps of one texel and the
    yVector3 texV;  // point of texel (0, 0)
    yVector3 texOrigin;
};

class yObjPolyhedra : public yObjPolyhedraBase<yVector3, yObjPolyhedraPoly> {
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

    // The polygons' object-space texture vectors.
    void ComputeMappings();
    // The polygon normal over the given point table (not normalised).
    yVector3 PolygonNormal(const yObjPolyhedraPoly& poly, const yVector3* table) const;
};
