// An application record of its own with a configuration, for the tests of a
// program's command line and driver choice; the drivers it chose are
// released at the end.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "game/core/VRNApp.h"
#include "game/core/VRNConfig.h"
#include "lib/dev/ySoundDrv.h"
#include "lib/gfx/yGraphics.h"

struct VRNTestApp {
    VRNApp app{};
    std::unique_ptr<VRNConfig> config{new VRNConfig{}};

    VRNTestApp() { app.config = config.get(); }
    ~VRNTestApp() { Release(); }
    void Release()
    {
        if (app.gfx) {
            app.gfx->Done();
            delete app.gfx;
            app.gfx = nullptr;
        }
        if (app.soundDriver) {
            app.soundDriver->Done();
            delete app.soundDriver;
            app.soundDriver = nullptr;
        }
    }
    // ParseOptions over the arguments after the program's name.
    void Parse(std::vector<std::string> args)
    {
        args.insert(args.begin(), "varnelo");
        std::vector<char*> argv;
        for (std::string& a : args)
            argv.push_back(&a[0]);
        app.ParseOptions(int(argv.size()), argv.data());
    }
};
