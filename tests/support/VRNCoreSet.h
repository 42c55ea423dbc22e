// The game core's part of VRNApp in a test, as start-up fills it: the
// screen region of a driver, the builder's main file and a screen-size file
// in one manager, the plain look over a block font, the 3D engine's memory
// stack, the resource folder and the colour name. VRNCoreHarness does this
// over a memory screen with scripted input; the screens' harness adds the
// fonts and the game's looks on top. Close empties VRNApp again.
#pragma once

#include <cstdio>
#include <string>

#include "engine3d/yEngineTypes.h"
#include "game/core/VRNApp.h"
#include "lib/base/yMemoryStack.h"
#include "lib/base/yNewInit.h"
#include "lib/gfx/yGraphics.h"
#include "lib/gui/yToolsLookBad.h"
#include "lib/res/yResManager.h"
#include "tests/support/yTestFont.h"
#include "tests/support/yTestInput.h"

class VRNCoreSet {
public:
    static constexpr uint32_t kStackBytes = 4u << 20;

    ~VRNCoreSet() { Close(); }

    // resDir holds the builder's files (no trailing slash); sizeFile is a
    // screen-size file's name. False with the failing step's text.
    bool Open(yGraphics* gfx, yRegion* screen, const std::string& resDir,
              const std::string& sizeFile)
    {
        App.gfx = gfx;
        App.screenRegion = screen;
        App.keyboard = gfx->GetKeyboard();
        App.mouse = gfx->GetMouse();
        snprintf(App.colourName, sizeof App.colourName, "16");
        snprintf(App.resourceDir, sizeof App.resourceDir, "%s/", resDir.c_str());
        InstallEngineTypes();  // the main file holds the cars' scene objects
        if (!CreateResManager(&App.resources, gfx, nullptr) ||
            !App.resources->LoadResFile((resDir + "/vrn16.yrc").c_str(), nullptr) ||
            !App.resources->LoadResFile((resDir + "/" + sizeFile).c_str(), nullptr))
            return false;
        if (!plainLook.Init(0x0000, 0xC618, &font, gfx))
            return false;
        App.coreLook = &plainLook;
        App.memoryStack =
            NewInit<yMemoryStack>([](yMemoryStack* s) { return s->Create(kStackBytes); });
        return App.memoryStack != nullptr;
    }

    void Close()
    {
        if (App.memoryStack) {
            App.memoryStack->Done();
            delete App.memoryStack;
        }
        if (App.resources) {
            App.resources->Done();
            delete App.resources;
        }
        App.memoryStack = nullptr;
        App.resources = nullptr;
        App.coreLook = nullptr;
        App.gfx = nullptr;
        App.screenRegion = nullptr;
        App.keyboard = nullptr;
        App.mouse = nullptr;
        App.resourceDir[0] = 0;
    }

    yTestFont font;
    yToolsLookBad plainLook;
};

// The core over a memory screen with scripted keyboard and mouse.
class VRNCoreHarness {
public:
    bool Open(int w, int h, const std::string& resDir, const std::string& sizeFile)
    {
        width = w;
        height = h;
        return driver.Init() && driver.GraphicsOn(&screen, w, h, false, -1, -1, -1, -1) &&
               set.Open(&driver, screen, resDir, sizeFile);
    }
    void Close() { set.Close(); }

    yTestInputDriver driver;
    yRegion* screen = nullptr;
    VRNCoreSet set;
    int width = 0;
    int height = 0;
};
