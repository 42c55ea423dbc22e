// A clipped drawing view on a pixel surface (the screen, a back buffer or a
// bitmap). Raw operations take surface coordinates and do not clip; all other
// operations take coordinates relative to the origin and clip to the
// effective clip (the clip rectangle intersected with the surface).
// The virtual operations keep this order; surface types replace the raw ones
// and may replace any drawing operation with a faster one.
#pragma once

#include <cstdint>

class yGraphics;
class yBitmap;

class yRegion {
public:
    yRegion();
    bool Init(int width, int height, int originX, int originY, int clipX1, int clipY1, int clipX2,
              int clipY2, yGraphics* driver);

    virtual void Done();
    virtual bool Clone(yRegion** out) = 0;
    virtual void PutPixelRaw(int x, int y, uint32_t pixel) = 0;
    virtual uint32_t GetPixelRaw(int x, int y) = 0;
    // The base spans write at least one pixel.
    virtual void HLineRaw(int x, int y, int length, uint32_t pixel);
    virtual void VLineRaw(int x, int y, int length, uint32_t pixel);
    // percent is the opacity of the new pixel.
    virtual void BlendHLineRaw(int x, int y, int length, uint32_t pixel, float percent);
    virtual void PutPixel(int x, int y, uint32_t pixel);
    virtual uint32_t GetPixel(int x, int y);  // 0 outside
    virtual void HLine(int x, int y, int length, uint32_t pixel);
    virtual void VLine(int x, int y, int length, uint32_t pixel);
    virtual void FillRect(int x, int y, int width, int height, uint32_t pixel);
    virtual void BlendRect(int x, int y, int width, int height, uint32_t pixel, float percent);
    virtual void FillOutside(int x, int y, int width, int height, uint32_t pixel);
    virtual void FrameRect(int x, int y, int width, int height, uint32_t pixel);
    virtual void DashedFrameRect(int x, int y, int width, int height, uint32_t pixel1,
                                 uint32_t pixel2, int length1, int length2);
    virtual void FillRoundRect(int x, int y, int width, int height, float radiusX, float radiusY,
                               uint32_t pixel);
    virtual void FillRoundCorners(int x, int y, int width, int height, float radiusX, float radiusY,
                                  uint32_t pixel);
    virtual void Clear(uint32_t pixel);
    virtual void PutBitmap(int x, int y, yBitmap* bitmap);
    virtual void GetBitmap(yBitmap* bitmap, int x, int y);
    virtual void PutBitmapKeyed(int x, int y, yBitmap* bitmap, uint32_t key);
    virtual void PutBitmapKeyedAdd(int x, int y, yBitmap* bitmap, uint32_t key, uint32_t add);
    virtual void PutBitmapScaled(int x, int y, int width, int height, yBitmap* bitmap);
    virtual void ScaledRow(int x, int y, int width, yBitmap* bitmap, int sourceRow);
    virtual void StretchRegion(int x, int y, int width, int height, yRegion* source, int sx, int sy,
                               int sw, int sh);
    virtual void Line(int x1, int y1, int x2, int y2, uint32_t pixel);
    virtual void LineF(float x1, float y1, float x2, float y2, uint32_t pixel);
    // aspect: correct the width by the driver's pixel aspect.
    virtual void ThickLineF(float x1, float y1, float x2, float y2, float width, uint32_t pixel,
                            bool aspect);
    // Filled elliptic sector (angles in radians from +x towards +y), or a ring
    // sector when both inner radii are at least 0.1.
    virtual void ArcF(float cx, float cy, float radiusX, float radiusY, uint32_t pixel,
                      float startAngle, float sweep, float innerRadiusX, float innerRadiusY);
    // cull > 0 keeps triangles clockwise on the screen, cull < 0 the others.
    virtual void FillTriangle(int x1, int y1, int x2, int y2, int x3, int y3, int cull,
                              uint32_t pixel);
    virtual void FillPolygonF(const float* xs, const float* ys, int count, uint32_t pixel);
    virtual void BlendPolygonF(const float* xs, const float* ys, int count, uint32_t pixel,
                               float percent);
    // Texel of screen point (x, y): s = (a1 x + b1 y + c1) / w,
    // t = (a2 x + b2 y + c2) / w, w = a3 x + b3 y + c3.
    virtual void TexturePolygonF(const float* xs, const float* ys, int count, yBitmap* texture,
                                 bool hasKey, uint32_t key, float brightness, float a1, float b1,
                                 float c1, float a2, float b2, float c2, float a3, float b3,
                                 float c3);
    // x1..x2 (inclusive) origin-relative, surfaceY a surface row; pixel x is
    // sampled at x + 0.5: s(x) = (ps x + qs) / w(x),
    // t(x) = (pt x + qt) / w(x), w(x) = pw x + qw; exact every step pixels.
    virtual void TextureSpan(int x1, int x2, int surfaceY, yBitmap* texture, bool hasKey,
                             uint32_t key, float brightness, float ps, float qs, float pt, float qt,
                             float pw, float qw, int step);
    // The same along a column: y1..y2 origin-relative, surfaceX a surface column.
    virtual void TextureColumnSpan(int y1, int y2, int surfaceX, yBitmap* texture, bool hasKey,
                                   uint32_t key, float brightness, float ps, float qs, float pt,
                                   float qt, float pw, float qw, int step);

    virtual ~yRegion();

    // The clip rectangle stays origin-relative, so it moves with the origin.
    void SetOrigin(int x, int y);
    void SetClip(int x1, int y1, int x2, int y2);

    yGraphics* GetDriver() const { return driver; }
    int GetWidth() const { return width; }  // of the surface
    int GetHeight() const { return height; }
    int GetOriginX() const { return originX; }
    int GetOriginY() const { return originY; }
    int GetClipX1() const { return clipX1; }
    int GetClipY1() const { return clipY1; }
    int GetClipX2() const { return clipX2; }  // exclusive
    int GetClipY2() const { return clipY2; }
    // Effective clip, origin-relative; x2 and y2 exclusive.
    int GetEffX1() const { return effX1; }
    int GetEffY1() const { return effY1; }
    int GetEffX2() const { return effX2; }
    int GetEffY2() const { return effY2; }
    bool IsInside(int x, int y) const { return x >= effX1 && x < effX2 && y >= effY1 && y < effY2; }

    yRegion(const yRegion&) = delete;
    yRegion& operator=(const yRegion&) = delete;

protected:
    void ComputeEffectiveClip();
    // The origin-relative rectangle cut to the effective clip: columns
    // [*a, *b), rows [*c, *d); false when nothing is left.
    bool ClipRect(int x, int y, int width, int height, int* a, int* b, int* c, int* d) const;
    // A textured span's positions [*first, *last] (inclusive, origin-relative)
    // on surface row surfaceLine, or down surface column surfaceLine with
    // column, cut to the effective clip; false when nothing is left.
    bool ClipSpan(bool column, int surfaceLine, int* first, int* last) const;

    yGraphics* driver;
    int width;
    int height;
    int originX;
    int originY;
    int clipX1;
    int clipY1;
    int clipX2;
    int clipY2;
    int effX1;
    int effY1;
    int effX2;
    int effY2;
};

// The source surface's top-left width x height stretched onto the target
// surface's corner, whatever origins and clips the two regions hold (the
// windows leave theirs on the regions they share); both are put back after.
void CopyWholeSurface(yRegion* target, yRegion* source, int width, int height);
