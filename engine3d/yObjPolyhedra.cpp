/*
 * Loads, saves, draws and hit-tests a mesh of flat polygons that index a shared point table. Read
 * fills the tables through callbacks, then derives the texture vectors that Visualize later
 * carries into camera space. Drawing and both intersection tests take a polygon's plane from
 * PolygonNormal, so they depend on the corner its normalVertex names. The intersection tests work
 * in the mesh's own space, flatten a polygon to a 2D outline in scratch memory, and narrow the
 * caller's current distance or radius as nearer hits turn up.
 */
#include "engine3d/yObjPolyhedra.h"

#include <cmath>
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

// Smallest polygon record: count, one index, normal vertex, an empty name,
// anchors, four floats.
constexpr uint32_t kPolyBytes = 2 + 2 + 2 + 1 + 4 + 16;

}  // namespace

yRes* yObjPolyhedra::NewInstance()
{
    return new (std::nothrow) yObjPolyhedra;
}

const char* yObjPolyhedra::GetTypeName()
{
    return "obj_polyhedra";
}

bool yObjPolyhedra::Read(yResFile* file, yInput* in)
{
    auto readPoint = [in](yVector3* p) { *p = ReadVector3(in); };
    auto readNormalVertex = [in](yObjPolyhedraPoly* poly) {
        poly->normalVertex = int16_t(in->ReadWordLE());
        if (!in->ok)
            return false;
        // PolygonNormal indexes with this value unchecked, so a word such as 0xFFFF, which becomes
        // -1, must stop here. The polygon's count has to be set before this callback runs.
        if (poly->normalVertex < 0 || poly->normalVertex >= poly->count) {
            SetErrorF("invalid index %d in %s\n", poly->normalVertex,
                      EscapedText(in->GetName()).c_str());
            return false;
        }
        return true;
    };
    if (!ReadTables(file, in, 12, kPolyBytes, readPoint, readNormalVertex))
        return false;
    // Needs complete tables, as it follows indices and anchors into points.
    ComputeMappings();
    return true;
}

// The callbacks mirror those of Read; change both sides together or the stream no longer reads
// back.
bool yObjPolyhedra::Write(yOutput* out)
{
    auto writePoint = [out](const yVector3& p) { WriteVector3(out, p); };
    auto writeNormalVertex = [out](const yObjPolyhedraPoly& poly) {
        out->WriteWordLE(uint16_t(poly.normalVertex));
    };
    return WriteTables(out, writePoint, writeNormalVertex);
}

// Crosses the two edges that leave corner normalVertex, wrapping at the outline's ends. Corner (0,
// 0, 0) with previous (0, 1, 0) and next (1, 0, 0) gives (0, 0, -1). A reflex corner would flip
// the result and a straight one would make it zero. The length is not 1; callers divide where it
// matters.
yVector3 yObjPolyhedra::PolygonNormal(const yObjPolyhedraPoly& poly, const yVector3* table) const
{
    int k = poly.normalVertex;
    int prev = k == 0 ? poly.count - 1 : k - 1;
    int next = k == poly.count - 1 ? 0 : k + 1;
    const yVector3& corner = table[poly.indices[k]];
    return Cross(table[poly.indices[prev]] - corner, table[poly.indices[next]] - corner);
}

// Solves point = texOrigin + u texU + v texV from two anchor corners with known texture
// coordinates. m is d turned by a quarter in the plane, so texU and texV come out square and
// equally long. With n = (0, 0, 1), d = (2, 0, 0), texA (0, 0) and texB (1, 0), texU is (2, 0, 0)
// and texV is (0, -2, 0). Run it again after changing points or anchors.
void yObjPolyhedra::ComputeMappings()
{
    for (int i = 0; i < polyCount; i++) {
        yObjPolyhedraPoly& poly = polys[i];
        yVector3 n = PolygonNormal(poly, points);
        float length = Length(n);
        // A degenerate polygon is never drawn; keep its vectors finite.
        if (length > 0.0f)
            n = n / length;
        const yVector3& pa = points[poly.indices[poly.anchorA]];
        const yVector3& pb = points[poly.indices[poly.anchorB]];
        yVector3 d = pb - pa;
        yVector3 m = Cross(n, d);
        float dtu = poly.texB.x - poly.texA.x;
        float dtv = poly.texB.y - poly.texA.y;
        float q = dtu * dtu + dtv * dtv;
        poly.texU = (m * dtv + d * dtu) / q;
        poly.texV = (d * dtv - m * dtu) / q;
        poly.texOrigin = pa - poly.texU * poly.texA.x - poly.texV * poly.texA.y;
    }
}

int yObjPolyhedra::Visualize(yCamera* camera, yTransObj* toCamera)
{
    int result = 1;
    if (DrawReplacementIfFar(camera, toCamera, detailFactor, replacement, &result))
        return result;
    const yTransObj& t = *toCamera;
    auto place = [&t](const yVector3& p) { return t.m * p + t.t; };
    auto draw = [this, camera, &t](const yObjPolyhedraPoly& poly, const yVector3* vertices,
                                   const yVector3* transformed, bool texturing) {
        // A zero normal gives a dot product of 0 and fails the test below, so the division by its
        // length is not reached.
        yVector3 n = PolygonNormal(poly, transformed);
        // Only faces turned to the camera (at the origin); edge-on is left out.
        if (!(Dot(n, vertices[poly.normalVertex]) < 0.0f))
            return;
        n = n / Length(n);
        if (poly.material->bitmap && texturing) {
            yVector3 texU = t.m * poly.texU;
            yVector3 texV = t.m * poly.texV;
            // A point, so it takes the translation too; texU and texV are directions and are only
            // multiplied by the matrix.
            yVector3 texOrigin = t.m * poly.texOrigin + t.t;
            camera->DrawPolygon(vertices, poly.count, poly.material, &n, &texU, &texV, &texOrigin);
        } else {
            camera->DrawFlatPolygon(vertices, poly.count, poly.material, &n);
        }
    };
    return DrawPolygons(camera, t, place, draw);
}

// Returns 0 only when scratch memory runs out, not for a miss. The caller presets t to the
// farthest distance of interest; outputs change only on a nearer hit. Both faces count, and the
// normal is neither unit length nor turned towards the ray.
int yObjPolyhedra::IntersectRay(yMemoryStack* scratch, const yVector3* origin,
                                const yVector3* direction, float* t, yResTexture** material,
                                yVector3* normal)
{
    // One 8-byte outline corner per mesh point, reused for all polygons, so no polygon may have
    // more corners than the mesh has points.
    yStackFrame frame(scratch, uint64_t(pointCount) * 8);
    if (!frame)
        return 0;
    yVector2* outline = frame.As<yVector2>();
    const yVector3& o = *origin;
    const yVector3& d = *direction;
    // A frame across the ray, which passes through its (0, 0).
    yVector3 a = UnitPerpendicular(d);
    yVector3 b = Cross(d, a);
    b = b / Length(b);
    const yVector2 centre = {0.0f, 0.0f};
    for (int i = 0; i < polyCount; i++) {
        const yObjPolyhedraPoly& poly = polys[i];
        if (poly.material->noCollision)
            continue;
        for (int k = 0; k < poly.count; k++) {
            yVector3 r = points[poly.indices[k]] - o;
            outline[k] = {Dot(r, a), Dot(r, b)};
        }
        if (!PointInPolygon(outline, poly.count, &centre))
            continue;
        yVector3 n = PolygonNormal(poly, points);
        float den = Dot(n, d);
        if (!(std::fabs(den) > 0.000001f))
            continue;
        // Measured in lengths of d: with d = (0, 0, 2), a plane 6 ahead along z gives s = 3.
        float s = Dot(n, points[poly.indices[poly.normalVertex]] - o) / den;
        if (s >= 0.0f && s < *t) {
            *t = s;
            *material = poly.material;
            *normal = n;
        }
    }
    return 1;
}

// Shrinks the sphere to each contact found, so later polygons must come closer and the last
// contact kept is the nearest. contact is relative to the centre; without a hit it and the radius
// stay as they were.
int yObjPolyhedra::IntersectSphere(yMemoryStack* scratch, const yVector3* centre, float* radius,
                                   float* radiusSquared, bool* hit, yVector3* contact)
{
    *hit = false;
    yStackFrame frame(scratch, uint64_t(pointCount) * 8);
    if (!frame)
        return 0;
    yVector2* outline = frame.As<yVector2>();
    const yVector3& c = *centre;
    for (int i = 0; i < polyCount; i++) {
        const yObjPolyhedraPoly& poly = polys[i];
        if (poly.material->noCollision)
            continue;
        yVector3 n = PolygonNormal(poly, points);
        float n2 = LengthSquared(n);
        if (!(n2 > 0.0f))
            continue;
        const yVector3& p0 = points[poly.indices[poly.normalVertex]];
        // Distance to the plane times the length of n, which saves a square root. For n = (0, 0,
        // 2) and p0 - c = (0, 0, 3), e is 6, dist2 is 36 / 4 = 9 and foot lies 3 above c.
        float e = Dot(p0 - c, n);
        float dist2 = e * e / n2;
        if (!(dist2 < *radiusSquared))
            continue;
        yVector3 foot = c + n * (e / n2);

        // Lay the outline into the coordinate plane the normal is closest to,
        // stretching one axis so that the plane's distances carry over.
        float x2 = n.x * n.x, y2 = n.y * n.y, z2 = n.z * n.z;
        // Even on ties this picks a largest component, which is not zero as n2 > 0, so the
        // divisions by it below hold.
        int axis = (z2 > x2 && z2 > y2) ? 2 : (x2 < y2 ? 1 : 0);
        float k, f;
        if (axis == 2) {
            // For n = (3, 0, 4) both k and f are 0.8: the in-plane vectors (4, 0, -3) and (0, 5,
            // 0), each 5 long, land on (4, 0) and (0, 4).
            k = std::sqrt(y2 + z2) / std::sqrt(x2 + z2);
            f = n.z / std::sqrt(x2 + z2);
        } else if (axis == 1) {
            k = std::sqrt(y2 + z2) / std::sqrt(x2 + y2);
            f = n.y / std::sqrt(x2 + y2);
        } else {
            k = std::sqrt(x2 + y2) / std::sqrt(x2 + z2);
            f = n.x / std::sqrt(x2 + z2);
        }
        for (int j = 0; j < poly.count; j++) {
            yVector3 r = points[poly.indices[j]] - foot;
            if (axis == 2)
                outline[j] = {r.x, r.y * k};
            else if (axis == 1)
                outline[j] = {r.x, r.z * k};
            else
                outline[j] = {r.z, r.y * k};
        }
        yVector2 nearest;
        // The plane cuts the sphere in a circle around foot, the outline's (0, 0). Radius 5 at
        // distance 3 leaves 25 - 9 = 16, and f = 0.8 scales that to 10.24, a radius of 3.2.
        if (!PolygonCircleContact(outline, poly.count, f * f * (*radiusSquared - dist2), &nearest))
            continue;
        // Back into 3D; the third coordinate from the polygon's plane.
        yVector3 p;
        if (axis == 2) {
            p.x = nearest.x + foot.x;
            p.y = nearest.y / k + foot.y;
            p.z = p0.z - (n.x * (p.x - p0.x) + n.y * (p.y - p0.y)) / n.z;
        } else if (axis == 1) {
            p.x = nearest.x + foot.x;
            p.z = nearest.y / k + foot.z;
            p.y = p0.y - (n.x * (p.x - p0.x) + n.z * (p.z - p0.z)) / n.y;
        } else {
            p.z = nearest.x + foot.z;
            p.y = nearest.y / k + foot.y;
            p.x = p0.x - (n.y * (p.y - p0.y) + n.z * (p.z - p0.z)) / n.x;
        }
        *contact = p - c;
        *radiusSquared = LengthSquared(*contact);
        *radius = std::sqrt(*radiusSquared);
        *hit = true;
    }
    return 1;
}
