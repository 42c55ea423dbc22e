// The application record: one global instance that owns every long-lived
// object of a run. Start-up fills it and shut-down empties it; the command
// line sets its option fields; the runners, the game and the screens read
// it. Every field is zero before main runs, and every pointer goes back to
// null when its object is released.
#pragma once

#include <cstdint>
#include <cstdio>

class VRNBasicSound;
class VRNGame;
class VRNLevelIcons;
class VRNLook;
class VRNLookSmall;
class VRNDriverFactory;
struct VRNConfig;
struct VRNGameState;
struct VRNGraphicsModeTable;
class yBackgroundWindow;
class yFontMultiplex;
class yFontSB;
class yFontVBI;
class yGraphics;
class yJoystick;
class yKeyboard;
class yMemoryStack;
class yMouse;
class yMousePointer;
class yRegion;
class yResManager;
class yToolsLook;
class ySoundDrv;

struct VRNApp {
    static constexpr int kPathSize = 256;
    static constexpr uint32_t kMemoryStackSize = 147456;

    // Executable folder + "res" and a backslash; resource paths append to it.
    char resourceDir[kPathSize];
    VRNConfig* config;
    yMemoryStack* memoryStack;  // the 3D engine's per-frame scratch
    VRNGameState* heldGame;     // the game in hand
    yGraphics* gfx;
    yRegion* screenRegion;
    char colourName[32];  // of the chosen mode, part of resource file names
    yKeyboard* keyboard;
    yMouse* mouse;  // null: no mouse
    yFontVBI* statusFont;
    yResManager* resources;  // main and screen-size resource files
    yFontSB* fontN;
    yFontSB* fontA;
    yFontSB* fontD;
    yFontMultiplex* fontNA;  // fontN and fontA: the looks' normal font
    yFontMultiplex* fontDD;  // fontD twice: the looks' second font
    yFontSB* fontDb;
    yFontSB* fontDbDigi;
    yFontSB* fontDbLcd;
    yFontVBI* vectorFont;  // in-game text
    VRNLook* look;
    // The same look as the toolkit's base, for the screens of the game core
    // (which does not know VRNLook).
    yToolsLook* coreLook;
    VRNLookSmall* lookSmall;
    VRNLevelIcons* levelIcons;
    ySoundDrv* soundDriver;
    uint8_t silentSound;      // the silent driver was chosen
    char soundFormatName[3];  // part of the sound resource file name
    VRNBasicSound* sound;
    yJoystick* joysticks[4];  // joystick numbers 1..4; null where missing
    uint8_t forceFeedback;    // switched on for this run
    VRNGame* game;
    // Command-line options.
    uint8_t optReset;
    uint8_t optFullscreen;
    char optSoundDevice[kPathSize];  // empty: the driver's default
    uint8_t optEventInterface;
    uint8_t optForceFeedback;
    yBackgroundWindow* background;  // root of every front-end window
    yMousePointer* mousePointer;    // software pointer, or null

    // Start-up and shut-down. Init (again: after the options changed the
    // drivers; the configuration, memory stack, held game and options stay)
    // leaves what it made for Shutdown when it fails. Shutdown (partial:
    // keep those for the next Init) works on any partly built record; it
    // returns false when it ended with an error text, which it has shown.
    bool Init(bool again, int argc, char** argv, bool* defaultsSet);
    bool Shutdown(bool partial);
    void ShowStatus(const char* text);

    // The front end: the whole run (exit code 0 or 1), one interface step
    // and the screen runners. False always means a failure with the text set.
    int Run(int argc, char** argv);
    bool Step(bool redraw, bool pace);
    bool RunTitle();
    bool RunMainMenu(int* action, int* level, int* players);
    bool RunOptionsMenu(int* result);
    bool RunCalibration(int slot);
    bool RunErrorBox(const char* text);
    bool Play(int level, int players);
    bool ShowMousePointer();
    void HideMousePointer();

    // The program's own: its options (a bad one is a warning and ends the
    // parsing), and the driver choices over its mode table and drivers.
    void ParseOptions(int argc, char** argv);
    bool ChooseGraphicsMode(bool reset);
    bool ChooseSoundDriver(bool reset);

    // The choices written once over any program's table and drivers. Each
    // leaves a running driver when one could be started, and the row or
    // sound code that runs in the configuration. False, with the first
    // failure's text, when the configured one failed, even when a fallback
    // now runs (gfx or soundDriver tells the two apart); under reset a
    // working fallback is silent.
    bool ChooseGraphicsModeIn(const VRNGraphicsModeTable& modes, VRNDriverFactory* factory,
                              bool reset);
    bool ChooseSoundDriverIn(VRNDriverFactory* factory, bool reset);
};

extern VRNApp App;

// Shows the pending error text, if any, in the program's message box
// (captioned as a warning or an error), else on standard error (varnelo-lx)
// or the console (varnelo-win), and clears it.
void ShowPendingError(bool warning);

// The reset question after a run that did not end cleanly: the program's
// message box, else the console. True: reset the options.
bool AskResetOptions();
// The console form: the question on standard output, lines of at most 511
// characters read from in until one answers; the end of input answers no.
bool AskResetOnConsole(FILE* in);

// The status font's size and pens and the screen-size file's code for a
// screen: the first row the screen is at least as large as.
struct VRNScreenSizeRow {
    int minWidth;
    int minHeight;
    int size;
    float xScale;
    float penX;
    float penY;
    const char* code;
};
const VRNScreenSizeRow& ScreenSizeRow(int width, int height);

// Player input devices, stored per player in VRNConfig::inputDevice. Code 0
// is the keyboard for player 1 and no device for player 2.
enum VRNInputDeviceCode {
    kDeviceKeyboard = 0,
    kDeviceJoystick1 = 1,
    kDeviceJoystick2 = 2,
    kDeviceMouse = 3,
    kDeviceJoystick3 = 4,
    kDeviceJoystick4 = 5,
};

// Joystick slot 0..3 to its device code and back; -1 for a code that names
// no joystick.
int JoystickDeviceCode(int slot);
int JoystickSlotOfDevice(int code);
