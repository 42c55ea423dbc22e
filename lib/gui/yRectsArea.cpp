/*
 * Keeps a list of disjoint rectangles and cuts holes out of them. Init starts the set with one
 * rectangle held inside the object, and Subtract replaces each overlapped rectangle with the
 * strips left around the hole, taking extra nodes from the heap. Clear empties the list before a
 * new Init and on destruction.
 */
#include "lib/gui/yRectsArea.h"

#include <algorithm>
#include <new>

yRectsArea::~yRectsArea()
{
    Clear();
}

void yRectsArea::Clear()
{
    while (yRectsAreaNode* n = rectangles.first) {
        rectangles.Remove(n);
        Release(n);
    }
}

void yRectsArea::Release(yRectsAreaNode* n)
{
    // The initial node is a member of this object, so it must not reach delete. Callers unlink a
    // node before releasing it.
    if (n != &initial)
        delete n;
}

void yRectsArea::Init(int x1, int y1, int x2, int y2)
{
    // The initial node may still be linked from the last Init; appending it again without clearing
    // would corrupt the list.
    Clear();
    ok = true;
    if (x1 >= x2 || y1 >= y2)
        return;
    yRectsAreaNode* n = &initial;
    n->x1 = x1;
    n->y1 = y1;
    n->x2 = x2;
    n->y2 = y2;
    rectangles.Append(n);
}

void yRectsArea::Subtract(int cx1, int cy1, int cx2, int cy2)
{
    if (!ok || cx1 >= cx2 || cy1 >= cy2)
        return;
    yRectsAreaNode* r = rectangles.first;
    while (r) {
        // Edges are exclusive, so rectangles that merely touch do not overlap.
        if (!(r->x1 < cx2 && r->y1 < cy2 && r->x2 > cx1 && r->y2 > cy1)) {
            r = r->next;
            continue;
        }
        const int rx1 = r->x1, ry1 = r->y1, rx2 = r->x2, ry2 = r->y2;
        // The side strips span only the rows shared with the hole, which keeps the pieces
        // disjoint. Cutting (3,4)-(6,8) from (0,0)-(10,10) leaves (0,0)-(10,4), (0,4)-(3,8),
        // (6,4)-(10,8) and (0,8)-(10,10).
        const int ymid1 = std::max(ry1, cy1), ymid2 = std::min(ry2, cy2);
        int pieces[4][4];
        int count = 0;
        auto add = [&](int a, int b, int c, int d) {
            pieces[count][0] = a;
            pieces[count][1] = b;
            pieces[count][2] = c;
            pieces[count][3] = d;
            ++count;
        };
        if (cy1 > ry1)
            add(rx1, ry1, rx2, cy1);
        if (rx1 < cx1)
            add(rx1, ymid1, cx1, ymid2);
        if (cx2 < rx2)
            add(cx2, ymid1, rx2, ymid2);
        if (cy2 < ry2)
            add(rx1, cy2, rx2, ry2);
        if (count == 0) {
            yRectsAreaNode* next = r->next;
            rectangles.Remove(r);
            Release(r);
            r = next;
            continue;
        }
        // The first piece reuses the node; further pieces follow it and are not
        // examined again in this call.
        r->x1 = pieces[0][0];
        r->y1 = pieces[0][1];
        r->x2 = pieces[0][2];
        r->y2 = pieces[0][3];
        yRectsAreaNode* prev = r;
        for (int i = 1; i < count; ++i) {
            yRectsAreaNode* n = new (std::nothrow) yRectsAreaNode;
            if (!n) {
                // From here on Subtract returns at once, until Init sets ok again.
                ok = false;
                return;
            }
            n->x1 = pieces[i][0];
            n->y1 = pieces[i][1];
            n->x2 = pieces[i][2];
            n->y2 = pieces[i][3];
            rectangles.InsertAfter(n, prev);
            prev = n;
        }
        r = prev->next;
    }
}
