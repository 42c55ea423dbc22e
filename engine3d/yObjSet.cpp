/*
 * Groups objects at fixed offsets and presents them as one object. Create or Read allocates two
 * parallel arrays, children and offsets, and Unlink gives back the child references and the
 * arrays. Drawing adds the offset to the transform, while the ray and sphere tests subtract it
 * from the query, and a child's failure ends the call with 0. The base set draws by distance, the
 * derived one in stored order.
 */
#include "engine3d/yObjSet.h"

#include <cstdlib>
#include <new>

#include "engine3d/yCamera.h"
#include "lib/base/yError.h"
#include "lib/base/yMemoryStack.h"
#include "lib/base/yStream.h"

#pragma GCC diagnostic error "-Wdouble-promotion"

namespace {

// Smallest record of one entry: an empty coded name and three floats.
constexpr uint32_t kEntryBytes = 1 + 12;

}  // namespace

// Frees just the arrays; the references to the children are given back in Unlink.
yObjSet::~yObjSet()
{
    free(children);
    free(offsets);
}

yRes* yObjSet::NewInstance()
{
    return new (std::nothrow) yObjSet;
}

const char* yObjSet::GetTypeName()
{
    return "obj_set";
}

bool yObjSet::Allocate(int entries)
{
    // At least one element is requested, because calloc of zero may return null and would pass for
    // lack of memory. Zeroed slots let Unlink run after a partial read.
    children = static_cast<yObject**>(calloc(entries ? size_t(entries) : 1, sizeof(yObject*)));
    offsets = static_cast<yVector3*>(calloc(entries ? size_t(entries) : 1, sizeof(yVector3)));
    if (!children || !offsets) {
        OutOfMemory();
        return false;
    }
    count = entries;
    return true;
}

bool yObjSet::Create(yResFile* file, const char* name, int entries)
{
    children = nullptr;
    offsets = nullptr;
    count = 0;
    if (!yRes::Init(file, name))
        return false;
    if (entries < 0 || !Allocate(entries)) {
        if (entries < 0)
            SetErrorF("invalid count %d for %s\n", entries, name);
        Unlink();
        return false;
    }
    return true;
}

void yObjSet::SetChild(int index, yObject* child, const yVector3& offset)
{
    // The new reference is taken before the old one is dropped, so setting the same child again
    // cannot release it in between. The index is not checked against count.
    if (child)
        child->refcount++;
    DropResRef(&children[index]);
    children[index] = child;
    offsets[index] = offset;
}

bool yObjSet::Read(yResFile* file, yInput* in)
{
    children = nullptr;
    offsets = nullptr;
    count = 0;
    if (!yRes::Read(file, in))
        return false;
    int entries = 0;
    if (!ReadCount16(in, 0, 32767, kEntryBytes, &entries) || !Allocate(entries)) {
        Unlink();
        return false;
    }
    for (int i = 0; i < count; i++) {
        if (!ReadResRef(file, in, "obj", &children[i])) {
            Unlink();
            return false;
        }
        offsets[i] = ReadVector3(in);
        if (!in->ok) {
            Unlink();
            return false;
        }
    }
    return true;
}

void yObjSet::Unlink()
{
    if (children) {
        for (int i = 0; i < count; i++)
            DropResRef(&children[i]);
    }
    free(children);
    free(offsets);
    children = nullptr;
    offsets = nullptr;
    count = 0;
    yRes::Unlink();
}

bool yObjSet::Write(yOutput* out)
{
    yRes::Write(out);
    out->WriteWordLE(uint16_t(count));
    for (int i = 0; i < count; i++) {
        WriteResRef(out, children[i]);
        WriteVector3(out, offsets[i]);
    }
    return out->ok != 0;
}

void yObjSet::EnumRefs(yResRefCallback callback, void* context)
{
    yRes::EnumRefs(callback, context);
    for (int i = 0; i < count; i++) {
        if (children[i])
            callback(reinterpret_cast<yRes**>(&children[i]), "obj", context);
    }
}

yTransObj yObjSet::ChildTransform(const yTransObj& toCamera, int index) const
{
    // Children are shifted, not turned: with a matrix that doubles and t = (0, 0, 10), offset (1,
    // 0, 0) lands at (2, 0, 10).
    yTransObj c = toCamera;
    c.t = toCamera.m * offsets[index] + toCamera.t;
    return c;
}

int yObjSet::Visualize(yCamera* camera, yTransObj* toCamera)
{
    // An empty set is a success; 0 is kept for an exhausted memory stack.
    if (count < 1)
        return 1;
    yStackFrame positionFrame(camera->memoryStack, uint64_t(count) * 12);
    if (!positionFrame)
        return 0;
    yVector3* positions = positionFrame.As<yVector3>();
    for (int i = 0; i < count; i++)
        positions[i] = toCamera->m * offsets[i] + toCamera->t;
    return DrawFarthestFirst(camera, *toCamera, children, positions, count);
}

int yObjSet::IntersectRay(yMemoryStack* scratch, const yVector3* origin, const yVector3* direction,
                          float* t, yResTexture** material, yVector3* normal)
{
    for (int i = 0; i < count; i++) {
        // Since children are only shifted, direction, *t and the normal need no conversion. The
        // shared *t makes a later child win only with a nearer hit.
        yVector3 o = *origin - offsets[i];
        if (!children[i]->IntersectRay(scratch, &o, direction, t, material, normal))
            return 0;
    }
    return 1;
}

int yObjSet::IntersectSphere(yMemoryStack* scratch, const yVector3* centre, float* radius,
                             float* radiusSquared, bool* hit, yVector3* contact)
{
    *hit = false;
    for (int i = 0; i < count; i++) {
        yVector3 c = *centre - offsets[i];
        // A separate flag keeps a later child's miss from erasing an earlier hit.
        bool childHit = false;
        if (!children[i]->IntersectSphere(scratch, &c, radius, radiusSquared, &childHit, contact))
            return 0;
        if (childHit)
            *hit = true;
    }
    return 1;
}

yRes* yObjSetSorted::NewInstance()
{
    return new (std::nothrow) yObjSetSorted;
}

const char* yObjSetSorted::GetTypeName()
{
    return "obj_set_sorted";
}

int yObjSetSorted::Visualize(yCamera* camera, yTransObj* toCamera)
{
    // Needs no scratch memory for sorting; the order of the children decides what is drawn over
    // what.
    for (int i = 0; i < count; i++) {
        yTransObj c = ChildTransform(*toCamera, i);
        if (!children[i]->Visualize(camera, &c))
            return 0;
    }
    return 1;
}
