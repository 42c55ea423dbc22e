#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "game/screens/VRNText.h"

namespace {

TEST(GetHotkey, TakesTheMarkedByteFoldedToLowerCase)
{
    const struct {
        const char* label;
        char hotkey;
    } cases[] = {
        {"\x11O\x10K", 'o'},
        {"Cancel", 0},
        {"Level \x11"
         "3\x10",
         '3'},
        {"E\x11x\x10it", 'x'},
        {"", 0},
        {"\x11"
         "A\x10"
         "b \x11"
         "C\x10",
         'a'},
    };
    for (const auto& c : cases)
        EXPECT_EQ(GetHotkey(c.label), c.hotkey) << c.label;
}

std::string Wrap(const char* text, int width)
{
    std::vector<char> out(strlen(text) * 2 + 2, '#');
    EXPECT_TRUE(WrapText(text, out.data(), width, int(out.size())));
    return out.data();
}

TEST(WrapText, CutsAtWordsElseInsideAWord)
{
    const struct {
        const char* text;
        int width;
        const char* wrapped;
    } cases[] = {
        {"abc def ghi jkl", 10, "abc def\nghi jkl"},
        {"abcdefghijklmno", 10, "abcdefghij\nklmno"},
        {"abc def    ghi", 7, "abc def\nghi"},          // blanks at the continuation dropped
        {"\x11O\x10K Cancel", 9, "\x11O\x10K Cancel"},  // markers do not count
        {"abcdef\nabcdef", 6, "abcdef\nabcdef"},        // a newline starts a new count
        {"short\n", 10, "short\n"},
        {"", 5, ""},
        {"ab cd", 0, "a\nb\nc\nd"},  // a width below 1 counts as 1
    };
    for (const auto& c : cases)
        EXPECT_EQ(Wrap(c.text, c.width), c.wrapped) << c.text << " / " << c.width;
}

// The error box's worst case: the start-up prefix before a 511-character
// text without blanks, wrapped into the capacity the box gives it.
TEST(WrapText, NeverWritesPastItsCapacity)
{
    const std::string text = "Graphics mode not available:\n\n" + std::string(511, 'x');
    const size_t capacity = text.size() + text.size() / 37 + 2;
    std::vector<char> out(capacity + 16, '#');
    ASSERT_TRUE(WrapText(text.c_str(), out.data(), 37, int(capacity)));
    EXPECT_EQ(strlen(out.data()), text.size() + 511 / 37);
    for (size_t i = capacity; i < out.size(); ++i)
        ASSERT_EQ(out[i], '#') << i;
    // Too small: cut, terminated, nothing written past it.
    std::vector<char> small(40, '#');
    EXPECT_FALSE(WrapText(text.c_str(), small.data(), 37, 20));
    EXPECT_EQ(strlen(small.data()), 19u);
    for (size_t i = 20; i < small.size(); ++i)
        ASSERT_EQ(small[i], '#');
}

}  // namespace
