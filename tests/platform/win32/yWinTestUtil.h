// Helpers of the Windows layer's tests: bounded waits on the pump and on
// child processes, keys and buttons through SendInput.
#pragma once

#include <windows.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/win32/yMSWIO.h"

namespace yWinTest {

// Pumps until done() holds, at most ms milliseconds; done()'s last value.
inline bool PumpUntil(const std::function<bool()>& done, DWORD ms = 3000)
{
    DWORD start = GetTickCount();
    for (;;) {
        yMSWIO::PumpEvents();
        if (done())
            return true;
        if (GetTickCount() - start > ms)
            return false;
        Sleep(5);
    }
}

// The same without the layer's pump, for waits on other programs: while one
// of them is in front this program is inactive, and the layer's pump waits
// until it is active again.
inline void DispatchWaiting()
{
    MSG msg;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
    }
}

inline bool WaitUntil(const std::function<bool()>& done, DWORD ms)
{
    DWORD start = GetTickCount();
    for (;;) {
        DispatchWaiting();
        if (done())
            return true;
        if (GetTickCount() - start > ms)
            return false;
        Sleep(10);
    }
}

inline void PumpFor(DWORD ms)
{
    PumpUntil([] { return false; }, ms);
}

// The desktop's top left width x height pixels as GDI reads them from the
// screen (what reached the window, not a surface's own copy), in RGB565;
// step 2 takes the left one of each doubled pair.
inline std::vector<uint16_t> ScreenPixels565(int width, int height, int step = 1)
{
    const int sw = GetSystemMetrics(SM_CXSCREEN), sh = GetSystemMetrics(SM_CYSCREEN);
    BITMAPINFO info = {};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = sw;
    info.bmiHeader.biHeight = -sh;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    void* bits = nullptr;
    HDC screenDC = GetDC(nullptr), memDC = CreateCompatibleDC(screenDC);
    HBITMAP dib = CreateDIBSection(screenDC, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    HGDIOBJ old = SelectObject(memDC, dib);
    BitBlt(memDC, 0, 0, sw, sh, screenDC, 0, 0, SRCCOPY);
    GdiFlush();
    std::vector<uint16_t> frame;
    for (int y = 0; y < height && y < sh; y++)
        for (int x = 0; x < width && x * step < sw; x++) {
            const uint32_t c = static_cast<const uint32_t*>(bits)[y * sw + x * step];
            frame.push_back(
                uint16_t(((c >> 19) & 0x1F) << 11 | ((c >> 10) & 0x3F) << 5 | ((c >> 3) & 0x1F)));
        }
    SelectObject(memDC, old);
    DeleteObject(dib);
    DeleteDC(memDC);
    ReleaseDC(nullptr, screenDC);
    return frame;
}

inline void SendKey(WORD virtualKey, bool down)
{
    INPUT in = {};
    in.type = INPUT_KEYBOARD;
    in.ki.wVk = virtualKey;
    in.ki.wScan = WORD(MapVirtualKeyA(virtualKey, MAPVK_VK_TO_VSC));
    in.ki.dwFlags = down ? 0 : KEYEVENTF_KEYUP;
    SendInput(1, &in, sizeof in);
}

inline void TapKey(WORD virtualKey)
{
    SendKey(virtualKey, true);
    SendKey(virtualKey, false);
}

inline void SendMouse(DWORD flags, DWORD data = 0)
{
    INPUT in = {};
    in.type = INPUT_MOUSE;
    in.mi.dwFlags = flags;
    in.mi.mouseData = data;
    SendInput(1, &in, sizeof in);
}

// The layer's queue as a string, emptied.
inline std::string TakeKeys()
{
    std::string keys;
    while (yMSWIO::KeyAvailable())
        keys += char(yMSWIO::GetKey());
    return keys;
}

// Waits for the sentinel key 'z' (typed after the keys under test) and
// returns what came before it, so that a test knows every key has arrived.
inline std::string KeysBeforeSentinel()
{
    TapKey('Z');
    std::string keys;
    PumpUntil([&] {
        keys += TakeKeys();
        return !keys.empty() && keys.back() == 'z';
    });
    if (!keys.empty() && keys.back() == 'z')
        keys.pop_back();
    else
        keys += "<no sentinel>";
    return keys;
}

struct ProcessResult {
    bool finished = false;
    DWORD exitCode = 0;
    std::string output;  // standard output
};

// Starts a program with its standard output in a pipe; environment: null
// for this one's.
struct Process {
    PROCESS_INFORMATION info = {};
    HANDLE readPipe = nullptr;
    bool started = false;

    bool Start(const std::string& commandLine, const char* environment = nullptr)
    {
        SECURITY_ATTRIBUTES sa = {sizeof sa, nullptr, TRUE};
        HANDLE writePipe = nullptr;
        if (!CreatePipe(&readPipe, &writePipe, &sa, 1 << 16))
            return false;
        SetHandleInformation(readPipe, HANDLE_FLAG_INHERIT, 0);
        STARTUPINFOA si = {};
        si.cb = sizeof si;
        si.dwFlags = STARTF_USESTDHANDLES;
        si.hStdOutput = writePipe;
        si.hStdError = GetStdHandle(STD_ERROR_HANDLE);
        si.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
        std::string line = commandLine;
        started = CreateProcessA(nullptr, &line[0], nullptr, nullptr, TRUE, 0,
                                 const_cast<char*>(environment), nullptr, &si, &info) != 0;
        CloseHandle(writePipe);
        return started;
    }

    // Waits at most ms; a program still running then is ended.
    ProcessResult Wait(DWORD ms)
    {
        ProcessResult r;
        if (!started)
            return r;
        DWORD start = GetTickCount();
        // Pump while waiting: the child may send messages to our window.
        while (WaitForSingleObject(info.hProcess, 10) == WAIT_TIMEOUT) {
            if (GetTickCount() - start > ms)
                break;
            DispatchWaiting();
        }
        if (WaitForSingleObject(info.hProcess, 0) == WAIT_OBJECT_0) {
            r.finished = true;
            GetExitCodeProcess(info.hProcess, &r.exitCode);
        } else {
            TerminateProcess(info.hProcess, 99);
            WaitForSingleObject(info.hProcess, 5000);
        }
        char buffer[4096];
        DWORD n = 0;
        while (ReadFile(readPipe, buffer, sizeof buffer, &n, nullptr) && n > 0)
            r.output.append(buffer, n);
        CloseHandle(readPipe);
        CloseHandle(info.hProcess);
        CloseHandle(info.hThread);
        started = false;
        return r;
    }

    ~Process()
    {
        if (started)
            Wait(0);
    }
};

// This program's own path and folder.
inline std::string ModulePath()
{
    char path[1024];
    GetModuleFileNameA(nullptr, path, sizeof path);
    return path;
}

inline std::string ModuleFolder()
{
    std::string p = ModulePath();
    return p.substr(0, p.find_last_of('\\') + 1);
}

inline std::string Quoted(const std::string& s)
{
    return "\"" + s + "\"";
}

// A copy of this program for which Wine's per-program setting takes the 3D
// device away (renderer "no3d"); the copy and the setting go with it.
struct ProgramWithout3D {
    std::string name, path;
    bool made = false;

    explicit ProgramWithout3D(const char* prefix)
    {
        char temp[MAX_PATH];
        GetTempPathA(sizeof temp, temp);
        name = prefix + std::to_string(GetCurrentProcessId()) + ".exe";
        path = std::string(temp) + name;
        if (!CopyFileA(ModulePath().c_str(), path.c_str(), FALSE))
            return;
        HKEY k = nullptr;
        if (RegCreateKeyExA(HKEY_CURRENT_USER, (Key() + "\\Direct3D").c_str(), 0, nullptr, 0,
                            KEY_SET_VALUE, nullptr, &k, nullptr) != ERROR_SUCCESS)
            return;
        made = RegSetValueExA(k, "renderer", 0, REG_SZ, reinterpret_cast<const BYTE*>("no3d"), 5) ==
               ERROR_SUCCESS;
        RegCloseKey(k);
    }
    ~ProgramWithout3D()
    {
        RegDeleteTreeA(HKEY_CURRENT_USER, Key().c_str());
        DeleteFileA(path.c_str());
    }
    std::string Key() const { return "Software\\Wine\\AppDefaults\\" + name; }
};

}  // namespace yWinTest
