// The look: widgets keep state, the look decides every size and every pixel.
// Widgets pass their state in (enabled, highlighted and pressed from the
// button, active from the window's Active bit, checked from radio and check
// buttons). The virtual operations keep this order.
#pragma once

#include <cstdint>

class yRegion;
class yBitmap;
class yFont;

// Scroll-bar orientations.
constexpr int kScrollVertical = 0;
// The bar sizes below treat any value but kScrollVertical as horizontal, whereas
// yScrollBar::Create turns any value but this one into vertical before it asks for them.
constexpr int kScrollHorizontal = 1;

// Dialog style bits.
enum yDialogStyle : uint32_t {
    // Each style is a separate bit, so they combine with |. The whole set is handed to the frame
    // and inset methods, which lets a look vary its borders by style.
    kDialogThinFrame = 0x1,
    kDialogClose = 0x2,
    kDialogToBack = 0x4,
    kDialogToFront = 0x8,
    kDialogResizeGrip = 0x10,
    kDialogMaximize = 0x20,
    // Adds the title text to the row that the control buttons share; the row exists without it
    // when a button bit is set.
    kDialogTitle = 0x40,
    kDialogMovable = 0x80,
    // Widens the dialog by the bar's thickness and also raises the minimum client height, so that
    // the bar's arrows and thumb fit.
    kDialogVerticalBar = 0x100,
    kDialogHorizontalBar = 0x200,
};

// Special-button kinds.
enum ySpecialButtonKind : int {
    // A look must accept all these kinds in its SpecialButton methods, since scroll bars and title
    // rows ask for sizes by kind, even before a button is created.
    kSpecialArrowUp = 0,
    kSpecialArrowDown = 1,
    kSpecialArrowLeft = 2,
    kSpecialArrowRight = 3,
    kSpecialThumbHorizontal = 4,
    kSpecialThumbVertical = 5,
    kSpecialClose = 6,
    kSpecialToBack = 7,
    kSpecialToFront = 8,
    kSpecialResizeGrip = 9,
    kSpecialMaximize = 10,
};

// A concrete look implements the pure virtual methods; the layout methods further down combine
// their results. Widgets such as scroll bars and special buttons read their sizes when created, so
// a look whose measures change later does not resize existing windows by itself.
class yToolsLook {
public:
    yToolsLook() = default;

    // The mouse pointer reads the bitmap's size and keeps the pointer without owning it, so it
    // must not be null and must outlive the pointer window.
    virtual yBitmap* GetPointerBitmap() = 0;
    virtual uint32_t GetPointerKey() = 0;
    // The hot spot is counted from the bitmap's top left corner and copied once when the pointer
    // is created.
    virtual int GetPointerHotX() = 0;
    virtual int GetPointerHotY() = 0;
    virtual uint32_t GetDesktopColor() = 0;
    virtual int FixedTextWidth(const char* text) = 0;
    virtual int FixedTextHeight() = 0;
    virtual int FixedTextInsetX() = 0;
    virtual int FixedTextInsetY() = 0;
    virtual void DrawFixedText(yRegion* region, int w, int h, const char* text, bool enabled) = 0;
    virtual int MultiLineTextWidth(const char* text) = 0;
    virtual int MultiLineTextHeight(int lines) = 0;
    virtual int MultiLineTextInsetX() = 0;
    virtual int MultiLineTextInsetY() = 0;
    virtual void DrawMultiLineText(yRegion* region, int w, int h, const char* text,
                                   bool enabled) = 0;
    virtual int EditTextWidth(const char* text) = 0;
    virtual int EditTextHeight() = 0;
    virtual int EditTextInsetX() = 0;
    virtual int EditTextInsetY() = 0;
    virtual int EditCharWidth(uint8_t ch) = 0;
    virtual int EditVisibleWidth(int width) = 0;
    virtual int EditTextLeft() = 0;
    virtual void DrawEditText(yRegion* region, int w, int h, const char* text, int textX,
                              bool active, bool enabled, bool highlighted, int cursorX,
                              int cursorWidth) = 0;
    // DialogWidthFor asks this only for a title with text, and adds the result to the frame and
    // button widths.
    virtual int TitleTextWidth(const char* text) = 0;
    virtual int TitleTextHeight() = 0;
    virtual int TitleTextInsetX() = 0;
    virtual int TitleTextInsetY() = 0;
    virtual void DrawTitleText(yRegion* region, int w, const char* text, bool highlighted) = 0;
    virtual int TextButtonWidth(const char* text) = 0;
    virtual int TextButtonHeight() = 0;
    virtual int TextButtonInsetX() = 0;
    virtual int TextButtonInsetY() = 0;
    virtual void DrawTextButton(yRegion* region, int w, int h, const char* text, bool enabled,
                                bool highlighted, bool pressed) = 0;
    // Also the source of the scroll bar's minimum sizes: a thumb's length along the bar is the
    // shortest it can be drawn, and the arrows keep theirs.
    virtual int SpecialButtonWidth(int kind) = 0;
    virtual int SpecialButtonHeight(int kind) = 0;
    virtual int SpecialButtonInsetX(int kind) = 0;
    virtual int SpecialButtonInsetY(int kind) = 0;
    // The size passed may exceed the one reported for a thumb, because the scroll bar stretches it
    // along the track.
    virtual void DrawSpecialButton(yRegion* region, int w, int h, int kind, bool enabled,
                                   bool highlighted, bool pressed) = 0;
    virtual int ScrollBarInsetX() = 0;
    virtual int ScrollBarInsetY() = 0;
    // Draws only the bar itself, as the arrows and thumb are child windows with their own drawing.
    // Here pressed means that the track is held.
    virtual void DrawScrollBar(yRegion* region, int w, int h, int orientation, bool enabled,
                               bool pressed) = 0;
    // The thickness of one side; the layout methods count it twice.
    virtual int DialogFrameWidth(uint32_t style) = 0;
    virtual int DialogFrameHeight(uint32_t style) = 0;
    // The gap between frame and client area on one side, likewise counted twice.
    virtual int DialogClientInsetX(uint32_t style) = 0;
    virtual int DialogClientInsetY(uint32_t style) = 0;
    virtual int DialogMarginX() = 0;
    virtual int DialogMarginY() = 0;
    virtual void DrawDialog(yRegion* region, int w, int h, uint32_t style, int clientX, int clientY,
                            int clientW, int clientH) = 0;
    virtual bool GetDialogBackground(uint32_t* pixel) = 0;
    // Radio buttons pass an empty string for a null label, so the result must also suit a button
    // without text.
    virtual int RadioButtonWidth(const char* text) = 0;
    virtual int RadioButtonHeight() = 0;
    // Used when the creator passes a negative inset.
    virtual int RadioButtonInsetX() = 0;
    virtual int RadioButtonInsetY() = 0;
    // The box and label are drawn together from the state passed in; the look need not remember
    // which button is checked.
    virtual void DrawRadioButton(yRegion* region, int w, int h, const char* text, bool enabled,
                                 bool highlighted, bool pressed, bool checked) = 0;
    virtual int CheckButtonWidth(const char* text) = 0;
    virtual int CheckButtonHeight() = 0;
    virtual int CheckButtonInsetX() = 0;
    virtual int CheckButtonInsetY() = 0;
    virtual void DrawCheckButton(yRegion* region, int w, int h, const char* text, bool enabled,
                                 bool highlighted, bool pressed, bool checked) = 0;
    virtual int ItemHeight() = 0;
    virtual int ItemWidth(const char* text) = 0;
    virtual uint32_t GetItemBackground() = 0;
    virtual void DrawItem(yRegion* region, int x, int y, int w, int h, const char* text,
                          bool focused, bool selected) = 0;
    virtual int MenuFrameWidth(int unused, bool raised) = 0;
    virtual int MenuFrameHeight(int unused, bool raised) = 0;
    virtual void DrawMenuFrame(yRegion* region, int w, int h, int unused, bool raised) = 0;
    virtual int MenuEntryWidth(int kind, int unused, const char* text) = 0;
    virtual int MenuEntryHeight(int kind) = 0;
    virtual void DrawMenuEntry(yRegion* region, int w, int h, int kind, bool vertical,
                               const char* text, bool checked, int unused, bool selected) = 0;
    virtual yFont* GetFont() = 0;
    virtual uint32_t GetBackground() = 0;
    virtual uint32_t GetForeground() = 0;

    // Virtual, so that a concrete look can be deleted through a pointer to this class.
    virtual ~yToolsLook() = default;

    // Layout maths shared by scroll bars and dialogs.
    int ScrollBarWidth(int orientation);
    // Thickness for a horizontal bar, but for a vertical one the shortest usable length;
    // ScrollBarWidth is the mirror image.
    int ScrollBarHeight(int orientation);
    int DialogClientX(uint32_t style);
    int DialogClientY(uint32_t style);
    // What a dialog needs beyond its client area: borders on both sides plus a vertical bar if the
    // style has one. Subtracting it from a dialog's width gives the client width.
    int DialogExtraWidth(uint32_t style);
    int DialogExtraHeight(uint32_t style);
    // The title may be null. The result is the larger of what the client area and the title row
    // need, so a long title can widen the dialog beyond the client width asked for.
    int DialogWidthFor(uint32_t style, const char* title, int clientWidth);
    int DialogHeightFor(uint32_t style, int clientHeight);

    yToolsLook(const yToolsLook&) = delete;
    yToolsLook& operator=(const yToolsLook&) = delete;

private:
    // Height of the title row and width of its control buttons.
    int TitleRowHeight(uint32_t style);
    // A plain sum without gaps between the buttons; 0 when the style has none.
    int ControlButtonsWidth(uint32_t style);
};
