// Keyboard navigation over a grid of buttons: arrows (and Tab) move the
// highlight with wrap-around, a hotkey highlights and clicks its button,
// Enter and Space click the highlighted one. A guard of three steps keeps a
// held key from clicking again at once. The buttons are held by pointer:
// the owner calls Done before closing them.
#pragma once

#include <cstdint>

class yButton;

class yButtonHighlights {
public:
    yButtonHighlights();
    virtual void Done();  // frees both arrays
    // Called by the owner's HandleInput with the step's key pointer.
    virtual void HandleKey(int* key);
    virtual ~yButtonHighlights();

    bool Init(int cols, int rows, bool tabMoves);
    // A column or row out of range takes the first empty cell of the row,
    // the column or the grid. Hotkeys are stored lower-case.
    void Add(yButton* button, uint8_t hotkey, int col, int row);
    void SetHighlight(int col, int row);
    bool Select(yButton* button);

    yButton** buttons;  // cols * rows, row-major; null = empty cell
    uint8_t* hotkeys;
    int cols;
    int rows;
    int count;
    int col;  // -1 when nothing is highlighted
    int row;
    int guard;
    bool tabMoves;

    yButtonHighlights(const yButtonHighlights&) = delete;
    yButtonHighlights& operator=(const yButtonHighlights&) = delete;

private:
    int Current() const { return col < 0 ? -1 : row * cols + col; }
    // Steps from cell `from` (row-major or column-wise, forwards or backwards)
    // to the next cell with another enabled button; `from` when none.
    int StepFrom(int from, bool columnWise, bool forward) const;
};
