/*
 * Checks how a language number is found from the LANG variable and how it then picks one of
 * several texts. Detection gives 0 for names starting with "en", 1 for "de" in either case, and -1
 * for the rest. The environment and the current language belong to the whole process, so both
 * tests leave language 0 behind.
 */
#include "lib/base/yLanguage.h"

#include <gtest/gtest.h>

#include <cstdlib>

TEST(Language, DetectFromLang)
{
#ifdef _WIN32
    GTEST_SKIP() << "tests the Linux body (LANG); Windows asks GetUserDefaultLangID";
#endif
    struct Case {
        const char* lang;  // null: unset
        int expected;
    } cases[] = {
        {"en_US.UTF-8", 0}, {"EN", 0}, {"de_DE@euro", 1}, {"DE", 1}, {"De", 1},
        {"d", -1},          {"", -1},  {"fr_FR", -1},     {"C", -1}, {nullptr, -1},
    };
    for (const Case& c : cases) {
        if (c.lang)
            setenv("LANG", c.lang, 1);
        else
            unsetenv("LANG");
        EXPECT_EQ(DetectLanguage(), c.expected) << (c.lang ? c.lang : "(unset)");
    }
    unsetenv("LANG");
    // Starting from 1 shows that the 0 below comes from InitLanguage, as detection gives -1 here.
    SetLanguage(1);
    InitLanguage();
    EXPECT_EQ(GetLanguage(), 0);
}

TEST(Language, SelectTextPicksTheCurrentLanguagesText)
{
    // Languages 2 and -1 have no text, so the first one serves; -1 must not match the list's end
    // mark.
    struct Case {
        int language;
        const char* expected;
    } cases[] = {{0, "a"}, {1, "b"}, {2, "a"}, {-1, "a"}};
    for (const Case& c : cases) {
        SetLanguage(c.language);
        EXPECT_STREQ(SelectText(0, "a", 1, "b", -1), c.expected) << c.language;
        EXPECT_STREQ(SelectTextEnDe("a", "b"), c.expected) << c.language;
    }
    SetLanguage(1);
    EXPECT_STREQ(SelectText(1, "x", 0, "y", -1), "x");
    SetLanguage(0);
}
