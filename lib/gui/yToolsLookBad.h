// The library's plain look: one font, a foreground and a background pixel,
// one-pixel frames, a cross over disabled widgets and a 12x12 arrow pointer.
#pragma once

#include <cstdint>

#include "lib/gui/yToolsLook.h"

class yGraphics;

// Callers ask for a size first and pass the resulting w and h to the draw method, which relies on
// the borders being the same. Draw methods for whole widgets take (0, 0) of the region as the
// widget's corner; DrawItem takes a position as well.
class yToolsLookBad : public yToolsLook {
public:
    yToolsLookBad();
    // Makes the pointer bitmap through display; the driver's error on failure.
    bool Init(uint32_t foreground, uint32_t background, yFont* font, yGraphics* display);

    // Stays owned by the look, and a later successful Init deletes it, so a caller must fetch it
    // again after that.
    yBitmap* GetPointerBitmap() override;
    uint32_t GetPointerKey() override;
    int GetPointerHotX() override;
    int GetPointerHotY() override;
    uint32_t GetDesktopColor() override;
    int FixedTextWidth(const char* text) override;
    int FixedTextHeight() override;
    int FixedTextInsetX() override;
    int FixedTextInsetY() override;
    // enabled is ignored: a disabled text looks like an enabled one.
    void DrawFixedText(yRegion* region, int w, int h, const char* text, bool enabled) override;
    int MultiLineTextWidth(const char* text) override;
    // lines is counted by the caller, and a newline at the end starts one more line: "a\nb\n" is
    // drawn as three.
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
    // textX and cursorX are columns of the field, not of the text, so a text scrolled to the left
    // has a textX below EditTextLeft, possibly negative.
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
    // kind makes no difference to the size or the insets, only to the glyph.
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
    // The client rectangle is ignored; the whole inside of the frame is filled.
    void DrawDialog(yRegion* region, int w, int h, uint32_t style, int clientX, int clientY,
                    int clientW, int clientH) override;
    // Succeeds in this look, because the dialog's inside is a single pixel value.
    bool GetDialogBackground(uint32_t* pixel) override;
    int RadioButtonWidth(const char* text) override;
    int RadioButtonHeight() override;
    int RadioButtonInsetX() override;
    int RadioButtonInsetY() override;
    void DrawRadioButton(yRegion* region, int w, int h, const char* text, bool enabled,
                         bool highlighted, bool pressed, bool checked) override;
    int CheckButtonWidth(const char* text) override;
    int CheckButtonHeight() override;
    int CheckButtonInsetX() override;
    int CheckButtonInsetY() override;
    void DrawCheckButton(yRegion* region, int w, int h, const char* text, bool enabled,
                         bool highlighted, bool pressed, bool checked) override;
    int ItemHeight() override;
    int ItemWidth(const char* text) override;
    uint32_t GetItemBackground() override;
    void DrawItem(yRegion* region, int x, int y, int w, int h, const char* text, bool focused,
                  bool selected) override;
    int MenuFrameWidth(int unused, bool raised) override;
    int MenuFrameHeight(int unused, bool raised) override;
    void DrawMenuFrame(yRegion* region, int w, int h, int unused, bool raised) override;
    // Kind 4 is a separator: it returns 3 before the text is looked at.
    int MenuEntryWidth(int kind, int unused, const char* text) override;
    int MenuEntryHeight(int kind) override;
    // For a separator, vertical makes the line upright; for kind 3 it leaves out the arrow.
    void DrawMenuEntry(yRegion* region, int w, int h, int kind, bool vertical, const char* text,
                       bool checked, int unused, bool selected) override;
    yFont* GetFont() override;
    uint32_t GetBackground() override;
    uint32_t GetForeground() override;

    ~yToolsLookBad() override;

protected:
    // Text at (x, y) on background over the area (ax, ay, aw, ah): the area
    // around the text is filled, and under the text too when the font is
    // transparent.
    void DrawTextOn(yRegion* region, int x, int y, const char* text, int ax, int ay, int aw,
                    int ah);
    // The ring on the widget's edge: solid, or dashed in both colours when highlighted.
    void OuterFrame(yRegion* region, int w, int h, bool highlighted);
    // The ring next to it; a pressed widget has it in the background colour.
    void InnerFrame(yRegion* region, int w, int h, bool pressed);
    // Has to follow the rest of the widget's drawing, which would cover it.
    void Cross(yRegion* region, int w, int h);
    // The common body of the radio and check buttons; radio picks a filled square as the mark,
    // otherwise it is two diagonals.
    void DrawBoxButton(yRegion* region, int w, int h, const char* text, bool enabled,
                       bool highlighted, bool pressed, bool checked, bool radio);

    // Pixel values handed to the driver's drawing calls as they are. The background also serves as
    // the pointer's key, so with two equal values the arrow could not be told from its
    // surroundings.
    uint32_t foreground;
    uint32_t background;
    // Borrowed, and used without a null check; it has to outlive the look's last measuring or
    // drawing call.
    yFont* font;
    // Owned; null until an Init has succeeded.
    yBitmap* pointer;
    // Borrowed; Init makes the pointer bitmap through it.
    yGraphics* display;
};
