// Scripted keyboard and mouse for the toolkit's tests, and a memory driver
// that hands them out as its devices.
#pragma once

#include <cstdint>
#include <deque>
#include <set>

#include "lib/dev/yKeyboard.h"
#include "lib/dev/yMouse.h"
#include "tests/support/yGraphics16Mem.h"

class yTestKeyboard : public yKeyboard {
public:
    void Done() override {}
    bool KeyAvailable() override { return !queue.empty(); }
    yKeyCode GetKey() override;  // 0 when the queue is empty
    bool IsKeyDown(yKeyCode code) override { return held.count(code) != 0; }
    void GetKeyStates(uint8_t* flags, int count) override;
    void FlushKeys() override { queue.clear(); }

    void Type(yKeyCode code) { queue.push_back(code); }
    void Hold(yKeyCode code, bool down);

    std::deque<yKeyCode> queue;
    std::set<yKeyCode> held;
};

// The test sets the position and the held buttons; GetState derives the
// pressed and released edges from the previous call. Wheel and double bits
// given by AddEvent are reported once.
class yTestMouse : public yMouse {
public:
    void Done() override {}
    uint32_t GetState(int* x, int* y, uint32_t* bits) override;
    void SetPosition(int px, int py) override
    {
        x = px;
        y = py;
    }
    bool GetFlag() override { return systemPointer; }

    void SetHeld(uint32_t heldBits) { held = heldBits & kMouseHeldBits; }
    void AddEvent(uint32_t bits) { extra |= bits; }

    int x = 0;
    int y = 0;
    uint32_t held = 0;
    uint32_t previous = 0;
    uint32_t extra = 0;
    bool systemPointer = false;
};

class yTestInputDriver : public yGraphics16Mem {
public:
    bool SetupMouse(yMouse** out) override;
    yMouse* GetMouse() override { return hasMouse ? &mouse : nullptr; }
    bool SetupKeyboard(yKeyboard** out) override;
    yKeyboard* GetKeyboard() override { return hasKeyboard ? &keyboard : nullptr; }

    yTestKeyboard keyboard;
    yTestMouse mouse;
    bool hasKeyboard = true;
    bool hasMouse = true;
};
