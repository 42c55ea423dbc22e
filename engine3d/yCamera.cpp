/*
 * Draws lit polygons and lines into a region as seen from a camera. Render turns the settings into
 * camera-space values for the sun and the spots and passes the view transform to the root object;
 * the drawing methods take points already in that space and rely on those values. Project clips an
 * outline and leaves its screen points in two shared arrays, which Fill then paints, so the two
 * must run as a pair. DrawPolygon puts the lighting between them; where a spot divides a polygon,
 * SplitPolygonBySpots projects and fills the pieces itself, overwriting the arrays, and
 * DrawPolygon then stops.
 */
#include "engine3d/yCamera.h"

#include <cmath>

#include "engine3d/yObject.h"
#include "lib/base/yError.h"
#include "lib/base/yMemoryStack.h"
#include "lib/gfx/yGraphics.h"
#include "lib/gfx/yRegion.h"
#include "lib/res/yResTypes.h"

namespace {

// Screen positions of the polygon being drawn; only one camera draws at a time.
float gScreenX[kCameraMaxPoints];
float gScreenY[kCameraMaxPoints];

// Axis distance c of a point and, where defined, its spot distance q.
struct SpotSample {
    float c;
    // A squared distance that grows off the axis; on the axis q is c * c, so it compares directly
    // with reach2 and fullRange2.
    float q;
    bool defined;
};

SpotSample SampleSpot(const yCamera::yCameraSpot& spot, const yVector3& p)
{
    yVector3 d = p - spot.positionCam;
    float a = Dot(d, spot.sideCam);
    float b = Dot(d, spot.upAxisCam);
    SpotSample s;
    s.c = Dot(d, spot.dirCam);
    // The 0.1 keeps the divisor below positive and away from zero; points level with the apex or
    // behind it get no spot distance.
    s.defined = s.c - spot.apex > 0.1f;
    s.q = s.defined
              ? s.c * s.c + (a * a * spot.sideFactor + b * b * spot.upFactor) / (s.c - spot.apex)
              : 0.0f;
    return s;
}

// What a spot adds to a polygon whose nearest spot distance is best.
float SpotContribution(const yCamera::yCameraSpot& spot, const yVector3* normal, float best)
{
    // dirCam runs away from the spot, so the minus makes f positive for a surface turned towards
    // it.
    float f = -Dot(*normal, spot.dirCam);
    float s = spot.brightSide + f * (f >= 0.0f ? spot.diffUp : spot.diffDown);
    // Full strength up to fullRange, then a linear fall to zero at reach. With fullRange 60, reach
    // 100 and best 6400 the distance is 80 and the factor (100 - 80) / 40 = 0.5.
    if (best > spot.fullRange2)
        s = s * (spot.reach - std::sqrt(best)) * spot.fadeFactor;
    return s;
}

// Room for the points of one split piece.
struct Piece {
    yVector3* points;
    int count;
    int room;

    void Append(const yVector3& p)
    {
        // Only a non-convex outline can cross the cut plane often enough to
        // fill the room; such extra points are dropped rather than overrun.
        if (count < room)
            points[count++] = p;
    }
};

}  // namespace

yCamera::yCamera()
    : memoryStack(nullptr),
      root(nullptr),
      clock(0),
      light{-0.2f, -0.5f, 1.0f},
      brightFacing(100.0f),
      brightSide(60.0f),
      brightAway(40.0f),
      position{0.0f, 0.0f, 0.0f},
      viewDirection{1.0f, 0.0f, 0.0f},
      up{0.0f, 0.0f, 1.0f},
      target(nullptr),
      centreX(0.0f),
      centreY(0.0f),
      scaleX(200.0f),
      scaleY(200.0f),
      near(2.0f),
      detailDistance(10000.0f),
      textureDistance(5000.0f),
      visibleArea(100.0f),
      spotCount(0),
      spots{},
      polygonCount(0),
      driver(nullptr),
      nearClip(1.8f),
      lightCam{0.0f, 0.0f, 0.0f},
      diffUp(0.0f),
      diffDown(0.0f)
{
}

// The rows are right, down and forward, to match screen y growing downwards: looking along +x with
// up +z gives right -y and down -z. up need not be perpendicular to viewDirection, but must not be
// parallel to it, or the cross product has no direction.
void yCamera::MakeViewTransform(yTransObj* out, const yVector3* position,
                                const yVector3* viewDirection, const yVector3* up, float scale)
{
    yVector3 row2 = Normalised(*viewDirection);
    yVector3 row0 = Normalised(Cross(row2, *up));
    yVector3 row1 = Cross(row2, row0);
    row0 *= scale;
    row1 *= scale;
    row2 *= scale;
    out->m = {row0.x, row0.y, row0.z, row1.x, row1.y, row1.z, row2.x, row2.y, row2.z};
    out->t = {-Dot(row0, *position), -Dot(row1, *position), -Dot(row2, *position)};
    out->scale = scale;
}

int yCamera::SpotsInUse() const
{
    // The array holds two; a larger count must not read past it.
    return spotCount < 0 ? 0 : spotCount > 2 ? 2 : spotCount;
}

int yCamera::Render()
{
    if (!target || !memoryStack || !root) {
        SetError("yCamera: invalid params\n");
        return 0;
    }
    driver = target->GetDriver();
    yTransObj view;
    MakeViewTransform(&view, &position, &viewDirection, &up, 1.0f);
    nearClip = 0.9f * near;
    // Directions take the matrix alone; positions, such as positionCam below, also get the
    // translation.
    lightCam = Normalised(view.m * light);
    diffUp = brightFacing - brightSide;
    diffDown = brightSide - brightAway;

    for (int i = 0; i < SpotsInUse(); i++) {
        yCameraSpot& s = spots[i];
        s.positionCam = view.m * s.position + view.t;
        s.dirCam = Normalised(view.m * s.direction);
        yVector3 upCam = view.m * s.up;
        // Two cross products make the axes perpendicular to dirCam even when the spot's up is only
        // roughly so.
        s.sideCam = Normalised(Cross(upCam, s.dirCam));
        s.upAxisCam = Cross(s.dirCam, s.sideCam);
        // Bounds for the quick test in LightBySpots, centred halfway along the lit length. Apex 0,
        // reach 100 and margin 10 give a centre 50 along the axis and a radius of 60.
        s.centreCam = s.positionCam + s.dirCam * ((s.apex + s.reach) / 2.0f);
        float half = (s.reach - s.apex) / 2.0f + s.margin;
        s.boundRadius2 = half * half;
        s.boundSide = s.halfWidth + s.margin;
        s.boundUp = s.halfHeight + s.margin;
        s.reach2 = s.reach * s.reach;
        // Keeps the cut plane at least a thousandth of the lit length past the apex, however small
        // cutDistance is.
        float lowCut = s.apex + 0.001f * (s.reach - s.apex);
        s.cut = lowCut > s.cutDistance ? lowCut : s.cutDistance;
        // Scales the off-axis terms so that the surface q = reach2 is at its widest sqrt(13 /
        // 13.5), about 98%, of halfWidth and halfHeight. This needs apex below reach and both half
        // sizes non-zero.
        float r2 = 3.0f * s.reach2 + s.apex * s.apex;
        float k = r2 * (std::sqrt(r2) + s.apex) - 12.0f * s.apex * s.reach2;
        s.sideFactor = k / (13.0f * s.halfWidth * s.halfWidth);
        s.upFactor = k / (13.0f * s.halfHeight * s.halfHeight);
        s.fullRange2 = s.fullRange * s.fullRange;
        s.fadeFactor = 1.0f / (s.reach - s.fullRange);
        s.diffUp = s.brightFacing - s.brightSide;
        s.diffDown = s.brightSide - s.brightAway;
    }
    return root->Visualize(this, &view);
}

// Clips against the near plane and returns the number of screen points, or 0 when there is nothing
// to draw.
int yCamera::Project(const yVector3* vertices, int count)
{
    if (count < 3)
        return 0;
    int n = 0;
    bool full = false;
    auto emit = [&](const yVector3& p, float z) {
        if (n == kCameraMaxPoints) {
            full = true;
            return;
        }
        gScreenX[n] = p.x * scaleX / z + centreX;
        gScreenY[n] = p.y * scaleY / z + centreY;
        n++;
    };
    // Starting from the last vertex makes the closing edge go through the same clipping as the
    // others.
    const yVector3* prev = &vertices[count - 1];
    bool prevVisible = prev->z > nearClip;
    for (int i = 0; i < count; i++) {
        const yVector3* v = &vertices[i];
        // Vertices between nearClip and near count as visible and are kept as they are; cut points
        // are made only on edges that run from below nearClip to beyond near. The divisors are
        // thus at least a tenth of near. With near 2, an edge from z 1 to z 3 is cut at (2 - 1) /
        // (3 - 1) = 0.5.
        bool visible = v->z > nearClip;
        if (visible) {
            if (!prevVisible && v->z > near)
                emit(*prev + (*v - *prev) * ((near - prev->z) / (v->z - prev->z)), near);
            emit(*v, v->z);
        } else if (prevVisible && prev->z > near) {
            emit(*v + (*prev - *v) * ((near - v->z) / (prev->z - v->z)), near);
        }
        prev = v;
        prevVisible = visible;
    }
    // An outline that does not fit is left out whole rather than cut.
    return n >= 3 && !full ? n : 0;
}

// Interpolates between three levels: brightAway at d = -1, brightSide at 0 and brightFacing at 1.
// With the defaults 40, 60 and 100, d = 0.5 gives 80 and d = -0.5 gives 50.
float yCamera::SunBrightness(const yVector3* normal) const
{
    float d = Dot(*normal, lightCam);
    return d >= 0.0f ? brightSide + d * diffUp : brightSide + d * diffDown;
}

// Adds each spot's light to *brightness. True means the caller still has to fill the polygon;
// false means it was divided and its pieces are already dealt with.
bool yCamera::LightBySpots(const yVector3* vertices, int count, yResTexture* material,
                           const yVector3* normal, const yVector3* texU, const yVector3* texV,
                           const yVector3* texOrigin, float* brightness)
{
    for (int k = 0; k < SpotsInUse(); k++) {
        const yCameraSpot& s = spots[k];
        // Only the first vertex is tested, so the margin in the bounds has to allow for polygons
        // that reach into the light from outside.
        yVector3 w = vertices[0] - s.centreCam;
        if (!(LengthSquared(w) < s.boundRadius2 && Dot(w, s.sideCam) < s.boundSide &&
              Dot(w, s.upAxisCam) < s.boundUp))
            continue;
        // Starting at reach2 means that best drops below it only if some vertex is within the
        // spot's range.
        float best = s.reach2;
        bool someNotBeyond = false;
        for (int i = 0; i < count; i++) {
            SpotSample sample = SampleSpot(s, vertices[i]);
            if (sample.defined && sample.q < best)
                best = sample.q;
            // Stays false when the whole polygon lies beyond the cut plane; it then takes the
            // spot's light undivided.
            if (!(sample.defined && sample.c > s.cut))
                someNotBeyond = true;
        }
        if (best < s.reach2) {
            if (s.split && someNotBeyond) {
                // Brightness so far holds the sun and the spots before k, so the division carries
                // on from k without adding them twice.
                SplitPolygonBySpots(vertices, count, material, normal, texU, texV, texOrigin,
                                    *brightness, k);
                return false;
            }
            *brightness += SpotContribution(s, normal, best);
            if (*brightness > 100.0f)
                *brightness = 100.0f;
        }
    }
    return true;
}

// Paints the points left by the latest Project call. When texU is given, texV and texOrigin must
// be too.
void yCamera::Fill(int points, yResTexture* material, float brightness, const yVector3* texU,
                   const yVector3* texV, const yVector3* texOrigin)
{
    if (texU && material->bitmap) {
        // A view ray through the pixel meets the texture plane where u = ray.a / ray.c and v =
        // ray.b / ray.c. Each product is linear in screen x and y, so the driver needs just two
        // slopes and a constant for each; the constants shift the origin from the screen centre to
        // pixel (0, 0).
        yVector3 a = Cross(*texV, *texOrigin);
        yVector3 b = Cross(*texOrigin, *texU);
        yVector3 c = Cross(*texU, *texV);
        float ax = a.x / scaleX, ay = a.y / scaleY;
        float bx = b.x / scaleX, by = b.y / scaleY;
        float cx = c.x / scaleX, cy = c.y / scaleY;
        target->TexturePolygonF(
            gScreenX, gScreenY, points, material->bitmap, material->hasKey != 0, material->key,
            brightness, ax, ay, a.z - ax * centreX - ay * centreY, bx, by,
            b.z - bx * centreX - by * centreY, cx, cy, c.z - cx * centreX - cy * centreY);
        return;
    }
    uint32_t pixel = material->unlit ? material->color : driver->Shade(material->color, brightness);
    if (material->blended)
        target->BlendPolygonF(gScreenX, gScreenY, points, pixel, material->blendPercent);
    else
        target->FillPolygonF(gScreenX, gScreenY, points, pixel);
}

void yCamera::DrawPolygon(const yVector3* vertices, int count, yResTexture* material,
                          const yVector3* normal, const yVector3* texU, const yVector3* texV,
                          const yVector3* texOrigin)
{
    // Counted before clipping, so polygons that turn out invisible are included.
    polygonCount++;
    int points = Project(vertices, count);
    if (!points)
        return;
    // Unlit materials keep this full brightness, and their normal is not read.
    float brightness = 100.0f;
    if (!material->unlit) {
        brightness = SunBrightness(normal);
        if (!LightBySpots(vertices, count, material, normal, texU, texV, texOrigin, &brightness))
            return;
    }
    Fill(points, material, brightness, texU, texV, texOrigin);
}

void yCamera::DrawFlatPolygon(const yVector3* vertices, int count, yResTexture* material,
                              const yVector3* normal)
{
    // Without texture vectors Fill takes its plain colour branch, even if the material has a
    // bitmap.
    DrawPolygon(vertices, count, material, normal, nullptr, nullptr, nullptr);
}

// Handles one spot and passes the polygon, or its two pieces, on to the next spot by recursion.
// brightness holds the light gathered so far; the last level draws.
void yCamera::SplitPolygonBySpots(const yVector3* vertices, int count, yResTexture* material,
                                  const yVector3* normal, const yVector3* texU,
                                  const yVector3* texV, const yVector3* texOrigin, float brightness,
                                  int spot)
{
    if (spot >= SpotsInUse() || material->unlit) {
        // Pieces have outlines of their own, so each is projected afresh before it is filled.
        int points = Project(vertices, count);
        if (points)
            Fill(points, material, brightness, texU, texV, texOrigin);
        return;
    }
    if (count < 1)
        return;
    // With no room for the pieces, this spot's light is skipped and the polygon goes on whole.
    if (!memoryStack) {
        SplitPolygonBySpots(vertices, count, material, normal, texU, texV, texOrigin, brightness,
                            spot + 1);
        return;
    }
    // Two arrays of count + 20 points at 12 bytes each need 24 * count + 480 bytes, which this
    // covers: 576 of 1056 for a quad. The frame has to last through the recursive calls, since
    // they read the pieces from it.
    yStackFrame frame(memoryStack, uint64_t(count) * 24 + 960);
    if (!frame) {
        // An exhausted stack leaves this spot out; the frame draws on.
        ClearError();
        SplitPolygonBySpots(vertices, count, material, normal, texU, texV, texOrigin, brightness,
                            spot + 1);
        return;
    }
    uint64_t room = uint64_t(count) + 20;
    yVector3* base = frame.As<yVector3>();
    Piece front{base, 0, int(room)};
    Piece back{base + room, 0, int(room)};

    const yCameraSpot& s = spots[spot];
    float best = s.reach2;
    const yVector3* prev = &vertices[count - 1];
    float prevC = SampleSpot(s, *prev).c;
    for (int i = 0; i < count; i++) {
        const yVector3& v = vertices[i];
        SpotSample sample = SampleSpot(s, v);
        if (sample.defined && sample.q < best)
            best = sample.q;
        float c = sample.c;
        if (c > s.cut) {
            // The edge comes from behind the plane to beyond it. Its crossing point goes into both
            // pieces so that they meet without a gap: with cut 10, c 14 and prevC 6 it lies 4 / 8
            // = 0.5 of the way from v to prev.
            if (prevC <= s.cut) {
                if (c - prevC > 0.0001f) {
                    yVector3 x = v + (*prev - v) * ((c - s.cut) / (c - prevC));
                    front.Append(x);
                    back.Append(x);
                } else {
                    // The ends are almost level, so dividing by their difference would be
                    // unstable; v itself serves as the shared point.
                    back.Append(v);
                }
            }
            front.Append(v);
        } else {
            if (prevC > s.cut) {
                if (prevC - c > 0.0001f) {
                    // The same formula as above works in this direction, since both differences
                    // are now negative and the ratio stays positive.
                    yVector3 x = v + (*prev - v) * ((c - s.cut) / (c - prevC));
                    front.Append(x);
                    back.Append(x);
                } else {
                    front.Append(v);
                }
            }
            back.Append(v);
        }
        prev = &v;
        prevC = c;
    }

    if (best < s.reach2) {
        float lit = brightness + SpotContribution(s, normal, best);
        if (lit > 100.0f)
            lit = 100.0f;
        // Only the piece beyond the cut plane gets the spot's light; the other keeps the old
        // brightness. A piece with fewer than three points has no area and is dropped, as when all
        // vertices lie on one side.
        if (s.split) {
            if (front.count >= 3)
                SplitPolygonBySpots(front.points, front.count, material, normal, texU, texV,
                                    texOrigin, lit, spot + 1);
            if (back.count >= 3)
                SplitPolygonBySpots(back.points, back.count, material, normal, texU, texV,
                                    texOrigin, brightness, spot + 1);
        } else {
            SplitPolygonBySpots(vertices, count, material, normal, texU, texV, texOrigin, lit,
                                spot + 1);
        }
    } else {
        SplitPolygonBySpots(vertices, count, material, normal, texU, texV, texOrigin, brightness,
                            spot + 1);
    }
}

// Draws nothing unless at least one end is beyond near. The ends are ordered so that b is such an
// end and only a can need cutting.
void yCamera::DrawClippedLine(const yVector3* p1, const yVector3* p2, uint32_t pixel)
{
    yVector3 a, b;
    float az, bz;
    if (p1->z > near && p2->z > near) {
        a = *p1;
        b = *p2;
    } else {
        if (p2->z > near) {
            b = *p2;
            a = *p1;
        } else if (p1->z > near) {
            b = *p1;
            a = *p2;
        } else {
            return;
        }
    }
    az = a.z;
    bz = b.z;
    // An end between nearClip and near is left alone, as in Project. With near 2, a at z 1 and b
    // at z 5, the cut is (2 - 1) / (5 - 1) = 0.25 of the way to b.
    if (az <= nearClip) {
        a = a + (b - a) * ((near - a.z) / (b.z - a.z));
        az = near;
    }
    target->LineF(a.x * scaleX / az + centreX, a.y * scaleY / az + centreY,
                  b.x * scaleX / bz + centreX, b.y * scaleY / bz + centreY, pixel);
}

void yCamera::DrawLine(const yVector3* p1, const yVector3* p2, uint32_t pixel)
{
    yVector3 d = *p2 - *p1;
    // A line has no normal, so this takes the vector perpendicular to it that lies in the plane of
    // the line and the view axis and faces the viewer. For d = (1, 0, 0) it is (0, 0, -1).
    yVector3 n = {d.x * d.z, d.y * d.z, -(d.x * d.x + d.y * d.y)};
    float length = Length(n);
    // A line along the view axis, or one of no length, makes n vanish; the normal (0, 0, -1)
    // stands in and avoids a division by zero.
    float cosine = length < 0.000001f ? -lightCam.z : Dot(n, lightCam) / length;
    float brightness =
        cosine >= 0.0f ? brightSide + cosine * diffUp : brightSide + cosine * diffDown;
    DrawClippedLine(p1, p2, driver->Shade(pixel, brightness));
}

void yCamera::DrawLineUnlit(const yVector3* p1, const yVector3* p2, uint32_t pixel)
{
    DrawClippedLine(p1, p2, pixel);
}

// Undoes Project's mapping at depth 1 for the corners of the target's clip rectangle, giving unit
// rays in camera space. It needs a target but no earlier Render. With centreX 320 and scaleX 200,
// a left edge at 0 gives x = -1.6 before normalising.
void yCamera::GetCornerRays(yVector3* topLeft, yVector3* bottomLeft, yVector3* topRight,
                            yVector3* bottomRight)
{
    float x1 = (float(target->GetClipX1()) - centreX) / scaleX;
    float y1 = (float(target->GetClipY1()) - centreY) / scaleY;
    float x2 = (float(target->GetClipX2()) - centreX) / scaleX;
    float y2 = (float(target->GetClipY2()) - centreY) / scaleY;
    *topLeft = Normalised({x1, y1, 1.0f});
    *bottomLeft = Normalised({x1, y2, 1.0f});
    *topRight = Normalised({x2, y1, 1.0f});
    *bottomRight = Normalised({x2, y2, 1.0f});
}
