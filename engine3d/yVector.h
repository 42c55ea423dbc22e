// Plain 2D and 3D vectors of 32-bit floats. Aggregates, so they can live in
// records that are copied byte for byte (saved games, resource data).
#pragma once

#include <cmath>

// Has no constructor, so a plain local holds indeterminate values until assigned; braces fill x,
// then y.
struct yVector2 {
    float x, y;
};

inline yVector2 operator+(const yVector2& a, const yVector2& b)
{
    return {a.x + b.x, a.y + b.y};
}
inline yVector2 operator-(const yVector2& a, const yVector2& b)
{
    return {a.x - b.x, a.y - b.y};
}
inline yVector2 operator*(const yVector2& a, float s)
{
    return {a.x * s, a.y * s};
}
// There is no test for zero: dividing by it gives infinities, or NaN for a zero component.
inline yVector2 operator/(const yVector2& a, float s)
{
    return {a.x / s, a.y / s};
}
inline float Dot(const yVector2& a, const yVector2& b)
{
    return a.x * b.x + a.y * b.y;
}
// z of the 3D cross product: positive when b lies counter-clockwise of a.
inline float Cross(const yVector2& a, const yVector2& b)
{
    return a.x * b.y - b.x * a.y;
}
// Needs no square root, which is enough where lengths are only compared.
inline float LengthSquared(const yVector2& a)
{
    return a.x * a.x + a.y * a.y;
}
inline float Length(const yVector2& a)
{
    return std::sqrt(LengthSquared(a));
}

struct yVector3 {
    float x, y, z;

    yVector3& operator+=(const yVector3& b)
    {
        x += b.x;
        y += b.y;
        z += b.z;
        return *this;
    }
    yVector3& operator-=(const yVector3& b)
    {
        x -= b.x;
        y -= b.y;
        z -= b.z;
        return *this;
    }
    // s is a copy, so scaling a vector v by its own component works: with v = {2, 3, 4}, v *= v.x
    // gives {4, 6, 8}.
    yVector3& operator*=(float s)
    {
        x *= s;
        y *= s;
        z *= s;
        return *this;
    }
};

inline yVector3 operator+(const yVector3& a, const yVector3& b)
{
    return {a.x + b.x, a.y + b.y, a.z + b.z};
}
inline yVector3 operator-(const yVector3& a, const yVector3& b)
{
    return {a.x - b.x, a.y - b.y, a.z - b.z};
}
inline yVector3 operator-(const yVector3& a)
{
    return {-a.x, -a.y, -a.z};
}
inline yVector3 operator*(const yVector3& a, float s)
{
    return {a.x * s, a.y * s, a.z * s};
}
inline yVector3 operator/(const yVector3& a, float s)
{
    return {a.x / s, a.y / s, a.z / s};
}
inline float Dot(const yVector3& a, const yVector3& b)
{
    return a.x * b.x + a.y * b.y + a.z * b.z;
}
// Perpendicular to both inputs, and their order sets the sign: x cross y is z, y cross x is -z.
// Parallel inputs give zero, up to rounding, so test before normalising the result.
inline yVector3 Cross(const yVector3& a, const yVector3& b)
{
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
inline float LengthSquared(const yVector3& a)
{
    return Dot(a, a);
}
inline float Length(const yVector3& a)
{
    return std::sqrt(LengthSquared(a));
}
// The vector must not be zero: 0 / 0 would make all three components NaN.
inline yVector3 Normalised(const yVector3& a)
{
    return a / Length(a);
}
