// Heap allocations of a benchmark program: linking yHeapCount.cpp replaces
// the global operator new, which counts while HeapCounting is set.
#pragma once

extern bool HeapCounting;
extern long HeapAllocations;
