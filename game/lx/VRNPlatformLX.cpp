// varnelo-lx's answers to the shared start-up: the X11 message box, full
// screen and event pump, the Linux joysticks, and the reset question (the
// box, else the console).
#include <cstdio>

#include "game/core/VRNApp.h"
#include "game/core/VRNPlatform.h"
#include "lib/base/yLanguage.h"
#include "lib/base/yNewInit.h"
#include "platform/x11/yJoystickLinux.h"
#include "platform/x11/yX11.h"

int PlatformMessageBox(const char* title, const char* text, const char* button1,
                       const char* button2)
{
    return yX11::ShowMessageBox(title, text, button1, button2);
}

void PlatformSetFullScreen(bool on)
{
    yX11::SetFullScreen(on);
}

void PlatformPumpEvents()
{
    yX11::PumpEvents();
}

yJoystick* PlatformOpenJoystick(int slot, bool eventInterface, bool forceFeedback)
{
    // A joystick whose Init failed has nothing open: it is only deleted.
    if (eventInterface)
        return NewInit<yJoystick_LEV>(
            [&](yJoystick_LEV* j) { return j->Init(slot + 1, forceFeedback); });
    return NewInit<yJoystick_Linux>([&](yJoystick_Linux* j) { return j->Init(slot + 1, false); });
}

bool AskResetOptions()
{
    const int answer = PlatformMessageBox(
        SelectTextEnDe("Warning", "Warnung"),
        SelectTextEnDe("\nLast session did not terminate normal!\n\nDo you want to reset "
                       "Options?\n\n",
                       "\nDer letzte Programmlauf terminierte nicht normal!\n\nWollen Sie die "
                       "Einstellungen zur\xfc"
                       "cksetzen?\n\n"),
        SelectTextEnDe("Yes", "Ja"), SelectTextEnDe("No", "Nein"));
    if (answer < 0)
        return AskResetOnConsole(stdin);
    return answer == 0;
}
