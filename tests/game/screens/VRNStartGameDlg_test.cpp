// The new-game dialog over the builder's data: its keys in both languages,
// the rule box, the hidden keys, values from the save file, the pixels of a
// level button and golden pictures (on black icons: the real levels'
// pictures change with the levels).
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "game/screens/VRNErrorBox.h"
#include "game/screens/VRNLevelIcons.h"
#include "game/screens/VRNStartGameDlg.h"
#include "lib/base/yError.h"
#include "lib/base/yLanguage.h"
#include "lib/gfx/yBitmap.h"
#include "lib/gfx/yColor.h"
#include "lib/gfx/yRegion.h"
#include "lib/gui/yFixedText.h"
#include "tests/support/VRNMenuSet.h"
#include "tests/support/VRNScreenHarness.h"

namespace {

// A field of an RGB565 pixel shaded to level of 31, as the brightness table.
uint16_t Shade565(uint16_t p, int level)
{
    // Adding 15 before dividing by 31 rounds each field to the nearest step. A full red of 31
    // becomes (279 + 15) / 31 = 9 at level 9 and (682 + 15) / 31 = 22 at level 22.
    const int r = ((p >> 11) * level + 15) / 31, g = (((p >> 5) & 63) * level + 15) / 31,
              b = ((p & 31) * level + 15) / 31;
    return uint16_t((r << 11) | (g << 5) | b);
}

// frame over under at 30 % (level 9 of 31).
uint16_t Blend30(uint16_t under, uint16_t frame)
{
    // The two levels add up to 31, so white over white gives 9 + 22 = 31 in red and blue and 18 +
    // 45 = 63 in green. No field can carry into its neighbour, which is why the packed pixels can
    // be added as plain numbers.
    return uint16_t(Shade565(frame, 9) + Shade565(under, 22));
}

// The number's colour in its last pass.
uint16_t LastNumberPixel(yGraphics* gfx, bool available, bool checked)
{
    // The float loop is replayed instead of assuming an end value of 1.0: rounding in the repeated
    // 0.05 steps decides whether the twentieth one still passes the test, and the brightness below
    // depends on it.
    float last = 0.0f;
    for (float t = 0.05f; t <= 1.0f; t += 0.05f)
        last = t;
    const yHSVColor hsv = {available ? 120.0f : 330.0f, 100.0f,
                           std::pow(last, 0.25f) * (checked ? 100.0f : 70.0f), 255};
    return uint16_t(gfx->HSVToPixel(&hsv));
}

// A test calls Open first, then FlatIcons if it wants plain icons, sets the language, config and
// held game, and calls Make last. A test that deletes the dialog itself must set the pointer back
// to null, because TearDown deletes whatever is still there.
class VRNStartGame : public ::testing::Test {
protected:
    void SetUp() override { SetLanguage(0); }
    void TearDown() override
    {
        // The dialog is still set here when a test ended early on a failed ASSERT or left its last
        // dialog open. Teardown runs against the order of building: dialog, icons, menu, screen.
        if (dialog) {
            dialog->Close();
            delete dialog;
        }
        FreeFlat();
        menu.Close();
        screen.Close();
        SetLanguage(0);
    }
    void Open(int w = 640, int h = 480)
    {
        ASSERT_TRUE(screen.Open(w, h, VARNELO_RES_DIR)) << GetError();
        ASSERT_TRUE(menu.Open(&screen.driver)) << GetError();
    }
    // Icons of one colour in place of the level pictures; count 0: black.
    void FlatIcons(int count, uint16_t pixel)
    {
        // Freeing first lets a test call this once per screen size. It must follow Open, since the
        // bitmap size is copied from the icons the menu set has loaded.
        FreeFlat();
        flat.iconWidth = menu.icons.iconWidth;
        flat.iconHeight = menu.icons.iconHeight;
        flat.iconCount = count;
        // The trailing brackets set every pointer to null, so if CreateBitmap fails halfway
        // FreeFlat can still walk the full count and skip the entries not made.
        flat.icons = count ? new yBitmap*[count]() : nullptr;
        for (int i = 0; i < count; ++i) {
            ASSERT_TRUE(
                screen.driver.CreateBitmap(&flat.icons[i], flat.iconWidth, flat.iconHeight));
            for (int y = 0; y < flat.iconHeight; ++y)
                for (int x = 0; x < flat.iconWidth; ++x)
                    flat.icons[i]->SetPixel(x, y, pixel);
        }
        App.levelIcons = &flat;
    }
    void FreeFlat()
    {
        for (int i = 0; i < flat.iconCount; ++i) {
            if (flat.icons[i]) {
                flat.icons[i]->Done();
                delete flat.icons[i];
            }
        }
        // Null array and zero count make a second call harmless. TearDown depends on that, as a
        // test may have freed the icons already.
        delete[] flat.icons;
        flat.icons = nullptr;
        flat.iconCount = 0;
    }
    void Make()
    {
        dialog = new VRNStartGameDlg;
        ASSERT_TRUE(dialog->Create(App.background)) << GetError();
    }
    // Types the key and steps until the clicks it makes are through.
    void Press(int key)
    {
        screen.Type(key);
        for (int i = 0; i < 4; ++i) {
            // Starting from -1 means a step that does not report the remaining key fails too; 0
            // says the key was used up.
            int left = -1;
            ASSERT_TRUE(screen.Step(&left)) << GetError();
            EXPECT_EQ(left, 0);
        }
    }
    void ClickOn(yWindow* b)
    {
        ASSERT_TRUE(screen.Press(b));
        for (int i = 0; i < 3; ++i)
            ASSERT_TRUE(screen.Step());
        // The pointer is parked in the bottom right pixel so that it no longer rests on the button
        // during later steps and pictures.
        screen.driver.mouse.x = screen.width - 1;
        screen.driver.mouse.y = screen.height - 1;
    }
    // The checked level buttons, from 1.
    std::vector<int> Checked() const
    {
        // Returning the whole list lets one comparison check two things: {2} means that
        // levelButtons[1] is checked and that no other level button is.
        std::vector<int> levels;
        for (int i = 0; i < dialog->levelCount; ++i)
            if (dialog->levelButtons[i]->IsChecked())
                levels.push_back(i + 1);
        return levels;
    }
    // The rule box in front of the dialog, or null.
    VRNErrorBox* RuleBox() const
    {
        // The cast gives null when the front window is of another type, such as the dialog itself,
        // so this also serves as the test for no box being open.
        return dynamic_cast<VRNErrorBox*>(App.background->GetLastChild());
    }
    std::string RuleText() const
    {
        VRNErrorBox* box = RuleBox();
        if (!box)
            return "";
        // The text has no member of its own to ask for here; it is reached as the sibling just
        // before the OK button. A change in the box's child order would make this return an empty
        // string.
        auto* text = dynamic_cast<yMultiLineText*>(box->okButton->GetPrev());
        return text ? text->GetText() : "";
    }
    void CloseRuleBox()
    {
        VRNErrorBox* box = RuleBox();
        ASSERT_TRUE(box);
        // The id is read while the box exists, and later lookups go by id, because the box pointer
        // may no longer be valid once Enter (13) has closed it. Six steps are the limit for it to
        // disappear.
        const uint32_t id = box->GetId();
        screen.Type(13);
        for (int i = 0; i < 6 && App.background->FindById(id); ++i)
            ASSERT_TRUE(screen.Step());
        EXPECT_FALSE(App.background->FindById(id));
    }
    ::testing::AssertionResult Golden(const std::string& name)
    {
        // The tree is painted first so the picture shows the present state, then just the dialog's
        // rectangle is compared, leaving the background out of the golden.
        screen.Paint();
        return MatchesGolden(
            VARNELO_TEST_DATA_DIR "/golden", name,
            screen
                .Picture(dialog->GetX1(), dialog->GetY1(), dialog->GetWidth(), dialog->GetHeight())
                .data(),
            dialog->GetWidth(), dialog->GetHeight());
    }

    VRNScreenHarness screen;
    VRNMenuSet menu;
    VRNLevelIcons flat;
    VRNStartGameDlg* dialog = nullptr;
};

TEST_F(VRNStartGame, KeysChooseOpenLevelsAndPlayersInBothLanguages)
{
    Open();
    // The player keys differ by language: s and t in English, e and z in German. Digits and the o
    // for OK are pressed alike in both passes.
    const struct {
        int language;
        int single, two;
        const char* rule;
        const char* title;
    } languages[] = {
        {0, 's', 't', "Solve level 2 first", "Rule of the game"},
        {1, 'e', 'z', "L\xf6se zuerst Level 2", "Spielregel"},
    };
    for (const auto& l : languages) {
        SCOPED_TRACE(l.language);
        SetLanguage(l.language);
        // With 2 as the highest level, buttons 0 and 1 are open and button 2 is the first locked
        // one. It is set before Make so the new dialog starts from it.
        App.config->highestLevel = 2;
        Make();
        EXPECT_EQ(dialog->level, 1);
        EXPECT_EQ(dialog->players, 1);
        EXPECT_TRUE(dialog->okButton->IsHighlighted());
        EXPECT_TRUE(dialog->singleButton->IsChecked());
        EXPECT_TRUE(dialog->levelButtons[1]->available);
        EXPECT_FALSE(dialog->levelButtons[2]->available);

        Press('2');
        EXPECT_EQ(dialog->level, 2);
        EXPECT_EQ(Checked(), std::vector<int>{2});
        // A locked level: the rule box names the level before it.
        Press('3');
        EXPECT_EQ(RuleText(), l.rule);
        ASSERT_TRUE(RuleBox());
        EXPECT_STREQ(RuleBox()->title->GetText(), l.title);
        CloseRuleBox();
        // A refused choice must leave both the stored level and the checked button as they were,
        // not just one of them.
        EXPECT_EQ(dialog->level, 2);
        EXPECT_EQ(Checked(), std::vector<int>{2});
        // Clicking the selected level changes nothing.
        ClickOn(dialog->levelButtons[1]);
        EXPECT_EQ(Checked(), std::vector<int>{2});
        EXPECT_FALSE(RuleBox());
        ClickOn(dialog->levelButtons[0]);
        EXPECT_EQ(dialog->level, 1);
        EXPECT_EQ(Checked(), std::vector<int>{1});

        Press(l.two);
        EXPECT_EQ(dialog->players, 2);
        EXPECT_TRUE(dialog->twoButton->IsChecked());
        EXPECT_FALSE(dialog->singleButton->IsChecked());
        Press(l.single);
        EXPECT_EQ(dialog->players, 1);
        EXPECT_TRUE(dialog->singleButton->IsChecked());
        EXPECT_FALSE(dialog->twoButton->IsChecked());
        // The result stays 0 through level and player choices; o then sets 1, and Escape (27) sets
        // 2 in the fresh dialog below.
        EXPECT_EQ(dialog->result, 0);
        Press('o');
        EXPECT_EQ(dialog->result, 1);
        dialog->Close();
        delete dialog;
        dialog = nullptr;

        Make();
        Press(27);
        EXPECT_EQ(dialog->result, 2);
        dialog->Close();
        delete dialog;
        dialog = nullptr;
    }
}

TEST_F(VRNStartGame, HiddenKeysOpenEveryLevel)
{
    Open();
    for (int language : {0, 1}) {
        SetLanguage(language);
        App.config->highestLevel = 1;
        Make();
        // Typed among other keys, and in capitals.
        for (int key : {'x', 'Q', 'u', 'i', 'c', 'k', 'w', 'a', 'y'})
            Press(key);
        EXPECT_EQ(App.config->highestLevel, 6);
        for (int i = 0; i < 6; ++i)
            EXPECT_TRUE(dialog->levelButtons[i]->available) << i;
        Press('6');
        EXPECT_EQ(dialog->level, 6);
        EXPECT_FALSE(RuleBox());
        dialog->Close();
        delete dialog;
        dialog = nullptr;
    }
    // One wrong key in between opens nothing.
    App.config->highestLevel = 1;
    Make();
    // The x between c and k breaks the sequence, and the k, w, a, y after it must not complete it.
    // This dialog stays open and is removed by TearDown.
    for (int key : {'q', 'u', 'i', 'c', 'x', 'k', 'w', 'a', 'y'})
        Press(key);
    EXPECT_EQ(App.config->highestLevel, 1);
}

// The held game comes byte for byte from a save slot: players and a level
// out of range open level 1 with one player and change nothing stored.
TEST_F(VRNStartGame, OpensOnTheHeldGameAndMendsValuesFromTheSaveFile)
{
    Open();
    // With all six levels open, a level falls back to 1 in these rows because of its range, not
    // because it is locked.
    App.config->highestLevel = 6;
    // Without a held game the last level is used with one player: {false, 4, 2, 3} opens level 3.
    // A held game is mended value by value: level 7 with 2 players opens level 1 but keeps the 2
    // players, and a bad held level falls to 1, not to the last level.
    const struct {
        bool held;
        int heldLevel, heldPlayers, lastLevel;
        int level, players;
    } rows[] = {
        {true, 4, 2, 1, 4, 2},    {false, 4, 2, 3, 3, 1}, {true, 200, 7, 3, 1, 1},
        {true, 0, 0, 3, 1, 1},    {true, 6, 1, 1, 6, 1},  {false, 0, 0, 0, 1, 1},
        {false, 0, 0, 250, 1, 1}, {true, 7, 2, 1, 1, 2},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(testing::Message()
                     << r.heldLevel << " " << r.heldPlayers << " " << r.lastLevel);
        menu.held.valid = r.held;
        menu.held.level = uint8_t(r.heldLevel);
        menu.held.players = uint8_t(r.heldPlayers);
        App.config->lastLevel = uint8_t(r.lastLevel);
        const VRNGameState before = menu.held;
        Make();
        EXPECT_EQ(dialog->level, r.level);
        EXPECT_EQ(dialog->players, r.players);
        EXPECT_EQ(Checked(), std::vector<int>{r.level});
        EXPECT_EQ(dialog->twoButton->IsChecked(), r.players == 2);
        // Other buttons can be chosen from there.
        Press('5');
        EXPECT_EQ(Checked(), std::vector<int>{5});
        Press('o');
        EXPECT_EQ(dialog->result, 1);
        EXPECT_EQ(dialog->level, 5);
        // Choosing level 5 and pressing OK changes the dialog's own fields; the held game and the
        // last level must still hold what the row put there, even the values out of range.
        EXPECT_EQ(memcmp(&before, &menu.held, sizeof before), 0);
        EXPECT_EQ(App.config->lastLevel, r.lastLevel);
        dialog->Close();
        delete dialog;
        dialog = nullptr;
    }
}

// The button's picture: its icon, a 30 % frame white when selected and
// black otherwise, the number's last pass green when open and magenta when
// locked, brighter when selected; black past the icons.
TEST_F(VRNStartGame, ButtonPicturePixels)
{
    const struct {
        int w, h, frame;
    } sizes[] = {{640, 480, 4}, {320, 240, 2}};
    for (const auto& size : sizes) {
        SCOPED_TRACE(size.w);
        Open(size.w, size.h);
        // One white icon is enough for both cases: index 0 finds it, while index 1 lies past the
        // count and must be drawn black.
        FlatIcons(1, 0xFFFF);
        for (int index : {0, 1}) {
            const uint16_t icon = index == 0 ? 0xFFFF : 0x0000;
            for (bool available : {true, false}) {
                for (bool checked : {true, false}) {
                    SCOPED_TRACE(testing::Message() << index << available << checked);
                    auto* b = new VRNSGMLevelButton;
                    ASSERT_TRUE(b->Create(App.background, 10, 10, App.look, index));
                    b->SetAvailable(available);
                    b->SetChecked(checked);
                    screen.Paint();
                    const int x0 = 10 + b->padX, y0 = 10 + b->padY;
                    const int iw = b->iconWidth, ih = b->iconHeight, f = size.frame;
                    // A white frame on white stays 0xFFFF and a black one on black stays 0, so
                    // there the frame cannot be told from the icon. The other two pairs show it:
                    // white over black gives 0x4A49, black over white 0xB5B6.
                    const uint16_t frame = Blend30(icon, checked ? 0xFFFF : 0x0000);
                    // The frame's bands, and the icon just inside them.
                    for (int i = 0; i < f; ++i) {
                        // Each band is sampled at the middle of its side, clear of the number in
                        // the top left, and at every depth from the edge inwards, so a frame one
                        // pixel too thin fails.
                        EXPECT_EQ(screen.At(x0 + iw / 2, y0 + i), frame);
                        EXPECT_EQ(screen.At(x0 + iw / 2, y0 + ih - 1 - i), frame);
                        EXPECT_EQ(screen.At(x0 + i, y0 + ih / 2), frame);
                        EXPECT_EQ(screen.At(x0 + iw - 1 - i, y0 + ih / 2), frame);
                    }
                    EXPECT_EQ(screen.At(x0 + iw / 2, y0 + f), icon);
                    EXPECT_EQ(screen.At(x0 + iw - 1 - f, y0 + ih - 1 - f), icon);
                    EXPECT_EQ(screen.At(x0 + f, y0 + ih / 2), icon);
                    // The inner strokes of the number in the top-left third.
                    int last = 0, wrong = 0;
                    // The area is searched for the final colours of all four states. Hits of the
                    // button's own state count as last, hits of the other three as wrong, so a
                    // number drawn in another state's colour is caught.
                    for (const bool a : {true, false})
                        for (const bool c : {true, false})
                            for (int y = 0; y < ih / 2; ++y)
                                for (int x = 0; x < iw / 3; ++x) {
                                    const uint16_t p = screen.At(x0 + x, y0 + y);
                                    if (p == LastNumberPixel(&screen.driver, a, c))
                                        (a == available && c == checked ? last : wrong)++;
                                }
                    // More than 4 matching pixels are needed at 320 across and more than 8 at 640,
                    // as the strokes grow with the screen.
                    EXPECT_GT(last, 4 * (size.w / 320));
                    EXPECT_EQ(wrong, 0);
                    // Closed before the next button is made, because each one is placed at the
                    // same spot on the background.
                    b->Close();
                    delete b;
                }
            }
        }
        FreeFlat();
        menu.Close();
        screen.Close();
    }
}

TEST_F(VRNStartGame, GoldenPictures)
{
    for (int w : {320, 640}) {
        Open(w, w * 3 / 4);
        FlatIcons(0, 0);
        // With level 3 the highest and the held level 2 selected, one picture shows a selected, an
        // open and a locked button together.
        App.config->highestLevel = 3;
        for (int language : {0, 1}) {
            SetLanguage(language);
            menu.held.valid = 1;
            menu.held.level = 2;
            menu.held.players = 2;
            Make();
            EXPECT_TRUE(Golden("new_game_" + std::to_string(w) + (language ? "_de" : "_en")));
            dialog->Close();
            delete dialog;
            dialog = nullptr;
        }
        menu.Close();
        screen.Close();
    }
}

// The real dialog with the builder's icons, for a person to look at (the
// icons change with the levels, so it is no golden).
TEST_F(VRNStartGame, WritesTheRealDialogForViewing)
{
    for (int w : {320, 640}) {
        Open(w, w * 3 / 4);
        App.config->highestLevel = 3;
        for (int language : {0, 1}) {
            SetLanguage(language);
            Make();
            screen.Paint();
            // The folder is made relative to the working directory; a folder that already exists
            // is no error.
            std::filesystem::create_directories("golden-out");
            EXPECT_FALSE(WriteTestPicture("golden-out/new_game_real_" + std::to_string(w) +
                                              (language ? "_de" : "_en"),
                                          screen.Picture().data(), screen.width, screen.height)
                             .empty());
            dialog->Close();
            delete dialog;
            dialog = nullptr;
        }
        menu.Close();
        screen.Close();
    }
}

}  // namespace
