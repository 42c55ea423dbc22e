// What the front-end menus read from VRNApp besides the screens' part: the
// configuration record, the held game, a game object with its level count
// (no cars or level loaded) and the level icons from the builder's file.
// Open after the screens' harness, Close before it; Close empties VRNApp's
// fields again.
#pragma once

#include <memory>
#include <string>

#include "game/core/VRNApp.h"
#include "game/core/VRNConfig.h"
#include "game/core/VRNGame.h"
#include "game/core/VRNGameState.h"
#include "game/screens/VRNLevelIcons.h"
#include "lib/gfx/yGraphics.h"

class VRNMenuSet {
public:
    ~VRNMenuSet() { Close(); }

    // levels: the game's level count. False with the icons' text.
    bool Open(yGraphics* gfx, int levels = 6)
    {
        config.reset(new VRNConfig());
        config->highestLevel = 1;
        config->lastLevel = 1;
        held = VRNGameState();
        game.levelCount = levels;
        App.config = config.get();
        App.heldGame = &held;
        App.game = &game;
        if (!icons.Create(gfx, nullptr, App.resourceDir, App.colourName))
            return false;
        App.levelIcons = &icons;
        return true;
    }
    void Close()
    {
        if (App.config == config.get())
            App.config = nullptr;
        if (App.heldGame == &held)
            App.heldGame = nullptr;
        if (App.game == &game)
            App.game = nullptr;
        if (App.levelIcons == &icons)
            App.levelIcons = nullptr;
    }

    std::unique_ptr<VRNConfig> config;
    VRNGameState held = {};
    VRNGame game;
    VRNLevelIcons icons;
};
