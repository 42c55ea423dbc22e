// A terrain cell with standing water: the ground bent to the corner heights
// and a flat water surface at the entry's second height W. The ground is cut
// along the water line and the shore line S = W + shore height (in the
// segment's own units, scaled to the cell), and drawn with five materials:
//   0 ground above the shore line      3 water seen from above
//   1 ground between water and shore   4 water seen from below
//   2 ground under water (seen only from under water)
// Rays and spheres meet only the ground; the water carries nothing. The
// placed objects are read, written and referenced, not drawn or tested.
//
// Stream data after the cell head (objects with offsets: x, y and height):
//   byte dry variant present, [coded name of an "obj_seg"],
//   float shore height, 5 x { coded name of a "texture", float ua, va, ub, vb }
#pragma once

#include "engine3d/yObjSegCell.h"

class yObjArrayOfSeg;

constexpr int kWaterMaterials = 5;

struct ySegWaterMaterial {
    yResTexture* material;  // one reference
    float mapping[4];       // (ua, va) at corner (0, 0), (ub, vb) at (0, c)
    float gradient[2];      // derived; zero for a degenerate mapping (drawn flat)
};

// A piece of a ground triangle cut along the water and shore lines: each of
// the three edges adds at most its start and two crossings.
struct ySegWaterPiece {
    yVector3 p[9];
    int n = 0;
    void Add(const yVector3& v)
    {
        if (n < 9)
            p[n++] = v;
    }
};

class yObjSegWater : public yObjSegCell {
public:
    Y_SEG_CELL_KIND;

    void DeriveGradients();

    // One ground triangle (g: its corners, w: the same lifted to the water
    // line W, h: their heights) cut along W and the shore line S, walked
    // edge by edge from each corner to the next. The water piece always;
    // when the triangle faces the camera the under-water piece (camera
    // below) or the shore and dry pieces (camera above). Any affine frame:
    // crossings are interpolated along the edges.
    static void CutTriangle(const yVector3* g, const yVector3* w, const float* h, float W, float S,
                            bool above, bool faces, ySegWaterPiece* water, ySegWaterPiece* under,
                            ySegWaterPiece* shore, ySegWaterPiece* dry);

    // Level preparation: every entry of the vertex range (i1..i2, j1..j2)
    // and layers k1..k2 (clamped to the grid's cells) that holds this
    // segment and whose corners all lie at or above its shore line gets the
    // dry variant instead. The number of entries changed; none without a
    // dry variant.
    int ApplyDryVariant(yObjArrayOfSeg* grid, int i1, int j1, int i2, int j2, int k1, int k2);
    // The same for every water segment of the grid's resource file over the
    // whole grid.
    static int ApplyDryVariants(yObjArrayOfSeg* grid);

    yObjSegment* dryVariant = nullptr;  // one reference, or null
    float shoreHeight = 0.0f;
    ySegWaterMaterial materials[kWaterMaterials] = {};

protected:
    // W is the entry's second height.
    int DrawDetail(yCamera* camera, yTransObj* cellToCamera, const ySegCorners& cell,
                   bool near) override;
    // The cell's base plane, height 0.
    float DistanceHeight(const ySegCorners& cell) override;
};
