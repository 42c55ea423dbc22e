// The view dialog: window size, view distance and texture filter, each with
// a minus and a plus button on the function keys that change the same
// setting in play (F2 to F7). Edits the record in place; OK or Esc closes.
#pragma once

#include <cstdint>

#include "lib/gui/yDialog.h"

class VRNLook;
class yButtonHighlights;
class yFixedText;
class yTextButton;
struct VRNConfig;

// One step of each setting, clamped to its limits: window size 40..100 %
// in tens, view distance 50..1500 m in fifties up to 500 and hundreds
// above, texture filter 0..2.
int StepWindowSize(int percent, bool up);
int StepVisibility(int metres, bool up);
int StepTextureFilter(int filter, bool up);

class VRNViewDialog : public yDialog {
public:
    VRNViewDialog();
    bool Create(yWindow* parent, VRNLook* look, VRNConfig* config);
    void Close() override;
    bool HandleInput(int x, int y, bool inside, uint32_t buttons, bool* handled, int* key) override;

    void ShowSize();
    void ShowDistance();
    void ShowFilter();

    yTextButton* okButton;
    yTextButton* sizePlus;
    yTextButton* sizeMinus;
    yTextButton* distancePlus;
    yTextButton* distanceMinus;
    yTextButton* filterPlus;
    yTextButton* filterMinus;
    yFixedText* sizeLabel;
    yFixedText* distanceLabel;
    yFixedText* filterLabel;
    yButtonHighlights* highlights;
    VRNConfig* config;
};
