/*
 * Keeps a small pool of bubbles packed in the first count slots. Update moves them, drops the
 * risen ones and then creates new ones millisecond by millisecond, while Reset empties the pool
 * but leaves the shared random sequence running.
 */
#include "game/core/VRNBubbleSource.h"

int16_t VRNBubbleSource::randomSeed = 0;

float VRNBubbleSource::Random()
{
    // 16-bit arithmetic, done in 32 bits and wrapped, so nothing overflows.
    const uint32_t next = (uint32_t(int32_t(randomSeed)) + 10557u) * 17625u;
    randomSeed = int16_t(uint16_t(next & 0xFFFFu));
    return float(randomSeed) / 32768.0f;
}

void VRNBubbleSource::Reset(int time)
{
    lifetime = kLifetimeMs;
    spawnLevel = 0.0f;
    lastTime = time;
    count = 0;
}

void VRNBubbleSource::Update(int time)
{
    if (time <= lastTime)
        return;
    // A gap longer than one lifetime is shortened to it, which bounds the birth loop below at
    // about 2700 rounds.
    if (float(lastTime) < float(time) - lifetime)
        lastTime = int(float(time) - lifetime);
    const float step = float(time - lastTime) * 100.0f / lifetime;
    for (int b = 0; b < count; ++b) {
        position[b][0] += velocity[b][0] * step;
        position[b][1] += velocity[b][1] * step;
    }
    // The last bubble fills the hole, so b stays put to test the one moved in.
    for (int b = 0; b < count;) {
        if (position[b][1] <= -100.0f) {
            --count;
            position[b][0] = position[count][0];
            position[b][1] = position[count][1];
            velocity[b][0] = velocity[count][0];
            velocity[b][1] = velocity[count][1];
        } else {
            ++b;
        }
    }
    // 1.5 * 2700 / 20 = 202.5, and each millisecond adds 0.8 to 1.2, so births come roughly 200 ms
    // apart.
    const float birthLevel = 1.5f * lifetime / float(kMaxBubbles);
    for (int ms = lastTime; ms < time && count < kMaxBubbles; ++ms) {
        spawnLevel += 1.0f + Random() * 0.2f;
        if (spawnLevel < birthLevel)
            continue;
        spawnLevel -= birthLevel;
        const float rest = float(time - ms) * 100.0f / lifetime;
        velocity[count][0] = Random() * 0.3f;
        velocity[count][1] = -1.0f;
        position[count][0] = velocity[count][0] * rest;
        position[count][1] = velocity[count][1] * rest;
        ++count;
    }
    lastTime = time;
}
