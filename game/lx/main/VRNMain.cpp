// varnelo-lx: the engine's resource types first, then the whole run.
#include "engine3d/yEngineTypes.h"
#include "game/core/VRNApp.h"
#include "game/core/VRNPlatformHooks.h"
#include "platform/x11/yGraphicsX11.h"

namespace {

bool ScreenShared(yGraphics* gfx)
{
    auto* x11 = dynamic_cast<yGraphics16LX*>(gfx);
    return x11 && x11->ScreenImageShared();
}

}  // namespace

int main(int argc, char** argv)
{
    InstallEngineTypes();
    ScreenSharedHook = &ScreenShared;
    return App.Run(argc, argv);
}
