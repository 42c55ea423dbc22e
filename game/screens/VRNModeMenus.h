// The graphics mode menu (one entry per driver of the mode table) and the
// resolution menu (the rows of the current driver). Each writes
// VRNConfig::graphicsMode and closes itself once an entry is chosen; only a
// choice closes them, Esc does nothing.
#pragma once

#include <cstdint>

#include "lib/gui/yButtonGroup.h"

class VRNLook;
class yButtonHighlights;
struct VRNConfig;
struct VRNGraphicsModeTable;

constexpr int kModeLabelSize = 256;

// One menu entry: the table row it stands for and its label (the entry
// number as hotkey, " - ", the driver or resolution name).
struct VRNModeEntry {
    int32_t row;
    char label[kModeLabelSize];
};

// The row a stored mode number names: itself when the table holds it, else
// the table's default row.
int ModeRowIn(const VRNGraphicsModeTable& modes, int stored);
// The mode menu's entries: the first row of each distinct driver name, in
// table order. entries holds modes.count; returns the count.
int GraphicsModeEntries(const VRNGraphicsModeTable& modes, VRNModeEntry* entries);
// The resolution menu's entries: every row with the current row's driver
// name, in table order. entries holds modes.count; returns the count.
int GraphicsResEntries(const VRNGraphicsModeTable& modes, int current, VRNModeEntry* entries);
// The row of driverName that comes closest to the current row's size: the
// largest that fits inside it, or the smallest when none fits. -1 when no
// row has the name.
int ChooseModeRow(const VRNGraphicsModeTable& modes, int current, const char* driverName);

class VRNGraphicsModeMenu : public yTextButtonGroup {
public:
    VRNGraphicsModeMenu();
    bool Create(yWindow* parent, VRNLook* look, VRNConfig* config);
    void Close() override;
    bool HandleInput(int x, int y, bool inside, uint32_t buttons, bool* handled, int* key) override;

    VRNConfig* config;
    yButtonHighlights* highlights;
    VRNModeEntry* entries;  // the first row of each driver and its label
    int32_t entryCount;
};

class VRNGraphicsResMenu : public yTextButtonGroup {
public:
    VRNGraphicsResMenu();
    bool Create(yWindow* parent, VRNLook* look, VRNConfig* config);
    void Close() override;
    bool HandleInput(int x, int y, bool inside, uint32_t buttons, bool* handled, int* key) override;

    VRNConfig* config;
    yButtonHighlights* highlights;
    VRNModeEntry* entries;
    int32_t entryCount;
};
