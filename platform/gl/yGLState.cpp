/*
 * Changes GL state and records the parts that vary in glState, so that the two stay in step.
 * SetupGLState first puts both into one known state; after that most setters compare their value
 * with the record, return if it agrees, and otherwise call GL and store the value. Changing a
 * recorded item directly in GL would leave the record stale, and a later setter would skip a call
 * it needs.
 */
#include "platform/gl/yGLState.h"

#include <initializer_list>

yGLStateCache glState;

void SetupGLState(int width, int height, bool doubleBuffer)
{
    // The reset forgets what was recorded for an earlier context and leaves blending and texturing
    // false, to match the glDisable calls below.
    glState = yGLStateCache{};
    glState.screenWidth = width;
    glState.screenHeight = height;
    // Stays 0 if the query writes nothing, and GLTextureLimit turns 0 into no limit.
    GLint maxSize = 0;
    yGL::glGetIntegerv(GL_MAX_TEXTURE_SIZE, &maxSize);
    glState.textureLimit = GLTextureLimit(maxSize);

    yGL::glMatrixMode(GL_TEXTURE);
    yGL::glLoadIdentity();
    yGL::glMatrixMode(GL_MODELVIEW);
    yGL::glLoadIdentity();
    // Reads the screen size from glState, so both sides are stored before this call.
    GLSetProjection(0, 0);

    GLenum buffer = doubleBuffer ? GL_BACK : GL_FRONT;
    yGL::glDrawBuffer(buffer);
    yGL::glReadBuffer(buffer);
    glState.drawBuffer = glState.readBuffer = buffer;

    yGL::glEnable(GL_SCISSOR_TEST);
    yGL::glScissor(0, 0, width, height);
    glState.scissor[2] = width;
    glState.scissor[3] = height;

    yGL::glColor4ub(0, 0, 0, 255);
    glState.colorPixel = 0;
    glState.colorAlpha = 255;

    yGL::glDisable(GL_BLEND);
    yGL::glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    yGL::glDisable(GL_TEXTURE_1D);
    yGL::glDisable(GL_TEXTURE_2D);
    yGL::glBindTexture(GL_TEXTURE_2D, 0);
    glState.boundTexture = 0;
    glState.boundValid = true;
    for (GLenum gen : {GL_TEXTURE_GEN_S, GL_TEXTURE_GEN_T, GL_TEXTURE_GEN_R, GL_TEXTURE_GEN_Q})
        yGL::glDisable(gen);
    // Rows are packed without padding: 5 RGB pixels take 15 bytes, where GL's default alignment of
    // 4 would make it 16 and overrun a buffer of width * height * 3.
    yGL::glPixelStorei(GL_PACK_ALIGNMENT, 1);
    yGL::glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    yGL::glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
    for (GLenum off :
         {GL_ALPHA_TEST, GL_AUTO_NORMAL, GL_COLOR_MATERIAL, GL_CULL_FACE, GL_DEPTH_TEST, GL_DITHER,
          GL_FOG, GL_LIGHTING, GL_LINE_SMOOTH, GL_LINE_STIPPLE, GL_COLOR_LOGIC_OP, GL_NORMALIZE,
          GL_POINT_SMOOTH, GL_POLYGON_SMOOTH, GL_POLYGON_STIPPLE, GL_STENCIL_TEST})
        yGL::glDisable(off);
    yGL::glDepthMask(GL_FALSE);
    yGL::glShadeModel(GL_FLAT);
    yGL::glHint(GL_PERSPECTIVE_CORRECTION_HINT, GL_FASTEST);
}

void GLSetProjection(int marginX, int marginY)
{
    const int w = glState.screenWidth, h = glState.screenHeight;
    // Viewport and projection grow by the same margin, so a pixel keeps its place and size: with
    // width 800 and margin 10, the units from -10 to 810 cover 820 pixels starting at -10.
    yGL::glViewport(-marginX, -marginY, w + 2 * marginX, h + 2 * marginY);
    yGL::glMatrixMode(GL_PROJECTION);
    yGL::glLoadIdentity();
    yGL::glOrtho(-marginX, w + marginX, h + marginY, -marginY, 1.0, -1.0);
    yGL::glMatrixMode(GL_MODELVIEW);
}

void GLSetDrawBuffer(GLenum buffer)
{
    if (glState.drawBuffer == buffer)
        return;
    yGL::glDrawBuffer(buffer);
    glState.drawBuffer = buffer;
}

void GLSetReadBuffer(GLenum buffer)
{
    if (glState.readBuffer == buffer)
        return;
    yGL::glReadBuffer(buffer);
    glState.readBuffer = buffer;
}

void GLSetScissor(int x, int y, int width, int height)
{
    // GL rejects a negative size and would keep the old box; 0 lets nothing through.
    if (width < 0)
        width = 0;
    if (height < 0)
        height = 0;
    int* s = glState.scissor;
    if (s[0] == x && s[1] == y && s[2] == width && s[3] == height)
        return;
    yGL::glScissor(x, y, width, height);
    s[0] = x;
    s[1] = y;
    s[2] = width;
    s[3] = height;
}

void GLSetBlending(bool on)
{
    if (glState.blending == on)
        return;
    if (on)
        yGL::glEnable(GL_BLEND);
    else
        yGL::glDisable(GL_BLEND);
    glState.blending = on;
}

void GLSetTexturing(bool on)
{
    if (glState.texturing == on)
        return;
    if (on)
        yGL::glEnable(GL_TEXTURE_2D);
    else
        yGL::glDisable(GL_TEXTURE_2D);
    glState.texturing = on;
}

void GLBindTexture(GLuint name)
{
    if (glState.boundValid && glState.boundTexture == name)
        return;
    yGL::glBindTexture(GL_TEXTURE_2D, name);
    glState.boundTexture = name;
    glState.boundValid = true;
}

void GLForgetTexture(GLuint name)
{
    // GL may give a deleted name to a new texture, whose first bind would be skipped if the name
    // still counted as bound.
    if (glState.boundValid && glState.boundTexture == name)
        glState.boundValid = false;
}

void GLColorInside(uint32_t pixel, uint8_t alpha)
{
    pixel &= 0xFFFF;
    yGL::glColor4ub(GLRed8(pixel), GLGreen8(pixel), GLBlue8(pixel), alpha);
    glState.colorPixel = pixel;
    glState.colorAlpha = alpha;
}
