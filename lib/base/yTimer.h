// The millisecond clock and the sleeps. Times are unsigned 32-bit and wrap:
// compare them by signed difference.
#pragma once

#include <cstdint>

uint32_t GetTime();
void SleepMs(int32_t ms);
void SleepUntil(uint32_t time);

#ifdef _WIN32
// The Windows layer's message pump, installed by the layer once its window
// exists (the library stays below the platform): from then on every clock
// read pumps the messages first, and every sleep waits while pumping, so the
// window stays responsive. Kept by pointer; null: no pump.
struct yTimerPump {
    void (*pumpEvents)();
    void (*sleepAndPump)(int32_t ms);  // ms > 0
};
void SetTimerPump(const yTimerPump* pump);
#endif

// A replacement clock for tests of clocks and loops. The program itself
// always runs on the system clock (no source installed).
struct yTimeSource {
    uint32_t (*getTime)(void* context);
    void (*sleepMs)(void* context, int32_t ms);
    void* context;
};
// Installs `source` (kept by pointer), or the system clock when null.
void SetTimeSource(const yTimeSource* source);

// A manual clock: time moves only by Advance and by the sleeps.
class yFakeClock {
public:
    yFakeClock() : source{&Get, &Sleep, this} {}
    void Install() { SetTimeSource(&source); }
    void Uninstall() { SetTimeSource(nullptr); }
    void Advance(uint32_t ms) { now += ms; }
    void Set(uint32_t ms) { now = ms; }
    uint32_t Now() const { return now; }
    uint32_t slept = 0;  // total of all sleeps

private:
    static uint32_t Get(void* c) { return static_cast<yFakeClock*>(c)->now; }
    static void Sleep(void* c, int32_t ms)
    {
        auto* self = static_cast<yFakeClock*>(c);
        self->now += uint32_t(ms);
        self->slept += uint32_t(ms);
    }
    yTimeSource source;
    uint32_t now = 0;
};
