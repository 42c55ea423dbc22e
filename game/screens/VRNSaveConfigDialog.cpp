/*
 * Asks whether a new save file may be created and shows its path in the text. Create builds the
 * whole message in a temporary buffer, lets the text window measure it, and then places the
 * buttons and sizes the dialog from that measure. HandleInput turns a click on either button into
 * a value in result and does nothing else with it, so the dialog stays up until its owner acts.
 * Close may run on a half-built dialog, because Create calls it when a later step fails.
 */
#include "game/screens/VRNSaveConfigDialog.h"

#include <cstdio>
#include <cstring>
#include <memory>
#include <new>

#include "game/screens/VRNErrorBox.h"
#include "game/screens/VRNLook.h"
#include "game/screens/VRNText.h"
#include "lib/base/yError.h"
#include "lib/base/yLanguage.h"
#include "lib/base/yNewInit.h"
#include "lib/gui/yButtonHighlights.h"
#include "lib/gui/yFixedText.h"

VRNSaveConfigDialog::VRNSaveConfigDialog()
    : okButton(nullptr), cancelButton(nullptr), highlights(nullptr), result(0)
{
}

bool VRNSaveConfigDialog::Create(yWindow* parent, VRNLook* look, const char* path)
{
    okButton = cancelButton = nullptr;
    highlights = nullptr;
    result = 0;
    const char* intro = SelectTextEnDe("Options and games will be\nsaved to:\n\n",
                                       "Einstellungen und Spiele\nwerden gespeichert in:\n\n");
    // The literal is split after \xfc because a hex escape takes every hex digit that follows, and
    // the c of the next letters is one.
    const char* outro = SelectTextEnDe("\n\nPress OK to create this file.",
                                       "\n\nDr\xfc"
                                       "cken Sie OK um diese\nDatei herzustellen.");
    // The path in lines of 37, each line switched to the highlight font.
    const size_t length = strlen(path);
    // Must cover what the unchecked sprintf and memcpy calls below write: both texts, the path,
    // two bytes per line break, the two font switches and the final zero. A path of 80 breaks
    // twice, so it needs 4 + 2 + 1 = 7 extra bytes, and 2 * (80 / 37 + 1) + 2 reserves 8. Any byte
    // added to the message must be added here too.
    const size_t capacity =
        strlen(intro) + length + 2 * (length / kMessageWidth + 1) + strlen(outro) + 2;
    std::unique_ptr<char[]> message(new (std::nothrow) char[capacity]);
    if (!message) {
        OutOfMemory();
        return false;
    }
    char* out = message.get();
    out += sprintf(out, "%s%c", intro, kHotkeyOn);
    const char* rest = path;
    // The test is strictly greater, so a path of exactly 74 gives two full lines and no empty
    // third one. The remainder, which may be the whole path, is written by the sprintf after the
    // loop.
    for (; strlen(rest) > size_t(kMessageWidth); rest += kMessageWidth) {
        memcpy(out, rest, kMessageWidth);
        out += kMessageWidth;
        *out++ = '\n';
        *out++ = kHotkeyOn;
    }
    sprintf(out, "%s%c%s", rest, kHotkeyOff, outro);

    if (!yDialog::Create(parent, 0, 0, look, kDialogTitle,
                         SelectTextEnDe("Creating Save File", "Erstelle Speicher-Datei"), 0, 0, 0,
                         0, 0, 0, nullptr))
        return false;
    highlights =
        NewInit<yButtonHighlights>([](yButtonHighlights* h) { return h->Init(40, 1, false); });
    if (!highlights) {
        Close();
        return false;
    }
    const int mx = look->DialogMarginX(), my = look->DialogMarginY();
    auto* text = NewInit<yMultiLineText>([&](yMultiLineText* t) {
        return t->Create(this, clientX + mx, clientY + my, look, message.get(), 0, 0, 0, 0, 0, -1,
                         -1, 0, 0, nullptr);
    });
    if (!text) {
        Close();
        return false;
    }
    // th holds the margin above the text and the one below it, so clientY + th is the top of the
    // button row.
    const int tw = text->GetWidth(), th = text->GetHeight() + 2 * my;
    const char* okLabel = "\x11O\x10K";
    const char* cancelLabel = SelectTextEnDe(
        "\x11"
        "C\x10"
        "ancel",
        "\x11"
        "A\x10"
        "bbruch");
    auto button = [&](const char* label) {
        return NewInit<yTextButton>([&](yTextButton* b) {
            return b->Create(this, clientX + mx, clientY + th, look, label, 0, 0, 0, -1, -1, 0, 0,
                             nullptr);
        });
    };
    okButton = button(okLabel);
    if (!okButton) {
        Close();
        return false;
    }
    highlights->Add(okButton, uint8_t(GetHotkey(okLabel)), -1, -1);
    cancelButton = button(cancelLabel);
    if (!cancelButton) {
        Close();
        return false;
    }
    highlights->Add(cancelButton, uint8_t(GetHotkey(cancelLabel)), -1, -1);
    // Cancel's width depends on its label and is known only once it exists, so it is created at
    // the left and then moved until its right edge meets that of the text.
    cancelButton->Move(clientX + mx + tw - cancelButton->GetWidth(), clientY + th);
    highlights->SetHighlight(0, 0);
    SetClientSize(tw + 2 * mx, th + look->TextButtonHeight() + my);
    CenterOnParent(this);
    return true;
}

void VRNSaveConfigDialog::Close()
{
    // highlights is still null when Create fails early, and is set to null here so that a second
    // Close does not delete it again.
    if (highlights) {
        highlights->Done();
        delete highlights;
        highlights = nullptr;
    }
    okButton = cancelButton = nullptr;
    yDialog::Close();
}

bool VRNSaveConfigDialog::HandleInput(int x, int y, bool inside, uint32_t buttons, bool* handled,
                                      int* key)
{
    if (!yDialog::HandleInput(x, y, inside, buttons, handled, key))
        return false;
    highlights->HandleKey(key);
    // Clearing clicked makes each click count once. The key is wiped below whatever it was, so
    // nothing typed here travels on to other windows.
    if (okButton->clicked) {
        okButton->clicked = false;
        result = 1;
    } else if (cancelButton->clicked) {
        cancelButton->clicked = false;
        result = 2;
    }
    *key = 0;
    *handled = true;
    return true;
}
