// One flat polygon. yObjZPolygon is an upright billboard (trees, posts): its
// outline, in (sideways, up) coordinates, turns about the object's z axis to
// face the camera, and for collisions it is the solid swept by that turn.
// yObjXZPolygon is a fixed polygon in the object's x-z plane with a material
// for each side (signs, fences, walls): the front faces -y, the back +y.
// Both draw a replacement object beyond their detail distance and draw
// untextured beyond their texture distance.
#pragma once

#include <algorithm>
#include <cstdlib>

#include "engine3d/yCamera.h"
#include "engine3d/yObject.h"
#include "lib/base/yError.h"

class yResTexture;

// Texture mapping of a plane given by two anchor points: the point with
// texture coordinates (tu, tv) is origin + tu u + tv v.
struct yTextureMap2 {
    yVector2 u;
    yVector2 v;
    yVector2 origin;
};

// The rotation-and-scale mapping that gives the anchors pa and pb exactly
// their texture coordinates ta and tb (which must differ).
yTextureMap2 ComputeTextureMap(const yVector2& pa, const yVector2& pb, const yVector2& ta,
                               const yVector2& tb);

// Reads two anchors (16-bit positions within an outline of `count` points)
// and their texture coordinates (tu, tv each). Refuses anchors outside the
// outline ("invalid index %d in %s\n"), and one position twice or equal
// coordinates, for which no mapping exists ("invalid texture anchors in %s\n").
bool ReadTextureAnchors(yInput* in, int count, int* anchorA, int* anchorB, yVector2* texA,
                        yVector2* texB);
// The same for the segments' faces, which keep the coordinates as one
// mapping (tuA, tvA, tuB, tvB).
bool ReadTextureAnchors(yInput* in, int count, int* anchorA, int* anchorB, float* mapping);
// Reads `count` 16-bit indices into a point table of pointCount points;
// "invalid index %d in %s\n" for one outside it.
bool ReadPointIndices(yInput* in, int count, int pointCount, int* indices);

void WriteTextureAnchors(yOutput* out, int anchorA, int anchorB, const yVector2& texA,
                         const yVector2& texB);
void WriteTextureAnchors(yOutput* out, int anchorA, int anchorB, const float* mapping);

// Shared by the billboards and the polyhedra.

// The far-object fields: detail factor, texture factor, has-replacement
// byte and the replacement's name (an "obj").
bool ReadFarFields(yResFile* file, yInput* in, float* detailFactor, float* textureFactor,
                   yObject** replacement);
void WriteFarFields(yOutput* out, float detailFactor, float textureFactor,
                    const yObject* replacement);

// A polygon's 16-bit count (1..largest) and its indices into pointCount
// points, into an index array it allocates; the caller frees it on failure
// too.
bool ReadPolygonIndices(yInput* in, int largest, int pointCount, int* count, int** indices);

// The two tables of the polyhedra after their far-object fields: a 16-bit
// point count and the points (readPoint reads one of pointBytes bytes), a
// 16-bit polygon count and the polygons (readPoly reads the rest of one of at
// least polyBytes bytes after its indices; a polygon has at most as many
// corners as the table has points). Both tables are allocated even for
// none, the polygons zeroed. False with the text; whatever was read stays
// for the caller's Unlink.
template <class Point, class Poly, class ReadPoint, class ReadPoly>
bool ReadPolyhedronTables(yInput* in, uint32_t pointBytes, uint32_t polyBytes, Point** points,
                          int* pointCount, Poly** polys, int* polyCount, ReadPoint readPoint,
                          ReadPoly readPoly)
{
    int n = 0;
    if (!ReadCount16(in, 0, 32767, pointBytes, &n))
        return false;
    *points = static_cast<Point*>(malloc(size_t(std::max(n, 1)) * sizeof(Point)));
    if (!*points) {
        OutOfMemory();
        return false;
    }
    *pointCount = n;
    for (int i = 0; i < n; i++)
        readPoint(&(*points)[i]);
    if (!ReadCount16(in, 0, 32767, polyBytes, &n))
        return false;
    *polys = static_cast<Poly*>(calloc(size_t(std::max(n, 1)), sizeof(Poly)));
    if (!*polys) {
        OutOfMemory();
        return false;
    }
    *polyCount = n;
    // A polygon fits the vertex buffer of pointCount points and the camera.
    int largest = std::min(*pointCount, kCameraMaxPolygonVertices);
    for (int i = 0; i < n; i++) {
        Poly& poly = (*polys)[i];
        if (!ReadPolygonIndices(in, largest, *pointCount, &poly.count, &poly.indices) ||
            !readPoly(&poly))
            return false;
    }
    return true;
}

// The polygon tables of the polyhedra (records with count, indices and
// material): frees the index arrays and the table, giving the materials back
// when dropMaterials (Unlink) and leaving them alone otherwise (a destructor,
// after which nothing may touch other resources).
template <class Poly>
void FreePolygons(Poly** polys, int* polyCount, bool dropMaterials)
{
    for (int i = 0; *polys && i < *polyCount; i++) {
        if (dropMaterials)
            DropResRef(&(*polys)[i].material);
        free((*polys)[i].indices);
    }
    free(*polys);
    *polys = nullptr;
    *polyCount = 0;
}

template <class Poly>
void EnumPolygonMaterials(Poly* polys, int polyCount, yResRefCallback callback, void* context)
{
    for (int i = 0; i < polyCount; i++) {
        if (polys[i].material)
            callback(reinterpret_cast<yRes**>(&polys[i].material), "texture", context);
    }
}

// The replacement rule: true when the object's origin lies beyond camera
// detailDistance x detailFactor; *result is then the replacement's drawing
// result, or 1 without one.
bool DrawReplacementIfFar(yCamera* camera, yTransObj* toCamera, float detailFactor,
                          yObject* replacement, int* result);

// A billboard's camera-space axes: up (the object's z axis), side (turned
// towards the camera, of the same length) and the unit normal facing the
// camera. False when the camera looks along the axis.
bool BillboardAxes(const yTransObj& toCamera, yVector3* side, yVector3* up, yVector3* normal);

// Where the ray origin + s direction crosses the upright plane through the
// z axis across its horizontal direction: s (0 <= s < limit) and the point
// in outline coordinates (sideways as drawn, up), with the plane's normal
// facing the ray. False for vertical rays and crossings outside the range.
bool BillboardRayCrossing(const yVector3& origin, const yVector3& direction, float limit, float* s,
                          yVector2* point, yVector3* normal);

// The contact vector of a billboard's sphere test: nearest is in (sideways,
// up) coordinates relative to the centre, which lies r from the axis.
yVector3 BillboardContact(const yVector3& centre, float r, const yVector2& nearest);

// The mapping turned into camera space: the plane's axes x and y and its
// origin at.
void MapToCamera(const yTextureMap2& map, const yVector3& x, const yVector3& y, const yVector3& at,
                 yVector3* texU, yVector3* texV, yVector3* texOrigin);

class yObjZPolygon : public yObject {
public:
    // Frees an outline that Unlink did not (an object destroyed without it).
    ~yObjZPolygon() override;
    static yRes* NewInstance();

    const char* GetTypeName() override;
    bool Read(yResFile* file, yInput* in) override;
    void Unlink() override;
    bool Write(yOutput* out) override;
    void EnumRefs(yResRefCallback callback, void* context) override;
    int Visualize(yCamera* camera, yTransObj* toCamera) override;
    int IntersectRay(yMemoryStack* scratch, const yVector3* origin, const yVector3* direction,
                     float* t, yResTexture** material, yVector3* normal) override;
    int IntersectSphere(yMemoryStack* scratch, const yVector3* centre, float* radius,
                        float* radiusSquared, bool* hit, yVector3* contact) override;

    // mapU, mapV and mapOrigin from the anchors.
    void ComputeMapping();

    int count = 0;
    yVector2* points = nullptr;  // count points (x sideways, y up), owned (malloc)
    float detailFactor = 0.0f;
    float textureFactor = 0.0f;
    yObject* replacement = nullptr;   // optional far object, one reference
    yResTexture* material = nullptr;  // one reference
    int anchorA = 0;
    int anchorB = 0;
    yVector2 texA = {0.0f, 0.0f};  // (tu, tv) at points[anchorA], in texels
    yVector2 texB = {0.0f, 0.0f};
    yVector2 mapU = {0.0f, 0.0f};
    yVector2 mapV = {0.0f, 0.0f};
    yVector2 mapOrigin = {0.0f, 0.0f};

protected:
    // Everything of the billboard's record; on failure the object is unlinked.
    bool ReadFront(yResFile* file, yInput* in);
    void WriteFront(yOutput* out);
};

class yObjXZPolygon : public yObjZPolygon {
public:
    static yRes* NewInstance();

    const char* GetTypeName() override;
    bool Read(yResFile* file, yInput* in) override;
    void Unlink() override;
    bool Write(yOutput* out) override;
    void EnumRefs(yResRefCallback callback, void* context) override;
    int Visualize(yCamera* camera, yTransObj* toCamera) override;
    int IntersectRay(yMemoryStack* scratch, const yVector3* origin, const yVector3* direction,
                     float* t, yResTexture** material, yVector3* normal) override;
    int IntersectSphere(yMemoryStack* scratch, const yVector3* centre, float* radius,
                        float* radiusSquared, bool* hit, yVector3* contact) override;

    // Both sides' mappings.
    void ComputeMapping();

    yResTexture* backMaterial = nullptr;  // one reference
    int backAnchorA = 0;
    int backAnchorB = 0;
    yVector2 backTexA = {0.0f, 0.0f};
    yVector2 backTexB = {0.0f, 0.0f};
    yVector2 backMapU = {0.0f, 0.0f};
    yVector2 backMapV = {0.0f, 0.0f};
    yVector2 backMapOrigin = {0.0f, 0.0f};
};
