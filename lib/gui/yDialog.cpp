/*
 * Builds a framed window on top of a button, lays out its title bar controls and scroll bars, and
 * turns presses on them into moves, resizes and changes of stacking order. Create measures through
 * the look, places the children the style asks for and backs out through Close on failure.
 * HandleInput reads the press state of those children and ends in Move, Resize or SetClientSize;
 * Resize then shifts the children by the change in size. Controls the style leaves out stay null,
 * so later code tests each pointer before using it.
 */
#include "lib/gui/yDialog.h"

#include <algorithm>

#include "lib/base/yError.h"
#include "lib/base/yNewInit.h"
#include "lib/gui/yFixedText.h"
#include "lib/gui/yScrollBar.h"
#include "lib/gui/ySpecialButton.h"
#include "lib/gui/yToolsLook.h"

namespace {

// A latch read once.
bool TakeClick(yButton* b)
{
    // A null button counts as not clicked, so callers need not know whether the style made it.
    if (!b || !b->clicked)
        return false;
    b->clicked = false;
    return true;
}

}  // namespace

yDialog::yDialog()
    : look(nullptr),
      closeButton(nullptr),
      toBackButton(nullptr),
      toFrontButton(nullptr),
      resizeGrip(nullptr),
      maximizeButton(nullptr),
      verticalBar(nullptr),
      horizontalBar(nullptr),
      title(nullptr),
      previousActive(0),
      style(0),
      clientX(0),
      clientY(0),
      clientWidth(0),
      clientHeight(0),
      dragX(-1),
      dragY(0),
      keepTitleHighlighted(false)
{
}

// A failure still writes null to *out, so the field never keeps an older pointer.
bool yDialog::MakeButton(ySpecialButton** out, int x, int y, int kind)
{
    *out = NewInit<ySpecialButton>(
        [&](ySpecialButton* b) { return b->Create(this, x, y, look, kind, 0, 0, nullptr); });
    return *out != nullptr;
}

bool yDialog::Create(yWindow* parentWindow, int x, int y, yToolsLook* toolsLook,
                     uint32_t dialogStyle, const char* titleText, int wantWidth, int wantHeight,
                     int minWidth, int minHeight, uint32_t createFlags, int z,
                     yRegion* displayRegion)
{
    look = toolsLook;
    style = dialogStyle;
    dragX = -1;
    closeButton = toBackButton = toFrontButton = resizeGrip = maximizeButton = nullptr;
    verticalBar = horizontalBar = nullptr;
    title = nullptr;
    previousActive = 0;
    keepTitleHighlighted = false;
    const int frameX = look->DialogFrameWidth(style), frameY = look->DialogFrameHeight(style);
    // The minimums apply to the outer size, frame included. The client area gets what remains, so
    // a large minimum makes it bigger than wantWidth by wantHeight.
    const int width = std::max(look->DialogWidthFor(style, titleText, wantWidth), minWidth);
    const int height = std::max(look->DialogHeightFor(style, wantHeight), minHeight);
    clientX = look->DialogClientX(style);
    clientY = look->DialogClientY(style);
    clientWidth = width - look->DialogExtraWidth(style);
    clientHeight = height - look->DialogExtraHeight(style);
    // Looked up before the button is created, so the new dialog cannot be recorded as its own
    // predecessor.
    if (parentWindow) {
        if (yWindow* active = parentWindow->FindActive())
            previousActive = active->GetId();
    }
    if (!yButton::Create(parentWindow, x, y, width, height, frameX, frameY, createFlags, z,
                         displayRegion))
        return false;

    // left and right bound the free part of the title bar: the close button takes from the left,
    // the others from the right, and the title gets the rest. Once ok is false, the remaining
    // children are skipped.
    int left = frameX, right = width - frameX;
    bool ok = true;
    if (ok && (style & kDialogClose)) {
        ok = MakeButton(&closeButton, left, frameY, kSpecialClose);
        if (ok)
            left += closeButton->GetWidth();
    }
    // Placed from the right edge inwards in table order. With a width of 200, a frame of 4 and
    // buttons 16 wide, the grip starts at 180 and the maximize button at 164.
    const struct {
        uint32_t bit;
        int kind;
        ySpecialButton** field;
    } rightButtons[] = {{kDialogResizeGrip, kSpecialResizeGrip, &resizeGrip},
                        {kDialogMaximize, kSpecialMaximize, &maximizeButton},
                        {kDialogToFront, kSpecialToFront, &toFrontButton},
                        {kDialogToBack, kSpecialToBack, &toBackButton}};
    for (const auto& b : rightButtons) {
        if (!ok || !(style & b.bit))
            continue;
        right -= look->SpecialButtonWidth(b.kind);
        ok = MakeButton(b.field, right, frameY, b.kind);
    }
    if (ok && (style & kDialogTitle)) {
        // A title bar without a title text shows an empty one.
        title = NewInit<yTitleText>([&](yTitleText* t) {
            return t->Create(this, left, frameY, look, titleText ? titleText : "", 0, right - left,
                             0, -1, -1, 0, 0, nullptr);
        });
        ok = title != nullptr;
    }
    const int insetX = look->DialogClientInsetX(style), insetY = look->DialogClientInsetY(style);
    // The bars lie outside the client area and its insets and span both insets: a client height of
    // 100 with an inset of 2 gives a vertical bar of 104. Resize computes the same lengths again.
    const struct {
        uint32_t bit;
        int orientation, x, y, length;
        yScrollBar** field;
    } bars[] = {{kDialogVerticalBar, kScrollVertical, clientX + clientWidth + insetX,
                 clientY - insetY, clientHeight + 2 * insetY, &verticalBar},
                {kDialogHorizontalBar, kScrollHorizontal, clientX - insetX,
                 clientY + clientHeight + insetY, clientWidth + 2 * insetX, &horizontalBar}};
    for (const auto& b : bars) {
        if (!ok || !(style & b.bit))
            continue;
        *b.field = NewInit<yScrollBar>([&](yScrollBar* bar) {
            return bar->Create(this, b.x, b.y, look, b.orientation, b.length, 0, 99, 1, 10, 0, 0, 0,
                               nullptr);
        });
        ok = *b.field != nullptr;
    }
    if (!ok) {
        Close();
        return false;
    }
    return true;
}

// Leaves the activation alone when another window has it. The earlier window is kept as an id and
// not as a pointer, so if it has closed meanwhile the lookup finds nothing and no window is
// activated.
void yDialog::RestoreActivation()
{
    if (!IsActive() || !previousActive)
        return;
    if (yWindow* w = FindById(previousActive))
        w->Activate();
}

void yDialog::Close()
{
    // Has to run before yButton::Close, while IsActive can still tell whether this dialog holds
    // the activation.
    RestoreActivation();
    yButton::Close();
    closeButton = toBackButton = toFrontButton = resizeGrip = maximizeButton = nullptr;
    verticalBar = horizontalBar = nullptr;
    title = nullptr;
}

void yDialog::SetClientSize(int width, int height)
{
    // Unlike in Create, the title text does not enter the measurement and no minimum size is
    // applied.
    Resize(look->DialogWidthFor(style, nullptr, width), look->DialogHeightFor(style, height));
}

bool yDialog::TakeCloseClick()
{
    return TakeClick(closeButton);
}

void yDialog::Resize(int width, int height)
{
    const int oldWidth = GetWidth(), oldHeight = GetHeight();
    if (width == oldWidth && height == oldHeight)
        return;
    yButton::Resize(width, height);
    // Taken from the size the button really has now, not from the arguments, so the children stay
    // in line with the frame. Going from 200 to 230 wide gives dw = 30.
    const int dw = GetWidth() - oldWidth, dh = GetHeight() - oldHeight;
    if (dw == 0 && dh == 0)
        return;
    clientWidth += dw;
    clientHeight += dh;
    // Only the controls counted from the right edge move; the close button keeps its place at the
    // left.
    for (ySpecialButton* b : {resizeGrip, maximizeButton, toFrontButton, toBackButton})
        if (b)
            b->Move(b->GetX1() + dw, b->GetY1());
    if (title)
        title->Resize(title->GetWidth() + dw, title->GetHeight());
    if (verticalBar) {
        verticalBar->Move(verticalBar->GetX1() + dw, verticalBar->GetY1());
        verticalBar->SetLength(clientHeight + 2 * look->DialogClientInsetY(style));
    }
    if (horizontalBar) {
        horizontalBar->Move(horizontalBar->GetX1(), horizontalBar->GetY1() + dh);
        horizontalBar->SetLength(clientWidth + 2 * look->DialogClientInsetX(style));
    }
}

bool yDialog::HandleInput(int x, int y, bool inside, uint32_t buttons, bool* handled, int* key)
{
    if (!yButton::HandleInput(x, y, inside, buttons, handled, key))
        return false;
    yWindow* p = GetParent();
    // The pointer in the parent's coordinates, and whether it lies in the parent.
    const int px = x1 + x, py = y1 + y;
    const bool inParent = p && px >= 0 && py >= 0 && px < p->GetWidth() && py < p->GetHeight();
    if (title) {
        title->SetHighlighted(keepTitleHighlighted || IsActive());
        if ((style & kDialogMovable) && title->IsPressed()) {
            // The first step of a drag stores where the title was grabbed. Later steps put that
            // point back under the pointer: grabbed at x = 30, with the dialog at 100 and the
            // pointer now at 45, the move goes to 145 - 30 = 115.
            if (dragX < 0) {
                dragX = x;
                dragY = y;
            }
            if (inParent)
                Move(px - dragX, py - dragY);
        } else {
            dragX = -1;
        }
    }
    // prev is read before ToBack changes the order; a neighbour on another level is not activated.
    if (TakeClick(toBackButton)) {
        if (prev && prev->GetLevel() == level)
            prev->Activate();
        ToBack();
    }
    if (TakeClick(toFrontButton))
        ToFront();
    if (TakeClick(maximizeButton) && p) {
        // The frame is pushed outside the parent on all sides: a 640 by 480 parent and a frame of
        // 4 give a window of 648 by 488 at -4, -4.
        const int frameX = look->DialogFrameWidth(style), frameY = look->DialogFrameHeight(style);
        Move(-frameX, -frameY);
        Resize(p->GetWidth() + 2 * frameX, p->GetHeight() + 2 * frameY);
    }
    if (resizeGrip && resizeGrip->IsPressed() && inParent) {
        // The grip sits in the top right corner, so the lower edge must stay put while the height
        // changes. The new size brings the centre of the grip to the pointer: a grip at 180, 16
        // wide, with the pointer at 198 adds 198 - 180 - 8 = 10 to the client width.
        const int bottom = y2;
        SetClientSize(x + clientWidth - resizeGrip->GetX1() - resizeGrip->GetWidth() / 2,
                      clientHeight - y + resizeGrip->GetY1() + resizeGrip->GetHeight() / 2);
        Move(x1, bottom - GetHeight());
    }
    return true;
}

void yDialog::Draw(yRegion* region)
{
    look->DrawDialog(region, GetWidth(), GetHeight(), style, clientX, clientY, clientWidth,
                     clientHeight);
}

bool yDialog::GetBackgroundColor(uint32_t* pixel)
{
    return look->GetDialogBackground(pixel);
}
