/*
 * Helpers for command line arguments: they reduce an option to a plain lower-case word and report
 * bad arguments in English or German.
 */
#include "game/core/VRNCommandLine.h"

#include <cstring>

#include "game/core/VRNApp.h"
#include "lib/base/yError.h"
#include "lib/base/yLanguage.h"

void WarnOption(const char* english, const char* german, const char* argument)
{
    SetErrorF(SelectTextEnDe(english, german), argument);
    ShowPendingError(true);
}

bool WarnIfTooLong(const char* argument)
{
    if (strlen(argument) <= kMaxArgument)
        return false;
    char start[17];
    memcpy(start, argument, 16);
    start[16] = 0;
    WarnOption("Argument too long: %s...\n", "Parameter zu gro\xdf: %s...\n", start);
    return true;
}

// Drops the first character, so "-Foo" gives "foo"; word needs room for kMaxArgument + 1
// characters, and longer input is cut.
void OptionWord(char* word, const char* argument)
{
    size_t k = 0;
    if (argument[0]) {
        for (const char* p = argument + 1; *p && k < kMaxArgument; p++, k++)
            word[k] = *p >= 'A' && *p <= 'Z' ? char(*p - 'A' + 'a') : *p;
    }
    word[k] = 0;
}
