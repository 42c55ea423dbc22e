// The Windows part of the OpenGL driver: OPENGL32.DLL (or another library)
// with WGL on the main window in a 16-bit DirectDraw display mode, or the
// built-in subset over Direct3D on the primary surface; presentation, the
// poll hook that checks for GL errors, and the Windows keyboard and mouse.
#include <windows.h>

#include <cstdio>
#include <cstring>

#include "lib/base/yError.h"
#include "lib/base/yNewInit.h"
#include "platform/gl/yGraphicsGL.h"
#include "platform/win32/yGLWinLib.h"
#include "platform/win32/yKeyboardMSW.h"
#include "platform/win32/yMSWIO.h"
#include "platform/win32/yMouseMSW.h"

namespace {

yGraphics16GL* registeredDriver = nullptr;
bool hookRunning = false;
bool contextBuiltIn = false;
bool swapOnPresent = false;  // a double-buffered mode on a format with a back buffer
// The window's device context, held from OpenContext to CloseContext: the
// window class has no own DC, so each GetDC would take one from the cache.
HDC windowDC = nullptr;

void GLPollHook(int)
{
    if (hookRunning || !registeredDriver)
        return;
    hookRunning = true;
    yGL::glFlush();
    if (!CheckGLError()) {
        registeredDriver->GraphicsOff();
        MessageBoxA(nullptr, GetError(), nullptr, MB_OK | MB_SYSTEMMODAL | MB_ICONERROR);
        ExitProcess(1);
    }
    hookRunning = false;
}

// The window's pixel format for the mode; false with the error text set.
bool SetWindowPixelFormat(HDC dc, bool doubleBuffer)
{
    PIXELFORMATDESCRIPTOR pfd;
    memset(&pfd, 0, sizeof pfd);
    pfd.nSize = sizeof pfd;
    pfd.nVersion = 1;
    pfd.dwFlags = PFD_DRAW_TO_WINDOW | PFD_SUPPORT_OPENGL | (doubleBuffer ? PFD_DOUBLEBUFFER : 0);
    pfd.iPixelType = PFD_TYPE_RGBA;
    pfd.cColorBits = 16;
    pfd.iLayerType = PFD_MAIN_PLANE;
    const int format = ChoosePixelFormat(dc, &pfd);
    if (format == 0) {
        SetError("YG16GL: ChoosePixelFormat failed\n");
        return false;
    }
    // A window keeps its first pixel format: a later mode uses it, unless it
    // lacks the back buffer that this one needs.
    int used = GetPixelFormat(dc);
    if (used == 0) {
        if (!SetPixelFormat(dc, format, &pfd)) {
            SetError("YG16GL: SetPixelFormat failed\n");
            return false;
        }
        used = format;
    }
    PIXELFORMATDESCRIPTOR chosen;
    memset(&chosen, 0, sizeof chosen);
    DescribePixelFormat(dc, used, sizeof chosen, &chosen);
    const bool hasBack = (chosen.dwFlags & PFD_DOUBLEBUFFER) != 0;
    if (doubleBuffer && !hasBack) {
        SetError("YG16GL: SetPixelFormat failed\n");
        return false;
    }
    // Single-buffered drawing goes to the front buffer: a swap would show the
    // back buffer, which nothing drew.
    swapOnPresent = doubleBuffer && hasBack;
    return true;
}

}  // namespace

bool CheckGLError()
{
    GLenum code = yGL::glGetError();
    if (code == GL_NO_ERROR)
        return true;
    if (yGL::IsGLBuiltIn())
        SetErrorF("Direct3D failed (%.8Xh:%.8Xh)\n", unsigned(yGL::gld3dGetErrorPosCode()),
                  unsigned(code));
    else
        SetErrorF("OpenGL failed (%.8Xh)\n", unsigned(code));
    return false;
}

bool yGraphics16GL::OpenContext(int w, int h, bool doubleBuffer)
{
    if (!yGL::LoadGLLibrary(libraryName[0] ? libraryName : nullptr))
        return false;
    contextBuiltIn = yGL::IsGLBuiltIn();
    const char* text =
        yMSWIO::SetDisplayMode(w, h, 16, contextBuiltIn && doubleBuffer, contextBuiltIn);
    if (text) {
        SetError(text);
        return false;
    }
    if (contextBuiltIn) {
        yMSWIO::UnlockSurface(0);
        yMSWIO::UnlockSurface(1);
        char errorText[256] = "";
        context = yGL::gld3dCreateContext(yMSWIO::GetSurface(0), errorText);
        if (!context) {
            SetError(errorText);
            return false;
        }
    } else {
        windowDC = GetDC(yMSWIO::GetWindowHandle());
        HDC dc = windowDC;
        if (!dc) {
            SetError("YG16GL: GetDC failed\n");
            return false;
        }
        if (!SetWindowPixelFormat(dc, doubleBuffer))
            return false;
        HGLRC wgl = yGL::wglCreateContext(dc);
        if (!wgl) {
            SetError("YG16GL: wglCreateContext failed\n");
            return false;
        }
        context = wgl;
        if (!yGL::wglMakeCurrent(dc, wgl)) {
            SetError("YG16GL: wglMakeCurrent failed\n");
            return false;
        }
    }
    registeredDriver = this;
    if (yMSWIO_PMCallback) {
        SetError("YGL16GL: yMSWIO_PMCallback not free\n");
        return false;
    }
    yMSWIO_PMCallback = GLPollHook;
    hookInstalled = 1;
    return true;
}

void yGraphics16GL::CloseContext()
{
    if (hookInstalled && yMSWIO_PMCallback == GLPollHook)
        yMSWIO_PMCallback = nullptr;
    hookInstalled = 0;
    if (registeredDriver == this)
        registeredDriver = nullptr;
    if (context) {
        if (contextBuiltIn) {
            yGL::gld3dDeleteContext(context);
        } else {
            yGL::wglMakeCurrent(nullptr, nullptr);
            yGL::wglDeleteContext(static_cast<HGLRC>(context));
        }
        context = nullptr;
    }
    if (windowDC) {
        ReleaseDC(yMSWIO::GetWindowHandle(), windowDC);
        windowDC = nullptr;
    }
    yMSWIO::LeaveGraphicsMode();
    yGL::UnloadGLLibrary();
}

void yGraphics16GL::Present()
{
    if (!context)
        return;
    // A library on Mesa's software GLX (Wine's OPENGL32 here) keeps the front
    // buffer apart from the window, as the X11 driver notes: the front takes
    // each presented frame, so that drawing on it between swaps shows over
    // that frame rather than over what the front held before.
    if (!contextBuiltIn && swapOnPresent && back)
        CopyWholeSurface(front, back, width, height);
    yGL::glFinish();
    PixelsDrawn(GL_FRONT);
    PixelsDrawn(GL_BACK);
    if (contextBuiltIn)
        yMSWIO::FlipSurfaces();
    else if (swapOnPresent)
        SwapBuffers(windowDC);
}

bool yGraphics16GL::RepaintNeeded()
{
    return yMSWIO::RepaintNeeded();
}

bool yGraphics16GL::SetupMouse(yMouse** out)
{
    // The game draws its own pointer.
    if (!mouse)
        mouse = NewInit<yMouseMSW>([](yMouseMSW* m) { return m->Init(false, false); });
    if (out)
        *out = mouse;
    return mouse != nullptr;
}

bool yGraphics16GL::SetupKeyboard(yKeyboard** out)
{
    if (!keyboard)
        keyboard = NewInit<yKeyboardMSW>([](yKeyboardMSW* k) { return k->Init(); });
    if (out)
        *out = keyboard;
    return keyboard != nullptr;
}
