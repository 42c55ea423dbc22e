// Input for tests through the XTEST extension, on a connection of its own.
// libX11 and libXtst are opened by name like the program's own layer.
#pragma once

#include <X11/Xlib.h>

#include <cstdint>
#include <string>
#include <vector>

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
    // The place of the mapped top-level window with this name on the root
    // (false, as the reads below, when no display is open).
    bool FindWindow(const char* name, int* x, int* y, int* width, int* height);
    // Where the keys go and where the pointer is, in words for a failure.
    std::string DescribeInput();
    // The root window's picture as RGB565 (a screen read, no input sent).
    bool ReadRoot(std::vector<uint16_t>* pixels, int* width, int* height);
    // A part of the root (false when it does not lie on the screen).
    bool ReadArea(int x, int y, int w, int h, std::vector<uint16_t>* pixels);
    // NoSymbol for a name X does not know ("Return", "Up", "a").
    static KeySym KeysymOf(const char* name);
    Display* GetDisplay() const { return display; }

    yTestXInput(const yTestXInput&) = delete;
    yTestXInput& operator=(const yTestXInput&) = delete;

private:
    Display* display = nullptr;
};
