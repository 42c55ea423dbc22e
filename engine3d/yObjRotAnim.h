// A child turned about its z axis with a fixed period (windmills, signs).
// Drawing follows the camera's clock, the ray and sphere tests AnimationTime.
#pragma once

#include <cstdint>

#include "engine3d/yObjWithChild.h"

class yObjRotAnim : public yObjWithChild {
public:
    static yRes* NewInstance();

    const char* GetTypeName() override;
    int Visualize(yCamera* camera, yTransObj* toCamera) override;
    int IntersectRay(yMemoryStack* scratch, const yVector3* origin, const yVector3* direction,
                     float* t, yResTexture** material, yVector3* normal) override;
    int IntersectSphere(yMemoryStack* scratch, const yVector3* centre, float* radius,
                        float* radiusSquared, bool* hit, yVector3* contact) override;

    // Plain setter.
    void SetPeriod(int newPeriod) { period = newPeriod; }

    // Radians turned at `time` milliseconds (counter-clockwise for a positive
    // period).
    float Angle(uint32_t time) const;

    int32_t period = 0;  // milliseconds a full turn; negative turns clockwise

protected:
    void ReadFields(yInput* in) override;
    void WriteFields(yOutput* out) override;
    // Standing still.
    void ResetFields() override;
};
