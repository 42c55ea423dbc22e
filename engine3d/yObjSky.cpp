/*
 * Draws the backdrop of a level and, in the derived class, stars over it. Read takes the stored
 * fields in stream order and Derive turns them into ring corners, heights and texture steps.
 * Visualize uses these unchecked, so Derive has to succeed after a field changes and before
 * drawing. Floor and ceiling or dome are drawn first, then the band. The star class adds a table
 * that GenerateStars builds repeatably from the seed and that its Visualize writes straight into
 * the target region.
 */
#include "engine3d/yObjSky.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <new>

#include "engine3d/yCamera.h"
#include "lib/base/yError.h"
#include "lib/base/yMemoryStack.h"
#include "lib/base/yStream.h"
#include "lib/gfx/yGraphics.h"
#include "lib/gfx/yRegion.h"
#include "lib/res/yResTypes.h"

#pragma GCC diagnostic error "-Wdouble-promotion"

namespace {

constexpr float kPi = 3.14159265f;

bool Usable(float divisor)
{
    return divisor != 0.0f && std::isfinite(divisor);
}

// The texture vectors that give three corners their texture coordinates;
// false when the coordinates lie on one line.
bool SolveTextureAxes(const yVector3* p, const yVector2* t, yVector3* u, yVector3* v,
                      yVector3* origin)
{
    // Each edge is a sum of texture steps: e1 = du1 u + dv1 v and e2 = du2 u + dv2 v, solved by
    // determinants. Corners (0,0,0), (2,0,0), (0,3,0) with coordinates (0,0), (1,0), (0,1) give
    // det 1, u = (2,0,0) and v = (0,3,0), the distance one texture unit covers. With det 0 the
    // outputs stay unset.
    yVector3 e1 = p[1] - p[0], e2 = p[2] - p[0];
    float du1 = t[1].x - t[0].x, dv1 = t[1].y - t[0].y;
    float du2 = t[2].x - t[0].x, dv2 = t[2].y - t[0].y;
    float det = du1 * dv2 - du2 * dv1;
    if (det == 0.0f)
        return false;
    *u = (e1 * dv2 - e2 * dv1) / det;
    *v = (e2 * du1 - e1 * du2) / det;
    *origin = p[0] - *u * t[0].x - *v * t[0].y;
    return true;
}

}  // namespace

// --- yObjSky

yRes* yObjSky::NewInstance()
{
    return new (std::nothrow) yObjSky;
}

const char* yObjSky::GetTypeName()
{
    return "obj_sky";
}

bool yObjSky::Derive(const char* where)
{
    // The segment limit protects ring, which has kSkyMaxSegments + 1 slots, and the divisors are
    // tested before their first use. ceilingScaleX divides only in DrawDome, so without a dome it
    // may be zero.
    if (segments < 3 || segments > kSkyMaxSegments || domeRings < 0 ||
        domeRings > kSkyMaxDomeRings || !Usable(heightB) || !Usable(bandLengthUnit) ||
        (domeRings > 0 && !Usable(ceilingScaleX))) {
        SetErrorF("invalid sky in %s\n", EscapedText(where).c_str());
        return false;
    }
    // f takes model units to drawn units. With heightB 10, dropC 1 and drawnHeight 20, f is 2,
    // bottom is (-5 - 1) * 2 = -12 and top is 8.
    float f = drawnHeight / heightB;
    bottom = (-heightB / 2.0f - dropC) * f;
    top = bottom + drawnHeight;
    for (int i = 0; i < segments; i++) {
        float angle = 2.0f * kPi * float(i) / float(segments);
        ring[i] = yVector2{std::sin(angle), std::cos(angle)} * (radiusA * f);
    }
    // A copy of the first corner rather than a computed one, so rounding in sin and cos cannot
    // open a gap where the band closes.
    ring[segments] = ring[0];
    // The circumference in texture units, split evenly over the segments. Both lengths are in
    // model units, so f is not needed here.
    bandStep = (radiusA * 2.0f * kPi / bandLengthUnit) / float(segments);
    bandStepInverse = 1.0f / bandStep;
    bandVFactor = bandHeightUnit / heightB;
    floorAxis[0] = floorScaleX * f;
    floorAxis[1] = floorScaleY * f;
    ceilingAxis[0] = ceilingScaleX * f;
    ceilingAxis[1] = ceilingScaleY * f;
    return true;
}

bool yObjSky::Read(yResFile* file, yInput* in)
{
    floorMaterial = bandMaterial = ceilingMaterial = nullptr;
    if (!yRes::Read(file, in))
        return false;
    radiusA = in->ReadFloat();
    heightB = in->ReadFloat();
    dropC = in->ReadFloat();
    bool ok = ReadResRef(file, in, "texture", &floorMaterial);
    if (ok) {
        floorScaleX = in->ReadFloat();
        floorScaleY = in->ReadFloat();
        ok = ReadResRef(file, in, "texture", &bandMaterial);
    }
    if (ok) {
        bandLengthUnit = in->ReadFloat();
        bandHeightUnit = in->ReadFloat();
        ok = ReadResRef(file, in, "texture", &ceilingMaterial);
    }
    if (ok) {
        ceilingScaleX = in->ReadFloat();
        ceilingScaleY = in->ReadFloat();
        drawnHeight = in->ReadFloat();
        segments = int16_t(in->ReadWordLE());
        domeRings = int16_t(in->ReadWordLE());
        ok = in->ok && Derive(in->GetName());
    }
    if (!ok)
        Unlink();
    return ok;
}

void yObjSky::Unlink()
{
    DropResRef(&floorMaterial);
    DropResRef(&bandMaterial);
    DropResRef(&ceilingMaterial);
    yRes::Unlink();
}

bool yObjSky::Write(yOutput* out)
{
    // Same field order as Read. The derived fields are left out, since Read rebuilds them through
    // Derive.
    yRes::Write(out);
    out->WriteFloat(radiusA);
    out->WriteFloat(heightB);
    out->WriteFloat(dropC);
    WriteResRef(out, floorMaterial);
    out->WriteFloat(floorScaleX);
    out->WriteFloat(floorScaleY);
    WriteResRef(out, bandMaterial);
    out->WriteFloat(bandLengthUnit);
    out->WriteFloat(bandHeightUnit);
    WriteResRef(out, ceilingMaterial);
    out->WriteFloat(ceilingScaleX);
    out->WriteFloat(ceilingScaleY);
    out->WriteFloat(drawnHeight);
    out->WriteWordLE(uint16_t(segments));
    out->WriteWordLE(uint16_t(domeRings));
    return out->ok != 0;
}

void yObjSky::EnumRefs(yResRefCallback callback, void* context)
{
    yRes::EnumRefs(callback, context);
    for (yResTexture** field : {&floorMaterial, &bandMaterial, &ceilingMaterial}) {
        if (*field)
            callback(reinterpret_cast<yRes**>(field), "texture", context);
    }
}

int yObjSky::IntersectRay(yMemoryStack*, const yVector3*, const yVector3*, float*, yResTexture**,
                          yVector3*)
{
    // 1 means the test ran, not that something was hit; leaving t, material and normal alone is
    // what makes the ray miss.
    return 1;
}

int yObjSky::IntersectSphere(yMemoryStack*, const yVector3*, float*, float*, bool* hit, yVector3*)
{
    *hit = false;
    return 1;
}

void yObjSky::DrawFlatOrTextured(yCamera* camera, const yVector3* points, int count,
                                 yResTexture* material, const yVector3& normal, const yVector3& u,
                                 const yVector3& v, const yVector3& origin)
{
    if (material->bitmap)
        camera->DrawPolygon(points, count, material, &normal, &u, &v, &origin);
    else
        camera->DrawFlatPolygon(points, count, material, &normal);
}

int yObjSky::Visualize(yCamera* camera, yTransObj* toCamera)
{
    const yTransObj& m = *toCamera;
    int n = segments;
    // One frame holds both rings, n + 1 corners each. The extra corner repeats the first, so band
    // quad i can use i + 1 without wrapping.
    yStackFrame frame(camera->memoryStack, uint64_t(n + 1) * 2 * sizeof(yVector3));
    if (!frame)
        return 0;
    yVector3* lower = frame.As<yVector3>();
    yVector3* upper = lower + n + 1;
    for (int i = 0; i <= n; i++) {
        lower[i] = TransformVector(m, {ring[i].x, ring[i].y, bottom});
        upper[i] = TransformVector(m, {ring[i].x, ring[i].y, top});
    }
    // The matrix columns are the sky's axes in camera space, still carrying the scale. Texture
    // vectors need that length, but normals must have length 1, hence the division.
    yVector3 columnX = {m.m.m00, m.m.m10, m.m.m20};
    yVector3 columnY = {m.m.m01, m.m.m11, m.m.m21};
    yVector3 upward = yVector3{m.m.m02, m.m.m12, m.m.m22} / m.scale;
    yVector3 downward = -upward;

    // The floor and a flat ceiling drift with the viewer.
    float f = drawnHeight / heightB;
    // Moving the texture origin by the negated position slides the pattern while the polygon stays
    // put. With f 2, position.x 3 and floorScaleX 1, the origin is at x = -6 and the axis is 2
    // long, so the point at x = 0 reads coordinate 3.
    float px = camera->position.x * f, py = camera->position.y * f;
    DrawFlatOrTextured(camera, lower, n, floorMaterial, upward, columnX * floorAxis[0],
                       columnY * floorAxis[1], TransformVector(m, {-px, -py, bottom}));
    // A ceiling without a bitmap is drawn as one flat polygon even when domeRings is set.
    if (!ceilingMaterial->bitmap) {
        camera->DrawFlatPolygon(upper, n, ceilingMaterial, &downward);
    } else if (domeRings == 0) {
        yVector3 u = columnX * ceilingAxis[0], v = columnY * ceilingAxis[1];
        yVector3 origin = TransformVector(m, {-px, -py, top});
        camera->DrawPolygon(upper, n, ceilingMaterial, &downward, &u, &v, &origin);
    } else if (!DrawDome(camera, m, downward)) {
        return 0;
    }

    // Band: the texture runs on around the ring, bandStep texels a segment.
    yVector3 v = (lower[0] - upper[0]) * bandVFactor;
    for (int i = 0; i < n; i++) {
        const yVector3 quad[4] = {upper[i], upper[i + 1], lower[i + 1], lower[i]};
        // In the sky's own axes this faces inwards: at ring corner (0, r), the downward (0,0,-1)
        // crossed with a step along +x gives (0,-1,0).
        yVector3 normal = Cross(lower[i] - upper[i], upper[i + 1] - upper[i]);
        normal = normal / Length(normal);
        yVector3 u = (upper[i + 1] - upper[i]) * bandStepInverse;
        yVector3 origin = upper[i] - u * (float(i) * bandStep);
        DrawFlatOrTextured(camera, quad, 4, bandMaterial, normal, u, v, origin);
    }
    return 1;
}

int yObjSky::DrawDome(yCamera* camera, const yTransObj& m, const yVector3& downward)
{
    int n = segments, rings = domeRings;
    uint64_t count = uint64_t(rings + 1) * uint64_t(n);
    yStackFrame pointFrame(camera->memoryStack, count * sizeof(yVector3));
    if (!pointFrame)
        return 0;
    yStackFrame texFrame(camera->memoryStack, count * sizeof(yVector2));
    if (!texFrame)
        return 0;
    yVector3* points = pointFrame.As<yVector3>();
    yVector2* tex = texFrame.As<yVector2>();

    float f = drawnHeight / heightB;
    float r = radiusA * f;
    // The dome is part of a sphere about the origin that passes through the upper ring. For r 4
    // and top 3, rho is 5 and alpha0 about 36.9 degrees; with two rings the middle one sits at
    // 63.4 degrees and the apex at height 5.
    float rho = std::sqrt(r * r + top * top);
    float alpha0 = std::atan(top / r);
    for (int k = 0; k <= rings; k++) {
        float alpha = alpha0 + float(k) * (kPi / 2.0f - alpha0) / float(rings);
        // Coordinates shrink evenly from the rim to zero at the apex, which centres the texture
        // overhead. ceilingScaleX sizes it in both directions, and the camera position plays no
        // part.
        float texScale = (1.0f - float(k) / float(rings)) * radiusA / ceilingScaleX;
        for (int i = 0; i < n; i++) {
            float theta = 2.0f * kPi * float(i) / float(n);
            yVector3 p;
            // The rim reuses ring, so it meets the band's upper edge exactly; the last ring puts
            // all n points on the apex.
            if (k == 0)
                p = {ring[i].x, ring[i].y, top};
            else if (k == rings)
                p = {0.0f, 0.0f, rho};
            else
                p = yVector3{std::sin(theta) * std::cos(alpha), std::cos(theta) * std::cos(alpha),
                             std::sin(alpha)} *
                    rho;
            points[k * n + i] = TransformVector(m, p);
            tex[k * n + i] = yVector2{std::sin(theta), std::cos(theta)} * texScale;
        }
    }
    auto draw = [&](int a, int b, int c) {
        const yVector3 corners[3] = {points[a], points[b], points[c]};
        const yVector2 coords[3] = {tex[a], tex[b], tex[c]};
        yVector3 normal = Cross(corners[1] - corners[0], corners[2] - corners[0]);
        float length = Length(normal);
        normal = length > 0.0f ? normal / length : downward;
        yVector3 u, v, origin;
        if (SolveTextureAxes(corners, coords, &u, &v, &origin))
            camera->DrawPolygon(corners, 3, ceilingMaterial, &normal, &u, &v, &origin);
        else
            camera->DrawFlatPolygon(corners, 3, ceilingMaterial, &normal);
    };
    for (int k = 0; k < rings; k++) {
        for (int i = 0; i < n; i++) {
            int next = (i + 1) % n;
            draw(k * n + i, k * n + next, (k + 1) * n + i);
            // At the apex the two upper corners coincide, so the second triangle would have no
            // area and is left out.
            if (k + 1 < rings)
                draw((k + 1) * n + next, k * n + next, (k + 1) * n + i);
        }
    }
    return 1;
}

// --- yObjSkyWithStars

yRes* yObjSkyWithStars::NewInstance()
{
    return new (std::nothrow) yObjSkyWithStars;
}

yObjSkyWithStars::~yObjSkyWithStars()
{
    free(stars);
}

const char* yObjSkyWithStars::GetTypeName()
{
    return "obj_sky_with_stars";
}

bool yObjSkyWithStars::GenerateStars(const char* where)
{
    free(stars);
    stars = nullptr;
    if (starCount <= 0)
        return true;
    stars = static_cast<yOSWS_Star*>(malloc(size_t(starCount) * sizeof(yOSWS_Star)));
    if (!stars) {
        OutOfMemory();
        return false;
    }
    uint32_t state = uint32_t(seed);
    auto draw = [&state]() {
        // The state wraps modulo 2^32, and bits 16 to 30 give a value from 0 to 1, both included.
        // Seed 0 makes the state 3370481, whose bits yield 51, so the first draw is 51 / 32767,
        // about 0.0016.
        state = state * 1375117u + 3370481u;
        return float((state >> 16) & 0x7fff) / 32767.0f;
    };
    for (int32_t i = 0; i < starCount; i++) {
        int attempt = 0;
        for (;; attempt++) {
            // Lowest heights close to the distance leave almost nothing to
            // accept; a level must still load (or fail) in bounded time.
            if (attempt == kSkyStarAttempts) {
                free(stars);
                stars = nullptr;
                SetErrorF("cannot place stars in %s\n", EscapedText(where).c_str());
                return false;
            }
            // A candidate takes four draws whether or not it is refused. Changing their number or
            // order would give existing seeds a different sky.
            float x = 2.0f * draw() - 1.0f;
            float y = 2.0f * draw() - 1.0f;
            float z = 2.0f * draw() - 1.0f;
            float size = smallestSize + (largestSize - smallestSize) * draw();
            float length = std::sqrt(x * x + y * y + z * z);
            // Staying inside the unit ball spreads directions evenly, where a full cube would
            // crowd its corners, and the 0.1 limit keeps the divisor away from zero. The last test
            // uses the final height: with distance 100 and lowestHeight 20, (0.3, 0, 0.4) has
            // length 0.5 and becomes (60, 0, 80).
            if (length > 1.0f || length < 0.1f || z * starDistance / length < lowestHeight)
                continue;
            float f = starDistance / length;
            stars[i] = {x * f, y * f, z * f, size};
            break;
        }
    }
    return true;
}

bool yObjSkyWithStars::Read(yResFile* file, yInput* in)
{
    // yObjSky::Read calls Unlink on failure, and that virtual call lands in this class and frees
    // stars, so the table has to be empty beforehand.
    stars = nullptr;
    starCount = 0;
    if (!yObjSky::Read(file, in))
        return false;
    int32_t count = int32_t(in->ReadLongLE());
    starPixel = in->ReadLongLE();
    starDistance = in->ReadFloat();
    smallestSize = in->ReadFloat();
    largestSize = in->ReadFloat();
    lowestHeight = in->ReadFloat();
    seed = int32_t(in->ReadLongLE());
    drawEverywhere = in->ReadByte() != 0;
    if (!drawEverywhere)
        backgroundKey = in->ReadLongLE();
    bool ok = in->ok != 0;
    if (ok && (count < 0 || count > kSkyMaxStars)) {
        SetErrorF("invalid count %d in %s\n", int(count), EscapedText(in->GetName()).c_str());
        ok = false;
    }
    // At or beyond the distance no candidate could ever be accepted.
    if (ok && !(lowestHeight < starDistance && std::isfinite(starDistance))) {
        // The condition is negated as a whole, so a NaN in either value is refused too.
        SetErrorF("lowest star height %g not below the star distance %g in %s\n",
                  double(lowestHeight), double(starDistance), EscapedText(in->GetName()).c_str());
        ok = false;
    }
    if (ok) {
        starCount = count;
        ok = GenerateStars(in->GetName());
    }
    // GenerateStars leaves starCount set when it fails. Unlink resets it, which keeps Visualize
    // from walking a null table.
    if (!ok)
        Unlink();
    return ok;
}

void yObjSkyWithStars::Unlink()
{
    yObjSky::Unlink();
    free(stars);
    stars = nullptr;
    starCount = 0;
}

bool yObjSkyWithStars::Write(yOutput* out)
{
    yObjSky::Write(out);
    out->WriteLongLE(uint32_t(starCount));
    out->WriteLongLE(starPixel);
    out->WriteFloat(starDistance);
    out->WriteFloat(smallestSize);
    out->WriteFloat(largestSize);
    out->WriteFloat(lowestHeight);
    out->WriteLongLE(uint32_t(seed));
    out->WriteBool(drawEverywhere);
    if (!drawEverywhere)
        out->WriteLongLE(backgroundKey);
    return out->ok != 0;
}

int yObjSkyWithStars::Visualize(yCamera* camera, yTransObj* toCamera)
{
    // The base sky goes first, because without drawEverywhere the stars have to look at the pixels
    // it left.
    int result = yObjSky::Visualize(camera, toCamera);
    if (!result)
        return result;
    yRegion* region = camera->target;
    const yMatrix3& m = toCamera->m;
    // A star is at most 10 pixels wide and high, so this margin keeps one whose centre is just
    // outside but whose edge still shows.
    float clipX1 = float(region->GetClipX1()) - 10.0f, clipX2 = float(region->GetClipX2()) + 10.0f;
    float clipY1 = float(region->GetClipY1()) - 10.0f, clipY2 = float(region->GetClipY2()) + 10.0f;
    int ox = region->GetOriginX(), oy = region->GetOriginY();
    // Writes stay inside the surface, whatever the clip rectangle says.
    int x1 = region->GetEffX1() + ox, x2 = region->GetEffX2() + ox;
    int y1 = region->GetEffY1() + oy, y2 = region->GetEffY2() + oy;
    float aspect = camera->scaleY / camera->scaleX;
    for (int32_t s = 0; s < starCount; s++) {
        const yOSWS_Star& star = stars[s];
        const yVector3 p = {star.x, star.y, star.z};
        // Only the matrix is applied, not toCamera->t, so the stars turn with the view but do not
        // shift.
        float depth = m.m20 * p.x + m.m21 * p.y + m.m22 * p.z;
        if (!(depth >= camera->near))
            continue;
        float sx =
            (m.m00 * p.x + m.m01 * p.y + m.m02 * p.z) * camera->scaleX / depth + camera->centreX;
        float sy =
            (m.m10 * p.x + m.m11 * p.y + m.m12 * p.z) * camera->scaleY / depth + camera->centreY;
        if (!(sx >= clipX1 && sx <= clipX2 && sy >= clipY1 && sy <= clipY2))
            continue;
        float unclamped = star.size * toCamera->scale / depth * camera->scaleX;
        float wf = std::floor(unclamped + 0.5f);
        int w = wf >= 10.0f ? 10 : wf >= 1.0f ? int(wf) : 1;
        float hf = std::floor(float(w) * aspect + 0.5f);
        int h = hf >= 10.0f ? 10 : hf >= 1.0f ? int(hf) : 1;
        // Brightness makes up for the rounded width: 2.6 pixels are drawn as 3 at about 87
        // percent, 0.3 as 1 at 30, raised to 50, and 1.4 as 1 at 140, which keeps the plain
        // colour.
        float intensity = unclamped * 100.0f / float(w);
        uint32_t pixel = starPixel;
        if (intensity < 100.0f)
            pixel = camera->driver->Shade(starPixel, std::fmax(intensity, 50.0f));
        // The centre is snapped to half pixels before half the width comes off. With sx 10.3 and w
        // 3 this is floor((20 - 3) / 2) = 8, so the star covers columns 8 to 10 before ox is
        // added.
        int left = int(std::floor((std::floor(2.0f * sx) - float(w)) / 2.0f)) + ox;
        int topRow = int(std::floor((std::floor(2.0f * sy) - float(h)) / 2.0f)) + oy;
        for (int y = std::max(topRow, y1); y < std::min(topRow + h, y2); y++) {
            for (int x = std::max(left, x1); x < std::min(left + w, x2); x++) {
                if (drawEverywhere || region->GetPixelRaw(x, y) == backgroundKey)
                    region->PutPixelRaw(x, y, pixel);
            }
        }
    }
    return 1;
}
