/*
 * Lets the keyboard drive a grid of buttons stored row by row, cell = row * cols + column, in two
 * parallel arrays of buttons and hotkeys. Init sizes the grid and must come before Add, which
 * fills its cells. HandleKey then first repairs the highlight, next applies movement keys or a
 * hotkey, moves the highlight if needed, and lastly lets Enter or Space click the highlighted
 * button. Keys it uses are set to 0 for the caller, and guard spaces out the clicks it issues.
 */
#include "lib/gui/yButtonHighlights.h"

#include <cstdlib>
#include <cstring>
#include <new>

#include "lib/base/yError.h"
#include "lib/dev/yKeyboard.h"
#include "lib/gfx/yGraphics.h"
#include "lib/gfx/yRegion.h"
#include "lib/gui/yButton.h"

namespace {

// Latin-1 lower case.
int LowerKey(int key)
{
    // Codes outside the byte range pass unchanged. Negative ones down to -128 are characters from
    // a signed char: -60 becomes 0xC4 and then 0xE4. 0xD7 is the multiplication sign, which has no
    // lower case.
    if (key < -128 || key > 255)
        return key;
    const int b = key & 0xFF;
    if ((b >= 'A' && b <= 'Z') || (b >= 0xC0 && b <= 0xDE && b != 0xD7))
        return b + 0x20;
    return b;
}

}  // namespace

yButtonHighlights::yButtonHighlights()
    : buttons(nullptr),
      hotkeys(nullptr),
      cols(0),
      rows(0),
      count(0),
      col(-1),
      row(0),
      guard(0),
      tabMoves(false)
{
}

yButtonHighlights::~yButtonHighlights()
{
    Done();
}

void yButtonHighlights::Done()
{
    // Frees only the arrays; the buttons themselves are not deleted here. A col of -1 stands for
    // no highlight.
    delete[] buttons;
    delete[] hotkeys;
    buttons = nullptr;
    hotkeys = nullptr;
    cols = rows = count = 0;
    col = -1;
}

bool yButtonHighlights::Init(int columns, int rowCount, bool tab)
{
    Done();
    // Dividing the limit instead of multiplying the sizes keeps the test itself from overflowing;
    // at most 2^20 cells are accepted.
    if (columns < 0 || rowCount < 0 || (columns > 0 && rowCount > (1 << 20) / columns)) {
        OutOfMemory();
        return false;
    }
    const int n = columns * rowCount;
    buttons = new (std::nothrow) yButton*[n > 0 ? n : 1]();
    hotkeys = new (std::nothrow) uint8_t[n > 0 ? n : 1]();
    if (!buttons || !hotkeys) {
        Done();
        OutOfMemory();
        return false;
    }
    cols = columns;
    rows = rowCount;
    count = n;
    col = -1;
    row = 0;
    guard = 0;
    tabMoves = tab;
    return true;
}

// A coordinate outside the grid means any: with 4 columns and 3 rows, c = 2 and r = -1 tries cells
// 2, 6 and 10 and takes the first empty one. A fully given cell is overwritten even if occupied,
// and a button that finds no empty cell is dropped. The hotkey is stored as given but compared
// with a lower-case key, so letters must be passed in lower case.
void yButtonHighlights::Add(yButton* button, uint8_t hotkey, int c, int r)
{
    const bool colIn = c >= 0 && c < cols, rowIn = r >= 0 && r < rows;
    int cell = -1;
    if (colIn && rowIn) {
        cell = r * cols + c;
    } else if (colIn) {
        for (int i = 0; i < rows && cell < 0; ++i)
            if (!buttons[i * cols + c])
                cell = i * cols + c;
    } else if (rowIn) {
        for (int i = 0; i < cols && cell < 0; ++i)
            if (!buttons[r * cols + i])
                cell = r * cols + i;
    } else {
        for (int i = 0; i < count && cell < 0; ++i)
            if (!buttons[i])
                cell = i;
    }
    if (cell < 0)
        return;
    buttons[cell] = button;
    hotkeys[cell] = hotkey;
}

// Finds the next enabled button from a cell, or returns that cell when there is none. With 3
// columns and 2 rows, a forward step from cell 2 reaches cell 3 along the rows, and from cell 3
// cell 1 along the columns.
int yButtonHighlights::StepFrom(int from, bool columnWise, bool forward) const
{
    yButton* start = buttons[from];
    int c = from % cols, r = from / cols;
    // Steps run along the inner axis and carry into the outer one, both
    // wrapping around.
    int& inner = columnWise ? r : c;
    // References to c and r, so the cell formula below serves both directions.
    int& outer = columnWise ? c : r;
    const int innerCount = columnWise ? rows : cols;
    const int outerCount = columnWise ? cols : rows;
    for (;;) {
        if (forward) {
            if (++inner == innerCount) {
                inner = 0;
                if (++outer == outerCount)
                    outer = 0;
            }
        } else if (--inner < 0) {
            inner = innerCount - 1;
            if (--outer < 0)
                outer = outerCount - 1;
        }
        const int cell = r * cols + c;
        // The walk passes through the whole grid before it comes back here, which is what ends the
        // loop.
        if (cell == from)
            return from;
        yButton* b = buttons[cell];
        // A button may fill several cells; its other cells are skipped so that a step leaves it.
        if (b && b != start && b->IsEnabled())
            return cell;
    }
}

void yButtonHighlights::HandleKey(int* key)
{
    // Counts calls, not time: after a click sets it to 3, the third following call is the first
    // that can click again.
    if (guard > 0)
        --guard;
    if (count == 0)
        return;
    const int old = Current();
    int cur = old;
    // The highlight follows the active button if that is in the grid and enabled. Otherwise the
    // enabled button nearest to the old cell is taken, which is the old one itself if it is still
    // enabled.
    if (cur < 0 || !buttons[cur] || !buttons[cur]->IsEnabled() || !buttons[cur]->IsActive()) {
        int pick = -1;
        for (int i = 0; i < count && pick < 0; ++i)
            if (buttons[i] && buttons[i]->IsEnabled() && buttons[i]->IsActive())
                pick = i;
        if (pick < 0) {
            int best = 0;
            for (int i = 0; i < count; ++i) {
                if (!buttons[i] || !buttons[i]->IsEnabled())
                    continue;
                const int d = std::abs(i - old);
                // Equal distances go to the later cell: from 4, with 3 and 5 enabled, 5 is chosen.
                if (pick < 0 || d <= best) {
                    pick = i;
                    best = d;
                }
            }
        }
        // Stays -1 when no button is enabled, which removes the highlight below.
        cur = pick;
    }

    const int k = LowerKey(*key);
    if (k != 0) {
        // Shift from the keyboard of the first button's driver; none means not held.
        bool shift = false;
        for (int i = 0; i < count; ++i) {
            if (!buttons[i])
                continue;
            yRegion* display = buttons[i]->GetDisplay();
            yGraphics* driver = display ? display->GetDriver() : nullptr;
            yKeyboard* keyboard = driver ? driver->GetKeyboard() : nullptr;
            shift = keyboard && keyboard->IsKeyDown(kKeyShift);
            break;
        }
        int move = 0;  // 1 row-major, 2 column-wise
        bool forward = true;
        if (k == kKeyLeft || (k == kKeyTab && tabMoves && shift)) {
            move = 1;
            forward = false;
        } else if (k == kKeyRight || (k == kKeyTab && tabMoves && !shift)) {
            move = 1;
        } else if (k == kKeyUp) {
            move = 2;
            forward = false;
        } else if (k == kKeyDown) {
            move = 2;
        }
        if (move) {
            *key = 0;
            if (cur >= 0)
                cur = StepFrom(cur, move == 2, forward);
        } else {
            for (int i = 0; i < count; ++i) {
                // The first cell with this hotkey decides. If its button is disabled the search
                // still ends, and the key is left for the caller.
                if (hotkeys[i] != k)
                    continue;
                if (buttons[i] && buttons[i]->IsEnabled()) {
                    *key = 0;
                    cur = i;
                    // While guard is running, the hotkey is still consumed and moves the
                    // highlight, but does not click.
                    if (guard == 0) {
                        buttons[i]->Click();
                        guard = 3;
                    }
                }
                break;
            }
        }
    }

    // Activating the new button along with highlighting it keeps the next call from moving the
    // highlight back to the previously active one.
    if (cur != old) {
        if (old >= 0 && buttons[old])
            buttons[old]->SetHighlighted(false);
        if (cur >= 0) {
            col = cur % cols;
            row = cur / cols;
            buttons[cur]->SetHighlighted(true);
            buttons[cur]->Activate();
        } else {
            col = -1;
        }
    }

    // Comes after the highlight has moved, so the click goes to the button just chosen. The key is
    // consumed even when nothing can be clicked.
    if (*key == kKeyEnter || *key == kKeySpace) {
        *key = 0;
        if (col >= 0 && guard == 0 && buttons[Current()]) {
            buttons[Current()]->Click();
            guard = 3;
        }
    }
}

void yButtonHighlights::SetHighlight(int c, int r)
{
    if (c < 0 || c >= cols || r < 0 || r >= rows || !buttons[r * cols + c])
        return;
    // The old highlight goes off before the new one comes on, so the order also works when both
    // are the same button.
    const int old = Current();
    if (old >= 0 && buttons[old])
        buttons[old]->SetHighlighted(false);
    col = c;
    row = r;
    buttons[r * cols + c]->SetHighlighted(true);
    buttons[r * cols + c]->Activate();
}

bool yButtonHighlights::Select(yButton* button)
{
    // A button that fills several cells is highlighted at the first of them in row order.
    for (int i = 0; i < count; ++i) {
        if (buttons[i] == button) {
            SetHighlight(i % cols, i / cols);
            return true;
        }
    }
    return false;
}
