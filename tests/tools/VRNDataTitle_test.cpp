// The built title file: its star set holds six to ten distinct, closed
// shapes with outward faces, small enough to draw 400 of a frame.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <utility>

#include "engine3d/yEngineTypes.h"
#include "engine3d/yObjPolyhedra.h"
#include "engine3d/yObjSet.h"
#include "lib/base/yError.h"
#include "lib/res/yResManager.h"
#include "tests/support/yGraphics16Mem.h"

namespace {

TEST(DataTitle, StarSetHoldsClosedOutwardShapesOfTheRightSize)
{
#ifndef VARNELO_RES_DIR
    GTEST_SKIP() << "no resource folder of the data builder";
#else
    yGraphics16Mem driver;
    ASSERT_TRUE(driver.Init());
    InstallEngineTypes();
    yResManager* manager = nullptr;
    ASSERT_TRUE(CreateResManager(&manager, &driver, nullptr));
    yResFile* file = nullptr;
    ASSERT_TRUE(manager->LoadResFile(VARNELO_RES_DIR "/ts16.yrc", &file)) << GetError();
    yRes* res = nullptr;
    ASSERT_TRUE(manager->GetRes(&res, "tstars", "obj_set")) << GetError();
    auto* set = static_cast<yObjSet*>(res);
    EXPECT_GE(set->count, 6);
    EXPECT_LE(set->count, 10);
    std::set<yObject*> distinct(set->children, set->children + set->count);
    EXPECT_EQ(int(distinct.size()), set->count);
    for (int m = 0; m < set->count; m++) {
        auto* shape = dynamic_cast<yObjPolyhedra*>(set->children[m]);
        ASSERT_NE(shape, nullptr) << "member " << m;
        SCOPED_TRACE(shape->name);
        EXPECT_LT(shape->polyCount, 60);
        std::map<std::pair<int, int>, int> edges;
        float volume = 0.0f;
        yVector3 low = shape->points[0], high = shape->points[0];
        for (int i = 0; i < shape->pointCount; i++) {
            const yVector3& p = shape->points[i];
            low = {std::min(low.x, p.x), std::min(low.y, p.y), std::min(low.z, p.z)};
            high = {std::max(high.x, p.x), std::max(high.y, p.y), std::max(high.z, p.z)};
        }
        for (int f = 0; f < shape->polyCount; f++) {
            const yObjPolyhedraPoly& poly = shape->polys[f];
            yVector3 area = {0, 0, 0};  // twice the area along the right-hand normal
            const yVector3& first = shape->points[poly.indices[0]];
            for (int k = 0; k < poly.count; k++) {
                const int a = poly.indices[k];
                const int b = poly.indices[(k + 1) % poly.count];
                edges[{a, b}]++;
                if (k >= 1 && k + 1 < poly.count)
                    area = area + Cross(shape->points[a] - first, shape->points[b] - first);
            }
            // The face's front, as the engine takes it, is the side from which
            // its points run clockwise: against the right-hand normal.
            const int k = poly.normalVertex;
            const yVector3& c = shape->points[poly.indices[k]];
            const yVector3& prev = shape->points[poly.indices[(k + poly.count - 1) % poly.count]];
            const yVector3& next = shape->points[poly.indices[(k + 1) % poly.count]];
            const yVector3 front = Cross(prev - c, next - c);
            EXPECT_LT(Dot(front, area), 0.0f) << "face " << f << " is bent or degenerate";
            volume += Dot(first, area) / 6.0f;
        }
        // Closed: every edge is met as often the other way round.
        for (const auto& [edge, count] : edges) {
            auto back = edges.find({edge.second, edge.first});
            EXPECT_TRUE(back != edges.end() && back->second == count)
                << "open edge " << edge.first << "-" << edge.second;
        }
        // The fronts point outwards: the volume by the right-hand normals,
        // which point inwards, is negative.
        EXPECT_LT(volume, 0.0f);
        const float across = std::max({high.x - low.x, high.y - low.y, high.z - low.z});
        EXPECT_GE(across, 1000.0f);
        EXPECT_LE(across, 2000.0f);
    }
    res->refcount--;
    manager->Done();
    delete manager;
#endif
}

}  // namespace
