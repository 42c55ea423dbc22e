// Answers the next message box named title with keys from another thread
// (the box runs its own loop in the caller's thread, or in another process).
#pragma once

#include <unistd.h>

#include <atomic>
#include <thread>
#include <vector>

#include "tests/support/yTestXInput.h"

class yBoxAnswer {
public:
    yBoxAnswer(const char* display, const char* title, std::vector<KeySym> keys,
               int boundMs = 10000)
    {
        worker = std::thread([=] {
            yTestXInput input;
            if (!input.Open(display))
                return;
            if (!input.WaitForWindow(title, boundMs))
                return;
            found = true;
            // Keys go to the window under the pointer: the box is centred.
            Screen* s = DefaultScreenOfDisplay(input.GetDisplay());
            input.MoveTo(WidthOfScreen(s) / 2, HeightOfScreen(s) / 2);
            usleep(20000);
            for (KeySym k : keys)
                input.TapKey(k);
        });
    }
    ~yBoxAnswer() { Join(); }
    void Join()
    {
        if (worker.joinable())
            worker.join();
    }
    bool Found()
    {
        Join();
        return found;
    }

private:
    std::thread worker;
    std::atomic<bool> found{false};
};
