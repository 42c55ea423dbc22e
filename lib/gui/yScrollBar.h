// A scroll bar: two arrows and a thumb over a track, all children of the
// bar. Holding an arrow steps the position every interface step, holding the
// track pages towards the pointer, dragging the thumb sets the position.
#pragma once

#include <cstdint>

#include "lib/gui/yButton.h"

class yToolsLook;
class ySpecialButton;

class yScrollBar : public yButton {
public:
    yScrollBar();
    // orientation: kScrollVertical or kScrollHorizontal; length along the bar.
    bool Create(yWindow* parent, int x, int y, yToolsLook* look, int orientation, int length,
                int position, int maximum, int step, int pageStep, int page, uint32_t flags,
                int level, yRegion* display);
    void Resize(int width, int height) override;
    bool HandleInput(int x, int y, bool inside, uint32_t buttons, bool* handled, int* key) override;
    void Draw(yRegion* region) override;
    void StateChanged(int reason) override;

    void SetPosition(int position);
    void SetMaximum(int maximum);  // keeps the position: the caller sets it next
    void SetPage(int page);
    void SetLength(int length);
    void Disable();
    void Enable();
    void Layout();

    int GetPosition() const { return position; }
    int GetMaximum() const { return maximum; }
    int GetPage() const { return page; }

    yToolsLook* look;
    ySpecialButton* secondArrow;  // down or right
    ySpecialButton* firstArrow;   // up or left
    ySpecialButton* thumb;
    int position;
    int maximum;
    int page;
    int step;
    int pageStep;
    int minThumb;
    int dragOffset;  // -1 while the thumb is not dragged
    uint8_t orientation;
    bool paging;

private:
    // Along the bar's axis.
    int Start(yWindow* w) const;
    int Length(yWindow* w) const;
    void Place(yWindow* w, int start);
    void SetFromPlace(int place, int start, int range);
};
