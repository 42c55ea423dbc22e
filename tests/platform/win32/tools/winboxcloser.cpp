// Answers the modal message box of another program: finds it, prints its
// caption and text, presses the named button. Gives up after a bound with
// exit code 2, so that a program under test never waits on a box for ever.
//
//   winboxcloser BUTTON TIMEOUT_MS
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

// Carries the result out of the EnumWindows callback; box stays null when nothing matched.
struct Search {
    HWND box;
};

// "#32770" is the system's window class for dialogs, message boxes included. Returning FALSE stops
// the enumeration at the first visible one.
BOOL CALLBACK FindBox(HWND window, LPARAM context)
{
    char name[32];
    if (IsWindowVisible(window) && GetClassNameA(window, name, sizeof name) &&
        strcmp(name, "#32770") == 0) {
        reinterpret_cast<Search*>(context)->box = window;
        return FALSE;
    }
    return TRUE;
}

// What to look for among a box's controls, and what was found; found stays null without a match.
struct Child {
    const char* wantClass;
    std::string wantText;  // empty: the first with any text
    HWND found;
    std::string text;
};

// Removes the mnemonic marks, so the label "&Yes" matches the argument "Yes".
std::string WithoutAmpersands(const char* s)
{
    std::string out;
    for (; *s; ++s) {
        if (*s != '&')
            out += *s;
    }
    return out;
}

// Controls without text are passed over, which skips a box's icon, itself a Static. The stored
// text keeps its ampersands.
BOOL CALLBACK FindChild(HWND window, LPARAM context)
{
    auto* c = reinterpret_cast<Child*>(context);
    char name[32], text[1024];
    if (!GetClassNameA(window, name, sizeof name) || _stricmp(name, c->wantClass) != 0)
        return TRUE;
    GetWindowTextA(window, text, sizeof text);
    std::string t = WithoutAmpersands(text);
    if (t.empty() || (!c->wantText.empty() && t != c->wantText))
        return TRUE;
    c->found = window;
    c->text = text;
    return FALSE;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 3) {
        fprintf(stderr, "usage: winboxcloser BUTTON TIMEOUT_MS\n");
        return 3;
    }
    // An argument that is not a number gives 0, so the loop never runs and the exit code is 2.
    DWORD bound = DWORD(strtoul(argv[2], nullptr, 10));
    DWORD start = GetTickCount();
    // The unsigned difference stays right when the tick count wraps round.
    while (GetTickCount() - start < bound) {
        Search search = {nullptr};
        EnumWindows(&FindBox, reinterpret_cast<LPARAM>(&search));
        if (search.box) {
            char caption[256] = "";
            GetWindowTextA(search.box, caption, sizeof caption);
            Child text = {"Static", "", nullptr, ""};
            EnumChildWindows(search.box, &FindChild, reinterpret_cast<LPARAM>(&text));
            Child button = {"Button", argv[1], nullptr, ""};
            EnumChildWindows(search.box, &FindChild, reinterpret_cast<LPARAM>(&button));
            // A box without the wanted button is left alone, and the search goes on.
            if (button.found) {
                printf("caption: %s\ntext: %s\n", caption, text.text.c_str());
                fflush(stdout);
                // Posting returns at once, without waiting for the other program to handle the
                // press.
                PostMessageA(search.box, WM_COMMAND,
                             MAKEWPARAM(GetDlgCtrlID(button.found), BN_CLICKED),
                             reinterpret_cast<LPARAM>(button.found));
                return 0;
            }
        }
        Sleep(50);
    }
    fprintf(stderr, "winboxcloser: no box with a button \"%s\" within %lu ms\n", argv[1],
            static_cast<unsigned long>(bound));
    return 2;
}
