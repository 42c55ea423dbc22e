// The OpenGL subset over the DirectX 5 interfaces: IDirectDrawSurface2,
// IDirect3D2, the hardware IDirect3DDevice2, IDirect3DViewport2 and
// IDirect3DTexture2. Scenes open at the first glBegin after anything that
// ended one, and every operation on surfaces ends the scene first.
#include "platform/win32/yGLD3D.h"

#include <d3d.h>
#include <ddraw.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace yGLD3D {

namespace {

constexpr int kTableGrowth = 512;
constexpr DWORD kFrontShowIntervalMs = 15;  // about one refresh

// system keeps the pixels for the texture's life, so video, texture and handle can be dropped and
// rebuilt from it by LoadTexture. A handle of 0 means that nothing is loaded.
struct Texture {
    int width, height;
    bool hasAlpha;
    IDirectDrawSurface* system;  // the pixels
    IDirectDrawSurface* video;   // on the device
    IDirect3DTexture2* texture;
    D3DTEXTUREHANDLE handle;
    DWORD magFilter, minFilter;
};

// There is one context, and gld3dCreateContext returns its address. It owns a reference to
// primary2, directDraw, d3d, viewport and device; primary, back, draw and read are plain pointers
// that ReleaseAll clears without releasing.
struct Context {
    bool active;
    IDirectDrawSurface* primary;
    IDirectDrawSurface* back;  // null without one
    IDirectDrawSurface* draw;
    IDirectDrawSurface* read;
    IDirectDrawSurface2* primary2;
    IDirectDraw* directDraw;
    IDirect3D2* d3d;
    IDirect3DViewport2* viewport;
    IDirect3DDevice2* device;
    // Description of the surface drawn to at creation. Its size serves for both buffers from then
    // on, and its pixel format is what ChooseFormat compares with.
    DDSURFACEDESC target;
    D3DVIEWPORT2 view;
    DDPIXELFORMAT opaqueFormat, alphaFormat;
    int opaqueScore, alphaScore;
    bool haveOpaque, haveAlpha;
    bool inScene;
    bool frontDrawn;   // primitives on the primary since it was last shown
    DWORD frontShown;  // GetTickCount of that
    bool texturing;
    D3DTLVERTEX vertex;
    // Added to x and y of each vertex. glBegin takes it from offsets by the kind of primitive,
    // except while calibrating.
    float offset;
    float offsets[3];  // points, lines, polygons
    float rasterX, rasterY, zoomX, zoomY;
    Texture** textures;  // slot n holds the object named n + 1
    int textureCount;
    Texture* bound;
    // Filters belong to a texture in GL but to the whole device here. These copies spare a state
    // change when the next texture uses the same ones.
    DWORD magFilter, minFilter;  // as last set on the device
    HRESULT error;
    DWORD errorPos;
};

Context c;

template <typename T>
void Release(T** object)
{
    // The pointer ends up null either way, so releasing twice does no harm.
    if (*object)
        (*object)->Release();
    *object = nullptr;
}

void ReleaseTextureSurfaces(Texture* t)
{
    Release(&t->texture);
    Release(&t->video);
    t->handle = 0;
}

// error and errorPos are left alone, so glGetError and gld3dGetErrorPosCode can still report what
// ended the context. Calling this again finds null pointers and a count of 0.
void ReleaseAll()
{
    for (int i = 0; i < c.textureCount; ++i) {
        if (c.textures[i]) {
            ReleaseTextureSurfaces(c.textures[i]);
            Release(&c.textures[i]->system);
            delete c.textures[i];
        }
    }
    // The table comes from realloc, so it goes back through free, while the textures in it came
    // from new.
    free(c.textures);
    c.textures = nullptr;
    c.textureCount = 0;
    c.bound = nullptr;
    Release(&c.device);
    Release(&c.viewport);
    Release(&c.d3d);
    Release(&c.directDraw);
    Release(&c.primary2);
    c.back = nullptr;  // belongs to the primary
    c.draw = c.read = c.primary = nullptr;
    c.active = false;
    c.inScene = false;
    c.frontDrawn = false;
}

// Records a failure: the whole context goes and every function does nothing.
bool Failed(HRESULT result, DWORD position)
{
    // Success codes other than D3D_OK also count as failures.
    if (result == D3D_OK)
        return false;
    c.error = result ? result : HRESULT(-1);
    c.errorPos = position;
    // After this c.device is null and the textures are deleted, so a caller that gets true must
    // return without touching them.
    ReleaseAll();
    return true;
}

// True means no scene is open and surfaces may be locked or blitted; false means the context is
// gone. The flag is cleared before the call, so a failure cannot leave it set.
bool EndScene(DWORD position)
{
    if (!c.inScene)
        return true;
    c.inScene = false;
    return !Failed(c.device->EndScene(), position);
}

// Some DirectDraw implementations (Wine's among them) show what the device
// drew on the primary surface only at the surface's next blit, lock or flip:
// the surface is blitted onto itself. Blits onto it show by themselves.
void ShowFront(DWORD position)
{
    // The mark and the time are set before the blit, so a lost surface is not tried again at each
    // flush.
    c.frontDrawn = false;
    c.frontShown = GetTickCount();
    RECT all = {0, 0, LONG(c.target.dwWidth), LONG(c.target.dwHeight)};
    const HRESULT result = c.primary->Blt(&all, c.primary, &all, DDBLT_WAIT, nullptr);
    // A lost surface has nothing to show; the next scene restores it.
    if (result != DDERR_SURFACELOST)
        Failed(result, position);
}

// False means that the failure has already released the context, so callers stop there.
bool SetState(D3DRENDERSTATETYPE state, DWORD value, DWORD position)
{
    return !Failed(c.device->SetRenderState(state, value), position);
}

int Bits(DWORD mask)
{
    int n = 0;
    // mask & (mask - 1) clears the lowest set bit, so the loop runs once per set bit: 0xF800 gives
    // 5.
    for (; mask; mask &= mask - 1)
        ++n;
    return n;
}

yMaskBits MaskBits(const DDPIXELFORMAT& f)
{
    // The alpha mask counts only when the format's flags say that it is in use.
    const bool alpha = (f.dwFlags & DDPF_ALPHAPIXELS) != 0;
    return {Bits(f.dwRBitMask), Bits(f.dwGBitMask), Bits(f.dwBBitMask),
            alpha ? Bits(f.dwRGBAlphaBitMask) : 0};
}

// Called once for each texture format the device offers. It keeps the best one for opaque images
// and the best one for images with alpha, and c.target must be filled in before. Returning
// D3DENUMRET_OK lets the enumeration go on.
HRESULT CALLBACK ChooseFormat(DDSURFACEDESC* desc, void*)
{
    const DDPIXELFORMAT& f = desc->ddpfPixelFormat;
    if (f.dwFlags & (DDPF_ALPHA | DDPF_FOURCC | DDPF_ZBUFFER))
        return D3DENUMRET_OK;
    if (!(f.dwFlags & DDPF_RGB))
        return D3DENUMRET_OK;
    const DDPIXELFORMAT& t = c.target.ddpfPixelFormat;
    const int same = (f.dwRBitMask == t.dwRBitMask) + (f.dwGBitMask == t.dwGBitMask) +
                     (f.dwBBitMask == t.dwBBitMask);
    const yMaskBits candidate = MaskBits(f), target = MaskBits(t);
    const int opaque = TextureFormatScore(candidate, target, false, same);
    // Scores are below zero for usable formats, so a starting score of 0 would beat them; the have
    // flags let the first candidate in. On equal scores the earlier format stays.
    if (!c.haveOpaque || opaque > c.opaqueScore) {
        c.opaqueFormat = f;
        c.opaqueScore = opaque;
        c.haveOpaque = true;
    }
    const int alpha = TextureFormatScore(candidate, target, true, same);
    if (!c.haveAlpha || alpha > c.alphaScore) {
        c.alphaFormat = f;
        c.alphaScore = alpha;
        c.haveAlpha = true;
    }
    return D3DENUMRET_OK;
}

// The shift and width of a mask, to place a byte channel into a pixel.
void MaskShape(DWORD mask, int* shift, int* bits)
{
    *shift = 0;
    *bits = 0;
    // Without this test the first loop would never end on an empty mask. 0x07E0 gives shift 5 and
    // 6 bits.
    if (!mask)
        return;
    while (!(mask & 1)) {
        mask >>= 1;
        ++*shift;
    }
    while (mask & 1) {
        mask >>= 1;
        ++*bits;
    }
}

DWORD PackChannel(uint8_t value, DWORD mask)
{
    int shift, bits;
    MaskShape(mask, &shift, &bits);
    if (!bits)
        return 0;
    // Scales 0 to 255 onto the channel's range with rounding. For 128 and the mask 0xF800 that is
    // (128 * 31 + 127) / 255 = 16, and 16 << 11 is 0x8000.
    return (DWORD((unsigned(value) * ((1u << bits) - 1) + 127) / 255) << shift) & mask;
}

uint8_t UnpackChannel(DWORD pixel, DWORD mask)
{
    int shift, bits;
    MaskShape(mask, &shift, &bits);
    if (!bits)
        return 0;
    const unsigned max = (1u << bits) - 1;
    // The full channel value gives exactly 255; values between are rounded down, so 16 of 31
    // becomes 131.
    return uint8_t(((pixel & mask) >> shift) * 255 / max);
}

DWORD LoadPixel(const uint8_t* p, int bytes)
{
    // The unused high bytes stay 0, which 3-byte pixels need. Copying the low bytes first relies
    // on the little-endian order of Windows machines.
    DWORD v = 0;
    memcpy(&v, p, size_t(bytes));
    return v;
}

void StorePixel(uint8_t* p, int bytes, DWORD v)
{
    memcpy(p, &v, size_t(bytes));
}

bool RestoreTargets(DWORD position)
{
    for (IDirectDrawSurface* s : {c.primary, c.back}) {
        // Restore gives a lost surface its memory back but not its old picture. A null back buffer
        // is skipped.
        if (s && s->IsLost() == DDERR_SURFACELOST && Failed(s->Restore(), position))
            return false;
    }
    return true;
}

// The texture's video-memory surface, texture interface and handle.
bool LoadTexture(Texture* t)
{
    // A name without an image has nothing to load; its handle stays 0 and it draws untextured.
    if (!t->system)
        return true;
    // A lost video surface is thrown away and made anew below from the system-memory copy.
    if (t->video && t->video->IsLost() == DDERR_SURFACELOST)
        ReleaseTextureSurfaces(t);
    if (!t->video) {
        DDSURFACEDESC desc;
        memset(&desc, 0, sizeof desc);
        desc.dwSize = sizeof desc;
        if (Failed(t->system->GetSurfaceDesc(&desc), 0x03010001))
            return false;
        // The system surface's size and format are reused, with only the capabilities changed, so
        // Load copies between matching surfaces. DDSCAPS_ALLOCONLOAD leaves the memory unallocated
        // until that Load.
        desc.dwFlags = DDSD_CAPS | DDSD_WIDTH | DDSD_HEIGHT | DDSD_PIXELFORMAT;
        desc.ddsCaps.dwCaps = DDSCAPS_TEXTURE | DDSCAPS_VIDEOMEMORY | DDSCAPS_ALLOCONLOAD;
        if (Failed(c.directDraw->CreateSurface(&desc, &t->video, nullptr), 0x03010002))
            return false;
        if (Failed(t->video->QueryInterface(IID_IDirect3DTexture2,
                                            reinterpret_cast<void**>(&t->texture)),
                   0x03010003))
            return false;
    }
    IDirect3DTexture2* source = nullptr;
    if (Failed(t->system->QueryInterface(IID_IDirect3DTexture2, reinterpret_cast<void**>(&source)),
               0x03010004))
        return false;
    HRESULT result = t->texture->Load(source);
    // The temporary interface is released before the result is looked at, so a failed Load does
    // not leak it.
    source->Release();
    if (Failed(result, 0x03010005))
        return false;
    // The handle is what the render state takes.
    return !Failed(t->texture->GetHandle(c.device, &t->handle), 0x03010006);
}

bool BeginScene()
{
    if (c.inScene)
        return true;
    if (!RestoreTargets(0x03010007))
        return false;
    // Textures are loaded before the device's scene opens. LoadTexture also rebuilds the ones
    // whose video memory was lost since the last scene.
    for (int i = 0; i < c.textureCount; ++i) {
        if (c.textures[i] && !LoadTexture(c.textures[i]))
            return false;
    }
    if (Failed(c.device->BeginScene(), 0x03010008))
        return false;
    c.inScene = true;
    // Handles may have changed during loading, and glEnable, glDisable and glBindTexture leave the
    // handle state alone between scenes, so it is set afresh here.
    const D3DTEXTUREHANDLE handle = c.texturing && c.bound ? c.bound->handle : 0;
    return SetState(D3DRENDERSTATE_TEXTUREHANDLE, handle, 0x03010009);
}

Texture* Named(GLuint name)
{
    // Name 1 is slot 0. Name 0, names past the table and deleted names give null.
    return name >= 1 && int(name) <= c.textureCount ? c.textures[name - 1] : nullptr;
}

// The vertex offsets that make Direct3D's rasteriser hit GL's pixel centres:
// a white test primitive over a black square, read back around (8, 8).
bool Calibrate()
{
    bool found[3] = {};
    for (int kind = 0; kind < 3; ++kind) {
        // Offset -0.5 is tried first and 0 only if it misses; the first that passes is kept. The
        // black square is redrawn for each try, so an earlier test pixel cannot count.
        for (float candidate : {-0.5f, 0.0f}) {
            c.offset = candidate;
            glColor4ub(0, 0, 0, 255);
            glBegin(GL_QUADS);
            glVertex2f(0, 0);
            glVertex2f(16, 0);
            glVertex2f(16, 16);
            glVertex2f(0, 16);
            glEnd();
            glColor4ub(255, 255, 255, 255);
            if (kind == 0) {
                glBegin(GL_POINTS);
                glVertex2f(8.5f, 8.5f);
            } else if (kind == 1) {
                glBegin(GL_LINES);
                glVertex2f(8.0f, 8.5f);
                glVertex2f(9.0f, 8.5f);
            } else {
                glBegin(GL_QUADS);
                glVertex2f(8, 8);
                glVertex2f(9, 8);
                glVertex2f(9, 9);
                glVertex2f(8, 9);
            }
            // glBegin took the class's offset; the candidate is tried instead.
            glEnd();
            // A failure in any call above has released the context, so there is nothing left to
            // measure.
            if (!c.active)
                return false;
            uint8_t block[3 * 3 * 3];
            // GL counts rows from the bottom: row height - 10 is surface row 9, so the block
            // covers columns and rows 7 to 9. Entry 4, its centre, is pixel (8, 8) whichever way
            // the rows run.
            glReadPixels(7, c.target.dwHeight - 10, 3, 3, GL_RGB, GL_UNSIGNED_BYTE, block);
            if (!c.active)
                return false;
            bool pass = true;
            // Only red is looked at, with some room around white and black. The centre must be lit
            // and its eight neighbours dark, which also rejects primitives that are too large.
            for (int i = 0; i < 9; ++i)
                pass = pass && (i == 4 ? block[i * 3] > 223 : block[i * 3] < 32);
            if (pass) {
                c.offsets[kind] = candidate;
                found[kind] = true;
                break;
            }
        }
    }
    // Points and lines that found no offset borrow the one for polygons, or take -0.5 if that
    // failed too. A missed calibration is not an error.
    for (int kind = 0; kind < 2; ++kind) {
        if (!found[kind])
            c.offsets[kind] = found[2] ? c.offsets[2] : -0.5f;
    }
    if (!found[2])
        c.offsets[2] = -0.5f;
    return true;
}

// While set, glBegin leaves c.offset alone so that Calibrate can try its own.
bool calibrating = false;

void ClampRect(LONG* x, LONG* y, LONG* w, LONG* h, LONG width, LONG height)
{
    // The far edges are taken before x and y move. With x = -5, w = 20 and a width of 100, x2 is
    // 15, x becomes 0 and w 15. A rectangle wholly outside ends with a size of 0.
    const LONG x2 = std::min(*x + *w, width), y2 = std::min(*y + *h, height);
    *x = std::max<LONG>(*x, 0);
    *y = std::max<LONG>(*y, 0);
    *w = std::max<LONG>(x2 - *x, 0);
    *h = std::max<LONG>(y2 - *y, 0);
}

}  // namespace

// Builds one number in which each criterion outweighs the later ones: missing channels, lost
// colour bits, lost alpha bits, total bits, an alpha channel, differing masks. For an opaque image
// on a 5-6-5 target, a 5-6-5 format with the same masks scores -128, while a 5-5-5 one with only
// blue's mask the same scores -34178.
int TextureFormatScore(yMaskBits m, yMaskBits t, bool forAlpha, int sameMasks)
{
    const int v = forAlpha ? std::max({t.r, t.g, t.b}) : 0;
    int w = -2 * ((t.r > 0 && m.r == 0) + (t.g > 0 && m.g == 0) + (t.b > 0 && m.b == 0));
    if (m.a == 0 && v > 0)
        w -= 1;
    // Three channels short by up to 32 bits lose at most 3 * 32 * 32 = 3072 points below, so the
    // factor 3073 keeps them from outweighing one missing channel. The later factors follow the
    // same idea.
    w *= 3073;
    // Squares make one channel short by 2 bits worse than two channels short by 1. Extra bits cost
    // nothing here.
    for (auto [want, have] : {std::pair{t.r, m.r}, {t.g, m.g}, {t.b, m.b}}) {
        if (want > have)
            w -= (want - have) * (want - have);
    }
    w *= 33;
    if (v > m.a)
        w += m.a - v;
    // Among formats that lose equally little, the one with fewer bits in total wins.
    w = w * 129 - m.a - m.b - m.r - m.g;
    w = w * 2 + (m.a == 0 ? 1 : 0) - 1;
    w *= 4;
    return w - (3 - sameMasks);
}

void* APIENTRY gld3dCreateContext(IDirectDrawSurface* primary, char* errorText)
{
    // The old context must be released before the memset, which would wipe the pointers to its
    // objects.
    if (c.active)
        gld3dDeleteContext(&c);
    memset(&c, 0, sizeof c);
    c.zoomX = c.zoomY = 1.0f;
    c.vertex.rhw = 1.0f;
    c.offsets[0] = c.offsets[1] = c.offsets[2] = c.offset = -0.5f;
    c.magFilter = c.minFilter = D3DFILTER_NEAREST;
    c.primary = primary;
    c.active = true;  // for the steps below; a failure clears it

    DDSCAPS caps = {DDSCAPS_BACKBUFFER};
    if (primary->GetAttachedSurface(&caps, &c.back) == DD_OK)
        c.back->Release();  // the primary keeps it
    else
        c.back = nullptr;
    c.draw = c.read = c.back ? c.back : primary;

    // errorText must have room for 256 characters. The codes can still be read because ReleaseAll
    // keeps them.
    auto fail = [&](const char* format) {
        snprintf(errorText, 256, format, unsigned(c.errorPos), unsigned(c.error));
        return nullptr;
    };
    const char* kFailed = "Direct3D failed (%.8Xh:%.8Xh)\n";
    if (Failed(
            primary->QueryInterface(IID_IDirectDrawSurface2, reinterpret_cast<void**>(&c.primary2)),
            0x01010000))
        return fail(kFailed);
    // DirectDraw wants the structure's size filled in before it writes the description.
    c.target.dwSize = sizeof c.target;
    if (Failed(c.draw->GetSurfaceDesc(&c.target), 0x01020000))
        return fail(kFailed);
    IUnknown* unknown = nullptr;
    if (Failed(c.primary2->GetDDInterface(reinterpret_cast<void**>(&unknown)), 0x01030000))
        return fail(kFailed);
    HRESULT result =
        unknown->QueryInterface(IID_IDirectDraw, reinterpret_cast<void**>(&c.directDraw));
    if (result == DD_OK)
        result = unknown->QueryInterface(IID_IDirect3D2, reinterpret_cast<void**>(&c.d3d));
    // Both interfaces hold their own references, so unknown goes before the result is tested and
    // does not leak on failure.
    unknown->Release();
    if (Failed(result, 0x01040000))
        return fail(kFailed);
    if (Failed(c.d3d->CreateViewport(&c.viewport, nullptr), 0x01050000))
        return fail(kFailed);
    // Only the hardware device is asked for; without one, creation fails with its own message.
    if (Failed(c.d3d->CreateDevice(IID_IDirect3DHALDevice, c.draw, &c.device), 0x01070000))
        return fail("No Direct3D Hardware Acceleration available (%.8Xh:%.8Xh)\n");
    if (Failed(c.device->AddViewport(c.viewport), 0x01080000))
        return fail(kFailed);

    c.view.dwSize = sizeof c.view;
    c.view.dwWidth = c.target.dwWidth;
    c.view.dwHeight = c.target.dwHeight;
    c.view.dvClipX = -1.0f;
    c.view.dvClipY = 1.0f;
    c.view.dvClipWidth = 2.0f;
    c.view.dvClipHeight = 2.0f;
    c.view.dvMaxZ = 1.0f;
    if (Failed(c.viewport->SetViewport2(&c.view), 0x01090000))
        return fail(kFailed);
    if (Failed(c.device->SetCurrentViewport(c.viewport), 0x010A0000))
        return fail(kFailed);
    if (Failed(c.device->EnumTextureFormats(ChooseFormat, nullptr), 0x010B0000))
        return fail(kFailed);
    // The enumeration can succeed without offering a format that ChooseFormat accepts.
    if (!c.haveOpaque || !c.haveAlpha) {
        Failed(E_NOTIMPL, 0x010C0000);
        return fail(kFailed);
    }
    const struct {
        D3DRENDERSTATETYPE state;
        DWORD value;
    } kStates[] = {
        {D3DRENDERSTATE_TEXTUREADDRESS, D3DTADDRESS_WRAP},
        {D3DRENDERSTATE_TEXTUREPERSPECTIVE, TRUE},
        {D3DRENDERSTATE_ZENABLE, FALSE},
        {D3DRENDERSTATE_FILLMODE, D3DFILL_SOLID},
        {D3DRENDERSTATE_ALPHATESTENABLE, FALSE},
        {D3DRENDERSTATE_LASTPIXEL, FALSE},
        {D3DRENDERSTATE_TEXTUREMAG, D3DFILTER_NEAREST},
        {D3DRENDERSTATE_TEXTUREMIN, D3DFILTER_NEAREST},
        {D3DRENDERSTATE_SRCBLEND, D3DBLEND_SRCALPHA},
        {D3DRENDERSTATE_DESTBLEND, D3DBLEND_INVSRCALPHA},
        {D3DRENDERSTATE_TEXTUREMAPBLEND, D3DTBLEND_MODULATE},
        {D3DRENDERSTATE_CULLMODE, D3DCULL_NONE},
        {D3DRENDERSTATE_DITHERENABLE, FALSE},
        {D3DRENDERSTATE_ALPHABLENDENABLE, FALSE},
        {D3DRENDERSTATE_FOGENABLE, FALSE},
        {D3DRENDERSTATE_SPECULARENABLE, FALSE},
        {D3DRENDERSTATE_TEXTUREADDRESSU, D3DTADDRESS_WRAP},
        {D3DRENDERSTATE_TEXTUREADDRESSV, D3DTADDRESS_WRAP},
    };
    // The index is added to the position code, so the reported position tells which state was
    // refused: entry 3 gives 0x010C0003.
    for (size_t i = 0; i < sizeof kStates / sizeof kStates[0]; ++i) {
        if (!SetState(kStates[i].state, kStates[i].value, 0x010C0000 + DWORD(i)))
            return fail(kFailed);
    }
    // Calibration comes last because it draws with the real states, viewport and device.
    calibrating = true;
    const bool calibrated = Calibrate();
    calibrating = false;
    if (!calibrated)
        return fail(kFailed);
    c.error = 0;
    c.errorPos = 0;
    return &c;
}

void APIENTRY gld3dDeleteContext(void*)
{
    // The argument is ignored, as there is only one context. If EndScene fails, it has already
    // released everything, and the second ReleaseAll finds nothing to do.
    if (!c.active)
        return;
    EndScene(0x02010000);
    ReleaseAll();
}

DWORD APIENTRY gld3dGetErrorPosCode()
{
    return c.errorPos;
}

void APIENTRY glBegin(GLenum mode)
{
    // Opens a scene if none is open; inside one, further primitives simply follow.
    if (!c.active || !BeginScene())
        return;
    D3DPRIMITIVETYPE type;
    int kind;
    switch (mode) {
        case GL_POINTS:
            type = D3DPT_POINTLIST, kind = 0;
            break;
        case GL_LINES:
            type = D3DPT_LINELIST, kind = 1;
            break;
        case GL_LINE_LOOP:
        case GL_LINE_STRIP:
            type = D3DPT_LINESTRIP, kind = 1;
            break;
        case GL_TRIANGLES:
            type = D3DPT_TRIANGLELIST, kind = 2;
            break;
        case GL_TRIANGLE_STRIP:
            type = D3DPT_TRIANGLESTRIP, kind = 2;
            break;
        default:
            // GL_QUADS lands here too: its four corners become the triangles 0-1-2 and 0-2-3 of a
            // fan. One glBegin and glEnd pair can therefore hold only one quad.
            type = D3DPT_TRIANGLEFAN, kind = 2;
            break;
    }
    if (!calibrating)
        c.offset = c.offsets[kind];
    // Remembered so that glFlush and glFinish know that the primary needs ShowFront.
    if (c.draw == c.primary)
        c.frontDrawn = true;
    // Clears the q that glTexCoord4f may have left behind, which would distort a primitive without
    // texture coordinates.
    c.vertex.rhw = 1.0f;
    Failed(c.device->Begin(type, D3DVT_TLVERTEX, 0), 0x03010000);
}

void APIENTRY glVertex2f(GLfloat x, GLfloat y)
{
    if (!c.active)
        return;
    // Colour and texture coordinates persist in c.vertex from one vertex to the next, as in GL.
    // The offset goes into a copy, so it does not add up. x and y are taken directly as surface
    // pixels.
    D3DTLVERTEX v = c.vertex;
    v.sx = x + c.offset;
    v.sy = y + c.offset;
    v.sz = 0.0f;
    Failed(c.device->Vertex(&v), 0x13010000);
}

void APIENTRY glEnd()
{
    if (c.active)
        Failed(c.device->End(0), 0x0A010000);
}

void APIENTRY glColor4ub(GLubyte r, GLubyte g, GLubyte b, GLubyte a)
{
    // Direct3D wants alpha in the top byte, then red, green and blue: (255, 128, 0, 255) becomes
    // 0xFFFF8000.
    c.vertex.color = D3DCOLOR(DWORD(a) << 24 | DWORD(r) << 16 | DWORD(g) << 8 | b);
}

void APIENTRY glTexCoord2f(GLfloat s, GLfloat t)
{
    c.vertex.tu = s;
    c.vertex.tv = t;
    c.vertex.rhw = 1.0f;
}

void APIENTRY glTexCoord4f(GLfloat s, GLfloat t, GLfloat, GLfloat q)
{
    // Keeps the divisions below from dividing by zero; a tiny negative q becomes positive as well.
    if (std::fabs(q) < 0.00001f)
        q = 0.00001f;
    // The device interpolates tu * rhw and divides again per pixel, so the coordinates are divided
    // by q here and q is handed over as rhw. With s = 0.5 and q = 0.25, tu is 2.
    c.vertex.tu = s / q;
    c.vertex.tv = t / q;
    c.vertex.rhw = q;
}

namespace {

void EnableState(GLenum cap, bool on, DWORD position)
{
    if (!c.active)
        return;
    if (cap == GL_BLEND) {
        SetState(D3DRENDERSTATE_ALPHABLENDENABLE, on, position);
    } else if (cap == GL_TEXTURE_2D) {
        // Outside a scene only the flag changes, and BeginScene sets the handle from it later.
        // Capabilities other than blending and texturing are ignored.
        c.texturing = on;
        if (c.inScene)
            SetState(D3DRENDERSTATE_TEXTUREHANDLE, on && c.bound ? c.bound->handle : 0,
                     position + 1);
    }
}

}  // namespace

void APIENTRY glEnable(GLenum cap)
{
    EnableState(cap, true, 0x09010000);
}

void APIENTRY glDisable(GLenum cap)
{
    EnableState(cap, false, 0x07010000);
}

void APIENTRY glBindTexture(GLenum, GLuint name)
{
    if (!c.active)
        return;
    Texture* t = Named(name);
    c.bound = t;
    if (!t)
        return;
    // The device's filters are changed only when they differ from this texture's. The cached value
    // follows after success, since a failed SetState has released the context.
    if (t->magFilter != c.magFilter) {
        if (!SetState(D3DRENDERSTATE_TEXTUREMAG, t->magFilter, 0x04010000))
            return;
        c.magFilter = t->magFilter;
    }
    if (t->minFilter != c.minFilter) {
        if (!SetState(D3DRENDERSTATE_TEXTUREMIN, t->minFilter, 0x04020000))
            return;
        c.minFilter = t->minFilter;
    }
    if (c.inScene && c.texturing) {
        // A texture that has no handle yet is loaded on the spot. Outside a scene this can wait
        // for BeginScene.
        if (!t->handle && !LoadTexture(t))
            return;
        SetState(D3DRENDERSTATE_TEXTUREHANDLE, t->handle, 0x04030000);
    }
}

void APIENTRY glGenTextures(GLsizei n, GLuint* names)
{
    if (!c.active)
        return;
    // The search goes on from the last slot found instead of starting over for each name. With
    // slots 0 and 1 taken, the first new name is 3, and slots freed by glDeleteTextures are used
    // again.
    int slot = 0;
    for (GLsizei i = 0; i < n; ++i) {
        while (slot < c.textureCount && c.textures[slot])
            ++slot;
        if (slot == c.textureCount) {
            const int count = c.textureCount + kTableGrowth;
            // The result goes into its own variable: when realloc fails the old table is still
            // valid, and Failed needs c.textures to release what is in it.
            void* grown = realloc(c.textures, size_t(count) * sizeof(Texture*));
            if (!grown) {
                Failed(E_OUTOFMEMORY, 0x11010000);
                return;
            }
            c.textures = static_cast<Texture**>(grown);
            // New slots must be null, because null is what marks a slot as free.
            std::fill(c.textures + c.textureCount, c.textures + count, nullptr);
            c.textureCount = count;
        }
        Texture* t = new (std::nothrow) Texture{};
        if (!t) {
            Failed(E_OUTOFMEMORY, 0x11010001);
            return;
        }
        // A new texture starts with the filters of the one bound at the moment, or with nearest
        // when none is.
        t->magFilter = c.bound ? c.bound->magFilter : DWORD(D3DFILTER_NEAREST);
        t->minFilter = c.bound ? c.bound->minFilter : DWORD(D3DFILTER_NEAREST);
        c.textures[slot] = t;
        names[i] = GLuint(slot + 1);
    }
}

void APIENTRY glDeleteTextures(GLsizei n, const GLuint* names)
{
    // The scene ends first, as it may still be drawing with these textures.
    if (!c.active || !EndScene(0x06010000))
        return;
    for (GLsizei i = 0; i < n; ++i) {
        Texture* t = Named(names[i]);
        // Unknown names are skipped. A name listed twice is harmless: its slot is already null the
        // second time.
        if (!t)
            continue;
        // Otherwise the next BeginScene would read the handle of a deleted texture.
        if (c.bound == t)
            c.bound = nullptr;
        ReleaseTextureSurfaces(t);
        Release(&t->system);
        delete t;
        c.textures[names[i] - 1] = nullptr;
    }
}

void APIENTRY glTexImage2D(GLenum, GLint level, GLint, GLsizei w, GLsizei h, GLint, GLenum format,
                           GLenum, const GLvoid* data)
{
    // Without a bound texture the call does nothing. The scene ends even for the levels that are
    // ignored below.
    if (!c.active || !c.bound || !EndScene(0x11010002))
        return;
    // Smaller levels are not kept: the device filters from level 0.
    if (level != 0)
        return;
    Texture* t = c.bound;
    // Drops the old image along with its handle; the next LoadTexture makes the video copy from
    // the new pixels.
    ReleaseTextureSurfaces(t);
    Release(&t->system);
    t->width = w;
    t->height = h;
    t->hasAlpha = format == GL_RGBA;
    DDSURFACEDESC desc;
    memset(&desc, 0, sizeof desc);
    desc.dwSize = sizeof desc;
    desc.dwFlags = DDSD_CAPS | DDSD_WIDTH | DDSD_HEIGHT | DDSD_PIXELFORMAT;
    desc.ddsCaps.dwCaps = DDSCAPS_TEXTURE | DDSCAPS_SYSTEMMEMORY;
    desc.dwWidth = DWORD(w);
    desc.dwHeight = DWORD(h);
    desc.ddpfPixelFormat = t->hasAlpha ? c.alphaFormat : c.opaqueFormat;
    if (Failed(c.directDraw->CreateSurface(&desc, &t->system, nullptr), 0x11020000))
        return;
    // The creation request is cleared so that Lock can fill in the real pixel format, address and
    // pitch.
    memset(&desc, 0, sizeof desc);
    desc.dwSize = sizeof desc;
    if (Failed(t->system->Lock(nullptr, &desc, DDLOCK_WAIT, nullptr), 0x11030000))
        return;
    const DDPIXELFORMAT& f = desc.ddpfPixelFormat;
    // The data is 8 bits per channel with no padding between rows: w * h * 4 bytes for GL_RGBA, w
    // * h * 3 for other formats.
    const int bytes = int(f.dwRGBBitCount / 8), in = t->hasAlpha ? 4 : 3;
    const uint8_t* src = static_cast<const uint8_t*>(data);
    for (int y = 0; y < h; ++y) {
        // Surface rows are lPitch bytes apart, which can be more than the width times the pixel
        // size.
        uint8_t* row = static_cast<uint8_t*>(desc.lpSurface) + size_t(y) * size_t(desc.lPitch);
        for (int x = 0; x < w; ++x, src += in) {
            DWORD p = PackChannel(src[0], f.dwRBitMask) | PackChannel(src[1], f.dwGBitMask) |
                      PackChannel(src[2], f.dwBBitMask);
            // The format chosen for opaque images may still have an alpha channel; it is then
            // filled with 255, or the image could turn transparent when blended.
            if (f.dwFlags & DDPF_ALPHAPIXELS)
                p |= PackChannel(in == 4 ? src[3] : 255, f.dwRGBAlphaBitMask);
            StorePixel(row + x * bytes, bytes, p);
        }
    }
    Failed(t->system->Unlock(nullptr), 0x11040000);
}

void APIENTRY glTexParameteri(GLenum, GLenum parameter, GLint value)
{
    if (!c.active || !c.bound)
        return;
    DWORD filter;
    switch (value) {
        case GL_NEAREST:
            filter = D3DFILTER_NEAREST;
            break;
        case GL_LINEAR:
            filter = D3DFILTER_LINEAR;
            break;
        case GL_NEAREST_MIPMAP_NEAREST:
            filter = D3DFILTER_MIPNEAREST;
            break;
        case GL_LINEAR_MIPMAP_NEAREST:
            filter = D3DFILTER_MIPLINEAR;
            break;
        case GL_NEAREST_MIPMAP_LINEAR:
            filter = D3DFILTER_LINEARMIPNEAREST;
            break;
        case GL_LINEAR_MIPMAP_LINEAR:
            filter = D3DFILTER_LINEARMIPLINEAR;
            break;
        default:
            return;
    }
    // Without the smaller levels a mipmap filter is its level-0 filter.
    if (filter == D3DFILTER_MIPNEAREST || filter == D3DFILTER_LINEARMIPNEAREST)
        filter = D3DFILTER_NEAREST;
    else if (filter == D3DFILTER_MIPLINEAR || filter == D3DFILTER_LINEARMIPLINEAR)
        filter = D3DFILTER_LINEAR;
    // The filter is stored with the bound texture first, as a failed SetState would release that
    // texture. The device is told only if the value is new to it.
    if (parameter == GL_TEXTURE_MAG_FILTER) {
        c.bound->magFilter = filter;
        if (filter != c.magFilter && SetState(D3DRENDERSTATE_TEXTUREMAG, filter, 0x12010000))
            c.magFilter = filter;
    } else if (parameter == GL_TEXTURE_MIN_FILTER) {
        c.bound->minFilter = filter;
        if (filter != c.minFilter && SetState(D3DRENDERSTATE_TEXTUREMIN, filter, 0x12020000))
            c.minFilter = filter;
    }
}

void APIENTRY glDrawBuffer(GLenum buffer)
{
    if (!c.active || !EndScene(0x08010000))
        return;
    // GL_BACK means the primary when there is no back buffer, and so does any other value.
    IDirectDrawSurface* s = buffer == GL_BACK && c.back ? c.back : c.primary;
    if (s == c.draw)
        return;
    // c.draw changes only once the device has accepted the target, so the two agree.
    if (!Failed(c.device->SetRenderTarget(s, 0), 0x08010001))
        c.draw = s;
}

void APIENTRY glReadBuffer(GLenum buffer)
{
    c.read = buffer == GL_BACK && c.back ? c.back : c.primary;
}

void APIENTRY glReadPixels(GLint x, GLint y, GLsizei w, GLsizei h, GLenum format, GLenum,
                           GLvoid* data)
{
    if (!c.active || !EndScene(0x0E010000))
        return;
    DDSURFACEDESC desc;
    memset(&desc, 0, sizeof desc);
    desc.dwSize = sizeof desc;
    // The whole surface is locked, and the wanted rows are picked out below.
    if (Failed(c.read->Lock(nullptr, &desc, DDLOCK_WAIT | DDLOCK_READONLY, nullptr), 0x0E020000))
        return;
    const DDPIXELFORMAT& f = desc.ddpfPixelFormat;
    const int bytes = int(f.dwRGBBitCount / 8), out = format == GL_RGBA ? 4 : 3;
    const int height = int(desc.dwHeight), width = int(desc.dwWidth);
    // GL rows from the bottom; rows and columns outside the surface are left
    // as they were.
    for (int j = 0; j < h; ++j) {
        // With a height of 480, GL row 0 is surface row 479.
        const int row = height - 1 - (y + j);
        if (row < 0 || row >= height)
            continue;
        const uint8_t* src =
            static_cast<const uint8_t*>(desc.lpSurface) + size_t(row) * size_t(desc.lPitch);
        uint8_t* dst = static_cast<uint8_t*>(data) + size_t(j) * size_t(w) * size_t(out);
        for (int i = 0; i < w; ++i, dst += out) {
            const int col = x + i;
            // The loop header still moves dst on, so the columns that follow land in their proper
            // places.
            if (col < 0 || col >= width)
                continue;
            const DWORD p = LoadPixel(src + col * bytes, bytes);
            dst[0] = UnpackChannel(p, f.dwRBitMask);
            dst[1] = UnpackChannel(p, f.dwGBitMask);
            dst[2] = UnpackChannel(p, f.dwBBitMask);
            // Alpha is reported as opaque and not read from the surface.
            if (out == 4)
                dst[3] = 255;
        }
    }
    c.read->Unlock(nullptr);
}

void APIENTRY glCopyPixels(GLint x, GLint y, GLsizei w, GLsizei h, GLenum)
{
    // The scene must be closed before a blit, and a lost surface must have its memory back.
    if (!c.active || !EndScene(0x05010000) || !RestoreTargets(0x05010001))
        return;
    const LONG width = LONG(c.target.dwWidth), height = LONG(c.target.dwHeight);
    // GL's lower edge becomes a top edge: y = 0 and h = 100 on a surface 480 high start at row
    // 380.
    LONG sx = x, sy = height - y - h, sw = w, sh = h;
    LONG dw = LONG(std::lround(float(w) * c.zoomX)),
         dh = LONG(std::lround(float(h) * std::fabs(c.zoomY)));
    LONG dx = LONG(std::lround(c.rasterX)), dy = LONG(std::lround(c.rasterY));
    // A zoom below zero draws downwards from the raster position (the
    // driver's y-down projection); otherwise the rectangle ends there.
    if (c.zoomY > 0)
        dy -= dh;
    // Both rectangles clipped to the surfaces, the source by the same share.
    const LONG ox = dx, oy = dy, ow = dw, oh = dh;
    ClampRect(&dx, &dy, &dw, &dh, width, height);
    // Also guards the divisions below, as ow and oh are the divisors.
    if (dw <= 0 || dh <= 0 || ow <= 0 || oh <= 0)
        return;
    // With w = 100 at zoom 2 and dx = -10, the target shrinks from 200 to 190 columns. The source
    // then starts 10 * 100 / 200 = 5 columns later and keeps 190 * 100 / 200 = 95.
    sx += (dx - ox) * sw / ow;
    sy += (dy - oy) * sh / oh;
    LONG nsw = dw * sw / ow, nsh = dh * sh / oh;
    ClampRect(&sx, &sy, &nsw, &nsh, width, height);
    if (nsw <= 0 || nsh <= 0)
        return;
    RECT source = {sx, sy, sx + nsw, sy + nsh}, target = {dx, dy, dx + dw, dy + dh};
    // Blt stretches when the two rectangles differ in size, and that is how the zoom takes effect.
    Failed(c.draw->Blt(&target, c.read, &source, DDBLT_WAIT, nullptr), 0x05020000);
}

void APIENTRY glPixelZoom(GLfloat x, GLfloat y)
{
    c.zoomX = x;
    c.zoomY = y;
}

void APIENTRY glRasterPos2f(GLfloat x, GLfloat y)
{
    c.rasterX = x;
    c.rasterY = y;
}

void APIENTRY glScissor(GLint x, GLint y, GLsizei w, GLsizei h)
{
    if (!c.active || !EndScene(0x0F010000))
        return;
    // Pre-transformed vertices are clipped by the viewport's rectangle alone.
    LONG vx = x, vy = LONG(c.target.dwHeight) - y - h, vw = w, vh = h;
    // GL's lower-left corner was turned into a top-left one above: y = 10 and h = 100 on a height
    // of 480 give row 370.
    ClampRect(&vx, &vy, &vw, &vh, LONG(c.target.dwWidth), LONG(c.target.dwHeight));
    c.view.dwX = DWORD(vx);
    c.view.dwY = DWORD(vy);
    // Width and height are kept at 1 or more, so an empty scissor becomes a viewport of one pixel.
    c.view.dwWidth = DWORD(std::max<LONG>(vw, 1));
    c.view.dwHeight = DWORD(std::max<LONG>(vh, 1));
    Failed(c.viewport->SetViewport2(&c.view), 0x0F010001);
}

void APIENTRY glGetIntegerv(GLenum name, GLint* value)
{
    *value = 0;
    // Other names, and a failed GetCaps, leave the 0 set above.
    if (!c.active || name != GL_MAX_TEXTURE_SIZE)
        return;
    D3DDEVICEDESC hardware, software;
    memset(&hardware, 0, sizeof hardware);
    memset(&software, 0, sizeof software);
    // Both descriptions need their size filled in before GetCaps.
    hardware.dwSize = software.dwSize = sizeof hardware;
    // The smaller of the two limits is reported, so a square texture of that size fits both ways.
    if (c.device->GetCaps(&hardware, &software) == D3D_OK)
        *value = GLint(std::min(hardware.dwMaxTextureWidth, hardware.dwMaxTextureHeight));
}

GLenum APIENTRY glGetError()
{
    // This is the HRESULT of the failure, not a GL error constant. Reading does not clear it; a
    // new context does.
    return GLenum(c.error);
}

void APIENTRY glFinish()
{
    // Unlike glFlush, this shows the drawing at once, however recent the last time was.
    if (c.active && EndScene(0x0B010000) && c.frontDrawn)
        ShowFront(0x0B010001);
}

// The tick difference is unsigned and so survives the counter's wrap: from 0xFFFFFFFB to 5 is 10
// ms, too soon to show again. Drawing that is held back keeps frontDrawn set for a later call.
void APIENTRY glFlush()
{
    // The driver flushes before every copy and at every pump (each clock
    // read): drawing on the primary is shown at most once an interval here.
    if (c.active && EndScene(0x0C010000) && c.frontDrawn &&
        GetTickCount() - c.frontShown >= kFrontShowIntervalMs)
        ShowFront(0x0C010001);
}

// Ignored: gld3dCreateContext fixes the factors at source alpha and inverse source alpha.
void APIENTRY glBlendFunc(GLenum, GLenum)
{
}
// Ignored, as the depth buffer is switched off at creation.
void APIENTRY glDepthMask(GLboolean)
{
}
void APIENTRY glHint(GLenum, GLenum)
{
}
void APIENTRY glLoadIdentity()
{
}
void APIENTRY glMatrixMode(GLenum)
{
}
// No projection is kept: glVertex2f passes surface pixels with y pointing down, so callers must
// already use those units.
void APIENTRY glOrtho(GLdouble, GLdouble, GLdouble, GLdouble, GLdouble, GLdouble)
{
}
// Ignored: glTexImage2D and glReadPixels treat their rows as packed without gaps, whatever
// alignment is asked for.
void APIENTRY glPixelStorei(GLenum, GLint)
{
}
void APIENTRY glShadeModel(GLenum)
{
}
// Ignored, as texture and vertex colour are always multiplied, by the state set at creation.
void APIENTRY glTexEnvi(GLenum, GLenum, GLint)
{
}
// Ignored: the viewport starts as the whole surface, and only glScissor changes it.
void APIENTRY glViewport(GLint, GLint, GLsizei, GLsizei)
{
}

}  // namespace yGLD3D
