// Two-step creation in one call, for the objects that are made with new and
// then started by their Init, Open or Create.
#pragma once

#include <new>

#include "lib/base/yError.h"

// A new T started by init(T*); null when memory is short (OutOfMemory) or
// init fails (its error text stays). A T whose init failed is deleted
// without its Done.
template <class T, class Init>
T* NewInit(const Init& init)
{
    T* object = new (std::nothrow) T;
    if (!object) {
        OutOfMemory();
        return nullptr;
    }
    if (!init(object)) {
        delete object;
        return nullptr;
    }
    return object;
}
