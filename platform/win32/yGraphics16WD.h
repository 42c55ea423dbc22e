// The 16-bit software driver of varnelo-win: the library's RGB565 pictures
// drawn straight into the surfaces of an exclusive full-screen DirectDraw
// mode, flipped when double-buffered. Requests at most half as wide as a
// display size are shown in it with every pixel doubled; 555 surfaces are
// served through two conversion tables.
#pragma once

#include <cstdint>

#include "lib/gfx/yGraphics.h"
#include "platform/win32/regions/yRegion16WD.h"

class yMouseMSW;
class yKeyboardMSW;

class yGraphics16WD : public yGraphics16 {
public:
    yGraphics16WD() = default;
    ~yGraphics16WD() override;

    bool Init();  // builds the brightness table

    void Done() override;
    bool IsOn() override;
    // The size limits are ignored.
    bool GraphicsOn(yRegion** out, int width, int height, bool doubleBuffer, int minWidth,
                    int minHeight, int maxWidth, int maxHeight) override;
    yRegion* GetScreenRegion() override;
    yRegion* GetBackRegion() override;
    void Present() override;  // flips; nothing without a back surface
    int GetWidth() override;
    int GetHeight() override;
    bool RepaintNeeded() override;
    bool CloseRequested() override;
    void GraphicsOff() override;
    bool SetupMouse(yMouse** out) override;
    yMouse* GetMouse() override;
    bool SetupKeyboard(yKeyboard** out) override;
    yKeyboard* GetKeyboard() override;
    float GetPixelAspect() override;

    bool IsPixelDoubled() const { return pixelDoubled != 0; }

private:
    void FreeRegions();

    uint8_t pixelDoubled = 0;
    yRegion16WD* frontRegion = nullptr;
    yRegion16WD* backRegion = nullptr;
    yMouseMSW* mouse = nullptr;
    yKeyboardMSW* keyboard = nullptr;
    int width = 0;  // as the library sees it: the half width when doubled
    int height = 0;
    float pixelAspect = 1.0f;
    uint16_t* to555 = nullptr;  // 65,536 entries each, only on 555 surfaces
    uint16_t* to565 = nullptr;
    yWDSurfaceHook hook{};
};
