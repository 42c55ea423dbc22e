// The keyboard device: a queue of typed keys and the polled state of held
// keys, in the program's own key codes. Each platform implements it.
#pragma once

#include <cstdint>

// A key: a named key below 32, or the Latin-1 character typed (32..255).
// 0 is no key; 10, 11, 12 and 31 are never produced; F11 and F12 have none.
typedef int32_t yKeyCode;

enum : yKeyCode {
    kKeyNone = 0,
    kKeyUp = 1,
    kKeyDown = 2,
    kKeyLeft = 3,
    kKeyRight = 4,
    kKeyPageUp = 5,
    kKeyPageDown = 6,
    kKeyDelete = 7,
    kKeyBackspace = 8,
    kKeyTab = 9,
    kKeyEnter = 13,
    kKeyHome = 14,
    kKeyEnd = 15,
    kKeyInsert = 16,
    kKeyF1 = 17,  // F1..F10 are 17..26
    kKeyF10 = 26,
    kKeyEscape = 27,
    kKeyShift = 28,  // either Shift
    kKeyAlt = 29,
    kKeyControl = 30,
    kKeySpace = 32,
};

// The owner releases a keyboard by Done and then deletes it. The virtual
// operations keep this order.
class yKeyboard {
public:
    yKeyboard() = default;

    virtual void Done() = 0;
    virtual bool KeyAvailable() = 0;
    // Waits for a key and removes the oldest one from the queue.
    virtual yKeyCode GetKey() = 0;
    // Held now; letters report their lower-case code whatever the Shift state.
    virtual bool IsKeyDown(yKeyCode code) = 0;
    // Zeroes count flags, then flags[code] = 1 for every held key below count.
    virtual void GetKeyStates(uint8_t* flags, int count) = 0;
    virtual void FlushKeys() = 0;

    virtual ~yKeyboard() = default;

    yKeyboard(const yKeyboard&) = delete;
    yKeyboard& operator=(const yKeyboard&) = delete;
};
