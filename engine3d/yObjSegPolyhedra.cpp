/*
 * Loads, saves, draws and collides a terrain cell made of planar faces over one table of points.
 * Read fills the table, object positions first and then vertices, and derives the texture
 * gradients that textured drawing needs. Heights depend on the cell passed in, so drawing and the
 * ray and sphere tests each place the table anew through PlaceAll into a memory stack frame, in
 * unit cell coordinates, and return 0 when the frame cannot be had. Drawing then moves the points
 * into camera space, while the two tests take them relative to the ray origin or sphere centre.
 * Both tests shrink the caller's limit as they find nearer faces, then pass it on to the placed
 * objects.
 */
#include "engine3d/yObjSegPolyhedra.h"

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

// Three floats and the int16 mode.
constexpr uint32_t kPointBytes = 14;
// The smallest a face can be in the stream: count, three indices, normal vertex, one byte of name,
// two anchors and four floats, 31 bytes in all.
constexpr uint32_t kFaceBytes = 2 + 3 * 2 + 2 + 1 + 4 + 16;

}  // namespace

yRes* yObjSegPolyhedra::NewInstance()
{
    return new (std::nothrow) yObjSegPolyhedra;
}

const char* yObjSegPolyhedra::GetTypeName()
{
    return "obj_seg_polyhedra";
}

// Corner heights are in cell units while p.z is in unit cell coordinates, so the ground is divided
// by the edge before it is added: z = 0.2 over ground 5 in a cell of edge 10 gives 0.2 + 0.5 =
// 0.7. A mode outside 0..8, negative ones included, leaves the ground at 0.
yVector3 yObjSegPolyhedra::PlacePoint(const ySegPolyhedraPoint& p, const ySegCorners& cell)
{
    float ground = 0.0f;
    switch (p.mode) {
        case 0:
            ground = BilinearHeight(p.x, p.y, cell);
            break;
        case 1:
            ground = BilinearHeight(0.5f, p.y, cell);
            break;
        case 2:
            ground = BilinearHeight(p.x, 0.5f, cell);
            break;
        case 3:
            ground = BilinearHeight(0.5f, 0.5f, cell);
            break;
        case 4:
            ground = cell.height2;
            break;
        case 5:
            ground = cell.h00;
            break;
        case 6:
            ground = cell.h10;
            break;
        case 7:
            ground = cell.h01;
            break;
        case 8:
            ground = cell.h11;
            break;
        default:
            break;
    }
    return {p.x, p.y, p.z + ground / cell.c};
}

// `at` must be in unit cell coordinates as well. Subtracting it here puts the ray origin or sphere
// centre at zero for the tests.
void yObjSegPolyhedra::PlaceAll(yVector3* out, const yVector3& at, const ySegCorners& cell) const
{
    for (int i = 0; i < objectCount + vertexCount; i++)
        out[i] = PlacePoint(points[i], cell) - at;
}

// Works in whatever space the table is in. The neighbours wrap round: corner 0 of 4 uses corners 3
// and 1. The result is not normalised, and it is zero when the two edges are collinear, which
// callers have to handle.
yVector3 yObjSegPolyhedra::FaceNormal(const ySegPolyhedraFace& face, const yVector3* table) const
{
    int m = face.normalVertex;
    const yVector3& pm = table[face.indices[m]];
    const yVector3& pp = table[face.indices[(m + face.count - 1) % face.count]];
    const yVector3& pn = table[face.indices[(m + 1) % face.count]];
    return Cross(pp - pm, pn - pm);
}

// Must run again after a mapping changes. The two anchors need different texture coordinates,
// because their squared distance is the divisor: (0, 0) and (2, 0) give 4 and the gradient (0.5,
// 0).
void yObjSegPolyhedra::DeriveGradients()
{
    for (int f = 0; f < faceCount; f++) {
        ySegPolyhedraFace& face = faces[f];
        float du = face.mapping[2] - face.mapping[0], dv = face.mapping[3] - face.mapping[1];
        float length2 = du * du + dv * dv;
        face.gradient[0] = du / length2;
        face.gradient[1] = dv / length2;
    }
}

bool yObjSegPolyhedra::Read(yResFile* file, yInput* in)
{
    // Cleared before anything can fail, because Unlink frees whatever these fields hold.
    vertexCount = faceCount = 0;
    points = nullptr;
    faces = nullptr;
    if (!yObjSegCell::Read(file, in))
        return false;
    int n = 0;
    // The objects' positions come first in the table and count against the
    // 16-bit indices too.
    bool ok = ReadCount16(in, 0, 32767 - objectCount, kPointBytes, &n);
    if (ok) {
        vertexCount = n;
        n += objectCount;
        // The stored count covers the vertices alone, but the objects' points follow it too: 10
        // vertices and 3 objects need 13 * 14 = 182 bytes.
        ok = n == 0 || uint64_t(n) * kPointBytes <= in->BytesLeft();
        if (!ok)
            SetErrorF("invalid count %d in %s\n", vertexCount, in->GetName());
    }
    if (ok) {
        // malloc(0) may return null, which the test below would take for lack of memory, hence at
        // least one element.
        points = static_cast<ySegPolyhedraPoint*>(
            malloc(size_t(std::max(n, 1)) * sizeof(ySegPolyhedraPoint)));
        if (!points) {
            OutOfMemory();
            ok = false;
        }
    }
    for (int i = 0; ok && i < n; i++) {
        points[i].x = in->ReadFloat();
        points[i].y = in->ReadFloat();
        points[i].z = in->ReadFloat();
        points[i].mode = int16_t(in->ReadWordLE());
    }
    ok = ok && ReadCount16(in, 0, 32767, kFaceBytes, &n);
    if (ok) {
        // Zeroed, so that after a read that fails part-way Unlink finds null pointers, not
        // garbage, in the faces not reached.
        faces = static_cast<ySegPolyhedraFace*>(
            calloc(size_t(std::max(n, 1)), sizeof(ySegPolyhedraFace)));
        if (!faces) {
            OutOfMemory();
            ok = false;
        }
    }
    // Stays 0 until the array exists; from here on Unlink walks all the faces, filled in or not.
    if (ok)
        faceCount = n;
    // A face's corners share the frames with V entries.
    int largest = std::min(vertexCount, kCameraMaxPolygonVertices);
    // Indices run over the whole table, so a face may also use an object's position as a corner.
    int tableSize = objectCount + vertexCount;
    for (int f = 0; ok && f < faceCount; f++) {
        ySegPolyhedraFace& face = faces[f];
        ok = ReadCount16(in, 3, largest, 2, &n);
        if (ok) {
            face.indices = static_cast<int*>(malloc(size_t(n) * sizeof(int)));
            if (!face.indices) {
                OutOfMemory();
                ok = false;
            }
        }
        if (ok) {
            face.count = n;
            ok = ReadPointIndices(in, n, tableSize, face.indices);
        }
        if (ok) {
            face.normalVertex = int16_t(in->ReadWordLE());
            ok = in->ok != 0;
            if (ok && (face.normalVertex < 0 || face.normalVertex >= face.count)) {
                SetErrorF("invalid index %d in %s\n", face.normalVertex, in->GetName());
                ok = false;
            }
        }
        ok = ok && ReadResRef(file, in, "texture", &face.material);
        ok = ok && ReadTextureAnchors(in, face.count, &face.anchorA, &face.anchorB, face.mapping);
    }
    // The floats and modes above are read without a check of their own; a stream that failed there
    // is caught here.
    if (!ok || !in->ok) {
        Unlink();
        return false;
    }
    DeriveGradients();
    return true;
}

// Leaves null pointers and zero counts behind, so a second call finds nothing more to release in
// this class's own fields.
void yObjSegPolyhedra::Unlink()
{
    for (int f = 0; faces && f < faceCount; f++) {
        DropResRef(&faces[f].material);
        free(faces[f].indices);
    }
    free(faces);
    free(points);
    faces = nullptr;
    points = nullptr;
    faceCount = vertexCount = 0;
    yObjSegCell::Unlink();
}

// Same order as Read. The count written is V, though the objects' points go out ahead of the
// vertices; the gradients are left out because Read derives them.
bool yObjSegPolyhedra::Write(yOutput* out)
{
    yObjSegCell::Write(out);
    out->WriteWordLE(uint16_t(vertexCount));
    for (int i = 0; i < objectCount + vertexCount; i++) {
        out->WriteFloat(points[i].x);
        out->WriteFloat(points[i].y);
        out->WriteFloat(points[i].z);
        out->WriteWordLE(uint16_t(points[i].mode));
    }
    out->WriteWordLE(uint16_t(faceCount));
    for (int f = 0; f < faceCount; f++) {
        const ySegPolyhedraFace& face = faces[f];
        out->WriteWordLE(uint16_t(face.count));
        for (int i = 0; i < face.count; i++)
            out->WriteWordLE(uint16_t(face.indices[i]));
        out->WriteWordLE(uint16_t(face.normalVertex));
        WriteResRef(out, face.material);
        WriteTextureAnchors(out, face.anchorA, face.anchorB, face.mapping);
    }
    return out->ok != 0;
}

// The callback gets the address of the face's own pointer, so it can replace the reference in
// place.
void yObjSegPolyhedra::EnumRefs(yResRefCallback callback, void* context)
{
    yObjSegCell::EnumRefs(callback, context);
    for (int f = 0; f < faceCount; f++) {
        if (faces[f].material)
            callback(reinterpret_cast<yRes**>(&faces[f].material), "texture", context);
    }
}

// The objects' positions count along with the vertices, but not how far the objects reach below
// them. An empty table gives 0.
float yObjSegPolyhedra::GetMinHeight(const ySegCorners& cell)
{
    int total = objectCount + vertexCount;
    if (total == 0)
        return 0.0f;
    float lowest = PlacePoint(points[0], cell).z;
    for (int i = 1; i < total; i++)
        lowest = std::fmin(lowest, PlacePoint(points[i], cell).z);
    return lowest * cell.c;
}

int yObjSegPolyhedra::DrawDetail(yCamera* camera, yTransObj* cellToCamera, const ySegCorners& cell,
                                 bool near)
{
    int total = objectCount + vertexCount;
    // Room for the whole table and then one face's corners. Read lets no face have more than V
    // corners, so V entries are enough; 12 is the size of a yVector3.
    yStackFrame frame(camera->memoryStack, uint64_t(objectCount + 2 * vertexCount) * 12);
    if (!frame)
        return 0;
    yVector3* cam = frame.As<yVector3>();
    yVector3* corners = cam + total;
    // Maps unit cell coordinates to camera space, since one unit is the cell's edge.
    yTransObj unit = *cellToCamera;
    ScaleTransObj(&unit, cell.c);
    PlaceAll(cam, {0.0f, 0.0f, 0.0f}, cell);
    for (int i = 0; i < total; i++)
        cam[i] = TransformPoint(unit, cam[i]);

    for (int f = 0; f < faceCount; f++) {
        const ySegPolyhedraFace& face = faces[f];
        yVector3 n = FaceNormal(face, cam);
        float length = Length(n);
        // Written as a negated comparison so that a NaN length is skipped as well as a zero one.
        if (!(length > 0.0f))
            continue;
        n = n / length;
        // The eye is the origin of camera space, so a front face has its normal pointing against
        // the vector to any of its corners.
        if (!(Dot(n, cam[face.indices[face.normalVertex]]) < 0.0f))
            continue;
        for (int i = 0; i < face.count; i++)
            corners[i] = cam[face.indices[i]];
        if (!face.material->bitmap || !near) {
            camera->DrawFlatPolygon(corners, face.count, face.material, &n);
            continue;
        }
        // n has length 1 and is perpendicular to e, so w lies in the face, at right angles to e
        // and equally long. The gradient then makes du * u + dv * v equal e: with du = 2, dv = 0
        // it is (0.5, 0), u is e / 2, and two steps of u lead from A to B.
        yVector3 a = corners[face.anchorA];
        yVector3 e = corners[face.anchorB] - a;
        yVector3 w = Cross(n, e);
        float p = face.gradient[0], q = face.gradient[1];
        yVector3 u = e * p + w * q;
        yVector3 v = e * q - w * p;
        // Steps back from A by its own texture coordinates to the point where both are 0.
        yVector3 origin = a - u * face.mapping[0] - v * face.mapping[1];
        camera->DrawPolygon(corners, face.count, face.material, &n, &u, &v, &origin);
    }

    // Objects are modelled for an edge of cellSize units, so their scale is the unit cell's
    // divided by that. Their positions are the first entries of cam.
    yTransObj placed = unit;
    ScaleTransObj(&placed, 1.0f / cellSize);
    return DrawFarthestFirst(camera, placed, objects, cam, objectCount);
}

int yObjSegPolyhedra::IntersectRay(yMemoryStack* scratch, const yVector3* origin,
                                   const yVector3* direction, float* t, yResTexture** hitMaterial,
                                   yVector3* normal, const ySegCorners& cell)
{
    int total = objectCount + vertexCount;
    yStackFrame frame(scratch, uint64_t(total) * 20);
    if (!frame)
        return 0;
    yVector3* rel = frame.As<yVector3>();
    yVector2* flat = reinterpret_cast<yVector2*>(rel + total);
    // Origin and direction are divided alike, so t means the same here as for the caller.
    yVector3 o = *origin / cell.c, d = *direction / cell.c;
    yVector3 across1 = UnitPerpendicular(d);
    yVector3 across2 = Cross(d, across1);
    across2 = across2 / Length(across2);
    PlaceAll(rel, o, cell);
    // Flattens the points along the ray, which itself becomes the point (0, 0). A face lies on the
    // ray's line exactly when its outline holds that point, so no hit point has to be computed
    // first.
    for (int i = 0; i < total; i++)
        flat[i] = {Dot(rel[i], across1), Dot(rel[i], across2)};

    yVector2 outline[kCameraMaxPolygonVertices];
    const yVector2 axis = {0.0f, 0.0f};
    for (int f = 0; f < faceCount; f++) {
        const ySegPolyhedraFace& face = faces[f];
        if (face.material->noCollision)
            continue;
        for (int i = 0; i < face.count; i++)
            outline[i] = flat[face.indices[i]];
        if (!PointInPolygon(outline, face.count, &axis))
            continue;
        yVector3 n = FaceNormal(face, rel);
        float denominator = Dot(n, d);
        // The ray runs almost within the plane, or the normal is zero. The absolute value lets
        // faces be hit from behind too.
        if (!(std::fabs(denominator) > 1e-6f))
            continue;
        float s = Dot(n, rel[face.indices[face.normalVertex]]) / denominator;
        if (s >= 0.0f && s < *t) {
            *t = s;
            *hitMaterial = face.material;
            *normal = n;
        }
    }

    // The objects' own units: cellSize to the edge. t again keeps its meaning, so an object has to
    // beat the nearest face.
    yVector3 dd = d * cellSize;
    for (int i = 0; i < objectCount; i++) {
        yVector3 oo = -rel[i] * cellSize;
        if (!objects[i]->IntersectRay(scratch, &oo, &dd, t, hitMaterial, normal))
            return 0;
    }
    return 1;
}

int yObjSegPolyhedra::IntersectSphere(yMemoryStack* scratch, const yVector3* centre, float* radius,
                                      float* radiusSquared, bool* hit, yVector3* toSurface,
                                      const ySegCorners& cell)
{
    const float c = cell.c;
    int total = objectCount + vertexCount;
    yStackFrame frame(scratch, uint64_t(vertexCount) * 8 + uint64_t(total) * 12);
    if (!frame)
        return 0;
    yVector3* rel = frame.As<yVector3>();
    yVector2* flat = reinterpret_cast<yVector2*>(rel + total);
    *hit = false;
    yVector3 m = *centre / c;
    // Squared lengths scale by the square of the edge: radius 5 in a cell of edge 10 gives 25 /
    // 100 = 0.25.
    float r2 = *radiusSquared / (c * c);
    PlaceAll(rel, m, cell);

    bool found = false;
    yVector3 contact = {0.0f, 0.0f, 0.0f};
    for (int f = 0; f < faceCount; f++) {
        const ySegPolyhedraFace& face = faces[f];
        if (face.material->noCollision)
            continue;
        yVector3 n = FaceNormal(face, rel);
        float nn = LengthSquared(n);
        if (!(nn > 0.0f))
            continue;
        // n is not normalised, so its squared length is divided out: n = (0, 0, 2) and a corner at
        // z = 3 give along = 6, d2 = 36 / 4 = 9 and the foot at z = 3.
        float along = Dot(n, rel[face.indices[face.normalVertex]]);
        float d2 = along * along / nn;
        if (!(d2 < r2))
            continue;
        yVector3 foot = n * (along / nn);
        // Keep the two axes the plane leans least against; k corrects the
        // second one's shortening in the projection.
        float nx2 = n.x * n.x, ny2 = n.y * n.y, nz2 = n.z * n.z;
        int first, second, dropped;
        // In each branch the dropped axis has the largest component of n, ties included. It is
        // therefore nonzero, and the divisions by nd below are valid.
        if (nz2 > nx2 && nz2 > ny2) {
            first = 0, second = 1, dropped = 2;
        } else if (nx2 < ny2) {
            first = 0, second = 2, dropped = 1;
        } else {
            first = 2, second = 1, dropped = 0;
        }
        auto coord = [](const yVector3& v, int i) { return i == 0 ? v.x : i == 1 ? v.y : v.z; };
        float nf = coord(n, first), ns = coord(n, second), nd = coord(n, dropped);
        // For n = (3, 0, 4) z is dropped. A step of 1 in x is 1.25 long on the plane, a step of 1
        // in y is 1 long; k = 4 / 5 = 0.8 brings y to the same ratio. The circle's squared radius
        // shrinks to match, by 16 / 25.
        float k = std::sqrt(ns * ns + nd * nd) / std::sqrt(nf * nf + nd * nd);
        for (int i = 0; i < face.count; i++) {
            const yVector3& p = rel[face.indices[i]];
            flat[i] = {coord(p, first) - coord(foot, first),
                       (coord(p, second) - coord(foot, second)) * k};
        }
        yVector2 nearest;
        if (!PolygonCircleContact(flat, face.count, (r2 - d2) * nd * nd / (nf * nf + nd * nd),
                                  &nearest))
            continue;
        float pf = nearest.x + coord(foot, first);
        float ps = nearest.y / k + coord(foot, second);
        // Undoes k and the shift by the foot, then solves the plane equation n . v = along for the
        // dropped coordinate.
        float pd = (along - nf * pf - ns * ps) / nd;
        yVector3 v;
        float* slots[3] = {&v.x, &v.y, &v.z};
        *slots[first] = pf;
        *slots[second] = ps;
        *slots[dropped] = pd;
        float length2 = LengthSquared(v);
        // The projection leaves out the plane's cross terms: a point found
        // beyond the search radius is no contact.
        if (!(length2 < r2))
            continue;
        // r2 shrinks with each contact, so a later face has to be nearer to replace it.
        contact = v;
        r2 = length2;
        found = true;
    }
    // The caller's values change only here, back in cell units, before the objects are tested
    // against them.
    if (found) {
        *hit = true;
        *toSurface = contact * c;
        *radiusSquared = LengthSquared(*toSurface);
        *radius = std::sqrt(*radiusSquared);
    }

    for (int i = 0; i < objectCount; i++) {
        if (!SphereSegObject(scratch, objects[i], -rel[i] * cellSize, cellSize / c, radius,
                             radiusSquared, hit, toSurface))
            return 0;
    }
    return 1;
}
