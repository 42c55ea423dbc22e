/*
 * Turns the child about its z axis by an angle worked out from a millisecond clock at each call,
 * so no state changes between frames. Angle feeds all three operations: drawing turns the child's
 * transform, while the ray and sphere tests turn the query backwards into the child's space and
 * the answer forwards again. A turn keeps lengths, so ray parameters and radii pass through
 * unchanged.
 */
#include "engine3d/yObjRotAnim.h"

#include <cmath>
#include <new>

#include "engine3d/yCamera.h"
#include "lib/base/yStream.h"

#pragma GCC diagnostic error "-Wdouble-promotion"

namespace {

constexpr float kPi = 3.1415927f;

// v turned about z by the angle of (cosine, sine).
yVector3 TurnAboutZ(const yVector3& v, float cosine, float sine)
{
    return {v.x * cosine - v.y * sine, v.x * sine + v.y * cosine, v.z};
}

}  // namespace

yRes* yObjRotAnim::NewInstance()
{
    return new (std::nothrow) yObjRotAnim;
}

const char* yObjRotAnim::GetTypeName()
{
    return "obj_rotanim";
}

void yObjRotAnim::ReadFields(yInput* in)
{
    period = int32_t(in->ReadLongLE());
}

void yObjRotAnim::WriteFields(yOutput* out)
{
    out->WriteLongLE(uint32_t(period));
}

void yObjRotAnim::ResetFields()
{
    period = 0;
}

float yObjRotAnim::Angle(uint32_t time) const
{
    if (period == 0)
        return 0.0f;
    // |period| on unsigned values, so that the most negative period works too.
    uint32_t magnitude = period < 0 ? 0u - uint32_t(period) : uint32_t(period);
    // The remainder is taken on integers, before the conversion to float, so a large clock costs
    // no precision. With period 4000 and time 5000 it is 1000, a quarter turn; with period -4000
    // the divisor alone is negative and gives minus a quarter turn.
    return 2.0f * kPi * float(time % magnitude) / float(period);
}

int yObjRotAnim::Visualize(yCamera* camera, yTransObj* toCamera)
{
    float a = Angle(camera->clock);
    float cosine = std::cos(a);
    float sine = std::sin(a);
    const yMatrix3& m = toCamera->m;
    // The turn is built in a copy: the caller's transform stays as it was, and each new column is
    // computed from unturned values.
    yTransObj c = *toCamera;
    // Columns 0 and 1 turned: c0' = c0 cos a + c1 sin a, c1' = c1 cos a - c0 sin a.
    c.m.m00 = m.m00 * cosine + m.m01 * sine;
    c.m.m10 = m.m10 * cosine + m.m11 * sine;
    c.m.m20 = m.m20 * cosine + m.m21 * sine;
    c.m.m01 = m.m01 * cosine - m.m00 * sine;
    c.m.m11 = m.m11 * cosine - m.m10 * sine;
    c.m.m21 = m.m21 * cosine - m.m20 * sine;
    return child->Visualize(camera, &c);
}

int yObjRotAnim::IntersectRay(yMemoryStack* scratch, const yVector3* origin,
                              const yVector3* direction, float* t, yResTexture** material,
                              yVector3* normal)
{
    float a = Angle(AnimationTime);
    float cosine = std::cos(a);
    float sine = std::sin(a);
    // The negated sine is the inverse turn, which takes the ray into the child's space.
    yVector3 o = TurnAboutZ(*origin, cosine, -sine);
    yVector3 d = TurnAboutZ(*direction, cosine, -sine);
    return IntersectChildRay(scratch, o, d, t, material, normal,
                             [=](const yVector3& n) { return TurnAboutZ(n, cosine, sine); });
}

int yObjRotAnim::IntersectSphere(yMemoryStack* scratch, const yVector3* centre, float* radius,
                                 float* radiusSquared, bool* hit, yVector3* contact)
{
    float a = Angle(AnimationTime);
    float cosine = std::cos(a);
    float sine = std::sin(a);
    yVector3 c = TurnAboutZ(*centre, cosine, -sine);
    if (!child->IntersectSphere(scratch, &c, radius, radiusSquared, hit, contact))
        return 0;
    // Turned back on a hit only, since otherwise the child may have left the contact unset.
    if (*hit)
        *contact = TurnAboutZ(*contact, cosine, sine);
    return 1;
}
