// varnelo-win's test program starts at WinMain like the game, so the game
// window and the console exist; its game entry runs GoogleTest, or a child
// role in a process of its own.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>

#include "game/core/VRNApp.h"
#include "game/core/VRNConfig.h"
#include "lib/base/yError.h"
#include "platform/win32/yGraphics16WD.h"
#include "platform/win32/yMSWIO.h"

namespace {

// The boxes of a program whose window is gone cannot be shown. Prints the
// reset answer and the console's lines, then ends at once (the layer would
// wait for a key on the console's text).
int NoBox()
{
    DestroyWindow(yMSWIO::GetWindowHandle());
    printf("reset: %d\n", int(AskResetOptions()));
    SetError("the pending text\n");
    ShowPendingError(false);
    printf("pending: %s\n", GetError() ? "yes" : "no");
    for (int i = 0; i <= yMSWIO::GetConsoleLineIndex(); i++)
        printf("console: %s\n", yMSWIO::GetConsoleLine(i));
    fflush(stdout);
    ExitProcess(0);
}

// The mode choice from the Direct3D row 640x480, without and with reset.
int Walk()
{
    for (bool reset : {false, true}) {
        VRNConfig config{};
        VRNApp app{};
        app.config = &config;
        config.graphicsMode = 8;
        bool chosen = app.ChooseGraphicsMode(reset);
        printf("%schosen %d row %d DirectDraw %d %dx%d\n%s", reset ? "reset: " : "", int(chosen),
               config.graphicsMode, int(dynamic_cast<yGraphics16WD*>(app.gfx) != nullptr),
               app.gfx ? app.gfx->GetWidth() : 0, app.gfx ? app.gfx->GetHeight() : 0,
               GetError() ? GetError() : "");
        ClearError();
        if (app.gfx) {
            app.gfx->Done();
            delete app.gfx;
        }
    }
    fflush(stdout);
    return 0;
}

int RunChild(const char* role)
{
    if (strcmp(role, "nobox") == 0)
        return NoBox();
    if (strcmp(role, "walk") == 0)
        return Walk();
    return 98;
}

}  // namespace

int VRNMain(int argc, char** argv)
{
    if (argc == 2 && strncmp(argv[1], "--child=", 8) == 0)
        return RunChild(argv[1] + 8);
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
