// varnelo-win's game entry, called by the layer's WinMain once the window
// and the console exist.
#include "game/core/VRNApp.h"
#include "lib/base/yError.h"
#include "lib/base/yLanguage.h"
#include "platform/win32/yMSWIO.h"

int VRNMain(int argc, char** argv)
{
    InitLanguage();
    App.ParseOptions(argc, argv);
    SetError("This varnelo-win holds the drivers, but not yet the game's start-up and menus.\n");
    ShowPendingError(false);
    return 1;
}
