/*
 * Renders a still picture of a level into a bitmap. PictureSize checks the wanted size,
 * FindLevelGrid picks the grid from the loaded resources, and RenderLevelView sets up a camera
 * from the view and the level's light values, then draws the sky and the grid over it. The
 * resource pointers used here are borrowed: their references are given back at once, so the
 * manager must keep the resources until the rendering is done.
 */
#include "tools/VRNRenderLevel.h"

#include <cmath>
#include <cstring>

#include "engine3d/yCamera.h"
#include "engine3d/yObjArrayOfSeg.h"
#include "lib/base/yError.h"
#include "lib/base/yMemoryStack.h"
#include "lib/base/yNumber.h"
#include "lib/gfx/yBitmap.h"
#include "lib/gfx/yRegion.h"
#include "lib/res/yResManager.h"
#include "lib/res/yResTypes.h"

namespace {

// Scratch for one frame: span tables and placed objects.
constexpr uint32_t kStackBytes = 1 << 20;

void ReadFloat(yResManager* manager, const char* name, float* value)
{
    // If the level has no such float, *value keeps what it had, so the camera's own defaults stay
    // in force.
    if (yRes* res = manager->FindRes(name, "float")) {
        *value = static_cast<yResFloat*>(res)->value;
        res->refcount--;
    }
}

}  // namespace

bool PictureSize(float width, float height, int* outWidth, int* outHeight)
{
    // The limit is one above the largest side, so a size that is too large still fails the test
    // below instead of being cut to fit.
    int w = FloorLimited(width, 0, kMaxPictureSide + 1);
    int h = FloorLimited(height, 0, kMaxPictureSide + 1);
    if (w < 1 || h < 1 || w > kMaxPictureSide || h > kMaxPictureSide) {
        SetErrorF("a picture of %g x %g pixels is not made\n", double(width), double(height));
        return false;
    }
    *outWidth = w;
    *outHeight = h;
    return true;
}

yObjArrayOfSeg* FindLevelGrid(yResManager* manager)
{
    yRes* res = manager->FindRes("oas", "obj_arrayofseg");
    if (!res) {
        for (yRes* r = manager->resources.first; r; r = r->next) {
            if (strcmp(r->GetTypeName(), "obj_arrayofseg") == 0) {
                res = r;
                // Takes a reference by hand, as FindRes does, so that the single release below
                // fits both ways of finding the grid.
                res->refcount++;
                break;
            }
        }
    }
    if (!res) {
        SetError("no level grid (obj_arrayofseg) in the file\n");
        return nullptr;
    }
    res->refcount--;
    return static_cast<yObjArrayOfSeg*>(res);
}

bool RenderLevelView(yResManager* manager, yObjArrayOfSeg* grid, const VRNLevelView& view,
                     yBitmap* bitmap)
{
    yRegion* region = nullptr;
    if (!bitmap->CreateRegion(&region))
        return false;
    yMemoryStack stack;
    if (!stack.Create(kStackBytes)) {
        region->Done();
        delete region;
        return false;
    }
    region->Clear(view.background);
    int width = bitmap->GetWidth(), height = bitmap->GetHeight();
    yCamera camera;
    camera.memoryStack = &stack;
    camera.target = region;
    camera.root = grid;
    camera.centreX = float(width / 2);
    camera.centreY = float(height / 2);
    // Both scales come from the width, so a picture that is not square is not stretched.
    camera.scaleX = camera.scaleY = float(width / 2);
    // A visibility of 100 gives distances of 5000 and 7000 and an area of 10 * 10 = 100.
    camera.detailDistance = view.visibility * 50.0f;
    camera.textureDistance = view.visibility * 70.0f;
    camera.visibleArea = (view.visibility / 10.0f) * (view.visibility / 10.0f);
    ReadFloat(manager, "camsun_x", &camera.light.x);
    ReadFloat(manager, "camsun_y", &camera.light.y);
    ReadFloat(manager, "camsun_z", &camera.light.z);
    ReadFloat(manager, "camvpcos0", &camera.brightFacing);
    ReadFloat(manager, "camvpcos90", &camera.brightSide);
    ReadFloat(manager, "camvpcos180", &camera.brightAway);
    // Scaled after the level's values are read, which would otherwise overwrite the scaling.
    camera.brightFacing *= view.lightScale;
    camera.brightSide *= view.lightScale;
    camera.brightAway *= view.lightScale;
    camera.position = view.eye;
    camera.viewDirection = view.target - view.eye;
    // Straight down needs another up direction.
    if (std::fabs(camera.viewDirection.x) < 0.001f && std::fabs(camera.viewDirection.y) < 0.001f)
        camera.up = {0.0f, 1.0f, 0.0f};
    // The level's sky first, as the player's view draws it, then the grid.
    bool ok = true;
    if (yRes* sky = manager->FindRes("sky", "obj_sky")) {
        sky->refcount--;
        camera.root = static_cast<yObject*>(sky);
        // If the sky fails, the grid is skipped, but the clean-up below still runs.
        ok = camera.Render() == 1;
        camera.root = grid;
    }
    ok = ok && camera.Render() == 1;
    stack.Done();
    region->Done();
    delete region;
    return ok;
}
