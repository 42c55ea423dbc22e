// One memory driver per test program: its brightness table is built once.
#pragma once

#include "tests/support/yGraphics16Mem.h"

inline yGraphics16Mem* TestDriver()
{
    static yGraphics16Mem* driver = [] {
        yGraphics16Mem* d = new yGraphics16Mem;
        d->Init();
        return d;
    }();
    return driver;
}
