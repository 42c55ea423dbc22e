/*
 * Draws and collides flat polygons, either turned about their z axis towards the camera or fixed
 * in the x-z plane, and holds the record and texture-mapping helpers they share with other shapes.
 * Loading takes the outline before the texture anchors, which are checked against its count;
 * ComputeMapping then derives the mapping that Visualize uses. Drawing tries the far replacement
 * first, then builds camera-space corners on the camera's memory stack. Ray and sphere tests work
 * in the object's own space, tighten the caller's limit on a hit and return 1 for hit and miss
 * alike.
 */
#include "engine3d/yObjZPolygon.h"

#include <cmath>
#include <cstdlib>
#include <initializer_list>
#include <new>

#include "engine3d/yCamera.h"
#include "engine3d/yGeometry.h"
#include "lib/base/yError.h"
#include "lib/base/yMemoryStack.h"
#include "lib/base/yStream.h"
#include "lib/res/yResTypes.h"

#pragma GCC diagnostic error "-Wdouble-promotion"

namespace {

// For an object-to-camera matrix, column i is the object's axis i in camera space, with the scale
// still in it.
yVector3 Column(const yMatrix3& m, int i)
{
    switch (i) {
        case 0:
            return {m.m00, m.m10, m.m20};
        case 1:
            return {m.m01, m.m11, m.m21};
        default:
            return {m.m02, m.m12, m.m22};
    }
}

// A missing material counts as not solid, so callers need no null test of their own.
bool IsSolid(const yResTexture* material)
{
    return material && !material->noCollision;
}

}  // namespace

// u and v are directions and are just turned into the plane's axes; the origin is a point, so it
// also gets the offset at.
void MapToCamera(const yTextureMap2& map, const yVector3& x, const yVector3& y, const yVector3& at,
                 yVector3* texU, yVector3* texV, yVector3* texOrigin)
{
    *texU = x * map.u.x + y * map.u.y;
    *texV = x * map.v.x + y * map.v.y;
    *texOrigin = at + x * map.origin.x + y * map.origin.y;
}

bool DrawReplacementIfFar(yCamera* camera, yTransObj* toCamera, float detailFactor,
                          yObject* replacement, int* result)
{
    // The comparison uses depth along the camera's z, not the true distance. With detailDistance
    // 100 and factor 0.5, an object at depth 50 still draws itself and one at 51 is replaced.
    if (camera->detailDistance * detailFactor >= toCamera->t.z)
        return false;
    *result = replacement ? replacement->Visualize(camera, toCamera) : 1;
    return true;
}

bool BillboardAxes(const yTransObj& toCamera, yVector3* side, yVector3* up, yVector3* normal)
{
    *up = Column(toCamera.m, 2);
    // The cross product is perpendicular to both the line of sight and the up axis, so the outline
    // turns about up alone. For t = (0, 0, 5) and up = (0, 1, 0) at scale 1, side is (-1, 0, 0)
    // and the normal (0, 0, -1), back towards the camera. Its length nears 0 when the sight line
    // runs along the axis, where no side direction exists.
    yVector3 s0 = Cross(toCamera.t, *up);
    float length = Length(s0);
    if (length < 0.001f)
        return false;
    *side = s0 * (toCamera.scale / length);
    yVector3 across = Cross(*side, *up);
    *normal = across / Length(across);
    return true;
}

bool BillboardRayCrossing(const yVector3& o, const yVector3& d, float limit, float* s,
                          yVector2* point, yVector3* normal)
{
    // The ray meets the plane where it passes closest to the z axis, seen from above. For o = (-4,
    // 1, 2) and d = (2, 0, 0), h is 2, s is 2, the point is (-1, 2) and the normal (-1, 0, 0).
    float h = std::sqrt(d.x * d.x + d.y * d.y);
    if (h < 0.000001f)
        return false;
    *s = -(o.x * d.x + o.y * d.y) / (h * h);
    // Written as a negated range so that a NaN is refused too. *s has already been overwritten
    // here, so callers must ignore it when the result is false.
    if (!(*s >= 0.0f && *s < limit))
        return false;
    // Sideways along direction x up, as the drawing takes (camera to object) x up.
    *point = {(o.x * d.y - o.y * d.x) / h, o.z + *s * d.z};
    *normal = {-d.x / h, -d.y / h, 0.0f};
    return true;
}

// The sideways coordinate runs along the horizontal line from the axis to the centre, so it is
// spread over x and y in the ratio c.x : c.y. For c = (3, 4, 0), r = 5 and nearest = (-2, 1) the
// contact is (-1.2, -1.6, 1). On the axis that line has no direction, and x is taken instead of
// dividing by 0.
yVector3 BillboardContact(const yVector3& c, float r, const yVector2& nearest)
{
    if (r < 0.0001f)
        return {nearest.x, 0.0f, nearest.y};
    return {nearest.x * c.x / r, nearest.x * c.y / r, nearest.y};
}

yTextureMap2 ComputeTextureMap(const yVector2& pa, const yVector2& pb, const yVector2& ta,
                               const yVector2& tb)
{
    float dtu = tb.x - ta.x;
    float dtv = tb.y - ta.y;
    float dx = pb.x - pa.x;
    float dy = pb.y - pa.y;
    // Two point pairs fix a rotation, one uniform scale and an offset; v is u turned by a quarter,
    // so there is no shear. Anchors (0, 0) and (2, 0) with texture coordinates (0, 0) and (64, 0)
    // give q = 4096, u = (0.03125, 0) and v = (0, -0.03125). q must not be 0, which
    // ReadTextureAnchors ensures for loaded records.
    float q = dtu * dtu + dtv * dtv;
    yTextureMap2 map;
    map.u = {(dtu * dx - dtv * dy) / q, (dtv * dx + dtu * dy) / q};
    map.v = {map.u.y, -map.u.x};
    map.origin = pa - map.u * ta.x - map.v * ta.y;
    return map;
}

bool ReadTextureAnchors(yInput* in, int count, int* anchorA, int* anchorB, yVector2* texA,
                        yVector2* texB)
{
    // The words are taken as signed, so 0xFFFF becomes -1 and is refused by the range check below.
    int a = int16_t(in->ReadWordLE());
    int b = int16_t(in->ReadWordLE());
    texA->x = in->ReadFloat();
    texA->y = in->ReadFloat();
    texB->x = in->ReadFloat();
    texB->y = in->ReadFloat();
    if (!in->ok)
        return false;
    for (int index : {a, b}) {
        if (index < 0 || index >= count) {
            SetErrorF("invalid index %d in %s\n", index, EscapedText(in->GetName()).c_str());
            return false;
        }
    }
    // One corner for both anchors, like equal coordinates, leaves no mapping:
    // the whole texture would fall on that corner.
    float dtu = texB->x - texA->x;
    float dtv = texB->y - texA->y;
    // This is the sum ComputeTextureMap divides by. The negated comparison also refuses NaN and
    // differences so small that their squares vanish.
    if (a == b || !(dtu * dtu + dtv * dtv > 0.0f)) {
        SetErrorF("invalid texture anchors in %s\n", EscapedText(in->GetName()).c_str());
        return false;
    }
    *anchorA = a;
    *anchorB = b;
    return true;
}

// mapping is filled after the checks have passed and stays as it was on failure.
bool ReadTextureAnchors(yInput* in, int count, int* anchorA, int* anchorB, float* mapping)
{
    yVector2 texA, texB;
    if (!ReadTextureAnchors(in, count, anchorA, anchorB, &texA, &texB))
        return false;
    mapping[0] = texA.x;
    mapping[1] = texA.y;
    mapping[2] = texB.x;
    mapping[3] = texB.y;
    return true;
}

// The indices are stored before they are checked, so after a false result the array may hold
// values outside the point table and must not be used to look up points.
bool ReadPointIndices(yInput* in, int count, int pointCount, int* indices)
{
    for (int i = 0; i < count; i++)
        indices[i] = int16_t(in->ReadWordLE());
    if (!in->ok)
        return false;
    for (int i = 0; i < count; i++) {
        if (indices[i] < 0 || indices[i] >= pointCount) {
            SetErrorF("invalid index %d in %s\n", indices[i], EscapedText(in->GetName()).c_str());
            return false;
        }
    }
    return true;
}

bool ReadFarFields(yResFile* file, yInput* in, float* detailFactor, float* textureFactor,
                   yObject** replacement)
{
    *replacement = nullptr;
    *detailFactor = in->ReadFloat();
    *textureFactor = in->ReadFloat();
    // The name follows in the record just when this byte is set; WriteFarFields keeps to the same
    // layout.
    bool hasReplacement = in->ReadBool();
    return in->ok && (!hasReplacement || ReadResRef(file, in, "obj", replacement));
}

void WriteFarFields(yOutput* out, float detailFactor, float textureFactor,
                    const yObject* replacement)
{
    out->WriteFloat(detailFactor);
    out->WriteFloat(textureFactor);
    out->WriteBool(replacement != nullptr);
    if (replacement)
        WriteResRef(out, replacement);
}

bool ReadPolygonIndices(yInput* in, int largest, int pointCount, int* count, int** indices)
{
    int n = 0;
    if (!ReadCount16(in, 1, largest, 2, &n))
        return false;
    *indices = static_cast<int*>(malloc(size_t(n) * sizeof(int)));
    if (!*indices) {
        OutOfMemory();
        return false;
    }
    *count = n;
    return ReadPointIndices(in, n, pointCount, *indices);
}

void WriteTextureAnchors(yOutput* out, int anchorA, int anchorB, const yVector2& texA,
                         const yVector2& texB)
{
    out->WriteWordLE(uint16_t(anchorA));
    out->WriteWordLE(uint16_t(anchorB));
    out->WriteFloat(texA.x);
    out->WriteFloat(texA.y);
    out->WriteFloat(texB.x);
    out->WriteFloat(texB.y);
}

void WriteTextureAnchors(yOutput* out, int anchorA, int anchorB, const float* mapping)
{
    WriteTextureAnchors(out, anchorA, anchorB, {mapping[0], mapping[1]}, {mapping[2], mapping[3]});
}

// --- yObjZPolygon

yObjZPolygon::~yObjZPolygon()
{
    // The references are not dropped here, that is Unlink's work. After Unlink points is null and
    // this free does nothing.
    free(points);
}

yRes* yObjZPolygon::NewInstance()
{
    return new (std::nothrow) yObjZPolygon;
}

const char* yObjZPolygon::GetTypeName()
{
    return "obj_zpolygon";
}

bool yObjZPolygon::ReadFront(yResFile* file, yInput* in)
{
    // The pointers and the count are cleared first, because a later failure calls Unlink, which
    // frees and drops whatever they hold.
    points = nullptr;
    replacement = nullptr;
    material = nullptr;
    count = 0;
    if (!yRes::Read(file, in))
        return false;
    int n = 0;
    bool ok = ReadCount16(in, 1, kCameraMaxPolygonVertices, 8, &n);
    if (ok) {
        points = static_cast<yVector2*>(malloc(size_t(n) * sizeof(yVector2)));
        if (!points) {
            OutOfMemory();
            ok = false;
        }
    }
    if (ok) {
        // Set once the array exists, so count never promises points that were not allocated.
        count = n;
        for (int i = 0; i < count; i++) {
            points[i].x = in->ReadFloat();
            points[i].y = in->ReadFloat();
        }
        // The chain reads in record order and stops at the first failure. WriteFront must write
        // the same order.
        ok = ReadFarFields(file, in, &detailFactor, &textureFactor, &replacement) &&
             ReadResRef(file, in, "texture", &material) &&
             ReadTextureAnchors(in, count, &anchorA, &anchorB, &texA, &texB);
    }
    if (!ok)
        Unlink();
    return ok;
}

bool yObjZPolygon::Read(yResFile* file, yInput* in)
{
    if (!ReadFront(file, in))
        return false;
    // The mapping is derived data and is not in the record. It can be computed now that the
    // anchors are known to lie within the outline and to have different texture coordinates.
    ComputeMapping();
    return true;
}

void yObjZPolygon::Unlink()
{
    free(points);
    points = nullptr;
    count = 0;
    DropResRef(&replacement);
    DropResRef(&material);
    yRes::Unlink();
}

void yObjZPolygon::WriteFront(yOutput* out)
{
    yRes::Write(out);
    out->WriteWordLE(uint16_t(count));
    for (int i = 0; i < count; i++) {
        out->WriteFloat(points[i].x);
        out->WriteFloat(points[i].y);
    }
    WriteFarFields(out, detailFactor, textureFactor, replacement);
    WriteResRef(out, material);
    WriteTextureAnchors(out, anchorA, anchorB, texA, texB);
}

bool yObjZPolygon::Write(yOutput* out)
{
    WriteFront(out);
    return out->ok != 0;
}

void yObjZPolygon::EnumRefs(yResRefCallback callback, void* context)
{
    yRes::EnumRefs(callback, context);
    if (replacement)
        callback(reinterpret_cast<yRes**>(&replacement), "obj", context);
    if (material)
        callback(reinterpret_cast<yRes**>(&material), "texture", context);
}

void yObjZPolygon::ComputeMapping()
{
    yTextureMap2 map = ComputeTextureMap(points[anchorA], points[anchorB], texA, texB);
    mapU = map.u;
    mapV = map.v;
    mapOrigin = map.origin;
}

int yObjZPolygon::Visualize(yCamera* camera, yTransObj* toCamera)
{
    int result = 1;
    if (DrawReplacementIfFar(camera, toCamera, detailFactor, replacement, &result))
        return result;
    const yTransObj& t = *toCamera;
    yVector3 side, up, normal;
    // Seen along its axis the billboard has no width to show; drawing nothing still counts as
    // success.
    if (!BillboardAxes(t, &side, &up, &normal))
        return 1;

    // Twelve bytes a corner, for the three floats of a yVector3.
    yStackFrame frame(camera->memoryStack, uint64_t(count) * 12);
    if (!frame)
        return 0;
    yVector3* vertices = frame.As<yVector3>();
    for (int i = 0; i < count; i++)
        vertices[i] = t.t + side * points[i].x + up * points[i].y;
    // Texture needs both a bitmap and a depth within the texture distance; otherwise the same
    // corners are drawn flat.
    if (material->bitmap && camera->textureDistance * textureFactor >= t.t.z) {
        yVector3 texU, texV, texOrigin;
        MapToCamera({mapU, mapV, mapOrigin}, side, up, t.t, &texU, &texV, &texOrigin);
        camera->DrawPolygon(vertices, count, material, &normal, &texU, &texV, &texOrigin);
    } else {
        camera->DrawFlatPolygon(vertices, count, material, &normal);
    }
    return 1;
}

int yObjZPolygon::IntersectRay(yMemoryStack*, const yVector3* origin, const yVector3* direction,
                               float* t, yResTexture** hitMaterial, yVector3* normal)
{
    if (!IsSolid(material))
        return 1;
    float s;
    yVector2 p;
    yVector3 n;
    // *t is the limit as well as the result: a crossing at or beyond it is ignored. The outputs
    // change on a hit alone, so a miss leaves an earlier, nearer hit standing.
    if (!BillboardRayCrossing(*origin, *direction, *t, &s, &p, &n) ||
        !PointInPolygon(points, count, &p))
        return 1;
    *t = s;
    *hitMaterial = material;
    *normal = n;
    return 1;
}

int yObjZPolygon::IntersectSphere(yMemoryStack* scratch, const yVector3* centre, float* radius,
                                  float* radiusSquared, bool* hit, yVector3* contact)
{
    *hit = false;
    if (!IsSolid(material))
        return 1;
    yStackFrame frame(scratch, uint64_t(count) * 8);
    if (!frame)
        return 0;
    const yVector3& c = *centre;
    // The solid looks the same from all round, so the test is done in the upright plane through
    // the axis and the centre, where the centre is (r, c.z). For centre (3, 4, 2), r is 5 and a
    // corner (1, 3) becomes (-4, 1). If the nearest point is (-4, 0), the radius becomes 4 and the
    // contact (-2.4, -3.2, 0).
    float r = std::sqrt(c.x * c.x + c.y * c.y);
    yVector2* relative = frame.As<yVector2>();
    for (int i = 0; i < count; i++)
        relative[i] = {points[i].x - r, points[i].y - c.z};
    yVector2 nearest;
    if (PolygonCircleContact(relative, count, *radiusSquared, &nearest)) {
        *hit = true;
        *radiusSquared = LengthSquared(nearest);
        *radius = std::sqrt(*radiusSquared);
        *contact = BillboardContact(c, r, nearest);
    }
    return 1;
}

// --- yObjXZPolygon

yRes* yObjXZPolygon::NewInstance()
{
    return new (std::nothrow) yObjXZPolygon;
}

const char* yObjXZPolygon::GetTypeName()
{
    return "obj_xzpolygon";
}

bool yObjXZPolygon::Read(yResFile* file, yInput* in)
{
    // This must come before ReadFront, whose failure path calls the virtual Unlink and so reaches
    // this class's version, which drops backMaterial.
    backMaterial = nullptr;
    if (!ReadFront(file, in))
        return false;
    if (!ReadResRef(file, in, "texture", &backMaterial) ||
        !ReadTextureAnchors(in, count, &backAnchorA, &backAnchorB, &backTexA, &backTexB)) {
        Unlink();
        return false;
    }
    ComputeMapping();
    return true;
}

void yObjXZPolygon::Unlink()
{
    DropResRef(&backMaterial);
    yObjZPolygon::Unlink();
}

bool yObjXZPolygon::Write(yOutput* out)
{
    WriteFront(out);
    WriteResRef(out, backMaterial);
    WriteTextureAnchors(out, backAnchorA, backAnchorB, backTexA, backTexB);
    return out->ok != 0;
}

void yObjXZPolygon::EnumRefs(yResRefCallback callback, void* context)
{
    yObjZPolygon::EnumRefs(callback, context);
    if (backMaterial)
        callback(reinterpret_cast<yRes**>(&backMaterial), "texture", context);
}

// Hides the base method, which is not virtual: a call through a yObjZPolygon pointer would refresh
// the front mapping alone. Both sides map the same outline, each by its own anchors.
void yObjXZPolygon::ComputeMapping()
{
    yObjZPolygon::ComputeMapping();
    yTextureMap2 map =
        ComputeTextureMap(points[backAnchorA], points[backAnchorB], backTexA, backTexB);
    backMapU = map.u;
    backMapV = map.v;
    backMapOrigin = map.origin;
}

int yObjXZPolygon::Visualize(yCamera* camera, yTransObj* toCamera)
{
    int result = 1;
    if (DrawReplacementIfFar(camera, toCamera, detailFactor, replacement, &result))
        return result;
    const yTransObj& t = *toCamera;
    yVector3 c0 = Column(t.m, 0);
    yVector3 c2 = Column(t.m, 2);
    yStackFrame frame(camera->memoryStack, uint64_t(count) * 12);
    if (!frame)
        return 0;
    yVector3* vertices = frame.As<yVector3>();
    for (int i = 0; i < count; i++)
        vertices[i] = t.t + c0 * points[i].x + c2 * points[i].y;

    // The y column has the length of the scale, so dividing by it gives a unit normal.
    yVector3 n = Column(t.m, 1) / t.scale;
    yVector3 normal;
    yResTexture* side;
    yTextureMap2 map;
    bool textured;
    // The camera is at the origin, so t.t points from it to the object. When that agrees with the
    // object's +y, the camera is on the -y side and sees the front; edge-on counts as front too.
    // The chosen normal is the one facing the camera.
    if (Dot(t.t, n) >= 0.0f) {
        normal = -n;
        side = material;
        map = {mapU, mapV, mapOrigin};
        textured = material->bitmap && camera->textureDistance * textureFactor >= t.t.z;
    } else {
        normal = n;
        side = backMaterial;
        map = {backMapU, backMapV, backMapOrigin};
        // The back has no texture distance.
        textured = backMaterial->bitmap != nullptr;
    }
    if (textured) {
        yVector3 texU, texV, texOrigin;
        MapToCamera(map, c0, c2, t.t, &texU, &texV, &texOrigin);
        camera->DrawPolygon(vertices, count, side, &normal, &texU, &texV, &texOrigin);
    } else {
        camera->DrawFlatPolygon(vertices, count, side, &normal);
    }
    return 1;
}

int yObjXZPolygon::IntersectRay(yMemoryStack*, const yVector3* origin, const yVector3* direction,
                                float* t, yResTexture** hitMaterial, yVector3* normal)
{
    const yVector3& o = *origin;
    const yVector3& d = *direction;
    // A ray travelling towards +y meets the front, which faces -y; the side met decides the
    // material and whether the ray stops.
    bool front = d.y > 0.0f;
    yResTexture* side = front ? material : backMaterial;
    if (!IsSolid(side) || (d.y > -0.00001f && d.y < 0.00001f))
        return 1;
    // The plane is y = 0, and rays almost parallel to it were turned away above, before this
    // division. For o = (1, -2, 3) and d = (0, 4, 2), s is 0.5, the outline point (1, 4) and the
    // normal (0, -1, 0).
    float s = -o.y / d.y;
    if (!(s >= 0.0f && s < *t))
        return 1;
    yVector2 p = {o.x + s * d.x, o.z + s * d.z};
    if (!PointInPolygon(points, count, &p))
        return 1;
    *t = s;
    *hitMaterial = side;
    *normal = {0.0f, front ? -1.0f : 1.0f, 0.0f};
    return 1;
}

int yObjXZPolygon::IntersectSphere(yMemoryStack* scratch, const yVector3* centre, float* radius,
                                   float* radiusSquared, bool* hit, yVector3* contact)
{
    *hit = false;
    const yVector3& c = *centre;
    // Both sides collide by the front material's flag.
    if (!IsSolid(material) || c.y * c.y >= *radiusSquared)
        return 1;
    yStackFrame frame(scratch, uint64_t(count) * 8);
    if (!frame)
        return 0;
    yVector2* relative = frame.As<yVector2>();
    for (int i = 0; i < count; i++)
        relative[i] = {points[i].x - c.x, points[i].y - c.z};
    yVector2 nearest;
    // The plane cuts the sphere in a circle whose squared radius is what c.y leaves over, above 0
    // after the early test. With radius 5 and c.y = 3 it is 16; a nearest point (2, 0) then gives
    // the contact (2, -3, 0) and a new squared radius of 13.
    if (PolygonCircleContact(relative, count, *radiusSquared - c.y * c.y, &nearest)) {
        *hit = true;
        *contact = {nearest.x, -c.y, nearest.y};
        *radiusSquared = nearest.x * nearest.x + nearest.y * nearest.y + c.y * c.y;
        *radius = std::sqrt(*radiusSquared);
    }
    return 1;
}
