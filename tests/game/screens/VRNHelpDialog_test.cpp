// The help screen over the builder's fonts: its texts in both languages
// (lines, underlines, aligned dashes, glyphs), the scroll keys and wheel,
// closing, the pacing of held buttons on the fake clock, and goldens.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "game/screens/VRNHelpDialog.h"
#include "lib/base/yError.h"
#include "lib/base/yLanguage.h"
#include "lib/base/yTimer.h"
#include "lib/gfx/yFontSB.h"
#include "lib/gui/yFixedText.h"
#include "lib/gui/yScrollBar.h"
#include "lib/gui/ySpecialButton.h"
#include "tests/support/VRNScreenHarness.h"

namespace {

std::vector<std::string> Lines(const std::string& text)
{
    // Starts with one empty line, so the result has one entry more than there are line breaks:
    // "a\n" gives "a" and "", and an empty text gives a single empty line.
    std::vector<std::string> lines(1);
    for (char c : text) {
        if (c == '\n')
            lines.emplace_back();
        else
            lines.back() += c;
    }
    return lines;
}

// The fake clock replaces the real one for the whole life of the screen, so the pacing of held
// buttons can be measured exactly and without waiting. Tests make the help window over
// App.background, set mouse and keys on the harness, and step. A window closed by the user is
// deleted by the tree; otherwise the test closes and deletes it.
class VRNHelp : public ::testing::Test {
protected:
    void SetUp() override
    {
        SetLanguage(0);
        clock.Set(100000);
        // Installed before a test opens the screen, and taken out in TearDown after the screen is
        // closed, so the screen runs on one clock from start to end.
        clock.Install();
    }
    void TearDown() override
    {
        screen.Close();
        clock.Uninstall();
        SetLanguage(0);
    }
    void Open(int w = 640, int h = 480)
    {
        ASSERT_TRUE(screen.Open(w, h, VARNELO_RES_DIR)) << GetError();
    }
    VRNHelpDialog* Make()
    {
        auto* help = new VRNHelpDialog;
        if (!help->Create(App.background, App.look)) {
            ADD_FAILURE() << GetError();
            delete help;
            return nullptr;
        }
        return help;
    }
    // Takes an id so that it can be asked about a window that has been deleted.
    bool Shown(uint32_t id) { return App.background->FindById(id) != nullptr; }
    // Steps until the window is gone; false when it stays for 5 steps.
    bool StepsUntilClosed(uint32_t id)
    {
        for (int i = 0; i < 5; ++i) {
            EXPECT_TRUE(screen.Step());
            if (!Shown(id))
                return true;
        }
        return false;
    }

    // Declared before the screen and therefore destroyed after it.
    yFakeClock clock;
    VRNScreenHarness screen;
};

TEST_F(VRNHelp, TextsHaveAlignedBlocksUnderlinedHeadingsAndBuiltGlyphs)
{
    Open();
    for (int language : {0, 1}) {
        SCOPED_TRACE(language ? "de" : "en");
        SetLanguage(language);
        VRNHelpDialog* help = Make();
        ASSERT_TRUE(help);
        const std::vector<std::string> lines = Lines(help->GetText());
        // Asserted because fixed line numbers are read further down; 55 lines also make 54 the
        // last index in the scroll test.
        ASSERT_EQ(lines.size(), 55u);
        EXPECT_EQ(help->GetLineCount(), 55);
        for (const std::string& line : lines) {
            // Unsigned, so that bytes from 160 up compare as such and do not turn negative where
            // char is signed. 16 and 17 are the font switches \x10 and \x11, which need no glyph.
            for (unsigned char c : line) {
                const bool printable = (c >= 32 && c <= 126) || c >= 160;
                EXPECT_TRUE(printable || c == 16 || c == 17) << line << ": " << int(c);
                if (printable) {
                    EXPECT_TRUE(App.fontN->GetGlyph(c)) << int(c);
                    EXPECT_TRUE(App.fontA->GetGlyph(c)) << int(c);
                }
            }
        }
        // Headings in the highlight font, each over an underline as long.
        int headings = 0;
        // Stops one line early because each heading is compared with the line after it.
        for (size_t i = 0; i + 1 < lines.size(); ++i) {
            const std::string& head = lines[i];
            // Underlines also begin with \x11; the \xaf behind it tells them apart from headings.
            if (head.empty() || head[0] != '\x11' || head[1] == '\xaf')
                continue;
            ++headings;
            ASSERT_EQ(head.back(), '\x10') << head;
            const std::string& under = lines[i + 1];
            // The two switch bytes are not visible, hence the - 2: "\x11Tastatursteuerung\x10" has
            // 19 bytes and needs 17 marks.
            EXPECT_EQ(under, "\x11" + std::string(head.size() - 2, '\xaf') + "\x10") << head;
        }
        // Without this count the loop would also pass if it found no heading at all.
        EXPECT_EQ(headings, 4);
        // Within each block (lines between blank lines) the dashes stand in
        // one column, in characters and in pixels.
        std::map<int, std::vector<std::string>> blocks;
        // The number just keeps blocks apart. Blocks without a dash get no entry in the map, so
        // blank lines around headings and plain text do not add to the five expected.
        int block = 0;
        for (const std::string& line : lines) {
            if (line.empty())
                ++block;
            else if (line.find(" - ") != std::string::npos)
                blocks[block].push_back(line);
        }
        EXPECT_EQ(blocks.size(), 5u);
        for (const auto& b : blocks) {
            const std::string& first = b.second.front();
            const size_t column = first.find(" - ");
            // Equal numbers of characters can still differ in pixels when glyphs have different
            // widths, so the text before the dash is measured as well.
            const int pixels = App.fontNA->StringWidth(first.substr(0, column).c_str());
            for (const std::string& line : b.second) {
                EXPECT_EQ(line.find(" - "), column) << line;
                EXPECT_EQ(App.fontNA->StringWidth(line.substr(0, line.find(" - ")).c_str()), pixels)
                    << line;
            }
        }
        help->Close();
        delete help;
    }
    // The bytes as the player reads them.
    SetLanguage(1);
    VRNHelpDialog* help = Make();
    ASSERT_TRUE(help);
    const std::vector<std::string> de = Lines(help->GetText());
    EXPECT_EQ(de[1], "\x11Tastatursteuerung\x10");
    EXPECT_EQ(de[3], "ESC - Hauptmen\xfc");
    // The literal is split after \xdf because the e that follows is a hex digit and would be read
    // into the escape. The same goes for the two lines checked below.
    EXPECT_EQ(de[14],
              "F3  - Fenster vergr\xf6\xdf"
              "ern");
    EXPECT_EQ(de[28],
              "7   - Au\xdf"
              "enansicht n\xe4her");
    EXPECT_EQ(de[30],
              "C   - Kilometerz\xe4hler zur\xfc"
              "cksetzen");
    EXPECT_EQ(de[54], "der vorgegebenen Zeit ein.");
    EXPECT_STREQ(help->title->GetText(), "Hilfe");
    help->Close();
    delete help;
    SetLanguage(0);
    help = Make();
    ASSERT_TRUE(help);
    EXPECT_STREQ(help->title->GetText(), "Help");
    EXPECT_EQ(Lines(help->GetText())[21], "F11 - In X11: toggle full screen");
    help->Close();
    delete help;
}

TEST_F(VRNHelp, FillsItsParentWithCloseButtonAndScrollBar)
{
    for (int size : {320, 640}) {
        Open(size, size * 3 / 4);
        VRNHelpDialog* help = Make();
        ASSERT_TRUE(help);
        EXPECT_EQ(help->GetX1(), 0);
        EXPECT_EQ(help->GetY1(), 0);
        EXPECT_EQ(help->GetWidth(), size);
        EXPECT_EQ(help->GetHeight(), size * 3 / 4);
        EXPECT_TRUE(help->closeButton);
        ASSERT_TRUE(help->verticalBar);
        // A page is the number of whole lines that fit: a client height of 420 with lines of 16
        // would give 26, the rest being dropped.
        EXPECT_EQ(help->verticalBar->pageStep,
                  help->clientHeight / App.look->MultiLineTextHeight(1));
        EXPECT_GT(help->verticalBar->pageStep, 1);
        help->Close();
        delete help;
        screen.Close();
    }
}

TEST_F(VRNHelp, ScrollsByKeysAndWheelWithinTheText)
{
    Open();
    VRNHelpDialog* help = Make();
    ASSERT_TRUE(help);
    // The last line can be scrolled up to the top of the window, so the limit is 54 and not 54
    // less a page.
    const int page = help->verticalBar->pageStep, last = 54;
    // Each row uses either a key or the wheel and leaves the other 0. One wheel event moves three
    // lines, and moves past an end stop there: 1 goes up to 0, not -2.
    const struct {
        int key;
        uint32_t wheel;
        int from, to;
    } rows[] = {
        {15, 0, 0, last},        // End: the last line
        {14, 0, 30, 0},          // Home: the first
        {6, 0, 0, page},         // page down
        {6, 0, last - 2, last},  // a page near the end stops at the last line
        {5, 0, page + 1, 1},     // page up
        {5, 0, 2, 0},            // and stops at the first
        {1, 0, 0, 0},            // up at the top stays
        {1, 0, 5, 4},            // up
        {2, 0, 5, 6},            // down
        {2, 0, last, last},      // down at the end stays
        {' ', 0, 5, 6},          // Space and Enter go down
        {13, 0, 5, 6},           // ...
        {'x', 0, 5, 5},          // other keys do nothing
        {0, kMouseWheelDown, 0, 3},
        {0, kMouseWheelUp, 10, 7},
        {0, kMouseWheelUp, 1, 0},
        {0, kMouseWheelDown, last - 1, last},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(std::to_string(r.key) + " " + std::to_string(r.wheel) + " from " +
                     std::to_string(r.from));
        // Sets the start directly, so a row does not depend on where the one before it ended.
        help->SetFirstLine(r.from);
        if (r.key)
            screen.Type(r.key);
        screen.driver.mouse.AddEvent(r.wheel);
        int left = -1;
        ASSERT_TRUE(screen.Step(&left));
        EXPECT_EQ(left, 0);
        EXPECT_EQ(help->GetFirstLine(), r.to);
        // The bar must follow the text, or the next drag or arrow click would start from a stale
        // place.
        EXPECT_EQ(help->verticalBar->GetPosition(), r.to);
        EXPECT_TRUE(Shown(help->GetId()));
    }
    help->Close();
    delete help;
}

TEST_F(VRNHelp, ClosesOnF1EscAndItsCloseButton)
{
    Open();
    for (int key : {17, 27}) {
        VRNHelpDialog* help = Make();
        ASSERT_TRUE(help);
        const uint32_t id = help->GetId();  // the tree deletes the window
        screen.Type(key);
        int left = -1;
        ASSERT_TRUE(screen.Step(&left));
        EXPECT_EQ(left, 0);
        EXPECT_TRUE(StepsUntilClosed(id)) << key;
    }
    VRNHelpDialog* help = Make();
    ASSERT_TRUE(help);
    const uint32_t id = help->GetId();
    ySpecialButton* close = help->closeButton;
    // The button's position is relative to the help window, so the window's own position is added
    // to reach the screen.
    screen.driver.mouse.x = help->GetX1() + (close->GetX1() + close->GetX2()) / 2;
    screen.driver.mouse.y = help->GetY1() + (close->GetY1() + close->GetY2()) / 2;
    // The button is held for one step so that the press is seen, then released. The window is
    // deleted by the tree afterwards, so the test does not delete it.
    screen.driver.mouse.SetHeld(kMouseLeftHeld);
    ASSERT_TRUE(screen.Step());
    screen.driver.mouse.SetHeld(0);
    EXPECT_TRUE(StepsUntilClosed(id));
}

// Held on the scroll bar's down arrow the text moves at most one line per
// 50 ms of the clock; keys alone never wait.
TEST_F(VRNHelp, HeldButtonScrollsAtMostOneStepPer50Ms)
{
    Open();
    VRNHelpDialog* help = Make();
    ASSERT_TRUE(help);
    for (int i = 0; i < 10; ++i) {
        screen.Type(2);
        ASSERT_TRUE(screen.Step());
    }
    EXPECT_EQ(help->GetFirstLine(), 10);
    // Ten steps with keys have moved ten lines without sleeping once, so the pacing applies to a
    // held button and not to typing.
    EXPECT_EQ(clock.slept, 0u);

    help->SetFirstLine(0);
    ySpecialButton* arrow = help->verticalBar->secondArrow;
    yWindow* bar = help->verticalBar;
    // The arrow lies in the bar and the bar in the help window, so both offsets are added to the
    // arrow's middle.
    screen.driver.mouse.x = help->GetX1() + bar->GetX1() + (arrow->GetX1() + arrow->GetX2()) / 2;
    screen.driver.mouse.y = help->GetY1() + bar->GetY1() + (arrow->GetY1() + arrow->GetY2()) / 2;
    screen.driver.mouse.SetHeld(kMouseLeftHeld);
    const uint32_t start = clock.Now();
    for (int i = 0; i < 20; ++i) {
        ASSERT_TRUE(screen.Step());
        const int elapsed = int(clock.Now() - start);
        // The first line may move at once, hence the + 1: at 0 ms one line is allowed, at 120 ms
        // three.
        EXPECT_LE(help->GetFirstLine(), elapsed / 50 + 1) << i;
    }
    screen.driver.mouse.SetHeld(0);
    ASSERT_TRUE(screen.Step());
    // The limit in the loop would also hold for a text that stands still; this makes sure that it
    // really scrolled.
    EXPECT_GE(help->GetFirstLine(), 15);
    // Twenty held steps have 19 waits between them, at least 950 ms. The upper limit of 1050 ms
    // allows one wait before and one after.
    EXPECT_GE(clock.Now() - start, 19u * 50u);
    EXPECT_LE(clock.Now() - start, 21u * 50u);
    help->Close();
    delete help;
}

TEST_F(VRNHelp, GoldenPictures)
{
    for (int size : {320, 640}) {
        Open(size, size * 3 / 4);
        for (int language : {0, 1}) {
            SetLanguage(language);
            VRNHelpDialog* help = Make();
            ASSERT_TRUE(help);
            // The top and, scrolled, the joystick and mouse blocks.
            for (int first : {0, 32}) {
                // Scrolling goes straight to the line, without keys or steps, so the picture does
                // not depend on timing.
                help->SetFirstLine(first);
                screen.Paint();
                const std::string name = "help_" + std::to_string(size) + "_" +
                                         std::to_string(first) + (language ? "_de" : "_en");
                // The help window fills its parent, so the whole screen is compared. A name is
                // built like help_640_32_de: width, first line, language.
                EXPECT_TRUE(MatchesGolden(VARNELO_TEST_DATA_DIR "/golden", name,
                                          screen.Picture().data(), size, size * 3 / 4));
            }
            help->Close();
            delete help;
        }
        screen.Close();
    }
}

}  // namespace
