// A terrain cell built from a solid: bridges, ramps, walls, tunnels. Points
// are in unit cell coordinates and each says how its height follows the
// cell it is placed in, so one model fits any cell:
//   mode 0  z + ground height at (x, y)      mode 5  z + h00
//   mode 1  z + ground height at (0.5, y)    mode 6  z + h10
//   mode 2  z + ground height at (x, 0.5)    mode 7  z + h01
//   mode 3  z + ground height at the centre  mode 8  z + h11
//   mode 4  z + the entry's second height    other   z
// (heights in cell units). Faces are planar polygons drawn from their front
// only; placed objects stand at the first points of the table.
//
// Stream data after the cell head (n objects without offsets):
//   int16 vertex count V, (n + V) x { float x, y, z, int16 mode },
//   int16 face count F, F x { int16 k (3..V), k x int16 point index,
//   int16 normal vertex, coded name of a "texture", int16 anchor A,
//   int16 anchor B, float ua, va, ub, vb }
#pragma once

#include <cstdint>

#include "engine3d/yObjSegCell.h"

struct ySegPolyhedraPoint {
    float x, y, z;
    int mode;
};

struct ySegPolyhedraFace {
    int count;
    // The corner whose two edges give the normal (P[prev] - P[m]) x
    // (P[next] - P[m]); the front is the side it points to.
    int normalVertex;
    int* indices;           // count indices into the point table, owned (malloc)
    yResTexture* material;  // one reference
    int anchorA;            // positions within indices
    int anchorB;
    float mapping[4];   // (ua, va) at A, (ub, vb) at B
    float gradient[2];  // derived: (du, dv) / (du^2 + dv^2)
};

class yObjSegPolyhedra : public yObjSegCell {
public:
    Y_SEG_CELL_KIND;

    // The objects stand at points of the table, not at offsets of their own.
    yObjSegPolyhedra() : yObjSegCell(false) {}
    float GetMinHeight(const ySegCorners& cell) override;

    // A point's unit-cell position in the cell.
    static yVector3 PlacePoint(const ySegPolyhedraPoint& p, const ySegCorners& cell);
    // The faces' gradients from their mappings.
    void DeriveGradients();

    // The table: the n objects' positions, then the V vertices.
    int vertexCount = 0;                   // V; the table holds n + V points
    ySegPolyhedraPoint* points = nullptr;  // owned (malloc)
    int faceCount = 0;
    ySegPolyhedraFace* faces = nullptr;  // owned (malloc)

protected:
    int DrawDetail(yCamera* camera, yTransObj* cellToCamera, const ySegCorners& cell,
                   bool near) override;

private:
    // The table placed in the cell into out (n + V entries, unit cell
    // coordinates), relative to `at`.
    void PlaceAll(yVector3* out, const yVector3& at, const ySegCorners& cell) const;
    yVector3 FaceNormal(const ySegPolyhedraFace& face, const yVector3* table) const;
};
