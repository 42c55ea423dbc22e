/*
 * Loads, saves and draws a segment of the z axis and tests spheres against it. Init takes the full
 * length, while the field and the record hold half of it. Drawing and collision leave the object
 * unchanged; a sphere hit is reported by shrinking the caller's radius.
 */
#include "engine3d/yObjZLine.h"

#include <cmath>
#include <new>

#include "engine3d/yCamera.h"
#include "lib/base/yStream.h"

#pragma GCC diagnostic error "-Wdouble-promotion"

yRes* yObjZLine::NewInstance()
{
    return new (std::nothrow) yObjZLine;
}

const char* yObjZLine::GetTypeName()
{
    return "obj_zline";
}

bool yObjZLine::Init(yResFile* file, const char* name, float length, float newDetailFactor,
                     uint32_t newPixel)
{
    if (!yRes::Init(file, name))
        return false;
    halfLength = length * 0.5f;
    detailFactor = newDetailFactor;
    pixel = newPixel;
    return true;
}

bool yObjZLine::Read(yResFile* file, yInput* in)
{
    if (!yRes::Read(file, in))
        return false;
    halfLength = in->ReadFloat();
    detailFactor = in->ReadFloat();
    pixel = in->ReadLongLE();
    if (!in->ok) {
        Unlink();
        return false;
    }
    return true;
}

bool yObjZLine::Write(yOutput* out)
{
    yRes::Write(out);
    out->WriteFloat(halfLength);
    out->WriteFloat(detailFactor);
    out->WriteLongLE(pixel);
    return out->ok != 0;
}

int yObjZLine::Visualize(yCamera* camera, yTransObj* toCamera)
{
    if (camera->detailDistance * detailFactor < toCamera->t.z)
        return 1;
    const yMatrix3& m = toCamera->m;
    // The third column is the object's z axis in camera space with the scale in it, so the half
    // length needs no scaling of its own.
    yVector3 h = yVector3{m.m02, m.m12, m.m22} * halfLength;
    yVector3 p1 = toCamera->t - h;
    yVector3 p2 = toCamera->t + h;
    camera->DrawLine(&p1, &p2, pixel);
    return 1;
}

int yObjZLine::IntersectRay(yMemoryStack*, const yVector3*, const yVector3*, float*, yResTexture**,
                            yVector3*)
{
    return 1;
}

int yObjZLine::IntersectSphere(yMemoryStack*, const yVector3* centre, float* radius,
                               float* radiusSquared, bool* hit, yVector3* contact)
{
    *hit = false;
    const yVector3& c = *centre;
    float across2 = c.x * c.x + c.y * c.y;
    if (across2 >= *radiusSquared)
        return 1;
    // dz leads from the centre to the nearest height on the line, 0 beside it. With halfLength 2,
    // centre (3, 0, 6) and radius 6, dz is -4 and d2 is 25: the radius becomes 5 and the contact
    // (-3, 0, -4).
    float dz = 0.0f;
    if (c.z > halfLength)
        dz = halfLength - c.z;
    else if (c.z < -halfLength)
        dz = -halfLength - c.z;
    float d2 = across2 + dz * dz;
    if (d2 < *radiusSquared) {
        *radiusSquared = d2;
        *radius = std::sqrt(d2);
        *contact = {-c.x, -c.y, dz};
        *hit = true;
    }
    return 1;
}
