// varnelo-lx's own part of the application record: its command line, its
// drivers by mode kind and sound code, and its message box.
#include <cctype>
#include <cstdio>
#include <cstring>

#include "game/core/VRNApp.h"
#include "game/core/VRNDriverFactory.h"
#include "game/core/VRNGraphicsMode.h"
#include "lib/base/yError.h"
#include "lib/base/yLanguage.h"
#include "platform/gl/yGraphicsGL.h"
#include "platform/x11/yGraphicsX11.h"
#include "platform/x11/ySoundOSS.h"
#include "platform/x11/yX11.h"

const VRNGraphicsModeTable& GraphicsModes = GraphicsModesLX;

namespace {

constexpr size_t kMaxArgument = 255;

// The force-feedback option's two words, kept scrambled; see Unscramble.
constexpr uint8_t kScrambleKey = 0x5A;
const uint8_t kForceFeedbackLong[] = {0x3C, 0x35, 0x28, 0x39, 0x3F, 0x77, 0x3C,
                                      0x3F, 0x3F, 0x3E, 0x38, 0x3B, 0x39, 0x31};
const uint8_t kForceFeedbackShort[] = {0x3C, 0x3C};

template <size_t N>
void Unscramble(char (&out)[N], const uint8_t* in, size_t n)
{
    size_t i = 0;
    for (; i < n && i + 1 < N; i++)
        out[i] = char(in[i] ^ kScrambleKey);
    out[i] = 0;
}

// Reports a bad option as a warning, which ends the parsing.
void Warn(const char* english, const char* german, const char* argument)
{
    SetErrorF(SelectTextEnDe(english, german), argument);
    ShowPendingError(true);
}

void WarnTooLong(const char* argument)
{
    char start[17];
    memcpy(start, argument, 16);  // the caller has checked it is longer
    start[16] = 0;
    Warn("Argument too long: %s...\n", "Parameter zu gro\xdf: %s...\n", start);
}

class VRNDriverFactoryLX : public VRNDriverFactory {
public:
    yGraphics* CreateGraphics(const VRNGraphicsMode& mode) override
    {
        switch (mode.driverKind) {
            case kDriverX11: {
                auto* driver = new yGraphics16LX;
                if (driver->Init("Varnelo", true, false))
                    return driver;
                return Release(driver);
            }
            case kDriverOpenGL: {
                auto* driver = new yGraphics16GL;
                if (driver->Init("Varnelo", nullptr))
                    return driver;
                return Release(driver);
            }
            default:
                SetError("unknown graphics driver\n");
                return nullptr;
        }
    }

    ySoundDrv* CreateSound(int code, const char* device) override
    {
        if (code == 0) {
            auto* driver = new ySoundDrv16;
            if (driver->Init())
                return driver;
            return Release(driver);
        }
        auto* driver = new ySoundDrv16LIN;
        if (driver->Init(device, 4, 22050, false, true))
            return driver;
        return Release(driver);
    }

private:
    template <class Driver>
    static Driver* Release(Driver* driver)
    {
        driver->Done();
        delete driver;
        return nullptr;
    }
};

VRNDriverFactoryLX factory;

}  // namespace

void VRNApp::ParseOptions(int argc, char** argv)
{
    optReset = 0;
    optFullscreen = 0;
    optSoundDevice[0] = 0;
    optEventInterface = 0;
    optForceFeedback = 0;

    char feedbackLong[sizeof kForceFeedbackLong + 1];
    char feedbackShort[sizeof kForceFeedbackShort + 1];
    Unscramble(feedbackLong, kForceFeedbackLong, sizeof kForceFeedbackLong);
    Unscramble(feedbackShort, kForceFeedbackShort, sizeof kForceFeedbackShort);

    for (int i = 1; i < argc; i++) {
        const char* argument = argv[i];
        size_t length = strlen(argument);
        if (length > kMaxArgument) {
            WarnTooLong(argument);
            return;
        }
        if (argument[0] != '-') {
            Warn("Unknown option: %s\n", "Unbekannte Option: %s\n", argument);
            return;
        }
        char word[kMaxArgument + 1];
        for (size_t k = 0; k < length; k++)
            word[k] = char(tolower(static_cast<unsigned char>(argument[k + 1])));
        auto is = [&word](const char* a, const char* b) {
            return strcmp(word, a) == 0 || strcmp(word, b) == 0;
        };
        if (is("r", "reset")) {
            optReset = 1;
        } else if (is("f", "fullscreen")) {
            optFullscreen = 1;
        } else if (is("s", "sound-device")) {
            if (i + 1 >= argc) {
                Warn("Missing parameter at option %s\n", "Fehlender Parameter bei Option %s\n",
                     argument);
                return;
            }
            const char* path = argv[++i];
            if (strlen(path) >= sizeof optSoundDevice) {
                WarnTooLong(path);
                return;
            }
            snprintf(optSoundDevice, sizeof optSoundDevice, "%s", path);
        } else if (is("e", "event-interface")) {
            optEventInterface = 1;
        } else if (is(feedbackShort, feedbackLong)) {
            optForceFeedback = 1;
        } else {
            Warn("Unknown option: %s\n", "Unbekannte Option: %s\n", argument);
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
    char text[kMaxErrorLength + 1];
    snprintf(text, sizeof text, "%s", pending);
    const char* title =
        warning ? SelectTextEnDe("Warning", "Warnung") : SelectTextEnDe("Error", "Fehler");
    if (yX11::ShowMessageBox(title, text, "OK", nullptr) < 0)
        fprintf(stderr, "\n%s: %s\n", warning ? "WARNING" : "ERROR", text);
    ClearError();
}
