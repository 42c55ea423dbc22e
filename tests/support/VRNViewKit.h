// A game on one of the data builder's levels as a level start leaves it,
// over the screens' harness on a memory screen: the level put into the main
// file's first slot, a configuration of its own, no inputs and no sound.
// Cars are then placed where a case wants them.
#pragma once

#include <cstring>
#include <string>

#include "engine3d/yObjArrayOfSeg.h"
#include "engine3d/yObjSegment.h"
#include "game/core/VRNCar.h"
#include "game/core/VRNConfig.h"
#include "game/core/VRNGame.h"
#include "lib/gfx/yColor.h"
#include "lib/res/yResManager.h"
#include "lib/res/yResTypes.h"
#include "tests/support/VRNScreenHarness.h"

class VRNViewKit {
public:
    ~VRNViewKit() { Close(); }

    // level is the file's base name ("lake", "lakenight"); false with the
    // failing step's text.
    bool Open(int width, int height, const char* level, int players, int windowSize = 100)
    {
#ifdef VARNELO_RES_DIR
        return screen.Open(width, height, VARNELO_RES_DIR) &&
               OpenGame(&screen.driver, level, players, windowSize);
#else
        return false;
#endif
    }
    // The same over another driver and its screen region.
    bool OpenOn(yGraphics* driver, yRegion* screenRegion, const char* level, int players,
                int windowSize = 100)
    {
#ifdef VARNELO_RES_DIR
        return set.Open(driver, screenRegion, VARNELO_RES_DIR) &&
               OpenGame(driver, level, players, windowSize);
#else
        return false;
#endif
    }
    void Close()
    {
        delete game;
        game = nullptr;
        delete config;
        config = nullptr;
        set.Close();
        screen.Close();
    }

    // The player's car at (x, y) m on the top layer's ground, as a level
    // start places it, heading along forward, its camera behind it.
    void Place(int player, float x, float y, yVector3 forward = {0, 1, 0})
    {
        VRNCar* car = game->cars[player];
        yObjArrayOfSeg* grid = game->grid;
        int i = 0, j = 0;
        float ground = 0.0f;
        if (FindGridCell(grid, x * 100.0f, y * 100.0f, &i, &j)) {
            const int k = FindLayerBelow(grid, i, j, 1e9f);
            ground = k >= 0 ? grid->Entry(i, j, k).height : 0.0f;
        }
        const yVector3 at = {x * 100.0f, y * 100.0f, ground + 90.0f}, up = {0.0f, 0.0f, 1.0f};
        car->Place(game->grid, game->players > 1 ? game->cars[1 - player] : nullptr, false, &at,
                   &forward, &up);
        car->SetLights(game->nightDrive);
        game->cameraPosition[player] = game->CameraOffset(player);
    }

    bool OpenGame(yGraphics* driver, const char* level, int players, int windowSize)
    {
        gfx = driver;
        config = new VRNConfig{};
        config->visibility = 400;
        config->windowSize = uint8_t(windowSize);
        game = new VRNGame;
        if (!game->Create(gfx, nullptr, App.memoryStack))
            return false;
        game->Attach(nullptr, nullptr, nullptr, config, false);
        return LoadLevel(level) && game->StartLevel(1, players);
    }

    // The builder's level files hold no flags, which the game's own loading
    // asks for: the level is read into the game's fields as that loading
    // leaves them, as level 1, so that a start finds it loaded.
    bool LoadLevel(const char* level)
    {
        yResManager* res = nullptr;
        if (!CreateResManager(&res, gfx, nullptr))
            return false;
        game->levelResources = res;
        const std::string path = std::string(App.resourceDir) + level + "16.yrc";
        if (!res->LoadResFile(path.c_str(), nullptr))
            return false;
        auto find = [&](const char* name) {
            yRes* r = res->FindResAny(name);
            if (r)
                r->refcount--;
            return r;
        };
        auto pixel = [&](const char* name) {
            const uint32_t v = static_cast<yResColor*>(find(name))->value;
            const yRGBColor c = {uint8_t(v), uint8_t(v >> 8), uint8_t(v >> 16), uint8_t(v >> 24)};
            return gfx->ColorToPixel(&c);
        };
        game->sky = static_cast<yObject*>(find("sky"));
        game->grid = static_cast<yObjArrayOfSeg*>(find("oas"));
        game->mapBackground = pixel("mapbgcolor");
        game->inWaterColour = pixel("inwaterbgcolor");
        game->onePlayerTime = static_cast<yResLong*>(find("oneplayertime"))->value;
        game->twoPlayerTime = static_cast<yResLong*>(find("twoplayertime"))->value;
        const char* floats[6] = {"camsun_x",  "camsun_y",   "camsun_z",
                                 "camvpcos0", "camvpcos90", "camvpcos180"};
        for (int i = 0; i < 3; ++i) {
            game->sunDirection[i] = static_cast<yResFloat*>(find(floats[i]))->value;
            game->viewCosines[i] = static_cast<yResFloat*>(find(floats[3 + i]))->value;
        }
        game->nightDrive = static_cast<yResLong*>(find("nightdrive"))->value != 0;
        game->startSegment =
            static_cast<yObjSegment*>(find(static_cast<yResString*>(find("segstartpoint"))->text));
        yObjArrayOfSeg* grid = game->grid;
        for (int i = 0; i < grid->size; ++i)
            for (int j = 0; j < grid->size; ++j)
                for (int k = 0; k < grid->layers; ++k)
                    if (grid->Entry(i, j, k).segment == game->startSegment)
                        game->startCell[0] = i, game->startCell[1] = j, game->startCell[2] = k;
        game->currentLevel = 1;
        game->levelLoaded = true;
        return true;
    }

    VRNScreenHarness screen;  // the memory screen of Open
    VRNScreenSet set;         // the screens over the driver of OpenOn
    yGraphics* gfx = nullptr;
    VRNConfig* config = nullptr;
    VRNGame* game = nullptr;
};
