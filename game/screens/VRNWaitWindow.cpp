/*
 * Turns a bitmap from the application's resources into a transparent sprite in the middle of its
 * parent.
 */
#include "game/screens/VRNWaitWindow.h"

#include "game/core/VRNApp.h"
#include "game/screens/VRNErrorBox.h"
#include "lib/res/yResManager.h"
#include "lib/res/yResTypes.h"

bool VRNWaitWindow::Create(yWindow* parent)
{
    yRes* found = nullptr;
    // On failure nothing has been created yet, so returning is enough.
    if (!App.resources->GetRes(&found, "sanduhr", "bitmap_transp"))
        return false;
    auto* picture = static_cast<yResBitmapTransp*>(found);
    // The resource lives as long as its file, which outlives the window.
    picture->refcount--;
    if (!ySprite::Create(parent, 0, 0, picture->bitmap, picture->key, kWindowTransparent, 1000,
                         nullptr))
        return false;
    // Centring needs the sprite's size, so it follows ySprite::Create.
    CenterOnParent(this);
    return true;
}
