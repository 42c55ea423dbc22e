// A child turned about its z axis with a fixed period (windmills, signs).
// Drawing follows the camera's clock, the ray and sphere tests AnimationTime.
#pragma once

#include <cstdint>

#include "engine3d/yObject.h"

class yObjRotAnim : public yObject {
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

    // Made in code: the child with one reference, standing still.
    bool Init(yResFile* file, const char* name, yObject* child);
    // Plain setters; reference counts are the caller's.
    void SetChild(yObject* newChild) { child = newChild; }
    void SetPeriod(int newPeriod) { period = newPeriod; }

    // Radians turned at `time` milliseconds (counter-clockwise for a positive
    // period).
    float Angle(uint32_t time) const;

    yObject* child = nullptr;
    int32_t period = 0;  // milliseconds a full turn; negative turns clockwise
};
