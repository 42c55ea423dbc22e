#include "game/screens/VRNClickShield.h"

#include "lib/base/yNewInit.h"

bool VRNClickShield::Create(yWindow* parent)
{
    // A new window takes the keys; the shield is made after the dialog it
    // stands for, and that dialog keeps them.
    yWindow* active = parent->GetRoot()->FindActive();
    if (!yWindow::Create(parent, 0, 0, parent->GetWidth(), parent->GetHeight(), kWindowTransparent,
                         0, nullptr))
        return false;
    if (active)
        active->Activate();
    return true;
}

bool VRNClickShield::HandleInput(int, int, bool inside, uint32_t, bool* handled, int*)
{
    if (inside)
        *handled = true;
    return true;
}

bool KeepClickShield(yWindow* parent, VRNClickShield** shield, bool needed)
{
    if (needed && !*shield) {
        *shield = NewInit<VRNClickShield>([&](VRNClickShield* s) { return s->Create(parent); });
        return *shield != nullptr;
    }
    if (!needed && *shield) {
        parent->CloseChildLater(*shield);
        *shield = nullptr;
    }
    return true;
}
