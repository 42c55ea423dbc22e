/*
 * Lets the player choose a level and one or two players before a game starts. Create takes the
 * first choice from the held game or the settings record, then lays out a three-column grid of
 * level pictures with the player buttons and OK below. HandleInput collects the clicked flags of
 * the buttons, keeps level and players in step with the checked buttons, and sets result to 1 for
 * OK or 2 for Esc. The highest level in the settings record decides which levels may be chosen,
 * and typing a fixed key sequence raises it to the last level.
 */
#include "game/screens/VRNStartGameDlg.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <new>

#include "game/core/VRNApp.h"
#include "game/core/VRNConfig.h"
#include "game/core/VRNGame.h"
#include "game/core/VRNGameState.h"
#include "game/screens/VRNErrorBox.h"
#include "game/screens/VRNLevelIcons.h"
#include "game/screens/VRNLook.h"
#include "game/screens/VRNText.h"
#include "lib/base/yError.h"
#include "lib/base/yLanguage.h"
#include "lib/base/yNewInit.h"
#include "lib/gfx/yBitmap.h"
#include "lib/gfx/yColor.h"
#include "lib/gfx/yFontVBI.h"
#include "lib/gfx/yGraphics.h"
#include "lib/gfx/yRegion.h"
#include "lib/gui/yButtonHighlights.h"

namespace {

// Rounds halves upwards, also below zero: 2.5 gives 3 and -2.5 gives -2.
int Round(float v)
{
    return int(std::floor(v + 0.5f));
}

uint32_t Grey(yGraphics* gfx, uint8_t v)
{
    const yRGBColor c = {v, v, v, 255};
    return gfx->ColorToPixel(&c);
}

// The keys that open every level, each byte xor 0x5a: none is a hotkey of
// the dialog in either language.
const uint8_t kUnlock[VRNStartGameDlg::kHistory] = {0x2b, 0x2f, 0x33, 0x39, 0x31, 0x2d, 0x3b, 0x23};

}  // namespace

// The cast is unchecked, so this window may only ever be created as a child of a
// VRNSGMLevelButton, which holds all the state the picture needs.
void VRNSGMLevelButtonIco::Draw(yRegion* region)
{
    static_cast<VRNSGMLevelButton*>(GetParent())->DrawPicture(region);
}

VRNSGMLevelButton::VRNSGMLevelButton()
    : levelIndex(0),
      padX(0),
      padY(0),
      iconWidth(0),
      iconHeight(0),
      iconWindow(nullptr),
      numberFont(nullptr),
      available(false)
{
}

bool VRNSGMLevelButton::Create(yWindow* parent, int x, int y, VRNLook* look, int index)
{
    levelIndex = index;
    padX = 3 * look->RadioButtonInsetX() / 2;
    padY = 3 * look->RadioButtonInsetY() / 2;
    iconWidth = App.levelIcons->iconWidth;
    iconHeight = App.levelIcons->iconHeight;
    available = false;
    iconWindow = nullptr;
    numberFont = nullptr;
    if (!yRadioButton::Create(parent, x, y, look, "", 0, false, iconWidth + 2 * padX,
                              iconHeight + 2 * padY, -1, -1, 0, 0, nullptr))
        return false;
    iconWindow = NewInit<VRNSGMLevelButtonIco>([&](VRNSGMLevelButtonIco* w) {
        return w->Create(this, padX, padY, iconWidth, iconHeight, kWindowOwnBitmap, 0, nullptr);
    });
    // The font is made only when the icon window exists, so the one test of numberFont below
    // catches the failure of either.
    numberFont = iconWindow ? NewInit<yFontVBI>([](yFontVBI* f) {
        return f->Create(0, 8, 1.0f, 0.0f, 0.0f, true, 0.0f);
    })
                            : nullptr;
    if (!numberFont) {
        Close();
        return false;
    }
    return true;
}

void VRNSGMLevelButton::Close()
{
    if (numberFont) {
        numberFont->Done();
        delete numberFont;
        numberFont = nullptr;
    }
    iconWindow = nullptr;  // closed as a child
    yRadioButton::Close();
}

void VRNSGMLevelButton::SetChecked(bool on)
{
    // The comparison has to come before the base call, while checked still holds the old state.
    // The picture is a window of its own and shows the state in its frame and number, so it is
    // redrawn too.
    if (on != checked && iconWindow)
        iconWindow->Invalidate();
    yRadioButton::SetChecked(on);
}

void VRNSGMLevelButton::SetAvailable(bool on)
{
    if (on == available)
        return;
    available = on;
    if (iconWindow)
        iconWindow->Invalidate();
    Invalidate();
}

void VRNSGMLevelButton::DrawPicture(yRegion* region)
{
    yGraphics* gfx = region->GetDriver();
    const int iw = iconWidth, ih = iconHeight;
    const VRNLevelIcons* icons = App.levelIcons;
    if (levelIndex < icons->iconCount && icons->icons[levelIndex])
        region->PutBitmap(0, 0, icons->icons[levelIndex]);
    else
        region->Clear(Grey(gfx, 0));
    const uint32_t frame = Grey(gfx, checked ? 255 : 0);
    // The frame grows with the picture: 64 by 48 gives 2 and 2 pixels, and a tiny picture still
    // gets 1. The side strips leave out the top and bottom rows, since blending a corner twice
    // would make it stand out.
    const int fx = std::max(1, (iw + 16) / 32), fy = std::max(1, (ih + 12) / 24);
    region->BlendRect(0, 0, iw, fy, frame, 30.0f);
    region->BlendRect(0, fy, fx, ih - 2 * fy, frame, 30.0f);
    region->BlendRect(iw - fx, fy, fx, ih - 2 * fy, frame, 30.0f);
    region->BlendRect(0, ih - fy, iw, fy, frame, 30.0f);

    char number[16];
    snprintf(number, sizeof number, "%d", levelIndex + 1);
    // Sizes are given for a picture of 64 by 48 and scaled from there. The font size follows the
    // height alone, so the X scale sx / sy corrects the width when the proportions differ.
    const float sx = float(iw) / 64.0f, sy = float(ih) / 48.0f;
    numberFont->SetSize(Round(16.0f * sy));
    numberFont->SetXScale(sx / sy);
    numberFont->SetPixelSnap(false);
    // Thick dark strokes first, thin bright ones last: a glow.
    for (float t = 0.05f; t <= 1.0f; t += 0.05f) {
        // On a checked button of 64 by 48 the first pass has t = 0.05, a pen of 3.8 and a
        // brightness of about 47; near t = 1 the pen is almost 0 and the brightness about 100. The
        // hue alone tells an available level from a locked one.
        const float brightness = std::pow(t, 0.25f) * (checked ? 100.0f : 70.0f);
        const yHSVColor hsv = {available ? 120.0f : 330.0f, 100.0f, brightness, 255};
        numberFont->SetColor(gfx->HSVToPixel(&hsv));
        numberFont->SetPen((1.0f - t) * 4.0f * sx, (1.0f - t) * 4.0f * sy);
        numberFont->DrawString(region, Round(4.0f * sx), Round(4.0f * sy), number);
    }
}

VRNStartGameDlg::VRNStartGameDlg()
    : levelCount(0),
      levelButtons(nullptr),
      highlights(nullptr),
      singleButton(nullptr),
      twoButton(nullptr),
      okButton(nullptr),
      keyHistory(),
      result(0),
      players(1),
      level(1)
{
}

bool VRNStartGameDlg::Create(yWindow* parent)
{
    VRNLook* look = App.look;
    memset(keyHistory, 0, sizeof keyHistory);
    result = 0;
    levelButtons = nullptr;
    highlights = nullptr;
    singleButton = twoButton = nullptr;
    okButton = nullptr;
    levelCount = App.game->levelCount;
    // The held game comes from a save slot as it lay in the file: its
    // values are checked here, before they index anything.
    if (App.heldGame->valid) {
        level = App.heldGame->level;
        players = App.heldGame->players;
    } else {
        level = App.config->lastLevel;
        players = 1;
    }
    // Checked for both sources, as the settings record may also name a level this game does not
    // have. Afterwards level is in 1..levelCount, which lets HandleInput index levelButtons with
    // level - 1; with no levels at all it is 1 and that index is never used.
    if (players < 1 || players > 2)
        players = 1;
    if (level < 1 || level > levelCount)
        level = 1;

    if (!yDialog::Create(parent, 0, 0, look, kDialogTitle,
                         SelectTextEnDe("New Game", "Neues Spiel"), 0, 0, 0, 0, 0, 0, nullptr))
        return false;
    highlights =
        NewInit<yButtonHighlights>([](yButtonHighlights* h) { return h->Init(3, 10, false); });
    if (highlights && levelCount > 0) {
        // The empty parentheses set all pointers to null, so no entry is garbage while the loop
        // below is still filling the array.
        levelButtons = new (std::nothrow) VRNSGMLevelButton*[levelCount]();
        if (!levelButtons)
            OutOfMemory();
    }
    if (!highlights || (levelCount > 0 && !levelButtons)) {
        Close();
        return false;
    }
    const int mx = look->DialogMarginX(), my = look->DialogMarginY();
    int right = clientX + mx, bottom = clientY + my;
    for (int i = 0; i < levelCount; ++i) {
        // Levels fill the grid row by row: index 4, shown as level 5, lands in column 1 of row 1.
        // Each button is made at 0, 0 first because its own size is needed to place it.
        const int col = i % 3, row = i / 3;
        levelButtons[i] = NewInit<VRNSGMLevelButton>(
            [&](VRNSGMLevelButton* b) { return b->Create(this, 0, 0, look, i); });
        VRNSGMLevelButton* b = levelButtons[i];
        if (!b) {
            Close();
            return false;
        }
        b->Move(clientX + mx + col * (b->GetWidth() + mx),
                clientY + my + row * (b->GetHeight() + my));
        b->SetChecked(i + 1 == level);
        b->SetAvailable(i + 1 <= App.config->highestLevel);
        highlights->Add(b, uint8_t('1' + i), col, row);
        right = std::max(right, b->GetX2());
        bottom = std::max(bottom, b->GetY2());
    }
    // The number of level rows rounded up, which is also the first free row: 8 levels use rows 0
    // to 2, the player buttons row 3 and OK row 4.
    const int playerRow = (levelCount + 2) / 3;
    const int y = bottom + my;
    auto radio = [&](const char* label, bool on) {
        return NewInit<yRadioButton>([&](yRadioButton* r) {
            return r->Create(this, clientX + mx, y, look, label, 0, on, 0, 0, -1, -1, 0, 0,
                             nullptr);
        });
    };
    const char* singleLabel = SelectTextEnDe("\x11S\x10ingle Player",
                                             "\x11"
                                             "E\x10in Spieler");
    const char* twoLabel = SelectTextEnDe("\x11T\x10wo Player", "\x11Z\x10wei Spieler");
    singleButton = radio(singleLabel, players == 1);
    twoButton = singleButton ? radio(twoLabel, players == 2) : nullptr;
    if (!twoButton) {
        Close();
        return false;
    }
    // With fewer than three levels the row is narrower than both buttons.
    right = std::max(right, singleButton->GetX2() + mx + twoButton->GetWidth());
    // Ends the second button flush with the right edge of the widest row, whichever that is.
    twoButton->Move(right - twoButton->GetWidth(), y);
    // Two buttons share a row of three cells, so the first one takes columns 0 and 1. OK likewise
    // fills its whole row, which leaves no empty cell under any column.
    highlights->Add(singleButton, uint8_t(GetHotkey(singleLabel)), 0, playerRow);
    highlights->Add(singleButton, uint8_t(GetHotkey(singleLabel)), 1, playerRow);
    highlights->Add(twoButton, uint8_t(GetHotkey(twoLabel)), 2, playerRow);
    const char* okLabel = "\x11O\x10K";
    const int okY = y + singleButton->GetHeight() + my;
    okButton = NewInit<yTextButton>([&](yTextButton* b) {
        return b->Create(this, clientX + mx, okY, look, okLabel, 0, 0, 0, -1, -1, 0, 0, nullptr);
    });
    if (!okButton) {
        Close();
        return false;
    }
    for (int col = 0; col < 3; ++col)
        highlights->Add(okButton, uint8_t(GetHotkey(okLabel)), col, playerRow + 1);
    highlights->SetHighlight(0, playerRow + 1);
    // right is a window coordinate that already contains clientX, hence the subtraction; only the
    // margin on the far side is added.
    SetClientSize(right + mx - clientX, okButton->GetY2() + my - clientY);
    CenterOnParent(this);
    return true;
}

void VRNStartGameDlg::Close()
{
    // Only the array of pointers is freed here; deleting the buttons as well would destroy them
    // twice.
    delete[] levelButtons;  // the buttons close as children
    levelButtons = nullptr;
    if (highlights) {
        highlights->Done();
        delete highlights;
        highlights = nullptr;
    }
    singleButton = twoButton = nullptr;
    okButton = nullptr;
    yDialog::Close();
}

bool VRNStartGameDlg::HandleInput(int x, int y, bool inside, uint32_t buttons, bool* handled,
                                  int* key)
{
    if (!yDialog::HandleInput(x, y, inside, buttons, handled, key))
        return false;
    // Once an answer is given, level and players must stay as they are until the owner has read
    // them, so further input is swallowed.
    if (result) {
        *key = 0;
        *handled = true;
        return true;
    }
    highlights->HandleKey(key);
    const int k = *key;
    *key = 0;
    *handled = true;

    for (int i = 0; i < levelCount; ++i) {
        VRNSGMLevelButton* b = levelButtons[i];
        if (!b->clicked)
            continue;
        b->clicked = false;
        // The record decides here, not the button's available flag, which only changes the
        // picture. The text names the level before the clicked one: clicking level 5 has i = 4 and
        // asks for level 4.
        if (i + 1 > App.config->highestLevel) {
            char text[64];
            snprintf(text, sizeof text,
                     SelectTextEnDe("Solve level %d first", "L\xf6se zuerst Level %d"), i);
            // The box is a child of this dialog's parent, not of the dialog. It is deleted here
            // only if its Create fails; after a success no pointer to it is kept.
            auto* box = new (std::nothrow) VRNErrorBox;
            if (!box) {
                OutOfMemory();
                return false;
            }
            if (!box->Create(GetParent(), App.look, text,
                             SelectTextEnDe("Rule of the game", "Spielregel"))) {
                delete box;
                return false;
            }
        } else if (i + 1 != level) {
            // The old button must be unchecked before level changes, because level is the only
            // record of which one it was.
            levelButtons[level - 1]->SetChecked(false);
            level = i + 1;
            b->SetChecked(true);
        }
        // One level button is handled per call; the flag of another one would wait for the next
        // call.
        break;
    }
    if (singleButton->clicked) {
        singleButton->clicked = false;
        players = 1;
        twoButton->SetChecked(false);
        singleButton->SetChecked(true);
    } else if (twoButton->clicked) {
        twoButton->clicked = false;
        players = 2;
        singleButton->SetChecked(false);
        twoButton->SetChecked(true);
    }
    // A click on OK wins when Esc arrives in the same call.
    if (okButton->clicked) {
        okButton->clicked = false;
        result = 1;
    } else if (k == 27) {
        result = 2;
    }

    if (k != 0) {
        // Drops the oldest key at the front and frees the last place. The two ranges overlap, so
        // memcpy would not do.
        memmove(keyHistory, keyHistory + 1, kHistory - 1);
        // tolower is defined only for values of an unsigned char and EOF, so other key codes
        // bypass it and are cut to their low byte. Letters match in either case.
        keyHistory[kHistory - 1] = uint8_t(k >= 0 && k <= 255 ? tolower(k) : k);
        bool match = true;
        for (int i = 0; i < kHistory; ++i)
            match = match && keyHistory[i] == (kUnlock[i] ^ 0x5a);
        if (match) {
            // The new limit goes into the settings record, so it still holds after this dialog is
            // closed. The buttons are told separately, since they keep their own flag for drawing.
            App.config->highestLevel = uint8_t(levelCount);
            for (int i = 0; i < levelCount; ++i)
                levelButtons[i]->SetAvailable(true);
        }
    }
    return true;
}
