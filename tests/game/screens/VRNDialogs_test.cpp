// The error box, the save-file question and the wait window over the
// builder's data: keys, layout, goldens in both languages and at three
// screen sizes, and missing data.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "game/screens/VRNErrorBox.h"
#include "game/screens/VRNSaveConfigDialog.h"
#include "game/screens/VRNText.h"
#include "game/screens/VRNWaitWindow.h"
#include "lib/base/yError.h"
#include "lib/base/yLanguage.h"
#include "lib/gfx/yBitmap.h"
#include "lib/gui/yFixedText.h"
#include "lib/gui/ySprite.h"
#include "tests/support/VRNScreenHarness.h"

namespace {

// 117 characters with blanks to break at. At 37 characters a line this needs at least four lines,
// and the wrapping test expects exactly four.
const char kLongText[] =
    "The graphics mode 1600x1200 16 Bit could not be started because the display refused it; "
    "the game now runs at 640x480.";
// 77 characters without a blank, so it is longer than two 37-character pieces and makes the save
// question tall in the golden pictures.
const char kPath[] =
    "/home/player/.varnelo/a/very/long/folder/name/that/goes/on/and/on/varnelo.cfg";

// A test opens the screen at the size it needs, creates a dialog as a child of App.background,
// queues keys with screen.Type and lets screen.Step process them. Results are read from the
// dialog's public members, or from the painted screen for the goldens. The language is global, so
// it is set before a dialog is created and put back afterwards.
class VRNDialogs : public ::testing::Test {
protected:
    void SetUp() override { SetLanguage(0); }
    void TearDown() override
    {
        // Runs even when an ASSERT has ended the test early, so a screen left open does not reach
        // the next test.
        screen.Close();
        SetLanguage(0);
    }
    // ASSERT_TRUE needs a function that returns void. A failure here leaves this helper and is
    // recorded, but the calling test goes on.
    void Open(int w = 640, int h = 480)
    {
        ASSERT_TRUE(screen.Open(w, h, VARNELO_RES_DIR)) << GetError();
    }
    // Steps until the window is gone; false when it stays for 20 steps.
    bool StepsUntilClosed(uint32_t id)
    {
        for (int i = 0; i < 20; ++i) {
            EXPECT_TRUE(screen.Step());
            // Looked up by id and not by pointer, because a window that closes itself may already
            // be deleted by the time it is checked.
            if (!App.background->FindById(id))
                return true;
        }
        return false;
    }
    // A null title makes the box choose its own by language. On failure the half-made box is
    // deleted and null returned, so callers assert on the pointer. A box that is not closed by a
    // key has to go through CloseNow.
    VRNErrorBox* MakeErrorBox(const char* text, const char* title)
    {
        auto* box = new VRNErrorBox;
        if (!box->Create(App.background, App.look, text, title)) {
            ADD_FAILURE() << GetError();
            delete box;
            return nullptr;
        }
        return box;
    }
    // Unlike the error box, this dialog stays in the tree after an answer and just sets its
    // result, so the caller ends it with CloseNow.
    VRNSaveConfigDialog* MakeQuestion(const char* path)
    {
        auto* dialog = new VRNSaveConfigDialog;
        if (!dialog->Create(App.background, App.look, path)) {
            ADD_FAILURE() << GetError();
            delete dialog;
            return nullptr;
        }
        return dialog;
    }
    // For windows that are still in the tree: Close takes the window out first, then the memory is
    // freed. A window that has closed itself must not be passed here.
    void CloseNow(yWindow* w)
    {
        w->Close();
        delete w;
    }
    ::testing::AssertionResult Golden(yWindow* w, const std::string& name)
    {
        // The picture is read from the screen, so pending drawing has to be done first. Just the
        // window's own rectangle is compared; what lies around it does not matter.
        screen.Paint();
        return MatchesGolden(
            VARNELO_TEST_DATA_DIR "/golden", name,
            screen.Picture(w->GetX1(), w->GetY1(), w->GetWidth(), w->GetHeight()).data(),
            w->GetWidth(), w->GetHeight());
    }

    VRNScreenHarness screen;
};

TEST_F(VRNDialogs, ErrorBoxClosesOnItsKeysAndLetsNoKeyThrough)
{
    Open();
    // 13 is Enter and 27 is Esc. Each key gets a new box, because the one before is gone once it
    // has closed.
    for (int key : {int('o'), int('O'), 13, int(' '), 27}) {
        SCOPED_TRACE(key);
        VRNErrorBox* box = MakeErrorBox("Something failed.", nullptr);
        ASSERT_TRUE(box);
        screen.Type(key);
        // Starts at -1 so that the 0 checked below must come from Step: the box took the key and
        // left none for the windows under it.
        int left = -1;
        ASSERT_TRUE(screen.Step(&left));
        EXPECT_EQ(left, 0);
        EXPECT_TRUE(StepsUntilClosed(box->GetId()));
    }
    // Other keys are taken and change nothing.
    VRNErrorBox* box = MakeErrorBox("Something failed.", nullptr);
    ASSERT_TRUE(box);
    for (int key : {int('x'), 9, 3, 200}) {
        screen.Type(key);
        int left = -1;
        ASSERT_TRUE(screen.Step(&left));
        EXPECT_EQ(left, 0) << key;
    }
    // A key can take several steps to close a box, so a few more steps pass before the box is
    // expected to be still there.
    for (int i = 0; i < 5; ++i)
        ASSERT_TRUE(screen.Step());
    EXPECT_TRUE(App.background->FindById(box->GetId()));
    CloseNow(box);
}

TEST_F(VRNDialogs, ErrorBoxWrapsItsTextAndNamesItselfByLanguage)
{
    Open();
    for (int language : {0, 1}) {
        SetLanguage(language);
        VRNErrorBox* box = MakeErrorBox(kLongText, nullptr);
        ASSERT_TRUE(box);
        ASSERT_TRUE(box->title);
        EXPECT_STREQ(box->title->GetText(), language ? "Fehler" : "Error");
        // The message is found as the sibling before the OK button. If the order of the children
        // changes, the cast gives null and the test stops here.
        auto* message = dynamic_cast<yMultiLineText*>(box->okButton->GetPrev());
        ASSERT_TRUE(message);
        char want[256];
        // The expected text comes from the same WrapText, so this checks that the box wraps to
        // kMessageWidth, not how wrapping works. The fixed line count below pins the outcome
        // itself.
        WrapText(kLongText, want, kMessageWidth, sizeof want);
        EXPECT_STREQ(message->GetText(), want);
        EXPECT_EQ(message->GetLineCount(), 4);
        // The OK button is highlighted and centred under the text.
        EXPECT_TRUE(box->okButton->IsHighlighted());
        // Both centres are halved as integers, so they may differ by one pixel when a width is
        // odd.
        const int centre = (box->okButton->GetX1() + box->okButton->GetX2()) / 2;
        EXPECT_NEAR(centre, (message->GetX1() + message->GetX2()) / 2, 1);
        EXPECT_NEAR(box->GetX1(), (640 - box->GetWidth()) / 2, 0);
        EXPECT_NEAR(box->GetY1(), (480 - box->GetHeight()) / 2, 0);
        CloseNow(box);
    }
    // The language is still 1 from the loop, so this also shows that a given title is used as it
    // is and not replaced by the German one.
    VRNErrorBox* box = MakeErrorBox("line one\nline two", "Warning");
    ASSERT_TRUE(box);
    EXPECT_STREQ(box->title->GetText(), "Warning");
    CloseNow(box);
}

// Start-up puts its prefix before an error text of up to 511 characters;
// without a blank every 37 characters add a cut.
TEST_F(VRNDialogs, ErrorBoxTakesTheLongestStartUpMessage)
{
    Open();
    const std::string text = "Graphics mode not available:\n\n" + std::string(511, 'w');
    VRNErrorBox* box = MakeErrorBox(text.c_str(), nullptr);
    ASSERT_TRUE(box);
    auto* message = dynamic_cast<yMultiLineText*>(box->okButton->GetPrev());
    ASSERT_TRUE(message);
    // The prefix has 30 characters including its two line breaks, which makes 541 in all. 511 / 37
    // = 13 cuts are added, giving 554; the last piece holds the remaining 30 letters. A shorter
    // result would mean the text was cut off in a buffer.
    EXPECT_EQ(strlen(message->GetText()), text.size() + 511 / 37);
    EXPECT_TRUE(InsideScreen(box, 640, 480));
    CloseNow(box);
}

TEST_F(VRNDialogs, SaveQuestionShowsThePathInTheHighlightFontAndAnswers)
{
    Open();
    const std::string path(80, 'p');
    VRNSaveConfigDialog* dialog = MakeQuestion(path.c_str());
    ASSERT_TRUE(dialog);
    auto* message = dynamic_cast<yMultiLineText*>(dialog->okButton->GetPrev());
    ASSERT_TRUE(message);
    // \x11 switches to the highlight font and \x10 back. The 80 letters split into 37, 37 and 6,
    // and each piece starts with its own \x11, while a single \x10 follows the last one.
    const std::string want = "Options and games will be\nsaved to:\n\n\x11" + path.substr(0, 37) +
                             "\n\x11" + path.substr(37, 37) + "\n\x11" + path.substr(74) +
                             "\x10\n\nPress OK to create this file.";
    EXPECT_EQ(std::string(message->GetText()), want);
    EXPECT_TRUE(dialog->okButton->IsHighlighted());
    EXPECT_EQ(dialog->cancelButton->GetX2(), message->GetX2());
    // Esc changes nothing; the question stays open.
    screen.Type(27);
    for (int i = 0; i < 6; ++i)
        ASSERT_TRUE(screen.Step());
    EXPECT_EQ(dialog->result, 0);
    EXPECT_TRUE(App.background->FindById(dialog->GetId()));
    const struct {
        int key;
        int result;
    } answers[] = {{13, 1}, {'c', 2}, {'o', 1}, {'C', 2}};
    for (const auto& a : answers) {
        // The result keeps the previous answer, and the loop below runs while it is 0. Without the
        // reset the next key would not be stepped at all and the old answer would be compared.
        dialog->result = 0;
        screen.Type(a.key);
        for (int i = 0; i < 6 && !dialog->result; ++i) {
            int left = -1;
            ASSERT_TRUE(screen.Step(&left));
            EXPECT_EQ(left, 0);
        }
        EXPECT_EQ(dialog->result, a.result) << a.key;
        for (int i = 0; i < 4; ++i)
            ASSERT_TRUE(screen.Step());  // the guard runs down
    }
    CloseNow(dialog);

    SetLanguage(1);
    dialog = MakeQuestion("/x");
    ASSERT_TRUE(dialog);
    EXPECT_STREQ(dialog->title->GetText(), "Erstelle Speicher-Datei");
    // The literal is split because a hex escape takes in all hex digits that follow: A after \x11
    // and b after \x10 would otherwise become part of the number.
    EXPECT_STREQ(dialog->cancelButton->GetText(),
                 "\x11"
                 "A\x10"
                 "bbruch");
    // The letter in the highlight font is the button's key, so German cancels with a where English
    // uses c.
    screen.Type('a');
    for (int i = 0; i < 6 && !dialog->result; ++i)
        ASSERT_TRUE(screen.Step());
    EXPECT_EQ(dialog->result, 2);
    CloseNow(dialog);
}

TEST_F(VRNDialogs, WaitWindowShowsTheHourglassCentred)
{
    Open();
    auto* wait = new VRNWaitWindow;
    ASSERT_TRUE(wait->Create(App.background)) << GetError();
    EXPECT_EQ(wait->GetLevel(), 1000);
    EXPECT_TRUE(wait->GetFlags() & kWindowTransparent);
    EXPECT_EQ(wait->GetX1(), (640 - wait->GetWidth()) / 2);
    EXPECT_EQ(wait->GetY1(), (480 - wait->GetHeight()) / 2);
    screen.Paint();
    // Keyed: the black background shows in the corner.
    EXPECT_EQ(screen.At(wait->GetX1(), wait->GetY1() + wait->GetHeight() / 2), 0);
    CloseNow(wait);
    // Without the picture it fails with the manager's text.
    yRes* res = App.resources->FindResAny("sanduhr");
    ASSERT_TRUE(res);
    res->refcount--;
    // Renaming the resource makes the lookup by name fail while the rest of the resources stay
    // usable. Create then returns false and leaves the text naming the missing picture.
    res->SetName("gone");
    wait = new VRNWaitWindow;
    EXPECT_FALSE(wait->Create(App.background));
    EXPECT_STREQ(GetError(), "resource sanduhr of type bitmap_transp not present\n");
    delete wait;
}

// Golden pictures: each dialog at three sizes in both languages, and the
// pointer and the hourglass on the face colour and on black.
TEST_F(VRNDialogs, GoldenPictures)
{
    const struct {
        int w, h;
    } sizes[] = {{320, 240}, {640, 480}, {1600, 1200}};
    for (const auto& size : sizes) {
        Open(size.w, size.h);
        for (int language : {0, 1}) {
            SetLanguage(language);
            const std::string suffix = std::to_string(size.w) + (language ? "_de" : "_en");
            // SelectTextEnDe picks by the current language, so SetLanguage has to come first. The
            // German text is in single-byte characters; the split before ffnen keeps its f out of
            // the escape \xf6.
            VRNErrorBox* box = MakeErrorBox(
                SelectTextEnDe("Sound mode not available:\n\nthe sound device /dev/dsp could not "
                               "be opened.",
                               "Soundmodus nicht verf\xfc"
                               "gbar:\n\nDas Ger\xe4t /dev/dsp lie\xdf sich nicht \xf6"
                               "ffnen."),
                nullptr);
            ASSERT_TRUE(box);
            EXPECT_TRUE(Golden(box, "error_box_" + suffix));
            CloseNow(box);
            VRNSaveConfigDialog* question = MakeQuestion(kPath);
            ASSERT_TRUE(question);
            EXPECT_TRUE(Golden(question, "save_question_" + suffix));
            CloseNow(question);
        }
        for (bool onFace : {true, false}) {
            // The hourglass and the pointer are keyed pictures, so the background shows through
            // them. Changing the pixel needs the Invalidate below to be painted.
            App.background->pixel = onFace ? App.look->facePixel : 0;
            App.background->Invalidate();
            auto* wait = new VRNWaitWindow;
            ASSERT_TRUE(wait->Create(App.background));
            // The pointer beside the hourglass, both in one picture.
            yBitmap* arrow = App.look->GetPointerBitmap();
            const int px = wait->GetX1() - arrow->GetWidth() - 8;
            auto* pointer = new ySprite;
            // Level 1001 puts the pointer above the wait window, which sits at 1000.
            ASSERT_TRUE(pointer->Create(App.background, px, wait->GetY1(), arrow,
                                        App.look->GetPointerKey(), kWindowTransparent, 1001,
                                        nullptr));
            screen.Paint();
            const std::string name =
                std::string("pictures_") + std::to_string(size.w) + (onFace ? "_face" : "_black");
            // The picture takes in both windows with a margin of 4. With an hourglass 32 wide at x
            // 304 and an arrow 12 wide, px is 284, x is 280 and w is 340 - 280 = 60, which is 4 +
            // 12 + 8 + 32 + 4.
            const int x = px - 4, y = wait->GetY1() - 4;
            const int w = wait->GetX2() + 4 - x, h = wait->GetHeight() + 8;
            EXPECT_TRUE(MatchesGolden(VARNELO_TEST_DATA_DIR "/golden", name,
                                      screen.Picture(x, y, w, h).data(), w, h));
            CloseNow(pointer);
            CloseNow(wait);
        }
        screen.Close();
    }
}

}  // namespace
