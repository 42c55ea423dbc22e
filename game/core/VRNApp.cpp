/*
 * Starts the graphics and sound driver of a run and maps joystick slots to stored device codes.
 * Both choosers work alike: they try the code in the configuration, keep the text of the first
 * failure, write the next candidate into the configuration and try again until a driver runs or no
 * candidate is left. In the latter case the configured value is put back. The configuration must
 * exist before either is called.
 */
#include "game/core/VRNApp.h"

#include <cstdio>
#include <cstring>

#include "game/core/VRNConfig.h"
#include "game/core/VRNDriverFactory.h"
#include "game/core/VRNGraphicsMode.h"
#include "lib/base/yError.h"
#include "lib/dev/ySoundDrv.h"
#include "lib/gfx/yGraphics.h"

VRNApp App;

int JoystickDeviceCode(int slot)
{
    // Code 3 is the mouse, so the upper slots step over it: slots 0 and 1 give 1 and 2, slots 2
    // and 3 give 4 and 5.
    return slot < 2 ? slot + 1 : slot + 2;
}

int JoystickSlotOfDevice(int code)
{
    switch (code) {
        case kDeviceJoystick1:
        case kDeviceJoystick2:
            return code - 1;
        case kDeviceJoystick3:
        case kDeviceJoystick4:
            return code - 2;
        default:
            return -1;
    }
}

namespace {

// The first failure of a choice, kept while the fallbacks are tried.
struct FirstError {
    char text[kMaxErrorLength + 1] = {};
    bool held = false;

    void Keep()
    {
        const char* error = GetError();
        if (!error || !error[0])
            error = "unknown error\n";
        // Later failures are dropped, so the message is about the configured driver and not the
        // last fallback; clearing the error each time keeps it from outliving a fallback that
        // works.
        if (!held)
            snprintf(text, sizeof text, "%s", error);
        held = true;
        ClearError();
    }
};

// The row with the lowest priority not below threshold, skipping one row
// (the first on a tie); -1 when there is none.
int NextRow(const VRNGraphicsModeTable& modes, int threshold, int skip)
{
    int best = -1;
    for (int i = 0; i < modes.count; i++) {
        int p = modes.rows[i].priority;
        if (i != skip && p >= threshold && (best < 0 || p < modes.rows[best].priority))
            best = i;
    }
    return best;
}

// The sound codes tried in turn after the configured one fails.
const int kSoundFallbacks[] = {1, 0};

}  // namespace

bool VRNApp::ChooseGraphicsModeIn(const VRNGraphicsModeTable& modes, VRNDriverFactory* factory,
                                  bool reset)
{
    if (reset) {
        config->graphicsMode = uint8_t(DefaultModeRow(modes));
    }
    int configured = config->graphicsMode;
    FirstError first;
    bool tried = reset;
    gfx = nullptr;
    screenRegion = nullptr;
    for (;;) {
        int row = config->graphicsMode;
        // A row outside the table (a foreign save file) fails like a driver
        // this program does not have.
        const VRNGraphicsMode* mode = row < modes.count ? &modes.rows[row] : nullptr;
        yGraphics* driver = nullptr;
        if (!mode) {
            SetError("unknown graphics driver\n");
        } else {
            snprintf(colourName, sizeof colourName, "%s", mode->colourName);
            driver = factory->CreateGraphics(*mode);
        }
        if (driver) {
            yRegion* region = nullptr;
            if (driver->GraphicsOn(&region, mode->width, mode->height,
                                   (mode->flags & kModeBackBuffer) != 0, -1, -1, -1, -1)) {
                gfx = driver;
                screenRegion = region;
                break;
            }
        }
        first.Keep();
        if (driver) {
            driver->Done();
            delete driver;
        }
        // The first fallback may have any priority; after that it must exceed the failed row's, so
        // the loop ends. With priorities 10, 20, 30 and row 1 configured, row 0 follows, then
        // threshold 11 gives row 2, then 31 gives none. Under reset the search starts above the
        // default row at once.
        int threshold = tried && mode ? mode->priority + 1 : 0;
        tried = true;
        int next = NextRow(modes, threshold, configured);
        if (next < 0) {
            config->graphicsMode = uint8_t(configured);
            break;
        }
        config->graphicsMode = uint8_t(next);
    }
    if (!first.held || (gfx && reset))
        return true;
    SetError(first.text);
    return false;
}

bool VRNApp::ChooseSoundDriverIn(VRNDriverFactory* factory, bool reset)
{
    if (reset)
        config->soundDriver = 1;
    int configured = config->soundDriver;
    FirstError first;
    bool tried = reset;
    int position = 0;
    const int count = int(sizeof kSoundFallbacks / sizeof kSoundFallbacks[0]);
    soundDriver = nullptr;
    for (;;) {
        int code = config->soundDriver;
        ySoundDrv* driver = nullptr;
        if (code == 0 || code == 1) {
            snprintf(soundFormatName, sizeof soundFormatName, "16");
            silentSound = code == 0;
            driver = factory->CreateSound(code, optSoundDevice[0] ? optSoundDevice : nullptr);
        } else {
            SetError("unknown sound driver\n");
        }
        if (driver) {
            soundDriver = driver;
            break;
        }
        first.Keep();
        if (!tried) {
            tried = true;
            // Set to -1 so that the increment lands on the first fallback; under reset, position 0
            // already stands for code 1. Configured 1 leads to 0, configured 0 leads to 1, and an
            // unknown 7 leads to 1 and then 0.
            position = -1;
        }
        position++;
        if (position < count && kSoundFallbacks[position] == configured)
            position++;
        if (position >= count) {
            config->soundDriver = uint8_t(configured);
            break;
        }
        config->soundDriver = uint8_t(kSoundFallbacks[position]);
    }
    if (!first.held || (soundDriver && reset))
        return true;
    SetError(first.text);
    return false;
}
