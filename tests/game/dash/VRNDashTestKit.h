// The instruments of both dashboards laid out as the dashboards lay them
// out (320 design units across, scaled to a width), over the game's fonts on
// a memory screen, with the demo level's map for the map holder.
#pragma once

#include <cmath>
#include <cstdint>
#include <string>

#include "engine3d/yObjArrayOfSeg.h"
#include "game/core/VRNCar.h"
#include "game/core/VRNGame.h"
#include "game/core/VRNMap.h"
#include "game/dash/VRNBarClock.h"
#include "game/dash/VRNClock.h"
#include "game/dash/VRNCompass.h"
#include "game/dash/VRNDashboardWindow.h"
#include "game/dash/VRNDbMapWin.h"
#include "game/dash/VRNDigiSpeedometer.h"
#include "game/dash/VRNFlagsWindow.h"
#include "game/dash/VRNGearBoxWin.h"
#include "game/dash/VRNHandbrakeLamp.h"
#include "game/dash/VRNInstrument.h"
#include "game/dash/VRNLEDArrayWin.h"
#include "game/dash/VRNRevCounter.h"
#include "game/dash/VRNSpeedometer.h"
#include "game/dash/VRNStickWin.h"
#include "lib/gfx/yRegion.h"
#include "lib/res/yResManager.h"
#include "tests/support/VRNScreenHarness.h"

// A window that clears itself to one pixel, standing in for a panel.
class VRNTestPanel : public yWindow {
public:
    void Draw(yRegion* region) override { region->Clear(pixel); }
    uint32_t pixel = 0;
};

// The dashboards with their own layout, painted as plain panels and fed by
// the kit instead of a car.
class VRNKitLargeDash : public VRNDashboardWindow {
public:
    // Goes straight to yWindow, past the dashboard's own handler, which would read the car and
    // replace the values set by Feed.
    bool HandleInput(int x, int y, bool inside, uint32_t buttons, bool* handled, int* key) override
    {
        return yWindow::HandleInput(x, y, inside, buttons, handled, key);
    }
    void Draw(yRegion* region) override { region->Clear(panelPixel); }
};

class VRNKitSmallDash : public VRNSmallDashboardWindow {
public:
    bool HandleInput(int x, int y, bool inside, uint32_t buttons, bool* handled, int* key) override
    {
        return yWindow::HandleInput(x, y, inside, buttons, handled, key);
    }
    void Draw(yRegion* region) override { region->Clear(InstrumentPixel(this, 50, 50, 50)); }
};

struct VRNLargeDash {
    // Close deletes only this window. The other pointers are borrowed from it, so none may be used
    // once the panel is gone.
    VRNDashboardWindow* panel = nullptr;
    VRNRevCounter* revCounter = nullptr;
    VRNSpeedometer* speedometer = nullptr;
    VRNGearBoxWin* gearBox = nullptr;
    VRNStickWin* pedals = nullptr;
    VRNStickWin* steering = nullptr;
    VRNClock* clock = nullptr;
    VRNCompass* compass = nullptr;
    VRNFlagsWindow* flags = nullptr;
    VRNDbMapWin* map = nullptr;
    VRNHandbrakeLamp* handbrake = nullptr;
};

struct VRNSmallDash {
    VRNSmallDashboardWindow* panel = nullptr;
    VRNLEDRevCounter* revs = nullptr;
    VRNDigiSpeedometer* speed = nullptr;
    VRNGearBoxWin* gearBox = nullptr;
    VRNStickWin* pedals = nullptr;
    VRNStickWin* steering = nullptr;
    VRNBarClock* timeBar = nullptr;
    VRNFlagsWindow* flags = nullptr;
};

// Windows of the tree under w marked for repainting.
inline int Marked(yWindow* w)
{
    // Counts w itself and then recurses through its children, so a marked panel with two marked
    // lamps gives 3. w must not be null.
    int n = (w->GetFlags() & kWindowRedraw) ? 1 : 0;
    for (yWindow* c = w->GetFirstChild(); c; c = c->GetNext())
        n += Marked(c);
    return n;
}

// Allocates a T, stores it in *out and then runs create on it. If create fails the object is
// deleted and *out is null again, so a caller never keeps a half-made child. An earlier value of
// *out is overwritten without being deleted.
template <class T, class F>
bool NewChild(T** out, const F& create)
{
    *out = new T;
    if (create(*out))
        return true;
    delete *out;
    *out = nullptr;
    return false;
}

class VRNDashKit {
public:
    static constexpr int kGears = 7;  // R N 1 2 3 4 5

    // A screen of width x height with the fonts of its size and the demo
    // level's grid in a game; false with the failing step's text.
    bool Open(int width, int height)
    {
        // A failure at any step returns at once and leaves what was already made in the members;
        // Close tests each pointer, so it can clear up after a partial Open.
        if (!screen.Open(width, height, VARNELO_RES_DIR))
            return false;
        game = new VRNGame;
        if (!game->Create(&screen.driver, nullptr, App.memoryStack) ||
            !CreateResManager(&level, &screen.driver, nullptr) ||
            !level->LoadResFile(VARNELO_RES_DIR "/demo16.yrc", nullptr))
            return false;
        yRes* res = level->FindRes("oas", "obj_arrayofseg");
        if (!res)
            return false;
        // The game keeps the grid without a count of its own, so the pointer is good only while
        // the level's manager lives. Close therefore drops grid before it deletes the manager.
        res->refcount--;
        game->grid = static_cast<yObjArrayOfSeg*>(res);
        // The half puts the car in the middle of cell 32 on both axes instead of on a cell border.
        // A cellSize of 1000 would give a cell of 10 and a position of 325, 325.
        const float cell = game->grid->cellSize * 0.01f;
        game->cars[0]->position = {32.5f * cell, 32.5f * cell, 1.0f};
        return true;
    }
    void Close()
    {
        // The order matters: the panels go first because they were given the game and the map,
        // then the map, the game, the level that owns the grid, and the screen last. Each pointer
        // is nulled after its delete because a fixture may call Close more than once.
        for (yWindow** w : {(yWindow**)&large.panel, (yWindow**)&small.panel}) {
            if (*w) {
                (*w)->Close();
                delete *w;
                *w = nullptr;
            }
        }
        delete map;
        map = nullptr;
        if (game) {
            game->grid = nullptr;
            delete game;
            game = nullptr;
        }
        if (level) {
            level->Done();
            delete level;
            level = nullptr;
        }
        screen.Close();
    }

    uint32_t Pixel(uint8_t r, uint8_t g, uint8_t b)
    {
        const yRGBColor c = {r, g, b, 255};
        return screen.driver.ColorToPixel(&c);
    }

    // The large dashboard's instruments at (0, y), width across.
    bool OpenLarge(int y, int width)
    {
        const float sx = float(width) / 320.0f;
        const float sy = sx / screen.driver.GetPixelAspect();
        const int H = int(std::floor(0.5f + 94.0f * sy));
        // The vertical scale comes from the rounded height, not from sy, so the instruments fill
        // whole rows. Width 719 at aspect 1 gives 94 * 2.2469 = 211.2, so H is 211 and the scale
        // is 211 / 94 = 2.2447.
        const VRNDashScale s = {sx, sy * float(H) / (94.0f * sy)};
        // Made on the first call and kept until Close, so a later call at another width gets the
        // map in its first size. 71 by 69 design units is the size of the map holder.
        if (!map) {
            map = new VRNMap;
            if (!map->Create(s.X(71), s.Y(69), &screen.driver, game->grid, Pixel(0, 0, 60)))
                return false;
        }
        VRNKitLargeDash* w = new VRNKitLargeDash;
        if (!w->Create(App.background, 0, y, width, game, 0, map)) {
            delete w;
            return false;
        }
        // Filled only after Create has succeeded; on failure panel stays null and Feed skips this
        // dashboard.
        large = {w,        w->revCounter, w->speedometer, w->gearBox, w->pedals,   w->steering,
                 w->clock, w->compass,    w->flags,       w->map,     w->handbrake};
        return true;
    }

    // The compact dashboard's instruments at (0, y), width across.
    bool OpenSmall(int y, int width)
    {
        VRNKitSmallDash* w = new VRNKitSmallDash;
        // Needs the game from Open but no map, so the compact dashboard can be opened without the
        // large one.
        if (!w->Create(App.background, 0, y, width, game, 0)) {
            delete w;
            return false;
        }
        small = {w, w->revs, w->speed, w->gearBox, w->pedals, w->steering, w->timeBar, w->flags};
        return true;
    }

    // One frame of values for every instrument, as the dashboards feed them;
    // t moves every value.
    void Feed(int t)
    {
        // f runs from 0 to 199 and steer from -100 to 100. For t = 137 they are 137 and 37, for t
        // = 5 they are 5 and -95. Values of t that are 200 apart give the same speed and revs.
        const float f = float(t % 200);
        const int steer = t % 201 - 100;
        if (large.panel) {
            VRNLargeDash& d = large;
            d.speedometer->SetSpeed(f);
            d.speedometer->hand->SetOdometer(uint32_t(123456 + t * 7));
            d.speedometer->hand->SetTrip(uint32_t(4321 + t * 7));
            // The highest value is 199 * 40 = 7960, just inside the dial's 8000.
            d.revCounter->SetRpm(f * 40.0f);
            d.compass->SetDirection(std::cos(f * 0.1f), std::sin(f * 0.1f));
            d.clock->SetTime(120000, 5000 + t * 20, 3000, false);
            d.flags->SetCounts(t % 5, 5);
            d.gearBox->SetGear(t % kGears);
            // The two pedals always add up to 99, so one falls as the other rises: t = 137 gives
            // 37 and 62.
            d.pedals->SetValues(float(t % 100), float(99 - t % 100));
            // The sign picks the side and the other side gets zero: -95 shows as 95 on the left,
            // 37 as 37 on the right.
            d.steering->SetValues(steer < 0 ? float(-steer) : 0.0f,
                                  steer >= 0 ? float(steer) : 0.0f);
            // Even t gives 0 and odd t gives 100, so any step to the next t switches the lamp.
            d.handbrake->SetLevel(float(t % 2) * 100.0f);
        }
        if (small.panel) {
            VRNSmallDash& d = small;
            d.speed->SetSpeed(f);
            d.revs->SetRpm(f * 40.0f);
            d.timeBar->SetTime(120000, 5000 + t * 200, 3000, false);
            d.flags->SetCounts(t % 5, 5);
            d.gearBox->SetGear(t % kGears);
            d.pedals->SetValues(float(t % 100), float(99 - t % 100));
            d.steering->SetValues(steer < 0 ? float(-steer) : 0.0f,
                                  steer >= 0 ? float(steer) : 0.0f);
        }
    }

    VRNScreenHarness screen;
    VRNGame* game = nullptr;
    yResManager* level = nullptr;
    VRNMap* map = nullptr;
    VRNLargeDash large;
    VRNSmallDash small;
};
