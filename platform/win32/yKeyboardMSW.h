// The keyboard of the Windows window: the layer's key queue and key state.
#pragma once

#include "lib/dev/yKeyboard.h"

class yKeyboardMSW : public yKeyboard {
public:
    bool Init();

    void Done() override;
    bool KeyAvailable() override;
    yKeyCode GetKey() override;
    bool IsKeyDown(yKeyCode code) override;
    void GetKeyStates(uint8_t* flags, int count) override;
    void FlushKeys() override;
};
