// The ordinary terrain cell: a ground surface spanned between the four
// corner heights and covered with one texture, the objects placed on it
// (trees, posts, houses), and optionally a simpler segment drawn instead
// beyond the detail distance.
//
// The ground is split along the cell-local diagonal (0, 0)-(c, c) into the
// triangles {P00, P01, P11} (x < y) and {P00, P10, P11} (x >= y).
//
// Stream data after the cell head (objects with offsets: x, y and the height
// above the ground):
//   coded name of a "texture", float ua, va, ub, vb
#pragma once

#include "engine3d/yObjSegCell.h"

class yObjSegTex : public yObjSegCell {
public:
    Y_SEG_CELL_KIND;

    // Ground height at cell-local (x, y) in the cell.
    static float SurfaceHeight(float x, float y, const ySegCorners& cell);

    // Room for count placed objects (none held yet, offsets 0), for segments
    // made in code; earlier objects are given back.
    bool AllocateObjects(int count);
    // The mapping gradient from the mapping; call after changing it.
    void UpdateGradient();

    yResTexture* material = nullptr;  // one reference
    // Texture coordinates (ua, va) of corner (0, 0) and (ub, vb) of (0, c).
    float mapping[4] = {0.0f, 0.0f, 0.0f, 1.0f};
    // (du, dv) / (du^2 + dv^2); zero when the mapping is degenerate, and the
    // ground is then drawn untextured.
    float gradient[2] = {0.0f, 1.0f};

protected:
    int DrawDetail(yCamera* camera, yTransObj* cellToCamera, const ySegCorners& cell,
                   bool near) override;

private:
    void DrawGround(yCamera* camera, const yVector3& p00, const yVector3& p01, const yVector3& p10,
                    const yVector3& p11, float twist, bool textured);
    void DrawFace(yCamera* camera, const yVector3* points, int count, const yVector3& normal,
                  const yVector3& e1, const yVector3& e2, const yVector3& p00, bool textured);
    int DrawObjects(yCamera* camera, const yTransObj& scaled, const ySegCorners& own);
};
