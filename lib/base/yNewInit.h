// Two-step creation and its end in one call each, for the objects that are
// made with new, started by their Init, Open or Create, and ended by Done
// before delete.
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

// Ends (Done) and deletes *object when there is one, and clears the pointer.
template <class T>
void DoneDelete(T** object)
{
    if (*object) {
        (*object)->Done();
        delete *object;
        *object = nullptr;
    }
}
