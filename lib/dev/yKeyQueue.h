// The typed keys a platform layer's event pump queues for GetKey: oldest
// first; a full queue drops new keys. Zero-initialised it is empty.
#pragma once

#include <cstddef>
#include <cstring>

#include "lib/dev/yKeyboard.h"

template <int N>
struct yKeyQueue {
    yKeyCode keys[N];
    int count;

    bool Empty() const { return count == 0; }
    void Clear() { count = 0; }
    void Push(yKeyCode code)
    {
        if (count < N)
            keys[count++] = code;
    }
    // The oldest key; the queue must not be empty.
    yKeyCode Pop()
    {
        yKeyCode code = keys[0];
        --count;
        memmove(keys, keys + 1, sizeof keys[0] * size_t(count));
        return code;
    }
};
