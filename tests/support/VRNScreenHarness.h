// The game's screens in a test, set up as start-up sets them up: the data
// builder's main file and the screen-size file for the screen in one
// manager, the fonts (a bitmap font per prefix, the two multiplex pairs and
// the vector font), both looks and a black background window, all filled
// into VRNApp over the core's part (VRNCoreSet). VRNScreenSet does this over any driver (a real one
// in the X11 tests); VRNScreenHarness over a memory screen with scripted input. Close empties
// VRNApp again.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "engine3d/yEngineTypes.h"
#include "game/core/VRNApp.h"
#include "game/screens/VRNLook.h"
#include "lib/base/yError.h"
#include "lib/base/yNewInit.h"
#include "lib/gfx/yColor.h"
#include "lib/gfx/yFontMultiplex.h"
#include "lib/gfx/yFontSB.h"
#include "lib/gfx/yFontVBI.h"
#include "lib/gfx/yGraphics.h"
#include "lib/gui/yBackgroundWindow.h"
#include "lib/res/yResManager.h"
#include "tests/support/VRNCoreSet.h"
#include "tests/support/yGolden.h"
#include "tests/support/yTestInput.h"
#include "tests/support/yTestStep.h"

class VRNScreenSet {
public:
    VRNCoreSet core;  // the record's core part, opened first

    ~VRNScreenSet() { Close(); }

    // resDir holds the builder's files; sizeFile empty: the one for the
    // screen. False with the failing step's text.
    bool Open(yGraphics* gfx, yRegion* screen, const std::string& resDir, std::string sizeFile = "")
    {
        const int w = gfx->GetWidth(), h = gfx->GetHeight();
        if (sizeFile.empty())
            sizeFile = std::string(ScreenSizeRow(w, h).code) + "16.yrc";
        if (!core.Open(gfx, screen, resDir, sizeFile))
            return false;
        yFontSB** bitmapFonts[] = {&App.fontN,  &App.fontA,      &App.fontD,
                                   &App.fontDb, &App.fontDbDigi, &App.fontDbLcd};
        const char* prefixes[] = {"font_n_",  "font_a_",      "font_d_",
                                  "font_db_", "font_dbdigi_", "font_dblcd_"};
        for (int i = 0; i < 6; ++i) {
            *bitmapFonts[i] = NewInit<yFontSB>(
                [&](yFontSB* f) { return f->Create(App.resources, prefixes[i], 0, 0, 0); });
            if (!*bitmapFonts[i])
                return false;
        }
        // Their black pixels are left out.
        App.fontDb->SetMode(yFontSB::kKeyed, 0, 0);
        App.fontDbDigi->SetMode(yFontSB::kKeyed, 0, 0);
        App.fontNA = NewInit<yFontMultiplex>([](yFontMultiplex* f) {
            return f->Create(App.fontN, App.fontA, nullptr, nullptr, nullptr, nullptr, nullptr,
                             nullptr);
        });
        App.fontDD = NewInit<yFontMultiplex>([](yFontMultiplex* f) {
            return f->Create(App.fontD, App.fontD, nullptr, nullptr, nullptr, nullptr, nullptr,
                             nullptr);
        });
        const VRNScreenSizeRow& size = ScreenSizeRow(w, h);
        yRGBColor grey = {192, 192, 192, 255};
        App.vectorFont = NewInit<yFontVBI>([&](yFontVBI* f) {
            return f->Create(gfx->ColorToPixel(&grey), size.size, size.xScale, size.penX, size.penY,
                             true, 0.0f);
        });
        if (!App.fontNA || !App.fontDD || !App.vectorFont)
            return false;
        App.look = NewInit<VRNLook>(
            [&](VRNLook* l) { return l->Create(App.fontNA, App.fontDD, gfx, App.resources); });
        if (!App.look)
            return false;
        App.lookSmall = NewInit<VRNLookSmall>(
            [&](VRNLookSmall* l) { return l->Create(App.fontNA, App.fontDD, gfx, App.resources); });
        if (!App.lookSmall)
            return false;
        App.background = NewInit<yBackgroundWindow>([&](yBackgroundWindow* b) {
            return b->Create(nullptr, 0, 0, App.look, w, h, 0, 0, screen);
        });
        if (!App.background)
            return false;
        App.background->pixel = 0;
        App.background->Invalidate();
        return true;
    }

    // Releases in the reverse order of Open and clears the record.
    void Close()
    {
        if (App.background) {
            App.background->Close();
            delete App.background;
        }
        delete App.lookSmall;
        delete App.look;
        for (yFont* font :
             std::vector<yFont*>{App.vectorFont, App.fontNA, App.fontDD, App.fontDbLcd,
                                 App.fontDbDigi, App.fontDb, App.fontD, App.fontA, App.fontN}) {
            if (font) {
                font->Done();
                delete font;
            }
        }
        App.background = nullptr;
        App.look = nullptr;
        App.lookSmall = nullptr;
        App.vectorFont = nullptr;
        App.fontNA = App.fontDD = nullptr;
        App.fontN = App.fontA = App.fontD = App.fontDb = App.fontDbDigi = App.fontDbLcd = nullptr;
        core.Close();
    }
};

// The screens over a memory screen with scripted keyboard and mouse.
class VRNScreenHarness {
public:
    // doubleBuffer: with a back buffer that Present copies to the screen.
    bool Open(int w, int h, const std::string& resDir, const std::string& sizeFile = "",
              bool doubleBuffer = false)
    {
        width = w;
        height = h;
        driver.mouse.x = w - 1;  // out of the way of the dialogs
        driver.mouse.y = h - 1;
        return driver.Init() && driver.GraphicsOn(&screen, w, h, doubleBuffer, -1, -1, -1, -1) &&
               set.Open(&driver, screen, resDir, sizeFile);
    }
    void Close() { set.Close(); }

    // One interface step; the key left over in *keyOut.
    bool Step(int* keyOut = nullptr)
    {
        return yTestStep(App.background, &driver.keyboard, &driver.mouse, true, keyOut);
    }
    void Type(int key) { driver.keyboard.Type(yKeyCode(key)); }
    // Presses the left button in the middle of window w for one step and
    // leaves it released there; false when the step fails.
    bool Press(yWindow* w)
    {
        int x = (w->GetX1() + w->GetX2()) / 2, y = (w->GetY1() + w->GetY2()) / 2;
        for (yWindow* p = w->GetParent(); p; p = p->GetParent()) {
            x += p->GetX1();
            y += p->GetY1();
        }
        driver.mouse.x = x;
        driver.mouse.y = y;
        driver.mouse.SetHeld(kMouseLeftHeld);
        const bool ok = Step();
        driver.mouse.SetHeld(0);
        return ok;
    }
    void Paint() { App.background->Update(); }

    uint16_t At(int x, int y) const { return driver.GetScreenPixels()[y * width + x]; }
    // The screen's pixels under a window's rectangle.
    std::vector<uint16_t> Picture(int x, int y, int w, int h) const
    {
        std::vector<uint16_t> pixels;
        for (int row = y; row < y + h; ++row)
            for (int col = x; col < x + w; ++col)
                pixels.push_back(At(col, row));
        return pixels;
    }
    std::vector<uint16_t> Picture() const { return Picture(0, 0, width, height); }
    // Paints and compares the screen under a window with folder/name.
    ::testing::AssertionResult WindowMatchesGolden(yWindow* w, const std::string& folder,
                                                   const std::string& name)
    {
        Paint();
        return MatchesGolden(folder, name,
                             Picture(w->GetX1(), w->GetY1(), w->GetWidth(), w->GetHeight()).data(),
                             w->GetWidth(), w->GetHeight());
    }

    yTestInputDriver driver;
    yRegion* screen = nullptr;
    VRNScreenSet set;
    int width = 0;
    int height = 0;
};

// A screen's rectangle lies inside the screen.
inline ::testing::AssertionResult InsideScreen(yWindow* window, int width, int height)
{
    if (window->GetX1() >= 0 && window->GetY1() >= 0 && window->GetX2() <= width &&
        window->GetY2() <= height)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << "(" << window->GetX1() << ", " << window->GetY1() << ") - (" << window->GetX2()
           << ", " << window->GetY2() << ") leaves the " << width << " x " << height << " screen";
}
