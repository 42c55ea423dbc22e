// The main menu with its quit question and the load and save menu with
// the description dialog, over the builder's data and a save file in a
// temporary folder, read back by its bytes.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "game/core/VRNGraphicsMode.h"
#include "game/screens/VRNLoadSaveMenu.h"
#include "game/screens/VRNMainMenu.h"
#include "game/screens/VRNSaveConfigDialog.h"
#include "game/screens/VRNStartGameDlg.h"
#include "lib/base/yError.h"
#include "lib/base/yLanguage.h"
#include "lib/gui/yButtonHighlights.h"
#include "lib/gui/yEditText.h"
#include "tests/support/VRNMenuSet.h"
#include "tests/support/VRNSaveImage.h"
#include "tests/support/VRNScreenHarness.h"
#include "tests/support/yFileSizeLimit.h"
#include "tests/support/yGolden.h"
#include "tests/support/yTempFolder.h"
#include "tests/support/yTestFiles.h"

namespace {

// The windows marked for painting in the tree below w.
int Marked(yWindow* w)
{
    int n = (w->GetFlags() & (kWindowRedraw | kWindowDirtyBelow)) ? 1 : 0;
    for (yWindow* c = w->GetFirstChild(); c; c = c->GetNext())
        n += Marked(c);
    return n;
}

// A window that types `key` into the queue in each step in which `when`
// holds, at its place in the dispatch. It leaves the keys where they were.
class KeyTyper : public yWindow {
public:
    KeyTyper(yTestKeyboard* k, int code, std::function<bool()> condition)
        : keyboard(k), key(code), when(std::move(condition))
    {
        yWindow* active = App.background->FindActive();
        EXPECT_TRUE(Create(App.background, 0, 0, 0, 0, kWindowTransparent, 0, nullptr));
        if (active)
            active->Activate();
    }
    ~KeyTyper() override { Close(); }
    bool HandleInput(int, int, bool, uint32_t, bool*, int*) override
    {
        if (when()) {
            keyboard->Type(yKeyCode(key));
            ++typed;
        }
        return true;
    }

    yTestKeyboard* keyboard;
    int key;
    std::function<bool()> when;
    int typed = 0;
};

class VRNMenu : public ::testing::Test {
protected:
    void SetUp() override
    {
        SetLanguage(0);
        ASSERT_TRUE(temp.Made());
        ASSERT_TRUE(screen.Open(640, 480, VARNELO_RES_DIR)) << GetError();
        ASSERT_TRUE(set.Open(&screen.driver)) << GetError();
        path = temp.At("save.sav");
        App.config->ReadFileAt(path.c_str(), GraphicsModesLX);
        App.config->highestLevel = 6;
    }
    void TearDown() override
    {
        if (menu) {
            menu->Close();
            delete menu;
        }
        for (int i = 0; i < 3; ++i)
            screen.Step();
        set.Close();
        screen.Close();
        SetLanguage(0);
    }
    void Make()
    {
        menu = new VRNMainMenu;
        ASSERT_TRUE(menu->Create(App.background)) << GetError();
    }
    void Steps(int n = 4)
    {
        for (int i = 0; i < n; ++i)
            ASSERT_TRUE(screen.Step()) << GetError();
    }
    void Press(int key, int steps = 4)
    {
        screen.Type(key);
        Steps(steps);
    }
    void HoldGame(uint8_t levelNumber)
    {
        App.heldGame->valid = 1;
        App.heldGame->level = levelNumber;
        App.heldGame->players = 1;
        App.heldGame->clock = 12345;
    }
    // A save file there already, read back so that it counts as loaded.
    void LoadedFile()
    {
        ASSERT_TRUE(App.config->WriteFile()) << GetError();
        App.config->ReadFileAt(path.c_str(), GraphicsModesLX);
        ASSERT_TRUE(App.config->fileLoaded);
        App.config->highestLevel = 6;
        ASSERT_TRUE(App.config->WriteFile());
    }
    // Save Game, the slot's hotkey, the text typed into the description
    // and Enter; the save itself happens in the steps after.
    void TypeDescription(int slot, const std::string& text)
    {
        Press('s');
        ASSERT_TRUE(menu->loadSaveMenu);
        Press('0' + slot);
        ASSERT_TRUE(menu->loadSaveMenu->descriptionDialog);
        for (char c : text)
            Press(c, 1);
        screen.Type(13);
    }
    std::vector<bool> Enabled() const
    {
        std::vector<bool> on;
        for (int i = 0; i < VRNMainMenu::kButtons; ++i)
            on.push_back(menu->buttons[i]->IsEnabled());
        return on;
    }

    yTempFolder temp;
    VRNScreenHarness screen;
    VRNMenuSet set;
    std::string path;
    VRNMainMenu* menu = nullptr;
};

TEST_F(VRNMenu, ButtonStatesFollowTheHeldAndSavedGames)
{
    const struct {
        bool held;
        int savedSlots;  // 0, 1 (slot 4) or 7
        bool load, save;
        int highlighted;
    } rows[] = {
        {false, 0, false, false, VRNMainMenu::kNewGame},
        {false, 1, true, false, VRNMainMenu::kNewGame},
        {false, 7, true, false, VRNMainMenu::kNewGame},
        {true, 0, false, true, VRNMainMenu::kContinue},
        {true, 1, true, true, VRNMainMenu::kContinue},
        {true, 7, true, true, VRNMainMenu::kContinue},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(testing::Message() << r.held << " " << r.savedSlots);
        App.heldGame->valid = r.held;
        for (int i = 0; i < 7; ++i)
            App.config->savedGames[i].valid = r.savedSlots == 7 || (r.savedSlots == 1 && i == 4);
        Make();
        Steps(1);
        EXPECT_EQ(Enabled(), (std::vector<bool>{true, r.load, r.save, r.save, true, true, true}));
        EXPECT_TRUE(menu->buttons[r.highlighted]->IsHighlighted());
        // Once settled, a step marks nothing for painting.
        Steps(3);
        EXPECT_EQ(Marked(App.background), 0);
        menu->Close();
        delete menu;
        menu = nullptr;
    }
}

TEST_F(VRNMenu, KeysInBothLanguages)
{
    HoldGame(2);
    const struct {
        int language;
        int continueKey, optionsKey, helpKey, exitKey, yesKey;
    } languages[] = {{0, 'c', 'o', 'h', 'e', 'y'}, {1, 'f', 'e', 'h', 'b', 'j'}};
    for (const auto& l : languages) {
        SCOPED_TRACE(l.language);
        SetLanguage(l.language);
        auto fresh = [&] {
            if (menu) {
                menu->Close();
                delete menu;
                menu = nullptr;
            }
            Steps(2);
            Make();
        };
        fresh();
        Press(l.continueKey);
        EXPECT_EQ(menu->action, 1);
        EXPECT_EQ(menu->level, -1);
        fresh();
        Press(l.optionsKey);
        EXPECT_EQ(menu->action, 2);
        // Esc asks; Esc there answers No.
        fresh();
        Press(27);
        ASSERT_TRUE(menu->quitDialog);
        Press(27);
        EXPECT_FALSE(menu->quitDialog);
        EXPECT_EQ(menu->action, 0);
        Press(l.exitKey);
        ASSERT_TRUE(menu->quitDialog);
        Press(l.yesKey);
        EXPECT_EQ(menu->action, 3);
        // New Game's OK gives its level and players.
        fresh();
        Press('n');
        ASSERT_TRUE(menu->startGameDialog);
        Press('3');
        Press(l.language ? 'z' : 't');
        Press('o');
        EXPECT_EQ(menu->action, 1);
        EXPECT_EQ(menu->level, 3);
        EXPECT_EQ(menu->players, 2);
        // Help highlights Continue and closes itself.
        fresh();
        menu->highlights->SetHighlight(VRNMainMenu::kOptions, 0);
        Press(l.helpKey);
        EXPECT_TRUE(menu->buttons[VRNMainMenu::kContinue]->IsHighlighted());
        yWindow* help = App.background->GetLastChild();
        ASSERT_NE(help, menu);
        const uint32_t id = help->GetId();
        Press(27);
        EXPECT_FALSE(App.background->FindById(id));
        EXPECT_EQ(menu->action, 0);
    }
}

TEST_F(VRNMenu, SavingWritesTheSlotAndItsDescription)
{
    LoadedFile();
    const std::vector<uint8_t> before = FileBytes(path);
    HoldGame(4);
    Make();
    // Types a key in the step in which the main menu saves, before it
    // handles the slot menu's result.
    KeyTyper typer(&screen.driver.keyboard, 'x',
                   [this] { return menu->loadSaveMenu && menu->loadSaveMenu->result == 2; });
    Steps(1);
    EXPECT_FALSE(menu->buttons[VRNMainMenu::kLoadGame]->IsEnabled());
    TypeDescription(3, std::string(40, 'a'));
    for (int i = 0; i < 6 && menu->loadSaveMenu; ++i)
        ASSERT_TRUE(screen.Step()) << GetError();
    EXPECT_FALSE(menu->loadSaveMenu);
    EXPECT_EQ(typer.typed, 1);
    EXPECT_TRUE(screen.driver.keyboard.queue.empty());

    SaveImage want;
    want.bytes = before;
    want.Block(SaveImage::kSlot + SaveImage::kSlotSize * 3, App.heldGame, SaveImage::kSlotSize);
    want.Text(SaveImage::kDescription + SaveImage::kDescriptionSize * 3,
              std::string(31, 'a').c_str());
    want.Seal();
    EXPECT_EQ(FileBytes(path), want.bytes);
    EXPECT_TRUE(menu->buttons[VRNMainMenu::kLoadGame]->IsEnabled());
    EXPECT_TRUE(menu->buttons[VRNMainMenu::kContinue]->IsHighlighted());
}

// A save whose write fails ends the step with the write's text; the old
// file stays as it was and no other file is left.
TEST_F(VRNMenu, AFailedWriteEndsTheStepAndKeepsTheOldFile)
{
    LoadedFile();
    const std::vector<uint8_t> before = FileBytes(path);
    HoldGame(2);
    Make();
    TypeDescription(5, "lost?");
    // The size limit cuts the write in a child; the parent sees the files.
    if (kFileSizeLimits) {
        const int code = RunWithFileSizeLimit(2000, [&] {
            ClearError();
            bool failed = false;
            for (int i = 0; i < 6 && !failed; ++i)
                failed = !screen.Step();
            const std::string error = GetError();
            return !failed                                                       ? 1
                   : error.find("can not write to") != 0 || error.back() != '\n' ? 2
                                                                                 : 0;
        });
        EXPECT_EQ(code, 0) << "1: every step went on, 2: not the write's text";
    }
    EXPECT_EQ(FileBytes(path), before);
    EXPECT_EQ(FileNames(temp.Path()), std::vector<std::string>{"save.sav"});

    // Without its folder the file can not be made at all.
    std::filesystem::remove_all(temp.Path());
    ClearError();
    bool failed = false;
    for (int i = 0; i < 6 && !failed; ++i)
        failed = !screen.Step();
    EXPECT_TRUE(failed);
    // The path as the system writes it (Windows turns the separators round).
    const std::string error = GetError();
    EXPECT_EQ(error.find("can not create "), 0u) << error;
    EXPECT_NE(error.find("save.sav"), std::string::npos) << error;
    EXPECT_FALSE(std::filesystem::exists(temp.Path()));
    // Nothing of the save is left on the screen but the main menu.
    Steps(2);
    EXPECT_EQ(App.background->GetFirstChild(), menu);
    EXPECT_EQ(menu->GetNext(), nullptr);
    ClearError();
}

TEST_F(VRNMenu, WithoutAFileTheQuestionComesOnce)
{
    HoldGame(1);
    for (int answer : {'c', 'o'}) {
        SCOPED_TRACE(answer);
        Make();
        Press('s');
        Press('1');
        Press(13);
        VRNLoadSaveMenu* slots = menu->loadSaveMenu;
        ASSERT_TRUE(slots);
        ASSERT_TRUE(slots->saveConfigDialog);
        VRNSaveConfigDialog* question = slots->saveConfigDialog;
        int questions = 0;
        for (int i = 0; i < 20; ++i) {
            Steps(1);
            for (yWindow* w = App.background->GetFirstChild(); w; w = w->GetNext())
                questions += i == 19 && dynamic_cast<VRNSaveConfigDialog*>(w) ? 1 : 0;
        }
        EXPECT_EQ(questions, 1);
        EXPECT_EQ(slots->saveConfigDialog, question);
        Press(answer, 6);
        EXPECT_FALSE(menu->loadSaveMenu);
        EXPECT_EQ(FileBytes(path).empty(), answer == 'c');
        menu->Close();
        delete menu;
        menu = nullptr;
        Steps(2);
    }
}

// The menu's click shield is made after the dialog it stands for; the
// dialog keeps the keys, also through clicks on the menu's buttons.
TEST_F(VRNMenu, ADialogBesideTheMenuKeepsTheKeys)
{
    auto onActiveChain = [](yWindow* w) {
        for (yWindow* a = App.background->FindActive(); a; a = a->GetParent())
            if (a == w)
                return true;
        return false;
    };
    HoldGame(1);
    Make();
    Press(27);
    ASSERT_TRUE(menu->quitDialog);
    EXPECT_TRUE(onActiveChain(menu->quitDialog));
    for (int button : {VRNMainMenu::kNewGame, VRNMainMenu::kSaveGame, VRNMainMenu::kContinue}) {
        ASSERT_TRUE(screen.Press(menu->buttons[button]));
        Steps(2);
        EXPECT_TRUE(onActiveChain(menu->quitDialog));
    }
    Press(27);
    EXPECT_FALSE(menu->quitDialog);
    EXPECT_EQ(menu->action, 0);
    Press('s');
    ASSERT_TRUE(menu->loadSaveMenu);
    EXPECT_TRUE(onActiveChain(menu->loadSaveMenu));
    Press('2');
    ASSERT_TRUE(menu->loadSaveMenu->descriptionDialog);
    EXPECT_TRUE(onActiveChain(menu->loadSaveMenu->descriptionDialog->editField));
}

TEST_F(VRNMenu, LoadingASlotAndClicksBesideADialog)
{
    App.config->savedGames[5].valid = 1;
    App.config->savedGames[5].level = 5;
    App.game->ready = true;
    Make();
    Press('l');
    ASSERT_TRUE(menu->loadSaveMenu);
    Press('2');  // empty: nothing
    ASSERT_TRUE(menu->loadSaveMenu);
    // Clicks on the main menu's buttons beside the slot menu open nothing.
    for (int button : {VRNMainMenu::kNewGame, VRNMainMenu::kExit, VRNMainMenu::kOptions}) {
        ASSERT_TRUE(screen.Press(menu->buttons[button]));
        Steps(3);
    }
    EXPECT_FALSE(menu->startGameDialog);
    EXPECT_FALSE(menu->quitDialog);
    EXPECT_EQ(menu->action, 0);
    Press('5');
    EXPECT_FALSE(menu->loadSaveMenu);
    EXPECT_EQ(App.heldGame->level, 5);
    EXPECT_FALSE(App.game->ready);
    EXPECT_TRUE(menu->buttons[VRNMainMenu::kContinue]->IsEnabled());
    EXPECT_TRUE(menu->buttons[VRNMainMenu::kContinue]->IsHighlighted());
    // After the menu only the background is left.
    Press('n');
    ASSERT_TRUE(menu->startGameDialog);
    menu->Close();
    delete menu;
    menu = nullptr;
    Steps(2);
    EXPECT_EQ(App.background->GetFirstChild(), nullptr);
}

// A stored description that fills its 32 bytes without a terminator shows
// 31 characters in its slot label and starts the description dialog with 31.
TEST_F(VRNMenu, AFullDescriptionFieldShowsAndEditsAs31)
{
    HoldGame(1);
    App.config->savedGames[2].valid = 1;
    memset(App.config->descriptions[2], 'd', 32);
    Make();
    Press('s');
    ASSERT_TRUE(menu->loadSaveMenu);
    EXPECT_EQ(std::string(menu->loadSaveMenu->buttons[2]->GetText()), std::string("\x11"
                                                                                  "2\x10 - ") +
                                                                          std::string(31, 'd'));
    Press('2');
    ASSERT_TRUE(menu->loadSaveMenu->descriptionDialog);
    EXPECT_EQ(std::string(menu->loadSaveMenu->descriptionDialog->editField->GetText()),
              std::string(31, 'd'));
}

// The five screens in both languages at 640 x 480: the main menu with a
// game in hand, the quit question, both slot menus with two slots filled
// (one description of 31 characters) and the description dialog, each
// after its first step.
TEST_F(VRNMenu, GoldenPictures)
{
    HoldGame(3);
    App.config->savedGames[1].valid = 1;
    CopyDescription(App.config->descriptions[1], "Lake at night");
    App.config->savedGames[6].valid = 1;
    CopyDescription(App.config->descriptions[6], "Thirty-one characters, all kept");
    char text[VRNSaveDescriptionDlg::kLength + 1] = "Lake at night";
    const struct {
        const char* name;
        std::function<bool(yWindow**)> make;
    } screens[] = {
        {"main_menu",
         [](yWindow** w) {
             auto* m = new VRNMainMenu;
             *w = m;
             return m->Create(App.background);
         }},
        {"quit",
         [](yWindow** w) {
             auto* d = new VRNQuitDialog;
             *w = d;
             return d->Create(App.background);
         }},
        {"load_menu",
         [](yWindow** w) {
             auto* m = new VRNLoadSaveMenu;
             *w = m;
             return m->Create(App.background, false);
         }},
        {"save_menu",
         [](yWindow** w) {
             auto* m = new VRNLoadSaveMenu;
             *w = m;
             return m->Create(App.background, true);
         }},
        {"description",
         [&text](yWindow** w) {
             auto* d = new VRNSaveDescriptionDlg;
             *w = d;
             return d->Create(App.background, text);
         }},
    };
    for (int language : {0, 1}) {
        SetLanguage(language);
        for (const auto& s : screens) {
            const std::string name = std::string(s.name) + "_640" + (language ? "_de" : "_en");
            SCOPED_TRACE(name);
            yWindow* w = nullptr;
            ASSERT_TRUE(s.make(&w)) << GetError();
            Steps(1);  // as the player first sees it
            screen.Paint();
            EXPECT_TRUE(MatchesGolden(
                VARNELO_TEST_DATA_DIR "/golden", name,
                screen.Picture(w->GetX1(), w->GetY1(), w->GetWidth(), w->GetHeight()).data(),
                w->GetWidth(), w->GetHeight()));
            w->Close();
            delete w;
            Steps(1);
        }
    }
}

}  // namespace
