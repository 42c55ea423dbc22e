// The OpenGL benchmarks' frame (bench/yBenchFrame.h) drawn and presented
// through OPENGL32.DLL with WGL, through the built-in subset over Direct3D,
// and, as the baseline, by the software renderer into the locked back
// surface of a DirectDraw mode that is then flipped; and through the subset
// onto the visible surface, followed by the pump alone (the front end's
// drawing between flips). The four alternate in one run; each block's median frame time is taken
// and the medians of the blocks are compared. Run by hand under Wine on the rig's X server:
//   cmake/win/winerun.sh build-win/wine build-win/bench/win/gl_frame_timing.exe [BLOCKS]
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "bench/yBenchFrame.h"
#include "lib/base/yError.h"
#include "lib/gfx/yRegion16.h"
#include "platform/gl/yGLLib.h"
#include "platform/gl/yGraphicsGL.h"
#include "platform/win32/yMSWIO.h"

namespace {

using yBench::kH;
using yBench::kW;

constexpr int kFrames = 30;  // timed frames in a block, after two unmeasured ones

double Seconds()
{
    LARGE_INTEGER t, f;
    QueryPerformanceCounter(&t);
    QueryPerformanceFrequency(&f);
    return double(t.QuadPart) / double(f.QuadPart);
}

double Median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// One block of the OpenGL driver on the named library; the median frame.
// onFront: drawn on the screen region and followed by the pump alone, as
// the front end draws between flips.
bool GLBlock(const char* library, bool onFront, double* median)
{
    yGraphics16GL gfx;
    yBench::Frame frame;
    yRegion* screen = nullptr;
    if (!gfx.Init("varnelo-bench", library) ||
        !gfx.GraphicsOn(&screen, kW, kH, true, -1, -1, -1, -1) || !frame.Make(&gfx))
        return false;
    std::vector<double> times;
    for (int i = 0; i < kFrames + 2; ++i) {
        const double start = Seconds();
        frame.Draw(onFront ? gfx.GetScreenRegion() : gfx.GetBackRegion());
        if (!onFront)
            gfx.Present();
        yMSWIO::PumpEvents();
        if (i >= 2)
            times.push_back(Seconds() - start);
    }
    const bool ok = CheckGLError();
    frame.Free();
    gfx.Done();
    *median = Median(times);
    return ok;
}

// One block of the software renderer on the DirectDraw back surface.
bool SoftwareBlock(double* median)
{
    yGraphics16 driver;  // bitmaps and the brightness table
    yBench::Frame frame;
    const char* text = yMSWIO::SetDisplayMode(kW, kH, 16, true, false);
    if (text) {
        SetError(text);
        return false;
    }
    if (!driver.BuildShadeTable() || !frame.Make(&driver)) {
        yMSWIO::LeaveGraphicsMode();
        return false;
    }
    std::vector<double> times;
    bool ok = true;
    for (int i = 0; ok && i < kFrames + 2; ++i) {
        const double start = Seconds();
        yMSWIO::LockSurface(1);
        auto* pixels = static_cast<uint16_t*>(yMSWIO::GetLockedPointer(1));
        yRegion16 back;
        ok = pixels && yMSWIO::GetSurfacePitch() == kW * 2 &&
             back.Init(kW, kH, 0, 0, 0, 0, kW - 1, kH - 1, &driver, pixels);
        if (ok)
            frame.Draw(&back);
        yMSWIO::UnlockSurface(1);
        yMSWIO::FlipSurfaces();
        yMSWIO::PumpEvents();
        if (i >= 2)
            times.push_back(Seconds() - start);
    }
    if (!ok)
        SetError("no 640 x 480 back surface to draw into\n");
    frame.Free();
    yMSWIO::LeaveGraphicsMode();
    *median = Median(times);
    return ok;
}

}  // namespace

int VRNMain(int argc, char** argv)
{
    const int blocks = argc > 1 ? std::max(1, atoi(argv[1])) : 5;
    constexpr int kKinds = 4;
    const char* names[kKinds] = {"software on DirectDraw", "OPENGL32.DLL", "ygld3d",
                                 "ygld3d on the front"};
    std::vector<double> medians[kKinds];
    for (int b = 0; b < blocks; ++b) {
        for (int k = 0; k < kKinds; ++k) {
            double m = 0;
            const bool ok =
                k == 0 ? SoftwareBlock(&m) : GLBlock(k == 3 ? "ygld3d" : names[k], k == 3, &m);
            if (!ok) {
                yMSWIO::ConsolePrintf("%s: %s", names[k], GetError());
                fprintf(stderr, "%s: %s", names[k], GetError());
                return 1;
            }
            medians[k].push_back(m);
        }
    }
    const double base = Median(medians[0]);
    for (int k = 0; k < kKinds; ++k) {
        const double m = Median(medians[k]);
        printf("%-24s median of %d blocks of %d frames: %.3f ms a frame, %.2f x the baseline\n",
               names[k], blocks, kFrames, m * 1000, m / base);
    }
    fflush(stdout);
    return 0;
}
