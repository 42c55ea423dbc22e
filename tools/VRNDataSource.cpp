/*
 * Splits a text file into lines of blank-separated words and turns single words into checked
 * values. After Open, the caller loops on NextLine and reads the current line's words through the
 * other methods. The value readers index the words directly, so Words has to confirm the count
 * first. Failures set an error text and the failed flag, after which NextLine returns no more
 * lines.
 */
#include "tools/VRNDataSource.h"

#include <cerrno>
#include <cmath>
#include <cstdarg>
#include <cstdlib>
#include <cstring>

#include "lib/base/yError.h"
#include "lib/res/yRes.h"

VRNDataSource::~VRNDataSource()
{
    if (file)
        fclose(file);
}

bool VRNDataSource::Open(const std::string& sourcePath)
{
    path = sourcePath;
    // NextLine counts before parsing, so the first line is 1.
    line = 0;
    file = fopen(path.c_str(), "r");
    if (!file) {
        SetErrorF("can not open %s (%s)\n", path.c_str(), strerror(errno));
        failed = true;
        return false;
    }
    return true;
}

bool VRNDataSource::NextLine()
{
    words.clear();
    starts.clear();
    if (!file || failed)
        return false;
    for (;;) {
        text.clear();
        int c;
        // Tells an empty line from the end of the file, and lets a last line without a newline
        // still count.
        bool any = false;
        while ((c = fgetc(file)) != EOF) {
            any = true;
            if (c == '\n')
                break;
            text += static_cast<char>(c);
        }
        if (!any) {
            if (ferror(file))
                return Fail("read error");
            return false;
        }
        line++;
        size_t at = 0;
        while (at < text.size()) {
            // A carriage return counts as a blank, so files with CRLF line ends read the same.
            while (at < text.size() && (text[at] == ' ' || text[at] == '\t' || text[at] == '\r'))
                at++;
            if (at >= text.size())
                break;
            size_t from = at;
            while (at < text.size() && text[at] != ' ' && text[at] != '\t' && text[at] != '\r')
                at++;
            words.push_back(text.substr(from, at - from));
            starts.push_back(from);
        }
        // Only a # at the start of the first word marks a comment; later ones are ordinary words.
        // Skipped lines were still counted, so error positions stay right.
        if (!words.empty() && words[0][0] != '#')
            return true;
        words.clear();
        starts.clear();
    }
}

std::string VRNDataSource::Rest(size_t i) const
{
    if (i >= words.size())
        return "";
    // Cut from the raw line, so the spacing between words survives, unlike when joining them
    // again.
    std::string rest = text.substr(starts[i]);
    while (!rest.empty() && (rest.back() == ' ' || rest.back() == '\t' || rest.back() == '\r'))
        rest.pop_back();
    return rest;
}

bool VRNDataSource::FailArgs(int at, const char* format, va_list args)
{
    // Longer reasons are cut to 399 characters. Formatting here first matters when an argument is
    // GetError()'s text, which SetErrorF is about to replace.
    char reason[400];
    vsnprintf(reason, sizeof reason, format, args);
    // Passed-on error texts may end in a newline, which would double the one added below.
    size_t n = strlen(reason);
    if (n && reason[n - 1] == '\n')
        reason[n - 1] = 0;
    SetErrorF("%s:%d: %s\n", path.c_str(), at, reason);
    failed = true;
    return false;
}

bool VRNDataSource::Fail(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    FailArgs(line, format, args);
    va_end(args);
    return false;
}

bool VRNDataSource::FailAt(int at, const char* format, ...)
{
    va_list args;
    va_start(args, format);
    FailArgs(at, format, args);
    va_end(args);
    return false;
}

// Both limits include the keyword, while the messages leave it out. Needs a current line, as
// words[0] is read.
bool VRNDataSource::Words(size_t least, size_t most)
{
    if (words.size() < least)
        return Fail("'%s' needs %zu more word(s)", words[0].c_str(), least - words.size());
    if (words.size() > most)
        return Fail("'%s' takes at most %zu word(s), found %zu", words[0].c_str(), most - 1,
                    words.size() - 1);
    return true;
}

bool VRNDataSource::Int(size_t i, long lo, long hi, long* out)
{
    const char* text = words[i].c_str();
    char* end;
    // strtol sets errno only on failure, so an old value would look like one.
    errno = 0;
    // Base 0 takes prefixes: 0x10 is 16 and 010 is 8.
    long value = strtol(text, &end, 0);
    if (end == text || *end || errno)
        return Fail("'%s' is not a whole number", text);
    if (value < lo || value > hi)
        return Fail("%ld is outside %ld..%ld", value, lo, hi);
    *out = value;
    return true;
}

bool VRNDataSource::Float(size_t i, float* out, float lo, float hi)
{
    const char* text = words[i].c_str();
    char* end;
    errno = 0;
    float value = strtof(text, &end);
    // Trailing characters fail, as in "1.5x", and so do "inf" and "nan", which strtof itself
    // accepts.
    if (end == text || *end || errno || !std::isfinite(value))
        return Fail("'%s' is not a number", text);
    if (value < lo || value > hi)
        return Fail("%g is outside %g..%g", double(value), double(lo), double(hi));
    *out = value;
    return true;
}

bool VRNDataSource::Name(size_t i, std::string* out)
{
    const std::string& name = words[i];
    if (name.size() > static_cast<size_t>(kMaxResName))
        return Fail("name '%s' is longer than %d characters", name.c_str(), kMaxResName);
    for (char c : name) {
        if (!((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_'))
            return Fail("name '%s' may hold only a-z, 0-9 and '_'", name.c_str());
    }
    *out = name;
    return true;
}

bool VRNDataSource::Rgb(size_t i, int* r, int* g, int* b)
{
    long v[3];
    // The results are written only once all three words have passed.
    for (int k = 0; k < 3; k++) {
        if (!Int(i + static_cast<size_t>(k), 0, 255, &v[k]))
            return false;
    }
    *r = static_cast<int>(v[0]);
    *g = static_cast<int>(v[1]);
    *b = static_cast<int>(v[2]);
    return true;
}

std::string Format(const char* format, ...)
{
    // Text beyond 511 characters is cut off.
    char text[512];
    va_list args;
    va_start(args, format);
    vsnprintf(text, sizeof text, format, args);
    va_end(args);
    return text;
}
