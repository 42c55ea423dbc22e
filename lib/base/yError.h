// The current error text: the one way a failure is described in the system.
// A failing operation sets it and returns 0, false or null; callers pass the
// failure up without adding text. Main thread only.
#pragma once

#include <string>

void SetError(const char* text);
void SetErrorF(const char* format, ...) __attribute__((format(printf, 1, 2)));
void OutOfMemory();
const char* GetError();
void ClearError();
void PrintError();

#ifdef _WIN32
// Where PrintError writes on Windows: the platform layer's console, installed
// by the layer (null: standard output).
void SetErrorPrintHook(void (*print)(const char* text));
#endif

// Longest text kept; longer texts are cut.
constexpr int kMaxErrorLength = 511;

// text for a message: bytes below 32 or above 126 as \xNN, and each character
// of alsoEscaped behind a backslash, so that bytes read from a damaged file
// keep a text on one line. Printable text without those characters is kept.
std::string EscapedText(const char* text, const char* alsoEscaped = "");
