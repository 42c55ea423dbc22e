/*
 * Finds a label's hotkey and re-breaks text to a width in one forward pass. The wrapper picks a
 * cut point line by line and hands each stretch to a bounded writer, whose refusal ends the wrap
 * with the text so far still terminated.
 */
#include "game/screens/VRNText.h"

namespace {

bool Printable(char c)
{
    // Where char is signed, bytes from 128 up are negative; without the cast accented letters
    // would count as no width.
    return static_cast<unsigned char>(c) >= 32;
}

bool LineEnd(char c)
{
    return c == 0 || c == '\n';
}

// Appends to dst within its capacity, terminated after every byte.
class Output {
public:
    Output(char* dst, int capacity) : dst(dst), capacity(capacity)
    {
        if (capacity > 0)
            dst[0] = 0;
    }
    bool Put(char c)
    {
        // One byte stays reserved for the terminator: a capacity of 4 takes three characters.
        if (used + 1 >= capacity)
            return false;
        dst[used++] = c;
        dst[used] = 0;
        return true;
    }
    bool Copy(const char* from, const char* to)
    {
        for (; from < to; ++from)
            if (!Put(*from))
                return false;
        return true;
    }

private:
    char* dst;
    int capacity;
    int used = 0;
};

}  // namespace

char GetHotkey(const char* label)
{
    for (const char* p = label; *p; ++p) {
        if (*p == kHotkeyOn) {
            const char c = p[1];
            return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c;
        }
    }
    return 0;
}

bool WrapText(const char* src, char* dst, int width, int capacity)
{
    if (capacity < 1)
        return false;
    Output out(dst, capacity);
    // A width below one would leave no cut point.
    if (width < 1)
        width = 1;
    const char* line = src;
    for (;;) {
        const char* hardCut = line;
        const char* breakPoint = line;
        const char* p = line;
        int count = 0;
        // The break point is noted before the width test, so a word that exactly fills the line
        // still fits. Width 5 cuts "ab cdef" after "ab".
        for (;; ++p) {
            if (p > line && Printable(p[-1])) {
                hardCut = p;
                if (p[-1] != ' ' && *p == ' ')
                    breakPoint = p;
            }
            if (LineEnd(*p))
                break;
            if (Printable(*p) && ++count > width)
                break;
        }
        if (LineEnd(*p)) {
            if (!out.Copy(line, p))
                return false;
            if (*p == 0)
                return true;
            if (!out.Put('\n'))
                return false;
            line = p + 1;
            continue;
        }
        const bool atBlank = breakPoint > line;
        if (!out.Copy(line, atBlank ? breakPoint : hardCut) || !out.Put('\n'))
            return false;
        line = atBlank ? breakPoint : hardCut;
        // Blanks go only after a cut at a blank; those following a source newline stay as
        // indentation.
        while (atBlank && *line == ' ')
            ++line;
    }
}
