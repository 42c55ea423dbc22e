// The game: the two cars, the current level's resource manager with its
// grid, sky, flags, start point, time limits and colours, and the state of
// the running game. A level is loaded only when another one is asked for;
// starting it again puts the flags back and places the cars.
#pragma once

#include <cstdint>

#include "engine3d/yVector.h"
#include "game/core/VRNFrameClock.h"

class VRNBasicInput;
class VRNBasicSound;
class VRNCar;
class VRNGameWindow;
class VRNMap;
struct VRNConfig;
struct VRNGameState;
class yGraphics;
class yKeyboard;
class yMemoryStack;
class yObjArrayOfSeg;
class yObjSegment;
class yObject;
class yResBitmapTransp;
class yResManager;
class ySoundDrv;

class VRNGame;

// Called once per frame of play and once per pass of an in-game dialog,
// before the frame's keys are read; null in the program. Tests move their
// clock and script keys here.
extern void (*GameFrameHook)(VRNGame* game);

class VRNGame {
public:
    static constexpr int kMaxFlags = 21;
    static constexpr int kMaxLevels = 255;  // the save file keeps levels in bytes

    VRNGame() = default;
    virtual ~VRNGame();
    VRNGame(const VRNGame&) = delete;
    VRNGame& operator=(const VRNGame&) = delete;

    // Both cars, the level count and the bubble from VRNApp::resources.
    bool Create(yGraphics* graphics, ySoundDrv* sound, yMemoryStack* stack);
    void Attach(VRNBasicInput* input1, VRNBasicInput* input2, VRNBasicSound* gameSound,
                VRNConfig* configuration, bool filterPossible);
    bool LoadLevel(int level);
    bool StartLevel(int level, int playerCount);
    void PlaceCar(int player);
    // The game in hand into a record: only the valid byte when the game is
    // not ready.
    void StoreState(VRNGameState* state) const;
    // Rebuilds the game from a record, with the gearbox setting of the
    // configuration. False with the text (the level's or the car's) and
    // the game not ready when the record can not be played.
    bool RestoreState(const VRNGameState* state);

    // Where the player's camera stands from its car, cm: cameraOffset
    // turned into the car's horizontal heading.
    yVector3 CameraOffset(int player) const;

    // Plays the started or restored level until Escape (true, the game
    // still ready), the last level made (true) or a failure (false with the
    // failing part's text). The views are destroyed on every way out.
    bool Run();
    // Game time: the cars' steps, cameras, flag pickup and the race clock.
    bool Advance(int ms);
    void FollowCamera(int player, int ms);
    // Keys '1'..'8': external views and their camera offsets; consumed.
    void HandleCameraKeys(int* key);
    void UpdateSound();
    void CheckKeySequences(int key);
    void UpdateStatusLine(int ms);
    // The in-game dialogs over the game window (the game's screens).
    bool RunTimeOut(bool* retry);
    bool RunLevelMade();
    bool RunAllLevelsMade();
    bool RunHelp();

    // The views of a level start: the players' inputs, sound and dashboard
    // map, then the game window with its player windows. A failure leaves
    // nothing of them behind.
    bool CreateViews();
    void DestroyViews();
    bool StartPlayers();
    void StopPlayers();
    bool StartSound();
    bool CreateGameWindow();
    void DestroyGameWindow();
    // The 3D view's height on the screen for the players and window size.
    static int ViewHeight(int screenHeight, int playerCount, int windowSize);

    yGraphics* gfx = nullptr;
    ySoundDrv* soundDriver = nullptr;
    yMemoryStack* memoryStack = nullptr;
    int32_t levelCount = 0;
    int32_t statusMode = 0;
    int32_t statusTimer = 0;
    char statusText[128] = {};
    int32_t statusAlpha = 0;
    yResBitmapTransp* bubble = nullptr;
    VRNCar* cars[2] = {};
    yVector3 cameraOffset[2] = {};
    VRNBasicInput* inputs[2] = {};
    VRNBasicSound* sound = nullptr;
    VRNConfig* config = nullptr;
    bool textureFilterPossible = false;
    // Set by a 3D view whose drawing failed (its text set); the loop ends.
    bool drawFailed = false;
    yResManager* levelResources = nullptr;
    bool levelLoaded = false;
    int32_t currentLevel = 0;
    yObject* sky = nullptr;
    yObjArrayOfSeg* grid = nullptr;
    uint32_t mapBackground = 0;
    uint32_t inWaterColour = 0;
    int32_t onePlayerTime = 0;
    int32_t twoPlayerTime = 0;
    float sunDirection[3] = {};
    float viewCosines[3] = {};
    bool nightDrive = false;
    yObjSegment* startSegment = nullptr;
    int32_t startCell[3] = {};
    int32_t flagCount = 0;
    int32_t flagI[kMaxFlags] = {};
    int32_t flagJ[kMaxFlags] = {};
    int32_t flagK[kMaxFlags] = {};
    yObjSegment* flagSegment[kMaxFlags] = {};
    yObjSegment* flagCollectedSegment[kMaxFlags] = {};
    bool ready = false;
    int32_t players = 1;
    uint8_t collected[kMaxFlags] = {};
    int32_t collectedCount[2] = {};
    int32_t flagsRemaining = 0;
    int32_t timeLimit = 0;
    int32_t clock = 0;
    int32_t preStartTime = 0;
    bool freeDrive = false;
    yVector3 cameraPosition[2] = {};
    VRNGameWindow* gameWindow = nullptr;
    VRNMap* overviewMap = nullptr;
    VRNMap* dashboardMap = nullptr;
    VRNFrameClock frameClock = {};
    int32_t fade[2] = {};
    uint8_t showMap[2] = {};
    uint8_t externalView[2] = {};
    uint8_t flagEvent[2] = {};

private:
    // What the loop keeps between frames.
    struct LoopState {
        int32_t crashTimer[2];  // ms of real time, per player
        int32_t endTimer;       // ms of game time since the last flag
        uint32_t lastReal;      // GetTime at the previous frame
        yKeyboard* keyboard;
    };
    enum FrameResult { kFrameGoOn, kFrameRestart, kFrameLevelStart, kFrameDone, kFrameFailed };
    FrameResult Frame(LoopState* s);
    FrameResult CrashCountdowns(LoopState* s, int dt, int realDt);
    FrameResult LevelMade();
    FrameResult TimeOut();
    bool FunctionKeys(int key);
    void SetStatusMode(int mode, int ms);
    void TakeFlags(int player);
    void ShowAllFlagsCollected();
    void StopInputsAndSound();
    void RestartInputs();
    void Screenshot();

    void ReleaseCars();
    void ReleaseLevel();
    bool ReadLevel(const char* path);
    bool ScanGrid();
    void ClearScreen();
};
