// A billboard of several outlines over one point table, each with its own
// material (a tree with trunk and crown); it turns about its z axis like
// yObjZPolygon.
#pragma once

#include "engine3d/yObjZPolygon.h"

struct yObjZPolyhedraPoly {
    int count;
    int* indices;           // count indices into the point table, owned (malloc)
    yResTexture* material;  // one reference
    int anchorA;            // positions within indices
    int anchorB;
    yVector2 texA;  // (tu, tv) in texels
    yVector2 texB;
    yVector2 mapU;  // derived by Prepare
    yVector2 mapV;
    yVector2 mapOrigin;
};

class yObjZPolyhedra : public yObject {
public:
    // Frees tables that Unlink did not (an object destroyed without it).
    ~yObjZPolyhedra() override;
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

    // The polygons' mappings and the bounds of the points.
    void Prepare();

    float detailFactor = 0.0f;
    float textureFactor = 0.0f;
    yObject* replacement = nullptr;  // optional, one reference
    int pointCount = 0;
    int polyCount = 0;
    yVector2* points = nullptr;           // (sideways, up), owned (malloc)
    yObjZPolyhedraPoly* polys = nullptr;  // owned (malloc)
    float maxAbsX = 0.0f;                 // derived: greatest |x|, and the range of y
    float minY = 0.0f;
    float maxY = 0.0f;
};
