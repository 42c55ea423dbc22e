/*
 * Matches the first two letters of LANG in any case: de_DE gives 1.
 */
#include <cstdlib>

#include "lib/base/yLanguage.h"

namespace {
char Lower(char c)
{
    return (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c;
}
}  // namespace

int DetectLanguage()
{
    const char* lang = getenv("LANG");
    if (!lang)
        return -1;
    char c0 = Lower(lang[0]);
    // lang[1] lies past the terminator when LANG is empty.
    char c1 = c0 ? Lower(lang[1]) : 0;
    if (c0 == 'e' && c1 == 'n')
        return 0;
    if (c0 == 'd' && c1 == 'e')
        return 1;
    return -1;
}
