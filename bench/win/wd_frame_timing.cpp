// The DirectDraw driver's frame against the memory driver's, in the same
// run: the driver's test scene at 640x480 drawn into the locked back surface
// and flipped by Present, the same scene drawn into the back surface alone,
// and drawn by the memory driver into a plain array. The three alternate;
// each repeat times a batch of frames, and the medians give the ratios. Run
// by hand under Wine on the rig's desktop (the program opens its window and
// switches the display mode):
//   cmake/win/winerun.sh build/windows/wine --rig-start
//   cmake/win/winerun.sh build/windows/wine build/windows/bench/win/wd_frame_timing.exe
//   cmake/win/winerun.sh build/windows/wine --rig-stop
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "bench/win/yWinTiming.h"
#include "lib/base/yError.h"
#include "platform/win32/yGraphics16WD.h"
#include "platform/win32/yMSWIO.h"
#include "tests/support/yGraphics16Mem.h"
#include "tests/support/yWDTestScene.h"

namespace {

void FreeTexture(yBitmap16* texture)
{
    if (texture) {
        texture->Done();
        delete texture;
    }
}

}  // namespace

int VRNMain(int argc, char** argv)
{
    const int repeats = argc > 1 ? atoi(argv[1]) : 15;
    const int frames = argc > 2 ? atoi(argv[2]) : 20;
    if (repeats < 1 || frames < 1) {
        fprintf(stderr, "usage: wd_frame_timing [repeats] [frames]\n");
        return 2;
    }
    const int w = 640, h = 480;
    yGraphics16WD driver;
    yGraphics16Mem memory;
    yRegion* screen = nullptr;
    yRegion* plain = nullptr;
    if (!driver.Init() || !memory.Init() ||
        !driver.GraphicsOn(&screen, w, h, true, -1, -1, -1, -1) ||
        !memory.GraphicsOn(&plain, w, h, false, -1, -1, -1, -1)) {
        fprintf(stderr, "wd_frame_timing: %s", GetError());
        return 1;
    }
    yBitmap16* texture = NewSceneTexture(&driver);
    yBitmap16* memoryTexture = NewSceneTexture(&memory);
    yRegion* back = driver.GetBackRegion();
    if (!texture || !memoryTexture || !back) {
        fprintf(stderr, "wd_frame_timing: %s", back ? GetError() : "no back surface\n");
        FreeTexture(texture);
        FreeTexture(memoryTexture);
        return 1;
    }
    for (int i = 0; i < 50; ++i)
        yMSWIO::SleepAndPump(1);  // the start-up messages and the mode switch
    std::vector<double> presented, drawn, inMemory;
    for (int r = 0; r < 3 * repeats; ++r) {
        const int kind = r % 3;
        yMSWIO::PumpEvents();  // ends the lock of the frames before
        const double start = TimingSeconds();
        for (int i = 0; i < frames; ++i) {
            if (kind == 0) {
                DrawScene(back, texture);
                driver.Present();
            } else if (kind == 1) {
                DrawScene(back, texture);
            } else {
                DrawScene(plain, memoryTexture);
            }
        }
        const double us = (TimingSeconds() - start) * 1e6 / frames;
        (kind == 0 ? presented : kind == 1 ? drawn : inMemory).push_back(us);
    }
    const double p = TimingMedian(presented), d = TimingMedian(drawn), m = TimingMedian(inMemory);
    printf(
        "median of %d x %d frames at %dx%d%s: back surface + Present %.0f us, back surface "
        "%.0f us, memory driver %.0f us; ratios %.2f and %.2f\n",
        repeats, frames, driver.GetWidth(), driver.GetHeight(),
        driver.IsPixelDoubled() ? " doubled" : "", p, d, m, p / m, d / m);
    FreeTexture(texture);
    FreeTexture(memoryTexture);
    driver.GraphicsOff();
    memory.GraphicsOff();
    driver.Done();
    memory.Done();
    return 0;
}
