/*
 * Draws and tests a terrain cell whose ground is a set of flat polygons laid out on the unit
 * square and lifted onto the bilinear patch through the four corner heights. Read loads points and
 * polygons, then DeriveAxes works out per polygon what drawing needs to place its texture on the
 * bent ground. Drawing lifts the points afresh for the cell at hand. The ray and sphere tests
 * solve against the smooth patch instead, in units of the cell's edge, and then go on to the
 * placed objects with the limit already lowered by the ground.
 */
#include "engine3d/yObjSegFlatPoly.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <new>

#include "engine3d/yCamera.h"
#include "engine3d/yGeometry.h"
#include "engine3d/yObjZPolygon.h"
#include "lib/base/yError.h"
#include "lib/base/yMemoryStack.h"
#include "lib/base/yStream.h"
#include "lib/res/yResTypes.h"

#pragma GCC diagnostic error "-Wdouble-promotion"

namespace {

// Smallest polygon record.
constexpr uint32_t kPolygonBytes = 2 + 3 * 2 + 1 + 4 + 16;
// The alternating search for a sphere's nearest patch point converges
// quickly; the cap only keeps bad input from spinning.
constexpr int kMaxNearestSteps = 64;

float Clamp01(float v)
{
    return v < 0.0f ? 0.0f : v > 1.0f ? 1.0f : v;
}

}  // namespace

// --- yObjSegFlatPoly

yRes* yObjSegFlatPoly::NewInstance()
{
    return new (std::nothrow) yObjSegFlatPoly;
}

const char* yObjSegFlatPoly::GetTypeName()
{
    return "obj_seg_flat_poly";
}

// Prepares each polygon so that DrawDetail can get its normal and texture vectors from three
// lifted corners: the two anchors and a third one. It needs all points, indices and anchors to be
// read and in range.
bool yObjSegFlatPoly::DeriveAxes(const char* where)
{
    for (int p = 0; p < polyCount; p++) {
        ySegFlatPolygon& poly = polys[p];
        yVector2 a = points[poly.indices[poly.anchorA]];
        yVector2 d = points[poly.indices[poly.anchorB]] - a;
        // Starting below zero makes the first corner that is not an anchor win even with a cross
        // product of 0. The corner farthest from the anchor line is kept, since it gives the
        // steadiest normal, and its side is remembered for the normal's sign.
        float best = -1.0f;
        poly.third = 0;
        poly.thirdNegative = 0;
        for (int i = 0; i < poly.count; i++) {
            if (i == poly.anchorA || i == poly.anchorB)
                continue;
            float cross = Cross(d, points[poly.indices[i]] - a);
            if (std::fabs(cross) > best) {
                best = std::fabs(cross);
                poly.third = i;
                poly.thirdNegative = cross < 0.0f;
            }
        }
        float du = poly.mapping[2] - poly.mapping[0], dv = poly.mapping[3] - poly.mapping[1];
        float length2 = LengthSquared(d);
        yVector2 w = points[poly.indices[poly.third]] - a;
        // Over the plan u grows by (g1, g2) and v by (g2, -g1), two perpendicular gradients of
        // equal length, so the texture keeps its proportions. Both are chosen so that going from
        // anchor A to anchor B changes the coordinates by exactly (du, dv). uw and vw are the
        // changes from A to the third corner.
        float g1 = (du * d.x - dv * d.y) / length2;
        float g2 = (d.y * du + d.x * dv) / length2;
        float uw = g1 * w.x + g2 * w.y, vw = g2 * w.x - g1 * w.y;
        float det = dv * uw - du * vw;
        // Anchors on one plan point, or all corners on one line: no mapping.
        if (!(length2 > 0.0f) || !(det != 0.0f) || !std::isfinite(1.0f / det)) {
            SetErrorF("invalid texture anchors in %s\n", where);
            return false;
        }
        // The coefficients solve e1 = du U + dv V and e2 = uw U + vw V for the texel steps U and
        // V. With A at (0, 0), B at (0, 1), the third corner at (1, 0) and a mapping from (0, 0)
        // to (0, 64), uw is -64, vw is 0 and det is -4096. The axes become 0, -1/64, 1/64 and 0,
        // so U = -e2 / 64 and V = e1 / 64.
        poly.axis[0] = du / det;
        poly.axis[1] = dv / det;
        poly.axis[2] = uw / det;
        poly.axis[3] = vw / det;
    }
    return true;
}

bool yObjSegFlatPoly::Read(yResFile* file, yInput* in)
{
    // Must come before the base's Read: when that fails it calls the virtual Unlink, which lands
    // in this class and frees these pointers.
    pointCount = polyCount = 0;
    points = nullptr;
    polys = nullptr;
    if (!yObjSegCell::Read(file, in))
        return false;
    int n = 0;
    bool ok = ReadCount16(in, 0, 32767, 8, &n);
    if (ok) {
        points = static_cast<yVector2*>(malloc(size_t(std::max(n, 1)) * sizeof(yVector2)));
        if (!points) {
            OutOfMemory();
            ok = false;
        }
    }
    if (ok) {
        pointCount = n;
        for (int i = 0; i < pointCount; i++) {
            points[i].x = in->ReadFloat();
            points[i].y = in->ReadFloat();
        }
        ok = ReadCount16(in, 0, 32767, kPolygonBytes, &n);
    }
    if (ok) {
        // Zero-filled, because polyCount is set to the full number before the loop. After a
        // failure halfway, Unlink also visits the polygons not yet read and must find null
        // pointers there.
        polys =
            static_cast<ySegFlatPolygon*>(calloc(size_t(std::max(n, 1)), sizeof(ySegFlatPolygon)));
        if (!polys) {
            OutOfMemory();
            ok = false;
        }
    }
    if (ok)
        polyCount = n;
    // A polygon's corners share the drawing frame with the points, so none
    // may have more corners than there are points.
    int largest = std::min(pointCount, kCameraMaxPolygonVertices);
    for (int p = 0; ok && p < polyCount; p++) {
        ySegFlatPolygon& poly = polys[p];
        ok = ReadCount16(in, 3, largest, 2, &n);
        if (ok) {
            poly.indices = static_cast<int*>(malloc(size_t(n) * sizeof(int)));
            if (!poly.indices) {
                OutOfMemory();
                ok = false;
            }
        }
        if (ok) {
            poly.count = n;
            ok = ReadPointIndices(in, n, pointCount, poly.indices) &&
                 ReadResRef(file, in, "texture", &poly.material);
        }
        ok = ok && ReadTextureAnchors(in, poly.count, &poly.anchorA, &poly.anchorB, poly.mapping);
    }
    // Comes last because a third corner can be chosen only once all the points and the polygon's
    // indices are known to be good.
    ok = ok && in->ok && DeriveAxes(in->GetName());
    if (!ok) {
        Unlink();
        return false;
    }
    return true;
}

void yObjSegFlatPoly::Unlink()
{
    // The materials and index arrays hang on the polygon table, so they go before it. The table
    // can be null while the object is only partly read.
    for (int p = 0; polys && p < polyCount; p++) {
        DropResRef(&polys[p].material);
        free(polys[p].indices);
    }
    free(polys);
    free(points);
    polys = nullptr;
    points = nullptr;
    polyCount = pointCount = 0;
    yObjSegCell::Unlink();
}

bool yObjSegFlatPoly::Write(yOutput* out)
{
    yObjSegCell::Write(out);
    out->WriteWordLE(uint16_t(pointCount));
    for (int i = 0; i < pointCount; i++) {
        out->WriteFloat(points[i].x);
        out->WriteFloat(points[i].y);
    }
    out->WriteWordLE(uint16_t(polyCount));
    // The third corner, its sign and the axes are not stored; Read derives them again from the
    // points and the mapping.
    for (int p = 0; p < polyCount; p++) {
        const ySegFlatPolygon& poly = polys[p];
        out->WriteWordLE(uint16_t(poly.count));
        for (int i = 0; i < poly.count; i++)
            out->WriteWordLE(uint16_t(poly.indices[i]));
        WriteResRef(out, poly.material);
        WriteTextureAnchors(out, poly.anchorA, poly.anchorB, poly.mapping);
    }
    return out->ok != 0;
}

void yObjSegFlatPoly::EnumRefs(yResRefCallback callback, void* context)
{
    yObjSegCell::EnumRefs(callback, context);
    for (int p = 0; p < polyCount; p++) {
        if (polys[p].material)
            callback(reinterpret_cast<yRes**>(&polys[p].material), "texture", context);
    }
}

int yObjSegFlatPoly::DrawDetail(yCamera* camera, yTransObj* cellToCamera, const ySegCorners& cell,
                                bool near)
{
    const float c = cell.c;
    // Seen from below both corner planes the ground is left out.
    yVector3 eye = InverseTransformPoint(*cellToCamera, {0.0f, 0.0f, 0.0f});
    // Each test compares the eye with the plane through one corner and its two neighbours, in cell
    // units. On a twisted cell the two planes differ, and being above either one is enough to draw
    // the ground.
    bool above00 =
        eye.z > cell.h00 + eye.x * (cell.h10 - cell.h00) / c + eye.y * (cell.h01 - cell.h00) / c;
    bool above11 = eye.z > cell.h11 + (eye.x - c) * (cell.h11 - cell.h01) / c +
                               (eye.y - c) * (cell.h11 - cell.h10) / c;
    if ((above00 || above11) && polyCount > 0) {
        // Room for two tables of pointCount vectors at 12 bytes each: the transformed points and
        // the corners of the polygon at hand. The second is large enough because Read refuses a
        // polygon with more corners than there are points.
        yStackFrame frame(camera->memoryStack, uint64_t(pointCount) * 24);
        if (!frame)
            return 0;
        yVector3* cam = frame.As<yVector3>();
        yVector3* corners = cam + pointCount;
        yTransObj unit = *cellToCamera;
        ScaleTransObj(&unit, c);
        for (int i = 0; i < pointCount; i++) {
            yVector2 p = points[i];
            // The unit transform scales all three axes by c, so the height is divided by c first.
            // With c = 8, a ground height of 4 goes in as 0.5.
            cam[i] = TransformPoint(unit, {p.x, p.y, BilinearHeight(p.x, p.y, cell) / c});
        }
        for (int p = 0; p < polyCount; p++) {
            const ySegFlatPolygon& poly = polys[p];
            for (int i = 0; i < poly.count; i++)
                corners[i] = cam[poly.indices[i]];
            yVector3 a = corners[poly.anchorA];
            yVector3 e1 = corners[poly.anchorB] - a, e2 = corners[poly.third] - a;
            // Swapping the factors keeps the normal on the upper side whichever side the third
            // corner lies on. In the plan, e1 = (1, 0) with e2 = (0, 1) gives an upward e1 x e2;
            // with e2 = (0, -1) the cross product is negative, and e2 x e1 points up again.
            yVector3 n = poly.thirdNegative ? Cross(e2, e1) : Cross(e1, e2);
            // A polygon that collapses to a line has no normal and is skipped before the division.
            float length = Length(n);
            if (!(length > 0.0f))
                continue;
            n = n / length;
            if (!poly.material->bitmap || !near) {
                camera->DrawFlatPolygon(corners, poly.count, poly.material, &n);
                continue;
            }
            // The coefficients from DeriveAxes are applied to the lifted edges in camera space, so
            // the texture follows this cell's slope. The origin is the point of texel (0, 0),
            // found by stepping back from anchor A by its own coordinates.
            yVector3 u = e2 * poly.axis[1] - e1 * poly.axis[3];
            yVector3 v = e1 * poly.axis[2] - e2 * poly.axis[0];
            yVector3 origin = a - u * poly.mapping[0] - v * poly.mapping[1];
            camera->DrawPolygon(corners, poly.count, poly.material, &n, &u, &v, &origin);
        }
    }

    // Reached even when the ground was left out, so the objects are drawn from below as well.
    if (objectCount < 1)
        return 1;
    yStackFrame positionFrame(camera->memoryStack, uint64_t(objectCount) * 12);
    if (!positionFrame)
        return 0;
    yVector3* positions = positionFrame.As<yVector3>();
    yTransObj placed = *cellToCamera;
    ScaleTransObj(&placed, c / cellSize);
    for (int i = 0; i < objectCount; i++) {
        const yVector3& o = offsets[i];
        // Offsets are in the units the segment was modelled in, corner heights in cell units. With
        // cellSize 40 and c = 10, an offset of 20 samples the patch at 0.5, and a ground height of
        // 3 is entered as 12 because the placed transform scales by 0.25. The object's own height
        // is added after that, so it shrinks with the cell.
        float ground = BilinearHeight(o.x / cellSize, o.y / cellSize, cell);
        positions[i] = TransformPoint(placed, {o.x, o.y, ground * cellSize / c + o.z});
    }
    return DrawFarthestFirst(camera, placed, objects, positions, objectCount);
}

int yObjSegFlatPoly::IntersectRay(yMemoryStack* scratch, const yVector3* origin,
                                  const yVector3* direction, float* t, yResTexture** hitMaterial,
                                  yVector3* normal, const ySegCorners& cell)
{
    const float c = cell.c;
    // Origin and direction are divided alike, so t means the same here as for the caller.
    yVector3 o = *origin / c, d = *direction / c;
    float a0 = cell.h00 / c, a1 = (cell.h10 - cell.h00) / c, a2 = (cell.h01 - cell.h00) / c;
    float twist = (cell.h00 + cell.h11 - cell.h01 - cell.h10) / c;
    auto f = [&](const yVector3& p) {
        return p.z - (a0 + a1 * p.x + a2 * p.y + twist * p.x * p.y);
    };
    // f is the height above the patch, and only a ray whose ends lie on opposite sides is solved.
    // A start exactly on the ground counts as above it.
    float f0 = f(o), f1 = f(o + d * *t);
    if ((f0 < 0.0f && f1 > 0.0f) || (f0 >= 0.0f && f1 < 0.0f)) {
        // f along the ray: qa s^2 + qb s + f0.
        float qa = -twist * d.x * d.y;
        float qb = d.z - a1 * d.x - a2 * d.y - twist * (o.x * d.y + o.y * d.x);
        // A negative s stands for no crossing.
        float s = -1.0f;
        auto inSquare = [&](float at) {
            float x = o.x + at * d.x, y = o.y + at * d.y;
            return x >= 0.0f && x <= 1.0f && y >= 0.0f && y <= 1.0f;
        };
        // The roots in the cancellation-free form: a nearly linear f (a
        // small twist, a short or steep ray) keeps its accurate root.
        if (qa != 0.0f) {
            float disc = qb * qb - 4.0f * qa * f0;
            if (disc <= 0.0f) {
                s = *t;
            } else {
                // For s^2 - 5s + 6 q is 3, giving the roots 3 and 6 / 3 = 2, which are then
                // sorted. With *t = 2.5 only the 2 is in range. A q of 0 would make f0 / q
                // meaningless, so the first root is used twice.
                float q = -0.5f * (qb + std::copysign(std::sqrt(disc), qb));
                float r1 = q / qa, r2 = q != 0.0f ? f0 / q : r1;
                if (r1 > r2)
                    std::swap(r1, r2);
                bool ok1 = r1 > 0.0f && r1<*t, ok2 = r2> 0.0f && r2 < *t;
                // The patch's formula goes on beyond the cell, so the nearer root may lie outside
                // the square. It gives way to the farther one only if that is also in range.
                if (ok1 && (inSquare(r1) || !ok2))
                    s = r1;
                else if (ok2)
                    s = r2;
            }
        } else if (std::fabs(qb) > 1e-5f) {
            s = -f0 / qb;
            if (!(s > 0.0f && s < *t))
                s = -1.0f;
        }
        // Needed again because the chosen root may still lie outside the square.
        if (s >= 0.0f && inSquare(s)) {
            yVector2 at = {o.x + s * d.x, o.y + s * d.y};
            yVector2 outline[kCameraMaxPolygonVertices];
            // All polygons lie on the same patch, so s is settled and the search only finds which
            // material is there. The first match in table order wins, and polygons that do not
            // collide are passed over, so a later one covering the same spot can still answer. The
            // normal is the patch's gradient at that point, pointing up and not normalised.
            for (int p = 0; p < polyCount; p++) {
                const ySegFlatPolygon& poly = polys[p];
                if (poly.material->noCollision)
                    continue;
                for (int i = 0; i < poly.count; i++)
                    outline[i] = points[poly.indices[i]];
                if (!PointInPolygon(outline, poly.count, &at))
                    continue;
                *t = s;
                *hitMaterial = poly.material;
                *normal = {-a1 - twist * at.y, -a2 - twist * at.x, 1.0f};
                break;
            }
        }
    }

    // Takes the ray from cell units to the objects' units. Scaling origin and direction together
    // keeps t comparable, so a ground hit becomes the limit for the objects.
    float scale = cellSize / c;
    yVector3 dd = *direction * scale;
    for (int i = 0; i < objectCount; i++) {
        const yVector3& at = offsets[i];
        float ground = BilinearHeight(at.x / cellSize, at.y / cellSize, cell);
        yVector3 oo = *origin * scale - yVector3{at.x, at.y, ground * scale + at.z};
        if (!objects[i]->IntersectRay(scratch, &oo, &dd, t, hitMaterial, normal))
            return 0;
    }
    return 1;
}

int yObjSegFlatPoly::IntersectSphere(yMemoryStack* scratch, const yVector3* centre, float* radius,
                                     float* radiusSquared, bool* hit, yVector3* toSurface,
                                     const ySegCorners& cell)
{
    const float c = cell.c;
    *hit = false;
    yVector3 m = *centre / c;
    float r = *radius / c;
    // The search may stop once a step is within a third of the radius, so small spheres are
    // resolved more finely than large ones.
    float tolerance = r / 3.0f;
    float a0 = cell.h00 / c, a1 = (cell.h10 - cell.h00) / c, a2 = (cell.h01 - cell.h00) / c;
    float twist = (cell.h00 + cell.h11 - cell.h01 - cell.h10) / c;
    // For a fixed x the patch is the line z = p + q y, and the other way round.
    auto bestY = [&](float x) {
        // Drops the centre onto that line and clamps the foot to the cell. The squared distance
        // along a line is a parabola, so the clamped foot is the nearest allowed point. With p =
        // 0, q = 1 and the centre at y = 1, z = 0 the result is 0.5.
        float p = a0 + a1 * x, q = a2 + twist * x;
        return Clamp01((m.y - q * (p - m.z)) / (1.0f + q * q));
    };
    auto bestX = [&](float y) {
        float p = a0 + a2 * y, q = a1 + twist * y;
        return Clamp01((m.x - q * (p - m.z)) / (1.0f + q * q));
    };
    float x = Clamp01(m.x);
    float y = bestY(x);
    // Each half step finds the best value of one coordinate while the other is held, so the
    // distance does not grow. It ends as soon as either coordinate settles.
    for (int step = 0; step < kMaxNearestSteps; step++) {
        float nx = bestX(y);
        bool settled = std::fabs(nx - x) <= tolerance;
        x = nx;
        if (settled)
            break;
        float ny = bestY(x);
        settled = std::fabs(ny - y) <= tolerance;
        y = ny;
        if (settled)
            break;
    }
    yVector3 v = yVector3{x, y, a0 + a1 * x + a2 * y + twist * x * y} - m;
    // The whole patch counts as ground here, whichever polygons cover it. The comparison is
    // strict, so a sphere that just touches is not a hit.
    if (LengthSquared(v) < r * r) {
        *hit = true;
        *toSurface = v * c;
        *radiusSquared = LengthSquared(*toSurface);
        *radius = std::sqrt(*radiusSquared);
    }

    float scale = cellSize / c;
    for (int i = 0; i < objectCount; i++) {
        const yVector3& at = offsets[i];
        float ground = BilinearHeight(at.x / cellSize, at.y / cellSize, cell);
        // Only the centre is moved into the object's space. The contact is a vector from the
        // centre to the surface, so on the way back it needs scaling but no shift.
        yVector3 local = *centre * scale - yVector3{at.x, at.y, ground * scale + at.z};
        // The radii already lowered by the ground or an earlier object go in as the limit, so the
        // nearest contact is left at the end.
        if (!SphereSegObject(scratch, objects[i], local, scale, radius, radiusSquared, hit,
                             toSurface))
            return 0;
    }
    return 1;
}
