/*
 * Builds a player's window tree and opens or closes the map inside it on demand. Create makes the
 * dashboard first, because the 3D view gets the height it leaves over. Afterwards HandleInput
 * follows game->showMap at each step, while TickView and GetPolygonCount reach the view through a
 * pointer that is null whenever there is no view.
 */
#include "game/core/VRNPlayerWindow.h"

#include <new>

#include "game/core/VRN3DWindow.h"
#include "game/core/VRNGame.h"
#include "game/core/VRNMap.h"
#include "game/dash/VRNDashboardWindow.h"
#include "game/dash/VRNInstrument.h"
#include "lib/base/yError.h"

bool VRNPlayerWindow::Create(yWindow* parent, int x, int y, int width, int height, VRNGame* theGame,
                             int thePlayer, bool smallDashboard, yRegion* displayRegion)
{
    game = theGame;
    player = thePlayer;
    mapWindow = nullptr;
    view = nullptr;
    if (!yWindow::Create(parent, x, y, width, height, 0, 0, displayRegion))
        return false;
    yWindow* dashboard = nullptr;
    if (smallDashboard) {
        VRNSmallDashboardWindow* d = nullptr;
        if (!CreateInstrumentChild(this, &d, [&](VRNSmallDashboardWindow* w) {
                return w->Create(this, 0, 0, width, game, player);
            }))
            return false;
        dashboard = d;
    } else {
        VRNDashboardWindow* d = nullptr;
        if (!CreateInstrumentChild(this, &d, [&](VRNDashboardWindow* w) {
                return w->Create(this, 0, 0, width, game, player, game->dashboardMap);
            }))
            return false;
        dashboard = d;
    }
    // In a window 400 high, a dashboard of 100 moves to y = 300 and the view gets the upper 300.
    dashboard->Move(0, height - dashboard->GetHeight());
    return CreateInstrumentChild(this, &view, [&](VRN3DWindow* w) {
        // The bubble sources are set to the current game clock before the view's own Create runs.
        for (VRNBubbleSource& b : w->bubbles)
            b.Reset(game->clock);
        return w->Create(this, 0, 0, width, height - dashboard->GetHeight(), game, player);
    });
}

// The child pointers are dropped before the base class closes the tree, so TickView and
// GetPolygonCount find null instead of a closed child.
void VRNPlayerWindow::Close()
{
    mapWindow = nullptr;
    view = nullptr;
    yWindow::Close();
}

bool VRNPlayerWindow::HandleInput(int x, int y, bool inside, uint32_t buttons, bool* handled,
                                  int* key)
{
    if (!yWindow::HandleInput(x, y, inside, buttons, handled, key))
        return false;
    // Only a change of state acts: 1 without a map window opens one, 0 with one closes it, and any
    // other value leaves things as they are.
    if (game->showMap[player] == 1 && !mapWindow) {
        VRNMapWindow* w = new (std::nothrow) VRNMapWindow;
        if (!w) {
            OutOfMemory();
            return false;
        }
        if (!w->Create(this, 0, 0, game, game->overviewMap, player)) {
            delete w;
            return false;
        }
        // The map's size is known only after its Create, so it is centred afterwards: 300 x 300 in
        // 640 x 400 goes to (170, 50).
        w->Move((GetWidth() - w->GetWidth()) / 2, (GetHeight() - w->GetHeight()) / 2);
        mapWindow = w;
    } else if (game->showMap[player] == 0 && mapWindow) {
        // The pointer is cleared at once although the child closes later, so a new request can
        // open a fresh map window.
        CloseChildLater(mapWindow);
        mapWindow = nullptr;
    }
    return true;
}

void VRNPlayerWindow::Draw(yRegion*)
{
}

void VRNPlayerWindow::TickView()
{
    if (view)
        view->Invalidate();
}

int VRNPlayerWindow::GetPolygonCount()
{
    return view ? view->polygonCount : 0;
}

// Returns a root window without a parent, which passes to the caller, or null after deleting a
// window that could not be completed.
VRNPlayerView* MakePlayerWindow(int x, int y, int width, int height, VRNGame* game, int player,
                                bool smallDashboard, yRegion* display)
{
    VRNPlayerWindow* w = new (std::nothrow) VRNPlayerWindow;
    if (!w) {
        OutOfMemory();
        return nullptr;
    }
    if (!w->Create(nullptr, x, y, width, height, game, player, smallDashboard, display)) {
        delete w;
        return nullptr;
    }
    return w;
}
