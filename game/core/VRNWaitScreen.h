// The level-loading screen: black, with a small centred box that reads
// "Loading level %d" above a segmented progress bar. Progress is the share
// of the level file's bytes read so far; every file read reports through
// ReadProgressHook while the screen exists, and the bar repaints inside
// those reads (nothing else steps the window tree while a level loads).
#pragma once

#include <cstdint>

#include "lib/gui/yDialog.h"

class yBackgroundWindow;
class yGraphics;
class yToolsLook;

class VRNLoadLevelBar : public yDialog {
public:
    VRNLoadLevelBar();
    // Sized from the screen width and pixel aspect of parent's driver.
    bool Create(yWindow* parent, int x, int y, yToolsLook* look);
    void Draw(yRegion* region) override;
    // New segments are drawn at once; a bar that goes back repaints whole.
    void SetProgress(float percent);

    int32_t unitX;  // gap between segments and margin
    int32_t unitY;  // unitX corrected for the pixel aspect
    int32_t segmentWidth;
    int32_t segmentHeight;
    uint32_t litPixel;
    uint32_t unlitPixel;
    int32_t count;
    int32_t lit;  // 0..count

private:
    void FillSegments(yRegion* region, int from, int to, uint32_t pixel);
};

class VRNLoadLevelWin : public yDialog {
public:
    VRNLoadLevelWin();
    // Centred in parent.
    bool Create(yWindow* parent, yToolsLook* look, int level);

    VRNLoadLevelBar* bar;
};

class VRNWaitScreen {
public:
    VRNWaitScreen();
    virtual ~VRNWaitScreen();  // closes the screen and takes the hook away

    // Shows the screen for level and installs the hook; path is the level
    // file whose size is 100 %.
    bool Create(int level, yGraphics* driver, yToolsLook* look, const char* path);
    void Progress(uint32_t bytes);

    uint32_t total;                 // at least 1
    uint32_t done;                  // at most total
    yBackgroundWindow* background;  // owned
    VRNLoadLevelWin* window;        // a child of background

    VRNWaitScreen(const VRNWaitScreen&) = delete;
    VRNWaitScreen& operator=(const VRNWaitScreen&) = delete;

private:
    void Close();

    yGraphics* driver;
};

// The read hook: hands the bytes to the current wait screen; always true.
bool LoadProgressCallback(uint32_t bytes);
