// A dialog showing a multi-line text that fills its client area, kept in
// step with its vertical scroll bar (when the style has one).
#pragma once

#include <cstdint>

#include "lib/gui/yDialog.h"

class yMultiLineText;

class yMLTextWindow : public yDialog {
public:
    yMLTextWindow();
    // A minWidth or minHeight given (not 0) sizes the dialog instead of the text.
    bool Create(yWindow* parent, int x, int y, yToolsLook* look, uint32_t style, const char* title,
                const char* text, int maxLength, int firstLine, int lines, int minWidth,
                int minHeight, uint32_t flags, int level, yRegion* display);
    bool HandleInput(int x, int y, bool inside, uint32_t buttons, bool* handled, int* key) override;

    int GetFirstLine();
    void SetFirstLine(int line);
    int GetLineCount();
    const char* GetText();
    int GetMaxLength();
    void SetText(const char* text);
    void AppendText(const char* text);

    yMultiLineText* text;

private:
    void Sync();
};
