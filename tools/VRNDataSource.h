// A content source of the data builder: a text file read line by line into
// blank-separated words. Blank lines and lines starting with '#' are skipped.
// Every mistake is reported with the file, the line and the reason.
#pragma once

#include <cstdarg>
#include <cstdio>
#include <string>
#include <vector>

// The largest magnitude of a number in the content (lengths in cm, factors,
// coordinates): anything larger is a mistake in the source.
constexpr float kMaxNumber = 1e7f;

class VRNDataSource {
public:
    VRNDataSource() = default;
    ~VRNDataSource();
    VRNDataSource(const VRNDataSource&) = delete;
    VRNDataSource& operator=(const VRNDataSource&) = delete;

    bool Open(const std::string& path);
    // The next line with words; false at the end or on a read failure
    // (failed is set then).
    bool NextLine();

    // Sets "<file>:<line>: <reason>\n" as the error text; returns false.
    bool Fail(const char* format, ...) __attribute__((format(printf, 2, 3)));
    // As Fail, for an earlier line of the file.
    bool FailAt(int at, const char* format, ...) __attribute__((format(printf, 3, 4)));
    // Checks the count of words (the line's keyword included).
    bool Words(size_t least, size_t most);
    bool Int(size_t i, long lo, long hi, long* out);
    bool Float(size_t i, float* out, float lo = -kMaxNumber, float hi = kMaxNumber);
    // A resource name: lower case letters, digits and '_', at most 62.
    bool Name(size_t i, std::string* out);
    // A byte 0..255 by index: "r g b" as three words.
    bool Rgb(size_t i, int* r, int* g, int* b);

    // The line's text from word i on, as written (inner blanks kept).
    std::string Rest(size_t i) const;

    std::string path;
    int line = 0;
    std::vector<std::string> words;
    std::vector<size_t> starts;  // of each word in text
    std::string text;
    bool failed = false;

private:
    bool FailArgs(int at, const char* format, va_list args);

    FILE* file = nullptr;
};

// printf into a string, for the data tools' summaries and messages (at most
// 511 characters).
std::string Format(const char* format, ...) __attribute__((format(printf, 1, 2)));
