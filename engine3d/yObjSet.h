// Children at offsets. yObjSet draws them farthest first (painter's order
// among free-standing objects); yObjSetSorted draws them in stored order (the
// car: its shadow, then its model).
//
// A set made in code: Create (the arrays, owned by the set from then on),
// then SetChild for every entry before the set is drawn or asked, which
// takes one reference of the child. Unlink gives every reference back and
// frees the arrays, once.
#pragma once

#include "engine3d/yObject.h"

class yObjSet : public yObject {
public:
    // Frees arrays that Unlink did not (a set destroyed without it).
    ~yObjSet() override;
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

    // Registers the set and allocates `count` empty entries at offset 0.
    bool Create(yResFile* file, const char* name, int count);
    // Entry `index` holds child (one reference taken; a previous child's is
    // given back) at offset.
    void SetChild(int index, yObject* child, const yVector3& offset);

    yObject** children = nullptr;  // count entries, each one reference
    yVector3* offsets = nullptr;   // each child's origin in the set's space
    int count = 0;

protected:
    // The child's transform: toCamera moved to the child's origin.
    yTransObj ChildTransform(const yTransObj& toCamera, int index) const;

private:
    bool Allocate(int entries);
};

class yObjSetSorted : public yObjSet {
public:
    static yRes* NewInstance();

    const char* GetTypeName() override;
    int Visualize(yCamera* camera, yTransObj* toCamera) override;
};
