/*
 * Answers geometric questions for drawing and collision with plain functions that keep no state.
 * The tests for an enclosed point share one idea: Quadrant numbers the quarter a point lies in,
 * QuarterTurns turns an edge into signed quarter turns, and a sum other than zero means the centre
 * is enclosed. PolygonIntersectsRect builds on SegmentIntersectsRect and PointInPolygon and tries
 * cheap tests before costly ones.
 */
#include "engine3d/yGeometry.h"

#include <cmath>
#include <initializer_list>

// Scene geometry and the car physics stay in 32-bit floats: a silent
// promotion to double is an error in this file.
#pragma GCC diagnostic error "-Wdouble-promotion"

namespace {

// Quadrant of a point around the origin: 0 (+,+), 1 (-,+), 2 (-,-), 3 (+,-).
int Quadrant(float x, float y)
{
    // Zero counts as positive, so a point on an axis still gets one definite quadrant: (0, -1) is
    // 3 and the origin itself is 0.
    if (y >= 0.0f)
        return x >= 0.0f ? 0 : 1;
    return x < 0.0f ? 2 : 3;
}

// Quarter turns from the quadrant of p to the quadrant of c (edge p to c).
int QuarterTurns(int from, int to, const yVector2& p, const yVector2& c)
{
    // The difference is taken modulo 4, so 3 to 0 gives (0 - 3 + 4) & 3 = 1, one turn forward.
    // Between opposite quadrants the numbers cannot tell on which side the edge passes the origin;
    // the sign of the cross product does.
    switch ((to - from + 4) & 3) {
        case 1:
            return 1;
        case 3:
            return -1;
        case 2:
            return Cross(p, c) > 0.0f ? 2 : -2;
        default:
            return 0;
    }
}

// Quadrant winding of the polygon around `centre`.
int Winding(const yVector2* points, int count, const yVector2& centre)
{
    // Starts with the edge from the last point to the first, which closes the path; count must be
    // at least 1. A single loop around the centre sums to 4 or -4.
    yVector2 p = points[count - 1] - centre;
    int q = Quadrant(p.x, p.y);
    int winding = 0;
    for (int i = 0; i < count; i++) {
        yVector2 c = points[i] - centre;
        int q2 = Quadrant(c.x, c.y);
        winding += QuarterTurns(q, q2, p, c);
        p = c;
        q = q2;
    }
    return winding;
}

bool StrictlyInside(const yVector2& p, const yVector2& min, const yVector2& max)
{
    return p.x > min.x && p.x < max.x && p.y > min.y && p.y < max.y;
}

// Open overlap of the box [lo, hi] with the rectangle (min, max).
bool BoxesOverlap(const yVector2& lo, const yVector2& hi, const yVector2& min, const yVector2& max)
{
    return !(hi.x <= min.x || lo.x >= max.x || hi.y <= min.y || lo.y >= max.y);
}

}  // namespace

yVector3 RotateAboutAxis(const yVector3& axis, const yVector3& v, float angle, float epsilon)
{
    // Splits v into a part along the axis, which stays, and a part across it, which turns in the
    // plane of p and n. With axis z, v = (1, 0, 0) and a quarter turn, n = (0, 1, 0), p = (1, 0,
    // 0) and the result is (0, 1, 0).
    yVector3 c = Cross(axis, v);
    float cLength = Length(c);
    if (cLength <= epsilon)
        return v;
    yVector3 n = c / cLength;
    yVector3 a = axis / Length(axis);
    yVector3 p = Cross(n, a);
    float along = Dot(v, a);
    float across = Dot(v, p);
    // Evaluated in double and rounded once: the float result then does not
    // depend on which variant of the maths library the processor selects,
    // so physics traces agree between machines.
    float cosine = float(std::cos(double(angle)));
    float sine = float(std::sin(double(angle)));
    return a * along + p * (across * cosine) + n * (across * sine);
}

yVector3 UnitPerpendicular(const yVector3& v)
{
    // Sets two components to 1 and solves v . r = 0 for the third, dividing by the component of
    // greatest size so that t stays within -2..2. For (1, 3, 2), t = -(1 + 2) / 3 = -1 and r is
    // (1, -1, 1) before scaling. v must not be zero.
    float ax = std::fabs(v.x);
    float ay = std::fabs(v.y);
    float az = std::fabs(v.z);
    yVector3 r;
    float t;
    if (ax < ay && az <= ay) {
        t = -(v.x + v.z) / v.y;
        r = {1.0f, t, 1.0f};
    } else if (ax >= ay && az <= ax) {
        t = -(v.y + v.z) / v.x;
        r = {t, 1.0f, 1.0f};
    } else {
        t = -(v.x + v.y) / v.z;
        r = {1.0f, 1.0f, t};
    }
    return r / std::sqrt(t * t + 2.0f);
}

bool PolygonCircleContact(const yVector2* points, int count, float radiusSquared, yVector2* nearest)
{
    if (count <= 0)
        return false;
    float best = radiusSquared;
    bool found = false;
    int winding = 0;
    yVector2 p = points[count - 1];
    int q = Quadrant(p.x, p.y);
    for (int i = 0; i < count; i++) {
        yVector2 c = points[i];
        int q2 = Quadrant(c.x, c.y);
        winding += QuarterTurns(q, q2, p, c);
        yVector2 d = c - p;
        float len2 = LengthSquared(d);
        // Edges shorter than 0.01 skip the distance test, which divides by len2; their quarter
        // turns are already counted.
        if (len2 >= 0.0001f) {
            float cross = Cross(p, c);
            float line2 = cross * cross / len2;
            float pd = Dot(p, d);
            // pd < 0 means the foot of the perpendicular lies ahead of p towards c. With p = (-1,
            // 1) and c = (3, 1), line2 = 1, pd = -4 and along2 = 1, so the nearest point is (0,
            // 1). When the foot lies past c, c itself is the candidate.
            if (line2 < best && pd < 0.0f) {
                float along2 = pd * pd / len2;
                if (along2 <= len2) {
                    *nearest = p + d * std::sqrt(along2 / len2);
                    best = line2;
                    found = true;
                } else if (LengthSquared(c) < best) {
                    *nearest = c;
                    best = LengthSquared(c);
                    found = true;
                }
            }
        }
        p = c;
        q = q2;
    }
    if (winding != 0) {
        *nearest = {0.0f, 0.0f};
        found = true;
    }
    return found;
}

float PolygonArea(const yVector2* points, int count)
{
    if (count <= 0)
        return 0.0f;
    float sum = 0.0f;
    yVector2 prev = points[count - 1];
    for (int i = 0; i < count; i++) {
        sum += prev.x * points[i].y - points[i].x * prev.y;
        prev = points[i];
    }
    return std::fabs(sum * 0.5f);
}

void ConvexHull(yVector2* points, int* count, float epsilon)
{
    int n = *count;
    if (n <= 1)
        return;
    int current = 0;
    for (int i = 1; i < n; i++) {
        if (points[i].y > points[current].y)
            current = i;
    }
    // Seen from the point of greatest y the others lie level or below, so starting along +x and
    // taking the smallest turn follows the outline.
    yVector2 d = {1.0f, 0.0f};
    int k = 0;
    for (;;) {
        // Hull points are swapped to the front, so points[k] onward are the remaining candidates
        // and no second array is needed.
        yVector2 swap = points[k];
        points[k] = points[current];
        points[current] = swap;
        yVector2 at = points[k];
        k++;

        // Dot products of unit vectors stay near -1..1, so a value of -100 after the loop means
        // that no candidate was left.
        float bestDot = -100.0f;
        int best = -1;
        yVector2 bestW = {0.0f, 0.0f};
        for (int i = k; i < n; i++) {
            yVector2 diff = points[i] - at;
            float len = Length(diff);
            if (len < epsilon)
                continue;
            // A twin of the first hull point would be taken as one more
            // corner just before the hull closes.
            if (k > 1 && Length(points[i] - points[0]) < epsilon)
                continue;
            yVector2 w = diff / len;
            float dot = Dot(d, w);
            if (dot > bestDot) {
                bestDot = dot;
                best = i;
                bestW = w;
            }
        }
        if (bestDot < -50.0f)
            break;
        // The hull closes once going back to the start needs a smaller turn than the best
        // candidate does.
        if (k > 2) {
            yVector2 diff = points[0] - at;
            float len = Length(diff);
            if (len >= epsilon && Dot(d, diff / len) > bestDot)
                break;
        }
        d = bestW;
        current = best;
    }
    *count = k;
}

void ScaleTransObj(yTransObj* t, float factor)
{
    // The scale field must follow the matrix: code that inverts a transform by its transpose
    // divides by scale squared.
    t->m.m00 *= factor;
    t->m.m01 *= factor;
    t->m.m02 *= factor;
    t->m.m10 *= factor;
    t->m.m11 *= factor;
    t->m.m12 *= factor;
    t->m.m20 *= factor;
    t->m.m21 *= factor;
    t->m.m22 *= factor;
    t->scale *= factor;
}

bool SegmentIntersectsRect(const yVector2* p1, const yVector2* p2, const yVector2* min,
                           const yVector2* max)
{
    yVector2 lo = {std::fmin(p1->x, p2->x), std::fmin(p1->y, p2->y)};
    yVector2 hi = {std::fmax(p1->x, p2->x), std::fmax(p1->y, p2->y)};
    if (!BoxesOverlap(lo, hi, *min, *max))
        return false;
    if (StrictlyInside(*p1, *min, *max) || StrictlyInside(*p2, *min, *max))
        return true;
    float dx = p2->x - p1->x;
    float dy = p2->y - p1->y;
    if (hi.x - lo.x >= hi.y - lo.y) {
        if (hi.x - lo.x < 0.00001f)
            return false;
        for (float x : {min->x, max->x}) {
            if (x < lo.x || x > hi.x)
                continue;
            float y = p1->y + (x - p1->x) * dy / dx;
            if (y > min->y && y < max->y)
                return true;
        }
    } else {
        if (hi.y - lo.y < 0.00001f)
            return false;
        for (float y : {min->y, max->y}) {
            if (y < lo.y || y > hi.y)
                continue;
            float x = p1->x + (y - p1->y) * dx / dy;
            if (x > min->x && x < max->x)
                return true;
        }
    }
    return false;
}

bool PointInPolygon(const yVector2* points, int count, const yVector2* p)
{
    if (count <= 0)
        return false;
    return Winding(points, count, *p) != 0;
}

bool PolygonIntersectsRect(const yVector2* points, int count, const yVector2* min,
                           const yVector2* max)
{
    if (count <= 0)
        return false;
    for (int i = 0; i < count; i++) {
        if (StrictlyInside(points[i], *min, *max))
            return true;
    }
    yVector2 lo = points[0];
    yVector2 hi = points[0];
    for (int i = 1; i < count; i++) {
        lo = {std::fmin(lo.x, points[i].x), std::fmin(lo.y, points[i].y)};
        hi = {std::fmax(hi.x, points[i].x), std::fmax(hi.y, points[i].y)};
    }
    if (!BoxesOverlap(lo, hi, *min, *max))
        return false;
    const yVector2* prev = &points[count - 1];
    for (int i = 0; i < count; i++) {
        if (SegmentIntersectsRect(prev, &points[i], min, max))
            return true;
        prev = &points[i];
    }
    // Neither a corner nor an edge was found to meet the rectangle, yet it may lie wholly inside
    // the polygon; its centre decides that.
    yVector2 centre = {(min->x + max->x) * 0.5f, (min->y + max->y) * 0.5f};
    return PointInPolygon(points, count, &centre);
}
