// The transform from an object's own space to camera space: q = m p + t,
// where m is an orthonormal rotation times the uniform scale.
#pragma once

#include "engine3d/yMatrix3.h"
#include "engine3d/yVector.h"

struct yTransObj {
    yMatrix3 m;
    yVector3 t;
    float scale;
};

inline yTransObj IdentityTransObj()
{
    return {IdentityMatrix3(), {0.0f, 0.0f, 0.0f}, 1.0f};
}

inline yVector3 TransformPoint(const yTransObj& a, const yVector3& p)
{
    return a.m * p + a.t;
}
inline yVector3 TransformVector(const yTransObj& a, const yVector3& v)
{
    return a.m * v;
}

// The inverse needs no matrix inversion: m = scale R with R orthonormal, so
// p = mT (q - t) / scale^2.
inline yVector3 InverseTransformPoint(const yTransObj& a, const yVector3& q)
{
    return TransposeTimes(a.m, q - a.t) / (a.scale * a.scale);
}

// The transform of a child placed by `local` inside `parent`.
inline yTransObj ComposeTransObj(const yTransObj& parent, const yTransObj& local)
{
    return {parent.m * local.m, parent.m * local.t + parent.t, parent.scale * local.scale};
}
