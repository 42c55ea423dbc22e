// varnelo-lx's own part of the application record: its command line, its
// drivers by mode kind and sound code, and its message box.
#include <cstdio>
#include <cstring>

#include "game/core/VRNApp.h"
#include "game/core/VRNCommandLine.h"
#include "game/core/VRNDriverFactory.h"
#include "game/core/VRNGraphicsMode.h"
#include "lib/base/yError.h"
#include "lib/base/yLanguage.h"
#include "platform/gl/yGraphicsGL.h"
#include "platform/x11/yGraphicsX11.h"
#include "platform/x11/ySoundOSS.h"
#include "platform/x11/yX11.h"

// Gives the shared name the table of this program, which ChooseGraphicsMode below and the config's
// ReadFile both use.
const VRNGraphicsModeTable& GraphicsModes = GraphicsModesLX;

namespace {

// The force-feedback option's two words, kept scrambled; see Unscramble.
constexpr uint8_t kScrambleKey = 0x5A;
// Neither array ends in a zero, so sizeof is the exact number of characters in the word.
const uint8_t kForceFeedbackLong[] = {0x3C, 0x35, 0x28, 0x39, 0x3F, 0x77, 0x3C,
                                      0x3F, 0x3F, 0x3E, 0x38, 0x3B, 0x39, 0x31};
const uint8_t kForceFeedbackShort[] = {0x3C, 0x3C};

// XORs n bytes with the key into out and ends the text with a zero. The loop stops at N - 1 at the
// latest, so the zero fits even when the word is longer than the buffer, which then holds a
// shortened word.
template <size_t N>
void Unscramble(char (&out)[N], const uint8_t* in, size_t n)
{
    size_t i = 0;
    for (; i < n && i + 1 < N; i++)
        out[i] = char(in[i] ^ kScrambleKey);
    out[i] = 0;
}

class VRNDriverFactoryLX : public VRNDriverFactory {
public:
    yGraphics* CreateGraphics(const VRNGraphicsMode& mode) override
    {
        switch (mode.driverKind) {
            case kDriverX11: {
                auto* driver = new yGraphics16LX;
                return Started(driver, driver->Init("Varnelo", true, false));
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

    // Code 0 selects the driver that takes no device name; each other code selects the one that is
    // given device.
    ySoundDrv* CreateSound(int code, const char* device) override
    {
        if (code == 0) {
            auto* driver = new ySoundDrv16;
            return Started(driver, driver->Init());
        }
        auto* driver = new ySoundDrv16LIN;
        return Started(driver, driver->Init(device, 4, 22050, false, true));
    }
};

VRNDriverFactoryLX factory;

}  // namespace

// Options take effect as they are read and the first bad one ends the loop. With -f x, fullscreen
// is set, x brings the warning, and whatever follows is ignored.
void VRNApp::ParseOptions(int argc, char** argv)
{
    optReset = 0;
    optFullscreen = 0;
    optSoundDevice[0] = 0;
    optEventInterface = 0;
    optForceFeedback = 0;

    // One byte more than the word, for the zero that Unscramble adds.
    char feedbackLong[sizeof kForceFeedbackLong + 1];
    char feedbackShort[sizeof kForceFeedbackShort + 1];
    Unscramble(feedbackLong, kForceFeedbackLong, sizeof kForceFeedbackLong);
    Unscramble(feedbackShort, kForceFeedbackShort, sizeof kForceFeedbackShort);

    for (int i = 1; i < argc; i++) {
        const char* argument = argv[i];
        if (WarnIfTooLong(argument))
            return;
        if (argument[0] != '-') {
            WarnOption("Unknown option: %s\n", "Unbekannte Option: %s\n", argument);
            return;
        }
        char word[kMaxArgument + 1];
        OptionWord(word, argument);
        auto is = [&word](const char* a, const char* b) {
            return strcmp(word, a) == 0 || strcmp(word, b) == 0;
        };
        if (is("r", "reset")) {
            optReset = 1;
        } else if (is("f", "fullscreen")) {
            optFullscreen = 1;
        } else if (is("s", "sound-device")) {
            if (i + 1 >= argc) {
                WarnOption("Missing parameter at option %s\n",
                           "Fehlender Parameter bei Option %s\n", argument);
                return;
            }
            // Taking the path here moves i past it, so the loop does not read it as an option, and
            // a path may begin with a dash.
            const char* path = argv[++i];
            if (WarnIfTooLong(path))
                return;
            snprintf(optSoundDevice, sizeof optSoundDevice, "%s", path);
        } else if (is("e", "event-interface")) {
            optEventInterface = 1;
        } else if (is(feedbackShort, feedbackLong)) {
            optForceFeedback = 1;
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

void ShowPendingError(bool warning)
{
    const char* pending = GetError();
    if (!pending || !pending[0])
        return;
    // The copy keeps the text for the console line below, whatever the message box does to the
    // pending error.
    char text[kMaxErrorLength + 1];
    snprintf(text, sizeof text, "%s", pending);
    const char* title =
        warning ? SelectTextEnDe("Warning", "Warnung") : SelectTextEnDe("Error", "Fehler");
    // A negative answer means that no box could be shown; the text then goes to the console
    // instead.
    if (yX11::ShowMessageBox(title, text, "OK", nullptr) < 0)
        fprintf(stderr, "\n%s: %s\n", warning ? "WARNING" : "ERROR", text);
    // Cleared last, so that the next call does not report the same error again.
    ClearError();
}
