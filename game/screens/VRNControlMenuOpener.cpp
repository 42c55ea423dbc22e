#include "game/screens/VRNControlMenuOpener.h"

// The control menu is not part of this tree yet: nothing opens.
bool OpenControlMenu(yWindow*, VRNLook*, VRNConfig*, yJoystick**, uint32_t* windowId)
{
    *windowId = 0;
    return true;
}
