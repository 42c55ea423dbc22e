// The DirectDraw driver's front and back surfaces in memory, behind the
// surface hook of its regions: rows of a given number of surface pixels
// plus padding (the pitch is wider than a row), locked and unlocked as the
// Windows layer does, with the locks counted.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/win32/regions/yRegion16WD.h"

class yWDMemSurfaces {
public:
    static constexpr uint16_t kPadding = 0xA5A5;

    // rowPixels surface pixels a row (twice the picture's width when
    // doubled), padding more pixels before the next row.
    void Init(int newRowPixels, int newRows, int padding, bool format555)
    {
        rowPixels = newRowPixels;
        rows = newRows;
        pitchPixels = rowPixels + padding;
        for (auto& w : words)
            w.assign(static_cast<size_t>(pitchPixels) * rows, kPadding);
        to555.resize(65536);
        to565.resize(65536);
        BuildWD555Tables(to555.data(), to565.data());
        hook.lock = &Lock;
        hook.context = this;
        hook.pitch = pitchPixels * 2;
        hook.to555 = format555 ? to555.data() : nullptr;
        hook.to565 = format555 ? to565.data() : nullptr;
    }
    // Ends direct access, as every pump of the Windows layer does.
    void Unlock() { locked[0] = locked[1] = false; }

    uint16_t& At(int index, int x, int y)
    {
        return words[index][static_cast<size_t>(y) * pitchPixels + x];
    }

    yWDSurfaceHook hook{};
    std::vector<uint16_t> words[2];
    int locks[2] = {0, 0};
    bool locked[2] = {false, false};
    bool gone = false;  // the surfaces do not exist: the lock gives null
    int rowPixels = 0, rows = 0, pitchPixels = 0;
    std::vector<uint16_t> to555, to565;

private:
    static uint8_t* Lock(void* context, int index)
    {
        auto* self = static_cast<yWDMemSurfaces*>(context);
        if (self->gone)
            return nullptr;
        if (!self->locked[index]) {
            self->locked[index] = true;
            self->locks[index]++;
        }
        return reinterpret_cast<uint8_t*>(self->words[index].data());
    }
};
