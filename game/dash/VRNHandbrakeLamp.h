// The handbrake lamp: a red light behind the brake symbol, brighter the
// harder the handbrake is pulled.
#pragma once

#include <cstdint>

#include "lib/gui/yWindow.h"

class VRNHandbrakeLamp : public yWindow {
public:
    bool Create(yWindow* parent, int x, int y, int width, int height);
    void Draw(yRegion* region) override;
    void SetLevel(float percent);

    uint32_t lampPixel = 0;
    uint32_t symbolPixel = 0;
    float level = 0.0f;
};
