/*
 * Forwards each keyboard query to yMSWIO, whose message pump fills the key queue; the class keeps
 * nothing itself, so Init and Done have no work.
 */
#include "platform/win32/yKeyboardMSW.h"

#include "platform/win32/yMSWIO.h"

bool yKeyboardMSW::Init()
{
    return true;
}

void yKeyboardMSW::Done()
{
}

bool yKeyboardMSW::KeyAvailable()
{
    return yMSWIO::KeyAvailable();
}

yKeyCode yKeyboardMSW::GetKey()
{
    return yMSWIO::GetKey();
}

bool yKeyboardMSW::IsKeyDown(yKeyCode code)
{
    return yMSWIO::IsKeyDown(code);
}

void yKeyboardMSW::GetKeyStates(uint8_t* flags, int count)
{
    yMSWIO::GetKeyStates(flags, count);
}

void yKeyboardMSW::FlushKeys()
{
    yMSWIO::FlushKeys();
}
