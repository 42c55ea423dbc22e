// A configuration record with the default joystick tables in every block,
// installed in the application record for a test and taken out again.
#pragma once

#include <cstring>
#include <memory>

#include "game/core/VRNApp.h"
#include "game/core/VRNConfig.h"

class VRNTestJoyConfig {
public:
    VRNTestJoyConfig() : config(new VRNConfig), saved(App.config)
    {
        memset(config.get(), 0, sizeof(VRNConfig));
        for (VRNJoyConfig& j : config->joysticks) {
            memcpy(j.controls, DefaultControls, sizeof j.controls);
            memcpy(j.altControls, DefaultAltControls, sizeof j.altControls);
        }
        App.config = config.get();
    }
    ~VRNTestJoyConfig()
    {
        App.config = saved;
        for (yJoystick*& j : App.joysticks)
            j = nullptr;
    }
    VRNTestJoyConfig(const VRNTestJoyConfig&) = delete;
    VRNTestJoyConfig& operator=(const VRNTestJoyConfig&) = delete;

    uint8_t* Controls(int slot) { return config->joysticks[slot].controls; }
    uint8_t* AltControls(int slot) { return config->joysticks[slot].altControls; }

    std::unique_ptr<VRNConfig> config;

private:
    VRNConfig* saved;
};
