/*
 * Turns record lines into scene objects and scene objects into one-line summaries for dumps. A
 * table at the end pairs each keyword with its summary function and its parser. A parser reads the
 * words after the name through a Cursor into a fresh object, runs that object's own preparation
 * step where it has one, and hands it to the data file. Once an object exists, failures pass
 * through Finish, which destroys it, so a half-read object is not registered. The failing step
 * sets the error text on the source, and the parsers just pass false up.
 */
#include "tools/VRNDataObjects.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>
#include <type_traits>
#include <vector>

#include "engine3d/yCamera.h"
#include "engine3d/yObjPolyhedra.h"
#include "engine3d/yObjRotAnim.h"
#include "engine3d/yObjSet.h"
#include "engine3d/yObjSideBySide.h"
#include "engine3d/yObjTransform.h"
#include "engine3d/yObjZLine.h"
#include "engine3d/yObjZPolygon.h"
#include "engine3d/yObjZPolyhedra.h"
#include "lib/gfx/yColor.h"
#include "lib/gfx/yGraphics.h"
#include "lib/res/yResManager.h"
#include "lib/res/yResTypes.h"
#include "tools/VRNDataBuilder.h"
#include "tools/VRNDataCursor.h"
#include "tools/VRNDataSource.h"
#include "tools/VRNDataTypes.h"

namespace {

// Gives "?" for a null resource as well as for an unnamed one, so the summaries can print optional
// or unfilled references without checking first.
std::string NameOf(const yRes* res)
{
    return res && res->name ? res->name : "?";
}

// Nine significant digits are enough to tell any two different floats apart, so a change in the
// last bit of a coordinate still shows in a dump.
std::string VectorText(const yVector3& v)
{
    return Format("(%.9g %.9g %.9g)", v.x, v.y, v.z);
}

// A fingerprint of a point table, so that dumps show changed geometry.
uint32_t Fingerprint(const void* data, size_t bytes)
{
    // Each byte is mixed in before the multiplication, so the result depends on the order of the
    // bytes as well as on their values: two swapped points change it. It works on the raw memory,
    // so 0.0 and -0.0 give different results although they compare equal. An empty table yields
    // the start value.
    uint32_t h = 2166136261u;
    const uint8_t* p = static_cast<const uint8_t*>(data);
    for (size_t i = 0; i < bytes; i++)
        h = (h ^ p[i]) * 16777619u;
    return h;
}

// Prints each anchor next to its own texture coordinates. The record line has another order, both
// anchors first and then both coordinate pairs, so this text can't be pasted back as a record.
std::string SideText(const yResTexture* material, int a, int b, const yVector2& ta,
                     const yVector2& tb)
{
    return Format("%s anchors %d (%.9g %.9g) %d (%.9g %.9g)", NameOf(material).c_str(), a, ta.x,
                  ta.y, b, tb.x, tb.y);
}

std::string DistanceText(float detail, float texture, const yObject* replacement)
{
    std::string s = Format("detail %.9g texture %.9g", detail, texture);
    if (replacement)
        s += " far -> " + NameOf(replacement);
    return s;
}

// --- summaries

std::string ZLineText(yRes* r)
{
    // The object stores half the length, so it is doubled here to show the number written in the
    // record: a length of 10 is held as 5 and printed as 10.
    auto* o = static_cast<yObjZLine*>(r);
    return Format("length %.9g detail %.9g pixel 0x%04x", o->halfLength * 2.0f, o->detailFactor,
                  o->pixel);
}

std::string TransformText(yRes* r)
{
    auto* o = static_cast<yObjTransform*>(r);
    return "-> " + NameOf(o->child) + Format(" scale %.9g x ", o->scale) + VectorText(o->axisX) +
           " y " + VectorText(o->axisY) + " at " + VectorText(o->translation);
}

std::string RotAnimText(yRes* r)
{
    auto* o = static_cast<yObjRotAnim*>(r);
    return "-> " + NameOf(o->child) + Format(" period %d", o->period);
}

std::string SetText(yRes* r)
{
    // Serves both set keywords. An empty set prints "0 children" with no colon, since the
    // separator is written together with each child.
    auto* o = static_cast<yObjSet*>(r);
    std::string s = Format("%d children", o->count);
    for (int i = 0; i < o->count; i++)
        s += (i ? ", " : ": ") + NameOf(o->children[i]) + " " + VectorText(o->offsets[i]);
    return s;
}

std::string SideBySideText(yRes* r)
{
    auto* o = static_cast<yObjSideBySide*>(r);
    return "plane " + VectorText(o->planePoint) + " normal " + VectorText(o->planeNormal) + ": " +
           NameOf(o->child1) + " " + VectorText(o->offset1) + " | " + NameOf(o->child2) + " " +
           VectorText(o->offset2);
}

std::string ZPolygonText(yRes* r)
{
    auto* o = static_cast<yObjZPolygon*>(r);
    std::string s = Format("%d points #%08x ", o->count,
                           Fingerprint(o->points, size_t(o->count) * sizeof(yVector2)));
    s += DistanceText(o->detailFactor, o->textureFactor, o->replacement);
    s += " side " + SideText(o->material, o->anchorA, o->anchorB, o->texA, o->texB);
    // The same function summarises one-sided and two-sided polygons. The cast at run time finds
    // out which one it has, and only the two-sided kind adds its back material, anchors and
    // coordinates.
    if (auto* xz = dynamic_cast<yObjXZPolygon*>(r))
        s += " back " + SideText(xz->backMaterial, xz->backAnchorA, xz->backAnchorB, xz->backTexA,
                                 xz->backTexB);
    return s;
}

// Works on both polygon types through the fields they share. The normal vertex exists in only one
// of them, so PolyhedraText appends it separately. The corner indices are hashed, which makes a
// changed corner order visible even when the count stays the same.
template <class Poly>
std::string PolysText(const Poly* polys, int polyCount)
{
    std::string s = Format("%d polygons", polyCount);
    for (int i = 0; i < polyCount; i++) {
        uint32_t indices = Fingerprint(polys[i].indices, size_t(polys[i].count) * sizeof(int));
        s += (i ? ", " : ": ") + Format("%d #%08x ", polys[i].count, indices);
        s += SideText(polys[i].material, polys[i].anchorA, polys[i].anchorB, polys[i].texA,
                      polys[i].texB);
    }
    return s;
}

std::string ZPolyhedraText(yRes* r)
{
    auto* o = static_cast<yObjZPolyhedra*>(r);
    return Format("%d points #%08x ", o->pointCount,
                  Fingerprint(o->points, size_t(o->pointCount) * sizeof(yVector2))) +
           DistanceText(o->detailFactor, o->textureFactor, o->replacement) + " " +
           PolysText(o->polys, o->polyCount);
}

std::string PolyhedraText(yRes* r)
{
    auto* o = static_cast<yObjPolyhedra*>(r);
    std::string s = Format("%d points #%08x ", o->pointCount,
                           Fingerprint(o->points, size_t(o->pointCount) * sizeof(yVector3))) +
                    DistanceText(o->detailFactor, o->textureFactor, o->replacement) + " " +
                    PolysText(o->polys, o->polyCount);
    // One number per polygon, in the order of the polygon list before it. Each is a position
    // within that polygon's index list, not an index into the object's points.
    std::string normals = " normal vertices";
    for (int i = 0; i < o->polyCount; i++)
        normals += Format(" %d", o->polys[i].normalVertex);
    return s + normals;
}

// --- text forms

// The line cursor with the fields of scene objects: vectors and polygon sides.
struct Cursor : VRNDataCursor {
    bool Vector(yVector3* v, const char* what)
    {
        return Float(&v->x, what) && Float(&v->y, what) && Float(&v->z, what);
    }
    // A polygon side: its material, two different anchor positions within
    // `count` points and their differing texture coordinates.
    bool Side(int count, yResTexture** material, int* a, int* b, yVector2* ta, yVector2* tb)
    {
        // Takes seven words: material, anchor a, anchor b, then two coordinates for each. The
        // callers pass a count of at least 1, and a count of 1 always fails below, because both
        // anchors can then only be 0. The anchors go through locals, so *a and *b are written only
        // when the whole side is valid, while the material and coordinates may already be filled
        // on failure.
        long la, lb;
        if (!Ref("texture", false, material) || !Int(0, count - 1, &la, "an anchor") ||
            !Int(0, count - 1, &lb, "an anchor") || !Float(&ta->x, "texture coordinates") ||
            !Float(&ta->y, "texture coordinates") || !Float(&tb->x, "texture coordinates") ||
            !Float(&tb->y, "texture coordinates"))
            return false;
        if (la == lb)
            return s->Fail("both anchors are corner %ld", la);
        // A difference in one component is enough: (0 0) and (0 1) pass, (0 1) and (0 1) fail.
        if (ta->x == tb->x && ta->y == tb->y)
            return s->Fail("both anchors have the texture coordinates (%g %g)", ta->x, ta->y);
        *a = int(la);
        *b = int(lb);
        return true;
    }
};

// Adds a filled object, or gives back what it holds when the line failed.
bool Finish(yRes* res, bool ok, VRNDataFile* file, const std::string& name, bool keep)
{
    if (!ok) {
        res->Unlink();  // not registered yet: drops the references and frees the arrays
        delete res;
        return false;
    }
    return file->Add(res, name.c_str(), keep);
}

// Returns null instead of throwing when memory runs out, so every parser tests the result before
// filling it.
template <class T>
T* New()
{
    return new (std::nothrow) T;
}

bool ParseZLine(VRNDataSource* s, size_t first, VRNDataFile* file, const std::string& name,
                bool keep)
{
    // Reads everything into locals before allocating. The object holds no references or arrays, so
    // a bad line can simply return without going through Finish.
    Cursor c = {s, first, file};
    float length, detail;
    long rgb[3];
    if (!c.Float(&length, "the length") || !c.Float(&detail, "the detail factor") ||
        !c.Int(0, 255, &rgb[0], "R G B") || !c.Int(0, 255, &rgb[1], "R G B") ||
        !c.Int(0, 255, &rgb[2], "R G B") || !c.End())
        return false;
    auto* o = New<yObjZLine>();
    if (!o)
        return file->Add(o, name.c_str(), keep);
    yRGBColor colour = {uint8_t(rgb[0]), uint8_t(rgb[1]), uint8_t(rgb[2]), 255};
    o->halfLength = length * 0.5f;
    o->detailFactor = detail;
    // The colour is converted once, at load time, by the graphics object of the file's manager.
    // The stored pixel therefore fits that graphics object's format, and the dump shows the
    // converted value rather than R G B.
    o->pixel = file->GetManager()->graphics->ColorToPixel(&colour);
    return file->Add(o, name.c_str(), keep);
}

bool ParseTransform(VRNDataSource* s, size_t first, VRNDataFile* file, const std::string& name,
                    bool keep)
{
    auto* o = New<yObjTransform>();
    if (!o)
        return file->Add(o, name.c_str(), keep);
    Cursor c = {s, first, file};
    float scale;
    yVector3 x, y, at;
    bool ok = c.Ref("obj", false, &o->child) && c.Float(&scale, "the scale") &&
              c.Vector(&x, "the x axis") && c.Vector(&y, "the y axis") &&
              c.Vector(&at, "the translation") && c.End();
    // Parallel or zero axes span no plane, so their cross product is zero: x (1 0 0) with y (2 0
    // 0) gives (0 0 0) and is refused. The test is exact, so axes that are merely close to
    // parallel pass.
    if (ok && LengthSquared(Cross(x, y)) == 0.0f)
        ok = s->Fail("the axes of %s are zero or parallel", name.c_str());
    if (ok)
        o->SetTransform(scale, &x, &y, &at);
    return Finish(o, ok, file, name, keep);
}

bool ParseRotAnim(VRNDataSource* s, size_t first, VRNDataFile* file, const std::string& name,
                  bool keep)
{
    auto* o = New<yObjRotAnim>();
    if (!o)
        return file->Add(o, name.c_str(), keep);
    Cursor c = {s, first, file};
    // Starts at 0 because it is copied into the object even when the line failed before reaching
    // it.
    long period = 0;
    bool ok = c.Ref("obj", false, &o->child) &&
              c.Int(INT32_MIN, INT32_MAX, &period, "the period") && c.End();
    o->period = int32_t(period);
    return Finish(o, ok, file, name, keep);
}

template <class Set>
bool ParseSet(VRNDataSource* s, size_t first, VRNDataFile* file, const std::string& name, bool keep)
{
    // Each entry takes four words, a child and its offset, so 8 words make 2 entries and no words
    // make an empty set. As the count comes from the length of the line, the loop below uses up
    // every word and no check for the end is needed.
    size_t fields = s->words.size() - first;
    if (fields % 4)
        return s->Fail("set %s needs a child and three numbers for each entry", name.c_str());
    if (fields / 4 > 32767)
        return s->Fail("set %s has more than 32767 children", name.c_str());
    auto* o = New<Set>();
    if (!o)
        return file->Add(o, name.c_str(), keep);
    int count = int(fields / 4);
    // The arrays are zeroed so that entries not yet read are null if a later one fails and the set
    // is torn down. At least one element is requested, because calloc may return null for a size
    // of zero, which would look like running out of memory.
    o->children = static_cast<yObject**>(calloc(std::max(count, 1), sizeof(yObject*)));
    o->offsets = static_cast<yVector3*>(calloc(std::max(count, 1), sizeof(yVector3)));
    bool ok = o->children && o->offsets;
    if (!ok)
        s->Fail("out of memory for set %s", name.c_str());
    else
        o->count = count;
    Cursor c = {s, first, file};
    for (int i = 0; ok && i < count; i++)
        ok = c.Ref("obj", false, &o->children[i]) && c.Vector(&o->offsets[i], "an offset");
    return Finish(o, ok, file, name, keep);
}

bool ParseSideBySide(VRNDataSource* s, size_t first, VRNDataFile* file, const std::string& name,
                     bool keep)
{
    auto* o = New<yObjSideBySide>();
    if (!o)
        return file->Add(o, name.c_str(), keep);
    Cursor c = {s, first, file};
    // The fields are read straight into the object. If the second child is bad, the reference to
    // the first is already held, and Finish releases it.
    bool ok = c.Vector(&o->planePoint, "the plane point") &&
              c.Vector(&o->planeNormal, "the plane normal") && c.Ref("obj", false, &o->child1) &&
              c.Vector(&o->offset1, "an offset") && c.Ref("obj", false, &o->child2) &&
              c.Vector(&o->offset2, "an offset") && c.End();
    o->Prepare();
    return Finish(o, ok, file, name, keep);
}

// The outline points that end a polygon line: pairs of numbers.
bool ParseOutline(Cursor* c, const std::string& name, std::vector<yVector2>* points)
{
    // Claims all the words from the cursor to the end of the line, so 8 words left make 4 points.
    // On success the cursor stands at the end, and ParseZPolygon moves it back to read the sides.
    size_t left = c->s->words.size() - c->i;
    if (left % 2 || left == 0)
        return c->s->Fail("%s needs its outline as pairs of numbers", name.c_str());
    if (left / 2 > size_t(kCameraMaxPolygonVertices))
        return c->s->Fail("%s has more than %d points", name.c_str(), kCameraMaxPolygonVertices);
    points->resize(left / 2);
    for (yVector2& p : *points) {
        if (!c->Float(&p.x, "a point") || !c->Float(&p.y, "a point"))
            return false;
    }
    return true;
}

bool ParseZPolygon(VRNDataSource* s, size_t first, VRNDataFile* file, const std::string& name,
                   bool keep)
{
    // The words before the first field are the keyword and the name, so first - 2 is the keyword.
    // Both polygon rows of the table share this parser, and only the keyword tells them apart.
    bool twoSided = s->words[first - 2] == "obj_xzpolygon";
    yObjZPolygon* o = twoSided ? New<yObjXZPolygon>() : New<yObjZPolygon>();
    if (!o)
        return file->Add(o, name.c_str(), keep);
    Cursor c = {s, first, file};
    // The anchors are checked against the outline, which comes last.
    bool ok = c.Float(&o->detailFactor, "the detail factor") &&
              c.Float(&o->textureFactor, "the texture factor") &&
              c.Ref("obj", true, &o->replacement);
    size_t sides = c.i;
    std::vector<yVector2> outline;
    if (ok) {
        // Skips the sides, seven words each, to reach the outline. With first at 2, the two
        // factors and the replacement take words 2 to 4 and the sides start at 5, so the outline
        // starts at 12, or at 19 with a back side. The comparison with the line length must come
        // before ParseOutline, whose unsigned subtraction would wrap round on a short line.
        c.i = sides + (twoSided ? 14 : 7);
        ok = c.i <= s->words.size()
                 ? ParseOutline(&c, name, &outline)
                 : s->Fail("the line ends before the outline of %s", name.c_str());
    }
    if (ok) {
        c.i = sides;
        int n = int(outline.size());
        ok = c.Side(n, &o->material, &o->anchorA, &o->anchorB, &o->texA, &o->texB);
        if (ok && twoSided) {
            auto* xz = static_cast<yObjXZPolygon*>(o);
            ok = c.Side(n, &xz->backMaterial, &xz->backAnchorA, &xz->backAnchorB, &xz->backTexA,
                        &xz->backTexB);
        }
    }
    if (ok) {
        o->points = static_cast<yVector2*>(malloc(outline.size() * sizeof(yVector2)));
        ok = o->points != nullptr || s->Fail("out of memory for %s", name.c_str());
    }
    // The count is set together with the points it describes. The mapping is computed last, when
    // points, anchors and texture coordinates are all in place.
    if (ok) {
        o->count = int(outline.size());
        memcpy(o->points, outline.data(), outline.size() * sizeof(yVector2));
        if (twoSided)
            static_cast<yObjXZPolygon*>(o)->ComputeMapping();
        else
            o->ComputeMapping();
    }
    return Finish(o, ok, file, name, keep);
}

// One polygon after its "|": side, [normal vertex,] indices into pointCount
// points. The anchors and the normal vertex are positions within it.
template <class Poly>
bool ParsePolygon(Cursor* c, int pointCount, Poly* poly)
{
    constexpr bool withNormal = std::is_same<Poly, yObjPolyhedraPoly>::value;
    size_t start = c->i;
    // Indices run to the next "|" or the end.
    size_t end = start;
    while (end < c->s->words.size() && c->s->words[end] != "|")
        end++;
    // Subtracts the seven words of the side and, where there is one, the normal vertex: 12 words
    // in an obj_polyhedra polygon leave 4 indices. The difference is made signed first, so a
    // polygon that is too short gives a negative number and is refused.
    long fields = long(end - start) - 7 - (withNormal ? 1 : 0);
    if (fields < 1)
        return c->s->Fail("a polygon needs its material, anchors, coordinates and points");
    int count = int(fields);
    if (count > std::min(pointCount, kCameraMaxPolygonVertices))
        return c->s->Fail("a polygon of %d points is larger than the %d points allowed", count,
                          std::min(pointCount, kCameraMaxPolygonVertices));
    poly->indices = static_cast<int*>(malloc(size_t(count) * sizeof(int)));
    if (!poly->indices)
        return c->s->Fail("out of memory for a polygon");
    // Side, normal vertex and indices together take exactly the words counted above, so on success
    // the cursor stops at the next "|" or at the end of the line. ParsePolyhedra relies on that.
    poly->count = count;
    if (!c->Side(count, &poly->material, &poly->anchorA, &poly->anchorB, &poly->texA, &poly->texB))
        return false;
    if constexpr (withNormal) {
        long k;
        if (!c->Int(0, count - 1, &k, "the normal vertex"))
            return false;
        poly->normalVertex = int(k);
    }
    for (int k = 0; k < count; k++) {
        long index;
        if (!c->Int(0, pointCount - 1, &index, "a point index"))
            return false;
        poly->indices[k] = int(index);
    }
    return true;
}

template <class Object, class Point, class Poly>
bool ParsePolyhedra(VRNDataSource* s, size_t first, VRNDataFile* file, const std::string& name,
                    bool keep)
{
    // Numbers per point, 2 or 3, taken from the size of the point type. This and the float pointer
    // used below require the point to be nothing but packed floats.
    constexpr int kAxes = sizeof(Point) / sizeof(float);
    auto* o = New<Object>();
    if (!o)
        return file->Add(o, name.c_str(), keep);
    Cursor c = {s, first, file};
    bool ok = c.Float(&o->detailFactor, "the detail factor") &&
              c.Float(&o->textureFactor, "the texture factor") &&
              c.Ref("obj", true, &o->replacement);
    // Points up to the first "|", then one polygon after each.
    size_t end = c.i;
    size_t polys = 0;
    // Counts the separators and moves end past each word before the first one. Without any "|" all
    // the remaining words are points. As end starts at the cursor, the subtraction below can't go
    // negative.
    for (size_t k = c.i; k < s->words.size(); k++) {
        if (s->words[k] == "|")
            polys++;
        else if (!polys)
            end = k + 1;
    }
    size_t numbers = end - c.i;
    if (ok && (numbers % kAxes || numbers / kAxes > 32767 || polys > 32767))
        ok = s->Fail(
            "%s needs its points as groups of %d numbers (at most 32767) and at most "
            "32767 polygons",
            name.c_str(), kAxes);
    if (ok) {
        // For example, 12 numbers make 4 points with three axes and 6 with two. Zeroed polygons
        // keep null index arrays until ParsePolygon fills them, so an object that fails halfway
        // can still be released. An object without points or polygons is accepted and still gets
        // one element of each array.
        size_t points = std::max<size_t>(numbers / kAxes, 1);
        o->points = static_cast<Point*>(calloc(points, sizeof(Point)));
        o->polys = static_cast<Poly*>(calloc(std::max<size_t>(polys, 1), sizeof(Poly)));
        ok = (o->points && o->polys) || s->Fail("out of memory for %s", name.c_str());
    }
    if (ok) {
        o->pointCount = int(numbers / kAxes);
        o->polyCount = int(polys);
        float* values = reinterpret_cast<float*>(o->points);
        for (size_t k = 0; ok && k < numbers; k++)
            ok = c.Float(&values[k], "a point");
    }
    for (int k = 0; ok && k < o->polyCount; k++) {
        c.i++;  // the "|"
        ok = ParsePolygon(&c, o->pointCount, &o->polys[k]);
    }
    if (ok) {
        // The type with three axes computes its mappings and the flat one is prepared instead.
        // Either step runs only after the last polygon was read without error.
        if constexpr (kAxes == 3)
            o->ComputeMappings();
        else
            o->Prepare();
    }
    return Finish(o, ok, file, name, keep);
}

// Each row holds the keyword, the summary function and the parser. The template arguments select
// the class a row builds, and for polyhedra the point and polygon types must match that class.
const VRNDataType kObjectTypes[] = {
    {"obj_transform", TransformText, ParseTransform},
    {"obj_rotanim", RotAnimText, ParseRotAnim},
    {"obj_zline", ZLineText, ParseZLine},
    {"obj_zpolygon", ZPolygonText, ParseZPolygon},
    {"obj_xzpolygon", ZPolygonText, ParseZPolygon},
    {"obj_set", SetText, ParseSet<yObjSet>},
    {"obj_set_sorted", SetText, ParseSet<yObjSetSorted>},
    {"obj_sidebyside", SideBySideText, ParseSideBySide},
    {"obj_zpolyhedra", ZPolyhedraText,
     ParsePolyhedra<yObjZPolyhedra, yVector2, yObjZPolyhedraPoly>},
    {"obj_polyhedra", PolyhedraText, ParsePolyhedra<yObjPolyhedra, yVector3, yObjPolyhedraPoly>},
};

}  // namespace

// The row count comes from the array itself, so a new type needs only a new row above.
const VRNDataTypeRows kObjectDataTypes = {kObjectTypes,
                                          sizeof kObjectTypes / sizeof kObjectTypes[0]};
