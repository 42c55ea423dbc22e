/*
 * Builds the driver and resolution menus over one graphics mode table and stores the chosen row in
 * the config. Each menu filters the table into an entries array, whose index is the button number
 * and whose row field leads back to the table. Shared helpers make, step and close both menus, and
 * the two differ only in how entries are picked and how a choice becomes a row. The entries must
 * outlive the step in which a button is clicked.
 */
#include "game/screens/VRNModeMenus.h"

#include <cstdio>
#include <cstring>
#include <memory>
#include <new>

#include "game/core/VRNConfig.h"
#include "game/core/VRNGraphicsMode.h"
#include "game/screens/VRNErrorBox.h"
#include "game/screens/VRNLook.h"
#include "game/screens/VRNText.h"
#include "lib/base/yError.h"
#include "lib/base/yLanguage.h"
#include "lib/base/yNewInit.h"
#include "lib/gui/yButtonHighlights.h"
#include "lib/gui/yFixedText.h"
#include "lib/gui/yToolsLook.h"

namespace {

// Number 2 and name "X" read "2 - X", with the hotkey marks around the 2. A name too long for the
// label is cut off.
void Label(VRNModeEntry* entry, int number, const char* name)
{
    snprintf(entry->label, sizeof entry->label, "%c%d%c - %s", kHotkeyOn, number, kHotkeyOff, name);
}

int64_t Area(const VRNGraphicsMode& m)
{
    // Widened before the multiplication, so the product is formed in 64 bits.
    return int64_t(m.width) * m.height;
}

// The entries' array for a table; null with OutOfMemory.
VRNModeEntry* NewEntries(const VRNGraphicsModeTable& modes)
{
    // One element per row is enough, as both fill functions write at most one entry per row. An
    // empty table still gets one element.
    auto* entries = new (std::nothrow) VRNModeEntry[modes.count > 0 ? modes.count : 1];
    if (!entries)
        OutOfMemory();
    return entries;
}

// Makes the menu's button group from its entries with the grid, centred,
// the entry `highlighted` lit. False with the failing part's text; the
// caller closes the menu.
bool MakeEntryMenu(yTextButtonGroup* menu, yWindow* parent, VRNLook* look, const char* title,
                   const VRNModeEntry* entries, int count, int highlighted,
                   yButtonHighlights** grid)
{
    // Only this array of pointers is temporary; the label texts themselves stay in entries until
    // the menu closes.
    std::unique_ptr<const char*[]> texts(new (std::nothrow) const char*[count > 0 ? count : 1]);
    if (!texts) {
        OutOfMemory();
        return false;
    }
    for (int i = 0; i < count; ++i)
        texts[i] = entries[i].label;
    if (!menu->yTextButtonGroup::Create(parent, 0, 0, look, count, texts.get(), kDialogTitle, title,
                                        -1, -1, 0, 0, nullptr))
        return false;
    *grid = NewInit<yButtonHighlights>(
        [count](yButtonHighlights* h) { return h->Init(count > 0 ? count : 1, 1, false); });
    if (!*grid)
        return false;
    for (int i = 0; i < count; ++i)
        (*grid)->Add(menu->buttons[i], uint8_t(GetHotkey(entries[i].label)), -1, -1);
    // A negative value means that no entry matches the current row, and the highlight is left
    // alone.
    if (highlighted >= 0)
        (*grid)->SetHighlight(highlighted, 0);
    CenterOnParent(menu);
    return true;
}

// Closes either menu: the grid, the group, then the entries.
void CloseEntryMenu(yTextButtonGroup* menu, yButtonHighlights** grid, VRNModeEntry** entries,
                    int32_t* count)
{
    // Also runs after a Create that failed halfway, when the grid may not exist yet.
    ReleaseGrid(grid);
    // The qualified name matters: a virtual call would reach the menu's own Close, which calls
    // this function again without end.
    menu->yTextButtonGroup::Close();
    delete[] * entries;
    *entries = nullptr;
    *count = 0;
}

// One step of either menu; the entry chosen in this step, or -1. Every key
// is taken, Esc included.
int StepEntryMenu(yTextButtonGroup* menu, yButtonHighlights* grid, int count, bool* ok, int x,
                  int y, bool inside, uint32_t mouse, bool* handled, int* key)
{
    *ok = menu->yDialog::HandleInput(x, y, inside, mouse, handled, key);
    // ok reports a failed step separately, because -1 also stands for a step without a choice.
    if (!*ok)
        return -1;
    grid->HandleKey(key);
    *key = 0;
    *handled = true;
    const int clicked = menu->TakeClicked();
    // A menu already on its way out takes no second choice.
    if (clicked < 0 || clicked >= count || menu->IsClosing())
        return -1;
    // The close is deferred because the caller still reads entries[clicked], and Close deletes
    // that array.
    menu->CloseLater();
    return clicked;
}

}  // namespace

// In a table of 5 rows a stored 4 stays 4, while 7 or -1 gives the default row.
int ModeRowIn(const VRNGraphicsModeTable& modes, int stored)
{
    return stored >= 0 && stored < modes.count ? stored : DefaultModeRow(modes);
}

int GraphicsModeEntries(const VRNGraphicsModeTable& modes, VRNModeEntry* entries)
{
    // Each row is compared with the entries accepted so far. Drivers A, A, B, A give rows 0 and 2,
    // labelled 1 and 2.
    int count = 0;
    for (int row = 0; row < modes.count; ++row) {
        bool known = false;
        for (int i = 0; i < count && !known; ++i)
            known = strcmp(modes.rows[entries[i].row].driverName, modes.rows[row].driverName) == 0;
        if (known)
            continue;
        entries[count].row = row;
        Label(&entries[count], count + 1, modes.rows[row].driverName);
        ++count;
    }
    return count;
}

int GraphicsResEntries(const VRNGraphicsModeTable& modes, int current, VRNModeEntry* entries)
{
    // The next line reads a row, which an empty table does not have.
    if (modes.count <= 0)
        return 0;
    const char* driver = modes.rows[ModeRowIn(modes, current)].driverName;
    // With drivers A, B, A, B and row 1 current, the entries are rows 1 and 3, labelled 1 and 2.
    int count = 0;
    for (int row = 0; row < modes.count; ++row) {
        if (strcmp(modes.rows[row].driverName, driver) != 0)
            continue;
        entries[count].row = row;
        Label(&entries[count], count + 1, modes.rows[row].modeName);
        ++count;
    }
    return count;
}

// One pass keeps the best row so far. From 1024x768, a driver offering 640x480, 800x600 and
// 1280x1024 yields 800x600: it fits and is larger than the first, and the last does not fit. From
// 320x200 nothing fits and 640x480 stays as the smallest.
int ChooseModeRow(const VRNGraphicsModeTable& modes, int current, const char* driverName)
{
    if (modes.count <= 0)
        return -1;
    const VRNGraphicsMode& now = modes.rows[ModeRowIn(modes, current)];
    // Both sides must fit. Area alone would not do: 1280x400 covers less than 1024x768 but is
    // wider.
    auto fits = [&](const VRNGraphicsMode& m) {
        return m.width <= now.width && m.height <= now.height;
    };
    int candidate = -1;
    for (int row = 0; row < modes.count; ++row) {
        const VRNGraphicsMode& m = modes.rows[row];
        if (strcmp(m.driverName, driverName) != 0)
            continue;
        if (candidate < 0) {
            candidate = row;
            continue;
        }
        const VRNGraphicsMode& best = modes.rows[candidate];
        // A row that does not fit never replaces one that fits.
        if (!fits(m)) {
            if (!fits(best) && Area(m) < Area(best))
                candidate = row;
        } else if (!fits(best) || Area(m) > Area(best)) {
            // A fitting row replaces one that does not fit whatever their areas. Otherwise the
            // comparison is strict, so of two equal areas the earlier row stays.
            candidate = row;
        }
    }
    return candidate;
}

VRNGraphicsModeMenu::VRNGraphicsModeMenu()
    : config(nullptr), highlights(nullptr), entries(nullptr), entryCount(0)
{
}

bool VRNGraphicsModeMenu::Create(yWindow* parent, VRNLook* menuLook, VRNConfig* record)
{
    config = record;
    highlights = nullptr;
    entryCount = 0;
    // Made before the window, so a failure here leaves nothing to close.
    entries = NewEntries(GraphicsModes);
    if (!entries)
        return false;
    entryCount = GraphicsModeEntries(GraphicsModes, entries);
    const int current = ModeRowIn(GraphicsModes, config->graphicsMode);
    // Compared by name, because an entry holds the first row of its driver, which need not be the
    // current row.
    int lit = -1;
    for (int i = 0; i < entryCount; ++i)
        if (strcmp(GraphicsModes.rows[entries[i].row].driverName,
                   GraphicsModes.rows[current].driverName) == 0)
            lit = i;
    if (!MakeEntryMenu(this, parent, menuLook, SelectTextEnDe("Graphics Mode", "Grafik-Modus"),
                       entries, entryCount, lit, &highlights)) {
        // Frees the entries along with whatever part of the menu was made.
        Close();
        return false;
    }
    return true;
}

void VRNGraphicsModeMenu::Close()
{
    CloseEntryMenu(this, &highlights, &entries, &entryCount);
}

bool VRNGraphicsModeMenu::HandleInput(int x, int y, bool inside, uint32_t mouse, bool* handled,
                                      int* key)
{
    bool ok;
    const int clicked =
        StepEntryMenu(this, highlights, entryCount, &ok, x, y, inside, mouse, handled, key);
    if (clicked >= 0) {
        // Switching drivers keeps the picture size as near as possible. Choosing the current
        // driver again finds a row of the same size.
        const int row = ChooseModeRow(GraphicsModes, config->graphicsMode,
                                      GraphicsModes.rows[entries[clicked].row].driverName);
        if (row >= 0)
            config->graphicsMode = uint8_t(row);
    }
    return ok;
}

VRNGraphicsResMenu::VRNGraphicsResMenu()
    : config(nullptr), highlights(nullptr), entries(nullptr), entryCount(0)
{
}

bool VRNGraphicsResMenu::Create(yWindow* parent, VRNLook* menuLook, VRNConfig* record)
{
    config = record;
    highlights = nullptr;
    entryCount = 0;
    entries = NewEntries(GraphicsModes);
    if (!entries)
        return false;
    // The entries and the highlight both use this resolved row, so a stored number outside the
    // table lights the default row.
    const int current = ModeRowIn(GraphicsModes, config->graphicsMode);
    entryCount = GraphicsResEntries(GraphicsModes, current, entries);
    int lit = -1;
    for (int i = 0; i < entryCount; ++i)
        if (entries[i].row == current)
            lit = i;
    if (!MakeEntryMenu(this, parent, menuLook, SelectTextEnDe("Resolution", "Aufl\xf6sung"),
                       entries, entryCount, lit, &highlights)) {
        Close();
        return false;
    }
    return true;
}

void VRNGraphicsResMenu::Close()
{
    CloseEntryMenu(this, &highlights, &entries, &entryCount);
}

bool VRNGraphicsResMenu::HandleInput(int x, int y, bool inside, uint32_t mouse, bool* handled,
                                     int* key)
{
    bool ok;
    const int clicked =
        StepEntryMenu(this, highlights, entryCount, &ok, x, y, inside, mouse, handled, key);
    // An entry here stands for exactly one row, so its number is stored without a search. The
    // config holds it in one byte.
    if (clicked >= 0)
        config->graphicsMode = uint8_t(entries[clicked].row);
    return ok;
}
