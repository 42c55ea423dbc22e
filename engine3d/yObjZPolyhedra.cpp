/*
 * Draws and hit-tests an object whose flat outlines share one plane that turns about the z axis.
 * Loading fills the point and outline tables, then derives each outline's texture mapping and the
 * bounds of the points. Drawing uses the mappings in camera space; the ray and sphere tests use
 * the bounds and work in the two coordinates of the plane. A change to points, indices or anchors
 * must be followed by Prepare, or these derived values go stale.
 */
#include "engine3d/yObjZPolyhedra.h"

#include <algorithm>
#include <cmath>
#include <new>

#include "engine3d/yCamera.h"
#include "engine3d/yGeometry.h"
#include "lib/base/yMemoryStack.h"
#include "lib/base/yStream.h"
#include "lib/res/yResTypes.h"

#pragma GCC diagnostic error "-Wdouble-promotion"

namespace {

// Smallest outline record: count, one index, an empty name, anchors, four floats.
constexpr uint32_t kPolyBytes = 2 + 2 + 1 + 4 + 16;

}  // namespace

yRes* yObjZPolyhedra::NewInstance()
{
    return new (std::nothrow) yObjZPolyhedra;
}

const char* yObjZPolyhedra::GetTypeName()
{
    return "obj_zpolyhedra";
}

bool yObjZPolyhedra::Read(yResFile* file, yInput* in)
{
    auto readPoint = [in](yVector2* p) {
        p->x = in->ReadFloat();
        p->y = in->ReadFloat();
    };
    // An outline holds nothing between its indices and its material.
    auto readNothing = [](yObjZPolyhedraPoly*) { return true; };
    if (!ReadTables(file, in, 8, kPolyBytes, readPoint, readNothing))
        return false;
    // Prepare reaches the points through the outlines' indices, so it can run only after the
    // tables have been read in full.
    Prepare();
    return true;
}

// The derived mappings and bounds are not written, since Read works them out again.
bool yObjZPolyhedra::Write(yOutput* out)
{
    auto writePoint = [out](const yVector2& p) {
        out->WriteFloat(p.x);
        out->WriteFloat(p.y);
    };
    return WriteTables(out, writePoint, [](const yObjZPolyhedraPoly&) {});
}

void yObjZPolyhedra::Prepare()
{
    for (int i = 0; i < polyCount; i++) {
        yObjZPolyhedraPoly& poly = polys[i];
        // An anchor is a position within the outline's index list, not a point number: with
        // indices {7, 3, 9} and anchorA 2, the first anchor point is points[9].
        yTextureMap2 map =
            ComputeTextureMap(points[poly.indices[poly.anchorA]],
                              points[poly.indices[poly.anchorB]], poly.texA, poly.texB);
        poly.mapU = map.u;
        poly.mapV = map.v;
        poly.mapOrigin = map.origin;
    }
    maxAbsX = 0.0f;
    minY = pointCount ? points[0].y : 0.0f;
    maxY = minY;
    for (int i = 0; i < pointCount; i++) {
        maxAbsX = std::max(maxAbsX, std::fabs(points[i].x));
        minY = std::min(minY, points[i].y);
        maxY = std::max(maxY, points[i].y);
    }
}

int yObjZPolyhedra::Visualize(yCamera* camera, yTransObj* toCamera)
{
    int result = 1;
    if (DrawReplacementIfFar(camera, toCamera, detailFactor, replacement, &result))
        return result;
    const yTransObj& t = *toCamera;
    yVector3 side, up, normal;
    // Without usable axes nothing is drawn, yet 1 is returned, because 0 is kept for a memory
    // stack that ran out.
    if (!BillboardAxes(t, &side, &up, &normal))
        return 1;
    auto place = [&](const yVector2& p) { return t.t + side * p.x + up * p.y; };
    auto draw = [&](const yObjZPolyhedraPoly& poly, const yVector3* vertices, const yVector3*,
                    bool texturing) {
        if (poly.material->bitmap && texturing) {
            yVector3 texU, texV, texOrigin;
            MapToCamera({poly.mapU, poly.mapV, poly.mapOrigin}, side, up, t.t, &texU, &texV,
                        &texOrigin);
            camera->DrawPolygon(vertices, poly.count, poly.material, &normal, &texU, &texV,
                                &texOrigin);
        } else {
            camera->DrawFlatPolygon(vertices, poly.count, poly.material, &normal);
        }
    };
    return DrawPolygons(camera, t, place, draw);
}

int yObjZPolyhedra::IntersectRay(yMemoryStack* scratch, const yVector3* origin,
                                 const yVector3* direction, float* t, yResTexture** material,
                                 yVector3* normal)
{
    float s;
    yVector2 p;
    yVector3 n;
    if (!BillboardRayCrossing(*origin, *direction, *t, &s, &p, &n))
        return 1;
    if (std::fabs(p.x) >= maxAbsX || p.y <= minY || p.y >= maxY)
        return 1;
    // Room to gather one outline.
    yStackFrame frame(scratch, uint64_t(pointCount) * 8);
    if (!frame)
        return 0;
    // The frame has space for pointCount points of 8 bytes, so an outline's count must not exceed
    // pointCount.
    yVector2* outline = frame.As<yVector2>();
    for (int i = 0; i < polyCount; i++) {
        const yObjZPolyhedraPoly& poly = polys[i];
        if (poly.material->noCollision)
            continue;
        for (int k = 0; k < poly.count; k++)
            outline[k] = points[poly.indices[k]];
        if (PointInPolygon(outline, poly.count, &p)) {
            *t = s;
            *material = poly.material;
            *normal = n;
            // All outlines share the crossing at s, so no later one can be nearer; where outlines
            // overlap, the first in the table gives the material.
            break;
        }
    }
    return 1;
}

int yObjZPolyhedra::IntersectSphere(yMemoryStack* scratch, const yVector3* centre, float* radius,
                                    float* radiusSquared, bool* hit, yVector3* contact)
{
    *hit = false;
    const yVector3& c = *centre;
    float r = *radius;
    // The outlines are tested in the upright plane through the z axis and the centre, where the
    // centre lies at (r0, c.z). A centre of (3, 4, 5) gives r0 = 5, so the outline point (6, 5)
    // becomes (1, 0) relative to it.
    float r0 = std::sqrt(c.x * c.x + c.y * c.y);
    if (c.z - r >= maxY || c.z + r <= minY || r0 - r >= maxAbsX)
        return 1;
    yStackFrame frame(scratch, uint64_t(pointCount) * 8);
    if (!frame)
        return 0;
    yVector2* relative = frame.As<yVector2>();
    for (int i = 0; i < polyCount; i++) {
        const yObjZPolyhedraPoly& poly = polys[i];
        if (poly.material->noCollision)
            continue;
        for (int k = 0; k < poly.count; k++) {
            const yVector2& q = points[poly.indices[k]];
            relative[k] = {q.x - r0, q.y - c.z};
        }
        yVector2 nearest;
        // Each contact lowers *radiusSquared, so a later outline has to come closer than the best
        // so far to replace it.
        if (PolygonCircleContact(relative, poly.count, *radiusSquared, &nearest)) {
            *hit = true;
            *radiusSquared = LengthSquared(nearest);
            *radius = std::sqrt(*radiusSquared);
            *contact = BillboardContact(c, r0, nearest);
        }
    }
    return 1;
}
