// varnelo-win's own part under Wine: the command line, the question and
// error boxes (answered by the box closer), the save file's name, and the
// real drivers behind the mode rows and the sound choice.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "game/core/VRNApp.h"
#include "game/core/VRNConfig.h"
#include "game/core/VRNGraphicsMode.h"
#include "lib/base/yError.h"
#include "lib/base/yLanguage.h"
#include "lib/dev/ySoundDrv.h"
#include "platform/gl/yGraphicsGL.h"
#include "platform/win32/yGLWinLib.h"
#include "platform/win32/yGraphics16WD.h"
#include "platform/win32/ySoundWN.h"
#include "tests/platform/win32/yWinTestUtil.h"
#include "tests/support/VRNTestApp.h"

namespace {

using namespace yWinTest;

// Turns the null of "no error pending" into "", so the result can be compared and streamed. It
// cannot tell a pending empty text from none, so where that matters the tests ask GetError() for
// nullptr.
std::string Error()
{
    const char* e = GetError();
    return e ? e : "";
}

// The box closer, started before the box: it answers the first box with the
// button and reports its caption and text. Bound in milliseconds.
struct BoxAnswer {
    // The closer runs as a process of its own because a message box blocks the calling thread
    // until it is answered. Build a BoxAnswer before the call that shows the box and read Seen()
    // after it.
    Process closer;
    explicit BoxAnswer(const char* button, int bound = 20000)
    {
        closer.Start(Quoted(ModuleFolder() + "winboxcloser.exe") + " " + button + " " +
                     std::to_string(bound));
    }
    // What the box said, "" when no box came within the bound.
    std::string Seen()
    {
        // The wait of 40000 ms is longer than the default bound of 20000, so the closer normally
        // gives up by itself first. A closer that hangs or ends with a code other than 0 also
        // reads as "".
        ProcessResult r = closer.Wait(40000);
        return r.finished && r.exitCode == 0 ? r.output : "";
    }
};

// Builds the output expected from the closer, with line ends as CR LF. The text's own line end is
// kept and one more follows: Box("Warning", "a\n") gives "caption: Warning\r\ntext: a\r\n\r\n".
std::string Box(const std::string& caption, const std::string& text)
{
    std::string out = "caption: " + caption + "\r\ntext: ";
    for (char c : text)
        out += c == '\n' ? std::string("\r\n") : std::string(1, c);
    return out + "\r\n";
}

using TestApp = VRNTestApp;

// Language and pending error outlive a single test, so both are reset before and after each one. A
// German case or a failed check then cannot change the next test.
struct Language : testing::Test {
    void SetUp() override
    {
        SetLanguage(0);
        ClearError();
    }
    void TearDown() override
    {
        SetLanguage(0);
        ClearError();
    }
};

using WinOptions = Language;
using WinBoxes = Language;

TEST_F(WinOptions, OnlyResetWithDashOrSlash)
{
    // The two lengths lie on either side of the limit: 255 characters are still quoted whole as an
    // unknown option, 300 are reported as too long with the text cut.
    const std::string tooLong = "/" + std::string(299, 'x');
    const std::string longest = "-" + std::string(254, 'r');
    // The first bad argument ends the parsing, and what came before it stays in force. So
    // "-fullscreen", "-r" leaves reset at 0, while "-r", "--reset" leaves it at 1, and "/s",
    // "/dev/dsp" names just "/s".
    const struct {
        int language;
        std::vector<std::string> args;
        bool reset;
        std::string warning;  // the box's text, "" for none
    } cases[] = {
        {0, {}, false, ""},
        {0, {"-r"}, true, ""},
        {0, {"/RESET"}, true, ""},
        {0, {"/R", "-Reset"}, true, ""},
        {0, {"-fullscreen", "-r"}, false, "Unknown option: -fullscreen\n"},
        {0, {"-r", "--reset"}, true, "Unknown option: --reset\n"},
        {0, {"-r", "reset"}, true, "Unknown option: reset\n"},
        {0, {"/"}, false, "Unknown option: /\n"},
        {0, {"/s", "/dev/dsp"}, false, "Unknown option: /s\n"},
        {0, {longest}, false, "Unknown option: " + longest + "\n"},
        {0, {"-r", tooLong, "-r"}, true, "Argument too long: /xxxxxxxxxxxxxxx...\n"},
        {1, {"/f"}, false, "Unbekannte Option: /f\n"},
        {1, {tooLong}, false, "Parameter zu gro\xdf: /xxxxxxxxxxxxxxx...\n"},
    };
    // One closer watches every case without a warning: it must find no box.
    BoxAnswer none("OK", 3000);
    // The silent cases come first and together, so that a single wait covers them all. They have
    // to be through within the closer's 3000 ms, since a box shown later would go unwatched.
    for (const auto& c : cases) {
        if (!c.warning.empty())
            continue;
        SCOPED_TRACE(c.args.empty() ? "(none)" : c.args[0]);
        TestApp t;
        t.Parse(c.args);
        EXPECT_EQ(c.reset, t.app.optReset != 0);
    }
    // Seen() waits until this closer has ended. Were it still running, it could answer the first
    // box of the next loop in place of that case's own closer.
    EXPECT_EQ("", none.Seen());
    for (const auto& c : cases) {
        if (c.warning.empty())
            continue;
        SCOPED_TRACE(c.args.back().substr(0, 20));
        TestApp t;
        // Everything is cleared first.
        t.app.optReset = t.app.optFullscreen = t.app.optEventInterface = 1;
        // The options start out set, so the checks below can tell a Parse that clears them from
        // one that leaves them alone.
        t.app.optForceFeedback = 1;
        snprintf(t.app.optSoundDevice, sizeof t.app.optSoundDevice, "old");
        SetLanguage(c.language);
        BoxAnswer answer("OK");
        t.Parse(c.args);
        EXPECT_EQ(Box(c.language ? "Warnung" : "Warning", c.warning), answer.Seen());
        EXPECT_EQ(c.reset, t.app.optReset != 0);
        EXPECT_EQ(0, t.app.optFullscreen + t.app.optEventInterface + t.app.optForceFeedback);
        EXPECT_STREQ("", t.app.optSoundDevice);
        // Once the box has been answered, the warning must not linger as a pending error that a
        // later step would show again.
        EXPECT_EQ(nullptr, GetError());
    }
}

TEST_F(WinBoxes, ResetQuestionAnswers)
{
    const char* english =
        "\nLast session did not terminate normal!\n\nDo you want to reset Options?\n\n";
    // The literal is split after \xfc because a hex escape takes in all hex digits that follow,
    // and the "c" of "cksetzen" would be read as one.
    const char* german =
        "\nDer letzte Programmlauf terminierte nicht normal!\n\n"
        "Wollen Sie die Einstellungen zur\xfc"
        "cksetzen?\n\n";
    // The closer is given "Yes" and "No" for the German box as well: only the caption and the text
    // follow the language here, not the button names.
    const struct {
        int language;
        const char* button;
        bool reset;
    } cases[] = {{0, "Yes", true}, {0, "No", false}, {1, "Yes", true}, {1, "No", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.button) + std::to_string(c.language));
        SetLanguage(c.language);
        BoxAnswer answer(c.button);
        EXPECT_EQ(c.reset, AskResetOptions());
        EXPECT_EQ(c.language ? Box("Warnung", german) : Box("Warning", english), answer.Seen());
    }
}

TEST_F(WinBoxes, PendingErrorInTheBox)
{
    {
        BoxAnswer none("OK", 2000);
        ShowPendingError(false);  // nothing pending: no box
        // An empty text does count as pending, since GetError() then returns "" and not nullptr,
        // but it must not open an empty box.
        SetError("");
        ShowPendingError(true);
        EXPECT_EQ("", none.Seen());
        ClearError();
    }
    // Only the warning caption is translated. An error keeps the system's caption in both
    // languages, so the German error row also expects "Error".
    const struct {
        int language;
        bool warning;
        const char* caption;  // Wine's default caption for errors is "Error"
    } cases[] = {
        {0, false, "Error"}, {1, false, "Error"}, {0, true, "Warning"}, {1, true, "Warnung"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.caption + std::to_string(c.language));
        SetLanguage(c.language);
        SetError("DDRAW.DLL not found\nDirectX probably not installed correctly\n");
        BoxAnswer answer("OK");
        ShowPendingError(c.warning);
        EXPECT_EQ(Box(c.caption, "DDRAW.DLL not found\nDirectX probably not installed correctly\n"),
                  answer.Seen());
        // Showing the error uses it up, so a second ShowPendingError would find nothing to report.
        EXPECT_EQ(nullptr, GetError());
    }
}

// Without a window no box can be shown: the settings stay (No) and the
// error goes to the console.
TEST_F(WinBoxes, NoBoxKeepsTheSettingsAndPrintsTheError)
{
    // The role destroys the program's window and ends its process, so it runs in a second copy of
    // this test program. VRNMain picks it by the --child= argument.
    Process child;
    ASSERT_TRUE(child.Start(Quoted(ModulePath()) + " --child=nobox"));
    ProcessResult r = child.Wait(20000);
    ASSERT_TRUE(r.finished);
    EXPECT_EQ(0u, r.exitCode);
    // "pending: no" shows that the error counts as delivered once it is on the console. The last
    // console line is empty because the text's final line end moved the console on to a new line,
    // which the child prints too.
    EXPECT_EQ(
        "reset: 0\r\npending: no\r\nconsole: Error:\r\nconsole: the pending text\r\nconsole: \r\n",
        r.output);
}

// HOMEDRIVE and HOMEPATH for one test, put back afterwards.
class HomeVariables {
public:
    // The old values are copied into strings at once, because the pointer from getenv may not
    // survive the next change of the environment.
    HomeVariables() : drive(Get("HOMEDRIVE")), path(Get("HOMEPATH")) {}
    // A variable that was not set was read as "", and _putenv_s with "" removes a variable, so it
    // ends up unset again.
    ~HomeVariables() { Set(drive.c_str(), path.c_str()); }
    // An empty value removes the variable, which is how the "missing" rows of the name test are
    // made.
    static void Set(const char* drive, const char* path)
    {
        _putenv_s("HOMEDRIVE", drive);
        _putenv_s("HOMEPATH", path);
    }

private:
    static std::string Get(const char* name)
    {
        const char* v = getenv(name);
        return v ? v : "";
    }
    std::string drive, path;
};

TEST(WinSaveFile, NameFromTheUsersFolder)
{
    HomeVariables keep;
    const std::string deep = "\\" + std::string(250, 'd');
    // The name is put in lower case, and a "/" is added only when the folder does not end in a
    // backslash. Anything but a letter with a colon and a path from the root falls back to
    // c:\varnel.sav. The deep row would need 2 + 251 + 1 + 10 = 264 characters, and its name is
    // left empty, not cut.
    const struct {
        const char* drive;
        std::string path;
        const char* name;
    } cases[] = {
        {"C:", "\\Users\\Player", "c:\\users\\player/varnel.sav"},
        {"D:", "\\", "d:\\varnel.sav"},
        {"Q:", "\\Games\\", "q:\\games\\varnel.sav"},
        {"", "", "c:\\varnel.sav"},    // missing
        {"C:", "", "c:\\varnel.sav"},  // no folder
        {"", "\\Users\\Player", "c:\\varnel.sav"},
        {"CC", "\\Users", "c:\\varnel.sav"},  // not a drive
        {"C:\\", "\\Users", "c:\\varnel.sav"},
        {"C:", "Users\\Player", "c:\\varnel.sav"},  // not from the root
        {"C:", deep, ""},                           // too long: no file
    };
    // One object serves all rows, so each ReadFile has to replace the name left by the row before
    // it.
    auto config = std::make_unique<VRNConfig>();
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.drive) + c.path.substr(0, 20));
        HomeVariables::Set(c.drive, c.path.c_str());
        config->ReadFile();
        EXPECT_STREQ(c.name, config->filePath);
        // A save file that does not exist is no error: fileLoaded stays 0 and nothing is pending.
        // This needs a test system without a varnel.sav in these folders.
        EXPECT_EQ(0, config->fileLoaded);
        EXPECT_EQ(nullptr, GetError());
    }
    // This relies on the deep row being the last one, since its empty filePath is what WriteFile
    // refuses. Add new rows above it.
    EXPECT_FALSE(config->WriteFile());
    EXPECT_EQ("save file path too long\n", Error());
    ClearError();
}

TEST(WinSaveFile, WrittenAndReadInTheUsersFolder)
{
    HomeVariables keep;
    char temp[MAX_PATH];
    // More than two characters are needed because the path is split below into the drive, such as
    // "C:", and the rest.
    ASSERT_GT(GetTempPathA(sizeof temp, temp), 2u);
    const std::string folder =
        std::string(temp) + "VarneloHome" + std::to_string(GetCurrentProcessId());
    // The process id in the name keeps test programs that run at the same time out of each other's
    // folder.
    ASSERT_TRUE(CreateDirectoryA(folder.c_str(), nullptr)) << GetLastError();
    HomeVariables::Set(folder.substr(0, 2).c_str(), folder.substr(2).c_str());
    auto config = std::make_unique<VRNConfig>();
    // There is no file to read yet. The call is needed because it works out filePath, which
    // WriteFile then uses.
    config->ReadFile();
    config->valid = 1;
    // 700 does not fit in one byte: if only the low byte were stored, 188 would come back.
    config->visibility = 700;
    config->graphicsMode = 17;
    ASSERT_TRUE(config->WriteFile()) << Error();
    const std::string file = folder + "\\varnel.sav";
    WIN32_FILE_ATTRIBUTE_DATA data;
    ASSERT_TRUE(GetFileAttributesExA(file.c_str(), GetFileExInfoStandard, &data));
    EXPECT_EQ(DWORD(VRNConfig::kFileSize), data.nFileSizeLow);
    // A second object is read, so the values can only have come from the file and not from what
    // was set above.
    auto again = std::make_unique<VRNConfig>();
    again->ReadFile();
    EXPECT_EQ(1, again->fileLoaded);
    EXPECT_EQ(700u, again->visibility);
    EXPECT_EQ(17, again->graphicsMode);
    // The file goes first, because RemoveDirectoryA removes only an empty folder.
    DeleteFileA(file.c_str());
    RemoveDirectoryA(folder.c_str());
}

// Each kind starts its driver on the rig; a row that cannot be set up walks
// on to the default row and reports the first failure.
TEST(WinDrivers, EachKindStartsItsDriver)
{
    const struct {
        int row;
        int width, height;
        const char* driver;  // "wd", "d3d", "gl"
    } cases[] = {
        {2, 640, 480, "wd"},  {1, 320, 480, "wd"},  {8, 640, 480, "d3d"},
        {9, 800, 600, "d3d"}, {14, 640, 480, "gl"}, {15, 800, 600, "gl"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.row);
        TestApp t;
        t.config->graphicsMode = uint8_t(c.row);
        ASSERT_TRUE(t.app.ChooseGraphicsMode(false)) << Error();
        // An unchanged row proves that the wanted driver started. A choice that had walked on
        // would have stored the default row here.
        EXPECT_EQ(c.row, t.config->graphicsMode);
        EXPECT_STREQ("16", t.app.colourName);
        EXPECT_EQ(c.width, t.app.gfx->GetWidth());
        EXPECT_EQ(c.height, t.app.gfx->GetHeight());
        EXPECT_EQ(t.app.gfx->GetScreenRegion(), t.app.screenRegion);
        if (std::string(c.driver) == "wd") {
            EXPECT_NE(nullptr, dynamic_cast<yGraphics16WD*>(t.app.gfx));
            EXPECT_EQ(nullptr, t.app.gfx->GetBackRegion());  // the rows have no back buffer
        } else {
            // The Direct3D and OpenGL rows share this driver class, so the type alone cannot tell
            // them apart. IsGLBuiltIn() does: it is true for the "d3d" rows and false for the "gl"
            // rows.
            EXPECT_NE(nullptr, dynamic_cast<yGraphics16GL*>(t.app.gfx));
            EXPECT_EQ(std::string(c.driver) == "d3d", yGL::IsGLBuiltIn());
        }
    }
}

// Wine's per-program setting takes the 3D device from a copy of this
// program: its Direct3D row fails, and the choice walks on to the default
// row, reporting the first failure (under reset: silently).
TEST(WinDrivers, ARowThatCannotBeSetWalksOn)
{
    // The result is declared outside the block so that it outlives the program's copy, which is
    // given up only after the wait for the process.
    ProcessResult p;
    {
        ProgramWithout3D copy("varnelo-walk-");
        ASSERT_TRUE(copy.made) << GetLastError();
        Process program;
        ASSERT_TRUE(program.Start(Quoted(copy.path) + " --child=walk"));
        p = program.Wait(30000);
    }
    ASSERT_TRUE(p.finished);
    EXPECT_EQ(p.exitCode, 0u);
    // The child starts from row 8. "chosen 0" comes with a working DirectDraw driver on row 2, so
    // a false result does not mean that gfx is null. With reset the same walk counts as success
    // and leaves no error text.
    EXPECT_EQ(p.output,
              "chosen 0 row 2 DirectDraw 1 640x480\r\n"
              "No Direct3D Hardware Acceleration available (01070000h:8007000Eh)\r\n"
              "reset: chosen 1 row 2 DirectDraw 1 640x480\r\n");
}

TEST(WinDrivers, SoundCodes)
{
    TestApp t;
    t.config->soundDriver = 0;
    ASSERT_TRUE(t.app.ChooseSoundDriver(false)) << Error();
    // Silence is a real driver object with no voices, not a null pointer, so callers can use
    // soundDriver without asking first.
    EXPECT_EQ(0, t.app.soundDriver->GetNumVoices());
    EXPECT_EQ(1, t.app.silentSound);
    EXPECT_STREQ("16", t.app.soundFormatName);
}

// Wine's ALSA driver plays into a file (the wave tests' configuration).
TEST(WinSound, OutputStartsTheWaveDriver)
{
    TestApp t;
    t.config->soundDriver = 1;
    ASSERT_TRUE(t.app.ChooseSoundDriver(false)) << Error();
    // The cast proves which driver was started and gives the typed pointer used for the checks
    // below.
    auto* driver = dynamic_cast<ySoundDrv16WN*>(t.app.soundDriver);
    ASSERT_NE(nullptr, driver);
    EXPECT_EQ(4, driver->GetNumVoices());
    EXPECT_EQ(22050, driver->rate);
    EXPECT_FALSE(driver->IsStereo());
    EXPECT_EQ(0, t.app.silentSound);
    EXPECT_STREQ("16", t.app.soundFormatName);
    // The setting stays at 1 because the device opened. A fallback to silence would have stored 0.
    EXPECT_EQ(1, t.config->soundDriver);
}

TEST(WinDriversMissing, EveryRowFailsAndSoundFallsBackToSilence)
{
    // The test runs only where the environment asks for it, since with the drivers present these
    // rows would start normally.
    if (!getenv("VARNELO_EXPECT_NO_DRIVERS"))
        GTEST_SKIP() << "needs DirectDraw and Wine's sound drivers switched off";
    for (int row : {2, 8, 14}) {
        SCOPED_TRACE(row);
        TestApp t;
        t.config->graphicsMode = uint8_t(row);
        EXPECT_FALSE(t.app.ChooseGraphicsMode(false));
        // Only the start of the text is compared, as more may follow it. The rows of all three
        // kinds report the missing DirectDraw first.
        EXPECT_EQ(0u, Error().find("DDRAW.DLL not found\n")) << Error();
        EXPECT_EQ(nullptr, t.app.gfx);
        // With no row left to fall back to, the setting keeps the row that was asked for.
        EXPECT_EQ(row, t.config->graphicsMode);
        ClearError();
    }
    for (bool reset : {false, true}) {
        SCOPED_TRACE(reset);
        TestApp t;
        t.config->soundDriver = 1;
        // Both passes end on the silent driver and store 0. Without reset the call returns false
        // and leaves the error pending; with reset it returns true and says nothing.
        EXPECT_EQ(reset, t.app.ChooseSoundDriver(reset));
        EXPECT_EQ(reset ? "" : "failed to access sound device (MMSYS: device not present)\n",
                  Error());
        ASSERT_NE(nullptr, t.app.soundDriver);
        EXPECT_EQ(0, t.app.soundDriver->GetNumVoices());
        EXPECT_EQ(0, t.config->soundDriver);
        ClearError();
    }
}

// The program as Wine sees it (the host's root is Z:).
std::string ProgramPath()
{
    // VARNELO_PROGRAM is a host path with "/" between the folders, so "/build/a.exe" becomes
    // "Z:\build\a.exe".
    std::string path = std::string("Z:") + VARNELO_PROGRAM;
    for (char& c : path) {
        if (c == '/')
            c = '\\';
    }
    return path;
}

TEST(WinProgram, CarriesItsIcon)
{
    // Loading as a data file maps the program for reading its resources without running any of its
    // code.
    HMODULE image = LoadLibraryExA(ProgramPath().c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
    ASSERT_NE(nullptr, image) << GetLastError();
    // MAKEINTRESOURCEA makes FindResourceA look up 1000 and 14 as a numeric name and type, not as
    // strings.
    EXPECT_NE(nullptr, FindResourceA(image, MAKEINTRESOURCEA(1000), MAKEINTRESOURCEA(14)));
    FreeLibrary(image);
}

// The shared start-up runs: a copy of the program beside an empty res/ warns
// about the option, then fails on the main resource file in the "Error" box
// and ends with 1, its save folder untouched.
TEST(WinProgram, StartsTheGameAndEndsOnAMissingResourceFile)
{
    HomeVariables keep;
    char temp[MAX_PATH];
    ASSERT_GT(GetTempPathA(sizeof temp, temp), 2u);
    const std::string folder =
        std::string(temp) + "VarneloNoRes" + std::to_string(GetCurrentProcessId());
    ASSERT_TRUE(CreateDirectoryA(folder.c_str(), nullptr)) << GetLastError();
    ASSERT_TRUE(CreateDirectoryA((folder + "\\res").c_str(), nullptr)) << GetLastError();
    const std::string copy = folder + "\\varnelo-win.exe";
    ASSERT_TRUE(CopyFileA(ProgramPath().c_str(), copy.c_str(), FALSE)) << GetLastError();
    // The started program inherits these variables, so a save file it wrote would land in this
    // folder, where the check below looks for it.
    HomeVariables::Set(folder.substr(0, 2).c_str(), folder.substr(2).c_str());

    Process program;
    BoxAnswer warning("OK");
    ASSERT_TRUE(program.Start(Quoted(copy) + " /reset -fullscreen"));
    EXPECT_EQ(Box("Warning", "Unknown option: -fullscreen\n"), warning.Seen());
    // A closer answers one box, so the second box needs a second closer. It starts after the first
    // has finished, or both could go for the warning.
    BoxAnswer error("OK");
    const std::string seen = error.Seen();
    EXPECT_EQ(0u, seen.find("caption: Error\r\ntext: ")) << seen;
    EXPECT_NE(std::string::npos, seen.find("vrn16.yrc")) << seen;
    ProcessResult r = program.Wait(20000);
    ASSERT_TRUE(r.finished);
    EXPECT_EQ(1u, r.exitCode);
    EXPECT_EQ("", r.output);
    EXPECT_EQ(INVALID_FILE_ATTRIBUTES, GetFileAttributesA((folder + "\\varnel.sav").c_str()));
    // The program has ended by now, which matters because Windows does not delete the file of a
    // running one. The folders follow from the inside out, since each must be empty.
    DeleteFileA(copy.c_str());
    RemoveDirectoryA((folder + "\\res").c_str());
    RemoveDirectoryA(folder.c_str());
}

}  // namespace
