#include "game/core/VRNFrameClock.h"

#include "lib/base/yTimer.h"

namespace {

constexpr uint32_t kSlotMask = VRNFrameClock::kSlots - 1;

}  // namespace

void VRNFrameClock::Reset(int start)
{
    lastReading = ::GetTime();
    clock = start;
    smoothed = start;
    for (uint32_t& h : hits)
        h = 0;
    hits[uint32_t(start) & kSlotMask] = 1;
    hitCount = 1;
    frameTime = 1024.0;
    rate = 1000.0 / 1024.0;
}

void VRNFrameClock::Tick()
{
    uint32_t now = ::GetTime();
    int32_t d = int32_t(now - lastReading);
    lastReading = now;
    if (d < 0)
        d = 0;  // a timer running backwards: real time stands still
    if (d > kSlots)
        d = kSlots;  // a stall counts as one ring round

    // Empty the slots passed over; a full round comes back to the same slot
    // and keeps them all.
    uint32_t from = uint32_t(clock) & kSlotMask;
    uint32_t to = (uint32_t(clock) + uint32_t(d)) & kSlotMask;
    for (uint32_t s = from; s != to;) {
        s = (s + 1) & kSlotMask;
        hitCount -= int32_t(hits[s]);
        hits[s] = 0;
    }
    hitCount++;
    hits[to]++;
    clock = int32_t(uint32_t(clock) + uint32_t(d));

    // The oldest remembered frame: the first slot with hits going forwards
    // from the one after now; the current slot always has one.
    int i = 1;
    while (i < kSlots && !hits[(uint32_t(clock) + uint32_t(i)) & kSlotMask])
        i++;
    double span = kSlots - i;  // ms from that slot to now
    double average = span > 512.0 ? span / double(hitCount - 1) : 1024.0 / double(hitCount);

    double s = smoothed + average;
    if (s < double(clock))
        s = double(clock);
    if (s > double(clock) + kMaxLead)
        s = double(clock) + kMaxLead;
    frameTime = s - smoothed;
    if (frameTime < 0.001)
        frameTime = 0.001;
    smoothed = s;

    double w = frameTime / 250.0;
    if (w > 1.0)
        w = 1.0;
    rate = w * 1000.0 / frameTime + (1.0 - w) * rate;
}
