/*
 * Passes keyboard calls on to yX11 after checking that a window is open, and answers as an idle
 * keyboard otherwise.
 */
#include "platform/x11/yKeyboardX11.h"

#include <cstring>

#include "platform/x11/yX11.h"

bool yKeyboardX11::Init()
{
    return true;
}
void yKeyboardX11::Done()
{
}

bool yKeyboardX11::KeyAvailable()
{
    return yX11::IsWindowOpen() && yX11::KeyAvailable();
}
yKeyCode yKeyboardX11::GetKey()
{
    return yX11::IsWindowOpen() ? yX11::GetKey() : 0;
}

bool yKeyboardX11::IsKeyDown(yKeyCode code)
{
    return yX11::IsWindowOpen() && yX11::IsKeyDown(code);
}

void yKeyboardX11::GetKeyStates(uint8_t* flags, int count)
{
    if (yX11::IsWindowOpen()) {
        yX11::GetKeyStates(flags, count);
    } else if (count > 0) {
        // Clears the caller's array so no stale key looks held; a count of zero or less writes
        // nothing.
        memset(flags, 0, size_t(count));
    }
}

void yKeyboardX11::FlushKeys()
{
    if (yX11::IsWindowOpen())
        yX11::FlushKeys();
}
