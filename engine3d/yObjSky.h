// The backdrop of a level: a ring-shaped horizon band around the viewer, a
// floor disk below it and a ceiling above it (flat or a dome). It turns with
// the view but never moves with the viewer, so it always surrounds the
// camera; only the floor and ceiling textures drift with the viewer's
// position. yObjSkyWithStars adds a star field made from a seed and drawn
// as small rectangles over the plain sky colour. Rays and spheres never hit
// either.
//
// Stream data after the name (model units are the file's):
//   float radius A, float height B, float drop C,
//   coded name of the floor "texture", float floor scale x, y,
//   coded name of the band "texture", float band length unit, band height unit,
//   coded name of the ceiling "texture", float ceiling scale x, y,
//   float drawn height R, int16 segments (3..32), int16 dome rings (0..16)
// and for the star sky:
//   int32 star count, int32 star pixel, float star distance,
//   float smallest size, float largest size, float lowest height, int32 seed,
//   byte draw everywhere, [int32 background key when that byte is 0]
#pragma once

#include <cstdint>

#include "engine3d/yObject.h"

class yResTexture;

constexpr int kSkyMaxSegments = 32;
// Dome rings size the memory-stack frames of every frame drawn.
constexpr int kSkyMaxDomeRings = 16;
constexpr int32_t kSkyMaxStars = 16384;
// Candidates tried for one star before the generator gives up.
constexpr int kSkyStarAttempts = 4096;

class yObjSky : public yObject {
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

    // The derived fields from the stored ones; false ("invalid sky in %s\n",
    // with where the name of the stream or resource) when they cannot be
    // derived: a zero height B, band length unit or (with a dome) ceiling
    // scale x, or a segment or ring count out of range.
    bool Derive(const char* where);

    float radiusA = 1.0f;
    float heightB = 1.0f;
    float dropC = 0.0f;
    yResTexture* floorMaterial = nullptr;  // one reference each
    float floorScaleX = 1.0f;
    float floorScaleY = 1.0f;
    yResTexture* bandMaterial = nullptr;
    float bandLengthUnit = 1.0f;
    float bandHeightUnit = 1.0f;
    yResTexture* ceilingMaterial = nullptr;
    float ceilingScaleX = 1.0f;
    float ceilingScaleY = 1.0f;
    float drawnHeight = 1.0f;  // R: every model size is scaled by R / B
    int segments = 8;
    int domeRings = 0;

    // Derived.
    float bottom = 0.0f;
    float top = 0.0f;
    yVector2 ring[kSkyMaxSegments + 1] = {};
    float bandStep = 0.0f;
    float bandStepInverse = 0.0f;
    float bandVFactor = 0.0f;
    float floorAxis[2] = {0.0f, 0.0f};
    float ceilingAxis[2] = {0.0f, 0.0f};

private:
    void DrawFlatOrTextured(yCamera* camera, const yVector3* points, int count,
                            yResTexture* material, const yVector3& normal, const yVector3& u,
                            const yVector3& v, const yVector3& origin);
    int DrawDome(yCamera* camera, const yTransObj& toCamera, const yVector3& normal);
};

struct yOSWS_Star {
    float x, y, z, size;
};

class yObjSkyWithStars : public yObjSky {
public:
    static yRes* NewInstance();
    ~yObjSkyWithStars() override;

    const char* GetTypeName() override;
    bool Read(yResFile* file, yInput* in) override;
    void Unlink() override;
    bool Write(yOutput* out) override;
    int Visualize(yCamera* camera, yTransObj* toCamera) override;

    // Makes the star table from the seed and the star fields (an old table
    // is freed first). False with OutOfMemory's text, or "cannot place stars
    // in %s\n" when kSkyStarAttempts candidates in a row are refused.
    bool GenerateStars(const char* where);

    int32_t starCount = 0;
    uint32_t starPixel = 0;  // driver pixel
    float starDistance = 1.0f;
    float smallestSize = 1.0f;
    float largestSize = 1.0f;
    float lowestHeight = 0.0f;
    int32_t seed = 0;
    bool drawEverywhere = true;
    uint32_t backgroundKey = 0;   // driver pixel; only without drawEverywhere
    yOSWS_Star* stars = nullptr;  // starCount entries, owned (malloc)
};
