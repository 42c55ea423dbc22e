/*
 * Handles what terrain segments have in common: loading, saving and releasing the attribute
 * reference, and standing in as a plain object. The plain calls build a flat cell and forward to
 * the overloads that take one, which the concrete kinds implement.
 */
#include "engine3d/yObjSegment.h"

#include "lib/base/yStream.h"
#include "lib/res/yResTypes.h"

#pragma GCC diagnostic error "-Wdouble-promotion"

const char* yObjSegment::GetTypeName()
{
    return "obj_seg";
}

bool yObjSegment::Read(yResFile* file, yInput* in)
{
    // Cleared first so that Unlink after a failed read finds no stale pointer; a reference held
    // before is overwritten, not released.
    attribute = nullptr;
    if (!yRes::Read(file, in))
        return false;
    if (!ReadResRef(file, in, "segattribute", &attribute)) {
        Unlink();
        return false;
    }
    return true;
}

void yObjSegment::Unlink()
{
    DropResRef(&attribute);
    yRes::Unlink();
}

bool yObjSegment::Write(yOutput* out)
{
    yRes::Write(out);
    WriteResRef(out, attribute);
    return out->ok != 0;
}

void yObjSegment::EnumRefs(yResRefCallback callback, void* context)
{
    yRes::EnumRefs(callback, context);
    if (attribute)
        callback(reinterpret_cast<yRes**>(&attribute), "segattribute", context);
}

int yObjSegment::Visualize(yCamera* camera, yTransObj* toCamera)
{
    // The cell edge equals the modelled size, so no scaling arises; the zeros are the four corner
    // heights and height2.
    return Visualize(camera, toCamera, {GetCellSize(), 0.0f, 0.0f, 0.0f, 0.0f, 0.0f});
}

int yObjSegment::IntersectRay(yMemoryStack* scratch, const yVector3* origin,
                              const yVector3* direction, float* t, yResTexture** material,
                              yVector3* normal)
{
    return IntersectRay(scratch, origin, direction, t, material, normal,
                        {GetCellSize(), 0.0f, 0.0f, 0.0f, 0.0f, 0.0f});
}

int yObjSegment::IntersectSphere(yMemoryStack* scratch, const yVector3* centre, float* radius,
                                 float* radiusSquared, bool* hit, yVector3* contact)
{
    return IntersectSphere(scratch, centre, radius, radiusSquared, hit, contact,
                           {GetCellSize(), 0.0f, 0.0f, 0.0f, 0.0f, 0.0f});
}
