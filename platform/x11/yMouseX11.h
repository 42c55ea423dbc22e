// The mouse of the X11 window: the layer's pointer state, turned into held,
// edge, double-press and wheel bits by the portable yMouseEdges.
#pragma once

#include "lib/dev/yMouse.h"

class yMouseX11 : public yMouse {
public:
    // systemPointerShown: what GetFlag reports.
    bool Init(bool systemPointerShown);

    void Done() override;
    uint32_t GetState(int* x, int* y, uint32_t* bits) override;
    void SetPosition(int x, int y) override;
    bool GetFlag() override;

private:
    uint8_t pointerShown = 0;
    yMouseEdges edges;
};
