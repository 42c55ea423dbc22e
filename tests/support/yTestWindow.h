// A test window that paints a position-sensitive pattern, counts its draws
// and checks that no draw reaches under an opaque window in front of it, and
// the screen such windows should make, painted naively.
#pragma once

#include <algorithm>
#include <cstdint>
#include <functional>
#include <vector>

#include "lib/gfx/yGraphics.h"
#include "lib/gfx/yRegion.h"
#include "lib/gfx/yRegion16.h"
#include "lib/gui/ySprite.h"
#include "lib/gui/yWindow.h"

// Global draw log of the test windows.
struct yDrawLog {
    int draws = 0;
    int violations = 0;
    void Reset() { draws = violations = 0; }
};
inline yDrawLog gDrawLog;

// The pattern of a test window over the whole window (clipped by the
// region): rows and columns both show in the colours, so a wrong origin or
// clip shows up in the picture.
inline void DrawTestPattern(yRegion* region, int width, int height, uint32_t base, bool transparent)
{
    if (transparent) {
        region->FrameRect(0, 0, width, height, base);
        region->Line(0, 0, width - 1, height - 1, base ^ 0x5555);
        return;
    }
    for (int y = 0; y < height; ++y)
        region->HLine(0, y, width, (base + uint32_t(y & 7) * 0x0841) & 0xFFFF);
    for (int x = 0; x < width; x += 5)
        region->VLine(x, 0, height, base ^ 0xFFFF);
}

// The window's rectangle in the coordinates of context (an ancestor, or the
// screen when null), cut by every ancestor below the context and the
// context's size.
inline bool ContextRect(yWindow* w, yWindow* context, int* rx1, int* ry1, int* rx2, int* ry2)
{
    int a = w->GetX1(), b = w->GetY1(), c = w->GetX2(), d = w->GetY2();
    for (yWindow* p = w->GetParent(); p && p != context; p = p->GetParent()) {
        a = std::max(a, 0);
        b = std::max(b, 0);
        c = std::min(c, p->GetWidth());
        d = std::min(d, p->GetHeight());
        a += p->GetX1();
        c += p->GetX1();
        b += p->GetY1();
        d += p->GetY1();
    }
    if (context) {
        a = std::max(a, 0);
        b = std::max(b, 0);
        c = std::min(c, context->GetWidth());
        d = std::min(d, context->GetHeight());
    }
    *rx1 = a;
    *ry1 = b;
    *rx2 = c;
    *ry2 = d;
    return a < c && b < d;
}

inline yWindow* OwnBitmapContext(yWindow* w)
{
    if (w->GetFlags() & kWindowOwnBitmap)
        return w;
    for (yWindow* p = w->GetParent(); p; p = p->GetParent())
        if (p->GetFlags() & kWindowOwnBitmap)
            return p;
    return nullptr;
}

// Counts the opaque windows in front of w (within its drawing context) that
// the drawn rectangle reaches, up to the first save-under window.
inline int CoveredDraws(yWindow* w, int dx1, int dy1, int dx2, int dy2)
{
    yWindow* context = OwnBitmapContext(w);
    int hits = 0;
    auto advance = [context](yWindow* c, bool descend) -> yWindow* {
        if (descend && c->GetFirstChild())
            return c->GetFirstChild();
        for (;;) {
            if (c == context)
                return nullptr;
            if (c->GetNext())
                return c->GetNext();
            c = c->GetParent();
            if (!c || c == context)
                return nullptr;
        }
    };
    yWindow* cur = w;
    bool skip = false;
    for (;;) {
        cur = advance(cur, !skip);
        if (!cur)
            break;
        if (cur->GetFlags() & kWindowSaveUnder)
            break;
        if (cur->GetFlags() & kWindowTransparent) {
            skip = false;
            continue;
        }
        skip = true;
        int a, b, c, d;
        if (ContextRect(cur, context, &a, &b, &c, &d) && a < dx2 && b < dy2 && c > dx1 && d > dy1)
            ++hits;
    }
    return hits;
}

class yTestWin : public yWindow {
public:
    uint32_t base = 0x1234;
    int draws = 0;
    bool withBackground = false;
    // Input script: what HandleInput does.
    bool closeSelfLater = false;
    bool consumeKey = false;
    bool takeMouse = false;
    bool failDispatch = false;
    std::vector<uint32_t>* order = nullptr;  // id appended on every HandleInput
    std::vector<int>* keys = nullptr;        // key seen appended
    std::vector<bool>* insides = nullptr;

    void Draw(yRegion* region) override
    {
        ++draws;
        ++gDrawLog.draws;
        if (!(GetFlags() & kWindowNoOverlapClip)) {
            const int ox = region->GetOriginX(), oy = region->GetOriginY();
            if (CoveredDraws(this, ox + region->GetEffX1(), oy + region->GetEffY1(),
                             ox + region->GetEffX2(), oy + region->GetEffY2()))
                ++gDrawLog.violations;
        }
        DrawTestPattern(region, GetWidth(), GetHeight(), base,
                        (GetFlags() & kWindowTransparent) != 0);
    }
    bool GetBackgroundColor(uint32_t* pixel) override
    {
        if (!withBackground)
            return false;
        *pixel = 0x07E0;
        return true;
    }
    bool HandleInput(int, int, bool inside, uint32_t, bool* handled, int* key) override
    {
        if (order)
            order->push_back(GetId());
        if (keys)
            keys->push_back(*key);
        if (insides)
            insides->push_back(inside);
        if (consumeKey)
            *key = 0;
        if (takeMouse && inside)
            *handled = true;
        if (closeSelfLater)
            CloseLater();
        return !failDispatch;
    }
};

// The screen painted naively back to front: every window in full, clipped to
// its ancestors; closing windows and their descendants left out.
inline std::vector<uint16_t> PaintReference(yWindow* root, yGraphics16* driver, int width,
                                            int height, uint16_t start = 0)
{
    std::vector<uint16_t> pixels(size_t(width * height), start);
    std::vector<yWindow*> stack{root};
    // Pre-order, back to front.
    std::vector<yWindow*> order;
    std::function<void(yWindow*)> visit = [&](yWindow* w) {
        if (w->IsClosing())
            return;
        order.push_back(w);
        for (yWindow* c = w->GetFirstChild(); c; c = c->GetNext())
            visit(c);
    };
    visit(root);
    for (yWindow* w : order) {
        int a, b, c, d;
        if (!ContextRect(w, nullptr, &a, &b, &c, &d))
            continue;
        int ox = w->GetX1(), oy = w->GetY1();
        for (yWindow* p = w->GetParent(); p; p = p->GetParent()) {
            ox += p->GetX1();
            oy += p->GetY1();
        }
        yRegion16 r;
        r.Init(width, height, ox, oy, a - ox, b - oy, c - ox, d - oy, driver, pixels.data());
        if (auto* t = dynamic_cast<yTestWin*>(w)) {
            DrawTestPattern(&r, w->GetWidth(), w->GetHeight(), t->base,
                            (w->GetFlags() & kWindowTransparent) != 0);
        } else if (auto* s = dynamic_cast<ySprite*>(w)) {
            // Sprites are drawn by their own Draw, which needs nothing but the region.
            s->Draw(&r);
        }
    }
    return pixels;
}

// Creates a test window, or null (the object deleted) when Create fails.
inline yTestWin* MakeWin(yWindow* parent, int x, int y, int w, int h, uint32_t flags, int level,
                         yRegion* display = nullptr, uint32_t base = 0)
{
    auto* win = new yTestWin;
    if (!win->Create(parent, x, y, w, h, flags, level, display)) {
        delete win;
        return nullptr;
    }
    win->base = base ? base : (win->GetId() * 0x9E37u) & 0xFFFF;
    return win;
}
