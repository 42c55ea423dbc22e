// varnelo-lx's save file: ".varnel.sav" in the home folder.
#include <cstdlib>

#include "game/core/VRNConfig.h"
#include "game/core/VRNGraphicsMode.h"
#include "lib/base/yPath.h"

void VRNConfig::ReadFile()
{
    const char* home = getenv("HOME");
    char path[kPathSize] = {};
    // A home folder too long for the path gives no file.
    if (!PathAppend(path, sizeof path, home ? home : "./") ||
        !PathAppend(path, sizeof path, ".varnel.sav"))
        path[0] = 0;
    ReadFileAt(path, GraphicsModes);
}
