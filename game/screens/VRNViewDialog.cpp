/*
 * Lets the player step three settings of a VRNConfig record and shows each new value at once.
 * Create has to succeed first: it keeps the record pointer, builds the buttons and labels and
 * fills in the texts. After that HandleInput drives everything: the base dialog and the highlights
 * deal with mouse and keys, then each button's clicked flag is taken, the matching Step function
 * computes the value, the record is written and the matching Show method redraws the label. No
 * copy of the old values is kept, so leaving with Escape keeps the changes too.
 */
#include "game/screens/VRNViewDialog.h"

#include <algorithm>
#include <cstdio>

#include "game/core/VRNConfig.h"
#include "game/core/VRNGraphicsMode.h"
#include "game/screens/VRNErrorBox.h"
#include "game/screens/VRNLook.h"
#include "game/screens/VRNModeMenus.h"
#include "game/screens/VRNText.h"
#include "lib/base/yLanguage.h"
#include "lib/base/yNewInit.h"
#include "lib/dev/yKeyboard.h"
#include "lib/gui/yButtonHighlights.h"
#include "lib/gui/yFixedText.h"
#include "lib/gui/yToolsLook.h"

namespace {

// True when the configured graphics mode has the texture filter flag. It decides both whether the
// filter row is enabled and what ShowFilter prints.
bool ModeFilters(const VRNConfig* config)
{
    // An empty mode table has no row to index, so it counts as not filtering.
    if (GraphicsModes.count <= 0)
        return false;
    return (GraphicsModes.rows[ModeRowIn(GraphicsModes, config->graphicsMode)].flags &
            kModeTextureFilter) != 0;
}

}  // namespace

// Worked in int, then clamped: a stored byte near its top never wraps.
int StepWindowSize(int percent, bool up)
{
    return std::clamp(percent + (up ? 10 : -10), 40, 100);
}

// The step size depends on the direction at exactly 500: up gives 600, down gives 450. Coming down
// from 600 lands on 500 again, so the same values are met both ways. At the ends the clamp holds
// the value: 1500 up stays 1500, and 50 down gives 0, clamped to 50.
int StepVisibility(int metres, bool up)
{
    const int step = up ? (metres < 500 ? 50 : 100) : (metres <= 500 ? -50 : -100);
    return std::clamp(metres + step, 50, 1500);
}

// Any value outside 0 to 2 is brought back into range by one step: 7 goes to 2 upwards and to 0
// downwards.
int StepTextureFilter(int filter, bool up)
{
    if (up)
        return filter == 0 ? 1 : 2;
    return filter == 2 ? 1 : 0;
}

VRNViewDialog::VRNViewDialog()
    : okButton(nullptr),
      sizePlus(nullptr),
      sizeMinus(nullptr),
      distancePlus(nullptr),
      distanceMinus(nullptr),
      filterPlus(nullptr),
      filterMinus(nullptr),
      sizeLabel(nullptr),
      distanceLabel(nullptr),
      filterLabel(nullptr),
      highlights(nullptr),
      config(nullptr)
{
}

// Returns false with the dialog closed again if a part cannot be made. The record is not copied,
// so it must outlive the dialog.
bool VRNViewDialog::Create(yWindow* parent, VRNLook* dialogLook, VRNConfig* record)
{
    // The pointers are reset before the base Create, so Close finds either null or a finished
    // object at whatever point the building stops.
    config = record;
    okButton = sizePlus = sizeMinus = distancePlus = distanceMinus = filterPlus = filterMinus =
        nullptr;
    sizeLabel = distanceLabel = filterLabel = nullptr;
    highlights = nullptr;
    if (!yDialog::Create(parent, 0, 0, dialogLook, kDialogTitle, SelectTextEnDe("View", "Ansicht"),
                         0, 0, 0, 0, 0, 0, nullptr))
        return false;
    // Two columns by four rows: minus and plus for each setting, then OK in the last row.
    highlights =
        NewInit<yButtonHighlights>([](yButtonHighlights* h) { return h->Init(2, 4, false); });
    if (!highlights) {
        Close();
        return false;
    }
    const int mx = look->DialogMarginX(), my = look->DialogMarginY();
    const int bh = look->TextButtonHeight();
    // The longest label text sets the width of the label column, so the buttons line up in all
    // three rows and stay put when a value changes.
    const char* widest = SelectTextEnDe("Texture Filter: Medium", "Texturfilter: Mittel");
    const int lw = look->FixedTextWidth(widest);
    // Moves a label down to the middle of its button: with a button height of 20 and a text height
    // of 12 it is 4.
    const int off = (bh - look->FixedTextHeight()) / 2;
    auto* note = NewInit<yMultiLineText>([&](yMultiLineText* t) {
        return t->Create(this, clientX + mx, clientY + my, look,
                         SelectTextEnDe("Note: you can set these options\nwhile playing, with "
                                        "keys F2-F7.",
                                        "Hinweis: Sie k\xf6nnen diese\nEinstellung w\xe4hrend des "
                                        "Spiels\nmit den Tasten F2 bis F7 \xe4ndern."),
                         0, 0, 0, 0, 0, -1, -1, 0, 0, nullptr);
    });
    if (!note) {
        Close();
        return false;
    }
    auto button = [&](const char* text, int x, int y) {
        return NewInit<yTextButton>([&](yTextButton* b) {
            return b->Create(this, x, y, look, text, 0, 0, 0, -1, -1, 0, 0, nullptr);
        });
    };
    auto label = [&](int y) {
        return NewInit<yFixedText>([&](yFixedText* t) {
            return t->Create(this, clientX + mx, y + off, look, widest, 20, lw, 0, -1, -1, 0, 0,
                             nullptr);
        });
    };
    // Ties each row's member pointers to its two keys, F2 and F3 for the size up to F6 and F7 for
    // the filter, so one loop can build all rows.
    struct Row {
        yTextButton** minus;
        yTextButton** plus;
        yFixedText** label;
        uint8_t minusKey, plusKey;
    } rows[] = {{&sizeMinus, &sizePlus, &sizeLabel, kKeyF1 + 1, kKeyF1 + 2},
                {&distanceMinus, &distancePlus, &distanceLabel, kKeyF1 + 3, kKeyF1 + 4},
                {&filterMinus, &filterPlus, &filterLabel, kKeyF1 + 5, kKeyF1 + 6}};
    // The note starts one margin below the client top, so two margins are added to leave one free
    // beneath it. After the loop y is the top of the OK row.
    int y = clientY + note->GetHeight() + 2 * my;
    for (int r = 0; r < 3; ++r, y += bh + my) {
        *rows[r].minus = button("-", clientX + 2 * mx + lw, y);
        *rows[r].plus = *rows[r].minus ? button("+", (*rows[r].minus)->GetX2() + mx, y) : nullptr;
        *rows[r].label = *rows[r].plus ? label(y) : nullptr;
        // Each part is made only if the one before it succeeded, so a null label stands for a
        // failure of any of the three.
        if (!*rows[r].label) {
            Close();
            return false;
        }
        highlights->Add(*rows[r].minus, rows[r].minusKey, 0, r);
        highlights->Add(*rows[r].plus, rows[r].plusKey, 1, r);
    }
    // Content width without the outer margins. With clientX 4, mx 8 and a plus button ending at
    // 212, the rows need 200; a wider note wins.
    const int content = std::max(note->GetWidth(), distancePlus->GetX2() - clientX - mx);
    const char* okLabel = "\x11O\x10K";
    // Placed at x 0 for now, because its width must be known before it can be centred.
    okButton = button(okLabel, 0, y);
    if (!okButton) {
        Close();
        return false;
    }
    okButton->Move(clientX + mx + (content - okButton->GetWidth()) / 2, y);
    // OK fills both columns of the last row, so it is reachable from the minus and the plus column
    // alike.
    highlights->Add(okButton, uint8_t(GetHotkey(okLabel)), 0, 3);
    highlights->Add(okButton, uint8_t(GetHotkey(okLabel)), 1, 3);
    highlights->SetHighlight(0, 3);
    // With clientY 20, my 6, bh 16 and a note 30 high, the rows start at 62, 84 and 106 and OK at
    // 128, which gives a client height of 130.
    SetClientSize(content + 2 * mx, y + bh + my - clientY);
    CenterOnParent(this);
    // The stored filter value is left alone here; only the controls are disabled.
    if (!ModeFilters(config)) {
        filterLabel->SetEnabled(false);
        filterMinus->SetEnabled(false);
        filterPlus->SetEnabled(false);
    }
    ShowSize();
    ShowDistance();
    ShowFilter();
    return true;
}

// Also serves as the clean-up for a half-built dialog, hence the null test.
void VRNViewDialog::Close()
{
    // The highlights refer to the buttons, so they go before the base class closes the dialog.
    if (highlights) {
        highlights->Done();
        delete highlights;
        highlights = nullptr;
    }
    okButton = sizePlus = sizeMinus = distancePlus = distanceMinus = filterPlus = filterMinus =
        nullptr;
    sizeLabel = distanceLabel = filterLabel = nullptr;
    yDialog::Close();
}

// Prints the stored value as it is; one outside 40 to 100 shows unclamped until the first step.
void VRNViewDialog::ShowSize()
{
    char text[32];
    snprintf(text, sizeof text,
             SelectTextEnDe("Window Size: %d%%",
                            "Fenstergr\xf6\xdf"
                            "e: %d%%"),
             int(config->windowSize));
    sizeLabel->SetText(text);
}

void VRNViewDialog::ShowDistance()
{
    char text[32];
    snprintf(text, sizeof text, SelectTextEnDe("Visibility: %dm", "Sichtweite: %dm"),
             int(config->visibility));
    distanceLabel->SetText(text);
}

void VRNViewDialog::ShowFilter()
{
    // A stored value no step makes, and every value in a mode that does not
    // filter, shows as none.
    const int filter = ModeFilters(config) ? config->textureFilter : 0;
    const char* name = filter == 1   ? SelectTextEnDe("Medium", "Mittel")
                       : filter == 2 ? SelectTextEnDe("Full", "Voll")
                                     : SelectTextEnDe("None", "Kein");
    char text[32];
    snprintf(text, sizeof text, SelectTextEnDe("Texture Filter: %s", "Texturfilter: %s"), name);
    filterLabel->SetText(text);
}

// Once the base dialog lets the input through, every key is consumed here, whether it meant
// anything or not.
bool VRNViewDialog::HandleInput(int x, int y, bool inside, uint32_t mouse, bool* handled, int* key)
{
    if (!yDialog::HandleInput(x, y, inside, mouse, handled, key))
        return false;
    // Gets the key before it is cleared below, and may change it, so k is read only afterwards.
    highlights->HandleKey(key);
    const int k = *key;
    *key = 0;
    *handled = true;
    // A dialog already on its way out must not change the record any more.
    if (IsClosing())
        return true;
    // Escape is turned into a click on OK, so both leave through the same CloseLater at the end.
    if (k == kKeyEscape)
        okButton->Click();
    // Reads and clears the flag in one go, so one click gives one step.
    auto take = [](yTextButton* b) {
        const bool was = b->clicked;
        b->clicked = false;
        return was;
    };
    // Minus is handled before plus; if both were clicked in one call, 80 goes to 70 and back to
    // 80.
    for (bool up : {false, true}) {
        if (take(up ? sizePlus : sizeMinus)) {
            config->windowSize = uint8_t(StepWindowSize(config->windowSize, up));
            ShowSize();
        }
        if (take(up ? distancePlus : distanceMinus)) {
            // The stored value is capped before the cast, since an unsigned value above the int
            // range would turn negative and step to 50. With the cap, 4000000000 becomes 100000
            // and then 1500.
            config->visibility =
                uint32_t(StepVisibility(int(std::min<uint32_t>(config->visibility, 100000)), up));
            ShowDistance();
        }
        if (take(up ? filterPlus : filterMinus)) {
            config->textureFilter = uint8_t(StepTextureFilter(config->textureFilter, up));
            ShowFilter();
        }
    }
    if (take(okButton))
        CloseLater();
    return true;
}
