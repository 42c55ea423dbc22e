// Stands in for the game loop until it is built: the level ends at once, as
// if the player had pressed Escape, and nothing is drawn.
#include "game/core/VRNGame.h"
#include "lib/base/yError.h"

bool VRNGame::Run()
{
    if (!ready) {
        SetError("invalid game\n");
        return false;
    }
    return true;
}
