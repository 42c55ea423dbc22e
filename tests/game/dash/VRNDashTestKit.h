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
#include "game/dash/VRNDbMapWin.h"
#include "game/dash/VRNDigiSpeedometer.h"
#include "game/dash/VRNFlagsWindow.h"
#include "game/dash/VRNGearBoxWin.h"
#include "game/dash/VRNHandbrakeLamp.h"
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

// Design units to pixels.
struct VRNDashScale {
    float sx, sy;
    int X(float v) const { return int(std::floor(v * sx + 0.5f)); }
    int Y(float v) const { return int(std::floor(v * sy + 0.5f)); }
};

struct VRNLargeDash {
    VRNTestPanel* panel = nullptr;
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
    VRNTestPanel* panel = nullptr;
    VRNLEDRevCounter* revs = nullptr;
    VRNDigiSpeedometer* speed = nullptr;
    VRNGearBoxWin* gearBox = nullptr;
    VRNStickWin* pedals = nullptr;
    VRNStickWin* steering = nullptr;
    VRNBarClock* timeBar = nullptr;
    VRNFlagsWindow* flags = nullptr;
};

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
        res->refcount--;
        game->grid = static_cast<yObjArrayOfSeg*>(res);
        const float cell = game->grid->cellSize * 0.01f;
        game->cars[0]->position = {32.5f * cell, 32.5f * cell, 1.0f};
        return true;
    }
    void Close()
    {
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
        const float aspect = screen.driver.GetPixelAspect();
        VRNDashScale s = {float(width) / 320.0f, 0.0f};
        s.sy = s.sx / aspect;
        const int H = int(std::floor(0.5f + 94.0f * s.sy));
        s.sy = s.sy * float(H) / (94.0f * s.sy);
        VRNLargeDash& d = large;
        d.panel = new VRNTestPanel;
        d.panel->pixel = Pixel(50, 50, 50);
        if (!d.panel->Create(App.background, 0, y, width, H, kWindowNoOverlapClip, 0, nullptr))
            return false;
        yWindow* p = d.panel;
        const int fh = App.fontDb->Height();
        if (!map) {
            map = new VRNMap;
            if (!map->Create(s.X(71), s.Y(69), &screen.driver, game->grid, Pixel(0, 0, 60)))
                return false;
        }
        return NewChild(&d.revCounter,
                        [&](VRNRevCounter* w) {
                            return w->Create(p, s.X(45), s.Y(57), s.X(35), s.Y(34), App.fontDb);
                        }) &&
               NewChild(&d.speedometer,
                        [&](VRNSpeedometer* w) {
                            return w->Create(p, s.X(147), s.Y(57), s.X(35), s.Y(34), App.fontDb);
                        }) &&
               NewChild(&d.gearBox,
                        [&](VRNGearBoxWin* w) {
                            return w->Create(p, s.X(85), s.Y(26), s.X(23), s.Y(63), kGears,
                                             App.fontDb, true);
                        }) &&
               NewChild(&d.pedals,
                        [&](VRNStickWin* w) {
                            return w->Create(p, s.X(25), s.Y(18) - fh / 2, s.X(68), fh, App.fontDb,
                                             124, 5);
                        }) &&
               NewChild(&d.steering,
                        [&](VRNStickWin* w) {
                            return w->Create(p, s.X(100), s.Y(18) - fh / 2, s.X(68), fh, App.fontDb,
                                             123, 5);
                        }) &&
               NewChild(&d.clock,
                        [&](VRNClock* w) {
                            return w->Create(p, s.X(205), s.Y(34), s.X(18), s.Y(17.5f),
                                             App.fontDbLcd);
                        }) &&
               NewChild(&d.compass,
                        [&](VRNCompass* w) {
                            return w->Create(p, s.X(205), s.Y(74), s.X(18), s.Y(17.5f));
                        }) &&
               NewChild(&d.flags,
                        [&](VRNFlagsWindow* w) {
                            return w->Create(p, s.X(230), s.Y(16), s.X(71), s.Y(5));
                        }) &&
               NewChild(&d.map,
                        [&](VRNDbMapWin* w) {
                            return w->Create(p, s.X(230), s.Y(23), s.X(71), s.Y(69), d.panel->pixel,
                                             game, map, 0);
                        }) &&
               NewChild(&d.handbrake, [&](VRNHandbrakeLamp* w) {
                   return w->Create(p, s.X(2), s.Y(76), s.X(8), s.Y(7));
               });
    }

    // The compact dashboard's instruments at (0, y), width across.
    bool OpenSmall(int y, int width)
    {
        const float sx = float(width) / 320.0f;
        float snap = sx / screen.driver.GetPixelAspect();
        snap = snap < 1.5f    ? 1.0f
               : snap < 2.25f ? 2.0f
               : snap < 2.75f ? 2.5f
                              : std::floor(snap + 0.5f);
        const int H = int(std::floor(20.0f * snap + 0.5f));
        const VRNDashScale s = {sx, float(H) / 20.0f};
        VRNSmallDash& d = small;
        d.panel = new VRNTestPanel;
        d.panel->pixel = Pixel(50, 50, 50);
        if (!d.panel->Create(App.background, 0, y, width, H, kWindowNoOverlapClip, 0, nullptr))
            return false;
        yWindow* p = d.panel;
        return NewChild(&d.revs,
                        [&](VRNLEDRevCounter* w) {
                            return w->Create(p, s.X(69), s.Y(3), s.X(3), s.Y(15), 7500.0f, 5500.0f);
                        }) &&
               NewChild(&d.speed,
                        [&](VRNDigiSpeedometer* w) {
                            return w->Create(p, s.X(75), s.Y(3), App.fontDbDigi);
                        }) &&
               NewChild(&d.gearBox,
                        [&](VRNGearBoxWin* w) {
                            return w->Create(p, s.X(119), s.Y(11), s.X(83), s.Y(7), kGears,
                                             App.fontDb, false);
                        }) &&
               NewChild(&d.pedals,
                        [&](VRNStickWin* w) {
                            return w->Create(p, s.X(119), s.Y(3), s.X(38), s.Y(5), App.fontDb, 124,
                                             4);
                        }) &&
               NewChild(&d.steering,
                        [&](VRNStickWin* w) {
                            return w->Create(p, s.X(164), s.Y(3), s.X(38), s.Y(5), App.fontDb, 123,
                                             4);
                        }) &&
               NewChild(&d.timeBar,
                        [&](VRNBarClock* w) {
                            return w->Create(p, s.X(205), s.Y(13), s.X(46), s.Y(4));
                        }) &&
               NewChild(&d.flags, [&](VRNFlagsWindow* w) {
                   return w->Create(p, s.X(205), s.Y(4), s.X(46), s.Y(4));
               });
    }

    // One frame of values for every instrument, as the dashboards feed them;
    // t moves every value.
    void Feed(int t)
    {
        const float f = float(t % 200);
        const int steer = t % 201 - 100;
        if (large.panel) {
            VRNLargeDash& d = large;
            d.speedometer->SetSpeed(f);
            d.speedometer->hand->SetOdometer(uint32_t(123456 + t * 7));
            d.speedometer->hand->SetTrip(uint32_t(4321 + t * 7));
            d.revCounter->SetRpm(f * 40.0f);
            d.compass->SetDirection(std::cos(f * 0.1f), std::sin(f * 0.1f));
            d.clock->SetTime(120000, 5000 + t * 20, 3000, false);
            d.flags->SetCounts(t % 5, 5);
            d.gearBox->SetGear(t % kGears);
            d.pedals->SetValues(float(t % 100), float(99 - t % 100));
            d.steering->SetValues(steer < 0 ? float(-steer) : 0.0f,
                                  steer >= 0 ? float(steer) : 0.0f);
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
