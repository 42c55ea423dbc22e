// The OpenGL driver's regions: the screen region on the GL front or back
// buffer, drawn with GL primitives through the state cache, and the bitmap
// region, drawn in software, which drops the bitmap's texture on writes.
#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "lib/base/yNewInit.h"
#include "platform/gl/yGLState.h"
#include "platform/gl/yGraphicsGL.h"

namespace {

// Maps 0..100 percent to 0..255, rounded: 40 gives 102. Values outside are clamped while still a
// float, since converting an out-of-range float to uint8_t is undefined; the negated test also
// sends NaN to 0.
uint8_t PercentAlpha(float percent)
{
    float a = std::floor(percent * 2.55f + 0.5f);
    if (!(a > 0.0f))
        return 0;
    return a >= 255.0f ? 255 : uint8_t(a);
}

// A primitive's colour is set inside it: one set between primitives makes
// GL draw what it has gathered, and runs of primitives that share the other
// state then no longer go to the rasteriser together.
void Quad(float x0, float y0, float x1, float y1, uint32_t pixel, uint8_t alpha)
{
    // Coordinates are on the surface, with x1 and y1 the edges just past the last pixel. Draw
    // buffer, scissor, texturing and blending must be set before, as state calls are not allowed
    // between glBegin and glEnd.
    yGL::glBegin(GL_QUADS);
    GLColorInside(pixel, alpha);
    yGL::glVertex2f(x0, y0);
    yGL::glVertex2f(x1, y0);
    yGL::glVertex2f(x1, y1);
    yGL::glVertex2f(x0, y1);
    yGL::glEnd();
}

// The polygon's points moved by (ox, oy), as the triangles GL cuts a polygon
// into, (i, i + 1, 0) in that order: the same pixels as GL_POLYGON, in a
// primitive that GL gathers with its neighbours (each polygon is a draw of
// its own).
void Polygon(const float* xs, const float* ys, int count, float ox, float oy, uint32_t pixel,
             uint8_t alpha)
{
    yGL::glBegin(GL_TRIANGLES);
    GLColorInside(pixel, alpha);
    // Point 0 is read before the loop, so the callers turn away counts below 3. Five points give
    // the triangles (1, 2, 0), (2, 3, 0) and (3, 4, 0).
    const float x0 = xs[0] + ox, y0 = ys[0] + oy;
    for (int i = 1; i + 1 < count; ++i) {
        yGL::glVertex2f(xs[i] + ox, ys[i] + oy);
        yGL::glVertex2f(xs[i + 1] + ox, ys[i + 1] + oy);
        yGL::glVertex2f(x0, y0);
    }
    yGL::glEnd();
}

// A white quad with texture coordinates u0..u1 across and v0..v1 down.
void TexturedQuad(float x0, float y0, float x1, float y1, float u0, float v0, float u1, float v1)
{
    yGL::glBegin(GL_QUADS);
    // White at full alpha leaves the texels unchanged under GL_MODULATE.
    GLColorInside(0xFFFF, 255);
    yGL::glTexCoord2f(u0, v0);
    yGL::glVertex2f(x0, y0);
    yGL::glTexCoord2f(u1, v0);
    yGL::glVertex2f(x1, y0);
    yGL::glTexCoord2f(u1, v1);
    yGL::glVertex2f(x1, y1);
    yGL::glTexCoord2f(u0, v1);
    yGL::glVertex2f(x0, y1);
    yGL::glEnd();
}

}  // namespace

// ---- screen region ----

bool yRegion16GLSc::Init(int w, int h, int ox, int oy, int cx1, int cy1, int cx2, int cy2,
                         yGraphics16GL* gfx, GLenum glBuffer)
{
    buffer = glBuffer;
    return yRegion::Init(w, h, ox, oy, cx1, cy1, cx2, cy2, gfx);
}

bool yRegion16GLSc::Clone(yRegion** out)
{
    *out = NewInit<yRegion16GLSc>([&](yRegion16GLSc* r) {
        // The copy gets the same origin, clip, driver and GL buffer, so it draws to the same
        // surface but can then be moved or clipped by itself.
        return r->Init(width, height, originX, originY, clipX1, clipY1, clipX2, clipY2, Driver(),
                       buffer);
    });
    return *out != nullptr;
}

// The start of every draw here but the single pixel: the driver is told that this buffer is being
// drawn to, then the GL state is set. PutPixelRaw calls Place alone because it gives the driver
// the exact pixel through PixelPut.
void yRegion16GLSc::Prepare(bool texturing, bool blending)
{
    Driver()->PixelsDrawn(buffer);
    Place(texturing, blending);
}

void yRegion16GLSc::Place(bool texturing, bool blending)
{
    GLSetDrawBuffer(buffer);
    // The effective clip is relative to the origin and y-down, while GL counts rows from the
    // bottom. With height 600, origin 0 and clip rows 10 to 110 the box starts at 600 - 110 = 490
    // and is 100 high.
    GLSetScissor(effX1 + originX, height - effY2 - originY, effX2 - effX1, effY2 - effY1);
    GLSetTexturing(texturing);
    GLSetBlending(blending);
}

yGLTexture* yRegion16GLSc::Texture(yBitmap* bitmap, uint32_t flags, uint32_t key)
{
    // Another driver's bitmap has no texture here.
    yBitmap16GL* b = dynamic_cast<yBitmap16GL*>(bitmap);
    // The null result is the callers' signal to take the software path of yRegion.
    if (!b || b->GetDriver() != driver || !Driver()->EnsureTexture(b, flags, key))
        return nullptr;
    return b->GetTexture();
}

void yRegion16GLSc::PutPixelRaw(int x, int y, uint32_t pixel)
{
    // The driver hears of the pixel only when it lies both in the clip and on the surface, since
    // GL will not draw any other; reporting one that was cut away would make the driver's view of
    // the buffer differ from GL's.
    Place(false, false);
    // The scissor box drops what lies outside the clip.
    if (x >= effX1 + originX && x < effX2 + originX && y >= effY1 + originY &&
        y < effY2 + originY && x >= 0 && x < width && y >= 0 && y < height)
        Driver()->PixelPut(buffer, x, y, pixel);
    yGL::glBegin(GL_POINTS);
    GLColorInside(pixel, 255);
    // The half moves the point to the middle of the pixel's square, away from the edge it shares
    // with its neighbours.
    yGL::glVertex2f(float(x) + 0.5f, float(y) + 0.5f);
    yGL::glEnd();
}

uint32_t yRegion16GLSc::GetPixelRaw(int x, int y)
{
    // The driver is asked first and may know the pixel; only if it does not is GL read, one pixel
    // at a time.
    uint32_t pixel = 0;
    if (x >= 0 && x < width && y >= 0 && y < height && Driver()->ReadPixel(buffer, x, y, &pixel))
        return pixel;
    GLSetReadBuffer(buffer);
    uint8_t rgb[3] = {};
    // Row y from the top is row height - (y + 1) from the bottom: with height 600, row 0 is GL's
    // row 599.
    yGL::glReadPixels(x, height - (y + 1), 1, 1, GL_RGB, GL_UNSIGNED_BYTE, rgb);
    yRGBColor c = {rgb[0], rgb[1], rgb[2], 255};
    return driver->ColorToPixel(&c);
}

void yRegion16GLSc::HLineRaw(int x, int y, int length, uint32_t pixel)
{
    if (length < 1)
        return;
    Prepare(false, false);
    // Raw methods take surface coordinates, so no origin is added. The sum is made in 64 bits
    // because x + length may not fit an int.
    Quad(float(x), float(y), float(int64_t(x) + length), float(y + 1), pixel, 255);
}

void yRegion16GLSc::VLineRaw(int x, int y, int length, uint32_t pixel)
{
    if (length < 1)
        return;
    Prepare(false, false);
    Quad(float(x), float(y), float(x + 1), float(int64_t(y) + length), pixel, 255);
}

void yRegion16GLSc::BlendHLineRaw(int x, int y, int length, uint32_t pixel, float percent)
{
    if (length < 1)
        return;
    Prepare(false, true);
    // The percentage becomes the source alpha, which the blend function set in SetupGLState uses
    // as the weight of the new colour against the old.
    Quad(float(x), float(y), float(int64_t(x) + length), float(y + 1), pixel,
         PercentAlpha(percent));
}

void yRegion16GLSc::FillRect(int x, int y, int w, int h, uint32_t pixel)
{
    int x0, x1, y0, y1;
    // ClipRect works in region coordinates and gives the visible part as [x0, x1) and [y0, y1);
    // the origin is added only when drawing.
    if (!ClipRect(x, y, w, h, &x0, &x1, &y0, &y1))
        return;
    Prepare(false, false);
    Quad(float(x0 + originX), float(y0 + originY), float(x1 + originX), float(y1 + originY), pixel,
         255);
}

void yRegion16GLSc::Line(int x1, int y1, int x2, int y2, uint32_t pixel)
{
    // Whole coordinates name pixels, so both ends are moved to the pixels' centres; LineF takes
    // its points as they are.
    LineF(float(x1) + 0.5f, float(y1) + 0.5f, float(x2) + 0.5f, float(y2) + 0.5f, pixel);
}

void yRegion16GLSc::LineF(float x1, float y1, float x2, float y2, uint32_t pixel)
{
    Prepare(false, false);
    const float ox = float(originX), oy = float(originY);
    // A line whose ends coincide draws nothing as GL_LINES, but the closing point still sets its
    // pixel.
    yGL::glBegin(GL_LINES);
    GLColorInside(pixel, 255);
    yGL::glVertex2f(x1 + ox, y1 + oy);
    yGL::glVertex2f(x2 + ox, y2 + oy);
    yGL::glEnd();
    // GL leaves a line's last pixel out.
    yGL::glBegin(GL_POINTS);
    GLColorInside(pixel, 255);
    yGL::glVertex2f(x2 + ox, y2 + oy);
    yGL::glEnd();
}

void yRegion16GLSc::FillPolygonF(const float* xs, const float* ys, int count, uint32_t pixel)
{
    if (count < 3)
        return;
    Prepare(false, false);
    Polygon(xs, ys, count, float(originX), float(originY), pixel, 255);
}

void yRegion16GLSc::BlendPolygonF(const float* xs, const float* ys, int count, uint32_t pixel,
                                  float percent)
{
    if (count < 3)
        return;
    Prepare(false, true);
    Polygon(xs, ys, count, float(originX), float(originY), pixel, PercentAlpha(percent));
}

void yRegion16GLSc::TexturePolygonF(const float* xs, const float* ys, int count, yBitmap* texture,
                                    bool hasKey, uint32_t key, float brightness, float a1, float b1,
                                    float c1, float a2, float b2, float c2, float a3, float b3,
                                    float c3)
{
    if (count < 3)
        return;
    const int tw = texture->GetWidth(), th = texture->GetHeight();
    if (tw < 1 || th < 1)
        return;
    // The driver's own flags are kept and the keyed bit added, so that a keyed polygon gets texels
    // with alpha; Prepare turns blending on for the same case, without which that alpha would have
    // no effect.
    const uint32_t flags = Driver()->GetTextureFlags() | (hasKey ? kGLTexKeyed : 0);
    Prepare(true, hasKey);
    if (!Texture(texture, flags, hasKey ? key : 0)) {
        yRegion::TexturePolygonF(xs, ys, count, texture, hasKey, key, brightness, a1, b1, c1, a2,
                                 b2, c2, a3, b3, c3);
        return;
    }
    const float ox = float(originX), oy = float(originY);
    const float fw = float(tw), fh = float(th);
    // GL divides by q per fragment: perspective-correct texels.
    auto vertex = [&](int i) {
        const float x = xs[i], y = ys[i];
        // The planes give texel positions times q at an unmoved point, hence the origin goes into
        // the vertex only. With a 64-wide texture, a sum of 64 and q = 2, s is 64 / 64 and GL's
        // division makes it 0.5, which is texel 32.
        yGL::glTexCoord4f((a1 * x + b1 * y + c1) / fw, (a2 * x + b2 * y + c2) / fh, 0.0f,
                          a3 * x + b3 * y + c3);
        yGL::glVertex2f(x + ox, y + oy);
    };
    // The triangles of Polygon; GL_MODULATE darkens the texels by the shade
    // of white.
    yGL::glBegin(GL_TRIANGLES);
    // The brightness is put into the vertex colour, so one texture serves for all shades.
    GLColorInside(Driver()->Shade(0xFFFF, brightness), 255);
    for (int i = 1; i + 1 < count; ++i) {
        vertex(i);
        vertex(i + 1);
        vertex(0);
    }
    yGL::glEnd();
}

yGLTexture* yRegion16GLSc::BitmapTexture(yBitmap* bitmap, bool keyed, uint32_t key)
{
    Prepare(true, keyed);
    // kGLTexKeepSize prevents near-fit shrinking, so a bitmap that fits its texture is shown pixel
    // for pixel; the scales then tell how much of the texture it covers.
    return Texture(bitmap, keyed ? kGLTexKeepSize | kGLTexKeyed : kGLTexKeepSize, keyed ? key : 0);
}

// Returns false only when there is no texture and the caller must draw in software. An empty
// bitmap or a fully clipped box counts as done, which spares that second attempt.
bool yRegion16GLSc::BitmapQuad(int x, int y, int w, int h, yBitmap* bitmap, bool keyed,
                               uint32_t key)
{
    int x0, x1, y0, y1;
    if (bitmap->GetWidth() < 1 || bitmap->GetHeight() < 1 ||
        !ClipRect(x, y, w, h, &x0, &x1, &y0, &y1))
        return true;
    yGLTexture* t = BitmapTexture(bitmap, keyed, key);
    if (!t)
        return false;
    // Clipping has to move the texture coordinates with the corners. A bitmap 100 wide in a 128
    // texture has scaleX 0.78125; drawn 200 wide with 50 pixels cut off at the left, u0 is 50 *
    // 0.78125 / 200 = 0.195, which is texel 25.
    const float sx = t->scaleX / float(w), sy = t->scaleY / float(h);
    TexturedQuad(float(x0 + originX), float(y0 + originY), float(x1 + originX), float(y1 + originY),
                 float(x0 - x) * sx, float(y0 - y) * sy, float(x1 - x) * sx, float(y1 - y) * sy);
    return true;
}

void yRegion16GLSc::PutBitmap(int x, int y, yBitmap* bitmap)
{
    // Passing the bitmap's own size makes this the unscaled case of the same path.
    if (!BitmapQuad(x, y, bitmap->GetWidth(), bitmap->GetHeight(), bitmap, false, 0))
        yRegion::PutBitmap(x, y, bitmap);
}

void yRegion16GLSc::PutBitmapKeyed(int x, int y, yBitmap* bitmap, uint32_t key)
{
    if (!BitmapQuad(x, y, bitmap->GetWidth(), bitmap->GetHeight(), bitmap, true, key))
        yRegion::PutBitmapKeyed(x, y, bitmap, key);
}

void yRegion16GLSc::PutBitmapScaled(int x, int y, int w, int h, yBitmap* bitmap)
{
    if (!BitmapQuad(x, y, w, h, bitmap, false, 0))
        yRegion::PutBitmapScaled(x, y, w, h, bitmap);
}

void yRegion16GLSc::ScaledRow(int x, int y, int w, yBitmap* bitmap, int sourceRow)
{
    const int bh = bitmap->GetHeight();
    if (sourceRow < 0 || sourceRow >= bh || bitmap->GetWidth() < 1)
        return;
    int x0, x1, y0, y1;
    if (!ClipRect(x, y, w, 1, &x0, &x1, &y0, &y1))
        return;
    yGLTexture* t = BitmapTexture(bitmap, false, 0);
    if (!t) {
        yRegion::ScaledRow(x, y, w, bitmap, sourceRow);
        return;
    }
    const float sx = t->scaleX / float(w);
    // The same v goes to the top and bottom edges, so the whole strip samples one row. Row 3 of a
    // bitmap 100 high in a 128 texture gives 3.5 * 0.78125 / 100, which is 3.5 / 128.
    const float v = (float(sourceRow) + 0.5f) * t->scaleY / float(bh);  // the row's middle
    TexturedQuad(float(x0 + originX), float(y + originY), float(x1 + originX),
                 float(y + originY + 1), float(x0 - x) * sx, v, float(x1 - x) * sx, v);
}

void yRegion16GLSc::GetBitmap(yBitmap* bitmap, int x, int y)
{
    // Only the part inside the clip is read; the bitmap's other pixels keep their values.
    int x0, x1, y0, y1;
    if (!ClipRect(x, y, bitmap->GetWidth(), bitmap->GetHeight(), &x0, &x1, &y0, &y1))
        return;
    const int w = x1 - x0, h = y1 - y0;
    uint8_t* rgb = static_cast<uint8_t*>(malloc(size_t(w) * size_t(h) * 3));
    if (!rgb) {
        yRegion::GetBitmap(bitmap, x, y);
        return;
    }
    // The bitmap's pixels are about to change, so a texture made from the old ones must go.
    if (yBitmap16GL* gl = dynamic_cast<yBitmap16GL*>(bitmap))
        gl->FreeTexture();
    GLSetReadBuffer(buffer);
    // The read starts at the box's lower edge, y1, as GL's lowest row. Rows follow each other
    // without a gap because SetupGLState set the pack alignment to 1.
    yGL::glReadPixels(x0 + originX, height - (y1 + originY), w, h, GL_RGB, GL_UNSIGNED_BYTE, rgb);
    // Null for a bitmap of another class, whose pixels are then set one by one through SetPixel.
    yBitmap16* plain = dynamic_cast<yBitmap16*>(bitmap);
    const int bw = bitmap->GetWidth();
    const uint8_t* p = rgb;
    // GL rows come bottom first.
    for (int r = 0; r < h; ++r) {
        // With y = 10 and visible rows 10 to 60, the first GL row, r = 0, goes to bitmap row 49
        // and the last, r = 49, to row 0.
        const int by = y1 - 1 - r - y;
        for (int c = 0; c < w; ++c, p += 3) {
            yRGBColor colour = {p[0], p[1], p[2], 255};
            uint32_t pixel = driver->ColorToPixel(&colour);
            const int bx = x0 - x + c;
            if (plain)
                plain->GetPixels()[size_t(by) * size_t(bw) + size_t(bx)] = uint16_t(pixel);
            else
                bitmap->SetPixel(bx, by, pixel);
        }
    }
    free(rgb);
}

void yRegion16GLSc::StretchRegion(int x, int y, int w, int h, yRegion* source, int sx, int sy,
                                  int sw, int sh)
{
    yRegion16GLSc* src = dynamic_cast<yRegion16GLSc*>(source);
    // glCopyPixels copies within the GL buffers, so both regions must be screen regions of the
    // same driver.
    if (!src || source->GetDriver() != driver) {
        yRegion::StretchRegion(x, y, w, h, source, sx, sy, sw, sh);
        return;
    }
    // Keeps the zoom's division below from dividing by zero.
    if (sw < 1)
        sw = 1;
    if (sh < 1)
        sh = 1;
    int cx0, cx1, cy0, cy1;
    if (!ClipRect(x, y, w, h, &cx0, &cx1, &cy0, &cy1))
        return;
    const double zx = double(w) / sw, zy = double(h) / sh;
    // Target corner and source corner on their surfaces.
    const double tx = double(x) + originX, ty = double(y) + originY;
    // Summed in 64 bits, as position and origin together may exceed an int.
    const int64_t ssx = int64_t(sx) + src->originX, ssy = int64_t(sy) + src->originY;
    // Source columns [i0, i1) and rows [j0, j1) that lie on the source surface
    // and whose zoomed pixels meet the clipped target; the scissor cuts the rest.
    int64_t i0 = std::max<int64_t>(0, -ssx), i1 = std::min<int64_t>(sw, src->width - ssx);
    int64_t j0 = std::max<int64_t>(0, -ssy), j1 = std::min<int64_t>(sh, src->height - ssy);
    // Limited before conversion, so that no far-off value reaches an integer.
    auto index = [](double v, int64_t n) {
        return !(v > 0.0) ? int64_t(0) : v >= double(n) ? n : int64_t(v);
    };
    // Rounding outwards keeps source pixels that are only partly visible. At zoom 2, with clip
    // columns 51 to 100 of a target at 0, the bounds are floor(25.5) = 25 and ceil(50) = 50.
    i0 = std::max(i0, index(std::floor((cx0 + originX - tx) / zx), sw));
    i1 = std::min(i1, index(std::ceil((cx1 + originX - tx) / zx), sw));
    j0 = std::max(j0, index(std::floor((cy0 + originY - ty) / zy), sh));
    j1 = std::min(j1, index(std::ceil((cy1 + originY - ty) / zy), sh));
    if (i0 >= i1 || j0 >= j1)
        return;
    // GL copies upwards from the raster position: the sub-rectangle's bottom left.
    const double rx = tx + double(i0) * zx, ry = ty + double(j1) * zy;
    // A raster position off the window would be dropped: widen the view.
    auto margin = [](double v, int size) {
        // The extra 1 puts the position clearly inside the widened view: -3.5 gives 4 + 1 = 5, and
        // 803.2 on a size of 800 also gives 4 + 1 = 5. A position already inside needs no margin.
        return v < 0.0 ? std::ceil(-v) + 1.0 : v > size ? std::ceil(v - size) + 1.0 : 0.0;
    };
    const double mx = margin(rx, width), my = margin(ry, height);
    if (mx > 4096.0 || my > 4096.0) {  // beyond any viewport; rare enough for software
        yRegion::StretchRegion(x, y, w, h, source, sx, sy, sw, sh);
        return;
    }
    const int marginX = int(mx), marginY = int(my);
    Prepare(false, false);
    // The source may be on the other buffer, so reading and drawing are set separately.
    GLSetReadBuffer(src->buffer);
    const bool widened = marginX || marginY;
    // glRasterPos2f transforms and tests its point when called, so the view has to be widened
    // before it. The scissor box does not change and still holds the copy to the clip.
    if (widened)
        GLSetProjection(marginX, marginY);
    yGL::glPixelZoom(float(zx), float(zy));
    yGL::glRasterPos2f(float(rx), float(ry));
    yGL::glFlush();
    // The rectangle is named by its bottom-left corner, with rows from the bottom: on a source 600
    // high, rows up to j1 = 50 at origin 0 start at GL row 550.
    yGL::glCopyPixels(GLint(ssx + i0), GLint(src->height - (ssy + j1)), GLsizei(i1 - i0),
                      GLsizei(j1 - j0), GL_COLOR);
    // The zoom is not recorded in glState, so it is put back here, as is the normal view if it was
    // widened.
    yGL::glPixelZoom(1.0f, 1.0f);
    if (widened)
        GLSetProjection(0, 0);
}

// ---- bitmap region ----

bool yRegion16GLBm::Init(int ox, int oy, int cx1, int cy1, int cx2, int cy2, yBitmap16GL* surface)
{
    // Drawing goes straight to the bitmap's own pixel array, and the bitmap is kept so that writes
    // can drop its texture. surface must not be null.
    bitmap = surface;
    return yRegion16::Init(surface->GetWidth(), surface->GetHeight(), ox, oy, cx1, cy1, cx2, cy2,
                           surface->GetDriver(), surface->GetPixels());
}

bool yRegion16GLBm::Clone(yRegion** out)
{
    *out = NewInit<yRegion16GLBm>([&](yRegion16GLBm* r) {
        // The copy shares the bitmap, so a write through either region drops the one texture both
        // would otherwise leave stale.
        return r->Init(originX, originY, clipX1, clipY1, clipX2, clipY2, bitmap);
    });
    return *out != nullptr;
}

void yRegion16GLBm::PutPixelRaw(int x, int y, uint32_t pixel)
{
    // The texture holds a copy of the pixels; if it stayed after a software write, the bitmap
    // would be shown with its old contents.
    bitmap->FreeTexture();
    yRegion16::PutPixelRaw(x, y, pixel);
}

void yRegion16GLBm::HLineRaw(int x, int y, int length, uint32_t pixel)
{
    bitmap->FreeTexture();
    yRegion16::HLineRaw(x, y, length, pixel);
}

void yRegion16GLBm::VLineRaw(int x, int y, int length, uint32_t pixel)
{
    // The texture goes even if the base class then finds nothing to draw, which costs no
    // correctness, only a rebuild at the next use.
    bitmap->FreeTexture();
    yRegion16::VLineRaw(x, y, length, pixel);
}

void yRegion16GLBm::BlendHLineRaw(int x, int y, int length, uint32_t pixel, float percent)
{
    bitmap->FreeTexture();
    yRegion16::BlendHLineRaw(x, y, length, pixel, percent);
}

void yRegion16GLBm::PutBitmap(int x, int y, yBitmap* source)
{
    // It is the target's texture that is dropped; source is only read and keeps its own.
    bitmap->FreeTexture();
    yRegion16::PutBitmap(x, y, source);
}

void yRegion16GLBm::GetBitmap(yBitmap* target, int x, int y)
{
    // The roles are reversed here: target is written to, while this region's bitmap is only read
    // and keeps its texture. A target of another class has no texture of this kind to drop.
    if (yBitmap16GL* gl = dynamic_cast<yBitmap16GL*>(target))
        gl->FreeTexture();
    yRegion16::GetBitmap(target, x, y);
}

void yRegion16GLBm::PutBitmapKeyed(int x, int y, yBitmap* source, uint32_t key)
{
    bitmap->FreeTexture();
    yRegion16::PutBitmapKeyed(x, y, source, key);
}

void yRegion16GLBm::PutBitmapScaled(int x, int y, int w, int h, yBitmap* source)
{
    bitmap->FreeTexture();
    yRegion16::PutBitmapScaled(x, y, w, h, source);
}

void yRegion16GLBm::ScaledRow(int x, int y, int w, yBitmap* source, int sourceRow)
{
    bitmap->FreeTexture();
    yRegion16::ScaledRow(x, y, w, source, sourceRow);
}

void yRegion16GLBm::TextureSpan(int x1, int x2, int surfaceY, yBitmap* texture, bool hasKey,
                                uint32_t key, float brightness, float ps, float qs, float pt,
                                float qt, float pw, float qw, int step)
{
    // bitmap is the surface being drawn on and texture the picture sampled from, so only the
    // former loses its texture.
    bitmap->FreeTexture();
    yRegion16::TextureSpan(x1, x2, surfaceY, texture, hasKey, key, brightness, ps, qs, pt, qt, pw,
                           qw, step);
}

void yRegion16GLBm::TextureColumnSpan(int y1, int y2, int surfaceX, yBitmap* texture, bool hasKey,
                                      uint32_t key, float brightness, float ps, float qs, float pt,
                                      float qt, float pw, float qw, int step)
{
    // Column spans write to the same pixels as row spans and so need the same drop before the base
    // class draws.
    bitmap->FreeTexture();
    yRegion16::TextureColumnSpan(y1, y2, surfaceX, texture, hasKey, key, brightness, ps, qs, pt, qt,
                                 pw, qw, step);
}
