/*
 * Offers the two sound settings as a group of text buttons and writes the choice straight into the
 * caller's record. The index of a button is the value stored in soundDriver, so the order of the
 * labels in Create must not change on its own. The record is borrowed and has to outlive the menu.
 */
#include "game/screens/VRNSoundMenu.h"

#include "game/core/VRNConfig.h"
#include "game/screens/VRNErrorBox.h"
#include "game/screens/VRNLook.h"
#include "game/screens/VRNText.h"
#include "lib/base/yLanguage.h"
#include "lib/base/yNewInit.h"
#include "lib/gui/yButtonHighlights.h"
#include "lib/gui/yFixedText.h"
#include "lib/gui/yToolsLook.h"

VRNSoundMenu::VRNSoundMenu() : config(nullptr), highlights(nullptr)
{
}

bool VRNSoundMenu::Create(yWindow* parent, VRNLook* menuLook, VRNConfig* record)
{
    config = record;
    highlights = nullptr;
    const char* texts[2] = {SelectTextEnDe("\x11"
                                           "1\x10 - No Sound",
                                           "\x11"
                                           "1\x10 - Kein Sound"),
                            "\x11"
                            "2\x10 - 16 Bit Sound"};
    if (!yTextButtonGroup::Create(parent, 0, 0, menuLook, 2, texts, kDialogTitle, "Sound", -1, -1,
                                  0, 0, nullptr))
        return false;
    highlights =
        NewInit<yButtonHighlights>([](yButtonHighlights* h) { return h->Init(40, 1, false); });
    if (!highlights) {
        Close();
        return false;
    }
    for (int i = 0; i < 2; ++i)
        highlights->Add(buttons[i], uint8_t(GetHotkey(texts[i])), -1, -1);
    // A record can hold a number that has no button here; then no line is highlighted and the
    // value stays until the user picks one.
    if (config->soundDriver < 2)
        highlights->SetHighlight(config->soundDriver, 0);
    CenterOnParent(this);
    return true;
}

void VRNSoundMenu::Close()
{
    if (highlights) {
        highlights->Done();
        delete highlights;
        highlights = nullptr;
    }
    yTextButtonGroup::Close();
}

bool VRNSoundMenu::HandleInput(int x, int y, bool inside, uint32_t mouse, bool* handled, int* key)
{
    if (!yDialog::HandleInput(x, y, inside, mouse, handled, key))
        return false;
    highlights->HandleKey(key);
    const int k = *key;
    *key = 0;
    *handled = true;
    // After CloseLater the menu can still receive input; this keeps a late click from changing the
    // record again.
    if (IsClosing())
        return true;
    const int clicked = TakeClicked();
    // Clicking the first line gives 0 and stores 0; Esc alone leaves clicked negative, so the menu
    // closes with soundDriver unchanged.
    if (clicked >= 0)
        config->soundDriver = uint8_t(clicked);
    if (clicked >= 0 || k == 27) {
        RestoreActivation();
        CloseLater();
    }
    return true;
}
