/*
 * Keeps one current error text in a static buffer; a null pointer means that no error is set. Both
 * setters end in SetError, so a new text replaces the old one. PrintError writes the text and then
 * clears it, so a second call prints nothing.
 */
#include "lib/base/yError.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

namespace {
#ifdef _WIN32
void (*printHook)(const char* text) = nullptr;
#endif
char errorBuffer[kMaxErrorLength + 1];
const char* currentError = nullptr;
}  // namespace

void SetError(const char* text)
{
    if (!text)
        text = "";
    // Cuts at 511 bytes, which leaves the buffer's last byte for the terminator.
    size_t n = strnlen(text, kMaxErrorLength);
    // The text may be a part of the buffer itself (an error re-set).
    memmove(errorBuffer, text, n);
    errorBuffer[n] = 0;
    currentError = errorBuffer;
}

void SetErrorF(const char* format, ...)
{
    // Formatted in a local buffer first, so an argument may point into the current error text.
    char buffer[kMaxErrorLength + 1];
    va_list args;
    va_start(args, format);
    vsnprintf(buffer, sizeof buffer, format, args);
    va_end(args);
    SetError(buffer);
}

void OutOfMemory()
{
    SetError("Out of Memory\n");
}

const char* GetError()
{
    return currentError;
}

void ClearError()
{
    currentError = nullptr;
}

void PrintError()
{
    if (!currentError)
        return;
#ifdef _WIN32
    if (printHook) {
        printHook("Error:\n");
        printHook(currentError);
        ClearError();
        return;
    }
#endif
    printf("Error:\n%s", currentError);
    fflush(stdout);
    ClearError();
}

#ifdef _WIN32
void SetErrorPrintHook(void (*print)(const char* text))
{
    printHook = print;
}
#endif

std::string EscapedText(const char* text, const char* alsoEscaped)
{
    std::string out;
    if (!text)
        return out;
    for (const unsigned char* p = reinterpret_cast<const unsigned char*>(text); *p; p++) {
        // A newline (0x0a) becomes \x0a: high nibble 0, low nibble 10.
        if (*p < 32 || *p > 126) {
            out += "\\x";
            out += "0123456789abcdef"[*p >> 4];
            out += "0123456789abcdef"[*p & 15];
        } else {
            if (strchr(alsoEscaped, *p))
                out += '\\';
            out += static_cast<char>(*p);
        }
    }
    return out;
}
