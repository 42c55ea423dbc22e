// Start-up of varnelo-lx's own part (see yBenchStartup.h) on a private Xvfb:
// the X11 software driver and the OpenGL driver over Mesa, at 640 x 480,
// each beside the resource manager loading the same files alone with that
// driver, and a restart beside Init.
#include "bench/yBenchStartup.h"
#include "platform/x11/yX11.h"
#include "tests/support/yTestXServer.h"

bool StartupReady()
{
    static yTestXServer server;
    static const bool started = server.Start(1024, 768, 24);
    if (started)
        yX11::SetDisplayName(server.Name());
    return started;
}

STARTUP_BENCHMARKS(x11_640x480, 1);
STARTUP_BENCHMARKS(opengl_640x480, 7);
