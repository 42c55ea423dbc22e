// The title screen: the first car under a camera that circles it every ten
// seconds, shapes of a star set flying at the viewer behind it, a headline
// and a subtitle in outlined lettering and a ticker along the bottom edge.
// Any key or click ends it. Each part advances its own clock by Update(ms)
// and paints into the frame by Draw(region).
#pragma once

#include <cstdint>

#include "engine3d/yCamera.h"
#include "lib/gui/yButton.h"

struct VRNFrameClock;
class yBitmap;
class yFontFineVBI;
class yGraphics;
class yMemoryStack;
class yObjSet;
class yObjTransform;
class yObject;
class yResManager;
class yResTexture;

class VRNTitleText {
public:
    static constexpr int kLineSize = 128;
    static constexpr int kTickerSize = 2048;

    VRNTitleText() = default;
    virtual void Release();  // frees the three fonts
    virtual ~VRNTitleText() = default;

    bool Create(yGraphics* gfx, int width, int height);
    bool Update(int ms);
    bool Draw(yRegion* region);

    // Takes these texts in place of the built-in ones and measures them
    // (each cut to its buffer).
    void SetTexts(const char* headline, const char* subtitle, const char* ticker);
    // Where the ticker's first character is drawn at the current time: just
    // beyond the right edge at 0, then 0 or left of it once the text has run
    // through once.
    int TickerStart() const;

    yGraphics* gfx = nullptr;
    int width = 0;
    int height = 0;
    float sx = 0.0f;
    float sy = 0.0f;
    uint32_t time = 0;
    yFontFineVBI* headlineFont = nullptr;
    yFontFineVBI* subtitleFont = nullptr;
    yFontFineVBI* tickerFont = nullptr;
    char headline[kLineSize] = {};
    char subtitle[kLineSize] = {};
    char ticker[kTickerSize] = {};
    int headlineWidth = 0;
    int subtitleWidth = 0;
    int tickerWidth = 0;
    int tickerLength = 0;
    uint32_t tickerPeriod = 0;

    VRNTitleText(const VRNTitleText&) = delete;
    VRNTitleText& operator=(const VRNTitleText&) = delete;
};

class VRNTitleCar {
public:
    VRNTitleCar() = default;
    virtual void Release();  // gives the looked-up resources back to the manager
    virtual ~VRNTitleCar() = default;

    bool Create(yGraphics* gfx, int width, int height, yResManager* resources,
                yMemoryStack* scratch);
    bool Update(int ms);
    bool Draw(yRegion* region);

    yGraphics* gfx = nullptr;
    int width = 0;
    int height = 0;
    yObject* body = nullptr;
    yObjTransform* wheelFL = nullptr;
    yObjTransform* wheelFR = nullptr;
    yObjTransform* wheelRL = nullptr;
    yObjTransform* wheelRR = nullptr;
    // Plain and "_on" texture of the head, rear, brake and reversing lights.
    yResTexture* lights[8] = {};
    yCamera camera;

    VRNTitleCar(const VRNTitleCar&) = delete;
    VRNTitleCar& operator=(const VRNTitleCar&) = delete;
};

struct VRNTitleStar {
    yObject* object;  // null: a free slot
    float x;
    float y;
    float z;  // depth
    float axis[3];
    float speed;  // depth units per ms
    float spin;   // radians per ms
    float angle;
    float distance2;  // x² + y² + z², 0 for a free slot
};

class VRNTitleStars {
public:
    static constexpr int kSlots = 400;
    static constexpr uint32_t kRandomStart = 432;

    VRNTitleStars() = default;
    virtual void Release();  // releases the manager and its file
    virtual ~VRNTitleStars() = default;

    // Loads the set from the application's resource folder with the
    // application's drivers.
    bool Create(int width, int height);
    bool Update(int ms);
    bool Draw(yRegion* region);

    // 0..range, from the next step of the generator.
    float Random(float range);
    int RandomInt(int max);
    void SortByDistance();

    yGraphics* gfx = nullptr;
    int width = 0;
    int height = 0;
    yResManager* resources = nullptr;
    yObjSet* set = nullptr;
    VRNTitleStar stars[kSlots] = {};
    int32_t time = 0;
    int32_t nextSpawn = 0;
    uint32_t randomState = kRandomStart;
    yCamera camera;

    VRNTitleStars(const VRNTitleStars&) = delete;
    VRNTitleStars& operator=(const VRNTitleStars&) = delete;
};

class VRNTitleWindow : public yButton {
public:
    VRNTitleWindow() = default;

    // Covers the whole parent and renders the first frame.
    bool Create(yWindow* parent);
    void Close() override;
    // Ends the screen on a key or click and advances the animation one frame;
    // false when a part fails.
    bool HandleInput(int x, int y, bool inside, uint32_t buttons, bool* handled, int* key) override;
    void Draw(yRegion* region) override;

    bool RenderFrame();

    VRNFrameClock* frameClock = nullptr;
    VRNTitleText* text = nullptr;
    VRNTitleCar* car = nullptr;
    VRNTitleStars* stars = nullptr;
    yRegion* target = nullptr;
    yBitmap* offscreen = nullptr;
    int32_t lastTime = 0;
    bool done = false;
};
