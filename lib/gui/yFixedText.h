// Text widgets: a label, a multi-line label, a dialog title and a text
// button. Each owns its text buffer and asks its look for sizes and pixels.
// A width or height of 0 and insets below 0 take the look's default.
#pragma once

#include <cstdint>

#include "lib/gui/yButton.h"

class yToolsLook;

class yFixedText : public yButton {
public:
    yFixedText();

    // The buffer holds max(maxLength, strlen(text)) characters.
    bool Create(yWindow* parent, int x, int y, yToolsLook* look, const char* text, int maxLength,
                int width, int height, int insetX, int insetY, uint32_t flags, int level,
                yRegion* display);
    void Close() override;
    void Draw(yRegion* region) override;
    void StateChanged(int reason) override;

    // Copies at most maxLength characters; marks only a changed text.
    void SetText(const char* text);
    void AppendText(const char* text);
    const char* GetText() const { return text ? text : ""; }
    int GetMaxLength() const { return maxLength; }

    int GetInt();
    long GetLong();
    double GetFloat();
    void SetInt(int value);
    void SetLong(long value);
    // Printed with maxDecimals (0..20) decimals; trailing zeros beyond
    // minDecimals are cut, and the point when no decimal remains.
    void SetFloat(float value, int minDecimals, int maxDecimals);
    // Reads the text; when it differs from *value or lies outside min..max,
    // stores the clamped number in *value and the text and returns true.
    bool ClampInt(int* value, int min, int max);
    bool ClampLong(long* value, long min, long max);
    bool ClampFloat(float* value, float min, float max, int minDecimals, int maxDecimals);

    yToolsLook* look;

protected:
    // Allocates the buffer and creates the button with the sizes as given.
    bool CreateWithSize(yWindow* parent, int x, int y, yToolsLook* look, const char* text,
                        int maxLength, int width, int height, int insetX, int insetY,
                        uint32_t flags, int level, yRegion* display);
    int Length() const;

    char* text;
    int maxLength;
};

class yMultiLineText : public yFixedText {
public:
    yMultiLineText();
    // lines 0: as many lines as the text has (a final line feed starts none).
    bool Create(yWindow* parent, int x, int y, yToolsLook* look, const char* text, int maxLength,
                int firstLine, int lines, int width, int height, int insetX, int insetY,
                uint32_t flags, int level, yRegion* display);
    void Draw(yRegion* region) override;

    int GetLineCount() const;  // 1 + the line feeds
    int GetFirstLine() const { return firstLine; }
    void SetFirstLine(int line);

    // Lines of a text, a final line feed starting none (at least 1).
    static int CountShownLines(const char* text);

    int firstLine;
};

class yTitleText : public yFixedText {
public:
    bool Create(yWindow* parent, int x, int y, yToolsLook* look, const char* text, int maxLength,
                int width, int height, int insetX, int insetY, uint32_t flags, int level,
                yRegion* display);
    void Draw(yRegion* region) override;
    void StateChanged(int reason) override;
};

class yTextButton : public yFixedText {
public:
    bool Create(yWindow* parent, int x, int y, yToolsLook* look, const char* text, int maxLength,
                int width, int height, int insetX, int insetY, uint32_t flags, int level,
                yRegion* display);
    void Draw(yRegion* region) override;
    void StateChanged(int reason) override;
};
