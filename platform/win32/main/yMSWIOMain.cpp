// The program entry: the window, the console, the game's entry and the
// clean-up. Only programs that start at WinMain pull this file in.
#include <windows.h>

#include <csetjmp>
#include <cstring>
#include <string>
#include <vector>

#include "lib/base/yError.h"
#include "lib/base/yTimer.h"
#include "platform/win32/yMSWIOLib.h"
#include "platform/win32/yMSWIOState.h"

namespace yMSWIO {
namespace {

constexpr int kModuleNameSize = 256;
constexpr int kMaxClassNumber = 10000;

const yTimerPump timerPump = {&PumpEvents, &SleepAndPump};

void PrintToConsole(const char* text)
{
    ConsolePrintf("%s", text);
}

int StartFailure(const char* text)
{
    MessageBoxA(nullptr, text, "Error", MB_OK);
    return 1;
}

// Kept outside WinMain's frame: the quit jump lands in it.
std::vector<std::string> arguments;
// Points into the strings of arguments, which must not change once WinMain has filled this list. A
// null pointer ends it, as C programs expect.
std::vector<char*> argv;

}  // namespace
}  // namespace yMSWIO

// A start-up step that fails shows a message box and returns 1 before VRNMain runs. Later, the
// normal end of VRNMain and the quit jump meet at the same clean-up.
int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR commandLine, int show)
{
    using namespace yMSWIO;
    g.instance = instance;
    if (LoadWinLibrary(&uxthemeLibrary, nullptr) == kLoaded)
        SetThemeAppProperties(0);  // no visual styles

    // A name that fills the buffer was cut: it is no name.
    char moduleName[kModuleNameSize];
    DWORD n = GetModuleFileNameA(nullptr, moduleName, kModuleNameSize);
    if (n == 0 || n >= DWORD(kModuleNameSize))
        return StartFailure("Module File Name cannot be obtained");
    arguments = SplitCommandLine(commandLine);
    arguments.insert(arguments.begin(), moduleName);
    argv.clear();
    for (std::string& a : arguments)
        argv.push_back(&a[0]);
    argv.push_back(nullptr);
    TitleFromModuleName(moduleName, g.title, kTitleSize);

    RECT desktop;
    GetWindowRect(GetDesktopWindow(), &desktop);
    g.desktopWidth = desktop.right - desktop.left;
    g.desktopHeight = desktop.bottom - desktop.top;
    WNDCLASSA wc;
    memset(&wc, 0, sizeof wc);
    wc.style = CS_VREDRAW | CS_HREDRAW | CS_OWNDC;
    wc.lpfnWndProc = &WindowProc;
    wc.hInstance = instance;
    wc.hIcon = LoadIconA(instance, MAKEINTRESOURCEA(1000));
    wc.hCursor = LoadCursorA(nullptr, IDC_ARROW);
    wc.lpszClassName = g.className;
    bool registered = false;
    // wc.lpszClassName points at g.className, so wsprintfA changes the name that RegisterClassA
    // tries next. If yMSWIO_1 is refused, yMSWIO_2 follows; if the numbers run out at 10000,
    // g.window becomes null.
    for (int i = 1; i <= kMaxClassNumber && !registered; ++i) {
        wsprintfA(g.className, "yMSWIO_%d", i);
        registered = RegisterClassA(&wc) != 0;
    }
    g.window = registered ? CreateWindowExA(0, g.className, g.title, WS_OVERLAPPEDWINDOW,
                                            CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT,
                                            CW_USEDEFAULT, nullptr, nullptr, instance, nullptr)
                          : nullptr;
    if (!g.window)
        return StartFailure("Main window cannot be created");
    // The class has CS_OWNDC, so this context can be kept for the window's life, and the font
    // selected below stays selected in it.
    g.dc = GetDC(g.window);
    // The program starts in front; WM_ACTIVATEAPP tells otherwise.
    g.active = true;
    ShowWindow(g.window, show);
    UpdateWindow(g.window);
    g.graphicsMode = g.directDrawMode = g.repaint = false;
    g.keys.Clear();

    ClearConsole();
    g.font = static_cast<HFONT>(GetStockObject(ANSI_FIXED_FONT));
    TEXTMETRICA metrics;
    if (!g.font || !SelectObject(g.dc, g.font) || !GetTextMetricsA(g.dc, &metrics))
        return StartFailure("fixed font not found");
    g.lineHeight = metrics.tmHeight + metrics.tmExternalLeading;
    g.charWidth = metrics.tmAveCharWidth;
    RECT client;
    GetClientRect(g.window, &client);
    g.clientWidth = client.right - client.left;
    g.clientHeight = client.bottom - client.top;
    SetTimerPump(&timerPump);
    SetErrorPrintHook(&PrintToConsole);

    // setjmp gives 0 on the direct call and another value when a longjmp lands here. The jump
    // skips the whole block and leaves g.exitCode as it stands at that moment.
    if (setjmp(g.quitJump) == 0) {
        g.quitJumpSet = true;
        PumpEvents();
        // The closing null pointer is not counted: a program name and two arguments make argv four
        // entries long and the count 3.
        g.exitCode = VRNMain(int(argv.size()) - 1, argv.data());
        if (ConsoleHasText()) {
            // Keys typed before the prompt are thrown away, or one of them would answer it at
            // once.
            while (KeyAvailable())
                GetKey();
            ConsolePrintf("\n<Press any Key to quit>");
            GetKey();
        }
        g.quitJumpSet = false;
        SetPriorityClass(GetCurrentProcess(), NORMAL_PRIORITY_CLASS);
        PostQuitMessage(g.exitCode);
        MSG msg;
        // Handles what is still queued until GetMessageA meets the WM_QUIT posted above and
        // returns 0. The loop also ends on -1, an error, and then msg carries no exit code, hence
        // the test after it.
        while (GetMessageA(&msg, nullptr, 0, 0) > 0) {
            TranslateMessage(&msg);
            DispatchMessageA(&msg);
        }
        if (msg.message == WM_QUIT)
            g.exitCode = int(msg.wParam);
    }
    g.quitJumpSet = false;

    SetErrorPrintHook(nullptr);
    SetTimerPump(nullptr);
    ReleaseDirectDraw();
    FreeWinLibrary(&ddrawLibrary);
    CloseWaveDevice();
    FreeWinLibrary(&uxthemeLibrary);
    return g.exitCode;
}
