// Fixed points of start-up, shut-down and the interface step where a
// platform could act. Neither program does anything there; the hook
// variables at the end are set by a program's entry.
#pragma once

class yFont;
class yGraphics;

void PlatformStartHook();  // at the start of the first start-up
// With the driver and the status font once the font exists; with two nulls
// during shut-down after the fonts and resources are released.
void PlatformFontHook(yGraphics* gfx, yFont* statusFont);
void PlatformEndHook();  // at the end of the full shut-down
// True would make every interface step repaint the whole window tree.
bool RedrawEveryStep();
// Whether the driver's screen image lies in shared memory, for the game's
// diagnostic line (" Shm"); null where the program has no such images.
extern bool (*ScreenSharedHook)(yGraphics* gfx);
// True: force feedback is tried whatever the options (varnelo-win).
extern bool ForceFeedbackAlways;
// Called right after the joysticks' status line is shown; null: nothing.
extern void (*JoystickStatusHook)();
