#include "lib/gui/yWindow.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "lib/base/yError.h"
#include "lib/gfx/yBitmap.h"
#include "lib/gui/yMousePointer.h"
#include "lib/gui/yRectsArea.h"
#include "lib/gui/yToolsLookBad.h"
#include "tests/lib/gui/yGuiTestKit.h"
#include "tests/support/yTestWindow.h"

namespace {

std::vector<std::vector<int>> Rects(const yRectsArea& a)
{
    std::vector<std::vector<int>> out;
    for (yRectsAreaNode* n = a.rectangles.first; n; n = n->next)
        out.push_back({n->x1, n->y1, n->x2, n->y2});
    return out;
}

TEST(RectsArea, Subtract)
{
    using R = std::vector<std::vector<int>>;
    struct Case {
        const char* what;
        std::vector<int> cut;
        R expected;
    } cases[] = {
        {"hole in the middle",
         {2, 2, 8, 8},
         R{{0, 0, 10, 2}, {0, 2, 2, 8}, {8, 2, 10, 8}, {0, 8, 10, 10}}},
        {"no overlap", {10, 0, 20, 10}, R{{0, 0, 10, 10}}},
        {"touching corner", {-5, -5, 0, 0}, R{{0, 0, 10, 10}}},
        {"covers all", {-1, -1, 11, 11}, R{}},
        {"left strip", {0, 0, 3, 10}, R{{3, 0, 10, 10}}},
        {"top right corner", {5, -2, 12, 4}, R{{0, 0, 5, 4}, {0, 4, 10, 10}}},
        {"empty cut", {4, 4, 4, 9}, R{{0, 0, 10, 10}}},
    };
    for (const Case& c : cases) {
        yRectsArea a;
        a.Init(0, 0, 10, 10);
        a.Subtract(c.cut[0], c.cut[1], c.cut[2], c.cut[3]);
        EXPECT_EQ(Rects(a), c.expected) << c.what;
        EXPECT_TRUE(a.ok);
    }
    // Pieces added in a call are not cut again in it; later calls cut them.
    yRectsArea a;
    a.Init(0, 0, 10, 10);
    a.Subtract(2, 2, 8, 8);
    a.Subtract(0, 0, 10, 1);
    EXPECT_EQ(Rects(a), (R{{0, 1, 10, 2}, {0, 2, 2, 8}, {8, 2, 10, 8}, {0, 8, 10, 10}}));
    a.ok = false;  // a failed set no longer changes
    a.Subtract(0, 0, 10, 10);
    EXPECT_EQ(Rects(a).size(), 4u);
    yRectsArea empty;
    empty.Init(5, 5, 5, 9);
    EXPECT_TRUE(empty.rectangles.IsEmpty());
}

// An area used again, as each frame's repaint does: the rectangle of Init
// lives in the area itself, whether it was cut away, split or left whole.
TEST(RectsArea, InitAgainAfterEveryKindOfCut)
{
    using R = std::vector<std::vector<int>>;
    yRectsArea a;
    for (int round = 0; round < 3; ++round) {
        a.Init(0, 0, 10, 10);
        EXPECT_EQ(Rects(a), (R{{0, 0, 10, 10}}));
        a.Subtract(-1, -1, 11, 11);  // the first rectangle leaves the list
        EXPECT_TRUE(a.rectangles.IsEmpty());
        a.Init(0, 0, 10, 10);
        a.Subtract(2, 2, 8, 8);  // split: the first piece keeps its node
        a.Subtract(0, 0, 10, 2);
        EXPECT_EQ(Rects(a), (R{{0, 2, 2, 8}, {8, 2, 10, 8}, {0, 8, 10, 10}}));
        a.Init(20, 20, 30, 25);
        EXPECT_EQ(Rects(a), (R{{20, 20, 30, 25}}));
        EXPECT_TRUE(a.ok);
    }
}

class WindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(s.Open(96, 72));
        root = MakeWin(nullptr, 0, 0, 96, 72, 0, 0, s.screen, 0x2104);
        ASSERT_NE(root, nullptr);
    }
    void TearDown() override
    {
        if (root) {
            root->Close();
            delete root;
        }
    }
    // Dispatch (deleting what closed), then paint.
    void Step(int mx = -1, int my = -1, uint32_t buttons = 0, int key = 0)
    {
        bool handled = false;
        ASSERT_TRUE(root->DispatchInput(mx, my, true, buttons, &handled, &key));
        root->Update();
    }
    bool MatchesReference() { return s.Pixels() == PaintReference(root, &s.driver, 96, 72); }

    yGuiScreen s;
    yTestWin* root = nullptr;
};

TEST_F(WindowTest, CreateSizesIdsAndFlags)
{
    yTestWin* a = MakeWin(root, 5, 5, 0, -3, kWindowTransparent | kWindowOwnBitmap, 0);
    yTestWin* b = MakeWin(root, 5, 5, 10, 10, 0, 0);
    EXPECT_EQ(a->GetWidth(), 1);
    EXPECT_EQ(a->GetHeight(), 1);
    EXPECT_EQ(a->GetOwnBitmap(), nullptr);
    EXPECT_EQ(a->GetFlags() & kWindowOwnBitmap, 0u);
    EXPECT_NE(a->GetId(), b->GetId());
    EXPECT_NE(a->GetId(), 0u);
    EXPECT_EQ(b->GetFlags(), kWindowNeverPainted | kWindowWithdrawn | kWindowRedraw |
                                 kWindowDirtyBelow | kWindowActive);
    Step();
    EXPECT_EQ(b->GetFlags() & ~uint32_t(kWindowActive), 0u);
    EXPECT_TRUE(MatchesReference());
}

TEST_F(WindowTest, LinkingByLevel)
{
    auto order = [&] {
        std::string o;
        for (yWindow* c = root->GetFirstChild(); c; c = c->GetNext())
            o += char('a' + (static_cast<yTestWin*>(c)->base - 1));
        return o;
    };
    yTestWin* a = MakeWin(root, 0, 0, 5, 5, 0, 1, nullptr, 1);
    yTestWin* b = MakeWin(root, 0, 0, 5, 5, 0, 1, nullptr, 2);
    yTestWin* c = MakeWin(root, 0, 0, 5, 5, 0, 0, nullptr, 3);
    yTestWin* d = MakeWin(root, 0, 0, 5, 5, 0, 2, nullptr, 4);
    EXPECT_EQ(order(), "cabd");  // a new window goes in front of its level
    a->ToFront();
    EXPECT_EQ(order(), "cbad");
    a->ToBack();
    EXPECT_EQ(order(), "cabd");
    c->SetLevel(1);  // the next sibling's level: in front of it
    EXPECT_EQ(order(), "abcd");
    d->SetLevel(0);
    EXPECT_EQ(order(), "dabc");
    d->ToBack();  // no sibling behind it of its level
    EXPECT_EQ(order(), "dabc");
    b->ToFront();
    EXPECT_EQ(order(), "dacb");
    EXPECT_EQ(root->FindChildByLevel(1, true), b);
    EXPECT_EQ(root->FindChildByLevel(1, false), a);
    EXPECT_EQ(root->FindChildByLevel(7, false), nullptr);
    Step();
    EXPECT_TRUE(MatchesReference());
}

TEST_F(WindowTest, DrawsOnlyWhatIsMarked)
{
    yTestWin* a = MakeWin(root, 10, 10, 30, 20, 0, 0);
    yTestWin* b = MakeWin(root, 30, 20, 30, 20, 0, 0);
    Step();
    ASSERT_TRUE(MatchesReference());
    gDrawLog.Reset();
    Step();
    EXPECT_EQ(gDrawLog.draws, 0);  // nothing marked, nothing drawn

    // Invalidate twice before an Update: drawn once, and only the visible part
    // (two rectangles around b's corner).
    const int aBefore = a->draws, rootBefore = root->draws;
    a->base = 0x4321;
    a->Invalidate();
    a->Invalidate();
    Step();
    EXPECT_EQ(a->draws - aBefore, 2);
    EXPECT_EQ(root->draws, rootBefore);
    EXPECT_TRUE(MatchesReference());
    EXPECT_EQ(gDrawLog.violations, 0);

    // The whole tree is not repainted for one marked window in front.
    const int rootDraws = root->draws;
    b->base = 0x1111;
    b->Invalidate();
    Step();
    EXPECT_EQ(root->draws, rootDraws);
    EXPECT_TRUE(MatchesReference());
}

TEST_F(WindowTest, MoveAndResizeMarkTheParentOnlyWhenNeeded)
{
    yTestWin* a = MakeWin(root, 10, 10, 20, 20, 0, 0);
    a->Move(15, 12);  // never painted: the parent is not marked
    EXPECT_EQ(root->GetFlags() & kWindowRedraw, kWindowRedraw);  // from its own creation
    Step();
    a->Move(16, 12);
    EXPECT_NE(root->GetFlags() & kWindowRedraw, 0u);
    Step();
    EXPECT_TRUE(MatchesReference());

    a->Resize(30, 25);  // growing covers the old area
    EXPECT_EQ(root->GetFlags() & kWindowRedraw, 0u);
    Step();
    EXPECT_TRUE(MatchesReference());
    a->Resize(30, 10);  // shrinking uncovers
    EXPECT_NE(root->GetFlags() & kWindowRedraw, 0u);
    Step();
    EXPECT_TRUE(MatchesReference());

    yTestWin* own = MakeWin(root, 50, 10, 20, 20, kWindowOwnBitmap, 0);
    yTestWin* save = MakeWin(root, 50, 40, 20, 20, kWindowSaveUnder, 0);
    Step();
    own->Resize(5, 5);
    save->Resize(5, 5);
    EXPECT_EQ(own->GetWidth(), 20);
    EXPECT_EQ(save->GetWidth(), 20);
    EXPECT_FALSE(own->CanResize());
    EXPECT_TRUE(a->CanResize());
    a->Center();
    EXPECT_EQ(a->GetX1(), (96 - 30) >> 1);
    EXPECT_EQ(a->GetY1(), (72 - 10) >> 1);
}

TEST_F(WindowTest, SaveUnderPutsBackWithoutRepaint)
{
    yTestWin* a = MakeWin(root, 10, 10, 40, 40, 0, 0);
    yTestWin* pop = MakeWin(root, 20, 20, 15, 15, kWindowSaveUnder, 5);
    Step();
    ASSERT_TRUE(MatchesReference());
    const int below = root->draws + a->draws;
    pop->Move(40, 30);
    Step();
    EXPECT_EQ(root->draws + a->draws, below);  // nothing below repainted
    EXPECT_EQ(pop->draws, 2);
    EXPECT_TRUE(MatchesReference());

    // A window behind is drawn in full under it; the copy is then taken again.
    a->base = 0x3333;
    a->Invalidate();
    EXPECT_NE(pop->GetFlags() & kWindowWithdrawn, 0u);
    const int aBefore = a->draws;
    Step();
    EXPECT_EQ(a->draws - aBefore, 1);  // one rectangle: the save-under window is not cut out
    EXPECT_TRUE(MatchesReference());

    // Closing it restores its area at once and marks nothing.
    pop->Close();
    delete pop;
    EXPECT_EQ(root->GetFlags() & kWindowRedraw, 0u);
    EXPECT_TRUE(MatchesReference());
}

TEST_F(WindowTest, ClosingWithdrawnSaveUnderLeavesNoBackground)
{
    yTestWin* pop = MakeWin(root, 20, 20, 15, 15, kWindowSaveUnder, 5);
    pop->withBackground = true;
    Step();
    pop->Move(50, 30);  // withdrawn: its copy is already back
    pop->Close();
    delete pop;
    EXPECT_TRUE(MatchesReference());
    for (uint16_t p : s.Pixels())
        ASSERT_NE(p, 0x07E0);

    // A plain window clears to its background when closing; the parent paints over it.
    yTestWin* w = MakeWin(root, 20, 20, 15, 15, 0, 0);
    w->withBackground = true;
    Step();
    w->Close();
    delete w;
    EXPECT_EQ(s.At(25, 25), 0x07E0);
    EXPECT_NE(root->GetFlags() & kWindowRedraw, 0u);
    Step();
    EXPECT_TRUE(MatchesReference());
}

TEST_F(WindowTest, BackgroundOnFirstPaintOnly)
{
    yTestWin* t = MakeWin(root, 10, 10, 20, 20, kWindowTransparent, 0);
    t->withBackground = true;  // never cleared: transparent
    yTestWin* w = MakeWin(root, 40, 10, 20, 20, 0, 0);
    w->withBackground = true;
    Step();
    EXPECT_TRUE(MatchesReference());
    EXPECT_NE(s.At(12, 12), 0x07E0);
}

TEST_F(WindowTest, InvalidateAll)
{
    yTestWin* a = MakeWin(root, 5, 5, 40, 30, 0, 0);
    yTestWin* own = MakeWin(root, 30, 20, 40, 30, kWindowOwnBitmap, 0);
    yTestWin* inner = MakeWin(own, 5, 5, 10, 10, 0, 0);
    yTestWin* pop = MakeWin(root, 8, 8, 12, 12, kWindowSaveUnder, 9);  // over a
    Step();
    // Change what lies under the pop-up without marking anything, then
    // invalidate all: the pop-up must take a fresh copy.
    root->base = 0x7777;
    a->base = 0x5555;
    const int innerDraws = inner->draws;
    a->InvalidateAll();
    for (yWindow* w :
         {static_cast<yWindow*>(root), static_cast<yWindow*>(a), static_cast<yWindow*>(pop)})
        EXPECT_NE(w->GetFlags() & kWindowRedraw, 0u);
    EXPECT_EQ(own->GetFlags() & kWindowRedraw, 0u);
    EXPECT_NE(own->GetFlags() & kWindowDirtyBelow, 0u);
    EXPECT_EQ(inner->GetFlags() & (kWindowRedraw | kWindowDirtyBelow), 0u);
    Step();
    EXPECT_EQ(inner->draws, innerDraws);  // the own bitmap kept its content
    EXPECT_TRUE(MatchesReference());
    pop->Move(0, 60);
    Step();
    EXPECT_TRUE(MatchesReference());
}

TEST_F(WindowTest, BeginDirectDraw)
{
    yTestWin* a = MakeWin(root, 10, 10, 40, 30, 0, 0);
    yTestWin* front = MakeWin(root, 30, 20, 20, 20, 0, 0);
    yTestWin* child = MakeWin(a, 2, 2, 8, 8, 0, 0);
    EXPECT_EQ(a->BeginDirectDraw(), nullptr);  // marked: Update will draw it
    Step();
    yRegion* r = a->BeginDirectDraw();
    ASSERT_NE(r, nullptr);
    r->Clear(0xF800);  // over the child and the window in front
    EXPECT_NE(front->GetFlags() & kWindowRedraw, 0u);
    EXPECT_NE(child->GetFlags() & kWindowRedraw, 0u);
    EXPECT_EQ(a->GetFlags() & kWindowRedraw, 0u);
    a->Invalidate();  // the drawn picture is not a's own pattern: put it back for the comparison
    Step();
    EXPECT_TRUE(MatchesReference());
}

TEST_F(WindowTest, ActivationChain)
{
    yTestWin* a = MakeWin(root, 0, 0, 10, 10, 0, 0);
    yTestWin* a1 = MakeWin(a, 0, 0, 5, 5, 0, 0);
    EXPECT_EQ(root->FindActive(), a1);  // the newest window is active
    yTestWin* b = MakeWin(root, 0, 0, 10, 10, 0, 0);
    EXPECT_EQ(root->FindActive(), b);
    EXPECT_FALSE(a->IsActive());
    EXPECT_FALSE(a1->IsActive());
    a1->Activate();
    EXPECT_TRUE(a->IsActive() && a1->IsActive() && root->IsActive());
    EXPECT_FALSE(b->IsActive());
    EXPECT_EQ(b->FindActive(), a1);
    a->Activate();  // already active: the chain now ends at a
    EXPECT_FALSE(a1->IsActive());
    EXPECT_EQ(root->FindActive(), a);
    EXPECT_EQ(root->FindById(a1->GetId()), a1);
    EXPECT_EQ(a1->FindById(b->GetId()), b);
    EXPECT_EQ(root->FindById(0), nullptr);
    EXPECT_EQ(a1->GetRoot(), root);
    // Closing does not move the activation; the parent is then the end.
    a1->Close();
    delete a1;
    EXPECT_EQ(root->FindActive(), a);
}

TEST_F(WindowTest, DispatchOrderKeysAndMouse)
{
    std::vector<uint32_t> order;
    std::vector<int> keys;
    std::vector<bool> insides;
    yTestWin* a = MakeWin(root, 0, 0, 40, 40, 0, 0);
    yTestWin* a1 = MakeWin(a, 5, 5, 10, 10, 0, 0);
    yTestWin* a2 = MakeWin(a, 20, 5, 10, 10, 0, 1);
    yTestWin* b = MakeWin(root, 50, 0, 40, 40, 0, 0);
    yTestWin* b1 = MakeWin(b, 5, 5, 10, 10, 0, 0);
    for (yTestWin* w : {root, a, a1, a2, b, b1}) {
        w->order = &order;
        w->keys = &keys;
        w->insides = &insides;
    }
    a1->Activate();  // chain root, a, a1
    int key = 'x';
    bool handled = false;
    ASSERT_TRUE(root->DispatchInput(8, 8, true, 0, &handled, &key));
    // Front-most first, children before parents.
    EXPECT_EQ(order, (std::vector<uint32_t>{b1->GetId(), b->GetId(), a2->GetId(), a1->GetId(),
                                            a->GetId(), root->GetId()}));
    // Only the active chain sees the key.
    EXPECT_EQ(keys, (std::vector<int>{0, 0, 0, 'x', 'x', 'x'}));
    // inside only within the window and every ancestor.
    EXPECT_EQ(insides, (std::vector<bool>{false, false, false, true, true, true}));

    // A consumed key is 0 for every later window.
    order.clear();
    keys.clear();
    a1->consumeKey = true;
    key = 'y';
    ASSERT_TRUE(root->DispatchInput(8, 8, true, 0, &handled, &key));
    EXPECT_EQ(keys, (std::vector<int>{0, 0, 0, 'y', 0, 0}));
    EXPECT_EQ(key, 0);

    // A false HandleInput ends the dispatch: nothing behind, no ancestor.
    order.clear();
    b->failDispatch = true;
    b1->closeSelfLater = true;
    EXPECT_FALSE(root->DispatchInput(8, 8, true, 0, &handled, &key));
    EXPECT_EQ(order, (std::vector<uint32_t>{b1->GetId(), b->GetId()}));
    EXPECT_EQ(root->FindById(b1->GetId()), b1);  // no deferred deletion in that pass
    b->failDispatch = false;
    order.clear();
    const uint32_t b1Id = b1->GetId();
    ASSERT_TRUE(root->DispatchInput(8, 8, true, 0, &handled, &key));
    // Closing: no input, deleted within the pass.
    EXPECT_EQ(order.front(), b->GetId());
    EXPECT_EQ(root->FindById(b1Id), nullptr);
}

TEST_F(WindowTest, CloseLaterInsidePass)
{
    std::vector<uint32_t> order;
    yTestWin* d = MakeWin(root, 10, 10, 40, 40, 0, 0);
    yTestWin* inner = MakeWin(d, 2, 2, 10, 10, 0, 0);
    yTestWin* deep = MakeWin(inner, 1, 1, 5, 5, 0, 0);
    yTestWin* other = MakeWin(root, 60, 10, 20, 20, 0, 0);
    for (yTestWin* w : {root, d, inner, deep, other})
        w->order = &order;
    Step();
    const uint32_t ids[] = {d->GetId(), inner->GetId(), deep->GetId()};
    inner->closeSelfLater = true;  // a button ending its dialog
    d->Invalidate();
    bool handled = false;
    int key = 0;
    ASSERT_TRUE(root->DispatchInput(0, 0, true, 0, &handled, &key));
    EXPECT_EQ(root->FindById(ids[1]), nullptr);
    EXPECT_EQ(root->FindById(ids[2]), nullptr);
    EXPECT_EQ(root->FindById(ids[0]), d);
    EXPECT_EQ(root->GetFlags() & kWindowCloseBelow, 0u);
    order.clear();
    d->closeSelfLater = true;
    ASSERT_TRUE(root->DispatchInput(0, 0, true, 0, &handled, &key));
    EXPECT_EQ(root->FindById(ids[0]), nullptr);
    root->Update();
    EXPECT_TRUE(MatchesReference());
    // CloseChildLater: the window is not painted and goes at the next pass.
    yTestWin* e = MakeWin(root, 10, 10, 10, 10, 0, 0);
    root->CloseChildLater(e);
    root->CloseChildLater(nullptr);
    EXPECT_TRUE(e->IsClosing());
    root->Update();
    EXPECT_EQ(e->draws, 0);
    Step();
    EXPECT_TRUE(MatchesReference());
}

TEST_F(WindowTest, CreateFailureLeavesNothingLinked)
{
    yTestWin* w = new yTestWin;
    // A bitmap size the driver refuses.
    EXPECT_FALSE(w->Create(root, 0, 0, 1 << 20, 1 << 20, kWindowOwnBitmap, 0, nullptr));
    EXPECT_EQ(root->GetFirstChild(), nullptr);
    EXPECT_STRNE(GetError(), "");
    delete w;
}

// The main check: random operations; after every step the screen equals the
// naive painting, and no draw reaches under an opaque window in front.
class RandomTree {
public:
    RandomTree(yGuiScreen* screen, yTestWin* root, yToolsLookBad* look, uint32_t seed)
        : s(screen), root(root), rng(seed)
    {
        pointer = new yMousePointer;
        EXPECT_TRUE(pointer->Create(root, look, 1000, nullptr));
    }

    int Rand(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); }

    void Collect(yWindow* w, std::vector<yTestWin*>* out)
    {
        if (w->IsClosing())
            return;
        if (auto* t = dynamic_cast<yTestWin*>(w))
            out->push_back(t);
        for (yWindow* c = w->GetFirstChild(); c; c = c->GetNext())
            Collect(c, out);
    }
    int Depth(yWindow* w)
    {
        int d = 0;
        for (; w->GetParent(); w = w->GetParent())
            ++d;
        return d;
    }

    void Operate()
    {
        std::vector<yTestWin*> wins;
        Collect(root, &wins);
        yTestWin* w = wins[size_t(Rand(0, int(wins.size()) - 1))];
        const bool isRoot = w == root;
        const int what = Rand(0, 13);
        log += std::to_string(what) + " on " + std::to_string(w->GetId()) + "; ";
        switch (what) {
            case 0:
            case 1: {
                if (wins.size() > 24 || Depth(w) > 2 || (w->GetFlags() & kWindowSaveUnder))
                    break;
                static const uint32_t kFlags[] = {0,
                                                  0,
                                                  0,
                                                  kWindowOwnBitmap,
                                                  kWindowTransparent,
                                                  kWindowNoOverlapClip,
                                                  kWindowSaveUnder};
                uint32_t f = kFlags[Rand(0, 6)];
                const int level = Rand(0, 3);
                yTestWin* n = MakeWin(w, Rand(-10, w->GetWidth()), Rand(-10, w->GetHeight()),
                                      Rand(1, 50), Rand(1, 40), f, level);
                if (n)
                    n->withBackground = Rand(0, 1) != 0;
                break;
            }
            case 2:
                if (!isRoot)
                    w->Move(Rand(-15, 90), Rand(-15, 65));
                break;
            case 3:
                if (!isRoot)
                    w->Resize(Rand(0, 50), Rand(0, 40));
                break;
            case 4:
                if (!isRoot)
                    w->SetLevel(Rand(0, 3));
                break;
            case 5:
                Rand(0, 1) ? w->ToFront() : w->ToBack();
                break;
            case 6:
            case 7:
                w->base = uint32_t(Rand(0, 0xFFFF));
                w->Invalidate();
                break;
            case 8:
                if (!isRoot) {
                    w->Close();
                    delete w;
                }
                break;
            case 9:
                if (!isRoot)
                    w->CloseLater();
                break;
            case 10:
                if (!isRoot && Rand(0, 3) == 0)
                    w->closeSelfLater = true;
                break;
            case 11: {
                // Draw the window's own (changed) picture directly.
                w->base = uint32_t(Rand(0, 0xFFFF));
                if (yRegion* r = w->BeginDirectDraw())
                    DrawTestPattern(r, w->GetWidth(), w->GetHeight(), w->base,
                                    (w->GetFlags() & kWindowTransparent) != 0);
                else
                    w->Invalidate();
                break;
            }
            case 12:
                if (Rand(0, 5) == 0) {
                    // Own bitmaps keep their content: change only what is repainted.
                    for (yTestWin* t : wins)
                        if (!OwnBitmapContext(t))
                            t->base ^= 0x0101;
                    w->InvalidateAll();
                }
                break;
            default:
                break;
        }
        mouseX = std::clamp(mouseX + Rand(-12, 12), 0, 95);
        mouseY = std::clamp(mouseY + Rand(-12, 12), 0, 71);
    }

    // Returns an empty string when the screen matches.
    std::string StepAndCheck(int op)
    {
        bool handled = false;
        int key = 0;
        if (!root->DispatchInput(mouseX, mouseY, true, 0, &handled, &key))
            return "dispatch failed";
        gDrawLog.Reset();
        root->Update();
        draws += gDrawLog.draws;
        if (gDrawLog.violations)
            return "draw under an opaque window at op " + std::to_string(op);
        std::vector<uint16_t> ref = PaintReference(root, &s->driver, 96, 72), got = s->Pixels();
        if (got != ref) {
            std::string where;
            for (size_t i = 0; i < ref.size(); ++i)
                if (ref[i] != got[i]) {
                    where = " first at " + std::to_string(i % 96) + "," + std::to_string(i / 96) +
                            " got " + std::to_string(got[i]) + " want " + std::to_string(ref[i]);
                    int n = 0;
                    for (size_t j = 0; j < ref.size(); ++j)
                        n += ref[j] != got[j];
                    where += " (" + std::to_string(n) + " pixels)";
                    break;
                }
            return "screen differs at op " + std::to_string(op) + where + "\n" + log + "\n" +
                   Dump(root, 0);
        }
        log.clear();
        return "";
    }

    std::string Dump(yWindow* w, int depth)
    {
        std::string o(size_t(depth * 2), ' ');
        o += std::to_string(w->GetId()) + " b" +
             std::to_string(dynamic_cast<yTestWin*>(w) ? static_cast<yTestWin*>(w)->base : 0) +
             " f" + std::to_string(w->GetFlags()) + " (" + std::to_string(w->GetX1()) + "," +
             std::to_string(w->GetY1()) + ")-(" + std::to_string(w->GetX2()) + "," +
             std::to_string(w->GetY2()) + ") L" + std::to_string(w->GetLevel()) + "\n";
        for (yWindow* c = w->GetFirstChild(); c; c = c->GetNext())
            o += Dump(c, depth + 1);
        return o;
    }

    yGuiScreen* s;
    yTestWin* root;
    yMousePointer* pointer;
    std::mt19937 rng;
    int mouseX = 40;
    int mouseY = 30;
    long draws = 0;
    std::string log;
};

TEST_F(WindowTest, RandomSequencesMatchTheNaivePainting)
{
    yToolsLookBad look;
    yTestFont font;
    ASSERT_TRUE(look.Init(0x0000, 0xFFFF, &font, &s.driver));
    for (uint32_t seed = 1; seed <= 10; ++seed) {
        RandomTree t(&s, root, &look, seed);
        std::string failure = t.StepAndCheck(-1);
        for (int op = 0; op < 1500 && failure.empty(); ++op) {
            t.Operate();
            if (t.Rand(0, 2) == 0)
                t.Operate();
            failure = t.StepAndCheck(op);
        }
        EXPECT_EQ(failure, "") << "seed " << seed;
        // Pointer moves alone repaint no window: only the pointer is drawn again.
        for (int i = 0; i < 20 && failure.empty(); ++i) {
            t.mouseX = (t.mouseX + 7) % 96;
            failure = t.StepAndCheck(-2);
            EXPECT_EQ(gDrawLog.draws, 0) << "seed " << seed;
        }
        EXPECT_EQ(failure, "") << "seed " << seed;
        // Start the next seed from an empty root.
        while (yWindow* c = root->GetLastChild()) {
            c->Close();
            delete c;
        }
        root->Update();
    }
}

}  // namespace
