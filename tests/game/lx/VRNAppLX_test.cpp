// varnelo-lx's own part: the command line, the warning and error boxes, and
// the real drivers behind the mode and sound choice (Xvfb with Mesa for the
// graphics rows, PulseAudio's OSS emulation for the sound output).
#include <X11/keysym.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "game/core/VRNApp.h"
#include "game/core/VRNConfig.h"
#include "lib/base/yError.h"
#include "lib/base/yLanguage.h"
#include "platform/gl/yGraphicsGL.h"
#include "platform/x11/yGLXLib.h"
#include "platform/x11/yGraphicsX11.h"
#include "platform/x11/ySoundOSS.h"
#include "platform/x11/yX11.h"
#include "tests/platform/x11/yX11TestUtil.h"
#include "tests/support/VRNTestApp.h"
#include "tests/support/yTestChild.h"
#include "tests/support/yTestPulseAudio.h"

namespace {

// The fixture hands this name to yX11, so its tests run without a display even on a machine where
// DISPLAY names a working server.
const char kNoDisplay[] = ":32767";

// Turns the null that GetError returns when nothing is pending into "", because a std::string must
// not be built from a null pointer.
std::string Error()
{
    const char* e = GetError();
    return e ? e : "";
}

using TestApp = VRNTestApp;

// Display name, language and pending error outlive a test, so they are set before each one and put
// back after it, also when an ASSERT ends the test early.
struct NoDisplay : testing::Test {
    void SetUp() override
    {
        yX11::SetDisplayName(kNoDisplay);
        SetLanguage(0);
        ClearError();
    }
    void TearDown() override
    {
        SetLanguage(0);
        yX11::SetDisplayName(nullptr);
        ClearError();
    }
};

struct OptionCase {
    int language;
    std::vector<std::string> args;
    const char* options;  // the flags set: r f e F (force feedback)
    const char* device;
    const char* warning;  // the line on standard error, "" for none
};

// The letters come in the fixed order r, f, e, F, whatever the order of the arguments. A row's
// options must be spelled in that order too: -e before -Force-Feedback is expected as "eF".
std::string Flags(const VRNApp& a)
{
    std::string s;
    if (a.optReset)
        s += 'r';
    if (a.optFullscreen)
        s += 'f';
    if (a.optEventInterface)
        s += 'e';
    if (a.optForceFeedback)
        s += 'F';
    return s;
}

// The rows fix the parser's rules: names match in either case and take one dash, and -ff is force
// feedback, not -f twice. The first bad argument stops the parsing but keeps what came before it,
// so -r x -f leaves only "r".
TEST_F(NoDisplay, CommandLine)
{
    const std::string tooLong(256, 'x');
    // The longest parameter accepted: 1 + 254 = 255 characters, one less than tooLong, which is
    // refused. One row keeps a pointer into this string, so it has to outlive the table.
    const std::string longest = "/" + std::string(254, 'd');
    const OptionCase cases[] = {
        {0, {}, "", "", ""},
        {0, {"-R"}, "r", "", ""},
        {0, {"-Reset", "-F"}, "rf", "", ""},
        {0, {"--reset", "-f"}, "", "", "Unknown option: --reset"},
        {0, {"-f", "-e", "-s"}, "fe", "", "Missing parameter at option -s"},
        {0,
         {"-FullScreen", "-Sound-Device", "/dev/dsp2", "-EVENT-INTERFACE"},
         "fe",
         "/dev/dsp2",
         ""},
        {0, {"-r", "x", "-f"}, "r", "", "Unknown option: x"},
        {0, {"-r", "-", "-f"}, "r", "", "Unknown option: -"},
        {0, {"-ff"}, "F", "", ""},
        {0, {"-e", "-Force-Feedback"}, "eF", "", ""},
        {0, {"-r", "-" + tooLong}, "r", "", "Argument too long: -xxxxxxxxxxxxxxx..."},
        {0,
         {"-s", "/dev/dsp", "-s", tooLong},
         "",
         "/dev/dsp",
         "Argument too long: xxxxxxxxxxxxxxxx..."},
        {0, {"-s", longest}, "", longest.c_str(), ""},
        {1, {"--reset"}, "", "", "Unbekannte Option: --reset"},
        {1, {"-r", "-s"}, "r", "", "Fehlender Parameter bei Option -s"},
        {1, {tooLong}, "", "", "Parameter zu gro\xdf: xxxxxxxxxxxxxxxx..."},
    };
    for (const OptionCase& c : cases) {
        SCOPED_TRACE(c.args.empty() ? "(none)" : c.args[0] + " ..." + std::to_string(c.language));
        TestApp t;
        // Everything is cleared first.
        t.app.optReset = t.app.optFullscreen = t.app.optEventInterface = 1;
        t.app.optForceFeedback = 1;
        // Stale values stand in every option, so a row that expects "" passes only if Parse
        // empties the field even without -s among the arguments.
        snprintf(t.app.optSoundDevice, sizeof t.app.optSoundDevice, "old");
        SetLanguage(c.language);
        // Google Test allows one capture of standard error at a time; each pass must therefore
        // fetch its text before the next pass starts a new capture.
        testing::internal::CaptureStderr();
        t.Parse(c.args);
        std::string printed = testing::internal::GetCapturedStderr();
        EXPECT_EQ(c.options, Flags(t.app));
        EXPECT_STREQ(c.device, t.app.optSoundDevice);
        EXPECT_EQ(c.warning[0] ? "\nWARNING: " + std::string(c.warning) + "\n\n" : "", printed);
        // Parse has already shown its warning, so nothing may stay pending to be shown a second
        // time.
        EXPECT_EQ(nullptr, GetError());
    }
}

// The flag picks the heading, false for ERROR and true for WARNING. On standard error the heading
// stays English under language 1 as well, unlike the title of the message box.
TEST_F(NoDisplay, PendingErrorGoesToStandardError)
{
    testing::internal::CaptureStderr();
    ShowPendingError(false);  // nothing pending: nothing shown
    SetError("the first\n");
    ShowPendingError(false);
    SetLanguage(1);
    SetError("the second\n");
    ShowPendingError(true);
    // Each block opens with a newline and adds one after the text's own, which makes three
    // newlines between the two messages.
    EXPECT_EQ("\nERROR: the first\n\n\nWARNING: the second\n\n",
              testing::internal::GetCapturedStderr());
    EXPECT_EQ(nullptr, GetError());
}

// The expected text is taken from the driver itself, started directly, so the test holds whatever
// the wording is: the app must pass the driver's text on unchanged.
TEST_F(NoDisplay, EveryModeFailsWithTheX11DriversText)
{
    yGraphics16LX direct;
    ASSERT_TRUE(direct.Init("Varnelo", true, false));
    yRegion* region = nullptr;
    ASSERT_FALSE(direct.GraphicsOn(&region, 640, 480, true, -1, -1, -1, -1));
    // Copied into a string before Done and ClearError, which may change the pending text.
    std::string expected = Error();
    direct.Done();
    ClearError();
    // With an empty text, the comparison below would also pass for an app that fails without
    // saying why.
    ASSERT_FALSE(expected.empty());

    TestApp t;
    t.config->graphicsMode = 1;
    EXPECT_FALSE(t.app.ChooseGraphicsMode(false));
    EXPECT_EQ(expected, Error());
    EXPECT_EQ(nullptr, t.app.gfx);
    // A failed start must not change the user's saved choice of mode.
    EXPECT_EQ(1, t.config->graphicsMode);
}

// Both passes end with a driver of no voices and the configured driver set to 0. Only the report
// differs: without reset the call returns false and leaves the device's error pending, with reset
// it returns true and leaves none. A false result thus does not mean that soundDriver is null.
TEST_F(NoDisplay, SoundDeviceThatCannotOpenLeavesSilence)
{
    for (bool reset : {false, true}) {
        SCOPED_TRACE(reset ? "reset" : "no reset");
        TestApp t;
        t.Parse({"-s", "/nonexistent"});
        t.config->soundDriver = 1;
        EXPECT_EQ(reset, t.app.ChooseSoundDriver(reset));
        EXPECT_EQ(reset ? "" : "can not access /nonexistent (No such file or directory)\n",
                  Error());
        ASSERT_NE(nullptr, t.app.soundDriver);
        EXPECT_EQ(0, t.app.soundDriver->GetNumVoices());
        EXPECT_EQ(1, t.app.silentSound);
        EXPECT_EQ(0, t.config->soundDriver);
        // The first pass leaves its error pending, and the second expects none.
        ClearError();
    }
}

// Xvfb with Mesa: the software and the OpenGL rows start their drivers, and
// the message box is answered with Return.
using WithDisplay = yX11ServerSuite<1024, 768, 24>;

TEST_F(WithDisplay, ModeRowsStartTheirDrivers)
{
    TestApp t;
    t.config->graphicsMode = 1;
    ASSERT_TRUE(t.app.ChooseGraphicsMode(false)) << Error();
    EXPECT_NE(nullptr, dynamic_cast<yGraphics16LX*>(t.app.gfx));
    EXPECT_EQ(640, t.app.gfx->GetWidth());
    EXPECT_EQ(480, t.app.gfx->GetHeight());
    EXPECT_NE(nullptr, t.app.gfx->GetBackRegion());
    EXPECT_EQ(t.app.gfx->GetScreenRegion(), t.app.screenRegion);
    EXPECT_EQ(1, t.config->graphicsMode);
    // The first driver is ended before the same app chooses another mode.
    t.Release();

    t.config->graphicsMode = 7;
    ASSERT_TRUE(t.app.ChooseGraphicsMode(false)) << Error();
    EXPECT_NE(nullptr, dynamic_cast<yGraphics16GL*>(t.app.gfx));
    yGL::KeepModulesMapped();
    EXPECT_NE(nullptr, t.app.screenRegion);
    EXPECT_EQ(7, t.config->graphicsMode);
}

TEST_F(WithDisplay, PendingErrorInTheMessageBox)
{
    const struct {
        int language;
        bool warning;
        const char* title;
    } cases[] = {{0, false, "Error"}, {1, true, "Warnung"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.title);
        // The answerer has to be waiting before ShowPendingError brings up the box that it closes
        // with Return.
        yBoxAnswer answer(server->Name(), c.title, {XK_Return});
        SetLanguage(c.language);
        SetError("no such mode\n");
        testing::internal::CaptureStderr();
        ShowPendingError(c.warning);
        std::string printed = testing::internal::GetCapturedStderr();
        EXPECT_TRUE(answer.Found());
        // The box replaces the output on standard error; the message must not appear in both
        // places.
        EXPECT_EQ("", printed);
        EXPECT_EQ(nullptr, GetError());
    }
    // This fixture is not NoDisplay, so the language is put back by hand for the tests that
    // follow.
    SetLanguage(0);
}

}  // namespace

// Runs inside a child with PulseAudio's OSS emulation preloaded.
CHILD_TEST(VRNAppSoundChild, StartsTheOSSDriver)
{
    TestApp t;
    t.config->soundDriver = 1;
    ASSERT_TRUE(t.app.ChooseSoundDriver(false)) << Error();
    auto* driver = dynamic_cast<ySoundDrv16LIN*>(t.app.soundDriver);
    ASSERT_NE(nullptr, driver);
    EXPECT_EQ(4, driver->GetNumVoices());
    EXPECT_EQ(22050, driver->rate);
    EXPECT_FALSE(driver->IsStereo());
    EXPECT_STREQ("/dev/dsp", driver->devicePath);
    EXPECT_EQ(0, t.app.silentSound);
    EXPECT_STREQ("16", t.app.soundFormatName);
    EXPECT_EQ(1, t.config->soundDriver);
}

// LD_PRELOAD takes effect only when a process starts, so the driver is checked in a child started
// with the emulation in its environment. The name given to RunChild must match the CHILD_TEST
// above.
TEST(VRNAppSound, OutputStartsTheOSSDriver)
{
    std::string dsp = yTestPulseAudio::DspLibrary();
    ASSERT_FALSE(dsp.empty()) << "libpulsedsp.so not found (Debian package pulseaudio-utils)";
    yTestPulseAudio pa;
    std::string why;
    ASSERT_TRUE(pa.Start(&why)) << why;
    yTestEnv env = pa.ClientEnv();
    env.push_back({"LD_PRELOAD", PreloadList(dsp)});
    yTestChildResult child = RunChild("VRNAppSoundChild.StartsTheOSSDriver", env);
    EXPECT_EQ(0, child.status) << child.output;
    // Exit code 0 is not enough: Google Test can also end with 0 when its filter matches no test,
    // so the output must say that one test passed.
    EXPECT_NE(std::string::npos, child.output.find("[  PASSED  ] 1 test")) << child.output;
}
