// Registers the library's own resource types, in their file order.
#include "lib/res/yResManager.h"
#include "lib/res/yResTypes.h"

bool RegisterLibResTypes(yResManager* manager)
{
    return RegisterResTypes(manager);
}
