// What the shared start-up asks of its program besides the drivers: the
// message box, the full-screen wish, the event pump and the joysticks. Each
// program brings its own bodies (varnelo-lx's are in game/lx).
#pragma once

class yJoystick;

// The program's message box with one or two buttons (button2 may be null):
// the index of the chosen button (0 or 1), or -1 when no box can be shown.
int PlatformMessageBox(const char* title, const char* text, const char* button1,
                       const char* button2);
void PlatformSetFullScreen(bool on);
void PlatformPumpEvents();
// Joystick number slot + 1, started; null with the error text when it is
// not there (nothing is left to release).
yJoystick* PlatformOpenJoystick(int slot, bool eventInterface, bool forceFeedback);
