// An object that draws one child in a placement of its own (yObjTransform,
// yObjRotAnim). It holds the child with one reference; its record is the
// name, the child's name and then the type's own fields.
#pragma once

#include "engine3d/yObject.h"

class yObjWithChild : public yObject {
public:
    bool Read(yResFile* file, yInput* in) override;
    void Unlink() override;
    bool Write(yOutput* out) override;
    void EnumRefs(yResRefCallback callback, void* context) override;

    // Made in code: the child with one reference, the type's fields as
    // ResetFields leaves them.
    bool Init(yResFile* file, const char* name, yObject* child);
    // Replaces the child; reference counts are the caller's.
    void SetChild(yObject* newChild) { child = newChild; }

    yObject* child = nullptr;

protected:
    // The child's ray test on origin o and direction d in the child's space,
    // a hit's normal taken back to this object's space by toParent.
    template <class ToParent>
    int IntersectChildRay(yMemoryStack* scratch, const yVector3& o, const yVector3& d, float* t,
                          yResTexture** material, yVector3* normal, ToParent toParent)
    {
        yResTexture* found = nullptr;
        yVector3 n;
        if (!child->IntersectRay(scratch, &o, &d, t, &found, &n))
            return 0;
        if (found) {
            *material = found;
            *normal = toParent(n);
        }
        return 1;
    }

    // The type's fields after the child's name; Read checks the stream after
    // them, before it looks the child up.
    virtual void ReadFields(yInput* in) = 0;
    virtual void WriteFields(yOutput* out) = 0;
    virtual void ResetFields() = 0;
};
