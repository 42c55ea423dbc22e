// varnelo-win's own part of the application record: its command line, its
// drivers by mode kind and sound code, and its message boxes.
#include <windows.h>

#include <cstdio>
#include <cstring>

#include "game/core/VRNApp.h"
#include "game/core/VRNCommandLine.h"
#include "game/core/VRNDriverFactory.h"
#include "game/core/VRNGraphicsMode.h"
#include "lib/base/yError.h"
#include "lib/base/yLanguage.h"
#include "lib/dev/ySoundDrv.h"
#include "platform/gl/yGraphicsGL.h"
#include "platform/win32/yGraphics16WD.h"
#include "platform/win32/yMSWIO.h"
#include "platform/win32/ySoundWN.h"

// Binds the shared name to the Windows table, so the mode choice below and the view dialog look up
// the same rows.
const VRNGraphicsModeTable& GraphicsModes = GraphicsModesWin;

namespace {

// Makes one driver per call; each new driver goes to Started together with the result of its Init.
class VRNDriverFactoryWin : public VRNDriverFactory {
public:
    yGraphics* CreateGraphics(const VRNGraphicsMode& mode) override
    {
        switch (mode.driverKind) {
            case kDriverDirectDraw: {
                auto* driver = new yGraphics16WD;
                return Started(driver, driver->Init());
            }
            // Shares its class with the OpenGL case; only the second Init argument differs, a
            // library name here and null there.
            case kDriverDirect3D: {
                auto* driver = new yGraphics16GL;
                return Started(driver, driver->Init("Varnelo", "ygld3d"));
            }
            case kDriverOpenGL: {
                auto* driver = new yGraphics16GL;
                return Started(driver, driver->Init("Varnelo", nullptr));
            }
            default:
                SetError("unknown graphics driver\n");
                return nullptr;
        }
    }

    // There is no sound-device option: the wave output's default device.
    ySoundDrv* CreateSound(int code, const char*) override
    {
        // Every code other than 0 gets the wave output, so unlike the graphics side there is no
        // unknown case.
        if (code == 0) {
            auto* driver = new ySoundDrv16;
            return Started(driver, driver->Init());
        }
        auto* driver = new ySoundDrv16WN;
        return Started(driver, driver->Init(4, 22050, false));
    }
};

// Lives as long as the program, so the pointer handed out below stays valid.
VRNDriverFactoryWin factory;

}  // namespace

// Parsing stops at the first argument it cannot accept, but options before it still count: "-r -x"
// warns about "-x" and leaves optReset at 1.
void VRNApp::ParseOptions(int argc, char** argv)
{
    // All options are set to their defaults first, including those that this command line cannot
    // change.
    optReset = 0;
    optFullscreen = 0;
    optSoundDevice[0] = 0;
    optEventInterface = 0;
    optForceFeedback = 0;

    for (int i = 1; i < argc; i++) {
        const char* argument = argv[i];
        // Must come before OptionWord, because word has room for kMaxArgument characters only.
        if (WarnIfTooLong(argument))
            return;
        char word[kMaxArgument + 1];
        OptionWord(word, argument);
        // A word without a leading dash or slash is refused as well, so plain "reset" gives the
        // warning.
        bool option = argument[0] == '-' || argument[0] == '/';
        if (option && (strcmp(word, "r") == 0 || strcmp(word, "reset") == 0)) {
            optReset = 1;
        } else {
            WarnOption("Unknown option: %s\n", "Unbekannte Option: %s\n", argument);
            return;
        }
    }
}

bool VRNApp::ChooseGraphicsMode(bool reset)
{
    return ChooseGraphicsModeIn(GraphicsModes, &factory, reset);
}

bool VRNApp::ChooseSoundDriver(bool reset)
{
    return ChooseSoundDriverIn(&factory, reset);
}

// True only for an explicit Yes.
bool AskResetOptions()
{
    int answer = MessageBoxA(
        yMSWIO::GetWindowHandle(),
        SelectTextEnDe(
            "\nLast session did not terminate normal!\n\nDo you want to reset Options?\n\n",
            "\nDer letzte Programmlauf terminierte nicht normal!\n\n"
            "Wollen Sie die Einstellungen zur\xfc"
            "cksetzen?\n\n"),
        SelectTextEnDe("Warning", "Warnung"), MB_ICONWARNING | MB_YESNO);
    // A box that cannot be shown (0, Wine: -1) keeps the player's settings.
    return answer == IDYES;
}

// Shows the pending error text, if there is one, and clears it so that it is not reported twice.
void ShowPendingError(bool warning)
{
    const char* pending = GetError();
    if (!pending || !pending[0])
        return;
    // Works on its own copy, cut to kMaxErrorLength characters if need be.
    char text[kMaxErrorLength + 1];
    snprintf(text, sizeof text, "%s", pending);
    // A null caption is the system's own for errors.
    const char* caption = warning ? SelectTextEnDe("Warning", "Warnung") : nullptr;
    // A box that cannot be shown gives 0 (Wine: -1).
    if (MessageBoxA(yMSWIO::GetWindowHandle(), text, caption, MB_ICONERROR) <= 0)
        PrintError();
    // Comes after PrintError, which still needs the pending text.
    ClearError();
}
