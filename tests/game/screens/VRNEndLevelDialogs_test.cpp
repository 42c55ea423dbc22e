// The dialogs that end a level over a painted stand-in of the game window:
// the time text, the keys and clicks, the layout, the background once a
// result is set, and goldens in both languages at two sizes.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <functional>
#include <string>
#include <vector>

#include "game/screens/VRNEndLevelDialogs.h"
#include "lib/base/yError.h"
#include "lib/base/yLanguage.h"
#include "lib/gfx/yRegion.h"
#include "lib/gui/yFixedText.h"
#include "tests/support/VRNScreenHarness.h"

namespace {

// The game window's place: diagonal stripes of two colours.
class StandIn : public yWindow {
public:
    // The colour changes every 8 pixels in both directions: (0,0) gives 0 and 0x07E0, (8,0) gives
    // 1 and 0xF800, (8,8) gives 2 and 0x07E0 again. It is static so that a test can work out the
    // expected pixel without a window.
    static uint16_t PixelAt(int x, int y) { return (x / 8 + y / 8) % 2 ? 0xF800 : 0x07E0; }
    void Draw(yRegion* region) override
    {
        // One fill covers 8 pixels of a row, since the colour is constant from one multiple of 8
        // to the next.
        for (int y = 0; y < GetHeight(); ++y)
            for (int x = 0; x < GetWidth(); x += 8)
                region->FillRect(x, y, 8, 1, PixelAt(x, y));
    }
};

// A dialog and what the tests read of it, whatever its class.
struct Made {
    // Stays null when a maker fails, and the tests assert on it before they touch the other two
    // pointers.
    yDialog* dialog = nullptr;
    // Points into the dialog, as does ok, so neither may be used after the dialog is deleted.
    int* result = nullptr;
    yTextButton* ok = nullptr;
};

class VRNEndLevel : public ::testing::Test {
public:
    void SetUp() override { SetLanguage(0); }
    void TearDown() override
    {
        if (game) {
            game->Close();
            delete game;
        }
        screen.Close();
        SetLanguage(0);
    }
    void Open(int w = 640, int h = 480)
    {
        ASSERT_TRUE(screen.Open(w, h, VARNELO_RES_DIR)) << GetError();
        game = new StandIn;
        ASSERT_TRUE(game->Create(App.background, 0, 0, w, h, 0, 0, nullptr));
    }
    Made TimeOut()
    {
        auto* d = new VRNTimeOutDialog;
        if (!d->Create(game, App.look)) {
            ADD_FAILURE() << GetError();
            delete d;
            return {};
        }
        // The retry button stands in for OK: it is the one highlighted at the start and gives
        // result 1.
        return {d, &d->result, d->retryButton};
    }
    Made LevelMade(int level, int timeMs, int players, int c0, int c1)
    {
        // Two counts are passed even for one player, so the array has its full size whatever the
        // number of players.
        const int collected[2] = {c0, c1};
        auto* d = new VRNLevelMadeDialog;
        if (!d->Create(game, App.look, level, timeMs, players, collected)) {
            ADD_FAILURE() << GetError();
            delete d;
            return {};
        }
        return {d, &d->result, d->okButton};
    }
    Made AllMade()
    {
        auto* d = new VRNAllLevelsMadeDlg;
        if (!d->Create(game, App.look)) {
            ADD_FAILURE() << GetError();
            delete d;
            return {};
        }
        return {d, &d->result, d->okButton};
    }
    static void CloseNow(yWindow* w)
    {
        w->Close();
        delete w;
    }
    // The text above the buttons: the child made after the title.
    static yMultiLineText* TextOf(yDialog* d)
    {
        // Gives null when another kind of child follows the title, so a changed order of creation
        // shows up in the tests.
        return dynamic_cast<yMultiLineText*>(d->title->GetNext());
    }
    // Types the key (0: none) and steps until a result, at most 6 steps;
    // no key may be left over for the windows below.
    int Answer(const Made& m, int key)
    {
        if (key)
            screen.Type(key);
        // A button may need several steps before it sets the result. A key without effect uses up
        // all 6 steps and returns 0; when a result is already set, no step is made and that result
        // comes back.
        for (int i = 0; i < 6 && !*m.result; ++i) {
            int left = -1;
            EXPECT_TRUE(screen.Step(&left));
            EXPECT_EQ(left, 0);
        }
        return *m.result;
    }
    // A left click in the middle of button b.
    int Click(const Made& m, yWindow* b)
    {
        // Press queues the click, and Answer with key 0 then steps without typing anything.
        EXPECT_TRUE(screen.Press(b));
        return Answer(m, 0);
    }

    VRNScreenHarness screen;
    StandIn* game = nullptr;
};

TEST_F(VRNEndLevel, LevelMadeShowsTimeAndFlagsInItsLanguage)
{
    Open();
    // Hundredths are cut, not rounded: 83456 ms is 1 minute and 23456 ms, shown as 23.45, and
    // 59999 stays 0'59.99. Minutes do not turn into hours, so 3600000 gives 60'00.00. INT_MAX is
    // 35791 minutes and 23647 ms. German uses a decimal comma, and points are padded to two
    // places.
    const struct {
        int language, timeMs, players, c0, c1;
        const char* title;
        const char* text;
    } rows[] = {
        {0, 83456, 1, 3, 0, "Level 3 complete", "Time: 1'23.45"},
        {1, 83456, 1, 3, 0, "Level 3 geschafft", "Zeit: 1'23,45"},
        {0, 59999, 1, 0, 0, "Level 3 complete", "Time: 0'59.99"},
        {0, 3600000, 1, 0, 0, "Level 3 complete", "Time: 60'00.00"},
        {0, 83456, 2, 7, 12, "Level 3 complete",
         "Time: 1'23.45\n\nPlayer 1:  7 Points\nPlayer 2: 12 Points"},
        {1, 83456, 2, 7, 12, "Level 3 geschafft",
         "Zeit: 1'23,45\n\nSpieler 1:  7 Punkte\nSpieler 2: 12 Punkte"},
        // Bad input: no time, a negative time (shown as none), the longest
        // time, and flag counts of 0 and 21.
        {0, 0, 2, 0, 21, "Level 3 complete",
         "Time: 0'00.00\n\nPlayer 1:  0 Points\nPlayer 2: 21 Points"},
        {0, -5000, 1, 0, 0, "Level 3 complete", "Time: 0'00.00"},
        {0, INT_MAX, 2, 21, 0, "Level 3 complete",
         "Time: 35791'23.64\n\nPlayer 1: 21 Points\nPlayer 2:  0 Points"},
        // collected holds two players: a third is not read.
        {1, INT_MAX, 3, 21, 21, "Level 3 geschafft",
         "Zeit: 35791'23,64\n\nSpieler 1: 21 Punkte\nSpieler 2: 21 Punkte"},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.text);
        // Has to come before the dialog is made, since its texts are chosen while it is created.
        SetLanguage(r.language);
        Made m = LevelMade(3, r.timeMs, r.players, r.c0, r.c1);
        ASSERT_TRUE(m.dialog);
        EXPECT_STREQ(m.dialog->title->GetText(), r.title);
        ASSERT_TRUE(TextOf(m.dialog));
        EXPECT_STREQ(TextOf(m.dialog)->GetText(), r.text);
        EXPECT_TRUE(InsideScreen(m.dialog, 640, 480));
        CloseNow(m.dialog);
    }
}

TEST_F(VRNEndLevel, TimeOutWantsAChoiceAndTakesEveryKey)
{
    Open();
    // Key 4 moves the highlight from retry to continue, so {4, 13} gives 2 where Enter alone gives
    // 1. The letters follow the button texts: n and f answer in German, where r and c do nothing.
    // Esc makes no choice in either language.
    const struct {
        int language;
        std::vector<int> keys;  // typed one per answer
        int result;
    } rows[] = {
        {0, {27}, 0},    {0, {'x'}, 0},    {0, {'r'}, 1}, {0, {'R'}, 1},
        {0, {'c'}, 2},   {0, {'C'}, 2},    {0, {13}, 1},  {0, {' '}, 1},
        {0, {4, 13}, 2}, {0, {4, ' '}, 2}, {1, {'n'}, 1}, {1, {'f'}, 2},
        {1, {'F'}, 2},   {1, {'r'}, 0},    {1, {'c'}, 0}, {1, {27}, 0},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(::testing::PrintToString(r.keys) + (r.language ? " de" : " en"));
        SetLanguage(r.language);
        Made m = TimeOut();
        ASSERT_TRUE(m.dialog);
        int result = 0;
        // Just the last answer is compared; a key such as 4 returns 0 and its effect shows with
        // the key after it.
        for (int key : r.keys)
            result = Answer(m, key);
        EXPECT_EQ(result, r.result);
        CloseNow(m.dialog);
    }
    // The number is both the button to click and the result expected from it: 1 for retry, 2 for
    // continue. The dialog is made by hand because Made has no place for the second button.
    for (int which : {1, 2}) {
        auto* d = new VRNTimeOutDialog;
        ASSERT_TRUE(d->Create(game, App.look));
        Made m{d, &d->result, d->retryButton};
        EXPECT_EQ(Click(m, which == 1 ? d->retryButton : d->continueButton), which);
        CloseNow(d);
    }
}

TEST_F(VRNEndLevel, OkDialogsAnswerEscOAndAClick)
{
    Open();
    const std::function<Made(VRNEndLevel*)> makers[] = {
        [](VRNEndLevel* t) { return t->LevelMade(1, 1000, 1, 0, 0); },
        [](VRNEndLevel* t) { return t->AllMade(); }};
    for (const auto& make : makers) {
        for (int language : {0, 1}) {
            SetLanguage(language);
            // With a single button Esc counts as OK here, unlike in the time-out dialog, where it
            // gives 0. Each row needs a new dialog, as a result once set would answer the next row
            // too.
            const struct {
                int key, result;
            } rows[] = {{27, 1}, {'o', 1}, {'O', 1}, {13, 1}, {'x', 0}, {'r', 0}, {3, 0}};
            for (const auto& r : rows) {
                SCOPED_TRACE(r.key);
                Made m = make(this);
                ASSERT_TRUE(m.dialog);
                EXPECT_EQ(Answer(m, r.key), r.result);
                CloseNow(m.dialog);
            }
            Made m = make(this);
            ASSERT_TRUE(m.dialog);
            EXPECT_EQ(Click(m, m.ok), 1);
            CloseNow(m.dialog);
        }
    }
}

TEST_F(VRNEndLevel, LayoutCentresOkUnderTheContentAndTheDialogOnItsParent)
{
    Open();
    const int mx = App.look->DialogMarginX(), my = App.look->DialogMarginY();
    for (int language : {0, 1}) {
        SetLanguage(language);
        // One player: the title is wider than the text; two: the text.
        for (int players : {1, 2}) {
            Made m = LevelMade(12, 83456, players, 7, 12);
            ASSERT_TRUE(m.dialog);
            yDialog* d = m.dialog;
            yMultiLineText* text = TextOf(d);
            ASSERT_TRUE(text);
            EXPECT_EQ(text->GetX1(), d->clientX + mx);
            EXPECT_EQ(text->GetY1(), d->clientY + my);
            if (players == 1) {
                // The client area is as wide as its widest part. With one player that is the
                // title, so space is left beside the text; with two players the text and its
                // margins fill the width exactly.
                EXPECT_GT(d->clientWidth, text->GetWidth() + 2 * mx);
            } else {
                EXPECT_EQ(d->clientWidth, text->GetWidth() + 2 * mx);
            }
            // Compares the space left of the button with the space right of it. They differ by one
            // pixel when the space to share is odd.
            EXPECT_NEAR(m.ok->GetX1() - d->clientX, d->clientX + d->clientWidth - m.ok->GetX2(), 1);
            // From top to bottom the client area holds a margin, the text, a margin, the button
            // and a last margin, so its height is both parts plus three times my.
            EXPECT_EQ(m.ok->GetY1(), text->GetY2() + my);
            EXPECT_EQ(d->clientY + d->clientHeight, m.ok->GetY2() + my);
            EXPECT_NEAR(d->GetX1(), (640 - d->GetWidth()) / 2, 0);
            EXPECT_NEAR(d->GetY1(), (480 - d->GetHeight()) / 2, 0);
            CloseNow(d);
        }
        Made all = AllMade();
        ASSERT_TRUE(all.dialog);
        EXPECT_EQ(TextOf(all.dialog)->GetX1(), all.dialog->clientX + mx);
        EXPECT_NEAR(all.ok->GetX1() - all.dialog->clientX,
                    all.dialog->clientX + all.dialog->clientWidth - all.ok->GetX2(), 1);
        EXPECT_EQ(all.dialog->GetX1(), (640 - all.dialog->GetWidth()) / 2);
        EXPECT_EQ(all.dialog->GetY1(), (480 - all.dialog->GetHeight()) / 2);
        CloseNow(all.dialog);

        // Time out: the buttons span the content, the text centred above.
        auto* t = new VRNTimeOutDialog;
        ASSERT_TRUE(t->Create(game, App.look));
        yMultiLineText* text = TextOf(t);
        ASSERT_TRUE(text);
        EXPECT_EQ(t->retryButton->GetX1(), t->clientX + mx);
        EXPECT_EQ(t->continueButton->GetX2(), t->clientX + t->clientWidth - mx);
        EXPECT_EQ(t->retryButton->GetY1(), t->continueButton->GetY1());
        EXPECT_NEAR(text->GetX1() - t->clientX, t->clientX + t->clientWidth - text->GetX2(), 1);
        // This start position is why Enter or Space without an arrow key means retry.
        EXPECT_TRUE(t->retryButton->IsHighlighted());
        EXPECT_EQ(t->GetX1(), (640 - t->GetWidth()) / 2);
        EXPECT_EQ(t->GetY1(), (480 - t->GetHeight()) / 2);
        CloseNow(t);
    }
}

// Closing an answered dialog leaves the game's picture under it: no face
// colour is filled in before the game window draws again.
TEST_F(VRNEndLevel, AnsweredDialogsFillNoBackground)
{
    Open();
    const std::function<Made(VRNEndLevel*)> makers[] = {
        [](VRNEndLevel* t) { return t->TimeOut(); },
        [](VRNEndLevel* t) { return t->LevelMade(1, 1000, 2, 1, 2); },
        [](VRNEndLevel* t) { return t->AllMade(); }};
    for (const auto& make : makers) {
        for (bool answered : {false, true}) {
            Made m = make(this);
            ASSERT_TRUE(m.dialog);
            screen.Paint();
            uint32_t pixel = 0;
            // While there is no result the dialog reports the face colour as its background. Once
            // answered it returns false, which is what keeps the closing from filling its area.
            EXPECT_TRUE(m.dialog->GetBackgroundColor(&pixel));
            EXPECT_EQ(pixel, App.look->facePixel);
            if (answered) {
                EXPECT_EQ(Answer(m, 13), 1);
            }
            EXPECT_EQ(m.dialog->GetBackgroundColor(&pixel), !answered);
            // Position and size are kept because the dialog is deleted before the area is
            // compared.
            const int x = m.dialog->GetX1(), y = m.dialog->GetY1();
            const int w = m.dialog->GetWidth(), h = m.dialog->GetHeight();
            screen.Paint();
            const std::vector<uint16_t> shown = screen.Picture(x, y, w, h);
            // Closing alone changes the screen, so the area is read again without a Paint in
            // between. Answered, it still shows the dialog's last picture; unanswered, it is
            // filled with the face colour.
            CloseNow(m.dialog);
            if (answered) {
                EXPECT_EQ(screen.Picture(x, y, w, h), shown);
            } else {
                EXPECT_EQ(screen.Picture(x, y, w, h),
                          std::vector<uint16_t>(size_t(w * h), uint16_t(App.look->facePixel)));
            }
            screen.Paint();
            EXPECT_EQ(screen.At(x, y), StandIn::PixelAt(x, y));
        }
    }
}

TEST_F(VRNEndLevel, GoldenPictures)
{
    for (int size : {320, 640}) {
        // Gives 320x240 and 640x480.
        Open(size, size * 3 / 4);
        for (int language : {0, 1}) {
            SetLanguage(language);
            const std::string suffix = std::to_string(size) + (language ? "_de" : "_en");
            const struct {
                const char* name;
                std::function<Made(VRNEndLevel*)> make;
            } rows[] = {
                {"time_out_", [](VRNEndLevel* t) { return t->TimeOut(); }},
                {"level_made_", [](VRNEndLevel* t) { return t->LevelMade(7, 83456, 2, 7, 12); }},
                {"all_levels_", [](VRNEndLevel* t) { return t->AllMade(); }}};
            for (const auto& r : rows) {
                Made m = r.make(this);
                ASSERT_TRUE(m.dialog);
                screen.Paint();
                yDialog* d = m.dialog;
                EXPECT_TRUE(MatchesGolden(
                    VARNELO_TEST_DATA_DIR "/golden", r.name + suffix,
                    screen.Picture(d->GetX1(), d->GetY1(), d->GetWidth(), d->GetHeight()).data(),
                    d->GetWidth(), d->GetHeight()));
                CloseNow(d);
            }
        }
        game->Close();
        delete game;
        game = nullptr;
        screen.Close();
    }
}

}  // namespace
