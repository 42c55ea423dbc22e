/*
 * Shows a wrapped message over a parent window with one OK button, and supplies the centring and
 * grid helpers that other dialogs use too. Create wraps the text, makes the base dialog, then
 * sizes it around the message and the button. Mouse and keys both end in the button's clicked
 * flag, which HandleInput turns into a delayed close.
 */
#include "game/screens/VRNErrorBox.h"

#include <cctype>
#include <cstring>
#include <memory>
#include <new>

#include "game/screens/VRNLook.h"
#include "game/screens/VRNText.h"
#include "lib/base/yError.h"
#include "lib/base/yLanguage.h"
#include "lib/base/yNewInit.h"
#include "lib/gui/yButtonHighlights.h"
#include "lib/gui/yFixedText.h"

// Call it after the window has its final size. A window 200 wide in a parent of 640 goes to x 220;
// without a parent it stays where it is.
void CenterOnParent(yWindow* window)
{
    if (yWindow* parent = window->GetParent())
        window->Move((parent->GetWidth() - window->GetWidth()) / 2,
                     (parent->GetHeight() - window->GetHeight()) / 2);
}

yButtonHighlights* MakeGrid(int cols)
{
    return NewInit<yButtonHighlights>(
        [cols](yButtonHighlights* h) { return h->Init(cols, 1, false); });
}

void ReleaseGrid(yButtonHighlights** highlights)
{
    if (*highlights) {
        (*highlights)->Done();
        delete *highlights;
        *highlights = nullptr;
    }
}

VRNErrorBox::VRNErrorBox() : okButton(nullptr)
{
}

bool VRNErrorBox::Create(yWindow* parent, VRNLook* look, const char* text, const char* titleText)
{
    okButton = nullptr;
    // Every cut inside a word adds a byte: at most one per 37 characters.
    const size_t length = strlen(text);
    // The 2 leaves room for the terminator: a text of 80 characters gets 80 + 2 + 2 = 84 bytes.
    // Wrapping comes before the base Create, so a failed allocation leaves no dialog to close.
    const size_t capacity = length + length / kMessageWidth + 2;
    std::unique_ptr<char[]> wrapped(new (std::nothrow) char[capacity]);
    if (!wrapped) {
        OutOfMemory();
        return false;
    }
    WrapText(text, wrapped.get(), kMessageWidth, int(capacity));
    if (!titleText)
        titleText = SelectTextEnDe("Error", "Fehler");
    if (!yDialog::Create(parent, 0, 0, look, kDialogTitle, titleText, 0, 0, 0, 0, 0, 0, nullptr))
        return false;
    const int mx = look->DialogMarginX(), my = look->DialogMarginY();
    auto* message = NewInit<yMultiLineText>([&](yMultiLineText* t) {
        return t->Create(this, clientX + mx, clientY + my, look, wrapped.get(), 0, 0, 0, 0, 0, -1,
                         -1, 0, 0, nullptr);
    });
    if (!message) {
        Close();
        return false;
    }
    const int tw = message->GetWidth(), th = message->GetHeight() + 2 * my;
    okButton = NewInit<yTextButton>([&](yTextButton* b) {
        return b->Create(this, 0, clientY + th, look, "\x11O\x10K", 0, 0, 0, -1, -1, 0, 0, nullptr);
    });
    if (!okButton) {
        Close();
        return false;
    }
    // This box has no highlight grid, so the button is highlighted directly and HandleInput checks
    // the keys itself.
    okButton->SetHighlighted(true);
    okButton->Move(clientX + mx + (tw - okButton->GetWidth()) / 2, clientY + th);
    SetClientSize(tw + 2 * mx, th + okButton->GetHeight() + my);
    CenterOnParent(this);
    return true;
}

bool VRNErrorBox::HandleInput(int x, int y, bool inside, uint32_t buttons, bool* handled, int* key)
{
    if (!yDialog::HandleInput(x, y, inside, buttons, handled, key))
        return false;
    // tolower is defined only for unsigned char values and EOF, so key codes outside 0 to 255 pass
    // unchanged. O and o both count.
    const int k = *key >= 0 && *key <= 255 ? tolower(*key) : *key;
    *key = 0;
    *handled = true;
    if (k == 'o' || k == 13 || k == ' ' || k == 27)
        okButton->Click();
    if (okButton->clicked) {
        okButton->clicked = false;
        // The close is put off because this code still runs inside the box's own input call.
        CloseLater();
    }
    return true;
}
