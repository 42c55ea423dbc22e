/*
 * Holds what the textured terrain cells have in common: the head of their record with its placed
 * objects and optional replacement, the choice between replacement and own detail, and ground
 * helpers for texture axes and sphere contacts. Read clears the fields, reads the head in stream
 * order and on failure hands whatever it got to Unlink; Write must put out the same order.
 * Visualize measures one depth for the cell and holds it against both the detail and the texture
 * distance. The free functions keep no state and work on the values passed in.
 */
#include "engine3d/yObjSegCell.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "engine3d/yCamera.h"
#include "engine3d/yGeometry.h"
#include "lib/base/yError.h"
#include "lib/base/yMemoryStack.h"
#include "lib/base/yStream.h"
#include "lib/res/yResTypes.h"

#pragma GCC diagnostic error "-Wdouble-promotion"

namespace {

// Smallest record of one placed object: an empty coded name and three floats.
constexpr uint32_t kObjectBytes = 1 + 12;

// Compares the loaded object with the one still being read. A segment that was its own replacement
// would call its own Visualize again with the same cell and never finish.
bool RefusesSelf(const yRes* self, const yRes* target, yInput* in)
{
    if (target != self)
        return false;
    SetErrorF("resource %s refers to itself in %s\n", EscapedText(self->name).c_str(),
              EscapedText(in->GetName()).c_str());
    return true;
}

// The first field of every kind: the edge length it was modelled for, which
// must be positive and finite ("invalid cell size %g in %s\n").
bool ReadSegCellSize(yInput* in, float* cellSize)
{
    *cellSize = in->ReadFloat();
    if (!in->ok)
        return false;
    // Written as a negated comparison so that NaN is refused along with zero and negative sizes.
    // Later code divides by this value.
    if (!(*cellSize > 0.0f && std::isfinite(*cellSize))) {
        SetErrorF("invalid cell size %g in %s\n", double(*cellSize), in->GetName());
        return false;
    }
    return true;
}

// Placed objects: a 16-bit count, then per object a coded "obj" name and,
// with offsets, its x, y and height. The arrays are allocated even for none;
// a segment that names itself is refused. False with the text; the arrays
// and references read so far stay for the caller's Unlink.
bool ReadSegObjects(yResFile* file, yInput* in, yRes* self, bool withOffsets, int* count,
                    yObject*** objects, yVector3** offsets)
{
    int n = 0;
    if (!ReadCount16(in, 0, 32767, withOffsets ? kObjectBytes : 1, &n))
        return false;
    *objects = static_cast<yObject**>(calloc(size_t(std::max(n, 1)), sizeof(yObject*)));
    if (withOffsets)
        *offsets = static_cast<yVector3*>(calloc(size_t(std::max(n, 1)), sizeof(yVector3)));
    if (!*objects || (withOffsets && !*offsets)) {
        OutOfMemory();
        return false;
    }
    *count = n;
    // The count is already set and the arrays are zero-filled, so if entry i fails the later
    // entries are null and the caller's Unlink can walk the whole array.
    for (int i = 0; i < n; i++) {
        if (!ReadResRef(file, in, "obj", &(*objects)[i]) || RefusesSelf(self, (*objects)[i], in))
            return false;
        if (withOffsets)
            (*offsets)[i] = ReadVector3(in);
    }
    return in->ok != 0;
}

void WriteSegObjects(yOutput* out, int count, yObject** objects, const yVector3* offsets)
{
    out->WriteWordLE(uint16_t(count));
    for (int i = 0; i < count; i++) {
        WriteResRef(out, objects[i]);
        if (offsets) {
            WriteVector3(out, offsets[i]);
        }
    }
}

void EnumSegObjects(int count, yObject** objects, yResRefCallback callback, void* context)
{
    for (int i = 0; i < count; i++) {
        if (objects[i])
            callback(reinterpret_cast<yRes**>(&objects[i]), "obj", context);
    }
}

}  // namespace

bool yObjSegCell::Read(yResFile* file, yInput* in)
{
    // Cleared before anything can fail, because Unlink releases whatever these fields hold.
    objectCount = 0;
    objects = nullptr;
    offsets = nullptr;
    replacement = nullptr;
    if (!yObjSegment::Read(file, in))
        return false;
    bool ok = ReadSegCellSize(in, &cellSize) &&
              ReadSegObjects(file, in, this, withOffsets, &objectCount, &objects, &offsets);
    if (ok) {
        detailFactor = in->ReadFloat();
        textureFactor = in->ReadFloat();
        ok = ReadSegOptional(file, in, this, &replacement);
    }
    if (!ok) {
        Unlink();
        return false;
    }
    return true;
}

void yObjSegCell::Unlink()
{
    DropResRef(&replacement);
    FreeSegObjects(&objectCount, &objects, &offsets);
    yObjSegment::Unlink();
}

bool yObjSegCell::Write(yOutput* out)
{
    yObjSegment::Write(out);
    out->WriteFloat(cellSize);
    // Null offsets make the writer leave the three floats out, which matches what Read expects of
    // a kind made without offsets.
    WriteSegObjects(out, objectCount, objects, withOffsets ? offsets : nullptr);
    out->WriteFloat(detailFactor);
    out->WriteFloat(textureFactor);
    WriteSegOptional(out, replacement);
    return out->ok != 0;
}

void yObjSegCell::EnumRefs(yResRefCallback callback, void* context)
{
    yObjSegment::EnumRefs(callback, context);
    EnumSegObjects(objectCount, objects, callback, context);
    if (replacement)
        callback(reinterpret_cast<yRes**>(&replacement), "obj_seg", context);
}

float yObjSegCell::GetCellSize()
{
    return cellSize;
}

float yObjSegCell::GetMinHeight(const ySegCorners& cell)
{
    return std::fmin(std::fmin(cell.h00, cell.h01), std::fmin(cell.h10, cell.h11));
}

float yObjSegCell::DistanceHeight(const ySegCorners& cell)
{
    return cell.h00;
}

int yObjSegCell::Visualize(yCamera* camera, yTransObj* cellToCamera, const ySegCorners& cell)
{
    // One sample point stands for the whole cell: with c = 8 and h00 = 2 it is (4, 4, 2). If
    // detailDistance is 100 and detailFactor 0.5, a depth of 60 draws the replacement and a depth
    // of 50 still draws the detail. Without a replacement the detail is drawn at any depth.
    float centre = cell.c * 0.5f;
    float depth = TransformPoint(*cellToCamera, {centre, centre, DistanceHeight(cell)}).z;
    if (replacement && camera->detailDistance * detailFactor < depth)
        return replacement->Visualize(camera, cellToCamera, cell);
    return DrawDetail(camera, cellToCamera, cell, camera->textureDistance * textureFactor >= depth);
}

// --- the shared parts

void GroundMappingGradient(const float* mapping, float* gradient)
{
    float du = mapping[2] - mapping[0], dv = mapping[3] - mapping[1];
    float length2 = du * du + dv * dv;
    gradient[0] = gradient[1] = 0.0f;
    // A difference of (3, 4) gives (3/25, 4/25) = (0.12, 0.16). The finite tests catch differences
    // so small that the division overflows; the gradient then stays zero.
    if (length2 > 0.0f && std::isfinite(du / length2) && std::isfinite(dv / length2)) {
        gradient[0] = du / length2;
        gradient[1] = dv / length2;
    }
}

void GroundTextureAxes(const float* mapping, const float* gradient, const yVector3& e1,
                       const yVector3& e2, const yVector3& p00, yVector3* texU, yVector3* texV,
                       yVector3* texOrigin)
{
    // With p = du / length2 and q = dv / length2, du texU + dv texV comes to exactly e1, so corner
    // (0, c) gets its (ub, vb). The origin is then set back from p00 so that corner (0, 0) gets
    // (ua, va).
    float p = gradient[0], q = gradient[1];
    *texU = e1 * p - e2 * q;
    *texV = e1 * q + e2 * p;
    *texOrigin = p00 - *texU * mapping[0] - *texV * mapping[1];
}

bool SphereGroundTriangle(const yVector3& centre, const yVector3& n, float h00,
                          const yVector2* corners, float* radius, float* radiusSquared,
                          yVector3* toSurface)
{
    float a = n.x, b = n.y, c = n.z;
    float nn = LengthSquared(n);
    // Signed distance to the plane times the length of n, which need not be normalised. For n =
    // (0, 0, 1), h00 = 1 and a centre at height 3, along is -2 and d2 is 4, so a radius of 2 or
    // less finds nothing. The negated test below also refuses the NaN of a zero normal.
    float along = Dot(n, yVector3{0.0f, 0.0f, h00} - centre);
    float d2 = along * along / nn;
    if (!(d2 < *radiusSquared))
        return false;
    // The plane is mapped to 2D with its x scale kept and y scaled so that a
    // circle there approximates the sphere's cut.
    yVector3 foot = centre + n * (along / nn);
    // Seen from above, a slanted plane looks shortened along its slope, and k stretches y to make
    // up for it. For n = (0, 1, 1) k is 1.414, the factor by which y was shortened. A level plane
    // gives 1. The plane must not be vertical, as c is a divisor below.
    float k = std::sqrt(b * b + c * c) / std::sqrt(a * a + c * c);
    yVector2 mapped[3];
    for (int i = 0; i < 3; i++)
        mapped[i] = {corners[i].x - foot.x, (corners[i].y - foot.y) * k};
    yVector2 nearest;
    if (!PolygonCircleContact(mapped, 3, (*radiusSquared - d2) * c * c / (a * a + c * c), &nearest))
        return false;
    // The contact comes relative to the foot and in the stretched y, so y is divided by k again.
    // The height is then taken from the plane's equation, which puts the point on the plane
    // itself.
    float hx = foot.x - centre.x + nearest.x;
    float hy = foot.y - centre.y + nearest.y / k;
    float z = h00 - (a * (centre.x + hx) + b * (centre.y + hy)) / c;
    yVector3 v = {hx, hy, z - centre.z};
    float length2 = LengthSquared(v);
    // The 2D map leaves out the plane's cross term, so on a plane slanted in
    // both directions the point found can lie beyond the search radius.
    if (!(length2 < *radiusSquared))
        return false;
    *toSurface = v;
    *radiusSquared = length2;
    *radius = std::sqrt(length2);
    return true;
}

void FreeSegObjects(int* count, yObject*** objects, yVector3** offsets)
{
    // The array is null when reading stopped before it was allocated. Pointers and count are reset
    // at the end, so a second call has nothing left to release.
    if (*objects) {
        for (int i = 0; i < *count; i++)
            DropResRef(&(*objects)[i]);
    }
    free(*objects);
    *objects = nullptr;
    if (offsets) {
        free(*offsets);
        *offsets = nullptr;
    }
    *count = 0;
}

bool ReadSegOptional(yResFile* file, yInput* in, yRes* self, yObjSegment** out)
{
    *out = nullptr;
    bool present = in->ReadByte() > 0;
    if (!in->ok)
        return false;
    // A refused self reference stays in *out, so the caller has to drop it, as Read does through
    // Unlink.
    return !present || (ReadResRef(file, in, "obj_seg", out) && !RefusesSelf(self, *out, in));
}

void WriteSegOptional(yOutput* out, yObjSegment* segment)
{
    out->Write(segment ? "\1" : "\0", 1);
    if (segment)
        WriteResRef(out, segment);
}

int SphereSegObject(yMemoryStack* scratch, yObject* object, const yVector3& local, float f,
                    float* radius, float* radiusSquared, bool* hit, yVector3* toSurface)
{
    // The test runs on copies in the object's units, so a miss leaves the caller's values alone.
    // With f = 4 a radius of 2 is tested as 8, and a contact at 6 comes back as 1.5. *hit is not
    // cleared on a miss because an earlier surface may have set it.
    float r = *radius * f, r2 = r * r;
    bool objectHit = false;
    yVector3 contact;
    if (!object->IntersectSphere(scratch, &local, &r, &r2, &objectHit, &contact))
        return 0;
    if (objectHit) {
        *hit = true;
        *toSurface = contact / f;
        *radius = r / f;
        *radiusSquared = *radius * *radius;
    }
    return 1;
}
