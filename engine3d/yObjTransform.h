// A child object placed with a uniform scale, a rotation given by two axes
// and a translation (the cars' wheels, moved every step by SetTransform).
#pragma once

#include <cstdint>

#include "engine3d/yMatrix3.h"
#include "engine3d/yObjWithChild.h"

class yObjTransform : public yObjWithChild {
public:
    static yRes* NewInstance();

    const char* GetTypeName() override;
    bool Read(yResFile* file, yInput* in) override;
    int Visualize(yCamera* camera, yTransObj* toCamera) override;
    int IntersectRay(yMemoryStack* scratch, const yVector3* origin, const yVector3* direction,
                     float* t, yResTexture** material, yVector3* normal) override;
    int IntersectSphere(yMemoryStack* scratch, const yVector3* centre, float* radius,
                        float* radiusSquared, bool* hit, yVector3* contact) override;

    void SetTransform(float newScale, const yVector3* newAxisX, const yVector3* newAxisY,
                      const yVector3* newTranslation);
    // Flags and matrix from scale, axes and translation.
    void Rebuild();

    float scale = 1.0f;
    yVector3 axisX = {1.0f, 0.0f, 0.0f};  // the child's x axis in the parent's space
    yVector3 axisY = {0.0f, 1.0f, 0.0f};  // a direction in the child's x-y plane
    yVector3 translation = {0.0f, 0.0f, 0.0f};
    uint8_t scaleIsOne = 1;
    uint8_t rotationIsIdentity = 1;
    uint8_t translationIsZero = 1;
    // Rows: the child's x, y and z axes in the parent's space, times scale.
    // A child point p lies at matrix^T p + translation.
    yMatrix3 matrix = IdentityMatrix3();

protected:
    void ReadFields(yInput* in) override;
    void WriteFields(yOutput* out) override;
    // No scale, rotation or translation.
    void ResetFields() override;
};
