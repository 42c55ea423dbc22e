/*
 * Draws and tests two offset children as one object, ordered by a dividing plane. Read loads the
 * plane, the children and the offsets, then Prepare turns the offsets into flags that DrawChild
 * relies on, so Prepare has to follow a change of offset. Visualize finds the camera's side of the
 * plane and draws the farther child first. The ray and sphere tests move the query into each
 * child's space and share one set of results.
 */
#include "engine3d/yObjSideBySide.h"

#include <new>

#include "lib/base/yStream.h"

#pragma GCC diagnostic error "-Wdouble-promotion"

namespace {

bool IsZero(const yVector3& v)
{
    return v.x == 0.0f && v.y == 0.0f && v.z == 0.0f;
}

}  // namespace

yRes* yObjSideBySide::NewInstance()
{
    return new (std::nothrow) yObjSideBySide;
}

const char* yObjSideBySide::GetTypeName()
{
    return "obj_sidebyside";
}

bool yObjSideBySide::Read(yResFile* file, yInput* in)
{
    // Cleared first, so that Unlink after a half-finished read finds null for a child that was not
    // reached.
    child1 = nullptr;
    child2 = nullptr;
    if (!yRes::Read(file, in))
        return false;
    planePoint = ReadVector3(in);
    planeNormal = ReadVector3(in);
    bool ok = in->ok && ReadResRef(file, in, "obj", &child1);
    if (ok) {
        offset1 = ReadVector3(in);
        ok = in->ok && ReadResRef(file, in, "obj", &child2);
    }
    if (ok) {
        offset2 = ReadVector3(in);
        ok = in->ok != 0;
    }
    if (!ok) {
        Unlink();
        return false;
    }
    Prepare();
    return true;
}

void yObjSideBySide::Prepare()
{
    offset1IsZero = IsZero(offset1);
    offset2IsZero = IsZero(offset2);
}

void yObjSideBySide::Unlink()
{
    DropResRef(&child1);
    DropResRef(&child2);
    yRes::Unlink();
}

bool yObjSideBySide::Write(yOutput* out)
{
    yRes::Write(out);
    WriteVector3(out, planePoint);
    WriteVector3(out, planeNormal);
    WriteResRef(out, child1);
    WriteVector3(out, offset1);
    WriteResRef(out, child2);
    WriteVector3(out, offset2);
    return out->ok != 0;
}

void yObjSideBySide::EnumRefs(yResRefCallback callback, void* context)
{
    yRes::EnumRefs(callback, context);
    if (child1)
        callback(reinterpret_cast<yRes**>(&child1), "obj", context);
    if (child2)
        callback(reinterpret_cast<yRes**>(&child2), "obj", context);
}

int yObjSideBySide::DrawChild(yCamera* camera, const yTransObj& toCamera, yObject* child,
                              const yVector3& offset, bool offsetIsZero)
{
    // The copy keeps toCamera intact for the other child. An offset moves only the translation;
    // matrix and scale carry over.
    yTransObj c = toCamera;
    if (!offsetIsZero)
        c.t = toCamera.m * offset + toCamera.t;
    return child->Visualize(camera, &c);
}

int yObjSideBySide::Visualize(yCamera* camera, yTransObj* toCamera)
{
    // s^2 (planePoint - camera) . planeNormal, without dividing by s^2.
    float s2 = toCamera->scale * toCamera->scale;
    // With m a rotation times s, the camera sits at -(m transposed) t / s^2. For planePoint 0,
    // normal (0,0,1), identity m and t = (0,0,5) it is at z = -5 and k = 5: child1 lies beyond the
    // plane and goes first.
    float k = Dot(planePoint * s2 + TransposeTimes(toCamera->m, toCamera->t), planeNormal);
    if (k <= 0.0f) {
        if (!DrawChild(camera, *toCamera, child2, offset2, offset2IsZero))
            return 0;
        return DrawChild(camera, *toCamera, child1, offset1, offset1IsZero);
    }
    if (!DrawChild(camera, *toCamera, child1, offset1, offset1IsZero))
        return 0;
    return DrawChild(camera, *toCamera, child2, offset2, offset2IsZero);
}

int yObjSideBySide::IntersectRay(yMemoryStack* scratch, const yVector3* origin,
                                 const yVector3* direction, float* t, yResTexture** material,
                                 yVector3* normal)
{
    // Only the origin shifts, so t measures the same stretch of ray for both children, and child2
    // starts from what child1 left in it.
    yVector3 o1 = *origin - offset1;
    if (!child1->IntersectRay(scratch, &o1, direction, t, material, normal))
        return 0;
    yVector3 o2 = *origin - offset2;
    return child2->IntersectRay(scratch, &o2, direction, t, material, normal) ? 1 : 0;
}

int yObjSideBySide::IntersectSphere(yMemoryStack* scratch, const yVector3* centre, float* radius,
                                    float* radiusSquared, bool* hit, yVector3* contact)
{
    *hit = false;
    yObject* const children[2] = {child1, child2};
    const yVector3* const offsets[2] = {&offset1, &offset2};
    for (int i = 0; i < 2; i++) {
        yVector3 c = *centre - *offsets[i];
        // Each child gets its own flag, since a miss by child2 must not wipe out a hit on child1.
        bool childHit = false;
        if (!children[i]->IntersectSphere(scratch, &c, radius, radiusSquared, &childHit, contact))
            return 0;
        if (childHit)
            *hit = true;
    }
    return 1;
}
