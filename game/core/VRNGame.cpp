/*
 * Makes a game ready to play: it loads a level's resources, finds the flags and the start cell in
 * the grid, places the cars, and copies a game to or from a saved record. Create comes first, then
 * Attach supplies the configuration that placing a car consults. StartLevel and RestoreState both
 * go through LoadLevel, which keeps the loaded level when the same number is asked for again. Both
 * clear ready on entry and set it as their last step, so a failure part-way leaves the game marked
 * as not playable. The grid, sky and segment pointers belong to levelResources and die with it.
 */
#include "game/core/VRNGame.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <new>
#include <string>

#include "engine3d/yObjArrayOfSeg.h"
#include "engine3d/yObjSegment.h"
#include "game/core/VRNApp.h"
#include "game/core/VRNCar.h"
#include "game/core/VRNConfig.h"
#include "game/core/VRNWaitScreen.h"
#include "lib/base/yError.h"
#include "lib/gfx/yColor.h"
#include "lib/gfx/yGraphics.h"
#include "lib/gfx/yRegion.h"
#include "lib/res/yResManager.h"
#include "lib/res/yResTypes.h"

namespace {

// Name and type of the values a level file must hold, in lookup order.
struct LevelValue {
    const char* name;
    const char* type;
};

bool IsFlag(const yObjSegment* segment)
{
    return segment->attribute && (segment->attribute->flag & 1) != 0;
}

// The cast is unchecked, so T has to match the type string. Success leaves the caller holding a
// reference; on failure *out keeps its value.
template <class T>
bool Take(yResManager* resources, T** out, const char* name, const char* type)
{
    yRes* res = nullptr;
    if (!resources->GetRes(&res, name, type))
        return false;
    *out = static_cast<T*>(res);
    return true;
}

}  // namespace

VRNGame::~VRNGame()
{
    ReleaseLevel();
    ReleaseCars();
    DropResRef(reinterpret_cast<yRes**>(&bubble));
}

void VRNGame::ReleaseCars()
{
    for (VRNCar*& car : cars) {
        delete car;
        car = nullptr;
    }
}

void VRNGame::ReleaseLevel()
{
    if (levelResources) {
        levelResources->Done();
        delete levelResources;
        levelResources = nullptr;
    }
    // These pointers led into the manager just deleted. The flag segment arrays still hold such
    // pointers, and flagCount = 0 is what keeps the loops away from them.
    sky = nullptr;
    grid = nullptr;
    startSegment = nullptr;
    flagCount = 0;
}

void VRNGame::ClearScreen()
{
    if (App.screenRegion)
        App.screenRegion->Clear(0);
}

bool VRNGame::Create(yGraphics* graphics, ySoundDrv* sound, yMemoryStack* stack)
{
    // The pointers are overwritten without a release, so the object must not hold cars or a level
    // when Create is called.
    cars[0] = cars[1] = nullptr;
    levelResources = nullptr;
    levelLoaded = false;
    ready = false;
    gfx = graphics;
    soundDriver = sound;
    memoryStack = stack;
    statusMode = 0;
    statusText[0] = 0;
    statusAlpha = 0;
    ClearScreen();
    bool ok = true;
    for (int i = 0; ok && i < 2; ++i) {
        cars[i] = new (std::nothrow) VRNCar;
        if (!cars[i]) {
            OutOfMemory();
            ok = false;
        } else {
            ok = cars[i]->Create(memoryStack, App.resources, i);
        }
    }
    yResLong* count = nullptr;
    if (ok && (ok = Take(App.resources, &count, "vrnlevelcount", "long"))) {
        levelCount = count->value;
        // The value is read while the reference is still held. The upper bound of 255 lets
        // StoreState keep a level number in one byte.
        count->refcount--;
        if (levelCount < 1 || levelCount > kMaxLevels) {
            SetErrorF("level count outside 1..%d\n", kMaxLevels);
            ok = false;
        }
    }
    if (ok)
        ok = Take(App.resources, &bubble, "bubble", "bitmap_transp");
    if (!ok) {
        ReleaseCars();
        DropResRef(reinterpret_cast<yRes**>(&bubble));
        levelCount = 0;
        return false;
    }
    // 10 m behind the car, as high as tan(11.25 degrees) of that.
    cameraOffset[0] = cameraOffset[1] = {0.0f, -1000.0f, 198.91f};
    return true;
}

// Nothing passed here becomes owned: the destructor leaves these objects alone. A null
// configuration is allowed, and placing or restoring a car then asks for no automatic gearbox.
void VRNGame::Attach(VRNBasicInput* input1, VRNBasicInput* input2, VRNBasicSound* gameSound,
                     VRNConfig* configuration, bool filterPossible)
{
    inputs[0] = input1;
    inputs[1] = input2;
    sound = gameSound;
    config = configuration;
    textureFilterPossible = filterPossible;
}

bool VRNGame::LoadLevel(int level)
{
    if (levelLoaded && currentLevel == level)
        return true;
    // An illegal number is refused before the release below, so the level in memory stays loaded.
    if (level < 1 || level > levelCount) {
        SetErrorF("illegal level: %d\n", level);
        return false;
    }
    // currentLevel takes the new number even if loading fails. With levelLoaded false, asking for
    // that number again retries instead of returning early.
    levelLoaded = false;
    ready = false;
    currentLevel = level;
    ReleaseLevel();

    char name[32];
    snprintf(name, sizeof name, "vrnlevel%d", level);
    yResString* base = nullptr;
    if (!Take(App.resources, &base, name, "string"))
        return false;
    char path[VRNApp::kPathSize];
    const int length =
        snprintf(path, sizeof path, "%s%s%s.yrc", App.resourceDir, base->text, App.colourName);
    base->refcount--;
    if (length < 0 || length >= int(sizeof path)) {
        SetErrorF("level file name too long for level %d\n", level);
        return false;
    }

    bool ok;
    {
        VRNWaitScreen wait;  // closed on every way out of this block
        ok = wait.Create(level, gfx, App.coreLook, path) && ReadLevel(path) && ScanGrid();
    }
    if (!ok)
        return false;
    levelLoaded = true;
    ClearScreen();
    return true;
}

bool VRNGame::ReadLevel(const char* path)
{
    if (!CreateResManager(&levelResources, gfx, soundDriver) ||
        !levelResources->LoadResFile(path, nullptr))
        return false;
    yResManager* res = levelResources;
    yResColor* mapColour = nullptr;
    yResColor* waterColour = nullptr;
    yResLong* times[2] = {};
    yResFloat* floats[6] = {};
    yResLong* night = nullptr;
    yResString* startName = nullptr;
    if (!Take(res, &sky, "sky", "obj_sky") || !Take(res, &grid, "oas", "obj_arrayofseg") ||
        !Take(res, &mapColour, "mapbgcolor", "color") ||
        !Take(res, &waterColour, "inwaterbgcolor", "color") ||
        !Take(res, &times[0], "oneplayertime", "long") ||
        !Take(res, &times[1], "twoplayertime", "long"))
        return false;
    const char* floatNames[6] = {"camsun_x",  "camsun_y",   "camsun_z",
                                 "camvpcos0", "camvpcos90", "camvpcos180"};
    for (int i = 0; i < 6; ++i)
        if (!Take(res, &floats[i], floatNames[i], "float"))
            return false;
    // The start point is named indirectly: segstartpoint holds the name of a segment, so it has to
    // be fetched first. ScanGrid later looks for the grid cell with that very pointer.
    if (!Take(res, &night, "nightdrive", "long") ||
        !Take(res, &startName, "segstartpoint", "string") ||
        !Take(res, &startSegment, startName->text, "obj_seg"))
        return false;

    // The lowest byte fills the first colour member: 0x00112233 becomes {0x33, 0x22, 0x11, 0}.
    auto pixel = [this](uint32_t value) {
        yRGBColor c = {uint8_t(value), uint8_t(value >> 8), uint8_t(value >> 16),
                       uint8_t(value >> 24)};
        return gfx->ColorToPixel(&c);
    };
    mapBackground = pixel(mapColour->value);
    inWaterColour = pixel(waterColour->value);
    onePlayerTime = times[0]->value;
    twoPlayerTime = times[1]->value;
    for (int i = 0; i < 3; ++i) {
        sunDirection[i] = floats[i]->value;
        viewCosines[i] = floats[3 + i]->value;
    }
    nightDrive = night->value != 0;
    return true;
}

// Each cell that holds a flag gets its own number in i, j, k order, even when cells share a
// segment. Saved games record collected flags by that number, so another loop order would assign
// them to the wrong cells.
bool VRNGame::ScanGrid()
{
    bool haveStart = false;
    flagCount = 0;
    for (int i = 0; i < grid->size; ++i) {
        for (int j = 0; j < grid->size; ++j) {
            for (int k = 0; k < grid->layers; ++k) {
                yObjSegment* segment = grid->Entry(i, j, k).segment;
                if (!segment)
                    continue;
                if (IsFlag(segment)) {
                    if (flagCount == kMaxFlags) {
                        SetError("too many flags\n");
                        return false;
                    }
                    // A flag segment named "a" needs a second one named "acollected", which
                    // replaces it in the grid once the flag is taken. With the flag bit set, that
                    // twin would still pass IsFlag.
                    const std::string twin =
                        std::string(segment->name ? segment->name : "") + "collected";
                    yObjSegment* done = nullptr;
                    if (!Take(levelResources, &done, twin.c_str(), "obj_seg"))
                        return false;
                    if (IsFlag(done)) {
                        SetErrorF("collected flag '%s' must not have a flag attribute!\n",
                                  twin.c_str());
                        return false;
                    }
                    flagI[flagCount] = i;
                    flagJ[flagCount] = j;
                    flagK[flagCount] = k;
                    flagSegment[flagCount] = segment;
                    flagCollectedSegment[flagCount] = done;
                    ++flagCount;
                }
                // Tested apart from the flag branch, so one cell can be both flag and start.
                if (segment == startSegment) {
                    if (haveStart) {
                        SetError("too many start points\n");
                        return false;
                    }
                    haveStart = true;
                    startCell[0] = i;
                    startCell[1] = j;
                    startCell[2] = k;
                }
            }
        }
    }
    if (!haveStart) {
        SetError("missing start point\n");
        return false;
    }
    if (flagCount == 0) {
        SetError("missing flags\n");
        return false;
    }
    return true;
}

// playerCount has to be 1 or 2, since it bounds loops over two-element arrays and is not checked
// here.
bool VRNGame::StartLevel(int level, int playerCount)
{
    ready = false;
    if (!LoadLevel(level))
        return false;
    players = playerCount;
    // LoadLevel may have returned at once with the grid as the last game left it, so collected
    // twins are turned back into flags here.
    for (int f = 0; f < flagCount; ++f) {
        collected[f] = 0;
        grid->SetSegment(flagI[f], flagJ[f], flagK[f], flagSegment[f]);
    }
    collectedCount[0] = collectedCount[1] = 0;
    flagsRemaining = flagCount;
    timeLimit = players == 1 ? onePlayerTime : twoPlayerTime;
    clock = 0;
    preStartTime = 0;
    freeDrive = false;
    for (int p = 0; p < players; ++p)
        PlaceCar(p);
    ready = true;
    return true;
}

void VRNGame::PlaceCar(int player)
{
    const float cell = grid->cellSize;
    const int i = startCell[0], j = startCell[1], k = startCell[2];
    // The middle of the start cell: with a cell size of 1000, index 2 gives 2.5 * 1000 = 2500. Two
    // cars stand 150 to either side of it in x, 300 apart, both facing +y.
    yVector3 at = {(float(i) + 0.5f) * cell, (float(j) + 0.5f) * cell,
                   grid->Entry(i, j, k).height + 90.0f};
    VRNCar* other = nullptr;
    if (players == 2) {
        at.x += player == 0 ? -150.0f : 150.0f;
        other = cars[1 - player];
    }
    const yVector3 forward = {0.0f, 1.0f, 0.0f}, up = {0.0f, 0.0f, 1.0f};
    VRNCar* car = cars[player];
    car->Place(grid, other, config && config->automaticGearbox[player] != 0, &at, &forward, &up);
    car->SetLights(nightDrive);
    // CameraOffset reads the car's heading, so this has to follow Place. The result is relative to
    // the car.
    cameraPosition[player] = CameraOffset(player);
}

yVector3 VRNGame::CameraOffset(int player) const
{
    const yVector3& o = cameraOffset[player];
    const yVector3& f = cars[player]->forward;
    // Turns the offset with the heading: forward (1, 0) takes (0, -1000) to (-1000, 0), still
    // behind the car. On a slope the horizontal part of forward is shorter, so 0.6 would give
    // -600; scaling by length / turned restores the 1000.
    const float x = o.x * f.y + o.y * f.x, y = o.y * f.y - o.x * f.x;
    const float turned = std::sqrt(x * x + y * y), length = std::sqrt(o.x * o.x + o.y * o.y);
    // A car pointing straight up or down has no horizontal heading. This avoids a division by zero
    // and keeps the distance, along +y.
    if (turned <= 0.0001f)
        return {0.0f, length, o.z};
    return {x * length / turned, y * length / turned, o.z};
}

// Entries beyond flagCount and players keep what the record held before. The time limit and
// cameras are not stored, because RestoreState derives them again.
void VRNGame::StoreState(VRNGameState* state) const
{
    state->valid = ready ? 1 : 0;
    if (!ready)
        return;
    state->level = uint8_t(currentLevel);
    state->players = uint8_t(players);
    for (int f = 0; f < flagCount; ++f)
        state->collectedFlags[f] = collected[f];
    for (int p = 0; p < players; ++p) {
        state->collectedCount[p] = uint8_t(collectedCount[p]);
        cars[p]->StoreState(&state->cars[p]);
    }
    state->clock = clock;
    state->preStart = preStartTime;
    state->freeDrive = freeDrive ? 1 : 0;
}

bool VRNGame::RestoreState(const VRNGameState* state)
{
    ready = false;
    // Every per-player table has two rows, and the sound splits its voices
    // by the player count.
    if (!state->valid || (state->players != 1 && state->players != 2)) {
        SetError("invalid game state\n");
        return false;
    }
    if (!LoadLevel(state->level))
        return false;
    players = state->players;
    // Counted from the flags themselves, so it agrees with the grid whatever collectedCount holds.
    flagsRemaining = 0;
    for (int f = 0; f < flagCount; ++f) {
        collected[f] = state->collectedFlags[f] != 0;
        grid->SetSegment(flagI[f], flagJ[f], flagK[f],
                         collected[f] ? flagCollectedSegment[f] : flagSegment[f]);
        if (!collected[f])
            flagsRemaining++;
    }
    collectedCount[0] = state->collectedCount[0];
    collectedCount[1] = players == 2 ? state->collectedCount[1] : 0;
    timeLimit = players == 1 ? onePlayerTime : twoPlayerTime;
    clock = state->clock;
    preStartTime = state->preStart;
    freeDrive = state->freeDrive != 0;
    for (int p = 0; p < players; ++p) {
        VRNCar* other = players == 2 ? cars[1 - p] : nullptr;
        bool automatic = config && config->automaticGearbox[p] != 0;
        // A car that refuses its record ends the restore with flags, clock and perhaps the first
        // car already replaced; ready is still false, so StoreState would mark such a game as not
        // valid.
        if (!cars[p]->RestoreState(grid, other, automatic, &state->cars[p]))
            return false;
    }
    for (int p = 0; p < players; ++p)
        cameraPosition[p] = CameraOffset(p);
    ready = true;
    return true;
}
