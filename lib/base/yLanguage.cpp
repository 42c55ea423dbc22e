/*
 * Holds the current interface language and picks the matching text from language and text pairs.
 * InitLanguage takes it from DetectLanguage, with unknown (-1) becoming 0.
 */
#include "lib/base/yLanguage.h"

#include <cstdarg>

namespace {
int currentLanguage = 0;
}  // namespace

void SetLanguage(int language)
{
    currentLanguage = language;
}

int GetLanguage()
{
    return currentLanguage;
}

void InitLanguage()
{
    int language = DetectLanguage();
    SetLanguage(language < 0 ? 0 : language);
}

const char* SelectText(int language0, const char* text0, ...)
{
    if (language0 == currentLanguage)
        return text0;
    va_list args;
    va_start(args, text0);
    const char* result = text0;
    // The language is read before its text, so the closing negative number needs no text after it.
    for (;;) {
        int language = va_arg(args, int);
        if (language < 0)
            break;
        const char* text = va_arg(args, const char*);
        if (language == currentLanguage) {
            result = text;
            break;
        }
    }
    va_end(args);
    return result;
}

const char* SelectTextEnDe(const char* english, const char* german)
{
    return SelectText(0, english, 1, german, -1);
}
