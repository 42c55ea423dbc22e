// A dark patch on the ground under a car, made in code by VRNCar::Create and
// drawn right before the car's body. It has no geometry of its own: each
// frame it spans the wheels' ground contacts. It never collides.
#pragma once

#include "engine3d/yObject.h"

class VRNCar;

class VRNCarShadow : public yObject {
public:
    const char* GetTypeName() override;
    void Unlink() override;
    int Visualize(yCamera* camera, yTransObj* toCamera) override;
    int IntersectRay(yMemoryStack* scratch, const yVector3* origin, const yVector3* direction,
                     float* t, yResTexture** material, yVector3* normal) override;
    int IntersectSphere(yMemoryStack* scratch, const yVector3* centre, float* radius,
                        float* radiusSquared, bool* hit, yVector3* contact) override;

    // Registers the shadow under name in file and takes "tx_car_shadow" from
    // the file's manager; without it the shadow is unlinked again.
    bool Create(yResFile* file, const char* name, VRNCar* owner);

    VRNCar* car = nullptr;            // not owned
    yResTexture* material = nullptr;  // one reference
};
