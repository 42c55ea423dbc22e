// A key script: the driving keys held in each 20 ms frame of a played
// level, kept as runs of frames with the same keys. The text form, one run a
// line after the header:
//
//     level 1
//     gearbox automatic
//     120 up
//     8 up left
//     30
//
// A key that goes down in a frame is also typed in it, as a real keyboard
// queues a press; so a one-frame run of "a" shifts up once.
#pragma once

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "lib/dev/yKeyboard.h"
#include "tests/support/yTestInput.h"

struct VRNScriptKey {
    yKeyCode code;
    const char* name;
};

// The keys a script knows, bit n for row n.
inline constexpr VRNScriptKey kScriptKeys[] = {
    {kKeyUp, "up"}, {kKeyDown, "down"}, {kKeyLeft, "left"}, {kKeyRight, "right"},
    {'h', "h"},     {'a', "a"},         {'z', "z"},
};
inline constexpr int kScriptKeyCount = int(sizeof kScriptKeys / sizeof kScriptKeys[0]);

// The bit of a key in a frame's set, 0 for a key the script does not know.
inline uint32_t ScriptKeyBit(yKeyCode code)
{
    for (int n = 0; n < kScriptKeyCount; ++n)
        if (kScriptKeys[n].code == code)
            return 1u << n;
    return 0;
}

class VRNKeyScript {
public:
    int level = 1;
    bool automatic = true;
    std::vector<std::pair<int, uint32_t>> runs;  // frames, key set

    // One more frame with these keys.
    void Add(uint32_t keys)
    {
        if (!runs.empty() && runs.back().second == keys)
            ++runs.back().first;
        else
            runs.emplace_back(1, keys);
    }
    int Frames() const
    {
        int n = 0;
        for (const auto& run : runs)
            n += run.first;
        return n;
    }
    // The keys of frame f (from 0); none before the first and past the last.
    uint32_t At(int f) const
    {
        if (f < 0)
            return 0;
        for (const auto& run : runs) {
            if (f < run.first)
                return run.second;
            f -= run.first;
        }
        return 0;
    }
    // Gives the keyboard frame f's keys: held as the script holds them, a
    // key going down also typed.
    void Apply(int f, yTestKeyboard* keyboard) const
    {
        const uint32_t now = At(f), before = At(f - 1);
        for (int n = 0; n < kScriptKeyCount; ++n) {
            const uint32_t bit = 1u << n;
            keyboard->Hold(kScriptKeys[n].code, (now & bit) != 0);
            if ((now & bit) && !(before & bit))
                keyboard->Type(kScriptKeys[n].code);
        }
    }

    std::string Text() const
    {
        std::string text = "level " + std::to_string(level) + "\ngearbox " +
                           (automatic ? "automatic" : "manual") + "\n";
        for (const auto& run : runs) {
            text += std::to_string(run.first);
            for (int n = 0; n < kScriptKeyCount; ++n)
                if (run.second & (1u << n))
                    text += std::string(" ") + kScriptKeys[n].name;
            text += "\n";
        }
        return text;
    }
    // Written to a temporary file beside it and renamed over the old one.
    bool Write(const std::string& path) const
    {
        const std::string temp = path + ".tmp";
        {
            std::ofstream out(temp, std::ios::binary | std::ios::trunc);
            out << Text();
            out.flush();
            if (!out) {
                std::remove(temp.c_str());
                return false;
            }
        }
        return std::rename(temp.c_str(), path.c_str()) == 0;
    }
    // False with the faulty line in *error.
    bool Read(const std::string& path, std::string* error)
    {
        std::ifstream in(path, std::ios::binary);
        if (!in) {
            *error = "cannot open " + path;
            return false;
        }
        runs.clear();
        std::string line, gearbox;
        int number = 0;
        bool haveLevel = false, haveGearbox = false;
        while (std::getline(in, line)) {
            ++number;
            std::istringstream words(line);
            std::string first;
            if (!(words >> first) || first[0] == '#')
                continue;
            const std::string where = path + ":" + std::to_string(number);
            if (first == "level") {
                haveLevel = bool(words >> level) && level >= 1;
            } else if (first == "gearbox") {
                haveGearbox =
                    bool(words >> gearbox) && (gearbox == "automatic" || gearbox == "manual");
                automatic = gearbox == "automatic";
            } else {
                char* end = nullptr;
                const long frames = std::strtol(first.c_str(), &end, 10);
                if (*end != 0 || frames < 1 || frames > 1000000) {
                    *error = where + ": not a run: " + line;
                    return false;
                }
                uint32_t keys = 0;
                std::string name;
                while (words >> name) {
                    uint32_t bit = 0;
                    for (int n = 0; n < kScriptKeyCount; ++n)
                        if (name == kScriptKeys[n].name)
                            bit = 1u << n;
                    if (!bit) {
                        *error = where + ": unknown key " + name;
                        return false;
                    }
                    keys |= bit;
                }
                runs.emplace_back(int(frames), keys);
            }
        }
        if (!haveLevel || !haveGearbox) {
            *error = path + ": no level or gearbox line";
            return false;
        }
        return true;
    }
};
