// Start-up on the memory driver with the silent sound driver (see
// yBenchStartup.h): Init to the first title frame beside the resource
// manager loading the same files alone, and a restart beside Init, at the
// default mode's 640 x 480. The program part is the benchmark's own: the
// Linux mode table over memory drivers, no boxes, no joysticks.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "bench/yBenchStartup.h"
#include "game/core/VRNDriverFactory.h"
#include "game/core/VRNGraphicsMode.h"
#include "game/core/VRNPlatform.h"
#include "lib/dev/ySoundDrv.h"
#include "tests/support/yTestInput.h"

const VRNGraphicsModeTable& GraphicsModes = GraphicsModesLX;

namespace {

class MemoryFactory : public VRNDriverFactory {
public:
    yGraphics* CreateGraphics(const VRNGraphicsMode&) override
    {
        auto* driver = new yTestInputDriver;
        return Started(driver, driver->Init());
    }
    ySoundDrv* CreateSound(int, const char*) override
    {
        auto* driver = new ySoundDrv16;
        return Started(driver, driver->Init());
    }
} factory;

}  // namespace

bool StartupReady()
{
    return true;
}

void VRNApp::ParseOptions(int, char**)
{
    optReset = 0;
}

bool VRNApp::ChooseGraphicsMode(bool reset)
{
    return ChooseGraphicsModeIn(GraphicsModes, &factory, reset);
}

bool VRNApp::ChooseSoundDriver(bool)
{
    config->soundDriver = 0;
    return ChooseSoundDriverIn(&factory, false);
}

void ShowPendingError(bool warning)
{
    if (GetError() && GetError()[0])
        fprintf(stderr, "%s: %s", warning ? "WARNING" : "ERROR", GetError());
    ClearError();
}

void VRNConfig::ReadFile()
{
    ReadFileAt((std::string(getenv("HOME")) + "/.varnel.sav").c_str(), GraphicsModes);
}

int PlatformMessageBox(const char*, const char*, const char*, const char*)
{
    return -1;
}
bool AskResetOptions()
{
    return false;
}
void PlatformSetFullScreen(bool)
{
}
void PlatformPumpEvents()
{
}
yJoystick* PlatformOpenJoystick(int slot, bool, bool)
{
    SetErrorF("no joystick %d\n", slot + 1);
    return nullptr;
}

STARTUP_BENCHMARKS(memory_640x480, 1);
