// Float primitives of yRegion: lines, thick lines, arcs, polygons and
// textured spans.
#include "lib/gfx/yRegion.h"
#include "lib/gfx/yRegion16.h"

void yRegion::LineF(float, float, float, float, uint32_t) {}
void yRegion::ThickLineF(float, float, float, float, float, uint32_t, bool) {}
void yRegion::ArcF(float, float, float, float, uint32_t, float, float, float, float) {}
void yRegion::FillPolygonF(const float*, const float*, int, uint32_t) {}
void yRegion::BlendPolygonF(const float*, const float*, int, uint32_t, float) {}
void yRegion::TexturePolygonF(const float*, const float*, int, yBitmap*, bool, uint32_t, float,
                              float, float, float, float, float, float, float, float, float) {}
void yRegion::TextureSpan(int, int, int, yBitmap*, bool, uint32_t, float, float, float, float,
                          float, float, float, int) {}
void yRegion::TextureColumnSpan(int, int, int, yBitmap*, bool, uint32_t, float, float, float,
                                float, float, float, float, int) {}
void yRegion16::TextureSpan(int, int, int, yBitmap*, bool, uint32_t, float, float, float, float,
                            float, float, float, int) {}
void yRegion16::TextureColumnSpan(int, int, int, yBitmap*, bool, uint32_t, float, float, float,
                                  float, float, float, float, int) {}
