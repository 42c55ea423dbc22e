/*
 * Implements text widgets that differ in their default sizes, in how they draw and in which state
 * changes make them repaint. Each Create fills in missing sizes from the look and passes them to
 * CreateWithSize, which allocates the buffer and then creates the button. The buffer keeps its
 * size from then until Close frees it, so later changes are cut to maxLength. The number methods
 * work on the text itself: the getters parse it, the setters print through SetText, and the Clamp
 * methods do both.
 */
#include "lib/gui/yFixedText.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>

#include "lib/base/yError.h"
#include "lib/gui/yToolsLook.h"

yFixedText::yFixedText() : look(nullptr), text(nullptr), maxLength(0)
{
}

bool yFixedText::CreateWithSize(yWindow* parentWindow, int x, int y, yToolsLook* toolsLook,
                                const char* initial, int maxChars, int width, int height,
                                int insetLeft, int insetTop, uint32_t createFlags, int z,
                                yRegion* displayRegion)
{
    look = toolsLook;
    if (!initial)
        initial = "";
    const size_t length = std::strlen(initial);
    if (maxChars < 0)
        maxChars = 0;
    // A longer initial text raises the limit instead of being cut: "hello" with maxChars 3 gets
    // room for 5. That lets a caller pass 0 for a text that will not grow. The cap keeps the limit
    // plus the terminating zero within an int.
    if (length > size_t(maxChars))
        maxChars = length > 0x7FFFFFFE ? 0x7FFFFFFE : int(length);
    text = new (std::nothrow) char[size_t(maxChars) + 1];
    if (!text) {
        OutOfMemory();
        return false;
    }
    std::memcpy(text, initial, std::min(length, size_t(maxChars)));
    text[std::min(length, size_t(maxChars))] = 0;
    maxLength = maxChars;
    // The buffer is allocated first, so it has to be released here when the button fails. Both
    // failure paths leave text null.
    if (!yButton::Create(parentWindow, x, y, width, height, insetLeft, insetTop, createFlags, z,
                         displayRegion)) {
        delete[] text;
        text = nullptr;
        return false;
    }
    return true;
}

bool yFixedText::Create(yWindow* parentWindow, int x, int y, yToolsLook* toolsLook,
                        const char* initial, int maxChars, int width, int height, int insetLeft,
                        int insetTop, uint32_t createFlags, int z, yRegion* displayRegion)
{
    const char* t = initial ? initial : "";
    return CreateWithSize(parentWindow, x, y, toolsLook, initial, maxChars,
                          width ? width : toolsLook->FixedTextWidth(t),
                          height ? height : toolsLook->FixedTextHeight(),
                          insetLeft < 0 ? toolsLook->FixedTextInsetX() : insetLeft,
                          insetTop < 0 ? toolsLook->FixedTextInsetY() : insetTop, createFlags, z,
                          displayRegion);
}

void yFixedText::Close()
{
    yButton::Close();
    delete[] text;
    // With text null, GetText gives an empty string, SetText and AppendText do nothing, and a
    // second Close deletes nothing.
    text = nullptr;
}

int yFixedText::Length() const
{
    return text ? int(std::strlen(text)) : 0;
}

void yFixedText::Draw(yRegion* region)
{
    look->DrawFixedText(region, GetWidth(), GetHeight(), GetText(), enabled);
}

void yFixedText::StateChanged(int reason)
{
    // Draw uses no state but enabled, so highlighting or pressing a label needs no repaint.
    if (reason == kButtonEnableChanged)
        Invalidate();
}

void yFixedText::SetText(const char* newText)
{
    if (!text)
        return;
    if (!newText)
        newText = "";
    const size_t n = std::min(std::strlen(newText), size_t(maxLength));
    // Compares against the new text as cut to n. The test of text[n] catches an old text that is
    // longer: "123" replaced by "12" matches in two characters, but '3' follows. It is read only
    // when the first n match, so it lies within the old text or on its zero.
    const bool changed = std::strncmp(text, newText, n) != 0 || text[n] != 0;
    std::memcpy(text, newText, n);
    text[n] = 0;
    if (changed)
        Invalidate();
}

void yFixedText::AppendText(const char* more)
{
    if (!text)
        return;
    int length = Length();
    // What does not fit is dropped. A null text adds nothing, though the widget is still
    // repainted.
    for (; more && *more && length < maxLength; ++more)
        text[length++] = *more;
    text[length] = 0;
    Invalidate();
}

// Reads leading digits after optional blanks and a sign, so "12px" gives 12 and a text without a
// number gives 0.
int yFixedText::GetInt()
{
    return int(std::strtol(GetText(), nullptr, 10));
}

long yFixedText::GetLong()
{
    return std::strtol(GetText(), nullptr, 10);
}

double yFixedText::GetFloat()
{
    const char* p = GetText();
    // Skips any label in front: "Size: -2.75 m" starts at the minus sign, builds 2 + 0.7 + 0.05
    // and is negated at the end. Exponents are not read, so "1e3" gives 1.
    while (*p && *p != '-' && !(*p >= '0' && *p <= '9'))
        ++p;
    bool negative = false;
    if (*p == '-') {
        negative = true;
        ++p;
    }
    double value = 0.0;
    bool digits = false;
    for (; *p >= '0' && *p <= '9'; ++p) {
        value = value * 10.0 + (*p - '0');
        digits = true;
    }
    if (*p == '.') {
        ++p;
        for (int k = 1; *p >= '0' && *p <= '9'; ++p, ++k) {
            value += (*p - '0') * std::pow(0.1, k);
            digits = true;
        }
    }
    // A lone minus sign, or no number at all, counts as 0.
    if (!digits)
        return 0.0;
    return negative ? -value : value;
}

void yFixedText::SetInt(int value)
{
    // The longest 32-bit value, "-2147483648", takes 12 bytes with its zero. SetText may still cut
    // the number to maxLength.
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "%d", value);
    SetText(buffer);
}

void yFixedText::SetLong(long value)
{
    char buffer[24];
    std::snprintf(buffer, sizeof buffer, "%ld", value);
    SetText(buffer);
}

void yFixedText::SetFloat(float value, int minDecimals, int maxDecimals)
{
    if (maxDecimals < 0)
        maxDecimals = 0;
    if (maxDecimals > 20)
        maxDecimals = 20;
    if (minDecimals < 0)
        minDecimals = 0;
    // Room for 3.4e38 with 20 decimals and a sign.
    char buffer[80];
    std::snprintf(buffer, sizeof buffer, "%.*f", maxDecimals, double(value));
    char* point = buffer[0] ? std::strchr(buffer + 1, '.') : nullptr;
    if (point) {
        char* end = buffer + std::strlen(buffer);
        // Zeros are cut from the end but not below minDecimals. The value 2.5 with 1 to 4 decimals
        // goes from "2.5000" to "2.5"; 3 with a minimum of 0 loses all its zeros and then the
        // point, leaving "3".
        char* keep = point + 1 + minDecimals;  // the zeros up to here stay
        while (end > keep && end[-1] == '0')
            --end;
        if (end == point + 1)
            end = point;
        *end = 0;
    }
    SetText(buffer);
}

// With *value 5, the text "12" and a range of 0 to 10, both become 10 and the result is true. If
// the number is in range and unchanged, the text stays as typed, so "05" is not rewritten. An
// empty text reads as 0.
bool yFixedText::ClampInt(int* value, int min, int max)
{
    int v = GetInt();
    if (v == *value && v >= min && v <= max)
        return false;
    // In a reversed range max wins on either side: with min 0 and max -1, both -3 and 5 become -1.
    if (v < min)
        v = max < min ? max : min;
    else if (v > max)
        v = max;
    *value = v;
    SetInt(v);
    return true;
}

// Follows the same steps as ClampInt, including the result max for a reversed range.
bool yFixedText::ClampLong(long* value, long min, long max)
{
    long v = GetLong();
    if (v == *value && v >= min && v <= max)
        return false;
    if (v < min)
        v = max < min ? max : min;
    else if (v > max)
        v = max;
    *value = v;
    SetLong(v);
    return true;
}

bool yFixedText::ClampFloat(float* value, float min, float max, int minDecimals, int maxDecimals)
{
    float v = float(GetFloat());
    // Compares the bits, so even a change from 0 to -0 is reported, and a NaN in *value is
    // replaced by the parsed number.
    if (std::memcmp(&v, value, sizeof v) == 0 && v >= min && v <= max)
        return false;
    if (v < min)
        v = max < min ? max : min;
    else if (v > max)
        v = max;
    *value = v;
    SetFloat(v, minDecimals, maxDecimals);
    return true;
}

yMultiLineText::yMultiLineText() : firstLine(0)
{
}

int yMultiLineText::CountShownLines(const char* t)
{
    if (!t || !*t)
        return 1;
    // A line feed counts only if something follows it: "a\nb\n" gives 2 here but 3 from
    // GetLineCount. Null and empty texts give 1.
    int lines = 1;
    for (const char* p = t; *p; ++p)
        if (*p == '\n' && p[1])
            ++lines;
    return lines;
}

bool yMultiLineText::Create(yWindow* parentWindow, int x, int y, yToolsLook* toolsLook,
                            const char* initial, int maxChars, int first, int lines, int width,
                            int height, int insetLeft, int insetTop, uint32_t createFlags, int z,
                            yRegion* displayRegion)
{
    const char* t = initial ? initial : "";
    // lines only serves to choose a default height and is not stored; with a height given it has
    // no effect.
    firstLine = first;
    return CreateWithSize(
        parentWindow, x, y, toolsLook, initial, maxChars,
        width ? width : toolsLook->MultiLineTextWidth(t),
        height ? height : toolsLook->MultiLineTextHeight(lines ? lines : CountShownLines(t)),
        insetLeft < 0 ? toolsLook->MultiLineTextInsetX() : insetLeft,
        insetTop < 0 ? toolsLook->MultiLineTextInsetY() : insetTop, createFlags, z, displayRegion);
}

int yMultiLineText::GetLineCount() const
{
    int lines = 1;
    for (const char* p = GetText(); *p; ++p)
        lines += *p == '\n';
    return lines;
}

// The line is not checked against the text. Draw copes with both ends: a line past the end shows
// nothing, a negative one shows the text from its start.
void yMultiLineText::SetFirstLine(int line)
{
    if (line == firstLine)
        return;
    firstLine = line;
    Invalidate();
}

void yMultiLineText::Draw(yRegion* region)
{
    const char* p = GetText();
    // Moves p just behind the line feed number firstLine: with firstLine 2, "a\nb\nc" is drawn
    // from "c".
    for (int skipped = 0; skipped < firstLine && *p; ++p)
        skipped += *p == '\n';
    look->DrawMultiLineText(region, GetWidth(), GetHeight(), p, enabled);
}

bool yTitleText::Create(yWindow* parentWindow, int x, int y, yToolsLook* toolsLook,
                        const char* initial, int maxChars, int width, int height, int insetLeft,
                        int insetTop, uint32_t createFlags, int z, yRegion* displayRegion)
{
    const char* t = initial ? initial : "";
    return CreateWithSize(parentWindow, x, y, toolsLook, initial, maxChars,
                          width ? width : toolsLook->TitleTextWidth(t),
                          height ? height : toolsLook->TitleTextHeight(),
                          insetLeft < 0 ? toolsLook->TitleTextInsetX() : insetLeft,
                          insetTop < 0 ? toolsLook->TitleTextInsetY() : insetTop, createFlags, z,
                          displayRegion);
}

void yTitleText::Draw(yRegion* region)
{
    look->DrawTitleText(region, GetWidth(), GetText(), highlighted);
}

void yTitleText::StateChanged(int reason)
{
    // The highlight is the only state that Draw hands to the look for a title.
    if (reason == kButtonHighlightChanged)
        Invalidate();
}

bool yTextButton::Create(yWindow* parentWindow, int x, int y, yToolsLook* toolsLook,
                         const char* initial, int maxChars, int width, int height, int insetLeft,
                         int insetTop, uint32_t createFlags, int z, yRegion* displayRegion)
{
    const char* t = initial ? initial : "";
    return CreateWithSize(parentWindow, x, y, toolsLook, initial, maxChars,
                          width ? width : toolsLook->TextButtonWidth(t),
                          height ? height : toolsLook->TextButtonHeight(),
                          insetLeft < 0 ? toolsLook->TextButtonInsetX() : insetLeft,
                          insetTop < 0 ? toolsLook->TextButtonInsetY() : insetTop, createFlags, z,
                          displayRegion);
}

void yTextButton::Draw(yRegion* region)
{
    look->DrawTextButton(region, GetWidth(), GetHeight(), GetText(), enabled, highlighted, pressed);
}

// Repaints for any reason, since enabled, highlighted and pressed all change the button's look.
void yTextButton::StateChanged(int)
{
    Invalidate();
}
