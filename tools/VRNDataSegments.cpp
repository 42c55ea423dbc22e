/*
 * Builds terrain segments and skies from one-line text records, and describes loaded ones in one
 * line each; the table at the end ties a type name to both functions. A parser allocates its
 * resource, reads the fields in their written order through a cursor, lets the resource derive its
 * computed values and passes it to Finish. Forms with points first count the words ahead to size
 * their arrays. The flag ok carries a failure through the remaining steps, so a partly filled
 * resource still reaches Finish, which deletes it instead of adding it.
 */
#include "tools/VRNDataSegments.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "engine3d/yCamera.h"
#include "engine3d/yObjSegFlatPoly.h"
#include "engine3d/yObjSegPolyhedra.h"
#include "engine3d/yObjSegWater.h"
#include "engine3d/yObjSky.h"
#include "lib/base/yError.h"
#include "lib/gfx/yColor.h"
#include "lib/gfx/yGraphics.h"
#include "lib/res/yResManager.h"
#include "lib/res/yResTypes.h"
#include "tools/VRNDataBuilder.h"
#include "tools/VRNDataCursor.h"
#include "tools/VRNDataSource.h"
#include "tools/VRNDataTypes.h"

namespace {

// Gives a printable word for a null reference as well as for an unnamed resource.
const char* NameOf(const yRes* res)
{
    return res && res->name ? res->name : "-";
}

// The line cursor with the fields of segments: colours, sides and corners.
struct Cursor : VRNDataCursor {
    bool Pixel(uint32_t* out)
    {
        int r, g, b;
        if (!Need("a colour") || i + 3 > s->words.size() || !s->Rgb(i, &r, &g, &b))
            return false;
        // The cursor moves only once all three channels have been read.
        i += 3;
        // The colour becomes a pixel value of the graphics that belongs to the file's manager, so
        // the stored number depends on that pixel format.
        yRGBColor c = {uint8_t(r), uint8_t(g), uint8_t(b), 255};
        *out = file->GetManager()->graphics->ColorToPixel(&c);
        return true;
    }
    // A side: material, anchors within `count` corners, texture coordinates.
    bool Side(int count, yResTexture** material, int* a, int* b, float* mapping)
    {
        // Anchors are positions in this polygon's own outline, not indices into the point list: a
        // square accepts 0 to 3, however many points there are.
        if (!Ref("texture", false, material) || !Int(0, count - 1, a, "an anchor") ||
            !Int(0, count - 1, b, "an anchor"))
            return false;
        // Filled in the order u and v at anchor a, then u and v at anchor b.
        for (int k = 0; k < 4; k++) {
            if (!Float(&mapping[k], "texture coordinates"))
                return false;
        }
        // The mapping is derived from the difference between the two anchors, so neither the
        // corners nor the texture coordinates may coincide. Coordinates 0 0 and 64 0 pass, because
        // one of the two differs.
        if (*a == *b || (mapping[0] == mapping[2] && mapping[1] == mapping[3]))
            return s->Fail("the anchors need two corners with different texture coordinates");
        return true;
    }
    // The corners of a polygon: `count` indices into pointCount points.
    bool Indices(int count, int pointCount, int** out)
    {
        *out = static_cast<int*>(malloc(size_t(std::max(count, 1)) * sizeof(int)));
        // The array is stored through out before any index is read, so after a bad index it
        // already belongs to the polygon and is not freed here.
        if (!*out)
            return s->Fail("out of memory for a polygon");
        // Checks each index against the point list; the same point may appear more than once.
        for (int k = 0; k < count; k++) {
            if (!Int(0, pointCount - 1, &(*out)[k], "a point index"))
                return false;
        }
        return true;
    }
};

// Adds a filled resource, or gives back what it holds when the line failed.
bool Finish(yRes* res, bool ok, VRNDataFile* file, const std::string& name, bool keep)
{
    if (!ok) {
        // May meet a resource filled only in part. The parsers therefore store arrays in it as
        // soon as they are allocated, and set the counts only when both arrays exist.
        res->Unlink();
        delete res;
        return false;
    }
    return file->Add(res, name.c_str(), keep);
}

// The fields every segment kind here starts with.
bool SegmentHead(Cursor* c, yObjSegCell* seg)
{
    // The chain stops at the first failure and follows the order of the words in the line, so
    // moving a term changes the text form. Only the replacement may be left out with "-".
    return c->Ref("segattribute", false, &seg->attribute) &&
           c->Float(&seg->cellSize, "the cell size") &&
           (seg->cellSize > 0.0f || c->s->Fail("the cell size must be positive")) &&
           c->Float(&seg->detailFactor, "the detail factor") &&
           c->Float(&seg->textureFactor, "the texture factor") &&
           c->Ref("obj_seg", true, &seg->replacement);
}

// Placed objects: none in the text forms, but the readers want the arrays.
bool NoObjects(VRNDataSource* s, yObject*** objects, yVector3** offsets)
{
    *objects = static_cast<yObject**>(calloc(1, sizeof(yObject*)));
    // Polyhedra pass null here, since they take only the object array. One zeroed element is
    // allocated so that the pointer is not null even without objects.
    if (offsets)
        *offsets = static_cast<yVector3*>(calloc(1, sizeof(yVector3)));
    return (*objects && (!offsets || *offsets)) || s->Fail("out of memory");
}

// A line such as "0 0 10 0 10 10 | mat 0 1 0 0 64 0 0 1 2" after the head has 6 numbers and one
// bar, hence 3 points and 1 polygon. The polygon's 10 words less 7 for its side leave 3 corners.
bool ParseFlatPoly(VRNDataSource* s, size_t first, VRNDataFile* file, const std::string& name,
                   bool keep)
{
    auto* seg = new (std::nothrow) yObjSegFlatPoly;
    if (!seg)
        return file->Add(seg, name.c_str(), keep);
    Cursor c = {s, first, file};
    bool ok = SegmentHead(&c, seg) && NoObjects(s, &seg->objects, &seg->offsets);
    // Both calls only look ahead: the cursor still stands at the first point when the points are
    // read below.
    size_t numbers = ok ? c.Run() : 0, polys = ok ? c.Bars() : 0;
    if (ok && (numbers % 2 || numbers / 2 > 32767 || polys > 32767))
        ok = s->Fail("%s needs its points as pairs (at most 32767) and at most 32767 polygons",
                     name.c_str());
    if (ok) {
        // At least one element is requested, as calloc may return null for none, which would look
        // like a lack of memory. The zeroed polygons have null indices until their turn comes.
        seg->points =
            static_cast<yVector2*>(calloc(std::max<size_t>(numbers / 2, 1), sizeof(yVector2)));
        seg->polys = static_cast<ySegFlatPolygon*>(
            calloc(std::max<size_t>(polys, 1), sizeof(ySegFlatPolygon)));
        ok = (seg->points && seg->polys) || s->Fail("out of memory for %s", name.c_str());
    }
    if (ok) {
        // Set only now that both arrays exist, so a count never describes an array that could not
        // be allocated.
        seg->pointCount = int(numbers / 2);
        seg->polyCount = int(polys);
        for (int k = 0; ok && k < seg->pointCount; k++)
            ok = c.Float(&seg->points[k].x, "a point") && c.Float(&seg->points[k].y, "a point");
    }
    // A polygon may have neither more corners than there are points nor more than the camera
    // takes. With only 2 points the limit is 2, and any polygon fails the minimum of 3.
    int largest = std::min(seg->pointCount, kCameraMaxPolygonVertices);
    for (int p = 0; ok && p < seg->polyCount; p++) {
        ySegFlatPolygon& poly = seg->polys[p];
        c.i++;  // the "|"
        // The side takes 7 words: the material, two anchors and four texture coordinates. The cast
        // comes before the subtraction, so a polygon of 5 words gives -2 and is refused instead of
        // wrapping to a huge count.
        int count = int(c.Run()) - 7;
        if (count < 3 || count > largest) {
            ok = s->Fail("a polygon needs its side and 3 to %d corners", largest);
            break;
        }
        poly.count = count;
        ok = c.Side(count, &poly.material, &poly.anchorA, &poly.anchorB, poly.mapping) &&
             c.Indices(count, seg->pointCount, &poly.indices);
    }
    ok = ok && c.End();
    // Runs after the last polygon, because it needs the points, the indices and the anchors
    // together. It can still fail on a line whose words were all valid.
    if (ok && !seg->DeriveAxes(s->path.c_str())) {
        ok = s->Fail("%s: a polygon's corners give no texture mapping", name.c_str());
    }
    return Finish(seg, ok, file, name, keep);
}

// Works like the flat form, but a point has four numbers and a face has 8 words before its
// corners. 16 numbers make 4 points, and a face of 12 words has 4 corners.
bool ParsePolyhedra(VRNDataSource* s, size_t first, VRNDataFile* file, const std::string& name,
                    bool keep)
{
    auto* seg = new (std::nothrow) yObjSegPolyhedra;
    if (!seg)
        return file->Add(seg, name.c_str(), keep);
    Cursor c = {s, first, file};
    bool ok = SegmentHead(&c, seg) && NoObjects(s, &seg->objects, nullptr);
    size_t numbers = ok ? c.Run() : 0, faces = ok ? c.Bars() : 0;
    if (ok && (numbers % 4 || numbers / 4 > 32767 || faces > 32767))
        ok = s->Fail(
            "%s needs its points as groups of x y z mode (at most 32767) and at most "
            "32767 faces",
            name.c_str());
    if (ok) {
        seg->points = static_cast<ySegPolyhedraPoint*>(
            calloc(std::max<size_t>(numbers / 4, 1), sizeof(ySegPolyhedraPoint)));
        seg->faces = static_cast<ySegPolyhedraFace*>(
            calloc(std::max<size_t>(faces, 1), sizeof(ySegPolyhedraFace)));
        ok = (seg->points && seg->faces) || s->Fail("out of memory for %s", name.c_str());
    }
    if (ok) {
        seg->vertexCount = int(numbers / 4);
        seg->faceCount = int(faces);
        for (int k = 0; ok && k < seg->vertexCount; k++) {
            ySegPolyhedraPoint& p = seg->points[k];
            // The mode is kept within the range of a signed 16-bit number.
            ok = c.Float(&p.x, "a point") && c.Float(&p.y, "a point") && c.Float(&p.z, "a point") &&
                 c.Int(-32768, 32767, &p.mode, "a height mode");
        }
    }
    int largest = std::min(seg->vertexCount, kCameraMaxPolygonVertices);
    for (int f = 0; ok && f < seg->faceCount; f++) {
        ySegPolyhedraFace& face = seg->faces[f];
        c.i++;  // the "|"
        int count = int(c.Run()) - 8;
        if (count < 3 || count > largest) {
            ok = s->Fail("a face needs its side, its normal vertex and 3 to %d corners", largest);
            break;
        }
        face.count = count;
        // The normal vertex is again a position in the face's outline, below count, while the
        // indices after it refer to the whole point list.
        ok = c.Side(count, &face.material, &face.anchorA, &face.anchorB, face.mapping) &&
             c.Int(0, count - 1, &face.normalVertex, "the normal vertex") &&
             c.Indices(count, seg->vertexCount, &face.indices);
    }
    ok = ok && c.End();
    // The gradients are computed from the finished faces, so this is skipped when a face was left
    // unread.
    if (ok)
        seg->DeriveGradients();
    return Finish(seg, ok, file, name, keep);
}

bool ParseWater(VRNDataSource* s, size_t first, VRNDataFile* file, const std::string& name,
                bool keep)
{
    auto* seg = new (std::nothrow) yObjSegWater;
    if (!seg)
        return file->Add(seg, name.c_str(), keep);
    Cursor c = {s, first, file};
    bool ok = SegmentHead(&c, seg) && NoObjects(s, &seg->objects, &seg->offsets) &&
              c.Ref("obj_seg", true, &seg->dryVariant) &&
              c.Float(&seg->shoreHeight, "the shore height");
    // The line must name one texture per entry of the materials array, in the array's order. After
    // a failure the loop goes on but reads nothing more.
    for (ySegWaterMaterial& m : seg->materials) {
        ok = ok && c.Ref("texture", false, &m.material);
        // Has no word in the text form, so it is set here, before DeriveGradients runs.
        m.mapping[3] = 64.0f;
    }
    ok = ok && c.End();
    if (ok)
        seg->DeriveGradients();
    return Finish(seg, ok, file, name, keep);
}

// Reads the part both sky kinds share and leaves the cursor behind it. It does not check for the
// end of the line, because the star form goes on from there; each caller calls End itself.
bool SkyFields(Cursor* c, yObjSky* sky, const std::string& name)
{
    bool ok = c->Float(&sky->radiusA, "the radius") && c->Float(&sky->heightB, "the height") &&
              c->Float(&sky->dropC, "the drop") && c->Ref("texture", false, &sky->floorMaterial) &&
              c->Float(&sky->floorScaleX, "the floor scale") &&
              c->Float(&sky->floorScaleY, "the floor scale") &&
              c->Ref("texture", false, &sky->bandMaterial) &&
              c->Float(&sky->bandLengthUnit, "the band length unit") &&
              c->Float(&sky->bandHeightUnit, "the band height unit") &&
              c->Ref("texture", false, &sky->ceilingMaterial) &&
              c->Float(&sky->ceilingScaleX, "the ceiling scale") &&
              c->Float(&sky->ceilingScaleY, "the ceiling scale") &&
              c->Float(&sky->drawnHeight, "the drawn height") &&
              c->Int(3, kSkyMaxSegments, &sky->segments, "the segments") &&
              c->Int(0, kSkyMaxDomeRings, &sky->domeRings, "the dome rings");
    // Derive runs only when every field has been read, and a refusal by it is reported as a fault
    // of the line.
    if (ok && !sky->Derive(name.c_str()))
        ok = c->s->Fail(
            "%s: the height, the band length unit and a dome's ceiling scale must "
            "not be 0",
            name.c_str());
    return ok;
}

bool ParseSky(VRNDataSource* s, size_t first, VRNDataFile* file, const std::string& name, bool keep)
{
    auto* sky = new (std::nothrow) yObjSky;
    if (!sky)
        return file->Add(sky, name.c_str(), keep);
    Cursor c = {s, first, file};
    bool ok = SkyFields(&c, sky, name) && c.End();
    return Finish(sky, ok, file, name, keep);
}

bool ParseStarSky(VRNDataSource* s, size_t first, VRNDataFile* file, const std::string& name,
                  bool keep)
{
    auto* sky = new (std::nothrow) yObjSkyWithStars;
    if (!sky)
        return file->Add(sky, name.c_str(), keep);
    Cursor c = {s, first, file};
    // Read as a long and narrowed to int32_t below; the limits given to Int make that narrowing
    // exact.
    long seed = 0;
    // The lowest seed is written as -2147483647L - 1 because 2147483648 itself does not fit a
    // 32-bit long. Need comes last, so that the word at the cursor exists when it is compared
    // below.
    bool ok =
        SkyFields(&c, sky, name) && c.Int(0, kSkyMaxStars, &sky->starCount, "the star count") &&
        c.Pixel(&sky->starPixel) && c.Float(&sky->starDistance, "the star distance") &&
        c.Float(&sky->smallestSize, "the smallest size") &&
        c.Float(&sky->largestSize, "the largest size") &&
        c.Float(&sky->lowestHeight, "the lowest height") &&
        c.Int(-2147483647L - 1, 2147483647L, &seed, "the seed") && c.Need("'everywhere' or 'key'");
    sky->seed = int32_t(seed);
    if (ok && s->words[c.i] == "everywhere") {
        c.i++;
        sky->drawEverywhere = true;
    } else if (ok && s->words[c.i] == "key") {
        // Only this choice is followed by a colour, so the two forms differ in length by three
        // words.
        c.i++;
        sky->drawEverywhere = false;
        ok = c.Pixel(&sky->backgroundKey);
    } else if (ok) {
        ok = s->Fail("'%s' is neither 'everywhere' nor 'key'", s->words[c.i].c_str());
    }
    ok = ok && c.End();
    // Written as a negated comparison, so equal values are refused too: a distance of 100 needs a
    // lowest height below 100.
    if (ok && !(sky->lowestHeight < sky->starDistance))
        ok = s->Fail("the lowest star height must lie below the star distance");
    // Comes after all checks, since the stars are generated from the fields read above.
    if (ok && !sky->GenerateStars(name.c_str())) {
        std::string text = GetError();
        // Drops the last character of the error text. For an empty text size() - 1 wraps to the
        // largest value, and substr then returns an empty string.
        ok = s->Fail("%s", text.substr(0, text.size() - 1).c_str());
    }
    return Finish(sky, ok, file, name, keep);
}

// --- summaries

std::string SegHeadText(const yObjSegCell* seg)
{
    return Format("attribute %s cell %g detail %g texture %g replacement %s",
                  NameOf(seg->attribute), double(seg->cellSize), double(seg->detailFactor),
                  double(seg->textureFactor), NameOf(seg->replacement));
}

// Lists the material and the corner count of each polygon but no coordinates, so the summary
// cannot be read back as a source line. One triangle ends in "points 3 polygons 1 | mat 3".
std::string FlatPolyText(yRes* res)
{
    auto* s = static_cast<yObjSegFlatPoly*>(res);
    std::string text = SegHeadText(s) + Format(" objects %d points %d polygons %d", s->objectCount,
                                               s->pointCount, s->polyCount);
    for (int p = 0; p < s->polyCount; p++)
        text += Format(" | %s %d", NameOf(s->polys[p].material), s->polys[p].count);
    return text;
}

std::string PolyhedraText(yRes* res)
{
    auto* s = static_cast<yObjSegPolyhedra*>(res);
    std::string text = SegHeadText(s) + Format(" objects %d vertices %d faces %d", s->objectCount,
                                               s->vertexCount, s->faceCount);
    for (int f = 0; f < s->faceCount; f++)
        text += Format(" | %s %d", NameOf(s->faces[f].material), s->faces[f].count);
    return text;
}

std::string WaterText(yRes* res)
{
    auto* s = static_cast<yObjSegWater*>(res);
    std::string text =
        SegHeadText(s) + Format(" objects %d dry %s shore %g materials", s->objectCount,
                                NameOf(s->dryVariant), double(s->shoreHeight));
    // Prints the textures in the order in which ParseWater reads them.
    for (const ySegWaterMaterial& m : s->materials)
        text += std::string(" ") + NameOf(m.material);
    return text;
}

std::string SkyText(yRes* res)
{
    auto* s = static_cast<yObjSky*>(res);
    std::string text = Format(
        "radius %g height %g drop %g floor %s band %s ceiling %s drawn %g segments %d dome %d",
        double(s->radiusA), double(s->heightB), double(s->dropC), NameOf(s->floorMaterial),
        NameOf(s->bandMaterial), NameOf(s->ceilingMaterial), double(s->drawnHeight), s->segments,
        s->domeRings);
    // Both sky kinds share this function, so the type name decides. Without the test, the cast
    // below would read star fields that a plain sky does not have.
    if (strcmp(res->GetTypeName(), "obj_sky_with_stars") == 0) {
        auto* stars = static_cast<yObjSkyWithStars*>(res);
        // %04X pads to four digits but does not cut: a 16-bit pixel shows as F81F, a wider one
        // with more digits. The temporary string behind c_str() lives until the whole statement
        // ends, so the pointer holds during the call.
        text += Format(" stars %d pixel %04X distance %g sizes %g..%g lowest %g seed %d %s",
                       int(stars->starCount), unsigned(stars->starPixel),
                       double(stars->starDistance), double(stars->smallestSize),
                       double(stars->largestSize), double(stars->lowestHeight), int(stars->seed),
                       stars->drawEverywhere
                           ? "everywhere"
                           : Format("key %04X", unsigned(stars->backgroundKey)).c_str());
    }
    return text;
}

// Each row gives the type name, the summary function and the parser. A summary casts the resource
// without a check, so a row must pair a name with the functions for that very class.
const VRNDataType kSegmentTypes[] = {
    {"obj_seg_flat_poly", FlatPolyText, ParseFlatPoly},
    {"obj_seg_polyhedra", PolyhedraText, ParsePolyhedra},
    {"obj_seg_water", WaterText, ParseWater},
    {"obj_sky", SkyText, ParseSky},
    {"obj_sky_with_stars", SkyText, ParseStarSky},
};

}  // namespace

// The count is taken from the array, so a new row needs no change here.
const VRNDataTypeRows kSegmentDataTypes = {kSegmentTypes,
                                           sizeof kSegmentTypes / sizeof kSegmentTypes[0]};
