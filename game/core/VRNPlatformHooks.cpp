/*
 * Gives the hooks empty bodies and the hook variables their inactive defaults, which hold until a
 * program sets them.
 */
#include "game/core/VRNPlatformHooks.h"

void PlatformStartHook()
{
}

void PlatformFontHook(yGraphics*, yFont*)
{
}

void PlatformEndHook()
{
}

bool RedrawEveryStep()
{
    return false;
}

bool (*ScreenSharedHook)(yGraphics* gfx) = nullptr;

bool ForceFeedbackAlways = false;

void (*JoystickStatusHook)() = nullptr;
