// The text console, the program's start and end, and the display modes.
#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "platform/win32/yMSWIO.h"
#include "tests/platform/win32/yWinTestUtil.h"

using namespace yWinTest;

namespace {

TEST(MSWIOConsole, PutCharacterRules)
{
    const std::string x205(205, 'x');
    const struct {
        std::string text;
        int line, column;
        std::vector<std::string> lines;  // from line 0
    } kCases[] = {
        {"abc\rX", 0, 1, {"Xbc"}},        {"ab\ncd", 1, 2, {"ab", "cd"}},
        {"abc\b", 0, 2, {"ab "}},         {"\b\b", 0, 0, {""}},
        {"a\tb", 0, 9, {"a       b"}},    {"12345678\t!", 0, 17, {"12345678        !"}},
        {"a\x01\x1b\x07z", 0, 2, {"az"}}, {x205, 0, 205, {std::string(200, 'x')}},
    };
    for (const auto& c : kCases) {
        yMSWIO::ClearConsole();
        EXPECT_EQ(yMSWIO::ConsolePrintf("%s", c.text.c_str()), int(c.text.size()));
        EXPECT_EQ(yMSWIO::GetConsoleLineIndex(), c.line) << c.text;
        EXPECT_EQ(yMSWIO::GetConsoleColumn(), c.column) << c.text;
        for (size_t i = 0; i < c.lines.size(); ++i)
            EXPECT_EQ(yMSWIO::GetConsoleLine(int(i)), c.lines[i]) << c.text;
    }
    yMSWIO::ClearConsole();
    EXPECT_FALSE(yMSWIO::ConsoleHasText());
}

TEST(MSWIOConsole, ScrollsAtLastLine)
{
    yMSWIO::ClearConsole();
    for (int i = 0; i < 120; ++i)
        yMSWIO::ConsolePrintf("L%d\n", i);
    EXPECT_EQ(yMSWIO::GetConsoleLineIndex(), yMSWIO::kConsoleLines - 1);
    EXPECT_STREQ(yMSWIO::GetConsoleLine(99), "");
    EXPECT_STREQ(yMSWIO::GetConsoleLine(98), "L119");
    EXPECT_STREQ(yMSWIO::GetConsoleLine(0), "L21");
    yMSWIO::ClearConsole();
}

// Dark pixels of the window's client area in rows [y0, y1).
int DarkPixels(HWND w, int y0, int y1)
{
    RECT r;
    GetClientRect(w, &r);
    HDC dc = GetDC(w);
    int dark = 0;
    for (int y = y0; y < y1; ++y) {
        for (int x = 0; x < 200 && x < r.right; ++x) {
            COLORREF c = GetPixel(dc, x, y);
            if (c != CLR_INVALID && GetRValue(c) < 128)
                ++dark;
        }
    }
    ReleaseDC(w, dc);
    return dark;
}

TEST(MSWIOConsole, PaintsTheCurrentLineAtTheBottom)
{
    HWND w = yMSWIO::GetWindowHandle();
    RECT r;
    GetClientRect(w, &r);
    const int band = 12;
    // Short text: at the top, the bottom stays white.
    yMSWIO::ClearConsole();
    yMSWIO::ConsolePrintf("MMMMMMMM");
    InvalidateRect(w, nullptr, FALSE);
    UpdateWindow(w);
    EXPECT_GT(DarkPixels(w, 0, band), 20);
    EXPECT_EQ(DarkPixels(w, r.bottom - band, r.bottom), 0);
    // Taller than the window: the current line is the bottom one.
    for (int i = 0; i < 99; ++i)
        yMSWIO::ConsolePrintf("line %d\n", i);
    yMSWIO::ConsolePrintf("MMMMMMMM");
    InvalidateRect(w, nullptr, FALSE);
    UpdateWindow(w);
    EXPECT_GT(DarkPixels(w, r.bottom - band, r.bottom), 20);
    if (const char* hold = getenv("VARNELO_WIN_HOLD_MS"))
        PumpFor(DWORD(atoi(hold)));
    yMSWIO::ClearConsole();
    PumpFor(20);
}

HWND ProgramWindow(DWORD processId)
{
    struct Search {
        DWORD pid;
        HWND found;
    } s = {processId, nullptr};
    EnumWindows(
        [](HWND w, LPARAM p) -> BOOL {
            auto* s = reinterpret_cast<Search*>(p);
            DWORD pid = 0;
            GetWindowThreadProcessId(w, &pid);
            char name[32];
            if (pid == s->pid && GetClassNameA(w, name, sizeof name) &&
                strncmp(name, "yMSWIO_", 7) == 0) {
                s->found = w;
                return FALSE;
            }
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&s));
    return s.found;
}

// An inactive program sleeps in the pump until it is active again: other
// messages wake it and it waits on. Activation comes as the message itself
// (a real change of the foreground window under Wine arrives late or not
// at all while the rig is busy); a pump still waiting 3 s after it ends the
// program with 97 instead of hanging.
TEST(MSWIOProgram, AnInactiveProgramWaitsInThePump)
{
    HWND window = yMSWIO::GetWindowHandle();
    const DWORD mainThread = GetCurrentThreadId();
    PumpFor(20);
    SendMessageA(window, WM_ACTIVATEAPP, FALSE, 0);
    std::atomic<int> stage{0};
    std::atomic<bool> returned{false};
    std::thread other([&] {
        Sleep(150);
        stage = 1;
        PostMessageA(window, WM_NULL, 0, 0);
        Sleep(150);
        stage = 2;
        PostMessageA(window, WM_ACTIVATEAPP, TRUE, 0);
        for (int i = 0; i < 300 && !returned; ++i)
            Sleep(10);
        if (!returned)
            PostThreadMessageA(mainThread, WM_QUIT, 97, 0);
    });
    const DWORD start = GetTickCount();
    yMSWIO::PumpEvents();
    returned = true;
    const int seen = stage;
    const DWORD waited = GetTickCount() - start;
    other.join();
    EXPECT_EQ(seen, 2);
    EXPECT_GE(waited, 250u);
    // Active again: the pump returns at once.
    const DWORD again = GetTickCount();
    yMSWIO::PumpEvents();
    EXPECT_LT(GetTickCount() - again, 100u);
}

TEST(MSWIOProgram, QuitInANestedPumpEndsWithItsCode)
{
    Process child;
    ASSERT_TRUE(child.Start(Quoted(ModulePath()) + " --child=quit"));
    ProcessResult r = child.Wait(20000);
    ASSERT_TRUE(r.finished);
    EXPECT_EQ(r.exitCode, 7u);
}

TEST(MSWIOProgram, ConsoleTextWaitsForAKey)
{
    Process child;
    ASSERT_TRUE(child.Start(Quoted(ModulePath()) + " --child=anykey"));
    HWND w = nullptr;
    ASSERT_TRUE(
        WaitUntil([&] { return (w = ProgramWindow(child.info.dwProcessId)) != nullptr; }, 20000));
    // Still waiting a while later.
    EXPECT_EQ(WaitForSingleObject(child.info.hProcess, 500), DWORD(WAIT_TIMEOUT));
    PostMessageA(w, WM_KEYDOWN, VK_RETURN, 0);
    ProcessResult r = child.Wait(20000);
    ASSERT_TRUE(r.finished);
    EXPECT_EQ(r.exitCode, 3u);
}

TEST(MSWIOProgram, FullModulePathFailsWithABox)
{
    // Z:\tmp\<folder>\<name>.exe of exactly 256 characters: the name fills
    // the buffer and was cut.
    char temp[MAX_PATH];
    GetTempPathA(sizeof temp, temp);
    std::string folder = std::string(temp) + "yMSWIO" + std::to_string(GetCurrentProcessId());
    ASSERT_TRUE(CreateDirectoryA(folder.c_str(), nullptr) ||
                GetLastError() == ERROR_ALREADY_EXISTS);
    std::string path = folder + "\\";
    path += std::string(256 - path.size() - 4, 'p') + ".exe";
    ASSERT_EQ(path.size(), 256u);
    ASSERT_TRUE(CopyFileA(ModulePath().c_str(), path.c_str(), FALSE)) << GetLastError();

    Process program, closer;
    ASSERT_TRUE(program.Start(Quoted(path) + " --child=none"));
    ASSERT_TRUE(closer.Start(Quoted(ModuleFolder() + "winboxcloser.exe") + " OK 20000"));
    ProcessResult c = closer.Wait(30000);
    ProcessResult p = program.Wait(20000);
    DeleteFileA(path.c_str());
    RemoveDirectoryA(folder.c_str());
    ASSERT_TRUE(c.finished);
    EXPECT_EQ(c.exitCode, 0u);
    EXPECT_EQ(c.output, "caption: Error\r\ntext: Module File Name cannot be obtained\r\n");
    ASSERT_TRUE(p.finished);
    EXPECT_EQ(p.exitCode, 1u);
}

}  // namespace
