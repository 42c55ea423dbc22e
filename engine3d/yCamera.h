// One view of the scene onto a target region. The user fills the public
// fields; Render derives the camera-space values and asks the root object to
// draw itself. Objects hand over convex camera-space polygons (x right,
// y down, z depth); the camera clips them at the near plane, projects them,
// lights them flatly (one brightness per polygon from the sun and up to two
// spot lights) and passes them to the region's polygon operations. There is
// no depth buffer: objects draw in painter's order.
#pragma once

#include <cstdint>

#include "engine3d/yTransObj.h"
#include "engine3d/yVector.h"

class yGraphics;
class yMemoryStack;
class yObject;
class yRegion;
class yResTexture;

// Points the projection buffers hold (shared by all cameras).
constexpr int kCameraMaxPoints = 272;
// Vertices of the largest polygon that always fits the projection buffers
// after near clipping (each entry into the visible side adds at most one
// point). Readers refuse polygons with more.
constexpr int kCameraMaxPolygonVertices = 181;

class yCamera {
public:
    struct yCameraSpot {
        // Set by the user.
        yVector3 position;   // scene space
        yVector3 direction;  // lamp axis, any length
        yVector3 up;         // any length
        float halfWidth;     // the lit region's greatest half-width is sqrt(26/27) halfWidth
        float halfHeight;
        float apex;          // axis distance of the lit region's rear point (may be negative)
        float reach;         // axis distance of its far end
        float fullRange;     // full light up to this spot distance, then fading to 0 at reach
        float brightFacing;  // percent added facing the lamp, edge-on, facing away
        float brightSide;
        float brightAway;
        float margin;       // widening of the quick test's bounds
        float cutDistance;  // with split: nothing nearer than this along the axis is lit
        uint8_t split;      // polygons crossing the cut plane are split along it

        // Set by Render.
        yVector3 positionCam;
        yVector3 centreCam;
        yVector3 sideCam;
        yVector3 upAxisCam;
        yVector3 dirCam;
        float boundRadius2;
        float boundSide;
        float boundUp;
        float reach2;
        float cut;
        float sideFactor;
        float upFactor;
        float fullRange2;
        float fadeFactor;
        float diffUp;
        float diffDown;
    };

    yCamera();

    // 1 done; 0 on invalid fields ("yCamera: invalid params\n") or when the
    // root's drawing failed (its text stays pending, the frame partly drawn).
    int Render();

    // A convex camera-space polygon with the material's bitmap mapped by the
    // texture vectors (camera-space steps of one texel and the point of texel
    // (0, 0)). normal is of unit length.
    void DrawPolygon(const yVector3* vertices, int count, yResTexture* material,
                     const yVector3* normal, const yVector3* texU, const yVector3* texV,
                     const yVector3* texOrigin);
    // The same, always filled with the material's colour.
    void DrawFlatPolygon(const yVector3* vertices, int count, yResTexture* material,
                         const yVector3* normal);
    // A camera-space line lit by the sun (spots do not light lines).
    void DrawLine(const yVector3* p1, const yVector3* p2, uint32_t pixel);
    void DrawLineUnlit(const yVector3* p1, const yVector3* p2, uint32_t pixel);

    // Unit camera-space directions through the corners of the target's clip
    // rectangle.
    void GetCornerRays(yVector3* topLeft, yVector3* bottomLeft, yVector3* topRight,
                       yVector3* bottomRight);

    // The scene-to-camera transform: rows screen right, screen down and the
    // view direction, each times scale.
    static void MakeViewTransform(yTransObj* out, const yVector3* position,
                                  const yVector3* viewDirection, const yVector3* up, float scale);

    // Lights and draws a polygon from spot index `spot` on, splitting it at
    // the spots' cut planes; texU null means flat filling. The pieces live on
    // the memory stack; when it is exhausted that spot is left out.
    void SplitPolygonBySpots(const yVector3* vertices, int count, yResTexture* material,
                             const yVector3* normal, const yVector3* texU, const yVector3* texV,
                             const yVector3* texOrigin, float brightness, int spot);

    yMemoryStack* memoryStack;
    yObject* root;
    uint32_t clock;      // milliseconds, for animated objects
    yVector3 light;      // scene-space direction towards the sun, any length
    float brightFacing;  // percent facing the sun, at right angles, facing away
    float brightSide;
    float brightAway;
    yVector3 position;       // eye, scene space
    yVector3 viewDirection;  // any length
    yVector3 up;             // any length, not parallel to viewDirection
    yRegion* target;
    float centreX;  // region position of the view axis
    float centreY;
    float scaleX;  // region pixels per unit of x/z and y/z
    float scaleY;
    float near;
    float detailDistance;
    float textureDistance;
    float visibleArea;
    int spotCount;  // 0..2
    yCameraSpot spots[2];
    int polygonCount;  // raised by every DrawPolygon and DrawFlatPolygon

    // Set by Render.
    yGraphics* driver;
    float nearClip;     // 0.9 near
    yVector3 lightCam;  // unit
    float diffUp;
    float diffDown;

private:
    // Clips at the near plane and projects into the projection buffers;
    // the number of points, 0 when fewer than 3 or more than the buffers hold.
    int Project(const yVector3* vertices, int count);
    float SunBrightness(const yVector3* normal) const;
    // Adds the spots from index 0 to brightness; false when a split drew the
    // polygon instead.
    bool LightBySpots(const yVector3* vertices, int count, yResTexture* material,
                      const yVector3* normal, const yVector3* texU, const yVector3* texV,
                      const yVector3* texOrigin, float* brightness);
    // Draws the projected points.
    void Fill(int points, yResTexture* material, float brightness, const yVector3* texU,
              const yVector3* texV, const yVector3* texOrigin);
    void DrawClippedLine(const yVector3* p1, const yVector3* p2, uint32_t pixel);
    int SpotsInUse() const;
};
