// varnelo-win's game entry, called by the layer's WinMain once the window
// and the console exist: the engine's resource types first, then the whole
// run. Force feedback is tried whatever the options, and the joysticks'
// status line gets one more pump.
#include "engine3d/yEngineTypes.h"
#include "game/core/VRNApp.h"
#include "game/core/VRNPlatform.h"
#include "game/core/VRNPlatformHooks.h"

int VRNMain(int argc, char** argv)
{
    InstallEngineTypes();
    ForceFeedbackAlways = true;
    JoystickStatusHook = &PlatformPumpEvents;
    return App.Run(argc, argv);
}
