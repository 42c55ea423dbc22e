// A set of disjoint rectangles (x2 and y2 exclusive), cut down by Subtract
// to find the parts of a window that no window in front covers.
#pragma once

#include "lib/base/yList.h"

struct yRectsAreaNode : yNode<yRectsAreaNode> {
    int x1, y1, x2, y2;
};

class yRectsArea {
public:
    yRectsArea() = default;
    ~yRectsArea();

    void Init(int x1, int y1, int x2, int y2);
    void Subtract(int x1, int y1, int x2, int y2);

    yList<yRectsAreaNode> rectangles;
    bool ok = true;  // false after an allocation failure; the set then stays as it is

    yRectsArea(const yRectsArea&) = delete;
    yRectsArea& operator=(const yRectsArea&) = delete;

private:
    void Clear();
    void Release(yRectsAreaNode* n);

    // The rectangle of Init: a window's repaint each frame takes no heap
    // memory until something covers it.
    yRectsAreaNode initial = {};
};
