// A general polyhedron (houses, the cars' bodies and wheels): 3D points and
// polygons with materials and texture mappings, drawn without back faces.
// Polygons are not sorted: the object must be convex or stored in an order
// that hides overlaps.
#pragma once

#include "engine3d/yObject.h"

class yResTexture;

struct yObjPolyhedraPoly {
    int count;
    // The corner whose two edges give the normal (P[prev] - P[k]) x
    // (P[next] - P[k]); the front is the side it points to.
    int normalVertex;
    int* indices;           // count indices into the point table, owned (malloc)
    yResTexture* material;  // one reference
    int anchorA;            // positions within indices
    int anchorB;
    yVector2 texA;  // (tu, tv) in texels
    yVector2 texB;
    yVector3 texU;  // derived: object-space steps of one texel and the
    yVector3 texV;  // point of texel (0, 0)
    yVector3 texOrigin;
};

class yObjPolyhedra : public yObject {
public:
    // Frees tables that Unlink did not (an object destroyed without it).
    ~yObjPolyhedra() override;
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

    // The polygons' object-space texture vectors.
    void ComputeMappings();
    // The polygon normal over the given point table (not normalised).
    yVector3 PolygonNormal(const yObjPolyhedraPoly& poly, const yVector3* table) const;

    float detailFactor = 0.0f;
    float textureFactor = 0.0f;
    yObject* replacement = nullptr;  // optional, one reference
    int pointCount = 0;
    int polyCount = 0;
    yVector3* points = nullptr;          // owned (malloc)
    yObjPolyhedraPoly* polys = nullptr;  // owned (malloc)
};
