// Checks that a clipped draw equals the unclipped draw cut by the clip.
#pragma once

#include <gtest/gtest.h>

#include <functional>

class yGraphics16;
class yRegion;

enum class yTestRegionKind { k16, kPlain };

// draw() runs twice on width x height surfaces with the same origin: once
// clipped only by the surface, once clipped to (clipX1, clipY1)-(clipX2,
// clipY2). Inside the effective clip the pictures must agree; outside it the
// clipped surface must keep its background.
::testing::AssertionResult ClippedDrawMatches(yGraphics16* driver, yTestRegionKind kind, int width,
                                              int height, int originX, int originY, int clipX1,
                                              int clipY1, int clipX2, int clipY2,
                                              const std::function<void(yRegion*)>& draw);
