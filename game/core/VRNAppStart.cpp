// Start-up and shut-down of the application record.
#include <cstdio>
#include <cstring>

#include "game/core/VRNApp.h"
#include "game/core/VRNCar.h"
#include "game/core/VRNConfig.h"
#include "game/core/VRNGame.h"
#include "game/core/VRNGameState.h"
#include "game/core/VRNPlatform.h"
#include "game/core/VRNPlatformHooks.h"
#include "game/core/VRNSound.h"
#include "game/screens/VRNLevelIcons.h"
#include "game/screens/VRNLook.h"
#include "lib/base/yError.h"
#include "lib/base/yLanguage.h"
#include "lib/base/yMemoryStack.h"
#include "lib/base/yNewInit.h"
#include "lib/base/yPath.h"
#include "lib/dev/yJoystick.h"
#include "lib/dev/yKeyboard.h"
#include "lib/dev/yMouse.h"
#include "lib/dev/ySoundDrv.h"
#include "lib/gfx/yColor.h"
#include "lib/gfx/yFontMultiplex.h"
#include "lib/gfx/yFontSB.h"
#include "lib/gfx/yFontVBI.h"
#include "lib/gfx/yGraphics.h"
#include "lib/gfx/yRegion.h"
#include "lib/gui/yBackgroundWindow.h"
#include "lib/res/yResManager.h"

namespace {

const yRGBColor kStatusGrey = {192, 192, 192, 255};
const yRGBColor kBlack = {0, 0, 0, 255};

// A message kept from a step that found a working substitute, shown once
// the looks exist.
struct HeldMessage {
    char text[kMaxErrorLength + 1] = {};
    bool held = false;

    // Clearing the pending text matters as much as keeping it: Shutdown would otherwise report a
    // problem that was already worked around.
    void Take()
    {
        const char* error = GetError();
        snprintf(text, sizeof text, "%s", error ? error : "");
        held = true;
        ClearError();
    }
};

// Shows format (with one %s, or %d then %s) filled in the game's error box.
bool ShowInErrorBox(const char* english, const char* german, const char* text, int number = -1)
{
    char message[kMaxErrorLength + 1];
    // The number decides which arguments follow the format, so a text with %d must come with a
    // number of 0 or more and a text without it must leave the default.
    if (number < 0)
        snprintf(message, sizeof message, SelectTextEnDe(english, german), text);
    else
        snprintf(message, sizeof message, SelectTextEnDe(english, german), number, text);
    return App.RunErrorBox(message);
}

bool CreateVectorFont(yFontVBI** out, yGraphics* gfx)
{
    // The status font and the in-game font are both made here, with size and pens taken from the
    // row for the actual screen.
    const VRNScreenSizeRow& row = ScreenSizeRow(gfx->GetWidth(), gfx->GetHeight());
    const uint32_t colour = gfx->ColorToPixel(&kStatusGrey);
    *out = NewInit<yFontVBI>([&](yFontVBI* f) {
        return f->Create(colour, row.size, row.xScale, row.penX, row.penY, true, 0);
    });
    return *out != nullptr;
}

bool CreateBitmapFont(yFontSB** out, yResManager* resources, const char* prefix)
{
    *out = NewInit<yFontSB>([&](yFontSB* f) { return f->Create(resources, prefix, 0, 0, 0); });
    return *out != nullptr;
}

bool CreateMultiplex(yFontMultiplex** out, yFont* f0, yFont* f1)
{
    *out = NewInit<yFontMultiplex>([&](yFontMultiplex* f) {
        return f->Create(f0, f1, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
    });
    return *out != nullptr;
}

bool LoadResourceFile(yResManager* resources, const char* dir, const char* code, const char* colour)
{
    char path[VRNApp::kPathSize + 64];
    // The three parts are joined without separators, so dir must end in its backslash. Code vrn
    // and a colour name abc would give vrnabc.yrc in that folder.
    snprintf(path, sizeof path, "%s%s%s.yrc", dir, code, colour);
    return resources->LoadResFile(path, nullptr);
}

void SetDefaults(VRNConfig* config)
{
    // Levels and odometers are not touched, so resetting the options keeps a player's progress.
    config->visibility = 400;
    config->windowSize = 90;
    config->textureFilter = 2;
    config->automaticGearbox[0] = config->automaticGearbox[1] = 0;
    config->valid = 1;
    config->language = uint8_t(GetLanguage());
    // Under reset ChooseGraphicsModeIn and ChooseSoundDriverIn replace these two zeros with their
    // own defaults.
    config->graphicsMode = 0;
    config->soundDriver = 0;
    config->inputDevice[0] = config->inputDevice[1] = 0;
    for (VRNJoyConfig& joy : config->joysticks) {
        // The calibration values stay, but with the flag down Run asks again for a joystick in use
        // that needs them.
        joy.calibrated = 0;
        joy.forceFeedbackMode = 1;
        memcpy(joy.controls, DefaultControls, sizeof joy.controls);
        memcpy(joy.altControls, DefaultAltControls, sizeof joy.altControls);
    }
}

bool PlayerUses(const VRNConfig* config, int code)
{
    return config->inputDevice[0] == code || config->inputDevice[1] == code;
}

// Players on the device fall back to code 0; true when there was one.
bool DropDevice(VRNConfig* config, int code)
{
    bool used = false;
    // Both players are checked, because they may share a device.
    for (uint8_t& device : config->inputDevice) {
        if (device == code) {
            device = kDeviceKeyboard;
            used = true;
        }
    }
    return used;
}

template <class T>
void DeleteNull(T** object)
{
    // Nulling after the delete lets Shutdown run over a partly built record, and twice over the
    // same field, since deleting null does nothing.
    delete *object;
    *object = nullptr;
}

}  // namespace

bool AskResetOnConsole(FILE* in)
{
    // The German literal is cut after \xfc because the c that follows is a hex digit and would be
    // read as part of the escape.
    fputs(SelectTextEnDe("\nWarning: Last session did not terminate normal!\nDo you want to reset "
                         "Options ? (y/n)\n",
                         "\nWarnung: Der letzte Programmlauf terminierte nicht normal!\nWollen Sie "
                         "die Einstellungen zur\xfc"
                         "cksetzen? (j/n)\n"),
          stdout);
    fflush(stdout);
    char line[512];
    // A line of 600 characters arrives as 511 and then the rest; the second piece is skipped
    // because the first held no line end.
    bool lineStart = true;
    while (fgets(line, sizeof line, in)) {
        // The rest of a line longer than the buffer is not a new answer.
        const bool whole = strchr(line, '\n') != nullptr;
        const bool answers = lineStart;
        lineStart = whole;
        if (!answers)
            continue;
        const char* p = line;
        while (*p == ' ' || *p == '\t')
            p++;
        if (*p == 'n' || *p == 'N')
            return false;
        // strchr also finds the terminating zero, so the second test keeps an empty line from
        // counting as yes. A line with neither answer just leads to the next one.
        if (strchr("yYzZjJ", *p) && *p)
            return true;
    }
    return false;
}

void VRNApp::ShowStatus(const char* text)
{
    // Usable only once the screen region and the status font exist. Init calls it before each slow
    // step and lets the platform handle its events there.
    screenRegion->Clear(0);
    statusFont->DrawString(screenRegion, 0, 0, text);
    PlatformPumpEvents();
}

bool VRNApp::Init(bool again, int argc, char** argv, bool* defaultsSet)
{
    if (defaultsSet)
        *defaultsSet = false;
    bool reset = false;
    // The first start clears every object pointer, so Shutdown can run after a failure at any
    // later point. On a restart the partial Shutdown has already nulled what is rebuilt.
    if (!again) {
        config = nullptr;
        memoryStack = nullptr;
        heldGame = nullptr;
        gfx = nullptr;
        screenRegion = nullptr;
        keyboard = nullptr;
        mouse = nullptr;
        statusFont = nullptr;
        resources = nullptr;
        fontN = fontA = fontD = fontDb = fontDbDigi = fontDbLcd = nullptr;
        fontNA = fontDD = nullptr;
        vectorFont = nullptr;
        look = nullptr;
        coreLook = nullptr;
        lookSmall = nullptr;
        levelIcons = nullptr;
        soundDriver = nullptr;
        sound = nullptr;
        for (yJoystick*& joystick : joysticks)
            joystick = nullptr;
        game = nullptr;
        background = nullptr;
        mousePointer = nullptr;

        // Set before the options are parsed and before any bilingual text is chosen.
        InitLanguage();
        PlatformStartHook();
        ParseOptions(argc, argv);
        reset = optReset != 0;
        if (optFullscreen)
            PlatformSetFullScreen(true);

        if (!GetExecutablePath(resourceDir, sizeof resourceDir, argc > 0 ? argv[0] : nullptr))
            return false;
        *const_cast<char*>(PathFileName(resourceDir)) = 0;
        // Room for the four characters of res and the backslash plus the terminating zero: with
        // 256 bytes a folder of 251 characters still fits, one of 252 does not.
        if (strlen(resourceDir) + 4 >= sizeof resourceDir) {
            SetErrorF("program folder too long: %.64s...\n", resourceDir);
            resourceDir[0] = 0;
            return false;
        }
        strcat(resourceDir, "res\\");

        config = new (std::nothrow) VRNConfig();
        if (!config) {
            OutOfMemory();
            return false;
        }
        config->ReadFile();
        // A file that was not read or not marked valid leads to a reset without a question. With a
        // good file, the language is set first so that the question appears in the saved one.
        const bool loaded = config->fileLoaded && config->valid == 1;
        if (loaded)
            SetLanguage(config->language);
        if (!loaded)
            reset = true;
        else if (!config->cleanExit && !reset)
            reset = AskResetOptions();
        if (reset) {
            // Goes back from the saved language to the initial one, because SetDefaults stores
            // whatever language is current.
            InitLanguage();
            SetDefaults(config);
        }
        if (defaultsSet)
            *defaultsSet = reset;

        memoryStack = NewInit<yMemoryStack>(
            [](yMemoryStack* stack) { return stack->Create(kMemoryStackSize); });
        if (!memoryStack)
            return false;
        heldGame = new (std::nothrow) VRNGameState();
        if (!heldGame) {
            OutOfMemory();
            return false;
        }
        heldGame->valid = 0;
    }

    // The mark is taken off the disk before any driver starts. If the run dies from here on, the
    // file still says 0 and the next start offers a reset. On a restart it is already 0 and
    // nothing is written.
    if (config->cleanExit) {
        config->cleanExit = 0;
        if (config->fileLoaded && !config->WriteFile())
            return false;
    }

    HeldMessage graphicsMessage;
    // False with a driver running means a fallback took over. Its message has to wait, since the
    // error box needs the look, which is made further down.
    if (!ChooseGraphicsMode(reset)) {
        if (!gfx)
            return false;
        graphicsMessage.Take();
    }

    screenRegion->Clear(gfx->ColorToPixel(&kBlack));
    if (!CreateVectorFont(&statusFont, gfx))
        return false;
    // The platform is given the status font here and gets nulls in Shutdown before that font is
    // deleted.
    PlatformFontHook(gfx, statusFont);

    ShowStatus("Initializing Keyboard...");
    if (!gfx->SetupKeyboard(&keyboard))
        return false;

    ShowStatus("Initializing Mouse...");
    HeldMessage mouseMessage;
    if (!gfx->SetupMouse(&mouse)) {
        mouse = nullptr;
        // A missing mouse is not fatal: players set to it fall back to code 0. The text is taken
        // even under reset, to clear the error, but then it is not held for showing.
        DropDevice(config, kDeviceMouse);
        mouseMessage.Take();
        mouseMessage.held = !reset;
    }

    ShowStatus("Loading...");
    // Two files are loaded into the same manager: the common one and the one for the screen size.
    // Fonts and looks are built from it, so both must be in place first.
    if (!CreateResManager(&resources, gfx, nullptr) ||
        !LoadResourceFile(resources, resourceDir, "vrn", colourName))
        return false;
    const VRNScreenSizeRow& size = ScreenSizeRow(gfx->GetWidth(), gfx->GetHeight());
    if (!LoadResourceFile(resources, resourceDir, size.code, colourName))
        return false;

    if (!CreateBitmapFont(&fontN, resources, "font_n_") ||
        !CreateBitmapFont(&fontA, resources, "font_a_") ||
        !CreateBitmapFont(&fontD, resources, "font_d_") ||
        !CreateBitmapFont(&fontDb, resources, "font_db_") ||
        !CreateBitmapFont(&fontDbDigi, resources, "font_dbdigi_") ||
        !CreateBitmapFont(&fontDbLcd, resources, "font_dblcd_"))
        return false;
    // Their black pixels are left out.
    const uint32_t black = gfx->ColorToPixel(&kBlack);
    fontDb->SetMode(yFontSB::kKeyed, black, 0);
    fontDbDigi->SetMode(yFontSB::kKeyed, black, 0);
    // The combined fonts refer to the bitmap fonts made above, which is why they come after them
    // here and are released before them in Shutdown.
    if (!CreateMultiplex(&fontNA, fontN, fontA) || !CreateMultiplex(&fontDD, fontD, fontD) ||
        !CreateVectorFont(&vectorFont, gfx))
        return false;

    look = NewInit<VRNLook>([&](VRNLook* l) { return l->Create(fontNA, fontDD, gfx, resources); });
    if (!look)
        return false;
    // A second name for the same object; Shutdown only nulls it and deletes through look.
    coreLook = look;
    lookSmall = NewInit<VRNLookSmall>(
        [&](VRNLookSmall* l) { return l->Create(fontNA, fontDD, gfx, resources); });
    if (!lookSmall)
        return false;
    levelIcons = NewInit<VRNLevelIcons>(
        [&](VRNLevelIcons* icons) { return icons->Create(gfx, nullptr, resourceDir, colourName); });
    if (!levelIcons)
        return false;

    // The earliest point at which the two held messages are shown, with look, keyboard and
    // resources ready. If the box itself fails, the start fails.
    if (graphicsMessage.held && !ShowInErrorBox("Graphics mode not available:\n\n%s",
                                                "Grafikmodus nicht verf\xfc"
                                                "gbar:\n\n%s",
                                                graphicsMessage.text))
        return false;
    if (mouseMessage.held && !ShowInErrorBox("Mouse not available:\n\n%s",
                                             "Maus nicht verf\xfc"
                                             "gbar:\n\n%s",
                                             mouseMessage.text))
        return false;

    ShowStatus("Initializing Sound...");
    // With the look in place, a sound fallback can be reported at once instead of being held.
    if (!ChooseSoundDriver(reset)) {
        if (!soundDriver)
            return false;
        HeldMessage soundMessage;
        soundMessage.Take();
        if (!ShowInErrorBox("Sound mode not available:\n\n%s",
                            "Soundmodus nicht verf\xfc"
                            "gbar:\n\n%s",
                            soundMessage.text))
            return false;
    }

    ShowStatus("Loading...");
    if (silentSound) {
        sound = new (std::nothrow) VRNNoSound;
        if (!sound) {
            OutOfMemory();
            return false;
        }
    } else {
        VRNSound* full = NewInit<VRNSound>(
            [&](VRNSound* s) { return s->Create(gfx, soundDriver, resourceDir, soundFormatName); });
        if (!full)
            return false;
        sound = full;
    }

    ShowStatus("Initializing Joysticks...");
    if (JoystickStatusHook)
        JoystickStatusHook();
    for (int j = 0; j < 4; j++) {
        // Asking for force feedback also turns the event interface on.
        joysticks[j] =
            PlatformOpenJoystick(j, optEventInterface || optForceFeedback, optForceFeedback != 0);
        if (joysticks[j])
            continue;
        HeldMessage joystickMessage;
        // A joystick that cannot be opened is an ordinary case, so its error is always cleared.
        // The box appears only if a player had been set to it and this is not a reset; DropDevice
        // stands first in the condition so that it runs in both cases. Slot 2 is reported as
        // joystick 3.
        joystickMessage.Take();
        if (DropDevice(config, JoystickDeviceCode(j)) && !reset &&
            !ShowInErrorBox("Joystick %d not available:\n\n%s",
                            "Joystick %d nicht verf\xfc"
                            "gbar:\n\n%s",
                            joystickMessage.text, j + 1))
            return false;
    }

    if (reset) {
        // The keyboard code marks a player as still free. Connected joysticks are handed out in
        // slot order, player 1 first: slots 1 and 3 give codes 2 and 5. If player 2 is still free
        // and there is a mouse, player 2 gets it, even when player 1 stays on the keyboard.
        config->inputDevice[0] = config->inputDevice[1] = kDeviceKeyboard;
        for (int j = 0; j < 4; j++) {
            if (!joysticks[j] || !joysticks[j]->IsConnected())
                continue;
            if (config->inputDevice[0] == kDeviceKeyboard)
                config->inputDevice[0] = uint8_t(JoystickDeviceCode(j));
            else if (config->inputDevice[1] == kDeviceKeyboard)
                config->inputDevice[1] = uint8_t(JoystickDeviceCode(j));
        }
        if (config->inputDevice[1] == kDeviceKeyboard && mouse)
            config->inputDevice[1] = kDeviceMouse;
    }

    forceFeedback = optForceFeedback || ForceFeedbackAlways;
    if (forceFeedback) {
        for (int j = 0; j < 4; j++) {
            uint8_t& mode = config->joysticks[j].forceFeedbackMode;
            // Mode 2 records a failure on a joystick in use and is not tried again here;
            // SetDefaults puts it back to 1.
            if (!joysticks[j] || mode == 2)
                continue;
            const bool inUse = PlayerUses(config, JoystickDeviceCode(j));
            const bool started = joysticks[j]->StartForceFeedback(1);
            if (mode == 0 || mode == 1) {
                // Modes 0 and 1 are tried silently. A start gives 3 when a player uses the
                // joystick and 1 when not; a failure gives 2 or 0. The error is cleared so that it
                // does not surface later.
                mode = started ? (inUse ? 3 : 1) : (inUse ? 2 : 0);
                if (!started)
                    ClearError();
            } else if (mode == 3 && !started) {
                // Mode 3 has worked before, so a failure now is reported and becomes 2, but only
                // if a player uses the joystick. Otherwise the mode stays 3 for a later start.
                if (!inUse) {
                    ClearError();
                    continue;
                }
                mode = 2;
                HeldMessage feedbackMessage;
                feedbackMessage.Take();
                if (!ShowInErrorBox("Force Feedback failed on joystick %d:\n\n%s",
                                    "Force Feedback ist fehlgeschlagen bei Joystick %d:\n\n%s",
                                    feedbackMessage.text, j + 1))
                    return false;
            }
        }
    }

    ShowStatus("...");
    // Saves the drivers, devices and feedback modes settled above before the game is created.
    if (config->fileLoaded && !config->WriteFile())
        return false;

    ShowStatus("Loading...");
    game = NewInit<VRNGame>([&](VRNGame* g) { return g->Create(gfx, soundDriver, memoryStack); });
    if (!game)
        return false;
    // The distances live in the configuration between runs; Play reads them back from the cars
    // after a game.
    for (int p = 0; p < 2; p++)
        if (game->cars[p])
            game->cars[p]->SetOdometer(config->odometers[p]);

    // Made last, because the error boxes during the start bring their own root and need no
    // background.
    background = NewInit<yBackgroundWindow>([&](yBackgroundWindow* b) {
        return b->Create(nullptr, 0, 0, look, gfx->GetWidth(), gfx->GetHeight(), 0, 0,
                         screenRegion);
    });
    if (!background)
        return false;
    background->pixel = gfx->ColorToPixel(&kBlack);
    background->Invalidate();
    return true;
}

bool VRNApp::Shutdown(bool partial)
{
    // Remembered now, because the error box below may clear the text. The clean-exit mark and the
    // return value both depend on whether the run came here with an error.
    const bool errorOnEntry = GetError() && GetError()[0];
    if (gfx && gfx->IsOn()) {
        const uint32_t black = gfx->ColorToPixel(&kBlack);
        if (screenRegion)
            screenRegion->Clear(black);
        // The back buffer is cleared too, so the old picture cannot come up from it.
        if (yRegion* back = gfx->GetBackRegion())
            back->Clear(black);
    }
    mousePointer = nullptr;  // a child of the background
    // The windows go first, then the game and the devices, while the fonts and looks they draw
    // with still exist.
    if (background) {
        background->Close();
        DeleteNull(&background);
    }
    DeleteNull(&game);
    for (int j = 3; j >= 0; j--)
        DoneDelete(&joysticks[j]);
    DeleteNull(&sound);
    DeleteNull(&levelIcons);

    // The last moment for the game's own error box: the front end is gone, but look, keyboard and
    // screen still stand. The text is copied because running the box can change the pending error.
    // If the box fails, the text stays pending and a full shut-down shows it at the end.
    if (look && lookSmall && GetError() && GetError()[0] && gfx && screenRegion && keyboard) {
        char text[kMaxErrorLength + 1];
        snprintf(text, sizeof text, "%s", GetError());
        if (RunErrorBox(text))
            ClearError();
    }
    // Users go before what they use: looks, then the vector and combined fonts, then the bitmap
    // fonts, then the resources they were loaded from.
    DeleteNull(&lookSmall);
    coreLook = nullptr;
    DeleteNull(&look);

    DoneDelete(&vectorFont);
    DoneDelete(&fontNA);
    DoneDelete(&fontDD);
    DoneDelete(&fontDbLcd);
    DoneDelete(&fontDbDigi);
    DoneDelete(&fontDb);
    DoneDelete(&fontD);
    DoneDelete(&fontA);
    DoneDelete(&fontN);
    DoneDelete(&resources);
    PlatformFontHook(nullptr, nullptr);
    DoneDelete(&statusFont);

    // The driver frees its keyboard and mouse.
    keyboard = nullptr;
    mouse = nullptr;
    screenRegion = nullptr;
    DoneDelete(&gfx);
    DoneDelete(&soundDriver);  // last: its mixing stops here
    if (partial)
        return true;

    DeleteNull(&heldGame);
    DoneDelete(&memoryStack);
    // Looked up again to catch a failure during the shut-down itself. Only a run without an error
    // at either point is marked clean; otherwise the file keeps its 0 and the next start asks
    // about a reset.
    const bool errorNow = GetError() && GetError()[0];
    if (!errorOnEntry && !errorNow && config && config->fileLoaded) {
        config->cleanExit = 1;
        config->WriteFile();
    }
    DeleteNull(&config);
    PlatformEndHook();
    // Whatever is still pending, including an error from the write just above, is shown without
    // the game's looks, which are gone by now.
    if (GetError() && GetError()[0]) {
        ShowPendingError(false);
        return false;
    }
    return !errorOnEntry;
}
