// The scripting interface of the test's own DINPUT.DLL (fakes/yFakeDInput.cpp):
// the devices it enumerates, their states, a failing result per call, and a
// log of what the driver did ("Acquire", "SetCooperativeLevel 9", ...).
#pragma once

#ifndef DIRECTINPUT_VERSION
#define DIRECTINPUT_VERSION 0x0500
#endif
#include <dinput.h>

extern "C" {
typedef void(WINAPI* FakeDI_ResetFn)();
// present: bit k for the object at DIJOYSTATE offset 4 k (k 2..11).
typedef int(WINAPI* FakeDI_AddDeviceFn)(const char* name, DWORD type, DWORD buttons, DWORD present,
                                        DWORD flags);
typedef void(WINAPI* FakeDI_SetStateFn)(int device, const DIJOYSTATE* state);
typedef void(WINAPI* FakeDI_SetFlagsFn)(int device, DWORD flags);
// The next count calls of the method named fail with result.
typedef void(WINAPI* FakeDI_FailFn)(const char* method, HRESULT result, int count);
typedef void(WINAPI* FakeDI_SetAutocenterFn)(DWORD value);
typedef DWORD(WINAPI* FakeDI_GetAutocenterFn)();
typedef const char*(WINAPI* FakeDI_LogFn)();  // and cleared
typedef LONG(WINAPI* FakeDI_LiveObjectsFn)();
}
