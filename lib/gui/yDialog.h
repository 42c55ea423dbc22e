// The framed window of the toolkit: a frame and client area measured by the
// look, with a title bar, control buttons and scroll bars chosen by style
// bits (yDialogStyle). A dialog that closes while active hands the keyboard
// back to the window that was active when it was made.
#pragma once

#include <cstdint>

#include "lib/gui/yButton.h"

class yToolsLook;
class ySpecialButton;
class yScrollBar;
class yTitleText;

class yDialog : public yButton {
public:
    yDialog();
    // title may be null (a title bar then shows an empty text).
    bool Create(yWindow* parent, int x, int y, yToolsLook* look, uint32_t style, const char* title,
                int clientWidth, int clientHeight, int minWidth, int minHeight, uint32_t flags,
                int level, yRegion* display);
    void Close() override;
    void Resize(int width, int height) override;
    bool HandleInput(int x, int y, bool inside, uint32_t buttons, bool* handled, int* key) override;
    void Draw(yRegion* region) override;
    bool GetBackgroundColor(uint32_t* pixel) override;

    void RestoreActivation();
    void SetClientSize(int width, int height);
    bool TakeCloseClick();

    yToolsLook* look;
    ySpecialButton* closeButton;
    ySpecialButton* toBackButton;
    ySpecialButton* toFrontButton;
    ySpecialButton* resizeGrip;
    ySpecialButton* maximizeButton;
    yScrollBar* verticalBar;
    yScrollBar* horizontalBar;
    yTitleText* title;
    uint32_t previousActive;
    uint32_t style;
    int clientX;
    int clientY;
    int clientWidth;
    int clientHeight;
    int dragX;  // -1 while the title is not dragged
    int dragY;
    bool keepTitleHighlighted;

private:
    bool MakeButton(ySpecialButton** out, int x, int y, int kind);
};
