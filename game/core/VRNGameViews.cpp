// The game's views of a level start: inputs, sound and the dashboard map of
// the players, and the game window over the screen.
#include <algorithm>
#include <cmath>
#include <new>

#include "engine3d/yObjArrayOfSeg.h"
#include "game/core/VRNApp.h"
#include "game/core/VRNCar.h"
#include "game/core/VRNConfig.h"
#include "game/core/VRNGame.h"
#include "game/core/VRNGameWindow.h"
#include "game/core/VRNInput.h"
#include "game/core/VRNMap.h"
#include "game/core/VRNSound.h"
#include "lib/base/yError.h"
#include "lib/gfx/yBitmap.h"
#include "lib/gfx/yGraphics.h"
#include "lib/gfx/yRegion.h"
#include "lib/res/yResManager.h"
#include "lib/res/yResTypes.h"

namespace {

// A level map of width x height over the game's grid; null with the text.
VRNMap* NewMap(VRNGame* game, int width, int height)
{
    // Built without exceptions, so a failed allocation arrives as null. The caller owns the map
    // and releases it with DeleteMap.
    VRNMap* map = new (std::nothrow) VRNMap;
    if (!map) {
        OutOfMemory();
        return nullptr;
    }
    if (!map->Create(width, height, game->gfx, game->grid, game->mapBackground)) {
        delete map;
        return nullptr;
    }
    return map;
}

// Clearing the caller's pointer makes a second call harmless, so the clean-up paths can overlap.
void DeleteMap(VRNMap** map)
{
    delete *map;
    *map = nullptr;
}

}  // namespace

// All or nothing: on failure the inputs, sound and maps started so far are stopped or deleted
// again, and Run can return at once.
bool VRNGame::CreateViews()
{
    if (!StartPlayers())
        return false;
    if (!CreateGameWindow()) {
        StopPlayers();
        return false;
    }
    return true;
}

void VRNGame::DestroyViews()
{
    DestroyGameWindow();
    StopPlayers();
}

// A game without sound counts as success. Clearing the flag events keeps a flag taken just before
// from sounding in the new level.
bool VRNGame::StartSound()
{
    flagEvent[0] = flagEvent[1] = 0;
    return !sound || sound->SetCars(players);
}

bool VRNGame::StartPlayers()
{
    // Set to null before anything can fail, because StopPlayers deletes whatever is here.
    dashboardMap = nullptr;
    for (int p = 0; p < 2; ++p) {
        showMap[p] = externalView[p] = 0;
        fade[p] = 0;
    }
    // Timed messages end with the level; modes 1 and 2 stay on into the next.
    if (statusMode >= 3 && statusMode <= 5)
        statusMode = 0;
    statusTimer = 0;
    statusText[0] = 0;
    for (int p = 0; p < players; ++p) {
        cars[p]->SetAutomatic(config && config->automaticGearbox[p] != 0);
        if (inputs[p])
            inputs[p]->Start(gfx);
    }
    // A failure leaves no input running either.
    if (!StartSound()) {
        StopPlayers();
        return false;
    }
    if (players == 1) {
        // The width follows the grid: size 100 on a screen 800 wide gives 200. Dividing by the
        // pixel aspect keeps the map's proportions on pixels that are not square. With two players
        // no dashboard map is made.
        const int width = gfx->GetWidth() * grid->size / 400;
        const int height = int(std::floor(float(width) / gfx->GetPixelAspect()));
        dashboardMap = NewMap(this, width, height);
        if (!dashboardMap) {
            StopPlayers();
            return false;
        }
    }
    return true;
}

void VRNGame::StopPlayers()
{
    for (int p = 0; p < players; ++p) {
        if (inputs[p])
            inputs[p]->Stop();
    }
    DeleteMap(&dashboardMap);
    if (sound)
        sound->StopAll();
}

// Height of one player's view, rounded to the nearest pixel. On 600 lines one player gets 600 at
// size 100 and 346 at size 40; each of two gets at most half, 300 at 100 and 195 at 60.
int VRNGame::ViewHeight(int screenHeight, int playerCount, int windowSize)
{
    const float s = float(windowSize) / 100.0f;
    const float f = playerCount == 1 ? std::min(s * 0.706f + 0.294f, 1.0f)
                                     : std::min((s * 0.875f + 0.125f) * 0.5f, 0.5f);
    return int(std::floor(f * float(screenHeight) + 0.5f));
}

bool VRNGame::CreateGameWindow()
{
    gameWindow = nullptr;
    overviewMap = nullptr;
    // The hourglass is drawn straight onto the screen while the maps and the window are built. Its
    // reference is dropped right after drawing, so the later failure exits need not release it.
    yResBitmapTransp* hourglass = nullptr;
    {
        yRes* res = nullptr;
        if (!App.resources->GetRes(&res, "sanduhr", "bitmap_transp"))
            return false;
        hourglass = static_cast<yResBitmapTransp*>(res);
    }
    yRegion* screen = gfx->GetScreenRegion();
    if (screen && hourglass->bitmap) {
        screen->PutBitmapKeyed((gfx->GetWidth() - hourglass->bitmap->GetWidth()) / 2,
                               (gfx->GetHeight() - hourglass->bitmap->GetHeight()) / 2,
                               hourglass->bitmap, hourglass->key);
    }
    DropResRef(reinterpret_cast<yRes**>(&hourglass));

    gfx->SetFilterMode(textureFilterPossible && config ? config->textureFilter : 0);
    const int viewHeight = ViewHeight(gfx->GetHeight(), players, config ? config->windowSize : 100);
    overviewMap = NewMap(this, gfx->GetWidth(), viewHeight);
    if (!overviewMap)
        return false;
    VRNGameWindow* window = new (std::nothrow) VRNGameWindow;
    if (!window) {
        OutOfMemory();
        DeleteMap(&overviewMap);
        return false;
    }
    if (!window->Create(gfx, this, players, viewHeight)) {
        window->Close();
        delete window;
        DeleteMap(&overviewMap);
        return false;
    }
    // Published only once complete, so gameWindow is either null or a window that can be used.
    gameWindow = window;
    return true;
}

// The window is closed before the overview map is deleted. Both pointers end up null, so the call
// may be repeated.
void VRNGame::DestroyGameWindow()
{
    if (gameWindow) {
        gameWindow->Close();
        delete gameWindow;
        gameWindow = nullptr;
    }
    DeleteMap(&overviewMap);
}
