// Pieces shared by the dashboard instruments: colours by RGB, the pill shape,
// the dial's thick marks and placed numbers.
#pragma once

#include <cstdint>
#include <new>

#include "lib/base/yError.h"
#include "lib/gui/yWindow.h"

class yFont;
class yRegion;

// (red, green, blue) through the driver that owns the window's region.
uint32_t InstrumentPixel(yWindow* window, uint8_t red, uint8_t green, uint8_t blue);
// 15 % of pixel, the unlit form of a lamp or LED.
uint32_t DimPixel(yWindow* window, uint32_t pixel);
// True when region, the window's target, reaches every pixel of the window.
bool PaintsWhole(const yWindow* window, const yRegion* region);

// A filled rounded rectangle over the whole window whose ends are half
// circles on the screen; its horizontal radius in pixels.
float DrawPill(yRegion* region, int width, int height, uint32_t pixel);

// A dial mark along the direction (c, s) from radius r0 to r1 of the
// ellipse (hx, hy), thickness floor(hx * t + 0.5) by floor(hy * t + 0.5).
void DrawDialMark(yRegion* region, float hx, float hy, float c, float s, float r0, float r1,
                  float thickness, uint32_t pixel);
// The number centred at radius r along (c, s).
void DrawDialNumber(yRegion* region, yFont* font, float hx, float hy, float c, float s, float r,
                    int number);
// The face of the compass and the clock: four marks at the quarters.
void DrawQuarterFace(yRegion* region, float hx, float hy, uint32_t facePixel, uint32_t markPixel);
// The needle of the speedometer and the rev counter.
void DrawNeedle(yRegion* region, float hx, float hy, float angle, uint32_t pixel);

// Allocates and creates a child of owner with create(child); on failure the
// child is deleted, owner closes itself and the result is false.
template <class Child, class CreateFn>
bool CreateInstrumentChild(yWindow* owner, Child** out, const CreateFn& create)
{
    *out = nullptr;
    Child* child = new (std::nothrow) Child;
    if (!child)
        OutOfMemory();
    else if (!create(child)) {
        delete child;
        child = nullptr;
    }
    if (!child) {
        owner->Close();
        return false;
    }
    *out = child;
    return true;
}
