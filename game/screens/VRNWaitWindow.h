// The hourglass shown while the save file is written: the picture
// "sanduhr" of the application's resources, centred on its parent.
#pragma once

#include "lib/gui/ySprite.h"

class VRNWaitWindow : public ySprite {
public:
    // False with the manager's text when "sanduhr" is missing.
    bool Create(yWindow* parent);
};
