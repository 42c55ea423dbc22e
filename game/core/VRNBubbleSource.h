// Bubbles rising from a sinking car: up to 20 at a time, born at the source
// at an irregular pace and rising one view height in a lifetime. Positions
// and velocities are in percent of the view height, y up being negative.
#pragma once

#include <cstdint>

class VRNBubbleSource {
public:
    static constexpr int kMaxBubbles = 20;
    static constexpr float kLifetimeMs = 2700.0f;

    void Reset(int time);
    void Update(int time);

    // The generator shared by all sources, -1 <= r < 1.
    static float Random();
    static void SeedRandom(int16_t seed) { randomSeed = seed; }

    float position[kMaxBubbles][2] = {};
    float velocity[kMaxBubbles][2] = {};
    int32_t count = 0;
    int32_t lastTime = 0;
    float spawnLevel = 0.0f;
    float lifetime = kLifetimeMs;

private:
    static int16_t randomSeed;
};
