// The options screen over the builder's data and a save file in a folder of
// its own: the option lines and their values in both languages, the
// language switch with its hotkeys, the finishing table with the file's
// bytes, the question before the first file, failing writes, OK while a
// sub-menu is open, and golden pictures.
#include "game/screens/VRNOptionsMenu.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "game/core/VRNConfig.h"
#include "game/core/VRNGraphicsMode.h"
#include "game/screens/VRNSaveConfigDialog.h"
#include "game/screens/VRNSoundMenu.h"
#include "game/screens/VRNViewDialog.h"
#include "lib/gui/yButtonHighlights.h"
#include "lib/gui/yFixedText.h"
#include "lib/gui/yRadioButton.h"
#include "tests/game/screens/VRNOptionsTestKit.h"
#include "tests/support/yFileSizeLimit.h"
#include "tests/support/yTempFolder.h"
#include "tests/support/yTestFiles.h"
#include "tests/support/yTestJoystick.h"

namespace {

// Builds the wanted text of one option line with both pads given by hand, so FormatOptionLine's
// own width arithmetic is checked against plain numbers: label, spaces, byte 0x82, value, spaces,
// byte 0x83.
std::string Line(const std::string& label, size_t pad, const std::string& value, size_t pad2)
{
    return label + std::string(pad, ' ') + "\x82" + value + std::string(pad2, ' ') + "\x83";
}

TEST(VRNOptionLine, PadsLabelAndValueAndCutsNeither)
{
    // The label is padded to 16 bytes, its two hotkey marks counted, and the value to 18: the
    // first label is 6 bytes and takes 10 spaces, "ab" takes 16. A label of 20 takes its 4 extra
    // bytes from the value's padding, which leaves 1 + 13. A value of 21 makes the line longer
    // than usual.
    const struct {
        std::string label, value, want;
    } rows[] = {
        {"\x11V\x10iew", "ab", Line("\x11V\x10iew", 10, "ab", 16)},
        {std::string(16, 'L'), "", Line(std::string(16, 'L'), 0, "", 18)},
        {std::string(20, 'L'), "v", Line(std::string(20, 'L'), 0, "v", 13)},
        {"x", std::string(18, 'v'), Line("x", 15, std::string(18, 'v'), 0)},
        {"x", std::string(21, 'v'), Line("x", 15, std::string(21, 'v'), 0)},
    };
    for (const auto& r : rows) {
        char out[128];
        VRNOptionsMenu::FormatOptionLine(r.label.c_str(), r.value.c_str(), out, sizeof out);
        EXPECT_EQ(std::string(out), r.want) << r.label << " " << r.value;
    }
    // 16 for the label, 18 for the value and the two control bytes make 36.
    EXPECT_EQ(Line("x", 15, "", 18).size(), 36u);
    // A small buffer holds what fits, terminated.
    char small[8];
    // Eight bytes leave room for seven letters and the terminator, so even the label is cut.
    VRNOptionsMenu::FormatOptionLine("Graphics Mode", "OpenGL", small, sizeof small);
    EXPECT_EQ(std::string(small), "Graphic");
}

TEST(VRNOptionLine, ValueTextsInBothLanguages)
{
    using Set = std::function<void(VRNConfig&)>;
    // A row changes only what it is about; the loop below puts the other fields at common values
    // first. The control line names a device and a gearbox for two players.
    const struct {
        int line;
        Set set;
        const char* english;
        const char* german;
    } rows[] = {
        {VRNOptionsMenu::kLineMode, [](VRNConfig& c) { c.graphicsMode = 1; }, "Conventional",
         "Conventional"},
        {VRNOptionsMenu::kLineMode, [](VRNConfig& c) { c.graphicsMode = 8; }, "OpenGL", "OpenGL"},
        {VRNOptionsMenu::kLineResolution, [](VRNConfig& c) { c.graphicsMode = 8; },
         "800x600 16 Bit", "800x600 16 Bit"},
        {VRNOptionsMenu::kLineSound, [](VRNConfig& c) { c.soundDriver = 0; }, "No Sound",
         "Kein Sound"},
        {VRNOptionsMenu::kLineSound, [](VRNConfig& c) { c.soundDriver = 1; }, "16 Bit", "16 Bit"},
        {VRNOptionsMenu::kLineSound, [](VRNConfig& c) { c.soundDriver = 7; }, "", ""},
        {VRNOptionsMenu::kLineControl,
         [](VRNConfig& c) {
             // The second player's device is left at its default, which prints as "-/-", with no
             // gearbox named.
             c.inputDevice[0] = 1;
             c.automaticGearbox[0] = 1;
         },
         "Joy1/Aut -/-", "Joy1/Aut -/-"},
        {VRNOptionsMenu::kLineControl,
         [](VRNConfig& c) {
             // The same default for the first player means the keyboard, so its text changes with
             // the language, as the mouse's does.
             c.inputDevice[1] = 3;
             c.automaticGearbox[1] = 1;
         },
         "KB/Man Mou/Aut", "Tas/Man Maus/Aut"},
        {VRNOptionsMenu::kLineControl,
         [](VRNConfig& c) {
             // The mouse has code 3, between the joysticks: codes 1 and 2 are Joy1 and Joy2, but 4
             // and 5 are Joy3 and Joy4.
             c.inputDevice[0] = 3;
             c.inputDevice[1] = 5;
         },
         "Mou/Man Joy4/Man", "Maus/Man Joy4/Man"},
        {VRNOptionsMenu::kLineControl,
         [](VRNConfig& c) {
             c.inputDevice[0] = 4;
             c.inputDevice[1] = 2;
         },
         "Joy3/Man Joy2/Man", "Joy3/Man Joy2/Man"},
        // Codes no table holds, as a save file may bring them.
        {VRNOptionsMenu::kLineControl,
         [](VRNConfig& c) {
             // An unknown device prints as a dash but keeps its gearbox, unlike the unused second
             // player, whose gearbox is a dash too.
             c.inputDevice[0] = 9;
             c.inputDevice[1] = 9;
             c.automaticGearbox[1] = 1;
         },
         " -/Man -/Aut", " -/Man -/Aut"},
        {VRNOptionsMenu::kLineControl, [](VRNConfig& c) { c.inputDevice[0] = 255; }, " -/Man -/-",
         " -/Man -/-"},
        {VRNOptionsMenu::kLineView, [](VRNConfig& c) { c.graphicsMode = 1; }, "W=90% V=400m",
         "F=90% S=400m"},
        {VRNOptionsMenu::kLineView, [](VRNConfig& c) { c.textureFilter = 0; }, "W=90% V=400m T=N",
         "F=90% S=400m T=K"},
        {VRNOptionsMenu::kLineView, [](VRNConfig& c) { c.textureFilter = 1; }, "W=90% V=400m T=M",
         "F=90% S=400m T=M"},
        {VRNOptionsMenu::kLineView, [](VRNConfig& c) { c.textureFilter = 2; }, "W=90% V=400m T=F",
         "F=90% S=400m T=V"},
        {VRNOptionsMenu::kLineView, [](VRNConfig& c) { c.textureFilter = 9; }, "W=90% V=400m T=N",
         "F=90% S=400m T=K"},
        {VRNOptionsMenu::kLineView,
         [](VRNConfig& c) {
             // The widest view text of the table. The texture part comes from the common filter 2;
             // it appears in mode 8 and is left out in mode 1, and filter 9 reads like filter 0.
             c.windowSize = 100;
             c.visibility = 1500;
         },
         "W=100% V=1500m T=F", "F=100% S=1500m T=V"},
    };
    auto config = std::make_unique<VRNConfig>();
    for (const auto& r : rows) {
        *config = VRNConfig();
        // Set again for every row, so that no row sees what the one before it changed.
        config->visibility = 400;
        config->windowSize = 90;
        config->textureFilter = 2;
        config->graphicsMode = 8;
        // Runs after the common values, so a row can replace them, as the rows with mode 1 do.
        r.set(*config);
        const VRNOptionSettings s = VRNOptionSettings::Of(*config);
        for (int language : {0, 1}) {
            SetLanguage(language);
            char out[64];
            VRNOptionsMenu::FormatValue(r.line, s, GraphicsModesLX, out, sizeof out);
            EXPECT_STREQ(out, language ? r.german : r.english) << r.english;
        }
    }
    // The language is global and this test has no fixture to put it back for the tests that
    // follow.
    SetLanguage(0);
}

// Adds the options screen, a save path in a temporary folder and test joysticks to the shared
// fixture. A test calls Open, then Settings, then MakeOptions, changes the record as a sub-menu
// would, and presses OK.
class VRNOptions : public VRNOptionsTest {
protected:
    void SetUp() override
    {
        VRNOptionsTest::SetUp();
        ASSERT_TRUE(folder.Made());
        // Only the name is made here; whether a file exists is up to Settings.
        path = folder.At(".varnel.sav");
    }
    // The options window goes first, while the background it lies on still exists; the base class
    // then closes the menus and the screen.
    void TearDown() override
    {
        // The id is looked up in the window tree before the pointer is used, so a screen that has
        // already left the tree is not closed a second time.
        if (options && Exists(optionsId))
            CloseNow(options);
        // App only borrows the joysticks. The fixture owns them and destroys them after this, so
        // no pointer to them may stay behind.
        for (yJoystick*& j : App.joysticks)
            j = nullptr;
        App.forceFeedback = 0;
        VRNOptionsTest::TearDown();
    }
    // A record with settings; with a file on disk when `file`.
    void Settings(bool file)
    {
        // Without the old file the read finds nothing and leaves fileLoaded at 0, but the record
        // then knows the path that WriteFile uses. The fields are set after the read so that it
        // can't replace them.
        std::filesystem::remove(path);
        config->ReadFileAt(path.c_str(), GraphicsModesLX);
        config->valid = 1;
        config->visibility = 400;
        config->windowSize = 90;
        config->textureFilter = 2;
        config->graphicsMode = 1;
        config->soundDriver = 1;
        config->language = 0;
        config->inputDevice[0] = 0;
        config->inputDevice[1] = 0;
        if (file) {
            ASSERT_TRUE(config->WriteFile()) << GetError();
            // Kept for comparison: tests that expect an untouched file check against these bytes.
            old = FileBytes(path);
            ASSERT_EQ(old.size(), 3876u);
        }
    }
    void MakeOptions()
    {
        // Made after Settings, so the screen starts from the prepared record. What a test changes
        // in config from here on stands for a choice made in a sub-menu.
        options = new VRNOptionsMenu;
        ASSERT_TRUE(options->Create(App.background, App.look)) << GetError();
        optionsId = options->GetId();
    }
    // Steps until the screen has a result; false on a failing step.
    bool StepsUntilDone(int limit = 12)
    {
        // Stops at the first result other than 0, so a test does not depend on the exact number of
        // steps that finishing takes.
        for (int i = 0; i < limit && !options->result; ++i)
            if (!screen.Step())
                return false;
        // Also reached when the limit runs out with no result, so callers still have to check
        // options->result.
        return true;
    }
    std::string LineText(int line) const
    {
        // Indexed by the kLine constants, so the order here has to match theirs.
        yTextButton* buttons[] = {options->graphicsModeButton, options->resolutionButton,
                                  options->soundButton, options->controlButton,
                                  options->viewButton};
        return buttons[line]->GetText();
    }
    // The front-most window of the background.
    yWindow* Front() const { return App.background->GetLastChild(); }

    yTempFolder folder;
    std::string path;
    std::vector<uint8_t> old;
    VRNOptionsMenu* options = nullptr;
    // Remembered apart from the pointer, which can't tell whether the window still exists.
    uint32_t optionsId = 0;
    std::unique_ptr<yTestJoystick> sticks[2];
};

// Result 1 means finished as things are, 2 that the drivers have to restart. A row prepares the
// run, writes the file, changes the record and presses OK; then the result and the file's bytes
// are compared.
TEST_F(VRNOptions, FinishingWritesWhatChangedAndSaysWhetherDriversRestart)
{
    Open();
    using Set = std::function<void(VRNConfig&)>;
    const struct {
        const char* name;
        Set before;  // the run: devices and force feedback
        Set change;  // what the sub-menus did
        int result;
        // Pairs of offset and new value. View distance is stored in tens, so 600 becomes 60 at
        // offset 0. The two devices are at 17 and 18, and the joysticks' feedback modes start at
        // 19.
        std::vector<std::pair<size_t, uint8_t>> bytes;  // file bytes that change
    } rows[] = {
        {"nothing", nullptr, nullptr, 1, {}},
        {"view distance", nullptr, [](VRNConfig& c) { c.visibility = 600; }, 1, {{0, 60}}},
        {"window size", nullptr, [](VRNConfig& c) { c.windowSize = 40; }, 1, {{1, 40}}},
        {"mode", nullptr, [](VRNConfig& c) { c.graphicsMode = 8; }, 2, {{7, 8}}},
        {"sound", nullptr, [](VRNConfig& c) { c.soundDriver = 0; }, 2, {{8, 0}}},
        {"mouse without a mouse",
         [](VRNConfig&) { App.mouse = nullptr; },
         [](VRNConfig& c) { c.inputDevice[0] = 3; },
         2,
         {{17, 3}}},
        {"mouse with a mouse", nullptr, [](VRNConfig& c) { c.inputDevice[0] = 3; }, 1, {{17, 3}}},
        {"missing joystick", nullptr, [](VRNConfig& c) { c.inputDevice[1] = 2; }, 2, {{18, 2}}},
        {"joystick there", nullptr, [](VRNConfig& c) { c.inputDevice[0] = 1; }, 1, {{17, 1}}},
        {"feedback off and off",
         [](VRNConfig& c) {
             // With force feedback on for the run, finishing adds 2 to the mode of the joystick in
             // use: an unset mode is written as 2 and mode 1 as 3, while 3 stays 3. Setting and
             // stick agree here, so nothing restarts.
             App.forceFeedback = 1;
             c.inputDevice[0] = 1;
         },
         nullptr,
         1,
         {{17, 1}, {19, 2}}},
        {"feedback on but off",
         [](VRNConfig& c) {
             // The setting asks for feedback but the stick has no force axes running, so the
             // drivers restart.
             App.forceFeedback = 1;
             c.inputDevice[0] = 1;
             c.joysticks[0].forceFeedbackMode = 1;
         },
         nullptr,
         2,
         {{17, 1}, {19, 3}}},
        {"feedback off but on",
         [](VRNConfig& c) {
             App.forceFeedback = 1;
             c.inputDevice[0] = 1;
             // The reverse case: the stick has force axes while the setting leaves feedback off,
             // which needs a restart as well.
             static_cast<yTestJoystick*>(App.joysticks[0])->forceAxes = 1;
         },
         nullptr,
         2,
         {{17, 1}, {19, 2}}},
        {"feedback on and on, marked",
         [](VRNConfig& c) {
             App.forceFeedback = 1;
             // Device code 4 is the third joystick, because 3 is the mouse. It therefore uses
             // index 2 of the joysticks, and its mode is byte 19 + 2 = 21.
             c.inputDevice[1] = 4;
             c.joysticks[2].forceFeedbackMode = 3;
             static_cast<yTestJoystick*>(App.joysticks[2])->forceAxes = 1;
         },
         nullptr,
         1,
         {{18, 4}, {21, 3}}},
        {"feedback not on for this run",
         [](VRNConfig& c) {
             // App.forceFeedback stays 0, so the mode is neither compared with the stick nor
             // marked: byte 19 stays 1 and nothing restarts.
             c.inputDevice[0] = 1;
             c.joysticks[0].forceFeedbackMode = 1;
         },
         nullptr,
         1,
         {{17, 1}, {19, 1}}},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.name);
        // One row takes the mouse away; it is put back at the end of the row.
        yMouse* mouse = App.mouse;
        // New sticks for every row, since some rows switch force axes on.
        sticks[0] = std::make_unique<yTestJoystick>();
        sticks[1] = std::make_unique<yTestJoystick>();
        // Places 0 and 2 are filled and place 1 stays empty, which is what the missing joystick
        // row with device code 2 relies on.
        App.joysticks[0] = sticks[0].get();
        App.joysticks[2] = sticks[1].get();
        Settings(false);
        // Runs before the write, so a device chosen here is already in the old bytes, and its pair
        // in the row only repeats it.
        if (r.before)
            r.before(*config);
        // With the file written first, OK goes straight to finishing and no question about
        // creating it comes up.
        ASSERT_TRUE(config->WriteFile()) << GetError();
        old = FileBytes(path);
        MakeOptions();
        if (r.change)
            r.change(*config);
        Press('o');
        ASSERT_TRUE(StepsUntilDone()) << GetError();
        EXPECT_EQ(options->result, r.result);
        // Starts from the old bytes, so an offset the row does not name must keep its value.
        std::vector<uint8_t> want = old;
        for (const auto& b : r.bytes)
            want[b.first] = b.second;
        const std::vector<uint8_t> now = FileBytes(path);
        ASSERT_EQ(now.size(), want.size());
        // The offsets named in the rows all lie within these first 240 bytes; the rest is compared
        // only in the row where nothing changes.
        for (size_t i = 0; i < 240; ++i)
            EXPECT_EQ(now[i], want[i]) << "byte " << i;
        // Nothing changed: the file was not written again.
        if (!r.change && r.bytes.empty()) {
            EXPECT_EQ(now, old);
        }
        CloseNow(options);
        App.mouse = mouse;
        App.forceFeedback = 0;
        // The next row replaces the sticks, which destroys these two, so App must let go of them
        // first.
        App.joysticks[0] = App.joysticks[2] = nullptr;
    }
}

TEST_F(VRNOptions, WithoutAFileTheQuestionComesFirst)
{
    Open();
    // Both answers finish the screen; only OK creates the file.
    for (bool create : {false, true}) {
        SCOPED_TRACE(create);
        Settings(false);
        EXPECT_EQ(config->fileLoaded, 0);
        MakeOptions();
        // A changed sound driver needs a restart, so the result is 2 whether or not the settings
        // are saved.
        config->soundDriver = 0;
        Press('o');
        auto* question = dynamic_cast<VRNSaveConfigDialog*>(Front());
        ASSERT_TRUE(question);
        EXPECT_EQ(options->result, 0);
        // The question holds the screen back: without an answer, further steps bring neither a
        // result nor a file.
        Steps(3);
        EXPECT_EQ(options->result, 0);
        EXPECT_FALSE(std::filesystem::exists(path));
        Press(create ? 'o' : 'c');
        ASSERT_TRUE(StepsUntilDone()) << GetError();
        EXPECT_EQ(options->result, 2);
        EXPECT_FALSE(dynamic_cast<VRNSaveConfigDialog*>(Front()));
        if (create) {
            EXPECT_EQ(FileBytes(path).size(), 3876u);
            // A fresh record reads the file, so the values checked come from the disk and not from
            // the one in memory.
            auto reread = std::make_unique<VRNConfig>();
            reread->ReadFileAt(path.c_str(), GraphicsModesLX);
            EXPECT_EQ(reread->fileLoaded, 1);
            EXPECT_EQ(reread->valid, 1);
            EXPECT_EQ(reread->soundDriver, 0);
        } else {
            EXPECT_FALSE(std::filesystem::exists(path));
        }
        CloseNow(options);
    }
}

TEST_F(VRNOptions, AFailingWriteFailsTheScreenWithTheWritesText)
{
    Open();
    Settings(true);
    MakeOptions();
    // A real change is needed, as OK leaves the file alone when nothing differs.
    config->visibility = 900;
    // With its folder gone, the file can't be created.
    std::filesystem::remove_all(folder.Path());
    ClearError();
    // Typed directly because Press asserts that its steps succeed, and here one has to fail.
    // Escape finishes the screen and writes, as OK does.
    screen.Type(27);
    bool ok = true;
    for (int i = 0; i < 8 && ok; ++i)
        ok = screen.Step();
    EXPECT_FALSE(ok);
    EXPECT_NE(std::string(GetError()).find("can not create"), std::string::npos) << GetError();
    // A failed write must not look like a finished screen.
    EXPECT_EQ(options->result, 0);
    ClearError();
}

// The write cut short by the file-size limit leaves the old file byte for
// byte (in a child, whose limit and screen go with it).
TEST_F(VRNOptions, AWriteCutByTheFileSizeLimitKeepsTheOldFile)
{
    Open();
    Settings(true);
    MakeOptions();
    config->visibility = 900;
    config->odometers[0] = 12345;
    if (!kFileSizeLimits)
        GTEST_SKIP() << "no file-size limit on this system";
    // 2000 bytes are less than the 3876 of a whole file, so the write stops partway.
    const int code = RunWithFileSizeLimit(2000, [&] {
        ClearError();
        screen.Type('o');
        bool ok = true;
        for (int i = 0; i < 8 && ok; ++i)
            ok = screen.Step();
        // 0 needs all three: a step failed, it left an error text, and the screen has no result.
        // The other codes tell which one was missing.
        return ok ? 1 : !*GetError() ? 2 : options->result != 0 ? 3 : 0;
    });
    EXPECT_EQ(code, 0) << "1: stepped on, 2: no text, 3: a result";
    EXPECT_EQ(FileBytes(path), old);
}

TEST_F(VRNOptions, LTogglesTheLanguageAndEveryLabelAndHotkeyFollows)
{
    Open();
    Settings(true);
    SetLanguage(0);
    MakeOptions();
    EXPECT_STREQ(options->title->GetText(), "Options");
    EXPECT_TRUE(options->englishButton->IsChecked());
    // 13 letters and the two bytes that mark the hotkey make 15.
    EXPECT_EQ(LineText(VRNOptionsMenu::kLineMode).substr(0, 15), "\x11G\x10raphics Mode");
    // German comes first because the screen opens in English and the first key press switches it.
    const struct {
        int language;
        const char* title;
        const char* label;
        // Some literals are split because a hex escape takes in any hex digits that follow:
        // "\x11A" would be read as one number, not as the mark and an A.
        const char* lines[5];
        // The keys of the five lines in order, then OK's, and the terminator.
        const char hotkeys[7];
    } rows[] = {
        {1,
         "Einstellungen",
         "Sprache (\x11L\x10):",
         {"\x11G\x10rafik-Modus",
          "\x11"
          "A\x10ufl\xf6sung",
          "\x11S\x10ound",
          "S\x11t\x10"
          "euerung",
          "A\x11n\x10sicht"},
         "gastno"},
        {0,
         "Options",
         "\x11L\x10"
         "anguage:",
         {"\x11G\x10raphics Mode",
          "\x11R\x10"
          "esolution",
          "\x11S\x10ound",
          "\x11"
          "C\x10ontrol",
          "\x11V\x10iew"},
         "grscvo"},
    };
    // The small letter runs through both rows and ends in English again; the capital switches once
    // and leaves the screen in German for the checks below.
    for (int key : {int('l'), int('L')}) {
        for (const auto& r : rows) {
            SCOPED_TRACE(r.language);
            Press(key == 'l' ? 'l' : 'L');
            EXPECT_EQ(GetLanguage(), r.language);
            EXPECT_EQ(config->language, r.language);
            EXPECT_STREQ(options->title->GetText(), r.title);
            EXPECT_STREQ(options->languageLabel->GetText(), r.label);
            EXPECT_EQ(options->germanButton->IsChecked(), r.language == 1);
            EXPECT_EQ(options->englishButton->IsChecked(), r.language == 0);
            // Only the start is compared, since padding and the value follow the label.
            for (int i = 0; i < 5; ++i)
                EXPECT_EQ(LineText(i).substr(0, strlen(r.lines[i])), r.lines[i]);
            // The hotkeys of the five lines and OK start at index 2 of the table.
            for (int i = 0; i < 6; ++i)
                EXPECT_EQ(options->highlights->hotkeys[2 + i], uint8_t(r.hotkeys[i])) << i;
            if (key == 'L')
                break;
        }
    }
    // In German its view hotkey opens the view dialog.
    ASSERT_EQ(GetLanguage(), 1);
    Press('n');
    auto* view = dynamic_cast<VRNViewDialog*>(Front());
    ASSERT_TRUE(view);
    EXPECT_STREQ(view->title->GetText(), "Ansicht");
    Press(27);
    Steps(2);
    EXPECT_FALSE(dynamic_cast<VRNViewDialog*>(Front()));
    // The language is a setting: the file is written.
    Press('o');
    ASSERT_TRUE(StepsUntilDone()) << GetError();
    EXPECT_EQ(options->result, 1);
    // Byte 6 holds the language. Changing it needs no driver restart, hence result 1 above.
    EXPECT_EQ(FileBytes(path)[6], 1);
}

TEST_F(VRNOptions, OkWaitsWhileASubMenuIsOpen)
{
    Open();
    Settings(true);
    MakeOptions();
    Press('s');
    auto* sound = dynamic_cast<VRNSoundMenu*>(Front());
    ASSERT_TRUE(sound);
    // The menu may be gone after its choice, so later checks ask for the id and do not touch the
    // pointer.
    const uint32_t soundId = sound->GetId();
    // OK clicked beside the open menu decides nothing.
    ASSERT_TRUE(screen.Press(options->okButton));
    Steps(4);
    EXPECT_EQ(options->result, 0);
    // The click is dropped, not kept for later: finishing has not even begun.
    EXPECT_FALSE(options->finishing);
    EXPECT_TRUE(Exists(soundId));
    // The menu's choice shows on the screen, and OK now takes it.
    ASSERT_TRUE(screen.Press(sound->buttons[0]));
    Steps(3);
    EXPECT_FALSE(Exists(soundId));
    EXPECT_EQ(config->soundDriver, 0);
    EXPECT_NE(LineText(VRNOptionsMenu::kLineSound).find("No Sound"), std::string::npos);
    ASSERT_TRUE(screen.Press(options->okButton));
    ASSERT_TRUE(StepsUntilDone()) << GetError();
    // The driver went from 1 to 0, which asks for a restart.
    EXPECT_EQ(options->result, 2);
    EXPECT_EQ(FileBytes(path)[8], 0);
}

TEST_F(VRNOptions, SubMenusOpenOnTheirHotkeys)
{
    Open();
    Settings(true);
    MakeOptions();
    const struct {
        int key;
        const char* title;
    } rows[] = {{'g', "Graphics Mode"},
                {'r', "Resolution"},
                {'s', "Sound"},
                {'v', "View"},
                {'c', "Control"}};
    for (const auto& r : rows) {
        SCOPED_TRACE(r.title);
        Press(r.key);
        auto* menu = dynamic_cast<yDialog*>(Front());
        // If the key opened nothing, the front window would still be the options screen itself.
        ASSERT_TRUE(menu && menu != options);
        EXPECT_STREQ(menu->title->GetText(), r.title);
        CloseNow(menu);
        // The menu was closed by hand, so the options screen is made active again to get the next
        // key.
        options->Activate();
    }
    // With every sub-menu closed again, OK finishes and keeps the file.
    Press('o');
    ASSERT_TRUE(StepsUntilDone()) << GetError();
    EXPECT_EQ(options->result, 1);
    EXPECT_EQ(FileBytes(path), old);
}

TEST_F(VRNOptions, GoldenPictures)
{
    Open();
    for (int language : {0, 1}) {
        // Set before the screen is made, so that its texts are created in this language.
        SetLanguage(language);
        Settings(false);
        config->graphicsMode = 8;
        config->inputDevice[0] = 1;
        config->automaticGearbox[0] = 1;
        config->inputDevice[1] = 3;
        config->textureFilter = 1;
        // Settings puts the language back to 0, so it is set here to match the texts and the
        // checked button.
        config->language = uint8_t(language);
        MakeOptions();
        EXPECT_TRUE(Golden(options, language ? "options_de" : "options_en"));
        CloseNow(options);
    }
}

}  // namespace
