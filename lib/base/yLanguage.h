// The interface language: 0 English, 1 German. Texts are picked at the
// moment of use, so a change shows at the next repaint.
#pragma once

void SetLanguage(int language);
int GetLanguage();
// From LANG (on varnelo-win the user's language): 0 English, 1 German,
// -1 unknown or unset.
int DetectLanguage();
void InitLanguage();

// SelectText(0, english, 1, german, -1): the text paired with the current
// language; the first text when no pair matches. The list ends with a
// negative language.
const char* SelectText(int language0, const char* text0, ...);
const char* SelectTextEnDe(const char* english, const char* german);
