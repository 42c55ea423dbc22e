// The window tree. Windows mark themselves (Invalidate) and one Update paints
// every marked part from the root, each window clipped to the parts that no
// opaque window in front covers. Children are kept back to front: the first
// child is the back-most. Keys reach only the active chain; the mouse state is
// offered front-most first.
#pragma once

#include <cstdint>

class yRegion;
class yBitmap;

// Creation flags (low four bits of the flags).
enum yWindowFlag : uint32_t {
    kWindowOwnBitmap = 1,      // draws into an off-screen bitmap copied to the display
    kWindowSaveUnder = 2,      // keeps a copy of what lies under it and puts it back
    kWindowTransparent = 4,    // does not hide what lies behind it
    kWindowNoOverlapClip = 8,  // Draw once with the whole window's clip
};

// State bits, set and cleared by the tree only.
enum yWindowState : uint32_t {
    kWindowActive = 0x10,
    kWindowRedraw = 0x20,
    kWindowDirtyBelow = 0x40,
    kWindowWithdrawn = 0x80,
    kWindowClosing = 0x100,
    kWindowCloseBelow = 0x200,
    kWindowNeverPainted = 0x400,
};

// The owner allocates a window with new, calls Create, and releases it by
// Close and delete (or CloseLater, after which the tree deletes it). Children
// still open when their parent closes are closed and deleted with it.
class yWindow {
public:
    yWindow();
    virtual ~yWindow();  // frees nothing: Close does the work

    bool Create(yWindow* parent, int x, int y, int width, int height, uint32_t flags, int level,
                yRegion* display);

    virtual void Close();
    virtual void Move(int x, int y);
    virtual void Resize(int width, int height);
    virtual void SetLevel(int level);
    virtual void ToFront();
    virtual void ToBack();
    virtual void Activate();
    // Coordinates in the window's own; returns false to end the dispatch.
    virtual bool HandleInput(int x, int y, bool inside, uint32_t buttons, bool* handled, int* key);
    virtual void Draw(yRegion* region);
    virtual bool GetBackgroundColor(uint32_t* pixel);

    void CloseLater();
    void CloseChildLater(yWindow* child);
    bool IsClosing() const { return (flags & kWindowClosing) != 0; }

    bool CanResize() const { return (flags & (kWindowOwnBitmap | kWindowSaveUnder)) == 0; }
    void Center();
    yWindow* FindChildByLevel(int level, bool fromFront);

    void Invalidate();
    void InvalidateAll();
    void Update();
    // Drawing outside Update; null when the window is marked for redrawing.
    yRegion* BeginDirectDraw();

    yWindow* FindActive();
    yWindow* FindById(uint32_t id);
    yWindow* GetRoot();

    bool DispatchInput(int x, int y, bool inside, uint32_t buttons, bool* handled, int* key);

    yWindow* GetParent() const { return parent; }
    yWindow* GetFirstChild() const { return firstChild; }
    yWindow* GetLastChild() const { return lastChild; }
    yWindow* GetNext() const { return next; }
    yWindow* GetPrev() const { return prev; }
    yBitmap* GetOwnBitmap() const { return ownBitmap; }
    yBitmap* GetSaveUnderBitmap() const { return saveUnder; }
    yRegion* GetRegion() const { return region; }
    yRegion* GetDisplay() const { return display; }
    uint32_t GetId() const { return id; }
    uint32_t GetFlags() const { return flags; }
    bool IsActive() const { return (flags & kWindowActive) != 0; }
    int GetX1() const { return x1; }
    int GetY1() const { return y1; }
    int GetX2() const { return x2; }
    int GetY2() const { return y2; }
    int GetWidth() const { return x2 - x1; }
    int GetHeight() const { return y2 - y1; }
    int GetLevel() const { return level; }

    yWindow(const yWindow&) = delete;
    yWindow& operator=(const yWindow&) = delete;

protected:
    void Reclip();
    void LinkChild(yWindow* child);
    void LinkChildBehind(yWindow* child);
    void LinkChildBefore(yWindow* child, yWindow* before);
    void UnlinkChild(yWindow* child);
    void MarkDirtyAncestors();
    void Withdraw();
    void WithdrawOverlapping();
    void Paint();
    void DrawVisibleParts();
    void CopyOwnBitmap();
    void Deactivate();
    void DeleteClosed();

    yWindow* parent;
    yWindow* firstChild;
    yWindow* lastChild;
    yWindow* next;
    yWindow* prev;
    yBitmap* ownBitmap;
    yBitmap* saveUnder;
    yRegion* region;
    yRegion* display;
    uint32_t id;
    uint32_t flags;
    int x1;
    int y1;
    int x2;
    int y2;
    int level;

private:
    void ReleaseSurfaces();
    // Subtracts the opaque windows that may cover this one (or, with
    // copying, its own bitmap on the display) from area.
    void SubtractCovering(class yRectsArea* area, int offsetX, int offsetY, bool copying);
    void InvalidateAllVisit();
};
