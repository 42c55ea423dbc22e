#include "lib/gui/yButton.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "lib/gfx/yBitmap.h"
#include "lib/gui/yBackgroundWindow.h"
#include "lib/gui/yButtonHighlights.h"
#include "lib/gui/yMousePointer.h"
#include "lib/gui/ySprite.h"
#include "lib/gui/yToolsLookBad.h"
#include "tests/lib/gui/yGuiTestKit.h"
#include "tests/lib/gui/yWidgetFixture.h"
#include "tests/support/yTestStep.h"

namespace {

class CountingButton : public yButton {
public:
    std::vector<int> reasons;
    void StateChanged(int reason) override { reasons.push_back(reason); }
    void Draw(yRegion* region) override { region->Clear(pressed ? 0xFFFF : 0x001F); }
};

class ButtonTest : public yWidgetFixture {
protected:
    ButtonTest() : yWidgetFixture(80, 60) {}
    CountingButton* Make(int x, int y, int w, int h, int inset = 2, int level = 0)
    {
        auto* b = new CountingButton;
        EXPECT_TRUE(b->Create(root, x, y, w, h, inset, inset, 0, level, nullptr));
        return b;
    }
};

TEST_F(ButtonTest, MouseClicks)
{
    struct Row {
        int x, y;
        bool held;
        bool pressed, clicked;
    };
    struct Case {
        const char* what;
        bool enabled;
        bool activated;
        std::vector<Row> rows;
    } cases[] = {
        {"press and release inside",
         true,
         true,
         {{15, 15, true, true, false}, {15, 15, false, false, true}}},
        {"release outside the clickable area",
         true,
         true,
         {{15, 15, true, true, false}, {11, 15, false, false, false}}},
        {"dragged out and back stays pressed",
         true,
         true,
         {{15, 15, true, true, false}, {70, 50, true, true, false}, {14, 14, false, false, true}}},
        {"press on the inset does not press",
         true,
         true,
         {{11, 11, true, false, false}, {15, 15, false, false, false}}},
        {"press outside, release inside",
         true,
         false,
         {{60, 50, true, false, false}, {15, 15, false, false, false}}},
        {"disabled", false, true, {{15, 15, true, false, false}, {15, 15, false, false, false}}},
    };
    for (const Case& c : cases) {
        CountingButton* b = Make(10, 10, 20, 20);
        CountingButton* other = Make(50, 40, 10, 10);
        other->Activate();
        b->SetEnabled(c.enabled);
        Mouse(0, 0, false);
        for (const Row& r : c.rows) {
            Mouse(r.x, r.y, r.held);
            EXPECT_EQ(b->pressed, r.pressed) << c.what << " at " << r.x << "," << r.y;
            EXPECT_EQ(b->clicked, r.clicked) << c.what << " at " << r.x << "," << r.y;
        }
        // A press activates the button even when disabled or on the inset.
        EXPECT_EQ(b->IsActive(), c.activated) << c.what;
        b->Close();
        delete b;
        other->Close();
        delete other;
    }
}

TEST_F(ButtonTest, FrontButtonClaimsTheMouse)
{
    CountingButton* back = Make(10, 10, 30, 30, 0, 0);
    CountingButton* front = Make(20, 20, 30, 30, 0, 1);
    Mouse(25, 25, true);
    EXPECT_TRUE(front->pressed);
    EXPECT_FALSE(back->pressed);
    Mouse(25, 25, false);
    EXPECT_TRUE(front->clicked);
    EXPECT_FALSE(back->clicked);
    EXPECT_FALSE(root->clicked);
    Mouse(5, 5, true);  // the background is a button too
    Mouse(5, 5, false);
    EXPECT_TRUE(root->clicked);
}

TEST_F(ButtonTest, ProgrammaticClicks)
{
    CountingButton* b = Make(10, 10, 20, 20);
    CountingButton* other = Make(50, 40, 10, 10);
    b->Click();
    b->Click();  // two calls, one click
    Step();
    EXPECT_TRUE(b->pressed);
    EXPECT_TRUE(b->IsActive());
    EXPECT_FALSE(other->IsActive());
    b->Click();  // pressed: ignored
    Step();
    EXPECT_FALSE(b->pressed);
    EXPECT_TRUE(b->clicked);
    b->clicked = false;
    Step();
    EXPECT_FALSE(b->clicked);
    EXPECT_EQ(b->reasons, (std::vector<int>{1, 1}));

    // Disabling drops a pending click, before or after the press step.
    for (int steps : {0, 1}) {
        b->Click();
        for (int i = 0; i < steps; ++i)
            Step();
        b->SetEnabled(false);
        EXPECT_FALSE(b->pressed);
        Step();
        Step();
        EXPECT_FALSE(b->clicked) << steps;
        EXPECT_FALSE(b->pressed) << steps;
        b->SetEnabled(true);
    }
    b->SetEnabled(false);
    b->Click();
    Step();
    Step();
    EXPECT_FALSE(b->clicked);
}

TEST_F(ButtonTest, SetEnabledAndHighlighted)
{
    CountingButton* b = Make(10, 10, 20, 20);
    Mouse(15, 15, true);
    ASSERT_TRUE(b->pressed);
    b->clicked = true;
    b->reasons.clear();
    b->SetEnabled(false);
    EXPECT_FALSE(b->pressed);
    EXPECT_FALSE(b->clicked);
    b->SetEnabled(false);
    b->SetHighlighted(true);
    b->SetHighlighted(true);
    EXPECT_EQ(b->reasons, (std::vector<int>{3, 4}));
    // Negative insets become 0.
    auto* c = new CountingButton;
    ASSERT_TRUE(c->Create(root, 0, 0, 5, 5, -3, -1, 0, 0, nullptr));
    EXPECT_EQ(c->insetX, 0);
    EXPECT_EQ(c->insetY, 0);
}

TEST_F(ButtonTest, SpritesAndPointer)
{
    yBitmap* a = nullptr;
    yBitmap* p = nullptr;
    ASSERT_TRUE(s.driver.CreateBitmap(&a, 6, 4));
    ASSERT_TRUE(s.driver.CreateBitmap(&p, 6, 4));
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 6; ++x) {
            a->SetPixel(x, y, x == 0 ? 0x1111 : 0xF800);  // column 0 is the key
            p->SetPixel(x, y, 0x07E0);
        }
    auto* opaque = new ySprite;
    ASSERT_TRUE(opaque->Create(root, 2, 2, a, 0x1111, 0, 0, nullptr));
    auto* keyed = new ySprite;
    ASSERT_TRUE(keyed->Create(root, 12, 2, a, 0x1111, kWindowTransparent, 0, nullptr));
    EXPECT_EQ(keyed->GetWidth(), 6);
    EXPECT_EQ(keyed->GetHeight(), 4);
    auto* button = new ySpriteButton;
    ASSERT_TRUE(button->Create(root, 30, 2, a, p, nullptr, 0x1111, 0, 0, 0, 0, nullptr));
    Step();
    EXPECT_EQ(s.At(2, 2), 0x1111);
    EXPECT_EQ(s.At(12, 2), 0xFFFF);  // the key shows the background
    EXPECT_EQ(s.At(13, 2), 0xF800);
    EXPECT_EQ(s.At(31, 2), 0xF800);
    Mouse(32, 3, true);
    Step();
    EXPECT_EQ(s.At(31, 2), 0x07E0);  // pressed bitmap
    Mouse(32, 3, false);
    EXPECT_TRUE(button->clicked);
    button->SetEnabled(false);  // no disabled bitmap: the pressed one
    Step();
    EXPECT_EQ(s.At(31, 2), 0x07E0);

    yBitmap* big = nullptr;
    ASSERT_TRUE(s.driver.CreateBitmap(&big, 9, 3));
    opaque->SetBitmap(big);
    EXPECT_EQ(opaque->GetWidth(), 9);
    EXPECT_EQ(opaque->GetHeight(), 3);

    // The plain look's pointer follows the mouse with its hot spot (0, 0).
    auto* pointer = new yMousePointer;
    ASSERT_TRUE(pointer->Create(root, &look, 1000, nullptr));
    EXPECT_EQ(pointer->GetWidth(), 12);
    EXPECT_EQ(pointer->GetFlags() & (kWindowSaveUnder | kWindowTransparent),
              kWindowSaveUnder | kWindowTransparent);
    for (int i = 0; i < 3; ++i) {
        const int mx = 20 + 9 * i, my = 30 + 5 * i;
        Mouse(mx, my, false);
        Step();
        EXPECT_EQ(pointer->GetX1(), mx);
        EXPECT_EQ(pointer->GetY1(), my);
        EXPECT_EQ(s.At(mx, my), 0x0000);       // the arrow's tip
        EXPECT_EQ(s.At(mx + 11, my), 0xFFFF);  // key: the background shows
        if (i > 0) {                           // the old place shows the background again
            EXPECT_EQ(s.At(mx - 9, my - 5), 0xFFFF);
        }
    }
    root->Close();  // before the bitmaps go
    delete root;
    root = new yBackgroundWindow;
    ASSERT_TRUE(root->Create(nullptr, 0, 0, &look, 80, 60, 0, 0, s.screen));
    for (yBitmap* bm : {a, p, big}) {
        bm->Done();
        delete bm;
    }
}

// Highlights over a grid of buttons.
class HighlightTest : public ButtonTest {
protected:
    // Key through the grid, then one step so that clicks advance.
    int Key(yButtonHighlights* h, int key)
    {
        h->HandleKey(&key);
        Step();
        return key;
    }
    std::string Cell(const yButtonHighlights& h)
    {
        return h.col < 0 ? "none" : std::to_string(h.col) + "," + std::to_string(h.row);
    }
};

TEST_F(HighlightTest, MovesWrapAndSkipDisabled)
{
    std::vector<CountingButton*> b;
    for (int i = 0; i < 6; ++i)
        b.push_back(Make(i * 12, 0, 10, 10));
    yButtonHighlights h;
    ASSERT_TRUE(h.Init(3, 2, true));
    for (int i = 0; i < 6; ++i)
        h.Add(b[size_t(i)], uint8_t('a' + i), -1, -1);  // row-major fill
    b[1]->SetEnabled(false);
    b[0]->Activate();
    struct Step {
        int key;
        bool shift;
        const char* cell;
        int keyAfter;
    } steps[] = {
        {kKeyRight, false, "2,0", 0},  // from 0,0 past the disabled middle
        {kKeyRight, false, "0,1", 0},
        {kKeyLeft, false, "2,0", 0},
        {kKeyDown, false, "2,1", 0},
        {kKeyDown, false, "0,0", 0},  // column-wise wrap to the next column...
        {kKeyUp, false, "2,1", 0},    // ...and back
        {kKeyTab, false, "0,0", 0},   // Tab: next, wrapping past the end
        {kKeyTab, true, "2,1", 0},    // Shift+Tab: previous
        {'x', false, "2,1", 'x'},     // no such hotkey: passes
        {kKeyEscape, false, "2,1", kKeyEscape},
    };
    int none = 0;
    h.HandleKey(&none);  // no key: picks the active button
    EXPECT_EQ(Cell(h), "0,0");
    EXPECT_TRUE(b[0]->IsHighlighted());
    for (const auto& st : steps) {
        s.driver.keyboard.Hold(kKeyShift, st.shift);
        EXPECT_EQ(Key(&h, st.key), st.keyAfter) << st.key;
        EXPECT_EQ(Cell(h), st.cell) << st.key;
        EXPECT_TRUE(b[size_t(h.row * 3 + h.col)]->IsHighlighted());
        EXPECT_TRUE(b[size_t(h.row * 3 + h.col)]->IsActive());
    }
    s.driver.keyboard.Hold(kKeyShift, false);
    int highlighted = 0;
    for (auto* x : b)
        highlighted += x->IsHighlighted();
    EXPECT_EQ(highlighted, 1);
    h.Done();
}

TEST_F(HighlightTest, OneCellAndNoTabMoves)
{
    CountingButton* only = Make(0, 0, 10, 10);
    yButtonHighlights h;
    ASSERT_TRUE(h.Init(1, 1, false));
    h.Add(only, 'q', 0, 0);
    for (int k : {kKeyLeft, kKeyRight, kKeyUp, kKeyDown}) {
        EXPECT_EQ(Key(&h, k), 0);  // consumed, back on the same cell
        EXPECT_EQ(Cell(h), "0,0");
    }
    EXPECT_EQ(Key(&h, kKeyTab), kKeyTab);  // Tab does not move here
    // A full grid ignores a further button.
    CountingButton* extra = Make(20, 0, 10, 10);
    h.Add(extra, 'e', -1, -1);
    EXPECT_EQ(h.buttons[0], only);
    EXPECT_FALSE(h.Select(extra));
    EXPECT_TRUE(h.Select(only));
}

TEST_F(HighlightTest, HotkeysEnterAndGuard)
{
    CountingButton* a = Make(0, 0, 10, 10);
    CountingButton* d = Make(12, 0, 10, 10);
    CountingButton* c = Make(24, 0, 10, 10);
    yButtonHighlights h;
    ASSERT_TRUE(h.Init(3, 1, false));
    h.Add(a, 'a', 0, 0);
    h.Add(d, 'd', 1, 0);
    h.Add(c, 0xE4, 2, 0);  // a-umlaut
    d->SetEnabled(false);
    a->Activate();
    EXPECT_EQ(Key(&h, 'D'), 'D');  // a disabled button's hotkey is not consumed
    EXPECT_EQ(Key(&h, 0xC4), 0);   // upper-case A-umlaut finds the lower-case hotkey
    EXPECT_EQ(Cell(h), "2,0");
    Step();
    EXPECT_TRUE(c->clicked);
    c->clicked = false;

    // Enter in successive steps clicks once, then again when the guard has run down.
    std::vector<bool> clicks;
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(Key(&h, kKeyEnter), 0);
        Step();
        clicks.push_back(c->clicked);
        c->clicked = false;
    }
    // The guard of 3 counts down once per HandleKey.
    EXPECT_EQ(clicks, (std::vector<bool>{false, false, true, false, false}));
    EXPECT_EQ(Key(&h, ' '), 0);  // Space is consumed too
    h.Done();
}

TEST_F(HighlightTest, PicksAnActiveOrNearestButton)
{
    std::vector<CountingButton*> b;
    for (int i = 0; i < 4; ++i)
        b.push_back(Make(i * 12, 0, 10, 10));
    yButtonHighlights h;
    ASSERT_TRUE(h.Init(4, 1, false));
    for (int i = 0; i < 4; ++i)
        h.Add(b[size_t(i)], 0, i, 0);
    b[2]->Activate();
    Key(&h, 0);
    EXPECT_EQ(Cell(h), "2,0");  // the active button
    b[2]->SetEnabled(false);
    b[3]->SetEnabled(false);
    root->Activate();  // nothing of the grid active
    Key(&h, 0);
    EXPECT_EQ(Cell(h), "1,0");  // nearest enabled to the old cell
    for (auto* x : b)
        x->SetEnabled(false);
    Key(&h, 0);
    EXPECT_EQ(Cell(h), "none");
    EXPECT_FALSE(b[1]->IsHighlighted());
}

TEST_F(HighlightTest, ShiftFromTheFirstFilledCellAndMissingKeyboard)
{
    CountingButton* a = Make(0, 0, 10, 10);
    CountingButton* c = Make(24, 0, 10, 10);
    yButtonHighlights h;
    ASSERT_TRUE(h.Init(3, 1, true));
    h.Add(a, 0, 1, 0);  // cell 0 stays empty
    h.Add(c, 0, 2, 0);
    a->Activate();
    Key(&h, 0);
    s.driver.keyboard.Hold(kKeyShift, true);
    Key(&h, kKeyTab);
    EXPECT_EQ(Cell(h), "2,0");     // Shift+Tab: previous, wrapping past the empty cell
    s.driver.hasKeyboard = false;  // no keyboard: Shift is not held
    Key(&h, kKeyTab);
    EXPECT_EQ(Cell(h), "1,0");
    s.driver.hasKeyboard = true;
    s.driver.keyboard.Hold(kKeyShift, false);
}

TEST(ButtonHighlights, AddFindsCells)
{
    yButtonHighlights h;
    ASSERT_TRUE(h.Init(2, 2, false));
    yButton b[5];
    h.Add(&b[0], 'x', 1, 5);   // column 1, first empty row
    h.Add(&b[1], 'y', 1, -1);  // column 1, next empty row
    h.Add(&b[2], 'z', -1, 1);  // row 1, first empty column
    h.Add(&b[3], 'w', 7, 7);   // first empty cell
    h.Add(&b[4], 'v', 1, 9);   // column full: dropped
    EXPECT_EQ(h.buttons[1], &b[0]);
    EXPECT_EQ(h.buttons[3], &b[1]);
    EXPECT_EQ(h.buttons[2], &b[2]);
    EXPECT_EQ(h.buttons[0], &b[3]);
    EXPECT_EQ(h.hotkeys[0], 'w');
    EXPECT_EQ(h.col, -1);
}

}  // namespace
