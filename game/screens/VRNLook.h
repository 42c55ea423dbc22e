// The game's look: bevelled frames shaded from screen-sized bitmaps, a
// blue-grey face, margins that grow with the screen and the game's mouse
// pointer. VRNLookSmall draws narrower text buttons for the compact value
// buttons. Slots not overridden here are the plain look's.
#pragma once

#include <cstdint>

#include "lib/gui/yToolsLookBad.h"

class yBitmap;
class yFont;
class yGraphics;
class yRegion;
class yResBitmap;
class yResBitmapTransp;
class yResManager;

class VRNLook : public yToolsLookBad {
public:
    VRNLook();
    // Holds the five frame bitmaps and the pointer of resources, which must
    // outlive the look; false with the manager's text when one is missing.
    bool Create(yFont* font, yFont* disabledFont, yGraphics* display, yResManager* resources);
    ~VRNLook() override;

    yBitmap* GetPointerBitmap() override;
    uint32_t GetPointerKey() override;
    int FixedTextWidth(const char* text) override;
    int FixedTextHeight() override;
    int FixedTextInsetX() override;
    int FixedTextInsetY() override;
    void DrawFixedText(yRegion* region, int w, int h, const char* text, bool enabled) override;
    int MultiLineTextWidth(const char* text) override;
    int MultiLineTextHeight(int lines) override;
    int MultiLineTextInsetX() override;
    int MultiLineTextInsetY() override;
    void DrawMultiLineText(yRegion* region, int w, int h, const char* text, bool enabled) override;
    int EditTextWidth(const char* text) override;
    int EditTextHeight() override;
    int EditTextInsetX() override;
    int EditTextInsetY() override;
    int EditCharWidth(uint8_t ch) override;
    int EditVisibleWidth(int width) override;
    int EditTextLeft() override;
    void DrawEditText(yRegion* region, int w, int h, const char* text, int textX, bool active,
                      bool enabled, bool highlighted, int cursorX, int cursorWidth) override;
    int TitleTextWidth(const char* text) override;
    int TitleTextHeight() override;
    int TitleTextInsetX() override;
    int TitleTextInsetY() override;
    void DrawTitleText(yRegion* region, int w, const char* text, bool highlighted) override;
    int TextButtonWidth(const char* text) override;
    int TextButtonHeight() override;
    int TextButtonInsetX() override;
    int TextButtonInsetY() override;
    void DrawTextButton(yRegion* region, int w, int h, const char* text, bool enabled,
                        bool highlighted, bool pressed) override;
    int SpecialButtonWidth(int kind) override;
    int SpecialButtonHeight(int kind) override;
    int SpecialButtonInsetX(int kind) override;
    int SpecialButtonInsetY(int kind) override;
    void DrawSpecialButton(yRegion* region, int w, int h, int kind, bool enabled, bool highlighted,
                           bool pressed) override;
    int ScrollBarInsetX() override;
    int ScrollBarInsetY() override;
    void DrawScrollBar(yRegion* region, int w, int h, int orientation, bool enabled,
                       bool pressed) override;
    int DialogFrameWidth(uint32_t style) override;
    int DialogFrameHeight(uint32_t style) override;
    int DialogClientInsetX(uint32_t style) override;
    int DialogClientInsetY(uint32_t style) override;
    int DialogMarginX() override;
    int DialogMarginY() override;
    void DrawDialog(yRegion* region, int w, int h, uint32_t style, int clientX, int clientY,
                    int clientW, int clientH) override;
    int RadioButtonWidth(const char* text) override;
    int RadioButtonHeight() override;
    int RadioButtonInsetX() override;
    int RadioButtonInsetY() override;
    void DrawRadioButton(yRegion* region, int w, int h, const char* text, bool enabled,
                         bool highlighted, bool pressed, bool checked) override;

    // The margins of a screen of width x height.
    static void MarginsFor(int width, int height, int* marginX, int* marginY);

    // Fills the rectangle (x2, y2 exclusive, cut to the clip as set) from
    // bitmap stretched over the whole surface of region.
    void FillFromBackdrop(yRegion* region, int x1, int y1, int x2, int y2, yBitmap* bitmap);
    // rx, ry rings of backdrop rows and columns with the four corner pixels
    // (top-left, top-right, bottom-right, bottom-left) set on each ring.
    void BitmapBevel(yRegion* region, int x, int y, int w, int h, int rx, int ry, uint32_t topLeft,
                     uint32_t topRight, uint32_t bottomRight, uint32_t bottomLeft, yBitmap* top,
                     yBitmap* right, yBitmap* bottom, yBitmap* left);
    void RaisedBevel(yRegion* region, int x, int y, int w, int h, int rx, int ry);
    void SunkenBevel(yRegion* region, int x, int y, int w, int h, int rx, int ry);
    void FlatFrame(yRegion* region, int x, int y, int w, int h, int rx, int ry, uint32_t pixel);
    // The colour of "lookfrm_tl" for a corner at surface point (sx, sy).
    uint32_t CornerPixel(yRegion* region, int sx, int sy);

    yFont* disabledFont;
    uint32_t lightPixel;
    uint32_t darkPixel;
    uint32_t disabledPixel;
    uint32_t facePixel;
    uint32_t paleBluePixel;
    uint32_t lightCornerPixel;
    uint32_t highlightPixel;
    int marginX;
    int marginY;
    int specialWidth;
    int specialHeight;
    yResBitmap* frameTopLeft;
    yResBitmap* frameTop;
    yResBitmap* frameRight;
    yResBitmap* frameBottom;
    yResBitmap* frameLeft;
    yResBitmapTransp* pointerRes;

protected:
    // The text at (x, y) over the area (ax, ay, aw, ah) and cut to it, the
    // rest of the area in the face colour; the disabled font when !enabled.
    void TextIn(yRegion* region, int x, int y, const char* text, int ax, int ay, int aw, int ah,
                bool enabled);
    void Bevel(yRegion* region, int x, int y, int w, int h, int rx, int ry, bool sunken);
    // The text-button layout: outer sunken bevel, highlight ring and inner
    // bevel (frame: 0 flat disabled, 1 raised, 2 sunken).
    void ButtonFrames(yRegion* region, int w, int h, bool enabled, bool highlighted, int inner);

private:
    // Drops every held resource (the pointer first, then the frames in
    // reverse order) and clears its field.
    void Release();
};

class VRNLookSmall : public VRNLook {
public:
    int TextButtonWidth(const char* text) override;
    int TextButtonHeight() override;
    int TextButtonInsetX() override;
    int TextButtonInsetY() override;
    void DrawTextButton(yRegion* region, int w, int h, const char* text, bool enabled,
                        bool highlighted, bool pressed) override;
};
