/*
 * Checks the text widgets on a memory screen: what they store, how they convert and clamp numbers,
 * and how an edit field answers keys and the mouse. Widgets are created under the fixture's root
 * and driven through their setters, or through scripted input that yTestStep passes to the root.
 * Results are read back from getters, public fields, the redraw flag or screen pixels. The flag
 * and the pixels depend on root->Update(), so where it stands between two steps matters.
 */
#include "lib/gui/yFixedText.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cstring>
#include <string>

#include "lib/gui/yBackgroundWindow.h"
#include "lib/gui/yEditText.h"
#include "lib/gui/yToolsLookBad.h"
#include "tests/lib/gui/yGuiTestKit.h"
#include "tests/lib/gui/yWidgetFixture.h"
#include "tests/support/yTestStep.h"

namespace {

class TextTest : public yWidgetFixture {
protected:
    TextTest() : yWidgetFixture(120, 60) {}
    void SetUp() override
    {
        yWidgetFixture::SetUp();
        // A fatal failure in the base SetUp only leaves that function, so it has to be checked
        // here before root is used.
        ASSERT_FALSE(HasFatalFailure());
        root->Update();
    }
    // Passing -1 for both sizes asks for the look's default size. Create is checked with
    // EXPECT_TRUE because gtest's ASSERT macros cannot be used in a function that returns a value.
    yFixedText* Fixed(const char* text, int maxLength)
    {
        auto* t = new yFixedText;
        EXPECT_TRUE(t->Create(root, 0, 0, &look, text, maxLength, 0, 0, -1, -1, 0, 0, nullptr));
        return t;
    }
    // The flag stays set until the next root->Update(), so a test must update first to see the
    // effect of a single setter.
    bool Marked(yWindow* w) { return (w->GetFlags() & kWindowRedraw) != 0; }
};

TEST_F(TextTest, BufferAndSetText)
{
    yFixedText* t = Fixed("abcdefgh", 5);
    EXPECT_STREQ(t->GetText(), "abcdefgh");  // maxLength grows to the text
    EXPECT_EQ(t->GetMaxLength(), 8);
    // The test font is 5 pixels a character and 7 high; the label adds 2 each way, giving 42 by 9.
    EXPECT_EQ(t->GetWidth(), 8 * 5 + 2);  // the look's default size
    EXPECT_EQ(t->GetHeight(), 9);
    root->Update();
    t->SetText("xy");
    EXPECT_STREQ(t->GetText(), "xy");
    EXPECT_TRUE(Marked(t));
    root->Update();
    // Setting an equal text is no change. The update before it is needed, or the mark left by the
    // first "xy" would still be set.
    t->SetText("xy");
    EXPECT_FALSE(Marked(t));
    t->SetText("xyz");  // longer: changed
    EXPECT_TRUE(Marked(t));
    root->Update();
    // The limit of 8 was fixed at creation, so ten characters are cut to the first eight.
    t->SetText("0123456789");
    EXPECT_STREQ(t->GetText(), "01234567");
    t->SetText(nullptr);
    EXPECT_STREQ(t->GetText(), "");
    t->AppendText("abc");
    // 3 + 8 characters exceed the limit of 8, so only "defgh" of the second piece is kept.
    t->AppendText("defghijk");
    EXPECT_STREQ(t->GetText(), "abcdefgh");
    // Only an enable change repaints a label.
    root->Update();
    t->SetHighlighted(true);
    EXPECT_FALSE(Marked(t));
    t->SetEnabled(false);
    EXPECT_TRUE(Marked(t));
}

TEST_F(TextTest, Conversions)
{
    yFixedText* t = Fixed("", 80);
    // The integer readers stop at the first character that cannot belong to a number, while
    // GetFloat skips ahead to one: "abc-1.25x" reads as 0 and -1.25. A point before the first
    // digit is skipped too, so "x.5" is 5, and an exponent is not read, so "1.5e3" is 1.5.
    struct Read {
        const char* text;
        int asInt;
        double asFloat;
    } reads[] = {
        {"42", 42, 42.0},  {"  -17x", -17, -17.0}, {"abc-1.25x", 0, -1.25}, {"", 0, 0.0},
        {"x.5", 0, 5.0},   {"-", 0, 0.0},          {"3.", 3, 3.0},          {"007", 7, 7.0},
        {"1.5e3", 1, 1.5}, {"12-3", 12, 12.0},
    };
    for (const Read& r : reads) {
        t->SetText(r.text);
        EXPECT_EQ(t->GetInt(), r.asInt) << r.text;
        EXPECT_EQ(t->GetLong(), long(r.asInt)) << r.text;
        EXPECT_DOUBLE_EQ(t->GetFloat(), r.asFloat) << r.text;
    }
    // Trailing zeros are dropped down to minDecimals: 2.0 with 2 to 3 decimals gives "2.00". Zeros
    // before the point stay, as in "10". A negative minimum acts as 0, and a minimum above the
    // maximum yields to it, so 3 and 2 give "100.00".
    struct Write {
        float value;
        int minDecimals, maxDecimals;
        const char* text;
    } writes[] = {
        {1.5f, 0, 3, "1.5"},  {2.0f, 0, 3, "2"},    {2.0f, 2, 3, "2.00"},
        {0.25f, 0, 1, "0.2"}, {-3.0f, 0, 2, "-3"},  {10.0f, 0, 0, "10"},
        {1.0f, -5, 2, "1"},   {0.5f, 1, 40, "0.5"}, {100.0f, 3, 2, "100.00"},
    };
    for (const Write& w : writes) {
        t->SetFloat(w.value, w.minDecimals, w.maxDecimals);
        EXPECT_STREQ(t->GetText(), w.text)
            << w.value << " " << w.minDecimals << " " << w.maxDecimals;
    }
    // The largest float with 20 decimals fits.
    t->SetFloat(-FLT_MAX, 20, 20);
    // Sign, 39 digits, point and 20 decimals make 61 characters, within the field's limit of 80.
    EXPECT_EQ(std::strlen(t->GetText()), 1u + 39u + 1u + 20u);
    // The smallest int is written as a difference because 2147483648 itself does not fit an int.
    t->SetInt(-2147483647 - 1);
    EXPECT_STREQ(t->GetText(), "-2147483648");
    t->SetLong(123456789L);
    EXPECT_EQ(t->GetLong(), 123456789L);
}

TEST_F(TextTest, Clamps)
{
    yFixedText* t = Fixed("", 20);
    // The number read from the text is clamped and compared with the caller's variable; a
    // difference is reported and written to both. "42" against 7 is in range but still a change.
    // With min 10 and max 3, -5 ends at 3, so the maximum wins. An unchanged value leaves " 12abc"
    // alone, while a change rewrites it as "12".
    struct Case {
        const char* text;
        int value, min, max;
        bool changed;
        int result;
        const char* after;
    } cases[] = {
        {"150", 150, 0, 100, true, 100, "100"},
        {"42", 42, 0, 100, false, 42, "42"},
        {"42", 7, 0, 100, true, 42, "42"},
        {"-5", -5, 0, 100, true, 0, "0"},
        {"-5", -5, 10, 3, true, 3, "3"},  // max below min
        {" 12abc", 12, 0, 100, false, 12, " 12abc"},
        {" 12abc", 11, 0, 100, true, 12, "12"},
    };
    for (const Case& c : cases) {
        t->SetText(c.text);
        int v = c.value;
        EXPECT_EQ(t->ClampInt(&v, c.min, c.max), c.changed) << c.text;
        EXPECT_EQ(v, c.result) << c.text;
        if (c.changed) {
            EXPECT_STREQ(t->GetText(), c.after) << c.text;
        }
        // ClampInt may have rewritten the text, for example "150" to "100", so the long version
        // starts again from the row's own text and value.
        t->SetText(c.text);
        long l = c.value;
        EXPECT_EQ(t->ClampLong(&l, c.min, c.max), c.changed) << c.text;
        EXPECT_EQ(l, c.result) << c.text;
    }
    t->SetText("2.5");
    float f = 2.5f;
    EXPECT_FALSE(t->ClampFloat(&f, 0.0f, 10.0f, 0, 2));
    t->SetText("12.75");
    // 12.75 is cut to 10, and the minimum of one decimal makes the text "10.0".
    EXPECT_TRUE(t->ClampFloat(&f, 0.0f, 10.0f, 1, 2));
    EXPECT_EQ(f, 10.0f);
    EXPECT_STREQ(t->GetText(), "10.0");
    t->SetText("0.1");
    f = 0.1000001f;  // another float: written back
    EXPECT_TRUE(t->ClampFloat(&f, 0.0f, 1.0f, 0, 3));
    EXPECT_EQ(f, 0.1f);
}

TEST_F(TextTest, MultiLineText)
{
    auto* m = new yMultiLineText;
    ASSERT_TRUE(m->Create(root, 0, 0, &look, "ab\ncdef\n", 0, 0, 0, 0, 0, -1, -1, 0, 0, nullptr));
    // The longest line, "cdef", sets the width: 4 * 5 + 2.
    EXPECT_EQ(m->GetWidth(), 22);
    EXPECT_EQ(m->GetHeight(), look.MultiLineTextHeight(2));  // the final line feed starts no line
    // The count includes the empty line after the final line feed, although the height above
    // leaves it out.
    EXPECT_EQ(m->GetLineCount(), 3);
    auto* e = new yMultiLineText;
    // Placed at y 20, below the 17 rows of the first widget, so the pixel checks on that one are
    // not disturbed.
    ASSERT_TRUE(e->Create(root, 0, 20, &look, "", 10, 0, 4, 0, 0, -1, -1, 0, 0, nullptr));
    EXPECT_EQ(e->GetLineCount(), 1);
    EXPECT_EQ(e->GetHeight(), look.MultiLineTextHeight(4));
    // firstLine skips lines for drawing; past the end shows nothing.
    root->Update();
    m->SetFirstLine(1);
    root->Update();
    EXPECT_EQ(s.At(2, 2), 0x0000);  // 'c' now on the first line: glyph's marker column
    m->SetFirstLine(9);
    root->Update();
    for (int y = 0; y < m->GetHeight(); ++y)
        for (int x = 0; x < m->GetWidth(); ++x)
            ASSERT_EQ(s.At(x, y), 0xFFFF);
}

// Edit keys: the text, cursor and the key after each step.
TEST_F(TextTest, EditKeys)
{
    // lastKeyAfter is what remains of the last key after the step: 0 if the field consumed it,
    // otherwise the key itself. A full field still consumes a character it cannot insert. Most
    // rows with start text send Home or End first, so that the cursor position is known.
    struct Case {
        const char* what;
        const char* start;
        int maxLength;
        std::vector<int> keys;
        const char* text;
        int cursor;
        int lastKeyAfter;
    } cases[] = {
        {"typing", "", 5, {'a', 'b', 'c'}, "abc", 3, 0},
        {"typing into a full field", "abcde", 5, {kKeyEnd, 'x'}, "abcde", 5, 0},
        {"backspace at 0", "abc", 5, {kKeyHome, kKeyBackspace}, "abc", 0, 0},
        {"delete at the end", "abc", 5, {kKeyEnd, kKeyDelete}, "abc", 3, 0},
        {"backspace", "abc", 5, {kKeyEnd, kKeyBackspace}, "ab", 2, 0},
        {"delete", "abc", 5, {kKeyHome, kKeyDelete}, "bc", 0, 0},
        {"insert in the middle", "ac", 5, {kKeyHome, kKeyRight, 'b'}, "abc", 2, 0},
        {"left at 0 consumed", "ab", 5, {kKeyHome, kKeyLeft}, "ab", 0, 0},
        {"right at the end consumed", "ab", 5, {kKeyEnd, kKeyRight}, "ab", 2, 0},
        {"Enter passes", "ab", 5, {kKeyEnter}, "ab", 0, kKeyEnter},
        {"Escape passes", "ab", 5, {kKeyEscape}, "ab", 0, kKeyEscape},
        {"Tab passes", "ab", 5, {kKeyTab}, "ab", 0, kKeyTab},
        {"no glyph passes", "ab", 5, {200}, "ab", 0, 200},
    };
    for (const Case& c : cases) {
        auto* e = new yEditText;
        ASSERT_TRUE(
            e->Create(root, 10, 10, &look, c.start, c.maxLength, 60, 0, -1, -1, 0, 0, nullptr));
        // No row expects -1, so a step that never stores the remaining key cannot pass by
        // accident.
        int after = -1;
        for (int k : c.keys) {
            s.driver.keyboard.Type(k);
            ASSERT_TRUE(yTestStep(root, &s.driver.keyboard, &s.driver.mouse, true, &after));
        }
        EXPECT_STREQ(e->GetText(), c.text) << c.what;
        EXPECT_EQ(e->cursor, c.cursor) << c.what;
        EXPECT_EQ(after, c.lastKeyAfter) << c.what;
        // The next row puts its field at the same place under the same root, so this one has to be
        // gone first.
        e->Close();
        delete e;
    }
}

TEST_F(TextTest, EditFieldCursorAndScrolling)
{
    auto* e = new yEditText;
    // Twelve characters take 60 pixels but a width of 40 shows only 36, so the text has to scroll.
    ASSERT_TRUE(e->Create(root, 10, 10, &look, "abcdefghijkl", 20, 40, 0, -1, -1, 0, 0, nullptr));
    EXPECT_EQ(e->textX, 2);
    EXPECT_EQ(e->GetHeight(), 13);
    s.driver.keyboard.Type(kKeyEnd);
    ASSERT_TRUE(yTestStep(root, &s.driver.keyboard, &s.driver.mouse));
    root->Update();
    // 12 characters of 5: the cursor (a blank's 5 pixels) at the right of the
    // 36 visible pixels.
    EXPECT_EQ(e->textX, 2 + 36 - 5 - 60);
    // A press places the cursor at the character under the pointer.
    s.driver.mouse.SetPosition(10 + 2 + 3, 15);
    s.driver.mouse.SetHeld(kMouseLeftHeld);
    ASSERT_TRUE(yTestStep(root, &s.driver.keyboard, &s.driver.mouse));
    EXPECT_TRUE(e->IsPressed());
    // The pointer is at x 5 within the field; 5 + 27 = 32 pixels into the text, and 32 / 5 gives
    // character 6.
    EXPECT_EQ(e->cursor, 6);  // textX -27: character 6 ends at 8
    s.driver.mouse.SetHeld(0);
    ASSERT_TRUE(yTestStep(root, &s.driver.keyboard, &s.driver.mouse));
    // Inactive: no cursor; a key then puts it at the end.
    root->Activate();
    root->Update();
    // -1 stands for no cursor, and losing the focus also scrolls the text back to its start.
    EXPECT_EQ(e->cursor, -1);
    EXPECT_EQ(e->textX, 2);
    e->Activate();
    s.driver.keyboard.Type('z');
    ASSERT_TRUE(yTestStep(root, &s.driver.keyboard, &s.driver.mouse));
    EXPECT_STREQ(e->GetText(), "abcdefghijklz");
    // Disabled: keys pass through untouched.
    e->SetEnabled(false);
    s.driver.keyboard.Type('q');
    // Starts at 0, the value of a consumed key, so the check passes only if 'q' really comes back.
    int after = 0;
    ASSERT_TRUE(yTestStep(root, &s.driver.keyboard, &s.driver.mouse, true, &after));
    EXPECT_EQ(after, 'q');
    EXPECT_STREQ(e->GetText(), "abcdefghijklz");
}

}  // namespace
