/*
 * Maps the user's primary Windows language, so Austrian German also gives 1.
 */
#include <windows.h>

#include "lib/base/yLanguage.h"

int DetectLanguage()
{
    switch (PRIMARYLANGID(GetUserDefaultLangID())) {
        case LANG_GERMAN:
            return 1;
        case LANG_ENGLISH:
            return 0;
        default:
            return -1;
    }
}
