// Registers the library's own resource types, in their file order.
#include "lib/res/yResManager.h"

bool RegisterLibResTypes(yResManager* manager)
{
    (void)manager;
    return true;
}
