// The mouse of the Windows window: the layer's pointer state, turned into
// held, edge and double-press bits by the portable yMouseEdges. The wheel
// counts in the layer's units (steps of 120, 16-bit) from its position at
// Init, so the first call may already report a step.
#pragma once

#include "lib/dev/yMouse.h"

class yMouseMSW : public yMouse {
public:
    // pixelDoubled: the screen shows each pixel twice as wide.
    bool Init(bool systemPointerShown, bool pixelDoubled);

    void Done() override;
    uint32_t GetState(int* x, int* y, uint32_t* bits) override;
    void SetPosition(int x, int y) override;
    bool GetFlag() override;

private:
    int16_t wheelPosition = 0;
    uint8_t pointerShown = 0;
    uint8_t doubled = 0;
    yMouseEdges edges;
};
