/*
 * Runs the program's window, and a text console drawn in it, on one shared state. PumpEvents is
 * the centre: it empties the message queue, and WindowProc turns the messages into queued keys,
 * mouse values and flags. The calls that ask for keys, the mouse, a close or a repaint pump first
 * and then read what the messages left. Console output goes into a line buffer and onto the window
 * together, so that WM_PAINT can redraw the text from the buffer. There is no locking: all of it
 * runs on the window's thread.
 */
#include <windows.h>

#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "platform/win32/yMSWIOState.h"

// Called at the start of each PumpEvents with 1 if GdiFlush succeeded, else 0. There is one slot,
// so whoever installs a hook checks that it is null and clears it afterwards.
void (*yMSWIO_PMCallback)(int) = nullptr;

namespace yMSWIO {

State g;

namespace {

// Virtual keys below 128 with a code of their own; all others go through
// ToAscii.
yKeyCode KeyTableEntry(WPARAM virtualKey)
{
    static const struct {
        WPARAM virtualKey;
        yKeyCode code;
    } kTable[] = {
        {VK_BACK, kKeyBackspace}, {VK_TAB, kKeyTab},       {VK_RETURN, kKeyEnter},
        {VK_ESCAPE, kKeyEscape},  {VK_PRIOR, kKeyPageUp},  {VK_NEXT, kKeyPageDown},
        {VK_END, kKeyEnd},        {VK_HOME, kKeyHome},     {VK_LEFT, kKeyLeft},
        {VK_UP, kKeyUp},          {VK_RIGHT, kKeyRight},   {VK_DOWN, kKeyDown},
        {VK_INSERT, kKeyInsert},  {VK_DELETE, kKeyDelete},
    };
    for (const auto& row : kTable) {
        if (row.virtualKey == virtualKey)
            return row.code;
    }
    // F1 to F10 are consecutive in both numberings. F11 and F12 have no code here and yield none
    // from ToAscii either.
    if (virtualKey >= VK_F1 && virtualKey <= VK_F10)
        return yKeyCode(kKeyF1 + (virtualKey - VK_F1));
    return 0;
}

void SetMouseButtons(WPARAM wParam)
{
    g.mouseLeft = (wParam & MK_LBUTTON) ? 1 : 0;
    g.mouseMiddle = (wParam & MK_MBUTTON) ? 1 : 0;
    g.mouseRight = (wParam & MK_RBUTTON) ? 1 : 0;
}

void SetMousePositionFrom(LPARAM lParam)
{
    g.mouseX = LOWORD(lParam);
    g.mouseY = HIWORD(lParam);
}

// The console's top: the current line stays at the bottom when the text is
// taller than the window.
int ConsoleTop()
{
    int top = g.clientHeight - g.lineHeight * (g.line + 1);
    return top < 0 ? top : 0;
}

// Inverting twice restores the pixels, so the same call shows and hides the caret. Calls must stay
// paired around anything that moves the column, the line or the text.
void InvertCaret()
{
    if (g.graphicsMode || !g.dc)
        return;
    PatBlt(g.dc, g.column * g.charWidth, ConsoleTop() + g.line * g.lineHeight, g.charWidth,
           g.lineHeight, DSTINVERT);
}

void FillWhite(HDC dc, int x, int y, int width, int height)
{
    RECT r = {x, y, x + width, y + height};
    FillRect(dc, &r, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
}

void DrawCell(int column, char c)
{
    SetTextColor(g.dc, RGB(0, 0, 0));
    SetBkColor(g.dc, RGB(255, 255, 255));
    SetBkMode(g.dc, OPAQUE);
    TextOutA(g.dc, column * g.charWidth, ConsoleTop() + g.line * g.lineHeight, &c, 1);
}

void NewLine()
{
    // Taken before the line changes, as the scroll distance is the difference between the two
    // tops.
    int oldTop = ConsoleTop();
    int moved = 0;  // pixels the stored text moved up
    if (g.line < kConsoleLines - 1) {
        ++g.line;
    } else {
        // The buffer is full: the oldest line drops out and the current line stays the last.
        memmove(g.console[0], g.console[1], sizeof g.console[0] * (kConsoleLines - 1));
        moved = g.lineHeight;
    }
    memset(g.console[g.line], 0, sizeof g.console[g.line]);
    g.column = 0;
    int shift = ConsoleTop() - oldTop - moved;
    if (shift != 0 && !g.graphicsMode && g.dc) {
        ScrollDC(g.dc, 0, shift, nullptr, nullptr, nullptr, nullptr);
        // ScrollDC moves the pixels but does not clear the strip it uncovers.
        if (shift < 0)
            FillWhite(g.dc, 0, g.clientHeight + shift, g.clientWidth, -shift);
        else
            FillWhite(g.dc, 0, 0, g.clientWidth, shift);
    }
}

void PutCharacter(unsigned char c)
{
    bool draw = !g.graphicsMode && g.dc;
    switch (c) {
        case '\r':
            g.column = 0;
            return;
        case '\n':
            NewLine();
            return;
        case '\b':
            // Steps back, overwrites the cell with a space, which advances the column, and steps
            // back again. At column 0 it does nothing.
            if (g.column > 0) {
                --g.column;
                PutCharacter(' ');
                --g.column;
            }
            return;
        case '\t':
            // Writes at least one space and goes on to the next multiple of 8: from column 3 to 8,
            // from 8 to 16. The second condition stops it at the right edge.
            do {
                PutCharacter(' ');
            } while (g.column % 8 != 0 && g.column < kConsoleColumns);
            return;
        default:
            break;
    }
    // Other control codes are dropped. A stored zero would end the line early for PaintConsole,
    // which measures it with strlen.
    if (c < 32)
        return;
    // There is no wrapping: text beyond the last column is lost, but the column goes on counting.
    if (g.column < kConsoleColumns) {
        g.console[g.line][g.column] = char(c);
        if (draw)
            DrawCell(g.column, char(c));
    }
    ++g.column;
}

}  // namespace

yKeyCode KeyFromMessage(WPARAM virtualKey, LPARAM lParam)
{
    // The table comes first because ToAscii has no character for keys such as the arrows, and
    // gives control codes for Backspace or Enter that the test below would discard.
    yKeyCode c = virtualKey < 128 ? KeyTableEntry(virtualKey) : 0;
    if (c)
        return c;
    BYTE state[256];
    if (!GetKeyboardState(state))
        return 0;
    WORD chars = 0;
    // Bits 16 to 23 of lParam hold the scan code.
    UINT scanCode = (UINT(lParam) >> 16) & 0xff;
    // Anything but one character, such as a dead key waiting for its letter, counts as no key.
    if (ToAscii(UINT(virtualKey), scanCode, state, &chars, 0) != 1)
        return 0;
    unsigned char typed = chars & 0xff;
    // Control combinations are dropped: Ctrl+A types 1 and gives 0. The unsigned type keeps
    // characters from 128 up positive.
    return typed < 32 ? 0 : yKeyCode(typed);
}

void QueueKey(yKeyCode code)
{
    g.keys.Push(code);
}

void PaintConsole(HDC dc)
{
    FillWhite(dc, 0, 0, g.clientWidth, g.clientHeight);
    SetTextColor(dc, RGB(0, 0, 0));
    SetBkColor(dc, RGB(255, 255, 255));
    SetBkMode(dc, OPAQUE);
    int top = ConsoleTop();
    for (int i = 0; i < kConsoleLines; ++i) {
        int n = int(strlen(g.console[i]));
        if (n > 0)
            TextOutA(dc, 0, top + i * g.lineHeight, g.console[i], n);
    }
    // Leaves the caret shown, as ConsolePrintf does, so that its next InvertCaret hides it rather
    // than drawing a second one.
    PatBlt(dc, g.column * g.charWidth, top + g.line * g.lineHeight, g.charWidth, g.lineHeight,
           DSTINVERT);
}

LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
        case WM_DESTROY:
            PostQuitMessage(0);
            return 0;
        case WM_SIZE: {
            // The client size is kept for ConsoleTop and the painting, which would otherwise work
            // with the old height.
            LRESULT r = DefWindowProcA(window, message, wParam, lParam);
            RECT client;
            GetClientRect(window, &client);
            g.clientWidth = client.right - client.left;
            g.clientHeight = client.bottom - client.top;
            return r;
        }
        case WM_SETFOCUS:
            if (!g.directDrawMode && g.dc)
                RealizePalette(g.dc);
            return 0;
        case WM_KEYUP:
        // Held keys are read from the system's key state, so releases need no record. Keeping them
        // from DefWindowProc also stops Alt and F10 from entering the menu.
        case WM_SYSKEYUP:
            return 0;
        case WM_PAINT: {
            // Both branches validate the region: an unvalidated one brings
            // WM_PAINT back at once, and the pump would never see an empty queue.
            PAINTSTRUCT ps;
            HDC dc = BeginPaint(window, &ps);
            if (g.graphicsMode) {
                RECT client;
                GetClientRect(window, &client);
                FillRect(dc, &client, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
                // The picture itself is not redrawn here; RepaintNeeded hands this flag to the
                // program.
                g.repaint = true;
            } else {
                PaintConsole(dc);
            }
            EndPaint(window, &ps);
            return 0;
        }
        case WM_CLOSE:
            // The window stays open. The program learns of the request through CloseRequested and
            // decides when to end.
            g.closeRequested = true;
            return 0;
        case WM_ACTIVATEAPP:
            g.active = wParam != 0;
            return DefWindowProcA(window, message, wParam, lParam);
        case WM_SETCURSOR:
            if (g.directDrawMode) {
                // Hides the pointer over the full-screen picture; returning 1 ends the processing,
                // so the class cursor is not put back.
                SetCursor(nullptr);
                return 1;
            }
            return DefWindowProcA(window, message, wParam, lParam);
        case WM_KEYDOWN:
        case WM_SYSKEYDOWN: {
            // Autorepeat sends this message again while a key is held, so a held key queues
            // repeatedly.
            yKeyCode c = KeyFromMessage(wParam, lParam);
            if (c)
                QueueKey(c);
            return 0;  // Alt+F4 does not close
        }
        case WM_TIMER:
            g.timerTick = true;
            return 0;
        case WM_MOUSEMOVE:
            SetMousePositionFrom(lParam);
            SetMouseButtons(wParam);
            return 0;
        case WM_LBUTTONDOWN:
        case WM_LBUTTONUP:
        case WM_MBUTTONDOWN:
        case WM_MBUTTONUP:
        case WM_RBUTTONDOWN:
        case WM_RBUTTONUP:
            SetMousePositionFrom(lParam);
            SetMouseButtons(wParam);
            // The button that caused the message is set from the message itself, whatever the
            // flags in wParam say.
            if (message == WM_LBUTTONDOWN)
                g.mouseLeft = 1;
            else if (message == WM_LBUTTONUP)
                g.mouseLeft = 0;
            else if (message == WM_MBUTTONDOWN)
                g.mouseMiddle = 1;
            else if (message == WM_MBUTTONUP)
                g.mouseMiddle = 0;
            else if (message == WM_RBUTTONDOWN)
                g.mouseRight = 1;
            else {
                g.mouseRight = 0;
                // DefWindowProc makes the context menu message from a released right button.
                return DefWindowProcA(window, message, wParam, lParam);
            }
            return 0;
        case WM_MOUSEWHEEL:
            // The position is not taken here, since this message carries screen and not client
            // coordinates.
            SetMouseButtons(GET_KEYSTATE_WPARAM(wParam));
            // A running sum that wraps at 16 bits: 32760 + 120 becomes -32656. The difference of
            // two readings, taken in 16 bits, is still right.
            g.wheel = short(uint16_t(uint16_t(g.wheel) + uint16_t(HIWORD(wParam))));
            return 0;
        default:
            return DefWindowProcA(window, message, wParam, lParam);
    }
}

void PumpEvents()
{
    int flushed = GdiFlush() ? 1 : 0;
    if (yMSWIO_PMCallback)
        yMSWIO_PMCallback(flushed);
    // Done before any handler paints or the surfaces are restored; a pointer into a locked surface
    // must not be used across a pump.
    UnlockSurface(0);
    UnlockSurface(1);
    for (;;) {
        MSG msg;
        while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
            if (msg.message == WM_QUIT) {
                g.exitCode = int(msg.wParam);
                // The jump leaves the pump and all its callers for the place that set quitJump, so
                // nothing after the call runs.
                if (g.quitJumpSet)
                    longjmp(g.quitJump, 1);
                // No WinMain around (a test of the pump alone): post it again
                // for the caller's own loop.
                PostQuitMessage(g.exitCode);
                return;
            }
            TranslateMessage(&msg);
            DispatchMessageA(&msg);
        }
        // An inactive program sleeps here until a message arrives, unless it may run in the
        // background. Any call that pumps, even KeyAvailable, can therefore block for as long as
        // another program is in front.
        if (!g.active && !g.runInBackground && g.window) {
            WaitMessage();
            continue;
        }
        HRESULT result = RestoreSurfaces();
        if (result == DD_OK)
            return;
        if (result != DDERR_WRONGMODE)
            FatalDirectDrawError("DirectDraw Surface cannot be restored (%Xh)\n", result);
        // The mode does not come back by itself: set it again, waiting for
        // messages between tries; a close request ends the wait.
        if (g.closeRequested)
            return;
        SetModeAgain();
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 100, QS_ALLINPUT);
    }
}

void SleepAndPump(int ms)
{
    Sleep(DWORD(ms));
    PumpEvents();
}

void SetTitle(const char* title)
{
    SetWindowTextA(g.window, title);
}

bool KeyAvailable()
{
    PumpEvents();
    return !g.keys.Empty();
}

yKeyCode GetKey()
{
    PumpEvents();
    // Blocks until a key comes, looking ten times a second.
    while (g.keys.Empty()) {
        Sleep(100);
        PumpEvents();
    }
    return g.keys.Pop();
}

int KeyToVirtualKey(yKeyCode code)
{
    // For capital letters and digits the virtual key equals the character; small letters are
    // shifted onto the capitals, so both cases ask for the same key.
    if ((code >= 'A' && code <= 'Z') || (code >= '0' && code <= '9'))
        return code;
    if (code >= 'a' && code <= 'z')
        return code - 'a' + 'A';
    if (code >= kKeyF1 && code <= kKeyF10)
        return VK_F1 + (code - kKeyF1);
    switch (code) {
        case kKeyUp:
            return VK_UP;
        case kKeyDown:
            return VK_DOWN;
        case kKeyLeft:
            return VK_LEFT;
        case kKeyRight:
            return VK_RIGHT;
        case kKeyPageUp:
            return VK_PRIOR;
        case kKeyPageDown:
            return VK_NEXT;
        case kKeyDelete:
            return VK_DELETE;
        case kKeyBackspace:
        case kKeyTab:
        case kKeyEnter:
        case kKeyEscape:
        case kKeySpace:
            // Returned unchanged, which holds only while these codes equal VK_BACK, VK_TAB,
            // VK_RETURN, VK_ESCAPE and VK_SPACE.
            return code;
        case kKeyHome:
            return VK_HOME;
        case kKeyEnd:
            return VK_END;
        case kKeyInsert:
            return VK_INSERT;
        case kKeyShift:
            return VK_SHIFT;
        case kKeyAlt:
            return VK_MENU;
        case kKeyControl:
            return VK_CONTROL;
        // The four operators stand for the keys of the numeric keypad, not for those of the main
        // block.
        case '*':
            return VK_MULTIPLY;
        case '+':
            return VK_ADD;
        case '-':
            return VK_SUBTRACT;
        case '/':
            return VK_DIVIDE;
        default:
            return 0;
    }
}

bool IsKeyDown(yKeyCode code)
{
    // GetKeyState follows the messages already taken from the queue, so without the pump the
    // answer would be stale.
    PumpEvents();
    int v = KeyToVirtualKey(code);
    return v != 0 && (GetKeyState(v) & 0x80) != 0;
}

void GetKeyStates(uint8_t* flags, int count)
{
    PumpEvents();
    // Zeroed, so that every key reads as up if GetKeyboardState fails.
    BYTE state[256] = {};
    GetKeyboardState(state);
    for (int k = 0; k < count; ++k) {
        // The index is the key code: flags[k] tells whether the key for code k is down, and codes
        // without a key give 0.
        int v = KeyToVirtualKey(k);
        flags[k] = (v != 0 && (state[v] & 0x80)) ? 1 : 0;
    }
}

void FlushKeys()
{
    PumpEvents();
    g.keys.Clear();
    BYTE state[256];
    if (GetKeyboardState(state)) {
        // Clears only the down bit, so a held key reads as up until its next message, while
        // toggles such as Caps Lock keep their state in the low bit.
        for (BYTE& b : state)
            b &= ~0x80;
        SetKeyboardState(state);
    }
}

// Each pointer may be null if its value is not wanted. The wheel value is the running sum and is
// not reset by reading.
void GetMouseState(int* x, int* y, int* left, int* middle, int* right, short* wheel)
{
    PumpEvents();
    if (x)
        *x = g.mouseX;
    if (y)
        *y = g.mouseY;
    if (left)
        *left = g.mouseLeft;
    if (middle)
        *middle = g.mouseMiddle;
    if (right)
        *right = g.mouseRight;
    if (wheel)
        *wheel = g.wheel;
}

int GetWheelStep()
{
    return WHEEL_DELTA;
}

void SetMousePosition(int x, int y)
{
    PumpEvents();
    POINT p = {x, y};
    // Takes client coordinates, like those the mouse messages deliver. The stored position changes
    // only when the resulting WM_MOUSEMOVE is pumped.
    ClientToScreen(g.window, &p);
    SetCursorPos(p.x, p.y);
}

bool CloseRequested()
{
    PumpEvents();
    bool r = g.closeRequested;
    // Reading clears the flag, so each request is reported once and a caller that ignores the
    // result loses it.
    g.closeRequested = false;
    return r;
}

bool RepaintNeeded()
{
    PumpEvents();
    bool r = g.repaint;
    g.repaint = false;
    return r;
}

HINSTANCE GetInstanceHandle()
{
    return g.instance;
}

HWND GetWindowHandle()
{
    return g.window;
}

int ConsolePrintf(const char* format, ...)
{
    char buffer[1024];
    va_list args;
    va_start(args, format);
    int n = vsnprintf(buffer, sizeof buffer, format, args);
    va_end(args);
    if (n < 0)
        return n;
    // vsnprintf returns the full length even when it cuts the text: 1500 characters are printed,
    // and returned, as 1023.
    if (n >= int(sizeof buffer))
        n = int(sizeof buffer) - 1;
    // The caret is taken away before the text moves it and shown again at the new place.
    InvertCaret();
    for (int i = 0; i < n; ++i)
        PutCharacter(static_cast<unsigned char>(buffer[i]));
    InvertCaret();
    return n;
}

void ClearConsole()
{
    memset(g.console, 0, sizeof g.console);
    g.line = 0;
    g.column = 0;
    // The repaint happens in the next pump, not here.
    if (g.window && !g.graphicsMode)
        InvalidateRect(g.window, nullptr, FALSE);
}

const char* GetConsoleLine(int line)
{
    // The line is not checked and must be below kConsoleLines. The pointer leads into the live
    // buffer, whose text changes with later output.
    return g.console[line];
}

int GetConsoleLineIndex()
{
    return g.line;
}

int GetConsoleColumn()
{
    return g.column;
}

bool ConsoleHasText()
{
    for (const auto& line : g.console) {
        // Lines fill from column 0, so the first character tells whether a line has text; a space
        // counts as text.
        if (line[0])
            return true;
    }
    return false;
}

std::vector<std::string> SplitCommandLine(const char* commandLine)
{
    std::vector<std::string> args;
    const char* p = commandLine ? commandLine : "";
    for (;;) {
        // Only spaces separate arguments, and a quote counts only at the start of one: a "b c" d
        // gives three, while x"y z" splits into x"y and z". A pair of quotes with nothing inside
        // gives an empty argument, and a missing end quote takes the rest of the line.
        while (*p == ' ')
            ++p;
        if (!*p)
            return args;
        std::string arg;
        if (*p == '"') {
            ++p;
            while (*p && *p != '"')
                arg += *p++;
            if (*p == '"')
                ++p;
        } else {
            while (*p && *p != ' ')
                arg += *p++;
        }
        args.push_back(arg);
    }
}

void TitleFromModuleName(const char* moduleName, char* title, int size)
{
    const char* name = moduleName;
    // Keeps what follows the last backslash or colon, then cuts the last extension:
    // C:\games\demo.exe gives demo. A name that only begins with a dot is kept whole.
    for (const char* p = moduleName; *p; ++p) {
        if (*p == '\\' || *p == ':')
            name = p + 1;
    }
    size_t n = strlen(name);
    const char* dot = strrchr(name, '.');
    if (dot && dot != name)
        n = size_t(dot - name);
    // Leaves room for the terminator, so size must be at least 1; with a size of 4, demo becomes
    // dem.
    if (n > size_t(size - 1))
        n = size_t(size - 1);
    memcpy(title, name, n);
    title[n] = 0;
}

}  // namespace yMSWIO
