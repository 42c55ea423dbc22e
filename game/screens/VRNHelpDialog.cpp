/*
 * Shows the controls and the goal of the game as scrolling text in one of two languages, and turns
 * keys and wheel bits into changes of the first visible line. Create picks the text and sets up
 * lastStepTime; after that HandleInput does one round per call. Each round lets the base window
 * work first, then computes and clamps the new line, and then either closes or updates and waits.
 * The wait is measured from lastStepTime, which carries the end of one round over to the next.
 */
#include "game/screens/VRNHelpDialog.h"

#include <algorithm>

#include "game/screens/VRNLook.h"
#include "lib/base/yLanguage.h"
#include "lib/base/yTimer.h"
#include "lib/dev/yKeyboard.h"
#include "lib/dev/yMouse.h"
#include "lib/gui/yScrollBar.h"
#include "lib/gui/yToolsLook.h"

namespace {

// ISO 8859-1. Headings and their macron underlines between the bytes 17
// and 16 (the highlight font); the key columns padded so that the dashes of
// a block line up in the monospaced menu fonts.
const char kHelpEnglish[] =
    "\n"
    "\x11Keyboard control\x10\n"
    "\x11\xaf\xaf\xaf\xaf\xaf\xaf\xaf\xaf\xaf\xaf\xaf\xaf\xaf\xaf\xaf\xaf\x10\n"
    "ESC - Main Menu\n"
    "\n"
    "Cursor left/right - Steer\n"
    "Cursor up/down    - Accelerate/brake\n"
    "A or PgUp         - Shift up\n"
    "Z, Y or PgDown    - Shift down\n"
    "M or TAB          - Show/hide map\n"
    "H                 - Handbrake\n"
    "\n"
    "F1  - Show this help\n"
    "F2  - Decrease window size\n"
    "F3  - Increase window size\n"
    "F4  - Decrease visibility\n"
    "F5  - Increase visibility\n"
    "F6  - Decrease texture filter\n"
    "F7  - Increase texture filter\n"
    "F9  - Restart player 1\n"
    "F10 - Restart player 2\n"
    "F11 - In X11: toggle full screen\n"
    "1   - Player 1 external view on/off\n"
    "2   - Player 2 external view on/off\n"
    "3   - Turn left external view\n"
    "4   - Turn right external view\n"
    "5   - Turn down external view\n"
    "6   - Turn up external view\n"
    "7   - Nearer external view\n"
    "8   - Farther external view\n"
    "C   - Reset kilometer counter\n"
    "\n"
    "\x11Joystick control (customizable)\x10\n"
    "\x11\xaf\xaf\xaf\xaf\xaf\xaf\xaf\xaf\xaf\xaf\xaf\xaf\xaf\xaf\xaf\xaf\xaf\xaf\xaf\xaf\xaf\xaf"
    "\xaf\xaf\xaf\xaf\xaf\xaf\xaf\xaf\xaf\x10\n"
    "Left/right    - Steer\n"
    "Up/down       - Accelerate/brake\n"
    "Button 1      - Shift up\n"
    "Button 2      - Shift down\n"
    "Button 1+2    - Show map\n"
    "Button 1 or 2 - Hide map\n"
    "\n"
    "\x11Mouse control\x10\n"
    "\x11\xaf\xaf\xaf\xaf\xaf\xaf\xaf\xaf\xaf\xaf\xaf\xaf\xaf\x10\n"
    "Left/right    - Steer\n"
    "Up/down       - Accelerate/brake\n"
    "Left button   - Shift up\n"
    "Right button  - Shift down\n"
    "Both buttons  - Show map\n"
    "Any button    - Hide map\n"
    "\n"
    "\n"
    "\x11Goal of the game\x10\n"
    "\x11\xaf\xaf\xaf\xaf\xaf\xaf\xaf\xaf\xaf\xaf\xaf\xaf\xaf\xaf\xaf\xaf\x10\n"
    "Collect all the points within\n"
    "the given time.";

// A hex escape takes in every hex digit that follows it, so the literal is cut where the next
// letter is one: \xdf is followed by "ern" in a new piece, and \xfc by "cksetzen". \xf6hen needs
// no cut, because h is not a hex digit. Keep this in mind when changing words with umlauts.
const char kHelpGerman[] =
    "\n"
    "\x11Tastatursteuerung\x10\n"
    "\x11\xaf\xaf\xaf\xaf\xaf\xaf\xaf\xaf\xaf\xaf\xaf\xaf\xaf\xaf\xaf\xaf\xaf\x10\n"
    "ESC - Hauptmen\xfc\n"
    "\n"
    "Cursor links/rechts - Steuern\n"
    "Cursor hoch/runter  - Gas/Bremse\n"
    "A oder Seite-hoch   - Hochschalten\n"
    "Z, Y oder Seite-ru. - Runterschalten\n"
    "M oder TAB          - Karte an/aus\n"
    "H                   - Handbremse\n"
    "\n"
    "F1  - Diese Hilfe anzeigen\n"
    "F2  - Fenster verkleinern\n"
    "F3  - Fenster vergr\xf6\xdf"
    "ern\n"
    "F4  - Sichtweite erniedrigen\n"
    "F5  - Sichtweite erh\xf6hen\n"
    "F6  - Texturfilter erniedrigen\n"
    "F7  - Texturfilter erh\xf6hen\n"
    "F9  - Neustart Spieler 1\n"
    "F10 - Neustart Spieler 2\n"
    "F11 - Unter X11: Vollbild an/aus\n"
    "1   - Au\xdf"
    "enansicht Spieler 1 an/aus\n"
    "2   - Au\xdf"
    "enansicht Spieler 2 an/aus\n"
    "3   - Au\xdf"
    "enansicht links drehen\n"
    "4   - Au\xdf"
    "enansicht rechts drehen\n"
    "5   - Au\xdf"
    "enansicht runter drehen\n"
    "6   - Au\xdf"
    "enansicht hoch drehen\n"
    "7   - Au\xdf"
    "enansicht n\xe4her\n"
    "8   - Au\xdf"
    "enansicht weiter weg\n"
    "C   - Kilometerz\xe4hler zur\xfc"
    "cksetzen\n"
    "\n"
    "\x11Joysticksteuerung (einstellbar)\x10\n"
    "\x11\xaf\xaf\xaf\xaf\xaf\xaf\xaf\xaf\xaf\xaf\xaf\xaf\xaf\xaf\xaf\xaf\xaf\xaf\xaf\xaf\xaf\xaf"
    "\xaf\xaf\xaf\xaf\xaf\xaf\xaf\xaf\xaf\x10\n"
    "Links/rechts - Steuern\n"
    "Hoch/runter  - Gas/Bremse\n"
    "Taste 1      - Hochschalten\n"
    "Taste 2      - Runterschalten\n"
    "Taste 1+2    - Karte zeigen\n"
    "Taste 1 o. 2 - Karte weg\n"
    "\n"
    "\x11Maussteuerung\x10\n"
    "\x11\xaf\xaf\xaf\xaf\xaf\xaf\xaf\xaf\xaf\xaf\xaf\xaf\xaf\x10\n"
    "Links/rechts - Steuern\n"
    "Hoch/runter  - Gas/Bremse\n"
    "Linke Taste  - Hochschalten\n"
    "Rechte Taste - Runterschalten\n"
    "Beide Tasten - Karte zeigen\n"
    "Irg. Taste   - Karte weg\n"
    "\n"
    "\n"
    "\x11Ziel des Spiels\x10\n"
    "\x11\xaf\xaf\xaf\xaf\xaf\xaf\xaf\xaf\xaf\xaf\xaf\xaf\xaf\xaf\xaf\x10\n"
    "Sammeln Sie alle Punkte innerhalb\n"
    "der vorgegebenen Zeit ein.";

// Milliseconds between two steps while a mouse button is held.
constexpr int32_t kMouseStepMs = 50;

}  // namespace

VRNHelpDialog::VRNHelpDialog() : lastStepTime(0)
{
}

// Returns what the base window's Create returns. parent must not be null, since its width and
// height become the size of this window.
bool VRNHelpDialog::Create(yWindow* parent, VRNLook* look)
{
    // Dated back by 100 ms, more than kMouseStepMs, so the first round with a button held finds
    // its interval already over and does not wait.
    lastStepTime = GetTime() - 100;
    return yMLTextWindow::Create(
        parent, 0, 0, look, kDialogTitle | kDialogClose | kDialogVerticalBar,
        SelectTextEnDe("Help", "Hilfe"), SelectTextEnDe(kHelpEnglish, kHelpGerman), 0, 0, 0,
        parent->GetWidth(), parent->GetHeight(), 0, 0, nullptr);
}

// Returns false only when the base window does; closing also counts as a handled round and returns
// true.
bool VRNHelpDialog::HandleInput(int x, int y, bool inside, uint32_t buttons, bool* handled,
                                int* key)
{
    if (!yMLTextWindow::HandleInput(x, y, inside, buttons, handled, key))
        return false;
    // Copied before it is cleared: the switch and the close test below work on k, while the caller
    // gets 0 even for keys that do nothing here.
    const int k = *key;
    *key = 0;
    *handled = true;

    const int first = GetFirstLine(), lines = GetLineCount();
    // The lines shown, as the scroll bar's page step holds them.
    const int page = verticalBar ? std::max(verticalBar->pageStep, 1) : 1;
    int line = first;
    switch (k) {
        case kKeyUp:
            line -= 1;
            break;
        case kKeyDown:
        case kKeySpace:
        case kKeyEnter:
            line += 1;
            break;
        case kKeyPageUp:
            line -= page;
            break;
        case kKeyPageDown:
            line += page;
            break;
        case kKeyHome:
            line = 0;
            break;
        case kKeyEnd:
            // One past the last line on purpose; the clamp below brings it back. With 70 lines,
            // End gives 70 and then 69.
            line = lines;
            break;
        default:
            break;
    }
    if (buttons & kMouseWheelUp)
        line -= 3;
    if (buttons & kMouseWheelDown)
        line += 3;
    // The upper limit is applied first and the lower one last, so a text without lines gives
    // min(line, -1) = -1 and then 0, not a negative line.
    line = std::max(0, std::min(line, lines - 1));
    if (line != first)
        SetFirstLine(line);

    // TakeCloseClick stands first so that it is asked in every round, even when a key closes the
    // window anyway.
    if (TakeCloseClick() || k == kKeyEscape || k == kKeyF1) {
        // Leaves before Update and the wait, so closing is not held up by a pressed button.
        CloseLater();
        return true;
    }
    // Comes before the wait, so the sleep does not delay it.
    Update();
    // Sleeps for the rest of the interval only: 20 ms after the last round it sleeps 30 ms. The
    // time is read again after each sleep, so waking too early leads to another, shorter sleep.
    // The wait applies to any set bit, the wheel bits included.
    if (buttons) {
        for (int32_t waited = int32_t(GetTime() - lastStepTime); waited < kMouseStepMs;
             waited = int32_t(GetTime() - lastStepTime))
            SleepMs(kMouseStepMs - waited);
    }
    // Taken after the wait and also in rounds without buttons, so the interval runs from the end
    // of the previous round, whatever that round did.
    lastStepTime = GetTime();
    return true;
}
