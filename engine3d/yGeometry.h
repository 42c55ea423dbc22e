// Free functions of 2D and 3D geometry behind the footprints, the ray tests
// and the sphere tests. No memory, no state, no error texts.
#pragma once

#include "engine3d/yTransObj.h"
#include "engine3d/yVector.h"

// v turned about axis by angle (radians, right-handed). v comes back unchanged
// when |axis x v| <= epsilon (v parallel to the axis, or a vector too short).
yVector3 RotateAboutAxis(const yVector3& axis, const yVector3& v, float angle, float epsilon);

// A unit vector perpendicular to v.
yVector3 UnitPerpendicular(const yVector3& v);

// The point of a polygon (given relative to the circle's centre) nearest to
// the centre, when nearer than sqrt(radiusSquared); (0, 0) when the centre
// lies inside. nearest is left untouched when the result is false.
bool PolygonCircleContact(const yVector2* points, int count, float radiusSquared,
                          yVector2* nearest);

// Area of a simple polygon of either orientation.
float PolygonArea(const yVector2* points, int count);

// Gift wrapping in place: afterwards points[0 .. *count-1] is the hull in
// order, starting with the point of greatest y. Points closer than epsilon to
// a hull point are dropped.
void ConvexHull(yVector2* points, int* count, float epsilon);

// Scales a transform about its origin: the translation stays.
void ScaleTransObj(yTransObj* t, float factor);

// Tests against the open rectangle (min, max).
bool PolygonIntersectsRect(const yVector2* points, int count, const yVector2* min,
                           const yVector2* max);
bool SegmentIntersectsRect(const yVector2* p1, const yVector2* p2, const yVector2* min,
                           const yVector2* max);

// Non-zero winding of the polygon around p, counted in quadrants.
bool PointInPolygon(const yVector2* points, int count, const yVector2* p);
