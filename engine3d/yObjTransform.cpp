/*
 * Puts one child under a uniform scale, a rotation and a translation. Rebuild derives the matrix
 * and three flags from the stored values, and drawing and hit tests read both, so it has to run
 * after a change, as Read and SetTransform see to. The hit tests take the query into the child's
 * space, ask the child and bring the answer back; the flags select shorter paths.
 */
#include "engine3d/yObjTransform.h"

#include <cmath>
#include <new>

#include "engine3d/yGeometry.h"
#include "lib/base/yStream.h"

#pragma GCC diagnostic error "-Wdouble-promotion"

yRes* yObjTransform::NewInstance()
{
    return new (std::nothrow) yObjTransform;
}

const char* yObjTransform::GetTypeName()
{
    return "obj_transform";
}

bool yObjTransform::Read(yResFile* file, yInput* in)
{
    if (!yObjWithChild::Read(file, in))
        return false;
    Rebuild();
    return true;
}

void yObjTransform::ReadFields(yInput* in)
{
    scale = in->ReadFloat();
    axisX = ReadVector3(in);
    axisY = ReadVector3(in);
    translation = ReadVector3(in);
}

void yObjTransform::WriteFields(yOutput* out)
{
    out->WriteFloat(scale);
    WriteVector3(out, axisX);
    WriteVector3(out, axisY);
    WriteVector3(out, translation);
}

void yObjTransform::ResetFields()
{
    const yVector3 x = {1.0f, 0.0f, 0.0f};
    const yVector3 y = {0.0f, 1.0f, 0.0f};
    const yVector3 zero = {0.0f, 0.0f, 0.0f};
    SetTransform(1.0f, &x, &y, &zero);
}

void yObjTransform::SetTransform(float newScale, const yVector3* newAxisX, const yVector3* newAxisY,
                                 const yVector3* newTranslation)
{
    scale = newScale;
    axisX = *newAxisX;
    axisY = *newAxisY;
    translation = *newTranslation;
    Rebuild();
}

void yObjTransform::Rebuild()
{
    scaleIsOne = scale == 1.0f;
    // The axes may have any length, so only their direction is tested: (3,0,0) with (0,2,0) still
    // counts as unrotated.
    rotationIsIdentity = axisX.x >= 0.0f && axisX.y == 0.0f && axisX.z == 0.0f && axisY.x == 0.0f &&
                         axisY.y >= 0.0f && axisY.z == 0.0f;
    translationIsZero = translation.x == 0.0f && translation.y == 0.0f && translation.z == 0.0f;
    yVector3 r0 = Normalised(axisX);
    // axisY need not be square to axisX: r2 is perpendicular to both, and r1 is rebuilt from it.
    // Scale 2 with axes (0,1,0) and (-1,0,0) gives rows (0,2,0), (-2,0,0), (0,0,2), so child point
    // (1,0,0) lands on (0,2,0).
    yVector3 r2 = Normalised(Cross(r0, axisY));
    yVector3 r1 = Cross(r2, r0);
    r0 *= scale;
    r1 *= scale;
    r2 *= scale;
    matrix = {r0.x, r0.y, r0.z, r1.x, r1.y, r1.z, r2.x, r2.y, r2.z};
}

int yObjTransform::Visualize(yCamera* camera, yTransObj* toCamera)
{
    yTransObj c = *toCamera;
    if (!translationIsZero)
        c.t = toCamera->m * translation + toCamera->t;
    if (!rotationIsIdentity) {
        // The rows of matrix are the child's axes, so its transpose leads from child to parent. It
        // already contains scale, so no separate scaling step follows.
        c.m = toCamera->m * Transposed(matrix);
        c.scale = toCamera->scale * scale;
    } else if (!scaleIsOne) {
        ScaleTransObj(&c, scale);
    }
    return child->Visualize(camera, &c);
}

int yObjTransform::IntersectRay(yMemoryStack* scratch, const yVector3* origin,
                                const yVector3* direction, float* t, yResTexture** material,
                                yVector3* normal)
{
    if (rotationIsIdentity) {
        yVector3 o = translationIsZero ? *origin : *origin - translation;
        yVector3 d = *direction;
        if (!scaleIsOne) {
            // Origin and direction shrink alike, so t needs no conversion: scale 2 turns origin 10
            // and direction -1 into 5 and -0.5, and t = 10 reaches 0 in both.
            o = o / scale;
            d = d / scale;
        }
        // Normals of a uniformly scaled child keep their direction.
        return child->IntersectRay(scratch, &o, &d, t, material, normal);
    }
    // matrix = scale R, so R v / scale = matrix v / scale^2.
    float s2 = scale * scale;
    yVector3 o = matrix * (*origin - translation) / s2;
    yVector3 d = matrix * *direction / s2;
    return IntersectChildRay(scratch, o, d, t, material, normal,
                             [this](const yVector3& n) { return TransposeTimes(matrix, n); });
}

int yObjTransform::IntersectSphere(yMemoryStack* scratch, const yVector3* centre, float* radius,
                                   float* radiusSquared, bool* hit, yVector3* contact)
{
    yVector3 c;
    if (rotationIsIdentity)
        c = (*centre - translation) / scale;
    else
        c = matrix * (*centre - translation) / (scale * scale);
    // Scale 2 turns radius 3 into 1.5 for the child. Working on locals leaves the caller's radii
    // untouched unless there is a hit.
    float r = *radius / scale;
    float r2 = *radiusSquared / (scale * scale);
    if (!child->IntersectSphere(scratch, &c, &r, &r2, hit, contact))
        return 0;
    if (*hit) {
        *radius = r * scale;
        *radiusSquared = *radius * *radius;
        *contact = rotationIsIdentity ? *contact * scale : TransposeTimes(matrix, *contact);
    }
    return 1;
}
