// The keyboard of the X11 window: the layer's key queue and key state.
#pragma once

#include "lib/dev/yKeyboard.h"

class yKeyboardX11 : public yKeyboard {
public:
    bool Init();

    void Done() override;
    // With no window open: no key, 0 at once, nothing held.
    bool KeyAvailable() override;
    yKeyCode GetKey() override;
    bool IsKeyDown(yKeyCode code) override;
    void GetKeyStates(uint8_t* flags, int count) override;
    void FlushKeys() override;
};
