// A line along the object's z axis (poles, masts), drawn only up to a
// distance; the sphere test pushes away from it, rays pass through.
#pragma once

#include <cstdint>

#include "engine3d/yObject.h"

class yObjZLine : public yObject {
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

    // Made in code: a line of `length` centred on the origin.
    bool Init(yResFile* file, const char* name, float length, float newDetailFactor,
              uint32_t newPixel);

    float halfLength = 0.0f;    // from -halfLength to +halfLength along z
    float detailFactor = 0.0f;  // drawn up to camera detailDistance x detailFactor
    uint32_t pixel = 0;         // driver pixel
};
