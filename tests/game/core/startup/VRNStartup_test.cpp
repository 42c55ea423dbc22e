// The start-up, shut-down and interface step in-process: a memory driver
// with scripted devices, the silent sound driver and the scripted Linux
// joysticks stand for the program's drivers, over the builder's res/ (or a
// damaged copy of it).
#include <gtest/gtest.h>
#include <malloc.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <new>
#include <string>
#include <vector>

#include "engine3d/yEngineTypes.h"
#include "game/core/VRNApp.h"
#include "game/core/VRNConfig.h"
#include "game/core/VRNDriverFactory.h"
#include "game/core/VRNGame.h"
#include "game/core/VRNGameState.h"
#include "game/core/VRNGraphicsMode.h"
#include "game/core/VRNPlatform.h"
#include "game/core/VRNPlatformHooks.h"
#include "game/screens/VRNCaliJoyDialog.h"
#include "game/screens/VRNMainMenu.h"
#include "game/screens/VRNTitle.h"
#include "lib/base/yError.h"
#include "lib/base/yNewInit.h"
#include "lib/base/yTimer.h"
#include "lib/dev/yKeyboard.h"
#include "lib/dev/ySoundDrv.h"
#include "lib/gui/yBackgroundWindow.h"
#include "platform/x11/yJoystickLinux.h"
#include "tests/support/yTempFolder.h"
#include "tests/support/yTestChild.h"
#include "tests/support/yTestInput.h"
#include "tests/support/yTestLinuxJoystick.h"

// The test program's own part: the Linux mode table over memory drivers.
const VRNGraphicsModeTable& GraphicsModes = GraphicsModesLX;

namespace {

std::vector<std::string> shownErrors;  // by ShowPendingError
int boxAnswer = -1;                    // the platform box: -1 none
// Called with the configuration each time the save file was read.
std::function<void(VRNConfig*)> afterRead;

// The nothrow allocations counted, and the one numbered failAt (from 1)
// refused; 0 refuses none.
long nothrowCount = 0;
long failAt = 0;

void* CountedNew(size_t n, void* (*allocate)(size_t))
{
    if (++nothrowCount == failAt)
        return nullptr;
    try {
        return allocate(n);
    } catch (...) {
        return nullptr;
    }
}

// The memory driver calls this at every interface step that repaints (and
// in the error box's loop), where the test plays its part.
std::function<void()> onStep;

class ScriptedDriver : public yTestInputDriver {
public:
    bool RepaintNeeded() override
    {
        if (onStep)
            onStep();
        return yTestInputDriver::RepaintNeeded();
    }
    bool SetupKeyboard(yKeyboard** out) override
    {
        if (noKeyboard) {
            SetError("no keyboard\n");
            return false;
        }
        return yTestInputDriver::SetupKeyboard(out);
    }
    static bool noKeyboard;
};
bool ScriptedDriver::noKeyboard = false;

class MemoryFactory : public VRNDriverFactory {
public:
    yGraphics* CreateGraphics(const VRNGraphicsMode&) override
    {
        if (failGraphics) {
            SetError("no graphics here\n");
            return nullptr;
        }
        auto* driver = new ScriptedDriver;
        driver->Init();
        return driver;
    }
    ySoundDrv* CreateSound(int, const char*) override
    {
        if (failSound) {
            SetError("no sound here\n");
            return nullptr;
        }
        auto* driver = new ySoundDrv16;
        driver->Init();
        return driver;
    }
    bool failGraphics = false;
    bool failSound = false;
} factory;

}  // namespace

void* operator new(size_t n, const std::nothrow_t&) noexcept
{
    return CountedNew(n, [](size_t k) { return ::operator new(k); });
}
void* operator new[](size_t n, const std::nothrow_t&) noexcept
{
    return CountedNew(n, [](size_t k) { return ::operator new[](k); });
}

void VRNApp::ParseOptions(int argc, char** argv)
{
    optReset = 0;
    for (int i = 1; i < argc; i++)
        if (std::string(argv[i]) == "-r")
            optReset = 1;
}

bool VRNApp::ChooseGraphicsMode(bool reset)
{
    return ChooseGraphicsModeIn(GraphicsModes, &factory, reset);
}

bool VRNApp::ChooseSoundDriver(bool reset)
{
    // The silent driver only: 16-bit output is the OSS device's.
    if (reset)
        config->soundDriver = 0;
    return ChooseSoundDriverIn(&factory, false);
}

void ShowPendingError(bool)
{
    if (GetError() && GetError()[0])
        shownErrors.push_back(GetError());
    ClearError();
}

void VRNConfig::ReadFile()
{
    ReadFileAt((std::string(getenv("HOME")) + "/.varnelo").c_str(), GraphicsModes);
    if (afterRead)
        afterRead(this);
}

int PlatformMessageBox(const char*, const char*, const char*, const char*)
{
    return boxAnswer;
}
// The program's reset question: the box's answer, 0 being "Yes".
bool AskResetOptions()
{
    return boxAnswer == 0;
}
void PlatformSetFullScreen(bool)
{
}
void PlatformPumpEvents()
{
}
// The Linux joysticks, over the scripted devices the test sets up.
yJoystick* PlatformOpenJoystick(int slot, bool eventInterface, bool forceFeedback)
{
    if (eventInterface)
        return NewInit<yJoystick_LEV>(
            [&](yJoystick_LEV* j) { return j->Init(slot + 1, forceFeedback); });
    return NewInit<yJoystick_Linux>([&](yJoystick_Linux* j) { return j->Init(slot + 1, false); });
}

namespace {

namespace fs = std::filesystem;

size_t HeapInUse()
{
    return mallinfo2().uordblks;
}

// A program folder with a copy of res/ and a fresh HOME.
class StartupTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { InstallEngineTypes(); }

    void SetUp() override
    {
        ASSERT_TRUE(folder.Made() && home.Made());
        fs::copy(VARNELO_RES_DIR, folder.At("res"), fs::copy_options::recursive);
        // Start-up finds res/ beside the running program: this test's.
        program = fs::read_symlink("/proc/self/exe").string();
        const fs::path link = fs::path(program).parent_path() / "res";
        fs::remove(link);
        fs::create_directory_symlink(folder.At("res"), link);
        setenv("HOME", home.Path().c_str(), 1);
        shownErrors.clear();
        boxAnswer = -1;
        ClearError();
        yTestJoyDevicesReset();
    }
    void TearDown() override
    {
        App.Shutdown(false);
        ClearError();
        onStep = nullptr;
        JoystickStatusHook = nullptr;
        failAt = 0;
        afterRead = nullptr;
        ScriptedDriver::noKeyboard = false;
        factory.failGraphics = factory.failSound = false;
        yTestJoyDevicesRestore();
    }

    bool Init(std::vector<std::string> args = {}, bool* defaults = nullptr)
    {
        argv.clear();
        strings = args;
        strings.insert(strings.begin(), program);
        for (std::string& s : strings)
            argv.push_back(s.data());
        return App.Init(false, int(argv.size()), argv.data(), defaults);
    }
    std::string SaveFile() const { return home.At(".varnelo"); }
    // A save file from a clean run, its settings changed by edit.
    void WriteSaveFile(const std::function<void(VRNConfig*)>& edit)
    {
        ASSERT_TRUE(Init()) << GetError();
        edit(App.config);
        App.config->fileLoaded = 1;
        ASSERT_TRUE(App.Shutdown(false));
        ASSERT_TRUE(fs::exists(SaveFile()));
    }
    VRNConfig SavedConfig() const
    {
        VRNConfig saved{};
        saved.ReadFileAt(SaveFile().c_str(), GraphicsModes);
        return saved;
    }
    // Every box of the game answered with Enter; counts the steps it was up.
    void AnswerErrorBoxes()
    {
        boxSteps = 0;
        onStep = [this] {
            if (App.background)
                return;
            boxSteps++;
            static_cast<yTestInputDriver*>(App.gfx)->keyboard.Type(13);
        };
    }

    yTempFolder folder;
    yTempFolder home;
    std::string program;
    std::vector<std::string> strings;
    std::vector<char*> argv;
    int boxSteps = 0;
};

TEST(ScreenSizeTable, RowsBySize)
{
    const struct {
        int width, height, size;
        float xScale;
        const char* code;
    } kCases[] = {
        {1600, 1200, 40, 1.0f, "vrnga"}, {1280, 1024, 32, 1.0f, "vrnc8"},
        {1024, 768, 24, 1.0f, "vrn96"},  {800, 600, 20, 1.0f, "vrn85"},
        {640, 480, 16, 1.0f, "vrn64"},   {320, 480, 16, 0.5f, "vrn34"},
        {320, 240, 8, 1.0f, "vrn32"},    {1600, 999, 32, 1.0f, "vrnc8"},
    };
    for (const auto& c : kCases) {
        const VRNScreenSizeRow& row = ScreenSizeRow(c.width, c.height);
        EXPECT_EQ(row.size, c.size) << c.width << "x" << c.height;
        EXPECT_EQ(row.xScale, c.xScale) << c.width << "x" << c.height;
        EXPECT_STREQ(row.code, c.code) << c.width << "x" << c.height;
    }
}

TEST(ResetQuestion, ConsoleAnswers)
{
    const std::string longLine = std::string(511, 'x') + std::string(89, 'y') + "\n";
    const struct {
        std::string input;
        bool reset;
    } kCases[] = {
        {"z\n", true},
        {"  n\n", false},
        {"x\nY\n", true},
        {"j\n", true},
        {longLine + "n\n", false},
        {"", false},
        {"maybe\nN\n", false},
        {"x\n", false},
    };
    for (const auto& c : kCases) {
        std::string input = c.input;
        FILE* in = fmemopen(input.empty() ? nullptr : input.data(), input.size() + 1, "r");
        if (input.empty())
            in = fopen("/dev/null", "r");
        ASSERT_NE(in, nullptr);
        testing::internal::CaptureStdout();
        EXPECT_EQ(AskResetOnConsole(in), c.reset) << c.input.substr(0, 20);
        const std::string out = testing::internal::GetCapturedStdout();
        EXPECT_NE(out.find("Do you want to reset Options ? (y/n)"), std::string::npos);
        fclose(in);
    }
}

TEST_F(StartupTest, FirstStartSetsDefaultsAndLoadsEveryFile)
{
    bool defaults = false;
    ASSERT_TRUE(Init({}, &defaults)) << GetError();
    EXPECT_TRUE(defaults);
    EXPECT_FALSE(fs::exists(SaveFile()));  // start-up does not create it
    EXPECT_NE(App.look, nullptr);
    EXPECT_NE(App.levelIcons, nullptr);
    EXPECT_NE(App.sound, nullptr);
    EXPECT_NE(App.background, nullptr);
    ASSERT_NE(App.game, nullptr);
    EXPECT_GE(App.game->levelCount, 3);
    EXPECT_EQ(App.config->visibility, 400u);
    EXPECT_EQ(App.config->windowSize, 90);
    EXPECT_TRUE(App.game->StartLevel(1, 1)) << GetError();
    EXPECT_TRUE(App.Shutdown(false));
    EXPECT_FALSE(fs::exists(SaveFile()));
}

// Each missing file read before the looks exist fails start-up with its
// text, shown once by the shut-down, which releases everything. (Later
// files are shown in the game's error box, which waits for an answer.)
TEST_F(StartupTest, MissingFilesFailWithTheirText)
{
    for (const char* name : {"vrn16.yrc", "vrn6416.yrc"}) {
        fs::remove_all(folder.At("res"));
        fs::copy(VARNELO_RES_DIR, folder.At("res"), fs::copy_options::recursive);
        shownErrors.clear();
        fs::remove(folder.At(std::string("res/") + name));
        EXPECT_FALSE(Init()) << name;
        ASSERT_NE(GetError(), nullptr);
        EXPECT_NE(std::string(GetError()), "") << name;
        const std::string text = GetError();
        EXPECT_FALSE(App.Shutdown(false)) << name;
        ASSERT_EQ(shownErrors.size(), 1u) << name;
        EXPECT_EQ(shownErrors[0], text);
        EXPECT_EQ(App.gfx, nullptr);
        EXPECT_EQ(App.config, nullptr);
    }
}

// A clean run writes the clean-exit flag; an unclean one asks, and "No"
// keeps the settings; the reset option resets without a question.
TEST_F(StartupTest, CleanExitAndTheResetQuestion)
{
    ASSERT_TRUE(Init()) << GetError();
    App.config->fileLoaded = 1;
    App.config->visibility = 700;
    ASSERT_TRUE(App.config->WriteFile());
    ASSERT_TRUE(App.Shutdown(false));

    ASSERT_TRUE(Init()) << GetError();  // clean: no question
    EXPECT_EQ(App.config->visibility, 700u);
    EXPECT_EQ(App.config->cleanExit, 0);
    // Killed here: the file on disk keeps clean-exit 0.
    App.config->fileLoaded = 0;
    App.Shutdown(false);

    boxAnswer = 1;  // "No"
    bool defaults = true;
    ASSERT_TRUE(Init({}, &defaults)) << GetError();
    EXPECT_FALSE(defaults);
    EXPECT_EQ(App.config->visibility, 700u);
    App.config->fileLoaded = 0;
    App.Shutdown(false);

    boxAnswer = 1;  // "No" is never asked under the reset option
    ASSERT_TRUE(Init({"-r"}, &defaults)) << GetError();
    EXPECT_TRUE(defaults);
    EXPECT_EQ(App.config->visibility, 400u);
    App.config->fileLoaded = 0;
    App.Shutdown(false);
}

// The mend: a failed clean-exit write is shown and the shut-down says so.
TEST_F(StartupTest, FailedCleanExitWriteEndsWithAnError)
{
    ASSERT_TRUE(Init()) << GetError();
    App.config->fileLoaded = 1;
    ASSERT_TRUE(App.config->WriteFile());
    fs::remove_all(home.Path());
    EXPECT_FALSE(App.Shutdown(false));
    EXPECT_EQ(shownErrors.size(), 1u);
    fs::create_directories(home.Path());
}

TEST_F(StartupTest, RestartsKeepTheHeldGameAndTheHeap)
{
    ASSERT_TRUE(Init()) << GetError();
    ASSERT_TRUE(App.game->StartLevel(1, 1)) << GetError();
    App.game->StoreState(App.heldGame);
    ASSERT_EQ(App.heldGame->valid, 1);
    ASSERT_TRUE(App.Shutdown(true));
    ASSERT_TRUE(App.Init(true, 0, nullptr, nullptr)) << GetError();
    const size_t one = HeapInUse();
    for (int i = 0; i < 10; i++) {
        ASSERT_TRUE(App.Shutdown(true));
        ASSERT_TRUE(App.Init(true, 0, nullptr, nullptr)) << GetError();
    }
    const size_t ten = HeapInUse();
    EXPECT_LT(ten, one + 64 * 1024) << one << " then " << ten;
    // Continue after the restarts plays the held game; a few frames in, the
    // player leaves with Escape.
    EXPECT_FALSE(App.game->ready);
    static int frames;
    frames = 0;
    GameFrameHook = [](VRNGame*) {
        if (++frames == 5)
            static_cast<yTestInputDriver*>(App.gfx)->keyboard.Type(kKeyEscape);
    };
    const bool played = App.Play(-1, 1);
    GameFrameHook = nullptr;
    ASSERT_TRUE(played) << GetError();
    EXPECT_GE(frames, 5);
    EXPECT_TRUE(App.game->ready);
    EXPECT_EQ(App.game->currentLevel, 1);
    EXPECT_EQ(App.config->lastLevel, 1);
}

// The interface step paces only while idle: one step per 10 ms, none after
// a key or a press, a stall caught up by at most a second, across a wrap.
TEST_F(StartupTest, StepPacing)
{
    ASSERT_TRUE(Init()) << GetError();
    auto* driver = static_cast<yTestInputDriver*>(App.gfx);
    yFakeClock clock;
    clock.Set(0xFFFFFF00u);
    clock.Install();
    ASSERT_TRUE(App.Step(false, true));
    ASSERT_TRUE(App.Step(false, true));  // the pace is set
    clock.slept = 0;
    ASSERT_TRUE(App.Step(false, true));
    EXPECT_EQ(clock.slept, 10u);  // idle: 10 ms

    driver->mouse.SetHeld(kMouseHeldBits);
    clock.slept = 0;
    ASSERT_TRUE(App.Step(false, true));  // the press
    EXPECT_EQ(clock.slept, 0u);
    ASSERT_TRUE(App.Step(false, true));  // held only
    EXPECT_EQ(clock.slept, 10u);
    driver->mouse.SetHeld(0);
    ASSERT_TRUE(App.Step(false, true));  // the release

    driver->keyboard.Type(yKeyCode('x'));
    clock.slept = 0;
    ASSERT_TRUE(App.Step(false, true));
    EXPECT_EQ(clock.slept, 0u);

    ASSERT_TRUE(App.Step(false, true));
    clock.Advance(5000);  // a stall: the steps run unpaced for a second
    clock.slept = 0;
    int unpaced = 0;
    while (clock.slept == 0 && unpaced < 1000) {
        ASSERT_TRUE(App.Step(false, true));
        clock.Advance(1);
        unpaced++;
    }
    EXPECT_GT(unpaced, 80);
    EXPECT_LT(unpaced, 120);
    EXPECT_LT(clock.Now(), 0x2000u);  // wrapped
    clock.Uninstall();
}

// Every step of start-up failing in turn: Init fails with the step's text,
// which the shut-down shows once (in the game's box while the looks exist,
// else through the program) before it releases everything.
TEST_F(StartupTest, EachFailingStepLeavesItsText)
{
    const std::string noFolder = " (No such file or directory)\n";
    const std::string unwritable = "can not create " + SaveFile() + noFolder;
    const struct {
        const char* what;
        bool savedFile;  // start from a clean run's save file
        std::function<void()> arrange;
        std::string text;
        bool inBox;
    } kCases[] = {
        {"no graphics driver", false, [] { factory.failGraphics = true; }, "no graphics here\n",
         false},
        {"clean-exit write", true,
         [] { afterRead = [](VRNConfig*) { fs::remove_all(getenv("HOME")); }; }, unwritable, false},
        {"no keyboard", false, [] { ScriptedDriver::noKeyboard = true; }, "no keyboard\n", false},
        {"no level icons", false, [this] { fs::remove(folder.At("res/vrnli16.yrc")); },
         "can not open " + folder.At("res/vrnli16.yrc") + noFolder, true},
        {"no sound driver", false, [] { factory.failSound = true; }, "no sound here\n", true},
        {"no sound file", true, [this] { fs::remove(folder.At("res/snd16.yrc")); },
         "can not open " + folder.At("res/snd16.yrc") + noFolder, true},
        {"second write", true, [] { JoystickStatusHook = [] { fs::remove_all(getenv("HOME")); }; },
         unwritable, true},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.what);
        fs::remove_all(home.Path());
        fs::create_directories(home.Path());
        fs::remove_all(folder.At("res"));
        fs::copy(VARNELO_RES_DIR, folder.At("res"), fs::copy_options::recursive);
        if (c.savedFile)
            WriteSaveFile([](VRNConfig* config) { config->soundDriver = 1; });
        c.arrange();
        shownErrors.clear();
        AnswerErrorBoxes();
        const bool started = Init();
        JoystickStatusHook = nullptr;
        afterRead = nullptr;
        ScriptedDriver::noKeyboard = false;
        factory.failGraphics = factory.failSound = false;
        EXPECT_FALSE(started);
        const std::string text = GetError() ? GetError() : "";
        EXPECT_EQ(text, c.text);
        EXPECT_EQ(boxSteps, 0) << "a box before the failure";
        EXPECT_FALSE(App.Shutdown(false));
        EXPECT_EQ(boxSteps > 0, c.inBox);
        EXPECT_EQ(shownErrors,
                  c.inBox ? std::vector<std::string>{} : std::vector<std::string>{text});
        EXPECT_TRUE(!GetError() || !GetError()[0]);
        EXPECT_EQ(App.gfx, nullptr);
        EXPECT_EQ(App.config, nullptr);
        fs::create_directories(home.Path());
    }
}

// Every allocation of start-up refused in turn: each one either has a
// working substitute (a fallback graphics mode, a missing joystick, a
// window drawn whole when its visible parts cannot be worked out) or fails
// start-up with the shortage's text, shown once; the shut-down then leaves
// the heap as it was. Player 1's joystick is missing, so each
// start-up also makes the game's error box.
TEST_F(StartupTest, EachAllocationFailingInTurn)
{
    WriteSaveFile([](VRNConfig*) {});
    afterRead = [](VRNConfig* config) { config->inputDevice[0] = kDeviceJoystick1; };
    AnswerErrorBoxes();
    nothrowCount = 0;
    ASSERT_TRUE(Init()) << GetError();
    const long total = nothrowCount;
    EXPECT_GT(boxSteps, 0);
    ASSERT_TRUE(App.Shutdown(false));
    ASSERT_GT(total, 500);
    const size_t heapBefore = HeapInUse();
    int substitutes = 0;
    for (long n = 1; n <= total; n++) {
        failAt = n;
        nothrowCount = 0;
        shownErrors.clear();
        const bool started = Init();
        failAt = 0;
        const std::string text = GetError() ? GetError() : "";
        boxSteps = 0;
        const bool clean = App.Shutdown(false);
        if (started) {
            substitutes++;
            EXPECT_TRUE(clean) << n;
            EXPECT_EQ(boxSteps + shownErrors.size(), 0u) << n;
            continue;
        }
        ASSERT_EQ(text, "Out of Memory\n") << n;
        EXPECT_FALSE(clean) << n;
        // Once: in the game's box, else through the program.
        EXPECT_EQ(shownErrors.size(), boxSteps > 0 ? 0u : 1u) << n;
        EXPECT_TRUE(!GetError() || !GetError()[0]) << n;
        EXPECT_EQ(App.config, nullptr) << n;
        EXPECT_EQ(App.gfx, nullptr) << n;
    }
    EXPECT_LT(substitutes, total / 10);
    // The allocator's caches keep some freed blocks counted as in use; the
    // sanitizer build's leak check sees every block itself.
    EXPECT_LT(HeapInUse(), heapBefore + 64 * 1024) << heapBefore;
}

// The same for the start-up after a change of drivers, every fifth
// allocation: the held game, the configuration and the memory stack stay
// until the full shut-down releases them with the rest.
TEST_F(StartupTest, AllocationsFailingOnRestart)
{
    AnswerErrorBoxes();
    ASSERT_TRUE(Init()) << GetError();
    ASSERT_TRUE(App.Shutdown(true));
    nothrowCount = 0;
    ASSERT_TRUE(App.Init(true, 0, nullptr, nullptr)) << GetError();
    const long total = nothrowCount;
    ASSERT_TRUE(App.Shutdown(false));
    ASSERT_GT(total, 500);
    int failures = 0;
    for (long n = 1; n <= total; n += 5) {
        ASSERT_TRUE(Init()) << GetError();
        ASSERT_TRUE(App.Shutdown(true));
        failAt = n;
        nothrowCount = 0;
        shownErrors.clear();
        const bool started = App.Init(true, 0, nullptr, nullptr);
        failAt = 0;
        EXPECT_NE(App.config, nullptr) << n;
        EXPECT_NE(App.heldGame, nullptr) << n;
        if (!started) {
            failures++;
            EXPECT_STREQ(GetError(), "Out of Memory\n") << n;
        }
        boxSteps = 0;
        EXPECT_EQ(App.Shutdown(false), started) << n;
        EXPECT_EQ(shownErrors.size(), started || boxSteps > 0 ? 0u : 1u) << n;
        EXPECT_TRUE(!GetError() || !GetError()[0]) << n;
        EXPECT_EQ(App.config, nullptr) << n;
        EXPECT_EQ(App.heldGame, nullptr) << n;
        EXPECT_EQ(App.memoryStack, nullptr) << n;
    }
    EXPECT_GT(failures, int(total / 5) * 9 / 10);
}

// The first screen of type T in the tree under window, front-most last.
template <class T>
T* FindScreen(yWindow* window)
{
    for (yWindow* child = window->GetFirstChild(); child; child = child->GetNext()) {
        if (T* found = dynamic_cast<T*>(child))
            return found;
        if (T* found = FindScreen<T>(child))
            return found;
    }
    return nullptr;
}

// The front end played by the test: every calibration dialog confirmed
// with Enter (its joystick's number kept), the save file read while the
// title shows, the title ended and the main menu left through its quit
// dialog; error boxes are answered.
struct FrontEndPlayer {
    std::vector<int> calibrated;  // joystick numbers, in turn
    bool titleSeen = false;
    VRNConfig fileAtTitle{};
    std::function<VRNConfig()> readFile;
    int steps = 0;

    void Step()
    {
        if (++steps > 5000) {
            fprintf(stderr, "the front end did not end within 5000 steps\n");
            abort();
        }
        yTestKeyboard& keys = static_cast<yTestInputDriver*>(App.gfx)->keyboard;
        if (!keys.queue.empty())
            return;
        if (!App.background) {
            keys.Type(13);  // an error box
        } else if (auto* dialog = FindScreen<VRNCaliJoyDialog>(App.background)) {
            if (!dialog->done) {
                calibrated.push_back(dialog->joystick->GetNumber());
                keys.Type(13);
            }
        } else if (FindScreen<VRNTitleWindow>(App.background)) {
            if (!titleSeen)
                fileAtTitle = readFile();
            titleSeen = true;
            keys.Type(' ');
        } else if (FindScreen<VRNQuitDialog>(App.background)) {
            keys.Type(13);
        } else if (FindScreen<VRNMainMenu>(App.background)) {
            keys.Type(27);
        }
    }
};

// Start-up asks for a calibration only of a joystick that a player uses,
// that needs one (the joystick interface's old protocol) and that has none
// stored; it is then marked and written before the title shows.
TEST_F(StartupTest, CalibrationAtStartUp)
{
    const struct {
        const char* what;
        int slot;
        bool oldProtocol;
        uint8_t player1, player2;
        uint8_t calibrated;
        bool asked;
    } kCases[] = {
        {"player 1's, uncalibrated", 0, true, kDeviceJoystick1, kDeviceKeyboard, 0, true},
        {"player 2's, uncalibrated", 2, true, kDeviceKeyboard, kDeviceJoystick3, 0, true},
        {"used by no player", 0, true, kDeviceKeyboard, kDeviceMouse, 0, false},
        {"already calibrated", 1, true, kDeviceJoystick2, kDeviceKeyboard, 1, false},
        {"needs none", 0, false, kDeviceJoystick1, kDeviceKeyboard, 0, false},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.what);
        fs::remove_all(home.Path());
        fs::create_directories(home.Path());
        yTestJoyDevicesReset();
        yTestJoyDevice stick;
        stick.joystickInterface = true;
        stick.version = c.oldProtocol ? 0x800 : 0x20100;
        stick.buttons = 2;
        stick.axes = 2;
        stick.axisMap = {ABS_X, ABS_Y};
        yTestJoyDevices["/dev/input/js" + std::to_string(c.slot)] = stick;
        WriteSaveFile([&](VRNConfig* config) {
            config->inputDevice[0] = c.player1;
            config->inputDevice[1] = c.player2;
            for (VRNJoyConfig& joy : config->joysticks)
                joy.calibrated = 0;
            config->joysticks[c.slot].calibrated = c.calibrated;
        });

        FrontEndPlayer player;
        player.readFile = [this] { return SavedConfig(); };
        onStep = [&player] { player.Step(); };
        EXPECT_EQ(App.Run(int(argv.size()), argv.data()), 0) << GetError();
        onStep = nullptr;
        EXPECT_TRUE(shownErrors.empty());
        EXPECT_TRUE(player.titleSeen);
        EXPECT_EQ(player.calibrated, c.asked ? std::vector<int>{c.slot + 1} : std::vector<int>{});
        const int expected = c.asked ? 1 : c.calibrated;
        EXPECT_EQ(player.fileAtTitle.cleanExit, 0);  // written by the run, not its end
        EXPECT_EQ(player.fileAtTitle.joysticks[c.slot].calibrated, expected);
        const VRNConfig last = SavedConfig();
        EXPECT_EQ(last.cleanExit, 1);
        EXPECT_EQ(last.joysticks[c.slot].calibrated, expected);
        EXPECT_EQ(last.inputDevice[0], c.player1);
        EXPECT_EQ(last.inputDevice[1], c.player2);
    }
}

// Started from a copy of this program (see ProgramFolders): the res/ link
// beside it, then the first start-up, whose error text (if any) it prints
// after "start-up: ".
CHILD_TEST(StartupChild, FromItsFolder)
{
    InstallEngineTypes();
    yTempFolder childHome;
    ASSERT_TRUE(childHome.Made());
    setenv("HOME", childHome.Path().c_str(), 1);
    yTestJoyDevicesReset();
    const std::string program = fs::read_symlink("/proc/self/exe").string();
    fs::create_directory_symlink(VARNELO_RES_DIR, fs::path(program).parent_path() / "res");
    std::vector<char> name(program.begin(), program.end());
    name.push_back(0);
    char* args[] = {name.data(), nullptr};
    const bool started = App.Init(false, 1, args, nullptr);
    printf("start-up: %s", started ? "ok\n" : GetError());
    // The text is shown once, by the program: no look exists yet.
    EXPECT_EQ(App.Shutdown(false), started);
    EXPECT_EQ(shownErrors.size(), started ? 0u : 1u);
    yTestJoyDevicesRestore();
}

// The program's folder (with its closing slash) must leave room for "res"
// and its separator in the 256 bytes of the resource folder, and then for
// each file name: a folder of 252 characters fails at once, one of 251 at
// the first file, each with its text. The program is copied there under a
// one-letter name, as its own path must fit too.
TEST(ProgramFolders, TooLongFailsWithAText)
{
    const struct {
        size_t length;
        std::function<std::string(const std::string&)> text;
    } kCases[] = {
        {200, [](const std::string&) { return std::string("ok\n"); }},
        {251,
         [](const std::string& folder) { return "path too long: " + folder + "res\\vrn16.yrc\n"; }},
        {252,
         [](const std::string& folder) {
             return "program folder too long: " + folder.substr(0, 64) + "...\n";
         }},
    };
    for (const auto& c : kCases) {
        yTempFolder base;
        ASSERT_TRUE(base.Made());
        std::string folder = base.Path() + "/";
        while (folder.size() < c.length) {
            const size_t part = std::min<size_t>(100, c.length - folder.size() - 1);
            folder += std::string(std::max<size_t>(part, 1), 'd') + "/";
        }
        ASSERT_EQ(folder.size(), c.length);
        fs::create_directories(folder);
        const std::string program = folder + "v";
        fs::copy_file("/proc/self/exe", program);
        const yTestChildResult r =
            RunChild("StartupChild.FromItsFolder", {}, 60000, program.c_str());
        EXPECT_EQ(r.status, 0) << c.length << "\n" << r.output;
        EXPECT_NE(r.output.find("start-up: " + c.text(folder)), std::string::npos)
            << c.length << "\n"
            << r.output;
    }
}

}  // namespace
