#include "engine3d/yObjSegment.h"

#include <cmath>

#include "engine3d/yGeometry.h"
#include "lib/base/yStream.h"
#include "lib/res/yResTypes.h"

#pragma GCC diagnostic error "-Wdouble-promotion"

const char* yObjSegment::GetTypeName()
{
    return "obj_seg";
}

bool yObjSegment::Read(yResFile* file, yInput* in)
{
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
    return Visualize(camera, toCamera, GetCellSize(), 0.0f, 0.0f, 0.0f, 0.0f, 0.0f);
}

int yObjSegment::IntersectRay(yMemoryStack* scratch, const yVector3* origin,
                              const yVector3* direction, float* t, yResTexture** material,
                              yVector3* normal)
{
    return IntersectRay(scratch, origin, direction, t, material, normal, GetCellSize(), 0.0f,
                        0.0f, 0.0f, 0.0f, 0.0f);
}

int yObjSegment::IntersectSphere(yMemoryStack* scratch, const yVector3* centre, float* radius,
                                 float* radiusSquared, bool* hit, yVector3* contact)
{
    return IntersectSphere(scratch, centre, radius, radiusSquared, hit, contact, GetCellSize(),
                           0.0f, 0.0f, 0.0f, 0.0f, 0.0f);
}

void GroundMappingGradient(const float* mapping, float* gradient)
{
    float du = mapping[2] - mapping[0], dv = mapping[3] - mapping[1];
    float length2 = du * du + dv * dv;
    gradient[0] = gradient[1] = 0.0f;
    if (length2 > 0.0f && std::isfinite(du / length2) && std::isfinite(dv / length2)) {
        gradient[0] = du / length2;
        gradient[1] = dv / length2;
    }
}

void GroundTextureAxes(const float* mapping, const float* gradient, const yVector3& e1,
                       const yVector3& e2, const yVector3& p00, yVector3* texU, yVector3* texV,
                       yVector3* texOrigin)
{
    float p = gradient[0], q = gradient[1];
    *texU = e1 * p - e2 * q;
    *texV = e1 * q + e2 * p;
    *texOrigin = p00 - *texU * mapping[0] - *texV * mapping[1];
}

bool SphereGroundTriangle(const yVector3& centre, const yVector3& n, float h00,
                          const yVector2* corners, float* radius, float* radiusSquared,
                          yVector3* toSurface)
{
    float a = n.x, b = n.y, c = n.z;
    float nn = LengthSquared(n);
    float along = Dot(n, yVector3{0.0f, 0.0f, h00} - centre);
    float d2 = along * along / nn;
    if (!(d2 < *radiusSquared))
        return false;
    // The plane is mapped to 2D with its x scale kept and y scaled so that a
    // circle there approximates the sphere's cut.
    yVector3 foot = centre + n * (along / nn);
    float k = std::sqrt(b * b + c * c) / std::sqrt(a * a + c * c);
    yVector2 mapped[3];
    for (int i = 0; i < 3; i++)
        mapped[i] = {corners[i].x - foot.x, (corners[i].y - foot.y) * k};
    yVector2 nearest;
    if (!PolygonCircleContact(mapped, 3, (*radiusSquared - d2) * c * c / (a * a + c * c),
                              &nearest))
        return false;
    float hx = foot.x - centre.x + nearest.x;
    float hy = foot.y - centre.y + nearest.y / k;
    float z = h00 - (a * (centre.x + hx) + b * (centre.y + hy)) / c;
    yVector3 v = {hx, hy, z - centre.z};
    float length2 = LengthSquared(v);
    // The 2D map leaves out the plane's cross term, so on a plane slanted in
    // both directions the point found can lie beyond the search radius.
    if (!(length2 < *radiusSquared))
        return false;
    *toSurface = v;
    *radiusSquared = length2;
    *radius = std::sqrt(length2);
    return true;
}
