// The scene object: a named resource that draws itself through a camera and
// answers a ray test and a sphere test. Objects form trees (transforms, sets)
// in which each node hands its children their own composed transform.
//
// Rules every object type follows:
// - Read: yRes::Read (the name), then the type's fields in a fixed order;
//   references are names resolved at once with a type prefix ("obj",
//   "obj_seg", "texture", "segattribute"), each holding one count. Any failure
//   unlinks the object (its own Unlink) and returns false.
// - Unlink: drops every reference held, frees the arrays, then yRes::Unlink.
// - Write: yRes::Write, then the fields in reading order, references by name.
// - EnumRefs: the base, then every reference field with its type prefix.
// The helpers below carry the parts that every type shares.
#pragma once

#include <cstdint>

#include "engine3d/yTransObj.h"
#include "engine3d/yVector.h"
#include "lib/res/yRes.h"

class yCamera;
class yInput;
class yMemoryStack;
class yOutput;
class yResFile;
class yResTexture;

class yObject : public yRes {
public:
    const char* GetTypeName() override;

    // Draws through the camera's drawing calls; toCamera maps the object's
    // space to camera space. 0 only when the memory stack refused a frame
    // ("Memory Stack out of memory\n" pending): every caller returns 0 at once.
    virtual int Visualize(yCamera* camera, yTransObj* toCamera) = 0;

    // Ray origin + s direction, 0 <= s < *t, in the object's space. On a
    // nearer hit sets *t, *material and *normal (not necessarily unit);
    // otherwise leaves all three. Materials without collision are never hit.
    // 0 only on memory-stack exhaustion.
    virtual int IntersectRay(yMemoryStack* scratch, const yVector3* origin,
                             const yVector3* direction, float* t, yResTexture** material,
                             yVector3* normal) = 0;

    // Nearest surface point closer than *radius to centre (object space):
    // sets *hit, lowers *radius and *radiusSquared, stores the vector from
    // the centre to that point in *contact. *hit is set to false first.
    // 0 only on memory-stack exhaustion.
    virtual int IntersectSphere(yMemoryStack* scratch, const yVector3* centre, float* radius,
                                float* radiusSquared, bool* hit, yVector3* contact) = 0;
};

// Milliseconds of the game's clock for the tests of animated objects, which
// see no camera; written by the game at the start of every step.
extern uint32_t AnimationTime;

// Reads a coded name (at most kMaxResName characters) and resolves it in the
// file's manager with the type prefix; the found resource's count is raised.
// False with the stream's or the lookup's text; *out is then null.
bool ReadResRef(yResFile* file, yInput* in, const char* type, yRes** out);

template <class T>
bool ReadResRef(yResFile* file, yInput* in, const char* type, T** out)
{
    yRes* res = nullptr;
    bool ok = ReadResRef(file, in, type, &res);
    *out = static_cast<T*>(res);
    return ok;
}

// Gives one count back and clears the field; an empty field is skipped.
void DropResRef(yRes** field);

template <class T>
void DropResRef(T** field)
{
    yRes* res = *field;
    DropResRef(&res);
    *field = nullptr;
}

// Writes a reference as its target's name (an empty name for none).
void WriteResRef(yOutput* out, const yRes* res);

// Draws the objects farthest first (the lower index among equals), each
// with `placed` moved to its camera-space position; the squared distances
// take a frame of count x 4 bytes. 0 when that frame does not fit or an
// object fails.
int DrawFarthestFirst(yCamera* camera, const yTransObj& placed, yObject** objects,
                      const yVector3* positions, int count);

// Three floats x, y, z.
yVector3 ReadVector3(yInput* in);
void WriteVector3(yOutput* out, const yVector3& v);

// Reads a signed 16-bit count and checks it before it sizes anything: within
// minimum..maximum, and no more records of minBytesEach bytes than the stream
// still holds. "invalid count %d in %s\n" otherwise.
bool ReadCount16(yInput* in, int minimum, int maximum, uint32_t minBytesEach, int* count);
