// Input for tests through the XTEST extension, on a connection of its own.
// libX11 and libXtst are opened by name like the program's own layer.
#pragma once

#include <X11/Xlib.h>

class yTestXInput {
public:
    yTestXInput() = default;
    ~yTestXInput() { Close(); }

    bool Open(const char* displayName);  // false: no display or no XTEST
    void Close();

    void Key(KeySym keysym, bool press);
    void TapKey(KeySym keysym);  // press and release
    void Button(unsigned button, bool press);
    void MoveTo(int rootX, int rootY);
    void Sync();  // the server has handled everything sent
    // Waits (bounded) until a mapped top-level window with this name exists.
    bool WaitForWindow(const char* name, int boundMs);
    Display* GetDisplay() const { return display; }

    yTestXInput(const yTestXInput&) = delete;
    yTestXInput& operator=(const yTestXInput&) = delete;

private:
    Display* display = nullptr;
};
