// A child object placed with a uniform scale, a rotation given by two axes
// and a translation (the cars' wheels, moved every step by SetTransform).
#pragma once

#include <cstdint>

#include "engine3d/yMatrix3.h"
#include "engine3d/yObject.h"

class yObjTransform : public yObject {
public:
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

    // Made in code: the child with one reference, no scale, rotation or
    // translation.
    bool Init(yResFile* file, const char* name, yObject* child);
    // Replaces the child; reference counts are the caller's.
    void SetChild(yObject* newChild) { child = newChild; }
    void SetTransform(float newScale, const yVector3* newAxisX, const yVector3* newAxisY,
                      const yVector3* newTranslation);
    // Flags and matrix from scale, axes and translation.
    void Rebuild();

    yObject* child = nullptr;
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
};
