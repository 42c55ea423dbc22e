// The layer's test program starts at WinMain like the game, so the window
// and the console exist; its game entry runs GoogleTest, or one of the
// child roles that the tests start in a process of their own.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>

#include "platform/win32/yMSWIO.h"

// The OpenGL driver's child roles (yGraphicsGLWin_test.cpp): "gl..." .
int RunGLChild(const char* role);

namespace {

int depth = 0;

// A nested pump meeting WM_QUIT: the jump leaves every frame in between.
int NestedPump(int level)
{
    ++depth;
    if (level > 0)
        return NestedPump(level - 1) + 1;
    PostQuitMessage(7);
    yMSWIO::PumpEvents();
    return 99;  // never reached
}

int RunChild(const char* role)
{
    if (strcmp(role, "none") == 0)
        return 0;
    if (strcmp(role, "anykey") == 0) {
        yMSWIO::ConsolePrintf("waiting for the parent\n");
        return 3;
    }
    if (strcmp(role, "quit") == 0)
        return NestedPump(3);
    if (strcmp(role, "ddraw") == 0) {
        const char* text = yMSWIO::SetDisplayMode(640, 480, 16, false, false);
        printf("%s", text ? text : "(null)");
        fflush(stdout);
        return 0;
    }
    if (strncmp(role, "gl", 2) == 0)
        return RunGLChild(role);
    return 98;
}

}  // namespace

int VRNMain(int argc, char** argv)
{
    if (argc == 2 && strncmp(argv[1], "--child=", 8) == 0)
        return RunChild(argv[1] + 8);
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
