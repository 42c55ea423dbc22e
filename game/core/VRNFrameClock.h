// A smooth time base for an unpaced frame loop. Ticked once per drawn frame,
// it counts the frames of the last 1024 ms of real time and advances a
// smoothed clock by their average frame time instead of by the jittery real
// step, never behind real time and never more than 80 ms ahead of it.
#pragma once

#include <cstdint>

struct VRNFrameClock {
    static constexpr int kSlots = 1024;  // one per millisecond
    static constexpr int kMaxLead = 80;  // ms the smoothed clock may run ahead

    uint32_t lastReading;   // GetTime at the last Reset or Tick
    int32_t clock;          // real time, ms: the start plus all limited steps
    double smoothed;        // ms
    uint32_t hits[kSlots];  // frames per millisecond slot; slot = clock & 1023
    int32_t hitCount;       // sum of hits
    double frameTime;       // the last smoothed step, ms
    double rate;            // smoothed frames per second

    void Reset(int start);
    void Tick();
    int GetTime() const { return int(smoothed); }
    float GetRate() const { return float(rate); }
};
