// The mouse device: position in window coordinates and a set of button,
// edge, wheel and double-press bits per call. Each platform implements it.
#pragma once

#include <cstdint>

// Bits returned by yMouse::GetState. Edges and wheel steps are relative to
// the previous call.
enum MouseEventBits : uint32_t {
    kMouseLeftHeld = 0x1,
    kMouseLeftPressed = 0x2,
    kMouseLeftReleased = 0x4,
    kMouseMiddleHeld = 0x8,
    kMouseMiddlePressed = 0x10,
    kMouseMiddleReleased = 0x20,
    kMouseRightHeld = 0x40,
    kMouseRightPressed = 0x80,
    kMouseRightReleased = 0x100,
    kMouseWheelUp = 0x200,    // one step per call
    kMouseWheelDown = 0x400,  // one step per call
    // A press within 250 ms of the previous press of the same button.
    kMouseLeftDouble = 0x800,
    kMouseMiddleDouble = 0x1000,
    kMouseRightDouble = 0x2000,
};

// The three held bits: a state with nothing else is no event.
constexpr uint32_t kMouseHeldBits = kMouseLeftHeld | kMouseMiddleHeld | kMouseRightHeld;

// The edge, double-press and wheel bits that every platform's mouse derives
// from its raw pointer state, kept here once; a platform mouse feeds it what
// it reads on each GetState.
class yMouseEdges {
public:
    // Forgets the previous state; the last presses lie long enough back that
    // the next press is no double.
    void Reset();
    // held: the three held bits now; wheel: the platform's notch counter
    // (up counts down). The wheel position is taken on the first call after
    // Reset and gives no step; later calls step one notch each towards it.
    uint32_t Update(uint32_t held, int32_t wheel);
    // The held, edge and double-press bits alone, for a platform that counts
    // its wheel itself.
    uint32_t UpdateButtons(uint32_t held);

private:
    uint32_t previousBits = 0;
    int32_t wheelPosition = 0;
    bool wheelSynchronised = false;
    uint32_t lastPress[3] = {};  // left, middle, right
};

// The owner releases a mouse by Done and then deletes it. The virtual
// operations keep this order.
class yMouse {
public:
    yMouse() = default;

    virtual void Done() = 0;
    // Any of the three outputs may be null; returns the bits.
    virtual uint32_t GetState(int* x, int* y, uint32_t* bits) = 0;
    virtual void SetPosition(int x, int y) = 0;
    // True when the system pointer is shown (the program then draws none).
    virtual bool GetFlag() = 0;

    virtual ~yMouse() = default;

    yMouse(const yMouse&) = delete;
    yMouse& operator=(const yMouse&) = delete;
};
