// Shared pieces of the X11 tests: a server per test suite, input, waits.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <ctime>
#include <functional>
#include <thread>

#include "platform/x11/yX11.h"
#include "tests/support/yBoxAnswer.h"
#include "tests/support/yTestProcess.h"
#include "tests/support/yTestXInput.h"
#include "tests/support/yTestXServer.h"

// A suite that owns one Xvfb and opens the game window on it per test.
template <int Width, int Height, int Depth, const char* Extra = nullptr>
class yX11ServerSuite : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        server = new yTestXServer;
        if (!server->Start(Width, Height, Depth, Extra)) {
            delete server;
            server = nullptr;
        }
    }
    static void TearDownTestSuite()
    {
        delete server;
        server = nullptr;
    }
    void SetUp() override
    {
        ASSERT_TRUE(server) << "Xvfb did not start";
        yX11::SetDisplayName(server->Name());
        ASSERT_TRUE(input.Open(server->Name())) << "no XTEST";
    }
    void TearDown() override
    {
        yX11::CloseWindow();
        yX11::SetFullScreen(false);
        input.Close();
    }
    bool OpenFixed(int w, int h)
    {
        return yX11::OpenWindow(w, h, "varnelo-test", nullptr, false, false, false, -1, -1, -1, -1);
    }
    // Puts the pointer on the window's interior point (x, y).
    void PointAt(int x, int y)
    {
        int rx = 0, ry = 0;
        Window child;
        yX11::XTranslateCoordinates(yX11::GetDisplay(), yX11::GetWindowHandle(),
                                    DefaultRootWindow(yX11::GetDisplay()), x, y, &rx, &ry, &child);
        input.MoveTo(rx, ry);
    }

    static yTestXServer* server;
    yTestXInput input;
};

template <int W, int H, int D, const char* E>
yTestXServer* yX11ServerSuite<W, H, D, E>::server = nullptr;
