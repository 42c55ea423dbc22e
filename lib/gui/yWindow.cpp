/*
 * Keeps a tree of overlapping windows and repaints the parts that changed. The children of a
 * window form a list from back to front, ordered by level, and reach the screen through their
 * parent's region, so positions are relative to the parent. A change sets flags on the window and
 * its ancestors and takes windows in front off the screen; Update then paints from the root,
 * entering only flagged branches. Input runs the other way, front to back and children before
 * parents. CloseLater only marks windows, and DispatchInput deletes them after the handlers have
 * returned.
 */
#include "lib/gui/yWindow.h"

#include <algorithm>

#include "lib/base/yNewInit.h"
#include "lib/gfx/yBitmap.h"
#include "lib/gfx/yGraphics.h"
#include "lib/gfx/yRegion.h"
#include "lib/gui/yRectsArea.h"

namespace {

// The last id given out; ids start at 1, so 0 belongs to a window that was never created.
uint32_t windowCounter = 0;

// The right and bottom edges are exclusive: spans 0 to 10 and 10 to 20 touch but don't overlap.
bool Overlaps(int ax1, int ay1, int ax2, int ay2, int bx1, int by1, int bx2, int by2)
{
    return ax1 < bx2 && ay1 < by2 && ax2 > bx1 && ay2 > by1;
}

}  // namespace

yWindow::yWindow()
    : parent(nullptr),
      firstChild(nullptr),
      lastChild(nullptr),
      next(nullptr),
      prev(nullptr),
      ownBitmap(nullptr),
      saveUnder(nullptr),
      region(nullptr),
      display(nullptr),
      id(0),
      flags(0),
      x1(0),
      y1(0),
      x2(1),
      y2(1),
      level(0)
{
}

// Releases nothing. Close frees the surfaces and children and must run before the delete.
yWindow::~yWindow()
{
}

// The region goes first, as it may draw into ownBitmap.
void yWindow::ReleaseSurfaces()
{
    DoneDelete(&region);
    DoneDelete(&ownBitmap);
    DoneDelete(&saveUnder);
}

// The parent must have been created already, since its region becomes the display; a root needs
// displayRegion instead. On failure the window isn't linked yet, so freeing its surfaces is
// enough.
bool yWindow::Create(yWindow* parentWindow, int x, int y, int width, int height,
                     uint32_t createFlags, int z, yRegion* displayRegion)
{
    if (width < 1)
        width = 1;
    if (height < 1)
        height = 1;
    // Skips 0 when the counter wraps.
    if (++windowCounter == 0)
        ++windowCounter;
    id = windowCounter;
    firstChild = lastChild = next = prev = nullptr;
    ownBitmap = saveUnder = nullptr;
    region = nullptr;
    parent = parentWindow;
    display = parent ? parent->region : displayRegion;
    flags = createFlags;
    // A transparent window needs the pixels behind it, which a bitmap of its own would not hold.
    if (flags & kWindowTransparent)
        flags &= ~uint32_t(kWindowOwnBitmap);
    x1 = x;
    y1 = y;
    x2 = x + width;
    y2 = y + height;
    level = z;

    yGraphics* driver = display->GetDriver();
    bool ok = true;
    if (flags & kWindowSaveUnder)
        ok = driver->CreateBitmap(&saveUnder, width, height);
    if (ok) {
        if (flags & kWindowOwnBitmap)
            ok =
                driver->CreateBitmap(&ownBitmap, width, height) && ownBitmap->CreateRegion(&region);
        else
            ok = display->Clone(&region);
    }
    if (!ok) {
        ReleaseSurfaces();
        parent = nullptr;
        display = nullptr;
        return false;
    }
    if (parent)
        parent->LinkChild(this);
    Reclip();
    // Keeps the low four bits of the request. Withdrawn has to be set before Invalidate, which
    // would otherwise put back a save-under copy that was never taken.
    flags = (flags & 15) | kWindowNeverPainted | kWindowWithdrawn;
    Invalidate();
    Activate();
    return true;
}

// Sets the region's origin and clip from the display's, then does the same for the children, whose
// display is this region; so parents have to go first.
void yWindow::Reclip()
{
    const int width = x2 - x1, height = y2 - y1;
    if (ownBitmap) {
        region->SetOrigin(0, 0);
        region->SetClip(0, 0, width, height);
    } else {
        region->SetOrigin(display->GetOriginX() + x1, display->GetOriginY() + y1);
        // Turns the display's clip into own coordinates and cuts it to the window: with a display
        // clip of 0 to 100, a window 50 wide at x 80 gets 0 to 20, and one at x -10 gets 10 to 50.
        region->SetClip(std::max(display->GetClipX1() - x1, 0),
                        std::max(display->GetClipY1() - y1, 0),
                        std::min(width, display->GetClipX2() - x1),
                        std::min(height, display->GetClipY2() - y1));
    }
    for (yWindow* c = firstChild; c; c = c->next)
        c->Reclip();
}

// In front of the children of its level.
void yWindow::LinkChild(yWindow* child)
{
    yWindow* c = firstChild;
    // With levels 0, 0, 1 a new child of level 0 stops at the 1 and becomes the third of four.
    while (c && c->level <= child->level)
        c = c->next;
    LinkChildBefore(child, c);
}

// Behind the children of its level.
void yWindow::LinkChildBehind(yWindow* child)
{
    yWindow* c = firstChild;
    // Stops at an equal level as well, so the child lands before its peers.
    while (c && c->level < child->level)
        c = c->next;
    LinkChildBefore(child, c);
}

// before null: at the end of the list.
void yWindow::LinkChildBefore(yWindow* child, yWindow* before)
{
    child->next = before;
    child->prev = before ? before->prev : lastChild;
    if (child->prev)
        child->prev->next = child;
    else
        firstChild = child;
    if (before)
        before->prev = child;
    else
        lastChild = child;
}

void yWindow::UnlinkChild(yWindow* child)
{
    if (child->prev)
        child->prev->next = child->next;
    else
        firstChild = child->next;
    if (child->next)
        child->next->prev = child->prev;
    else
        lastChild = child->prev;
    child->next = child->prev = nullptr;
}

// A window with the flag set has its ancestors flagged too, so the climb can stop there. Paint
// relies on this, as it doesn't enter an unflagged window.
void yWindow::MarkDirtyAncestors()
{
    if (flags & kWindowDirtyBelow)
        return;
    flags |= kWindowDirtyBelow;
    if (parent) {
        // An own bitmap is copied onto the display again.
        if (ownBitmap)
            WithdrawOverlapping();
        parent->MarkDirtyAncestors();
    }
}

// Asks for a full redraw at the next Paint. The flag is set before other windows are touched,
// because withdrawing them can lead back here.
void yWindow::Invalidate()
{
    if (flags & kWindowRedraw)
        return;
    flags |= kWindowRedraw;
    MarkDirtyAncestors();
    if (!ownBitmap)
        WithdrawOverlapping();
    // Front to back, the reverse of the painting order: a save-under copy can contain windows
    // further back, so the last one taken must be put back first.
    for (yWindow* c = lastChild; c; c = c->prev)
        c->Withdraw();
    // What shows through a transparent window must be restored before it is drawn again: from the
    // copy, or else by redrawing the parent.
    if ((flags & kWindowTransparent) && !(flags & kWindowWithdrawn)) {
        flags |= kWindowWithdrawn;
        if (saveUnder)
            display->PutBitmap(x1, y1, saveUnder);
        else if (parent)
            parent->Invalidate();
    }
}

// Takes the window off the screen until the next Paint. Windows in front of it are withdrawn
// before its own save-under copy goes back, so the copies are undone in the right order.
void yWindow::Withdraw()
{
    if (flags & kWindowWithdrawn)
        return;
    // Set first, so that Invalidate skips its own restoring step and the copy is put back once,
    // below.
    flags |= kWindowWithdrawn;
    if (ownBitmap)
        MarkDirtyAncestors();  // the bitmap's content stays valid
    else
        Invalidate();
    if (saveUnder)
        display->PutBitmap(x1, y1, saveUnder);
    else if ((flags & kWindowTransparent) && parent)
        parent->Invalidate();
}

// Withdraws what lies in front of this rectangle: later siblings, then the later siblings of each
// ancestor. It stops below an ancestor with its own bitmap, as drawing there doesn't reach the
// screen directly.
void yWindow::WithdrawOverlapping()
{
    int rx1 = x1, ry1 = y1, rx2 = x2, ry2 = y2;
    yWindow* c = this;
    for (;;) {
        if (c->next) {
            c = c->next;
            if (Overlaps(rx1, ry1, rx2, ry2, c->x1, c->y1, c->x2, c->y2))
                c->Withdraw();
            continue;
        }
        c = c->parent;
        if (!c || c->ownBitmap)
            return;
        // Cut to the parent, then moved into its coordinates: 5 to 15 in a parent 12 wide at x 20
        // becomes 5 to 12, then 25 to 32. If nothing is left, nothing further up can be affected.
        rx1 = std::max(rx1, 0);
        ry1 = std::max(ry1, 0);
        rx2 = std::min(rx2, c->x2 - c->x1);
        ry2 = std::min(ry2, c->y2 - c->y1);
        if (rx1 >= rx2 || ry1 >= ry2)
            return;
        rx1 += c->x1;
        rx2 += c->x1;
        ry1 += c->y1;
        ry2 += c->y1;
    }
}

void yWindow::InvalidateAll()
{
    GetRoot()->InvalidateAllVisit();
}

void yWindow::InvalidateAllVisit()
{
    // A save-under copy holds what lay under the window before the repaint:
    // put it back now so that a fresh one is taken.
    if (saveUnder)
        Withdraw();
    if (!ownBitmap)
        flags |= kWindowRedraw;
    // Flags the ancestors without looking for overlaps, since the walk visits the whole tree
    // anyway.
    for (yWindow* w = this; w && !(w->flags & kWindowDirtyBelow); w = w->parent)
        w->flags |= kWindowDirtyBelow;
    if (ownBitmap)
        return;  // the bitmap keeps its content
    for (yWindow* c = firstChild; c; c = c->next)
        c->InvalidateAllVisit();
}

void yWindow::Update()
{
    GetRoot()->Paint();
}

// Paints a flagged branch from back to front: the window, then its children, then its own bitmap
// onto the display. A closing window is skipped together with its children.
void yWindow::Paint()
{
    if (!(flags & kWindowDirtyBelow) || (flags & kWindowClosing))
        return;
    // Must come before any drawing of this window, while the display still shows what lies behind
    // it.
    if ((flags & kWindowWithdrawn) && saveUnder)
        display->GetBitmap(saveUnder, x1, y1);
    if (flags & kWindowRedraw) {
        uint32_t pixel;
        if ((flags & kWindowNeverPainted) && !(flags & kWindowTransparent) &&
            GetBackgroundColor(&pixel))
            region->Clear(pixel);
        if (flags & kWindowNoOverlapClip)
            Draw(region);
        else
            DrawVisibleParts();
    }
    for (yWindow* c = firstChild; c; c = c->next)
        c->Paint();
    // The children have drawn into the bitmap by now, so one copy brings them along.
    if (ownBitmap)
        CopyOwnBitmap();
    flags &= ~uint32_t(kWindowRedraw | kWindowDirtyBelow | kWindowWithdrawn | kWindowNeverPainted);
}

// Walks the windows painted after this one and cuts the opaque ones out of area; ox and oy turn
// the coordinates of the current level into those of area. Transparent windows are not cut out but
// entered, as their children may be opaque. When not copying, this window's own children count as
// well; when copying, they are already in the bitmap.
void yWindow::SubtractCovering(yRectsArea* area, int ox, int oy, bool copying)
{
    yWindow* c = this;
    int depth = 0;  // levels descended below the start
    for (;;) {
        const bool descend = copying ? (c != this && (c->flags & kWindowTransparent))
                                     : (c == this || (c->flags & kWindowTransparent));
        if (c->firstChild && descend) {
            ox += c->x1;
            oy += c->y1;
            c = c->firstChild;
            ++depth;
        } else {
            for (;;) {
                // Drawing into an own bitmap can't be covered by siblings, so only the children
                // matter.
                if (!copying && c == this && ownBitmap)
                    return;
                if (c->next) {
                    c = c->next;
                    break;
                }
                c = c->parent;
                if (!c)
                    return;
                // Undoes the shift of the level just left; above the start this goes on to the
                // outer levels.
                ox -= c->x1;
                oy -= c->y1;
                if (depth > 0)
                    --depth;
                if (c->ownBitmap)
                    return;
            }
        }
        if (c->flags & kWindowSaveUnder)
            return;  // what lies under it is drawn in full
        if (c->flags & kWindowTransparent)
            continue;
        // A child of a window descended into shows only inside that window.
        int rx1 = c->x1, ry1 = c->y1, rx2 = c->x2, ry2 = c->y2;
        yWindow* p = c->parent;
        for (int i = 0; i < depth && p; ++i, p = p->parent) {
            rx1 = std::max(rx1, 0);
            ry1 = std::max(ry1, 0);
            rx2 = std::min(rx2, p->x2 - p->x1);
            ry2 = std::min(ry2, p->y2 - p->y1);
            rx1 += p->x1;
            rx2 += p->x1;
            ry1 += p->y1;
            ry2 += p->y1;
        }
        // Back into the coordinates of the walk's level.
        int sx = 0, sy = 0;
        p = c->parent;
        for (int i = 0; i < depth && p; ++i, p = p->parent) {
            sx += p->x1;
            sy += p->y1;
        }
        // For a child at x 5 in a transparent window at x 20 the two shifts add up to 25 in the
        // coordinates of that window's siblings, before ox is applied for the start.
        area->Subtract(rx1 - sx + ox, ry1 - sy + oy, rx2 - sx + ox, ry2 - sy + oy);
    }
}

// Calls Draw once for each uncovered rectangle, and not at all if the window is fully covered, so
// an override must paint the same picture each time and keep no count of calls.
void yWindow::DrawVisibleParts()
{
    yRectsArea area;
    area.Init(region->GetEffX1(), region->GetEffY1(), region->GetEffX2(), region->GetEffY2());
    SubtractCovering(&area, -x1, -y1, false);
    // Without a usable area the window is drawn whole; the windows in front were withdrawn when it
    // was invalidated and are painted after it.
    if (!area.ok) {
        Draw(region);
        return;
    }
    const int cx1 = region->GetClipX1(), cy1 = region->GetClipY1();
    const int cx2 = region->GetClipX2(), cy2 = region->GetClipY2();
    for (yRectsAreaNode* r = area.rectangles.first; r; r = r->next) {
        region->SetClip(r->x1, r->y1, r->x2, r->y2);
        Draw(region);
    }
    region->SetClip(cx1, cy1, cx2, cy2);
}

void yWindow::CopyOwnBitmap()
{
    yRectsArea area;
    area.Init(display->GetEffX1(), display->GetEffY1(), display->GetEffX2(), display->GetEffY2());
    SubtractCovering(&area, 0, 0, true);
    if (!area.ok) {
        display->PutBitmap(x1, y1, ownBitmap);
        return;
    }
    const int cx1 = display->GetClipX1(), cy1 = display->GetClipY1();
    const int cx2 = display->GetClipX2(), cy2 = display->GetClipY2();
    for (yRectsAreaNode* r = area.rectangles.first; r; r = r->next) {
        display->SetClip(r->x1, r->y1, r->x2, r->y2);
        display->PutBitmap(x1, y1, ownBitmap);
    }
    // The display region belongs to the parent and serves the siblings too, so its clip has to be
    // put back.
    display->SetClip(cx1, cy1, cx2, cy2);
}

// Gives out the region for drawing outside Paint, after taking whatever covers the window off the
// screen; the next Update brings that back. Null means a full redraw is due and the caller should
// leave the drawing to Draw.
yRegion* yWindow::BeginDirectDraw()
{
    if (flags & kWindowRedraw)
        return nullptr;
    MarkDirtyAncestors();
    if (!ownBitmap)
        WithdrawOverlapping();
    for (yWindow* c = lastChild; c; c = c->prev)
        c->Withdraw();
    // Asked again because withdrawing a transparent child without a save-under copy invalidates
    // this window.
    return (flags & kWindowRedraw) ? nullptr : region;
}

void yWindow::Move(int x, int y)
{
    if (x == x1 && y == y1)
        return;
    // Must come before the new position is stored: the save-under copy goes back to the old place,
    // and the overlap search needs the old rectangle.
    Withdraw();
    // The parent repaints the place left behind, unless the save-under copy did that or nothing
    // was ever painted there.
    if (!(flags & kWindowSaveUnder) && parent && !(flags & kWindowNeverPainted))
        parent->Invalidate();
    x2 += x - x1;
    y2 += y - y1;
    x1 = x;
    y1 = y;
    Reclip();
    WithdrawOverlapping();
}

void yWindow::Resize(int width, int height)
{
    if (!CanResize())
        return;
    if (width < 1)
        width = 1;
    if (height < 1)
        height = 1;
    const int oldWidth = x2 - x1, oldHeight = y2 - y1;
    if (width == oldWidth && height == oldHeight)
        return;
    Withdraw();
    // Only a shrinking side uncovers the parent: from 100 by 50 to 120 by 40 leaves ten rows to
    // repaint, while pure growth covers the old place.
    if ((width < oldWidth || height < oldHeight) && !(flags & kWindowSaveUnder) && parent &&
        !(flags & kWindowNeverPainted))
        parent->Invalidate();
    x2 = x1 + width;
    y2 = y1 + height;
    Reclip();
    WithdrawOverlapping();
}

// Relinks only if the new level breaks the order; a next sibling of equal level counts as well, so
// the window then comes to the front of its peers.
void yWindow::SetLevel(int z)
{
    level = z;
    if (parent && ((next && next->level <= level) || (prev && prev->level > level))) {
        Withdraw();
        parent->UnlinkChild(this);
        parent->LinkChild(this);
        WithdrawOverlapping();
    }
}

void yWindow::ToFront()
{
    if (parent && next && next->level <= level) {
        // Withdrawn in the old position of the list and checked for overlaps again in the new one,
        // because the set of windows in front changes.
        Withdraw();
        parent->UnlinkChild(this);
        parent->LinkChild(this);
        WithdrawOverlapping();
    }
}

void yWindow::ToBack()
{
    if (parent && prev && prev->level >= level) {
        Withdraw();
        parent->UnlinkChild(this);
        parent->LinkChildBehind(this);
        WithdrawOverlapping();
    }
}

// A parent 320 wide and a window 101 wide give (320 - 101) >> 1 = 109. A root stays where it is.
void yWindow::Center()
{
    if (parent)
        Move((parent->GetWidth() - GetWidth()) >> 1, (parent->GetHeight() - GetHeight()) >> 1);
}

yWindow* yWindow::FindChildByLevel(int z, bool fromFront)
{
    if (fromFront) {
        for (yWindow* c = lastChild; c; c = c->prev)
            if (c->level == z)
                return c;
    } else {
        for (yWindow* c = firstChild; c; c = c->next)
            if (c->level == z)
                return c;
    }
    return nullptr;
}

// Tears down the window and deletes its children, which must therefore come from new; the window
// itself is left for the caller to delete.
void yWindow::Close()
{
    if (!region)
        return;  // never created, or closed already
    while (yWindow* c = lastChild) {
        c->Close();
        if (lastChild == c)
            UnlinkChild(c);  // an override that skipped the base Close
        delete c;
    }
    // A withdrawn save-under window is already off the screen.
    uint32_t pixel;
    if (!((flags & kWindowSaveUnder) && (flags & kWindowWithdrawn)) && GetBackgroundColor(&pixel))
        region->Clear(pixel);
    // Withdraw and Invalidate need the parent, the display and the sibling links, so unlinking and
    // freeing come after them.
    if (flags & kWindowSaveUnder)
        Withdraw();
    else if (parent)
        parent->Invalidate();
    if (parent)
        parent->UnlinkChild(this);
    ReleaseSurfaces();
    parent = nullptr;
    display = nullptr;
    next = prev = nullptr;
}

// Marks the window and everything below it; from then on it is neither painted nor given input,
// but stays valid until DeleteClosed runs. The ancestors get a flag that leads DeleteClosed down
// to it.
void yWindow::CloseLater()
{
    if (flags & kWindowClosing)
        return;
    flags |= kWindowClosing;
    for (yWindow* w = this; w && !(w->flags & kWindowCloseBelow); w = w->parent)
        w->flags |= kWindowCloseBelow;
    for (yWindow* c = firstChild; c; c = c->next)
        c->CloseLater();
}

void yWindow::CloseChildLater(yWindow* child)
{
    if (child)
        child->CloseLater();
}

// Deletes marked descendants, never this window itself. The outer loop starts over because closing
// one window may mark others.
void yWindow::DeleteClosed()
{
    for (;;) {
        yWindow* c = lastChild;
        while (c && !(c->flags & kWindowCloseBelow))
            c = c->prev;
        if (!c)
            break;
        for (; c;) {
            // Fetched first, as c may be gone by the end of the pass.
            yWindow* before = c->prev;
            if (c->flags & kWindowCloseBelow) {
                if (c->flags & kWindowClosing) {
                    c->Close();
                    if (c->parent == this)
                        UnlinkChild(c);
                    delete c;
                } else {
                    c->DeleteClosed();
                }
            }
            c = before;
        }
    }
    if (!(flags & kWindowClosing))
        flags &= ~uint32_t(kWindowCloseBelow);
}

// Active windows form one chain down from the root, with at most one active child per window.
// Activating a window already in the chain cuts off what is below it, so it becomes the end.
void yWindow::Activate()
{
    if (flags & kWindowActive) {
        for (yWindow* c = firstChild; c; c = c->next)
            c->Deactivate();
    } else {
        // The parent first: if it is active already, it deactivates its children, which would
        // clear a flag set here too early.
        if (parent)
            parent->Activate();
        flags |= kWindowActive;
    }
}

void yWindow::Deactivate()
{
    // An inactive window has no active descendants, so there is nothing to do below it.
    if (!(flags & kWindowActive))
        return;
    for (yWindow* c = firstChild; c; c = c->next)
        c->Deactivate();
    flags &= ~uint32_t(kWindowActive);
}

// Finds the end of the active chain; from an inactive window it climbs to the nearest active
// ancestor and goes down from there.
yWindow* yWindow::FindActive()
{
    if (flags & kWindowActive) {
        for (yWindow* c = firstChild; c; c = c->next)
            if (c->flags & kWindowActive)
                return c->FindActive();
        return this;
    }
    return parent ? parent->FindActive() : nullptr;
}

yWindow* yWindow::GetRoot()
{
    yWindow* w = this;
    while (w->parent)
        w = w->parent;
    return w;
}

yWindow* yWindow::FindById(uint32_t wanted)
{
    yWindow* w = GetRoot();
    // Pre-order walk without recursion.
    while (w) {
        if (w->id == wanted)
            return w;
        if (w->firstChild) {
            w = w->firstChild;
            continue;
        }
        // Climbs out of finished branches; after the root there is no parent left and the search
        // ends.
        while (w && !w->next)
            w = w->parent;
        if (w)
            w = w->next;
    }
    return nullptr;
}

// Offers the input to the children, front to back, and then to this window, in each one's own
// coordinates. Windows away from the pointer are called too, with inside false. A false result
// ends the whole round, and marked windows then wait for a later one.
bool yWindow::DispatchInput(int x, int y, bool inside, uint32_t buttons, bool* handled, int* key)
{
    int noKey = 0;
    // Outside the active chain a window and its children get a local 0 instead of the key, and
    // what they write to it is lost.
    int* k = (flags & kWindowActive) ? key : &noKey;
    if (x < 0 || y < 0 || x >= x2 - x1 || y >= y2 - y1)
        inside = false;
    for (yWindow* c = lastChild; c; c = c->prev) {
        if (!c->DispatchInput(x - c->x1, y - c->y1, inside, buttons, handled, k))
            return false;
    }
    if (!(flags & kWindowClosing) && !HandleInput(x, y, inside, buttons, handled, k))
        return false;
    // Only after the loop, so that no child is deleted while the list is being walked.
    if (flags & kWindowCloseBelow)
        DeleteClosed();
    return true;
}

bool yWindow::HandleInput(int, int, bool, uint32_t, bool*, int*)
{
    return true;
}

void yWindow::Draw(yRegion*)
{
}

// False means no colour, and Paint and Close then skip their clearing.
bool yWindow::GetBackgroundColor(uint32_t*)
{
    return false;
}
