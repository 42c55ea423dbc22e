/*
 * Shows a multi-line text in the client area of a dialog and keeps it in step with the dialog's
 * size and vertical scroll bar. Changes made through the methods go from the text to the bar in
 * Sync; scrolling by the user goes from the bar to the text in HandleInput.
 */
#include "lib/gui/yMLTextWindow.h"

#include <algorithm>

#include "lib/base/yError.h"
#include "lib/base/yNewInit.h"
#include "lib/gui/yFixedText.h"
#include "lib/gui/yScrollBar.h"
#include "lib/gui/yToolsLook.h"

yMLTextWindow::yMLTextWindow() : text(nullptr)
{
}

bool yMLTextWindow::Create(yWindow* parentWindow, int x, int y, yToolsLook* toolsLook,
                           uint32_t dialogStyle, const char* titleText, const char* initial,
                           int maxLength, int firstLine, int lines, int minWidth, int minHeight,
                           uint32_t createFlags, int z, yRegion* displayRegion)
{
    text = nullptr;
    const char* t = initial ? initial : "";
    // A given minimum replaces the measurement of the text in that direction, and yDialog applies
    // it to the outer size.
    const int wantWidth = minWidth ? 0 : toolsLook->MultiLineTextWidth(t);
    const int wantHeight =
        minHeight
            ? 0
            : toolsLook->MultiLineTextHeight(lines ? lines : yMultiLineText::CountShownLines(t));
    if (!yDialog::Create(parentWindow, x, y, toolsLook, dialogStyle, titleText, wantWidth,
                         wantHeight, minWidth, minHeight, createFlags, z, displayRegion))
        return false;
    text = NewInit<yMultiLineText>([&](yMultiLineText* inner) {
        // A width or height of 0 would make the text choose its own default size, hence the lower
        // bound of 1.
        return inner->Create(this, clientX, clientY, look, t, maxLength, firstLine, 0,
                             std::max(clientWidth, 1), std::max(clientHeight, 1), -1, -1, 0, 0,
                             nullptr);
    });
    if (!text) {
        Close();
        return false;
    }
    Sync();
    return true;
}

void yMLTextWindow::Sync()
{
    if (!verticalBar || !text)
        return;
    // The last line can scroll up to the top, so ten lines give a maximum of 9.
    verticalBar->SetMaximum(text->GetLineCount() - 1);
    verticalBar->SetPosition(text->GetFirstLine());
    verticalBar->step = 1;
    // A client height of 100 with lines of 12 pages by 8; an area lower than one line still pages
    // by 1.
    verticalBar->pageStep = std::max(1, clientHeight / look->MultiLineTextHeight(1));
}

bool yMLTextWindow::HandleInput(int x, int y, bool inside, uint32_t buttons, bool* handled,
                                int* key)
{
    if (!yDialog::HandleInput(x, y, inside, buttons, handled, key))
        return false;
    if (!text)
        return true;
    // Checked after yDialog::HandleInput, which may have changed the client size through the grip
    // or the maximize button, so the text follows in the same call.
    if (text->GetWidth() != clientWidth || text->GetHeight() != clientHeight) {
        text->Resize(clientWidth, clientHeight);
        Sync();
    }
    if (verticalBar && verticalBar->GetPosition() != text->GetFirstLine())
        text->SetFirstLine(verticalBar->GetPosition());
    return true;
}

int yMLTextWindow::GetFirstLine()
{
    return text ? text->GetFirstLine() : 0;
}

void yMLTextWindow::SetFirstLine(int line)
{
    if (!text)
        return;
    text->SetFirstLine(line);
    // Without this the next HandleInput would find the bar at its old position and scroll the text
    // back.
    Sync();
}

int yMLTextWindow::GetLineCount()
{
    return text ? text->GetLineCount() : 0;
}

// Points into the text's own buffer, which SetText and AppendText change in place and which is
// freed when the text closes.
const char* yMLTextWindow::GetText()
{
    return text ? text->GetText() : "";
}

int yMLTextWindow::GetMaxLength()
{
    return text ? text->GetMaxLength() : 0;
}

void yMLTextWindow::SetText(const char* newText)
{
    if (!text)
        return;
    text->SetText(newText);
    // The line count may have changed, and with it the range of the bar; the first line shown is
    // kept.
    Sync();
}

void yMLTextWindow::AppendText(const char* more)
{
    if (!text)
        return;
    text->AppendText(more);
    Sync();
}
