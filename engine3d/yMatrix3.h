// A 3 x 3 matrix of floats stored by rows.
#pragma once

#include "engine3d/yVector.h"

struct yMatrix3 {
    float m00, m01, m02;
    float m10, m11, m12;
    float m20, m21, m22;
};

inline yMatrix3 IdentityMatrix3()
{
    return {1.0f, 0.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f, 0.0f, 1.0f};
}

inline yVector3 operator*(const yMatrix3& a, const yVector3& v)
{
    return {a.m00 * v.x + a.m01 * v.y + a.m02 * v.z, a.m10 * v.x + a.m11 * v.y + a.m12 * v.z,
            a.m20 * v.x + a.m21 * v.y + a.m22 * v.z};
}

// Transpose(a) * v without building the transpose.
inline yVector3 TransposeTimes(const yMatrix3& a, const yVector3& v)
{
    // For a rotation times s this is the inverse times s squared, so callers divide by that: by 4
    // when s is 2.
    return {a.m00 * v.x + a.m10 * v.y + a.m20 * v.z, a.m01 * v.x + a.m11 * v.y + a.m21 * v.z,
            a.m02 * v.x + a.m12 * v.y + a.m22 * v.z};
}

// The right factor acts first: (a * b) * v equals a * (b * v), apart from rounding.
inline yMatrix3 operator*(const yMatrix3& a, const yMatrix3& b)
{
    return {a.m00 * b.m00 + a.m01 * b.m10 + a.m02 * b.m20,
            a.m00 * b.m01 + a.m01 * b.m11 + a.m02 * b.m21,
            a.m00 * b.m02 + a.m01 * b.m12 + a.m02 * b.m22,
            a.m10 * b.m00 + a.m11 * b.m10 + a.m12 * b.m20,
            a.m10 * b.m01 + a.m11 * b.m11 + a.m12 * b.m21,
            a.m10 * b.m02 + a.m11 * b.m12 + a.m12 * b.m22,
            a.m20 * b.m00 + a.m21 * b.m10 + a.m22 * b.m20,
            a.m20 * b.m01 + a.m21 * b.m11 + a.m22 * b.m21,
            a.m20 * b.m02 + a.m21 * b.m12 + a.m22 * b.m22};
}

inline yMatrix3 Transposed(const yMatrix3& a)
{
    return {a.m00, a.m10, a.m20, a.m01, a.m11, a.m21, a.m02, a.m12, a.m22};
}
