// The GL tests' name for keeping Mesa's modules mapped under the sanitizer
// (see yGL::KeepModulesMapped); the driver's unload does it too.
#pragma once

#include "platform/x11/yGLXLib.h"

// Call while the libraries in question are loaded.
inline void KeepModulesMapped()
{
    yGL::KeepModulesMapped();
}
