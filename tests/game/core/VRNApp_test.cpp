/*
 * Runs the driver selection of VRNApp against scripted drivers that fail on demand, and checks the
 * fallback order, the configuration left behind, the error text and who deletes what. A test fills
 * the failures map of a ScriptedFactory, passes the factory to ChooseGraphicsModeIn or
 * ChooseSoundDriverIn, and compares the factory's log with the expected attempts. The Choice
 * fixture holds the app and its config and releases a driver that is still running at the end.
 * Static live counters in both scripted drivers show whether the selection deleted the drivers it
 * gave up on.
 */
#include "game/core/VRNApp.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "game/core/VRNConfig.h"
#include "game/core/VRNDriverFactory.h"
#include "game/core/VRNGraphicsMode.h"
#include "game/core/VRNPlatformHooks.h"
#include "lib/base/yError.h"
#include "lib/dev/ySoundDrv.h"
#include "tests/support/yGraphics16Mem.h"

namespace {

// The two functions must be inverses for slots 0 to 3.
TEST(VRNApp, JoystickDeviceCodes)
{
    const int codes[4] = {kDeviceJoystick1, kDeviceJoystick2, kDeviceJoystick3, kDeviceJoystick4};
    for (int slot = 0; slot < 4; slot++) {
        EXPECT_EQ(codes[slot], JoystickDeviceCode(slot)) << slot;
        EXPECT_EQ(slot, JoystickSlotOfDevice(codes[slot])) << slot;
    }
    // The result -1 lies outside the slot range 0 to 3, so a caller can tell a device that is no
    // joystick from slot 0.
    for (int code : {int(kDeviceKeyboard), int(kDeviceMouse), 6, -1})
        EXPECT_EQ(-1, JoystickSlotOfDevice(code)) << code;
}

// The font hook gets two null pointers, so it must return without reading through them.
TEST(VRNApp, HooksDoNothing)
{
    PlatformStartHook();
    PlatformFontHook(nullptr, nullptr);
    PlatformEndHook();
    EXPECT_FALSE(RedrawEveryStep());
}

// Turns a null error into an empty string, because the tables write "" for no error and a
// std::string must not be built from null.
std::string Error()
{
    const char* e = GetError();
    return e ? e : "";
}

// How a scripted driver fails.
enum Failure { kWorks, kNoDriver, kNoWindow, kNoText };

// Declared ahead because the two classes need each other: the driver logs into the factory, and
// the factory creates the driver. GraphicsOn is therefore defined below both.
class ScriptedFactory;

// A memory driver whose GraphicsOn can refuse. kNoDriver never gets as far as this class, as the
// factory returns null for it first.
class ScriptedGraphics : public yGraphics16Mem {
public:
    ScriptedGraphics(ScriptedFactory* f, int r, Failure fail) : factory(f), row(r), failure(fail)
    {
        // Counted from construction, so a driver that was created but failed to switch on still
        // shows up until it is deleted.
        live++;
    }
    ~ScriptedGraphics() override { live--; }
    bool GraphicsOn(yRegion** out, int width, int height, bool doubleBuffer, int minWidth,
                    int minHeight, int maxWidth, int maxHeight) override;

    ScriptedFactory* factory;
    // Index of the mode row this driver was made for; the walk test reads it back to see which
    // driver is running.
    int row;
    Failure failure;
    static int live;
};
int ScriptedGraphics::live = 0;

// Needs no failure setting of its own, since a scripted sound failure happens in CreateSound
// before an object exists.
class ScriptedSound : public ySoundDrv16 {
public:
    ScriptedSound() { live++; }
    ~ScriptedSound() override { live--; }
    static int live;
};
int ScriptedSound::live = 0;

// Drivers that fail where the test says; it records what was tried.
class ScriptedFactory : public VRNDriverFactory {
public:
    // Only a reference to the table is kept, so the table must outlive the factory.
    explicit ScriptedFactory(const VRNGraphicsModeTable& t) : table(t) {}

    yGraphics* CreateGraphics(const VRNGraphicsMode& mode) override
    {
        // The row number comes from the address of the mode, so the mode must be an element of
        // this very table. A copy, or a row of the other table, would give a meaningless index.
        int row = int(&mode - table.rows);
        tried.push_back(row);
        // Looking with count first keeps the map unchanged; a row without an entry works.
        Failure f = failures.count(row) ? failures[row] : kWorks;
        if (f == kNoDriver) {
            SetErrorF("row %d: no driver\n", row);
            return nullptr;
        }
        auto* driver = new ScriptedGraphics(this, row, f);
        EXPECT_TRUE(driver->Init());
        return driver;
    }
    ySoundDrv* CreateSound(int code, const char* device) override
    {
        tried.push_back(code);
        // A null device is logged under a name of its own, so that it can be told from a path.
        devices.push_back(device ? device : "(default)");
        Failure f = failures.count(code) ? failures[code] : kWorks;
        // Null without an error text: the selection must then provide "unknown error" itself.
        if (f == kNoText)
            return nullptr;
        if (f != kWorks) {
            SetErrorF("sound %d: no device\n", code);
            return nullptr;
        }
        auto* driver = new ScriptedSound;
        EXPECT_TRUE(driver->Init());
        return driver;
    }

    const VRNGraphicsModeTable& table;
    std::map<int, Failure> failures;
    // Attempts in order: row indexes for graphics, driver codes for sound.
    std::vector<int> tried;
    std::vector<std::string> devices;
    std::vector<std::string> switchedOn;  // "width x height back buffer" per GraphicsOn
};

bool ScriptedGraphics::GraphicsOn(yRegion** out, int width, int height, bool doubleBuffer,
                                  int minWidth, int minHeight, int maxWidth, int maxHeight)
{
    // Logged before the scripted failures, so refused modes are in the list too. Any size limit
    // other than -1 adds " limits" and makes the comparison with the expected text fail.
    factory->switchedOn.push_back(
        std::to_string(width) + "x" + std::to_string(height) +
        (doubleBuffer ? " back" : " direct") +
        (minWidth == -1 && minHeight == -1 && maxWidth == -1 && maxHeight == -1 ? "" : " limits"));
    if (failure == kNoWindow) {
        SetErrorF("row %d: no window\n", row);
        return false;
    }
    if (failure == kNoText)
        return false;
    return yGraphics16Mem::GraphicsOn(out, width, height, doubleBuffer, -1, -1, -1, -1);
}

// The fixture owns the config and the app holds only a plain pointer to it. A test that puts a
// driver into the app may leave it there for TearDown.
struct Choice : testing::Test {
    VRNApp app{};
    std::unique_ptr<VRNConfig> config{new VRNConfig{}};

    void SetUp() override
    {
        app.config = config.get();
        // The error text is shared by the whole program, so one left by an earlier test would be
        // taken for this one's.
        ClearError();
    }
    void TearDown() override
    {
        // Done comes before delete, as in the tests themselves. The counters are checked only
        // after this, when no scripted driver may be left.
        if (app.gfx) {
            app.gfx->Done();
            delete app.gfx;
        }
        if (app.soundDriver) {
            app.soundDriver->Done();
            delete app.soundDriver;
        }
        EXPECT_EQ(0, ScriptedGraphics::live);
        EXPECT_EQ(0, ScriptedSound::live);
        ClearError();
    }
};

// One walk through a mode table. The expected result is false whenever the configured row could
// not be used, even if a fallback row then runs; under reset a working fallback counts as success
// and leaves no error.
struct GraphicsCase {
    const char* what;
    bool windows;  // varnelo-win's table
    int configured;
    bool reset;
    std::map<int, Failure> failures;
    std::vector<int> tried;
    int finalRow;  // -1: no driver runs, the configured row stays
    bool result;
    const char* error;
};

// The walk starts at the configured row, or at the default row under reset: 1 in the one table, 2
// in the other. It then takes the fallback rows in order and skips one that has already failed.
// With row 9 configured and rows 9 and 1 failing, it tries 9, 1, 0, runs row 0, returns false and
// keeps the text of row 9, the first failure. Row 40 is outside the table, so it is never passed
// to the factory and the walk begins at row 1.
TEST_F(Choice, GraphicsFallbackWalk)
{
    const GraphicsCase cases[] = {
        {"configured row works", false, 1, false, {}, {1}, 1, true, ""},
        {"OpenGL 1024x768 without OpenGL",
         false,
         9,
         false,
         {{9, kNoDriver}, {10, kNoDriver}},
         {9, 1},
         1,
         false,
         "row 9: no driver\n"},
        {"then 640x480 fails too",
         false,
         9,
         false,
         {{9, kNoDriver}, {1, kNoWindow}},
         {9, 1, 0},
         0,
         false,
         "row 9: no driver\n"},
        {"640x480 failing under reset", false, 7, true, {{1, kNoWindow}}, {1, 0}, 0, true, ""},
        {"640x480 failing without reset",
         false,
         1,
         false,
         {{1, kNoWindow}},
         {1, 0},
         0,
         false,
         "row 1: no window\n"},
        {"reset picks the default row", false, 11, true, {}, {1}, 1, true, ""},
        {"every row fails",
         false,
         9,
         false,
         {{9, kNoDriver}, {1, kNoWindow}, {0, kNoDriver}},
         {9, 1, 0},
         -1,
         false,
         "row 9: no driver\n"},
        {"every row fails under reset",
         false,
         4,
         true,
         {{1, kNoWindow}, {0, kNoWindow}},
         {1, 0},
         -1,
         false,
         "row 1: no window\n"},
        {"a failure without text",
         false,
         1,
         false,
         {{1, kNoText}},
         {1, 0},
         0,
         false,
         "unknown error\n"},
        {"a row outside the table",
         false,
         40,
         false,
         {},
         {1},
         1,
         false,
         "unknown graphics driver\n"},
        {"varnelo-win: default works", true, 2, false, {}, {2}, 2, true, ""},
        {"varnelo-win: every row fails",
         true,
         2,
         false,
         {{2, kNoWindow}, {3, kNoWindow}, {0, kNoDriver}, {4, kNoDriver}},
         {2, 3, 0, 4},
         -1,
         false,
         "row 2: no window\n"},
        {"varnelo-win: OpenGL row fails",
         true,
         16,
         false,
         {{16, kNoDriver}, {2, kNoDriver}},
         {16, 2, 3},
         3,
         false,
         "row 16: no driver\n"},
        {"varnelo-win: 640x480 under reset", true, 0, true, {{2, kNoWindow}}, {2, 3}, 3, true, ""},
    };
    for (const GraphicsCase& c : cases) {
        SCOPED_TRACE(c.what);
        const VRNGraphicsModeTable& table = c.windows ? GraphicsModesWin : GraphicsModesLX;
        ScriptedFactory factory(table);
        factory.failures = c.failures;
        config->graphicsMode = uint8_t(c.configured);
        EXPECT_EQ(c.result, app.ChooseGraphicsModeIn(table, &factory, c.reset));
        EXPECT_EQ(c.tried, factory.tried);
        EXPECT_EQ(c.error, Error());
        if (c.finalRow < 0) {
            EXPECT_EQ(nullptr, app.gfx);
            // When nothing runs, the config keeps the row the walk started from. Under reset with
            // 4 configured that is the default row 1, not 4.
            EXPECT_EQ(c.reset ? factory.tried[0] : c.configured, config->graphicsMode);
        } else {
            ASSERT_NE(nullptr, app.gfx);
            EXPECT_EQ(c.finalRow, config->graphicsMode);
            // The cast holds because this factory creates no other kind of graphics driver.
            EXPECT_EQ(static_cast<ScriptedGraphics*>(app.gfx)->row, c.finalRow);
            EXPECT_EQ(app.gfx->GetScreenRegion(), app.screenRegion);
            EXPECT_NE(nullptr, app.screenRegion);
            // Released here and not in TearDown, because the next case fills app.gfx again. The
            // pointer is set to null so that a later case in which every row fails can be checked,
            // and so that TearDown does not delete it twice.
            app.gfx->Done();
            delete app.gfx;
            app.gfx = nullptr;
        }
        // The test frees only the driver that was kept, so a count above zero means the selection
        // lost one that failed in GraphicsOn.
        EXPECT_EQ(0, ScriptedGraphics::live);
        ClearError();
    }
}

// Checks the size and buffering passed to GraphicsOn. Rows 7 and 1 both ask for 640x480 with a
// back buffer and are refused, then row 0 runs at 320x240.
TEST_F(Choice, GraphicsRowsSwitchOnAsTheTableSays)
{
    ScriptedFactory factory(GraphicsModesLX);
    factory.failures = {{7, kNoWindow}, {1, kNoWindow}};
    config->graphicsMode = 7;
    EXPECT_FALSE(app.ChooseGraphicsModeIn(GraphicsModesLX, &factory, false));
    EXPECT_EQ((std::vector<std::string>{"640x480 back", "640x480 back", "320x240 back"}),
              factory.switchedOn);
    EXPECT_STREQ("16", app.colourName);
    ASSERT_NE(nullptr, app.gfx);
    EXPECT_EQ(320, app.gfx->GetWidth());

    ScriptedFactory windows(GraphicsModesWin);
    config->graphicsMode = 4;
    app.gfx->Done();
    delete app.gfx;
    EXPECT_TRUE(app.ChooseGraphicsModeIn(GraphicsModesWin, &windows, false));
    EXPECT_EQ((std::vector<std::string>{"1024x768 direct"}), windows.switchedOn);
}

// One walk through the sound codes; finalCode is both the code of the driver that runs and the
// value expected in the config.
struct SoundCase {
    const char* what;
    int configured;
    bool reset;
    std::map<int, Failure> failures;
    std::vector<int> tried;
    int finalCode;  // -1: no driver runs
    bool result;
    const char* error;
};

// Code 1 is 16-bit output and code 0 is silence, and each falls back to the other. An unknown code
// such as 7 is not passed to the factory: the walk starts at 1, returns false and keeps "unknown
// sound driver" even if 1 fails as well. Under reset the walk starts at 1 whatever is configured,
// and ending in silence is a success without an error.
TEST_F(Choice, SoundFallbackWalk)
{
    const SoundCase cases[] = {
        {"16-bit output works", 1, false, {}, {1}, 1, true, ""},
        {"silence works", 0, false, {}, {0}, 0, true, ""},
        {"reset asks for output", 0, true, {}, {1}, 1, true, ""},
        {"no device: silence",
         1,
         false,
         {{1, kNoDriver}},
         {1, 0},
         0,
         false,
         "sound 1: no device\n"},
        {"no device under reset: silently", 1, true, {{1, kNoDriver}}, {1, 0}, 0, true, ""},
        {"silence failing", 0, false, {{0, kNoDriver}}, {0, 1}, 1, false, "sound 0: no device\n"},
        {"an unknown code", 7, false, {}, {1}, 1, false, "unknown sound driver\n"},
        {"an unknown code, no output",
         7,
         false,
         {{1, kNoDriver}},
         {1, 0},
         0,
         false,
         "unknown sound driver\n"},
        {"an unknown code under reset", 7, true, {}, {1}, 1, true, ""},
        {"a failure without text", 1, false, {{1, kNoText}}, {1, 0}, 0, false, "unknown error\n"},
        {"nothing works",
         1,
         false,
         {{1, kNoDriver}, {0, kNoDriver}},
         {1, 0},
         -1,
         false,
         "sound 1: no device\n"},
    };
    for (const SoundCase& c : cases) {
        SCOPED_TRACE(c.what);
        ScriptedFactory factory(GraphicsModesLX);
        factory.failures = c.failures;
        config->soundDriver = uint8_t(c.configured);
        EXPECT_EQ(c.result, app.ChooseSoundDriverIn(&factory, c.reset));
        EXPECT_EQ(c.tried, factory.tried);
        EXPECT_EQ(c.error, Error());
        if (c.finalCode < 0) {
            EXPECT_EQ(nullptr, app.soundDriver);
            EXPECT_EQ(c.reset ? 1 : c.configured, config->soundDriver);
        } else {
            ASSERT_NE(nullptr, app.soundDriver);
            EXPECT_EQ(c.finalCode, config->soundDriver);
            // The flag follows the driver that runs, not the one asked for: with 1 configured and
            // no device, the walk ends at 0 and the flag is set.
            EXPECT_EQ(c.finalCode == 0, app.silentSound);
            EXPECT_STREQ("16", app.soundFormatName);
            app.soundDriver->Done();
            delete app.soundDriver;
            app.soundDriver = nullptr;
        }
        EXPECT_EQ(0, ScriptedSound::live);
        ClearError();
    }
}

// While no device is named the factory must receive null; once the option holds a path, it must
// arrive unchanged.
TEST_F(Choice, SoundDevicePath)
{
    ScriptedFactory factory(GraphicsModesLX);
    config->soundDriver = 1;
    EXPECT_TRUE(app.ChooseSoundDriverIn(&factory, false));
    app.soundDriver->Done();
    delete app.soundDriver;
    snprintf(app.optSoundDevice, sizeof app.optSoundDevice, "/dev/dsp1");
    EXPECT_TRUE(app.ChooseSoundDriverIn(&factory, false));
    EXPECT_EQ((std::vector<std::string>{"(default)", "/dev/dsp1"}), factory.devices);
}

}  // namespace
