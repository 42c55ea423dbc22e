/*
 * Loads, saves, draws and collides a terrain cell that may be flooded. Read fills the materials
 * and derives the gradients that drawing depends on. DrawDetail moves the corners to camera space,
 * finds the camera's side of the water, and either takes a short path for a flooded cell or has
 * CutTriangle split both ground triangles into the pieces it draws. The ray and sphere tests use
 * the uncut triangles in cell coordinates. A separate pass over the grid swaps in the dry variant
 * where the ground clears the shore line.
 */
#include "engine3d/yObjSegWater.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <new>

#include "engine3d/yCamera.h"
#include "engine3d/yGeometry.h"
#include "engine3d/yObjArrayOfSeg.h"
#include "lib/base/yError.h"
#include "lib/base/yStream.h"
#include "lib/res/yResManager.h"
#include "lib/res/yResTypes.h"

#pragma GCC diagnostic error "-Wdouble-promotion"

namespace {

enum { kDry = 0, kShore = 1, kUnder = 2, kTop = 3, kBottom = 4 };

// Fraction of the way from h to next at which level is met: from 1 to 3, level 2.5 gives 0.75.
// Nearly equal heights give the midpoint to avoid dividing by almost zero. The result means
// something only where Crosses holds.
float Crossing(float h, float next, float level)
{
    float dh = next - h;
    return std::fabs(dh) < 0.0001f ? 0.5f : (level - h) / dh;
}

// A height equal to level counts as below it, as in CutTriangle: for level 2, edges 2 to 3 and 3
// to 2 cross, 2 to 1 does not.
bool Crosses(float h, float next, float level)
{
    return (h <= level && level < next) || (next <= level && level < h);
}

}  // namespace

void yObjSegWater::CutTriangle(const yVector3* g, const yVector3* w, const float* h, float W,
                               float S, bool above, bool faces, ySegWaterPiece* water,
                               ySegWaterPiece* under, ySegWaterPiece* shore, ySegWaterPiece* dry)
{
    // Adding the start corner before the edge's crossings keeps the outlines in order. From above,
    // heights 1, 4, 4 with W = 2 and S = 3 give a water triangle, a shore piece of four points and
    // a dry piece of four.
    for (int a = 0; a < 3; a++) {
        int b = (a + 1) % 3;
        float ha = h[a], hb = h[b];
        bool crossW = Crosses(ha, hb, W), crossS = Crosses(ha, hb, S);
        float fW = Crossing(ha, hb, W), fS = Crossing(ha, hb, S);
        yVector3 xW = g[a] + (g[b] - g[a]) * fW, xS = g[a] + (g[b] - g[a]) * fS;
        if (ha <= W)
            water->Add(w[a]);
        // The water's own crossing lies in the water plane exactly.
        if (crossW)
            water->Add(w[a] + (w[b] - w[a]) * fW);
        if (!faces)
            continue;
        // From below, the water surface hides what rises above it, so ground is kept up to W and
        // shore and dry stay empty.
        if (!above) {
            if (ha <= W)
                under->Add(g[a]);
            if (crossW)
                under->Add(xW);
            continue;
        }
        if (ha > W && ha <= S)
            shore->Add(g[a]);
        // An edge crossing both lines adds them in the order the edge meets
        // them; the other order twists the shore piece into a bow tie.
        if (crossW && crossS) {
            // Rising from 0 to 4 with W = 2 and S = 3, fW 0.5 precedes fS 0.75; falling from 4 to
            // 0, fS 0.25 precedes fW 0.5.
            shore->Add(fW <= fS ? xW : xS);
            shore->Add(fW <= fS ? xS : xW);
        } else if (crossW) {
            shore->Add(xW);
        } else if (crossS) {
            shore->Add(xS);
        }
        if (ha > S)
            dry->Add(g[a]);
        if (crossS)
            dry->Add(xS);
    }
}

yRes* yObjSegWater::NewInstance()
{
    return new (std::nothrow) yObjSegWater;
}

const char* yObjSegWater::GetTypeName()
{
    return "obj_seg_water";
}

void yObjSegWater::DeriveGradients()
{
    for (ySegWaterMaterial& m : materials)
        GroundMappingGradient(m.mapping, m.gradient);
}

bool yObjSegWater::Read(yResFile* file, yInput* in)
{
    // Cleared before anything can fail, so Unlink on the error path meets no stale pointers.
    // Earlier references are overwritten, not released, so the object must hold none.
    dryVariant = nullptr;
    for (ySegWaterMaterial& m : materials)
        m.material = nullptr;
    if (!yObjSegCell::Read(file, in))
        return false;
    bool ok = ReadSegOptional(file, in, this, &dryVariant);
    if (ok)
        shoreHeight = in->ReadFloat();
    for (int i = 0; ok && i < kWaterMaterials; i++) {
        ok = ReadResRef(file, in, "texture", &materials[i].material);
        for (float& value : materials[i].mapping)
            value = in->ReadFloat();
    }
    // The floats are not checked one by one; a failed stream shows here, and the references
    // already taken are given back.
    if (!ok || !in->ok) {
        Unlink();
        return false;
    }
    DeriveGradients();
    return true;
}

void yObjSegWater::Unlink()
{
    for (ySegWaterMaterial& m : materials)
        DropResRef(&m.material);
    DropResRef(&dryVariant);
    yObjSegCell::Unlink();
}

bool yObjSegWater::Write(yOutput* out)
{
    yObjSegCell::Write(out);
    WriteSegOptional(out, dryVariant);
    out->WriteFloat(shoreHeight);
    for (const ySegWaterMaterial& m : materials) {
        WriteResRef(out, m.material);
        for (float value : m.mapping)
            out->WriteFloat(value);
    }
    return out->ok != 0;
}

void yObjSegWater::EnumRefs(yResRefCallback callback, void* context)
{
    yObjSegCell::EnumRefs(callback, context);
    // The callback gets the address of the member itself, so it can replace the pointer.
    if (dryVariant)
        callback(reinterpret_cast<yRes**>(&dryVariant), "obj_seg", context);
    for (ySegWaterMaterial& m : materials) {
        if (m.material)
            callback(reinterpret_cast<yRes**>(&m.material), "texture", context);
    }
}

float yObjSegWater::DistanceHeight(const ySegCorners&)
{
    return 0.0f;
}

int yObjSegWater::DrawDetail(yCamera* camera, yTransObj* cellToCamera, const ySegCorners& cell,
                             bool near)
{
    const float c = cell.c;
    const float W = cell.height2;
    const yTransObj& m = *cellToCamera;
    float S = W + c * shoreHeight / cellSize;

    yVector3 p00 = TransformPoint(m, {0.0f, 0.0f, cell.h00});
    yVector3 p01 = TransformPoint(m, {0.0f, c, cell.h01});
    yVector3 p10 = TransformPoint(m, {c, 0.0f, cell.h10});
    yVector3 p11 = TransformPoint(m, {c, c, cell.h11});
    yVector3 w00 = TransformPoint(m, {0.0f, 0.0f, W}), w01 = TransformPoint(m, {0.0f, c, W});
    yVector3 w10 = TransformPoint(m, {c, 0.0f, W}), w11 = TransformPoint(m, {c, c, W});
    yVector3 up = yVector3{m.m.m02, m.m.m12, m.m.m22} / m.scale;
    yVector3 down = -up;
    // The camera is at the origin, so w00 points from it to the water plane. Three units above the
    // water the product is -3; exactly in the plane counts as below.
    bool above = Dot(up, w00) < 0.0f;

    auto draw = [&](const yVector3* points, int count, int entry, const yVector3& normal,
                    const yVector3& e1, const yVector3& e2, const yVector3& origin) {
        const ySegWaterMaterial& mat = materials[entry];
        // Far cells, missing bitmaps and zero gradients fall back to flat drawing. The material
        // pointer is used unchecked, so the entry must have one.
        bool textured =
            near && mat.material->bitmap && (mat.gradient[0] != 0.0f || mat.gradient[1] != 0.0f);
        if (!textured) {
            camera->DrawFlatPolygon(points, count, mat.material, &normal);
            return;
        }
        yVector3 u, v, at;
        GroundTextureAxes(mat.mapping, mat.gradient, e1, e2, origin, &u, &v, &at);
        camera->DrawPolygon(points, count, mat.material, &normal, &u, &v, &at);
    };

    // Triangle A = {P00, P01, P11}, B = {P11, P00, P10}, with the normals and
    // texture edges of the plain textured ground.
    yVector3 nA = Cross(p11 - p01, p01 - p00), nB = Cross(p10 - p00, p11 - p10);
    bool facesA = Dot(nA, p00) < 0.0f, facesB = Dot(nB, p00) < 0.0f;
    yVector3 e1A = p01 - p00, e2A = p11 - p01, e1B = p11 - p10, e2B = p10 - p00;
    yVector3 e1W = w01 - w00, e2W = w10 - w00;

    // With no corner above W the surface is one uncut quad. From above it hides the ground; from
    // below the facing ground triangles are drawn as well.
    if (cell.h00 <= W && cell.h01 <= W && cell.h10 <= W && cell.h11 <= W) {
        const yVector3 quad[4] = {w00, w01, w11, w10};
        if (above) {
            draw(quad, 4, kTop, up, e1W, e2W, w00);
            return 1;
        }
        if (facesA) {
            const yVector3 a[3] = {p00, p01, p11};
            draw(a, 3, kUnder, Normalised(nA), e1A, e2A, p00);
        }
        if (facesB) {
            const yVector3 b[3] = {p00, p10, p11};
            draw(b, 3, kUnder, Normalised(nB), e1B, e2B, p00);
        }
        draw(quad, 4, kBottom, down, e1W, e2W, w00);
        return 1;
    }

    ySegWaterPiece water[2], under[2], shore[2], dry[2];
    // Both triangles walk the shared diagonal from P11 to P00, so its crossings come from the same
    // arithmetic and the pieces meet without a gap. Heights must keep the corner order of the
    // points.
    const yVector3 gA[3] = {p00, p01, p11}, wA[3] = {w00, w01, w11};
    const float hA[3] = {cell.h00, cell.h01, cell.h11};
    const yVector3 gB[3] = {p11, p00, p10}, wB[3] = {w11, w00, w10};
    const float hB[3] = {cell.h11, cell.h00, cell.h10};
    CutTriangle(gA, wA, hA, W, S, above, facesA, &water[0], &under[0], &shore[0], &dry[0]);
    CutTriangle(gB, wB, hB, W, S, above, facesB, &water[1], &under[1], &shore[1], &dry[1]);
    for (const ySegWaterPiece& piece : water) {
        if (piece.n > 2)
            draw(piece.p, piece.n, above ? kTop : kBottom, above ? up : down, e1W, e2W, w00);
    }
    const yVector3 normals[2] = {Normalised(nA), Normalised(nB)};
    const yVector3 e1s[2] = {e1A, e1B}, e2s[2] = {e2A, e2B};
    // The kinds CutTriangle left empty drop out at the count test. Pieces keep the texture edges
    // and origin of their whole triangle, so the texture does not shift with the water level.
    for (int entry : {kDry, kShore, kUnder}) {
        const ySegWaterPiece* pieces = entry == kDry ? dry : entry == kShore ? shore : under;
        for (int t = 0; t < 2; t++) {
            if (pieces[t].n > 2)
                draw(pieces[t].p, pieces[t].n, entry, normals[t], e1s[t], e2s[t], p00);
        }
    }
    return 1;
}

int yObjSegWater::IntersectRay(yMemoryStack*, const yVector3* origin, const yVector3* direction,
                               float* t, yResTexture** hitMaterial, yVector3* normal,
                               const ySegCorners& cell)
{
    const float c = cell.c;
    const float W = cell.height2;
    float S = W + c * shoreHeight / cellSize;
    const yVector3 corner = {0.0f, 0.0f, cell.h00};
    for (int triangle = 0; triangle < 2; triangle++) {
        // {P00, P01, P11} (x <= y) first, then {P00, P10, P11} (y <= x).
        yVector3 n = triangle == 0 ? yVector3{cell.h01 - cell.h11, cell.h00 - cell.h01, c}
                                   : yVector3{cell.h00 - cell.h10, cell.h10 - cell.h11, c};
        float denominator = Dot(n, *direction);
        if (!(std::fabs(denominator) > 1e-6f))
            continue;
        // With c = 10, h00 = h01 = 0 and h10 = h11 = 5, a ray straight down from (2, 6, 20) gives
        // s = -190 / -10 = 19 and meets the ground at z = 1.
        float s = Dot(n, corner - *origin) / denominator;
        if (!(s >= 0.0f && s < *t))
            continue;
        yVector3 at = *origin + *direction * s;
        // Three comparisons bound a triangle, since 0 <= x <= y <= c implies the rest. Both
        // include the diagonal, so no ray slips between them.
        bool inside = triangle == 0 ? at.x >= 0.0f && at.y <= c && at.x <= at.y
                                    : at.y >= 0.0f && at.x <= c && at.y <= at.x;
        if (!inside)
            continue;
        yResTexture* found = materials[at.z <= W ? kUnder : at.z <= S ? kShore : kDry].material;
        // Skipped before *t is lowered, so a farther hit can still count.
        if (found->noCollision)
            continue;
        *t = s;
        *hitMaterial = found;
        *normal = n;
    }
    return 1;
}

int yObjSegWater::IntersectSphere(yMemoryStack*, const yVector3* centre, float* radius,
                                  float* radiusSquared, bool* hit, yVector3* toSurface,
                                  const ySegCorners& cell)
{
    const float c = cell.c;
    const yVector2 upper[3] = {{0.0f, 0.0f}, {0.0f, c}, {c, c}};
    const yVector2 lower[3] = {{0.0f, 0.0f}, {c, c}, {c, 0.0f}};
    // {P00, P01, P11} first, then {P00, P10, P11}; neither short-circuits.
    bool first = SphereGroundTriangle(*centre, {cell.h01 - cell.h11, cell.h00 - cell.h01, c},
                                      cell.h00, upper, radius, radiusSquared, toSurface);
    bool second = SphereGroundTriangle(*centre, {cell.h00 - cell.h10, cell.h10 - cell.h11, c},
                                       cell.h00, lower, radius, radiusSquared, toSurface);
    *hit = first || second;
    return 1;
}

int yObjSegWater::ApplyDryVariant(yObjArrayOfSeg* grid, int i1, int j1, int i2, int j2, int k1,
                                  int k2)
{
    if (!dryVariant || grid->size < 1 || grid->layers < 1)
        return 0;
    // Limits are cells, not vertices, so the reads at i + 1 and j + 1 reach index size at most.
    auto clamp = [](int v, int high) { return v < 0 ? 0 : v > high ? high : v; };
    i1 = clamp(i1, grid->size - 1);
    i2 = clamp(i2, grid->size - 1);
    j1 = clamp(j1, grid->size - 1);
    j2 = clamp(j2, grid->size - 1);
    k1 = clamp(k1, grid->layers - 1);
    k2 = clamp(k2, grid->layers - 1);
    float shore = grid->cellSize * shoreHeight / cellSize;
    int changed = 0;
    for (int i = i1; i <= i2; i++) {
        for (int j = j1; j <= j2; j++) {
            for (int k = k1; k <= k2; k++) {
                yObjArrayOfSeg::ySegLayer& entry = grid->Entry(i, j, k);
                if (entry.segment != this)
                    continue;
                // The water level belongs to the entry, so the line does too. With grid edge 5,
                // cellSize 10, shoreHeight 1 and height2 2 it is 2.5: a lowest corner of 2.5
                // switches, 2.4 keeps the water. Testing all four corners makes the cell's quarter
                // turns irrelevant.
                float line = entry.height2 + shore;
                if (grid->Entry(i, j, k).height >= line &&
                    grid->Entry(i, j + 1, k).height >= line &&
                    grid->Entry(i + 1, j, k).height >= line &&
                    grid->Entry(i + 1, j + 1, k).height >= line) {
                    grid->SetSegment(i, j, k, dryVariant);
                    changed++;
                }
            }
        }
    }
    return changed;
}

int yObjSegWater::ApplyDryVariants(yObjArrayOfSeg* grid)
{
    if (!grid->file)
        return 0;
    int changed = 0;
    for (yRes* res = grid->file->manager->resources.first; res; res = res->next) {
        // The list mixes resource types, and the name test is what makes the cast valid.
        if (res->file == grid->file && strcmp(res->GetTypeName(), "obj_seg_water") == 0)
            changed += static_cast<yObjSegWater*>(res)->ApplyDryVariant(
                grid, 0, 0, grid->size - 1, grid->size - 1, 0, grid->layers - 1);
    }
    return changed;
}
