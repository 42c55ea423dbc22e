// The Linux part of the OpenGL driver: libGL loaded at run time, the X11
// window with a GLX visual, the context, presentation, the poll hook that
// checks for GL errors, and the X11 keyboard and mouse.
#include <cstdio>
#include <cstdlib>

#include "lib/base/yError.h"
#include "lib/base/yNewInit.h"
#include "platform/gl/yGraphicsGL.h"
#include "platform/x11/yGLXLib.h"
#include "platform/x11/yKeyboardX11.h"
#include "platform/x11/yMouseX11.h"
#include "platform/x11/yX11.h"

namespace {

XVisualInfo* chosenVisual = nullptr;
yGraphics16GL* registeredDriver = nullptr;
bool hookRunning = false;

void FreeChosenVisual()
{
    if (chosenVisual)
        yX11::XFree(chosenVisual);
    chosenVisual = nullptr;
}

// The failure text is the whole one of the window: OpenWindow passes it up.
bool ChooseGLXVisual(Display* display, int screen, XVisualInfo** out)
{
    FreeChosenVisual();
    int attributes[] = {GLX_RGBA, GLX_RED_SIZE,     5,   GLX_GREEN_SIZE, 5, GLX_BLUE_SIZE,
                        5,        GLX_DOUBLEBUFFER, None};
    chosenVisual = yGL::glXChooseVisual(display, screen, attributes);
    *out = chosenVisual;
    if (!chosenVisual)
        SetError("creating window failed (no usable Visual available)\n");
    return chosenVisual != nullptr;
}

void GLPollHook()
{
    if (hookRunning || !registeredDriver)
        return;
    hookRunning = true;
    yGL::glFlush();
    if (!CheckGLError()) {
        registeredDriver->GraphicsOff();
        const char* text = GetError();
        if (yX11::ShowMessageBox("Error", text, "OK", nullptr) < 0)
            fprintf(stderr, "Error: %s\n", text);
        exit(1);
    }
    hookRunning = false;
}

}  // namespace

bool CheckGLError()
{
    GLenum code = yGL::glGetError();
    if (code == GL_NO_ERROR)
        return true;
    SetErrorF("GL failed (%.8Xh)\n", unsigned(code));
    return false;
}

bool yGraphics16GL::OpenContext(int w, int h, bool)
{
    if (!yGL::LoadGLLibrary(libraryName[0] ? libraryName : nullptr))
        return false;
    if (!yX11::OpenWindow(w, h, title[0] ? title : nullptr, ChooseGLXVisual, true, true, false, -1,
                          -1, -1, -1))
        return false;
    Display* display = yX11::GetDisplay();
    GLXContext glx = yGL::glXCreateContext(display, chosenVisual, nullptr, True);
    if (!glx) {
        SetError("YG16GL: glXCreateContext failed\n");
        return false;
    }
    context = glx;
    if (!yGL::glXMakeCurrent(display, yX11::GetWindowHandle(), glx)) {
        SetError("YG16GL: glXMakeCurrent failed\n");
        return false;
    }
    yGL::KeepModulesMapped();  // Mesa's driver, loaded by now, may be unloaded before us
    if (yX11_PECallback) {
        SetError("YGL16GL: yX11_PECallback not free\n");
        return false;
    }
    registeredDriver = this;
    yX11_PECallback = GLPollHook;
    hookInstalled = 1;
    return true;
}

void yGraphics16GL::CloseContext()
{
    if (hookInstalled && yX11_PECallback == GLPollHook)
        yX11_PECallback = nullptr;
    hookInstalled = 0;
    if (registeredDriver == this)
        registeredDriver = nullptr;
    if (context) {
        Display* display = yX11::GetDisplay();
        yGL::glXMakeCurrent(display, None, nullptr);
        yGL::glXDestroyContext(display, static_cast<GLXContext>(context));
        context = nullptr;
    }
    FreeChosenVisual();
    yX11::CloseWindow();
    yGL::UnloadGLLibrary();
}

void yGraphics16GL::Present()
{
    if (!context)
        return;
    // Mesa's software GLX keeps the front buffer apart from the window once
    // the front is drawn or read, and a swap reaches only the window: reads
    // of the front then see what was drawn on it before the swaps (black at
    // first), and the next draw on the front puts all of that on the window
    // (the game window's fade frames, which copy only what changed). The
    // front takes each presented frame, so that it holds what the swap shows.
    if (back)
        CopyWholeSurface(front, back, width, height);
    yGL::glFinish();
    PixelsDrawn(GL_FRONT);
    PixelsDrawn(GL_BACK);
    // Single-buffered drawing is already on the front buffer: a swap would
    // show the back buffer, which nothing drew.
    if (back)
        yGL::glXSwapBuffers(yX11::GetDisplay(), yX11::GetWindowHandle());
}

bool yGraphics16GL::RepaintNeeded()
{
    return yX11::RepaintNeeded();
}

bool yGraphics16GL::SetupMouse(yMouse** out)
{
    // The game draws its own pointer.
    if (!mouse)
        mouse = NewInit<yMouseX11>([](yMouseX11* m) { return m->Init(false); });
    if (out)
        *out = mouse;
    return mouse != nullptr;
}

bool yGraphics16GL::SetupKeyboard(yKeyboard** out)
{
    if (!keyboard)
        keyboard = NewInit<yKeyboardX11>([](yKeyboardX11* k) { return k->Init(); });
    if (out)
        *out = keyboard;
    return keyboard != nullptr;
}
