/*
 * Draws and collides a square ground cell with one material, made of two triangles that meet along
 * the diagonal from P00 to P11, with objects standing on it at their own offsets. Read loads the
 * material and mapping and derives the gradient, which has to be refreshed through UpdateGradient
 * when the mapping changes. Drawing works in the segment's own units, cellSize to the edge, and
 * the ray and sphere tests switch to them for the objects after testing the ground in the cell's
 * units. SurfaceHeight, the ray test, the sphere test and the two-triangle drawing share the same
 * diagonal and must stay in step.
 */
#include "engine3d/yObjSegTex.h"

#include <cmath>
#include <cstdlib>
#include <new>

#include "engine3d/yCamera.h"
#include "engine3d/yGeometry.h"
#include "lib/base/yError.h"
#include "lib/base/yMemoryStack.h"
#include "lib/base/yStream.h"
#include "lib/res/yResTypes.h"

#pragma GCC diagnostic error "-Wdouble-promotion"

namespace {

// Cells flatter than this are drawn as one quad.
constexpr float kMaxQuadTwist = 0.03f;

// The cell in the segment's own units: edge size, the heights scaled alike.
ySegCorners InOwnUnits(const ySegCorners& cell, float size)
{
    // An edge of 10 brought to a size of 5 gives f = 0.5, so a corner height of 4 becomes 2 and
    // slopes stay the same.
    float f = size / cell.c;
    return {size, cell.h00 * f, cell.h01 * f, cell.h10 * f, cell.h11 * f, cell.height2};
}

}  // namespace

yRes* yObjSegTex::NewInstance()
{
    return new (std::nothrow) yObjSegTex;
}

const char* yObjSegTex::GetTypeName()
{
    return "obj_seg_tex";
}

// The old objects are released first and are gone even if the allocation fails. The new entries
// start out zeroed for the caller to fill, and objectCount is raised only once both arrays exist.
bool yObjSegTex::AllocateObjects(int count)
{
    FreeSegObjects(&objectCount, &objects, &offsets);
    if (count <= 0)
        return true;
    objects = static_cast<yObject**>(calloc(size_t(count), sizeof(yObject*)));
    offsets = static_cast<yVector3*>(calloc(size_t(count), sizeof(yVector3)));
    if (!objects || !offsets) {
        free(objects);
        free(offsets);
        objects = nullptr;
        offsets = nullptr;
        OutOfMemory();
        return false;
    }
    objectCount = count;
    return true;
}

// Read calls this itself. DrawDetail takes a gradient of (0, 0) as a sign to draw without texture.
void yObjSegTex::UpdateGradient()
{
    GroundMappingGradient(mapping, gradient);
}

bool yObjSegTex::Read(yResFile* file, yInput* in)
{
    // Cleared first, because Unlink drops whatever reference it finds here.
    material = nullptr;
    if (!yObjSegCell::Read(file, in))
        return false;
    bool ok = ReadResRef(file, in, "texture", &material);
    if (ok) {
        for (float& value : mapping)
            value = in->ReadFloat();
    }
    // The mapping floats are read unchecked, so a stream that ended among them shows up here.
    if (!ok || !in->ok) {
        Unlink();
        return false;
    }
    UpdateGradient();
    return true;
}

void yObjSegTex::Unlink()
{
    DropResRef(&material);
    yObjSegCell::Unlink();
}

bool yObjSegTex::Write(yOutput* out)
{
    yObjSegCell::Write(out);
    WriteResRef(out, material);
    for (float value : mapping)
        out->WriteFloat(value);
    return out->ok != 0;
}

void yObjSegTex::EnumRefs(yResRefCallback callback, void* context)
{
    yObjSegCell::EnumRefs(callback, context);
    if (material)
        callback(reinterpret_cast<yRes**>(&material), "texture", context);
}

// x and y are in the units of cell.c. Each triangle is a plane: with edge 10, h00 = 0, h10 = 5 and
// h11 = 20, the point (6, 2) gives (2 * 15 + 6 * 5) / 10 = 6. On the diagonal both formulas give
// h00 + x * (h11 - h00) / c, so there is no step.
float yObjSegTex::SurfaceHeight(float x, float y, const ySegCorners& cell)
{
    if (x < y)
        return cell.h00 + (y * (cell.h01 - cell.h00) + x * (cell.h11 - cell.h01)) / cell.c;
    return cell.h00 + (y * (cell.h11 - cell.h10) + x * (cell.h10 - cell.h00)) / cell.c;
}

int yObjSegTex::DrawDetail(yCamera* camera, yTransObj* cellToCamera, const ySegCorners& cell,
                           bool near)
{
    yTransObj scaled = *cellToCamera;
    ySegCorners own = cell;
    if (cellSize != cell.c) {
        ScaleTransObj(&scaled, cell.c / cellSize);
        own = InOwnUnits(cell, cellSize);
    }
    float c = own.c;
    yVector3 p00 = TransformPoint(scaled, {0.0f, 0.0f, own.h00});
    yVector3 p01 = TransformPoint(scaled, {0.0f, c, own.h01});
    yVector3 p10 = TransformPoint(scaled, {c, 0.0f, own.h10});
    yVector3 p11 = TransformPoint(scaled, {c, c, own.h11});
    bool textured = material->bitmap && (gradient[0] != 0.0f || gradient[1] != 0.0f) && near;
    // How far the four corners are from lying in one plane, as a fraction of the edge: with edge
    // 10 and three corners at 0, the fourth at 0.2 gives 0.02 and one quad, at 0.4 it gives 0.04
    // and two triangles.
    float twist = std::fabs(own.h00 + own.h11 - own.h01 - own.h10) / c;
    DrawGround(camera, p00, p01, p10, p11, twist, textured);
    return DrawObjects(camera, scaled, own);
}

void yObjSegTex::DrawGround(yCamera* camera, const yVector3& p00, const yVector3& p01,
                            const yVector3& p10, const yVector3& p11, float twist, bool textured)
{
    if (twist < kMaxQuadTwist) {
        yVector3 n = Cross(p10 - p00, p01 - p00);
        // The eye is at the origin, so a result of 0 or more means facing away. A slightly bent
        // quad may do so at P00 and still be seen at P11, hence the second try from the opposite
        // corner.
        if (Dot(n, p00) >= 0.0f) {
            n = Cross(p11 - p01, p11 - p10);
            if (Dot(n, p11) >= 0.0f)
                return;
        }
        const yVector3 quad[4] = {p00, p01, p11, p10};
        DrawFace(camera, quad, 4, n, p01 - p00, p10 - p00, p00, textured);
        return;
    }
    // Each triangle is culled by its own normal and passes its own edges along y and x. Either
    // pair adds up to P11 - P00, so both describe the shared diagonal alike.
    yVector3 n = Cross(p11 - p01, p01 - p00);
    if (Dot(n, p00) < 0.0f) {
        const yVector3 first[3] = {p00, p01, p11};
        DrawFace(camera, first, 3, n, p01 - p00, p11 - p01, p00, textured);
    }
    n = Cross(p10 - p00, p11 - p10);
    if (Dot(n, p00) < 0.0f) {
        const yVector3 second[3] = {p00, p10, p11};
        DrawFace(camera, second, 3, n, p11 - p10, p10 - p00, p00, textured);
    }
}

void yObjSegTex::DrawFace(yCamera* camera, const yVector3* points, int count,
                          const yVector3& normal, const yVector3& e1, const yVector3& e2,
                          const yVector3& p00, bool textured)
{
    // The length is not zero: DrawGround calls this only after the normal gave a nonzero product
    // with a corner.
    yVector3 n = normal / Length(normal);
    if (!textured) {
        camera->DrawFlatPolygon(points, count, material, &n);
        return;
    }
    yVector3 u, v, origin;
    GroundTextureAxes(mapping, gradient, e1, e2, p00, &u, &v, &origin);
    camera->DrawPolygon(points, count, material, &n, &u, &v, &origin);
}

// An offset's z counts from the ground under its x and y. The frame holds one 12-byte position per
// object; 0 is returned if it cannot be had.
int yObjSegTex::DrawObjects(yCamera* camera, const yTransObj& scaled, const ySegCorners& own)
{
    if (objectCount < 1)
        return 1;
    yStackFrame positionFrame(camera->memoryStack, uint64_t(objectCount) * 12);
    if (!positionFrame)
        return 0;
    yVector3* positions = positionFrame.As<yVector3>();
    for (int i = 0; i < objectCount; i++) {
        const yVector3& o = offsets[i];
        yVector3 local = {o.x, o.y, SurfaceHeight(o.x, o.y, own) + o.z};
        positions[i] = TransformPoint(scaled, local);
    }
    return DrawFarthestFirst(camera, scaled, objects, positions, objectCount);
}

int yObjSegTex::IntersectRay(yMemoryStack* scratch, const yVector3* origin,
                             const yVector3* direction, float* t, yResTexture** hitMaterial,
                             yVector3* normal, const ySegCorners& cell)
{
    const float c = cell.c;
    if (!material->noCollision) {
        // P00 belongs to both triangles and serves as the known point of both planes.
        const yVector3 corner = {0.0f, 0.0f, cell.h00};
        // {P00, P10, P11}, where x >= y.
        yVector3 n = {cell.h00 - cell.h10, cell.h10 - cell.h11, c};
        // The normal follows from the corner heights: with edge 10, h00 = 0 and h10 = h11 = 5 it
        // is (-5, 0, 10), perpendicular to the edge (10, 0, 5). The absolute value lets the ground
        // be hit from below too.
        float denominator = Dot(n, *direction);
        if (std::fabs(denominator) > 0.001f) {
            float s = Dot(n, corner - *origin) / denominator;
            float x = origin->x + s * direction->x, y = origin->y + s * direction->y;
            // x >= 0 needs no test, as it follows from y >= 0 and y <= x. The second triangle
            // leaves out y >= 0 in the same way.
            if (x <= c && y >= 0.0f && y <= x && s > 0.0f && s < *t) {
                *t = s;
                *hitMaterial = material;
                *normal = n;
            }
        }
        // {P00, P01, P11}, where y >= x.
        n = {cell.h01 - cell.h11, cell.h00 - cell.h01, c};
        denominator = Dot(n, *direction);
        if (std::fabs(denominator) > 0.001f) {
            float s = Dot(n, corner - *origin) / denominator;
            float x = origin->x + s * direction->x, y = origin->y + s * direction->y;
            if (x >= 0.0f && y <= c && y >= x && s > 0.0f && s < *t) {
                *t = s;
                *hitMaterial = material;
                *normal = n;
            }
        }
    }
    if (objectCount < 1)
        return 1;
    // Origin and direction are scaled by the same factor, so t stays comparable between ground and
    // objects.
    float f = cellSize / c;
    ySegCorners own = InOwnUnits(cell, cellSize);
    yVector3 d = *direction * f;
    for (int i = 0; i < objectCount; i++) {
        const yVector3& at = offsets[i];
        yVector3 position = {at.x, at.y, SurfaceHeight(at.x, at.y, own) + at.z};
        yVector3 o = *origin * f - position;
        if (!objects[i]->IntersectRay(scratch, &o, &d, t, hitMaterial, normal))
            return 0;
    }
    return 1;
}

int yObjSegTex::IntersectSphere(yMemoryStack* scratch, const yVector3* centre, float* radius,
                                float* radiusSquared, bool* hit, yVector3* toSurface,
                                const ySegCorners& cell)
{
    const float c = cell.c;
    *hit = false;
    // A material without collision takes out the ground alone; the objects are still tested.
    if (!material->noCollision) {
        const yVector2 lower[3] = {{0.0f, 0.0f}, {c, c}, {c, 0.0f}};
        const yVector2 upper[3] = {{0.0f, 0.0f}, {0.0f, c}, {c, c}};
        // Not an either-or: the second test also runs after a contact, with the radius and
        // toSurface as the first left them.
        if (SphereGroundTriangle(*centre, {cell.h00 - cell.h10, cell.h10 - cell.h11, c}, cell.h00,
                                 lower, radius, radiusSquared, toSurface))
            *hit = true;
        if (SphereGroundTriangle(*centre, {cell.h01 - cell.h11, cell.h00 - cell.h01, c}, cell.h00,
                                 upper, radius, radiusSquared, toSurface))
            *hit = true;
    }
    if (objectCount < 1)
        return 1;
    float f = cellSize / c;
    ySegCorners own = InOwnUnits(cell, cellSize);
    for (int i = 0; i < objectCount; i++) {
        const yVector3& at = offsets[i];
        yVector3 position = {at.x, at.y, SurfaceHeight(at.x, at.y, own) + at.z};
        // The centre is passed relative to the object, in own units; f tells the helper how those
        // relate to the cell's units, which radius and toSurface are in.
        if (!SphereSegObject(scratch, objects[i], *centre * f - position, f, radius, radiusSquared,
                             hit, toSurface))
            return 0;
    }
    return 1;
}
