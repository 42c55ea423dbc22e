/*
 * Checks the single pending error text, from setting and cutting it to printing and clearing it,
 * and the escaping that makes a text printable.
 */
#include "lib/base/yError.h"

#include <gtest/gtest.h>

#include <string>

TEST(ErrorText, SetGetClearAndCut)
{
    SetError("");
    ASSERT_NE(GetError(), nullptr);
    EXPECT_STREQ(GetError(), "");

    ClearError();
    EXPECT_EQ(GetError(), nullptr);
    testing::internal::CaptureStdout();
    PrintError();
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");

    std::string longText(600, 'x');
    SetError(longText.c_str());
    // Of 600 characters 511 are kept, and a text that is too long is cut without a failure. The
    // formatted variant below has the same limit.
    EXPECT_EQ(std::string(GetError()), longText.substr(0, 511));

    SetErrorF("%s", longText.c_str());
    EXPECT_EQ(std::string(GetError()), longText.substr(0, 511));

    SetErrorF("file %s not found (%s)\n", "a.yrc", "No such file");
    EXPECT_STREQ(GetError(), "file a.yrc not found (No such file)\n");

    OutOfMemory();
    testing::internal::CaptureStdout();
    PrintError();
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "Error:\nOut of Memory\n");
    // Printing uses the error up, so it is not reported twice.
    EXPECT_EQ(GetError(), nullptr);
}

TEST(ErrorText, ResetFromItsOwnBuffer)
{
    SetError("kept text\n");
    // The argument points into the stored text itself, so clearing the buffer before copying would
    // lose it.
    SetError(GetError());
    EXPECT_STREQ(GetError(), "kept text\n");
}

TEST(ErrorText, EscapedTextKeepsPrintableTextAndEscapesEveryOtherByte)
{
    // Characters listed in also get a backslash in front, while unprintable bytes become \x and
    // two hex digits.
    struct Case {
        const char* text;
        const char* also;
        const char* expected;
    } cases[] = {
        {"tst_blob", "", "tst_blob"},
        {"a b~!\"\\", "", "a b~!\"\\"},  // printable bytes are kept
        {"line\nbreak", "", "line\\x0abreak"},
        {"\x1b[2J\t\x7f\x80\xff", "", "\\x1b[2J\\x09\\x7f\\x80\\xff"},
        {"say \"hi\\\"", "\"\\", "say \\\"hi\\\\\\\""},  // the dump tool's quoting
        {"", "\"", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(EscapedText(c.text, c.also), c.expected) << c.text;
    EXPECT_EQ(EscapedText(nullptr), "");
}
