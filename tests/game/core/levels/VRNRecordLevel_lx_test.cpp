// The key recorder for real: vrnrecord plays level 1 in a window on a
// private Xvfb, keys come through XTEST, and the script it writes holds
// them as runs of frames in the order they were pressed and released.
#include <X11/keysym.h>
#include <gtest/gtest.h>  // before Xlib, whose macros it would meet
#include <unistd.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "tests/game/core/levels/VRNKeyScript.h"
#include "tests/support/yTempFolder.h"
#include "tests/support/yTestProcess.h"
#include "tests/support/yTestXInput.h"
#include "tests/support/yTestXServer.h"

extern char** environ;

namespace {

constexpr int kBoundMs = 20000;

// Whether the window at (x, y) shows more than black: the game draws.
bool Drawn(yTestXInput& input, int x, int y, int w, int h)
{
    std::vector<uint16_t> root;
    int rw = 0, rh = 0;
    if (!input.ReadRoot(&root, &rw, &rh))
        return false;
    for (int row = std::max(y, 0); row < std::min(y + h, rh); ++row)
        for (int col = std::max(x, 0); col < std::min(x + w, rw); ++col)
            if (root[size_t(row * rw + col)] != 0)
                return true;
    return false;
}

TEST(KeyRecorder, KeysSentByXTestComeOutInTheScript)
{
    yTestXServer server;
    ASSERT_TRUE(server.Start(800, 600, 16)) << "Xvfb did not start";
    yTestXInput input;
    ASSERT_TRUE(input.Open(server.Name())) << "no XTEST";
    yTempFolder temp;
    ASSERT_TRUE(temp.Made());
    const std::string out = temp.At("drive.keys");

    std::vector<std::string> args = {VARNELO_RECORD_TOOL, "--level", "1", VARNELO_RES_DIR, out};
    std::vector<std::string> env = {std::string("DISPLAY=") + server.Name()};
    for (char** e = environ; *e; ++e)
        if (strncmp(*e, "DISPLAY=", 8) != 0)
            env.emplace_back(*e);
    std::vector<char*> argv = ExecArgv(args), envp = ExecArgv(env);
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        execve(argv[0], argv.data(), envp.data());
        _exit(127);
    }
    int x = 0, y = 0, w = 0, h = 0;
    const bool shown = input.WaitForWindow("varnelo record", kBoundMs) &&
                       input.FindWindow("varnelo record", &x, &y, &w, &h) &&
                       Eventually([&] { return Drawn(input, x, y, w, h); }, kBoundMs);
    if (!shown) {
        StopProcess(pid, 2000);
        FAIL() << "the recorder's window did not show the level";
    }
    input.MoveTo(x + w / 2, y + h / 2);
    const auto hold = [&](const char* key, bool down, int thenMs) {
        input.Key(yTestXInput::KeysymOf(key), down);
        input.Sync();
        usleep(useconds_t(thenMs) * 1000);
    };
    hold("Up", true, 400);
    hold("Left", true, 300);
    hold("Left", false, 300);
    hold("Up", false, 200);
    input.TapKey(yTestXInput::KeysymOf("a"));  // shorter than a frame
    input.Sync();
    usleep(200 * 1000);
    input.TapKey(yTestXInput::KeysymOf("Escape"));
    input.Sync();
    ASSERT_EQ(WaitChild(pid, kBoundMs), 0);

    VRNKeyScript script;
    std::string error;
    ASSERT_TRUE(script.Read(out, &error)) << error;
    EXPECT_EQ(script.level, 1);
    EXPECT_TRUE(script.automatic);
    // The key sets in order, the first empty frames left out.
    std::vector<uint32_t> sets;
    std::vector<int> lengths;
    for (const auto& run : script.runs) {
        if (sets.empty() && run.second == 0)
            continue;
        sets.push_back(run.second);
        lengths.push_back(run.first);
    }
    const uint32_t up = ScriptKeyBit(kKeyUp), left = ScriptKeyBit(kKeyLeft), a = ScriptKeyBit('a');
    ASSERT_EQ(sets, (std::vector<uint32_t>{up, up | left, up, 0, a, 0})) << script.Text();
    // At 20 ms a frame: 300 ms of Left are some frames, the tap one frame.
    EXPECT_GE(lengths[1], 5);
    EXPECT_LE(lengths[1], 20);
    EXPECT_EQ(lengths[4], 1);
}

}  // namespace
