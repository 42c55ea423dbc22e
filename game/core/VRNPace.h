// Pacing of the interface step and of the game window: idle steps run at
// one per 10 ms, and after a stall up to one second is caught up. Each caller
// keeps its own next-time value (starting at 0).
#pragma once

#include <cstdint>

class yKeyboard;
class yMouse;

// The mouse bits that only say a button is held (MouseEventBits 0, 3, 6).
constexpr uint32_t kHeldButtonBits = 0x49;

// Sleeps at most 10 ms towards *next and moves it on; only when pace is set,
// no key was read (key null or 0) and buttons hold nothing but held bits.
void PaceStep(uint32_t* next, bool pace, const int* key, uint32_t buttons);

// One step's input: the last key in the queue (0 when none; the others are
// dropped) and the mouse (0, 0 and no buttons without one).
void ReadStepInput(yKeyboard* keyboard, yMouse* mouse, int* key, int* x, int* y, uint32_t* buttons);
