// varnelo-win's save file: "varnel.sav" in the user's folder (HOMEDRIVE and
// HOMEPATH), else in "c:\", the whole path lower-cased.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "game/core/VRNConfig.h"
#include "game/core/VRNGraphicsMode.h"
#include "lib/base/yPath.h"

namespace {

// A drive letter and a colon, and a folder from the drive's root.
bool WellFormed(const char* drive, const char* folder)
{
    return drive && folder && strlen(drive) == 2 && drive[1] == ':' && folder[0] == '\\';
}

}  // namespace

void VRNConfig::ReadFile()
{
    const char* drive = getenv("HOMEDRIVE");
    const char* folder = getenv("HOMEPATH");
    char path[kPathSize] = {};
    int n = WellFormed(drive, folder) ? snprintf(path, sizeof path, "%s%s", drive, folder)
                                      : snprintf(path, sizeof path, "c:\\");
    // A user's folder too long for the path gives no file.
    if (n >= int(sizeof path) || !PathAppend(path, sizeof path, "varnel.sav"))
        path[0] = 0;
    for (char* p = path; *p; p++) {
        if (*p >= 'A' && *p <= 'Z')
            *p = char(*p - 'A' + 'a');
    }
    ReadFileAt(path, GraphicsModes);
}
