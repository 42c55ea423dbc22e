// varnelo-win's answers to the shared start-up: the layer's message box,
// its event pump and the DirectInput joysticks. The window is always full
// screen, so the full-screen wish does nothing.
#include <windows.h>

#include "game/core/VRNPlatform.h"
#include "lib/base/yNewInit.h"
#include "platform/win32/yJoystickDInput.h"
#include "platform/win32/yMSWIO.h"

int PlatformMessageBox(const char* title, const char* text, const char* button1,
                       const char* button2)
{
    // The system's buttons stand for the two labels: OK, or Yes and No.
    (void)button1;
    const UINT buttons = button2 ? MB_YESNO : MB_OK;
    const int answer = MessageBoxA(yMSWIO::GetWindowHandle(), text, title, buttons);
    // A box that cannot be shown gives 0 (Wine: -1).
    if (answer <= 0)
        return -1;
    return answer == IDNO ? 1 : 0;
}

void PlatformSetFullScreen(bool)
{
}

void PlatformPumpEvents()
{
    yMSWIO::PumpEvents();
}

// DirectInput joysticks whatever the options; force feedback is tried later
// on every one that opened.
yJoystick* PlatformOpenJoystick(int slot, bool, bool)
{
    return NewInit<yJoystick_DInput>([&](yJoystick_DInput* j) { return j->Init(slot + 1); });
}
