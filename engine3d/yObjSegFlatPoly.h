// A terrain cell whose ground is cut into polygons in plan view: roads,
// crossings, paths. Every polygon lies on the one bilinear patch through the
// cell's four corner heights; the polygons only say which part of it carries
// which material. Placed objects stand on the patch; a simpler segment may be
// drawn instead beyond the detail distance.
//
// Stream data after the cell head (objects with offsets: x, y and the height
// above the patch):
//   int16 point count P, P x { float x, float y } (fractions of the cell),
//   int16 polygon count Q, Q x { int16 k (3..P), k x int16 point index,
//   coded name of a "texture", int16 anchor A, int16 anchor B,
//   float ua, va, ub, vb }
#pragma once

#include "engine3d/yObjSegCell.h"

struct ySegFlatPolygon {
    int count;
    int* indices;           // count indices into the points, owned (malloc)
    yResTexture* material;  // one reference
    int anchorA;            // positions within indices
    int anchorB;
    float mapping[4];  // (ua, va) at A, (ub, vb) at B
    // Derived: du / det, dv / det, uw / det, vw / det, and the vertex W
    // farthest from the line A-B, with whether it lies on its negative side.
    float axis[4];
    int third;
    int thirdNegative;
};

class yObjSegFlatPoly : public yObjSegCell {
public:
    Y_SEG_CELL_KIND;

    // The axis terms and third vertices from the points and anchors; false
    // ("invalid texture anchors in %s\n") for a polygon whose anchors meet
    // in plan or whose mapping is degenerate.
    bool DeriveAxes(const char* where);

    int pointCount = 0;
    int polyCount = 0;
    yVector2* points = nullptr;        // owned (malloc)
    ySegFlatPolygon* polys = nullptr;  // owned (malloc)

protected:
    int DrawDetail(yCamera* camera, yTransObj* cellToCamera, const ySegCorners& cell,
                   bool near) override;
};
