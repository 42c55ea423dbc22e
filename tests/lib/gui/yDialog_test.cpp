/*
 * Builds dialogs and their controls on a 200 x 150 root window, feeds them mouse states and
 * compares geometry and state with numbers worked out by hand. A click is a press and a release at
 * one point, and holding a button is the same press repeated, since each Mouse call hands over one
 * pointer state. The expected sizes rest on the look: characters 5 pixels wide, bar parts and
 * title buttons 12 across, a normal frame of 3. Windows share the root and the front one takes the
 * mouse, so a window to be clicked must not be covered.
 */
#include "lib/gui/yDialog.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "lib/gui/yBackgroundWindow.h"
#include "lib/gui/yButtonGroup.h"
#include "lib/gui/yEditText.h"
#include "lib/gui/yFixedText.h"
#include "lib/gui/yMLTextWindow.h"
#include "lib/gui/yRadioButton.h"
#include "lib/gui/yScrollBar.h"
#include "lib/gui/ySpecialButton.h"
#include "lib/gui/yToolsLookBad.h"
#include "tests/lib/gui/yGuiTestKit.h"
#include "tests/lib/gui/yWidgetFixture.h"
#include "tests/support/yGolden.h"
#include "tests/support/yTestStep.h"

namespace {

class DialogTest : public yWidgetFixture {
protected:
    DialogTest() : yWidgetFixture(200, 150) {}
    // A point in root coordinates of a window's point.
    static void ToRoot(yWindow* w, int* x, int* y)
    {
        // The root has no parent, so the loop ends there without adding the root's own position.
        // With a title at (15, 3) in a dialog at (20, 20), the point (5, 3) becomes (40, 26).
        for (; w->GetParent(); w = w->GetParent()) {
            *x += w->GetX1();
            *y += w->GetY1();
        }
    }
    void ClickOn(yWindow* w)
    {
        int x = w->GetWidth() / 2, y = w->GetHeight() / 2;
        ToRoot(w, &x, &y);
        Mouse(x, y, true);
        Mouse(x, y, false);
    }
};

yScrollBar* Bar(yWindow* parent, yToolsLook* look, int orientation, int length, int position,
                int maximum, int page)
{
    auto* b = new yScrollBar;
    // Position comes before maximum here, unlike in the Case rows below. The 3 is the arrow step
    // that ScrollBarInput counts on.
    EXPECT_TRUE(b->Create(parent, 0, 0, look, orientation, length, position, maximum, 3, 10, page,
                          0, 0, nullptr));
    return b;
}

TEST_F(DialogTest, ScrollBarLayout)
{
    struct Case {
        // With a page the thumb is page * track / (maximum + page) long, but at least 12: length
        // 100, maximum 30 and page 10 give 10 * 76 / 40 = 19. The shortest bar, 37, holds two
        // arrows, a minimum thumb and one pixel to move in.
        int orientation, length, maximum, page, position;
        // The thumb's offset is its free room times position / maximum, with half the maximum
        // added for rounding. At position 50 of 99 the room is 76 - 12 = 64, so (3200 + 49) / 99 =
        // 32 and the thumb starts at 44. A maximum of 0 leaves nothing to divide by, and the thumb
        // is centred.
        int barLength, thumbStart, thumbLength;
    } cases[] = {
        // track = length - 24; thumb at 12 + offset
        {kScrollVertical, 100, 0, 0, 0, 100, 12 + (76 - 12 + 1) / 2, 12},  // centred
        {kScrollVertical, 100, 99, 0, 0, 100, 12, 12},                     // minimum thumb
        {kScrollVertical, 100, 99, 0, 99, 100, 12 + 64, 12},
        {kScrollVertical, 100, 99, 0, 50, 100, 12 + (64 * 50 + 49) / 99, 12},
        {kScrollVertical, 100, 30, 10, 0, 100, 12, 10 * 76 / 40},
        {kScrollVertical, 100, 30, 10, 30, 100, 12 + 76 - 19, 19},
        {kScrollHorizontal, 80, 10, 90, 5, 80, 12 + (6 * 5 + 5) / 10, 50},
        {kScrollVertical, 10, 5, 0, 0, 37, 12, 12},           // at least 37 long
        {kScrollVertical, 100, -4, -2, 7, 100, 12 + 32, 12},  // negatives become 0
    };
    for (const Case& c : cases) {
        yScrollBar* b = Bar(root, &look, c.orientation, c.length, c.position, c.maximum, c.page);
        const bool v = c.orientation == kScrollVertical;
        EXPECT_EQ(v ? b->GetHeight() : b->GetWidth(), c.barLength);
        EXPECT_EQ(v ? b->GetWidth() : b->GetHeight(), 12);
        EXPECT_EQ(v ? b->thumb->GetY1() : b->thumb->GetX1(), c.thumbStart)
            << c.length << " " << c.maximum << " " << c.position;
        EXPECT_EQ(v ? b->thumb->GetHeight() : b->thumb->GetWidth(), c.thumbLength) << c.maximum;
        EXPECT_EQ(v ? b->secondArrow->GetY1() : b->secondArrow->GetX1(), c.barLength - 12);
        b->Close();
        delete b;
    }
    // SetMaximum keeps the position; SetPosition clamps.
    yScrollBar* b = Bar(root, &look, kScrollVertical, 100, 50, 99, 0);
    b->SetMaximum(10);
    EXPECT_EQ(b->GetPosition(), 50);
    b->SetPosition(50);
    EXPECT_EQ(b->GetPosition(), 10);
    b->SetPosition(-3);
    EXPECT_EQ(b->GetPosition(), 0);
    b->SetLength(20);
    EXPECT_EQ(b->GetHeight(), 37);
    b->Disable();
    EXPECT_FALSE(b->IsEnabled() || b->thumb->IsEnabled() || b->firstArrow->IsEnabled());
    b->Enable();
    EXPECT_TRUE(b->IsEnabled() && b->thumb->IsEnabled() && b->secondArrow->IsEnabled());
}

TEST_F(DialogTest, ScrollBarInput)
{
    yScrollBar* b = Bar(root, &look, kScrollVertical, 100, 0, 20, 0);
    b->Move(50, 10);
    // Holding the second arrow n steps moves by n * step, clamped.
    Mouse(55, 10 + 94, true);
    // Counting starts at 1 because the press above has already moved the bar by 3. The position is
    // 18 at i = 5 and stays at 20 from i = 6 on.
    for (int i = 1; i < 10; ++i) {
        Mouse(55, 10 + 94, true);
        EXPECT_EQ(b->GetPosition(), std::min(3 * (i + 1), 20)) << i;
    }
    Mouse(55, 10 + 94, false);
    for (int i = 0; i < 3; ++i)
        Mouse(55, 15, true);  // the first arrow
    Mouse(55, 15, false);
    EXPECT_EQ(b->GetPosition(), 20 - 9);
    // Dragging the thumb: the position follows the pointer along the track.
    b->SetPosition(0);
    Mouse(55, 10 + 12 + 6, true);  // grab the thumb's middle
    EXPECT_TRUE(b->thumb->IsPressed());
    // The thumb keeps its place under the pointer and has 64 pixels of room for 20 positions.
    // Moving 32 pixels gives (32 + 640) / 64 = 10, where the first 32 is half the room, for
    // rounding.
    Mouse(55, 10 + 12 + 6 + 32, true);
    EXPECT_EQ(b->GetPosition(), (32 + 32 * 20) / 64);
    Mouse(55, 10 + 200, true);  // far below: clamped to the end
    EXPECT_EQ(b->GetPosition(), 20);
    Mouse(55, 10 + 200, false);
    EXPECT_EQ(b->dragOffset, -1);
    EXPECT_EQ(b->thumb->GetY1(), 12 + 64);
    // Holding the track pages towards the pointer and stops there.
    b->SetPosition(0);
    for (int i = 0; i < 20; ++i)
        Mouse(55, 10 + 60, true);
    EXPECT_TRUE(b->paging);
    // Position 13 puts the thumb at 12 + (64 * 13 + 10) / 20 = 54 and its middle at 60, under the
    // pointer. Positions 12 and 14 are 4 and 3 pixels off, so the tolerance of 1 admits only this
    // stop.
    const int thumbMiddle = b->thumb->GetY1() + 6;
    EXPECT_LE(std::abs(thumbMiddle - 60), 1);
    Mouse(55, 10 + 60, false);
    EXPECT_FALSE(b->paging);
}

TEST_F(DialogTest, SizesAndClientRectangles)
{
    struct Case {
        uint32_t style;
        const char* title;
        // The minimum is an outer size: 80 x 60 leaves 74 x 54 inside the frame. Parts can also
        // push the client past the size asked for. Style 0x7E needs five buttons of 12 and 19
        // characters of 5 plus 4, so the client is 159 wide instead of 10; a vertical bar raises
        // its height to 37.
        int clientW, clientH, minW, minH;
        // clientY shows the title bar's height below the 3 pixel frame: 15 - 3 = 12 with a button
        // in it, 14 - 3 = 11 with the title alone.
        int width, height, clientX, clientY, gotClientW, gotClientH;
    } cases[] = {
        {0, nullptr, 50, 30, 0, 0, 56, 36, 3, 3, 50, 30},
        {kDialogThinFrame, nullptr, 50, 30, 0, 0, 54, 34, 2, 2, 50, 30},
        {0, nullptr, 50, 30, 80, 60, 80, 60, 3, 3, 74, 54},
        {0x42, "Title", 50, 30, 0, 0, 56, 30 + 18, 3, 15, 50, 30},
        {0x42, nullptr, 1, 1, 0, 0, 19, 19, 3, 15, 13, 1},
        {0x7E, "A rather long title", 10, 10, 0, 0, 6 + 60 + 19 * 5 + 4, 28, 3, 15, 6 + 60 + 99 - 6,
         10},
        {0x140, "T", 40, 10, 0, 0, 40 + 6 + 12, 37 + 17, 3, 14, 40, 37},
        {0x200, nullptr, 10, 10, 0, 0, 37 + 6, 10 + 6 + 12, 3, 3, 37, 10},
    };
    for (const Case& c : cases) {
        auto* d = new yDialog;
        ASSERT_TRUE(d->Create(root, 5, 5, &look, c.style, c.title, c.clientW, c.clientH, c.minW,
                              c.minH, 0, 0, nullptr));
        const std::string what = std::to_string(c.style) + (c.title ? c.title : "");
        EXPECT_EQ(d->GetWidth(), c.width) << what;
        EXPECT_EQ(d->GetHeight(), c.height) << what;
        EXPECT_EQ(d->clientX, c.clientX) << what;
        EXPECT_EQ(d->clientY, c.clientY) << what;
        EXPECT_EQ(d->clientWidth, c.gotClientW) << what;
        EXPECT_EQ(d->clientHeight, c.gotClientH) << what;
        EXPECT_EQ(d->insetX, look.DialogFrameWidth(c.style));
        // Parts by style bits; a title bar without a text gets an empty title.
        EXPECT_EQ(d->closeButton != nullptr, (c.style & kDialogClose) != 0) << what;
        EXPECT_EQ(d->resizeGrip != nullptr, (c.style & kDialogResizeGrip) != 0) << what;
        EXPECT_EQ(d->title != nullptr, (c.style & kDialogTitle) != 0) << what;
        if (d->title) {
            EXPECT_STREQ(d->title->GetText(), c.title ? c.title : "");
            EXPECT_EQ(d->title->GetX1(), d->closeButton ? 3 + 12 : 3);
        }
        if (d->verticalBar) {
            EXPECT_EQ(d->verticalBar->GetX1(), d->clientX + d->clientWidth);
            EXPECT_EQ(d->verticalBar->GetHeight(), d->clientHeight);
        }
        if (d->horizontalBar) {
            EXPECT_EQ(d->horizontalBar->GetY1(), d->clientY + d->clientHeight);
            EXPECT_EQ(d->horizontalBar->GetWidth(), d->clientWidth);
        }
        d->Close();
        delete d;
    }
    // The right-hand buttons from the right: grip, maximize, to front, to back.
    auto* d = new yDialog;
    ASSERT_TRUE(d->Create(root, 0, 0, &look, 0x3E, nullptr, 100, 20, 0, 0, 0, 0, nullptr));
    EXPECT_EQ(d->resizeGrip->GetX1(), 106 - 3 - 12);
    EXPECT_EQ(d->maximizeButton->GetX1(), 106 - 3 - 24);
    EXPECT_EQ(d->toFrontButton->GetX1(), 106 - 3 - 36);
    EXPECT_EQ(d->toBackButton->GetX1(), 106 - 3 - 48);
    // Resize moves the right-hand parts and the client along.
    d->SetClientSize(120, 30);
    EXPECT_EQ(d->GetWidth(), 126);
    EXPECT_EQ(d->clientWidth, 120);
    EXPECT_EQ(d->clientHeight, 30);
    EXPECT_EQ(d->resizeGrip->GetX1(), 126 - 3 - 12);
    EXPECT_EQ(d->closeButton->GetX1(), 3);
}

TEST_F(DialogTest, FocusHandBack)
{
    auto* menu = new yTextButtonGroup;
    const char* texts[] = {"New", "Load", "Quit"};
    ASSERT_TRUE(menu->Create(root, 10, 10, &look, 3, texts, 0, nullptr, -1, -1, 0, 0, nullptr));
    menu->buttons[1]->Activate();
    auto* d = new yDialog;
    ASSERT_TRUE(d->Create(root, 50, 50, &look, 0x42, "Sure?", 40, 20, 0, 0, 0, 1, nullptr));
    // The dialog keeps the id of the window that was active at its creation, not a pointer. An id
    // may later name nothing, as in the last case below, where a pointer would dangle.
    EXPECT_EQ(d->previousActive, menu->buttons[1]->GetId());
    EXPECT_TRUE(d->IsActive());  // the chain ends at its newest part
    d->Close();
    delete d;
    EXPECT_EQ(root->FindActive(), menu->buttons[1]);  // the menu has the keys again

    // Closed while inactive: the activation stays where it is.
    d = new yDialog;
    ASSERT_TRUE(d->Create(root, 50, 50, &look, 0, nullptr, 40, 20, 0, 0, 0, 1, nullptr));
    // This makes d inactive before it closes. Otherwise Close would hand the keys back to
    // buttons[1], which was active when d was created.
    menu->buttons[2]->Activate();
    d->Close();
    delete d;
    EXPECT_EQ(root->FindActive(), menu->buttons[2]);

    // The window recorded is gone: nothing is activated.
    auto* other = new yDialog;
    ASSERT_TRUE(other->Create(root, 0, 0, &look, 0, nullptr, 10, 10, 0, 0, 0, 0, nullptr));
    d = new yDialog;
    ASSERT_TRUE(d->Create(root, 50, 50, &look, 0x2, nullptr, 40, 20, 0, 0, 0, 1, nullptr));
    other->Close();
    delete other;
    // A close button ending its dialog inside the pass.
    ClickOn(d->closeButton);
    EXPECT_TRUE(d->TakeCloseClick());
    EXPECT_FALSE(d->TakeCloseClick());
    // The closing is left to the pass that the next Mouse call runs, so d is not used after that.
    d->CloseLater();
    Mouse(0, 0, false);
    EXPECT_EQ(root->FindActive(), root);
}

TEST_F(DialogTest, TitleDragAndControlButtons)
{
    auto* back = new yDialog;
    ASSERT_TRUE(back->Create(root, 100, 80, &look, 0, nullptr, 30, 30, 0, 0, 0, 0, nullptr));
    auto* d = new yDialog;
    ASSERT_TRUE(d->Create(root, 20, 20, &look, 0x1FE, "Drag", 60, 40, 0, 0, 0, 0, nullptr));
    root->Update();
    int tx = 5, ty = 3;
    ToRoot(d->title, &tx, &ty);
    Mouse(tx, ty, true);
    Mouse(tx + 10, ty + 5, true);
    EXPECT_EQ(d->GetX1(), 30);
    EXPECT_EQ(d->GetY1(), 25);
    Mouse(250, ty + 5, true);  // outside the parent: stays
    EXPECT_EQ(d->GetX1(), 30);
    Mouse(tx + 10, ty + 5, false);
    EXPECT_EQ(d->dragX, -1);
    EXPECT_TRUE(d->title->IsHighlighted());
    back->Activate();
    Mouse(0, 149, false);
    EXPECT_FALSE(d->title->IsHighlighted());

    // Child order is depth order: the last child is in front, the first at the back.
    EXPECT_EQ(root->GetLastChild(), d);
    ClickOn(d->toBackButton);
    EXPECT_EQ(root->GetFirstChild(), d);
    EXPECT_TRUE(back->IsActive());  // the sibling behind of the same level took the keys
    ClickOn(d->toFrontButton);
    EXPECT_EQ(root->GetLastChild(), d);
    ClickOn(d->maximizeButton);
    // A maximized dialog hangs its 3 pixel frame outside the parent, so its inside fills the
    // parent exactly: 200 + 2 * 3 by 150 + 2 * 3.
    EXPECT_EQ(d->GetX1(), -3);
    EXPECT_EQ(d->GetY1(), -3);
    EXPECT_EQ(d->GetWidth(), 206);
    EXPECT_EQ(d->GetHeight(), 156);
    EXPECT_EQ(d->verticalBar->GetX1(), d->clientX + d->clientWidth);
    // The grip's centre follows the pointer while the bottom edge stays.
    d->Move(20, 40);
    d->SetClientSize(60, 40);
    const int bottom = d->GetY2();
    int gx = 6, gy = 6;
    ToRoot(d->resizeGrip, &gx, &gy);
    Mouse(gx, gy, true);
    // The grip sits in the title bar, so pulling it up makes the dialog taller. Eight pixels up
    // turn a client height of 40 into 48, and the top edge moves from 40 to 32.
    Mouse(gx + 10, gy - 8, true);
    EXPECT_EQ(d->clientWidth, 70);
    EXPECT_EQ(d->clientHeight, 48);
    EXPECT_EQ(d->GetY2(), bottom);
    Mouse(gx + 10, gy - 8, false);
}

TEST_F(DialogTest, ButtonGroups)
{
    // A look whose text buttons are 20 high.
    struct TallLook : yToolsLookBad {
        int TextButtonHeight() override { return 20; }
    } tall;
    ASSERT_TRUE(tall.Init(0x0000, 0xFFFF, &font, &s.driver));
    const char* texts[] = {"One", "Two", "Three"};
    auto* g = new yTextButtonGroup;
    ASSERT_TRUE(g->Create(root, 0, 0, &tall, 3, texts, 0, nullptr, 4, 2, 0, 0, nullptr));
    // Three buttons have four gaps of 2, because a gap also lies above the first and below the
    // last. The longest text sets the common width: "Three" needs 5 * 5 + 6 = 31, and the shorter
    // "One" gets the same.
    EXPECT_EQ(g->clientHeight, 3 * 20 + 4 * 2);
    EXPECT_EQ(g->clientWidth, 5 * 5 + 6 + 2 * 4);
    EXPECT_EQ(g->buttons[2]->GetY1(), 3 + 2 * 20 + 3 * 2);
    EXPECT_EQ(g->buttons[0]->GetWidth(), 5 * 5 + 6);
    EXPECT_EQ(g->TakeClicked(), -1);
    ClickOn(g->buttons[1]);
    EXPECT_EQ(g->TakeClicked(), 1);
    EXPECT_EQ(g->TakeClicked(), -1);
    // A title wider than the buttons: they take the client width.
    auto* t = new yTextButtonGroup;
    ASSERT_TRUE(
        t->Create(root, 60, 0, &look, 2, texts, 0x40, "A wide title", -1, -1, 0, 0, nullptr));
    EXPECT_EQ(t->buttons[0]->GetWidth(), t->clientWidth - 4);
    // g uses tall, a local that ends with this test while the root lives on in the fixture, so g
    // must go here.
    g->Close();
    delete g;

    auto* r = new yRadioButtonGroup;
    ASSERT_TRUE(r->Create(root, 0, 60, &look, 3, texts, 1, 0, nullptr, -1, -1, 0, 0, nullptr));
    EXPECT_TRUE(r->buttons[1]->IsChecked());
    ClickOn(r->buttons[2]);
    EXPECT_TRUE(r->changed);
    EXPECT_EQ(r->checked, 2);
    EXPECT_FALSE(r->buttons[1]->IsChecked());
    EXPECT_TRUE(r->buttons[2]->IsChecked());
    for (int bad : {-1, 3, 1000}) {
        r->SetChecked(bad);  // outside the group: ignored
        EXPECT_EQ(r->checked, 2);
    }
    EXPECT_TRUE(r->buttons[2]->IsChecked());
    r->Close();
    delete r;
    // A checked index outside the group at creation checks nothing; the first
    // click then checks one without touching anything outside the array.
    for (int bad : {-5, 3}) {
        r = new yRadioButtonGroup;
        ASSERT_TRUE(
            r->Create(root, 0, 60, &look, 3, texts, bad, 0, nullptr, -1, -1, 0, 0, nullptr));
        for (int i = 0; i < 3; ++i)
            EXPECT_FALSE(r->buttons[i]->IsChecked());
        ClickOn(r->buttons[0]);
        EXPECT_EQ(r->checked, 0);
        EXPECT_TRUE(r->buttons[0]->IsChecked());
        r->Close();
        delete r;
    }
}

TEST_F(DialogTest, RadioAndCheckButtons)
{
    auto* radio = new yRadioButton;
    ASSERT_TRUE(radio->Create(root, 0, 0, &look, "radio", 0, false, 0, 0, -1, -1, 0, 0, nullptr));
    EXPECT_EQ(radio->GetWidth(), 13 + 25 + 3);
    EXPECT_EQ(radio->GetHeight(), 13);
    auto* check = new yCheckButton;
    ASSERT_TRUE(check->Create(root, 0, 20, &look, "check", 0, false, 0, 0, -1, -1, 0, 0, nullptr));
    std::vector<bool> states;
    for (int i = 0; i < 3; ++i) {
        ClickOn(check);
        states.push_back(check->IsChecked());
    }
    EXPECT_EQ(states, (std::vector<bool>{true, false, true}));  // once per click
    // The check button uses up its own click when it toggles, whereas the radio button below
    // leaves the latch set for its owner to read.
    EXPECT_FALSE(check->clicked);
    ClickOn(radio);
    EXPECT_FALSE(radio->IsChecked());  // a plain radio button only sets its latch
    EXPECT_TRUE(radio->clicked);
}

TEST_F(DialogTest, ScrollableText)
{
    std::string text;
    for (int i = 0; i < 50; ++i)
        text += "line " + std::to_string(i) + "\n";
    auto* w = new yMLTextWindow;
    ASSERT_TRUE(w->Create(root, 0, 0, &look, kDialogVerticalBar | 0x42, "Help", text.c_str(), 0, 0,
                          0, 150, 120, 0, 0, nullptr));
    // The final line feed opens an empty 51st line. The bar's maximum is one less than the line
    // count, so even the last line can be scrolled to the top.
    EXPECT_EQ(w->GetLineCount(), 51);
    EXPECT_EQ(w->verticalBar->GetMaximum(), 50);
    EXPECT_EQ(w->text->GetWidth(), w->clientWidth);
    EXPECT_EQ(w->text->GetHeight(), w->clientHeight);
    EXPECT_EQ(w->verticalBar->pageStep, w->clientHeight / 9);
    w->SetText("");
    for (int i = 0; i < 50; ++i)
        w->AppendText(i < 49 ? "a line\n" : "a line");
    EXPECT_EQ(w->GetLineCount(), 50);
    EXPECT_EQ(w->verticalBar->GetMaximum(), 49);  // the setters keep the bar in step
    // The creation text fixed the capacity at 10 * 7 + 40 * 8 = 390 characters. Emptying the
    // window keeps it, and the 49 * 7 + 6 = 349 characters appended fit.
    EXPECT_EQ(w->GetMaxLength(), int(text.size()));
    auto* h = new yMLTextWindow;
    text.pop_back();  // 50 lines, no final line feed
    ASSERT_TRUE(h->Create(root, 0, 0, &look, kDialogVerticalBar, nullptr, text.c_str(), 0, 0, 0,
                          150, 120, 0, 1, nullptr));
    EXPECT_EQ(h->verticalBar->GetMaximum(), 49);
    h->verticalBar->SetPosition(10);
    // The pass carries the bar's position over to the text. SetFirstLine below works the other way
    // and needs no pass.
    Mouse(199, 149, false);
    EXPECT_EQ(h->GetFirstLine(), 10);  // the text from its eleventh line
    root->Update();
    h->SetFirstLine(3);
    EXPECT_EQ(h->verticalBar->GetPosition(), 3);
    // Sized by the text when no minimum is given.
    auto* fit = new yMLTextWindow;
    ASSERT_TRUE(
        fit->Create(root, 0, 0, &look, 0, nullptr, "ab\ncdef\n", 0, 0, 0, 0, 0, 0, 0, nullptr));
    // Four characters of 5 plus 2 make 22. The height counts two lines: the final line feed adds
    // none here, although GetLineCount above counted an empty last line.
    EXPECT_EQ(fit->clientWidth, 22);
    EXPECT_EQ(fit->clientHeight, look.MultiLineTextHeight(2));
}

}  // namespace
