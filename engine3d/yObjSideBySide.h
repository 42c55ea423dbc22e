// Two children on either side of a dividing plane: the child on the far side
// from the camera is drawn first. child1 lies on the side planeNormal points
// to, child2 on the other.
#pragma once

#include <cstdint>

#include "engine3d/yObject.h"

class yObjSideBySide : public yObject {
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

    // The two flags from the offsets.
    void Prepare();

    yObject* child1 = nullptr;  // one reference each
    yObject* child2 = nullptr;
    yVector3 planePoint = {0.0f, 0.0f, 0.0f};
    yVector3 planeNormal = {0.0f, 0.0f, 1.0f};  // any length
    yVector3 offset1 = {0.0f, 0.0f, 0.0f};      // the children's origins
    yVector3 offset2 = {0.0f, 0.0f, 0.0f};
    uint8_t offset1IsZero = 1;
    uint8_t offset2IsZero = 1;

private:
    int DrawChild(yCamera* camera, const yTransObj& toCamera, yObject* child,
                  const yVector3& offset, bool offsetIsZero);
};
