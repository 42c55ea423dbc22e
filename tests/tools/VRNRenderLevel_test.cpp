// The level renderer on the lake level that the data builder makes: a view
// shows the level's sky behind its ground, as the player's view does.
#include <gtest/gtest.h>

#include <string>

#include "engine3d/yEngineTypes.h"
#include "engine3d/yObjArrayOfSeg.h"
#include "lib/base/yError.h"
#include "lib/gfx/yBitmap.h"
#include "lib/gfx/yColor.h"
#include "lib/gfx/yGraphics.h"
#include "lib/res/yResManager.h"
#include "tests/support/yTestRequire.h"
#include "tools/VRNRenderLevel.h"

namespace {

TEST(RenderLevel, ViewShowsTheSkyBehindTheGround)
{
#ifndef VARNELO_RES_DIR
    SKIP_UNLESS_REQUIRED() << "no resource folder of the data builder";
#else
    InstallEngineTypes();
    yGraphics16 graphics;
    yResManager* manager = nullptr;
    yResFile* file = nullptr;
    yBitmap* bitmap = nullptr;
    const std::string path = std::string(VARNELO_RES_DIR) + "/lake16.yrc";
    ASSERT_TRUE(graphics.BuildShadeTable());
    ASSERT_TRUE(CreateResManager(&manager, &graphics, nullptr));
    ASSERT_TRUE(manager->LoadResFile(path.c_str(), &file)) << GetError();
    ASSERT_TRUE(graphics.CreateBitmap(&bitmap, 64, 48));

    // Magenta is no colour of the level: a pixel left so is one nothing drew.
    yRGBColor magenta = {255, 0, 255, 255}, ceiling = {120, 170, 230, 255};
    VRNLevelView view;
    view.eye = {9000.0f, 18000.0f, 1000.0f};
    view.target = {13000.0f, 20500.0f, 450.0f};
    view.background = graphics.ColorToPixel(&magenta);
    yObjArrayOfSeg* grid = FindLevelGrid(manager);
    ASSERT_NE(grid, nullptr);
    EXPECT_TRUE(RenderLevelView(manager, grid, view, bitmap)) << GetError();

    int undrawn = 0;
    for (int y = 0; y < 48; y++) {
        for (int x = 0; x < 64; x++)
            undrawn += bitmap->GetPixel(x, y) == view.background;
    }
    EXPECT_EQ(undrawn, 0);
    // Above the horizon: the sky's unlit ceiling.
    EXPECT_EQ(bitmap->GetPixel(32, 0), graphics.ColorToPixel(&ceiling));

    bitmap->Done();
    delete bitmap;
    manager->Done();
    delete manager;
#endif
}

}  // namespace
