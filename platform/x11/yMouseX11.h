// The mouse of the X11 window: the layer's pointer state turned into held,
// edge, double-press and wheel bits.
#pragma once

#include "lib/dev/yMouse.h"

class yMouseX11 : public yMouse {
 public:
  // systemPointerShown: what GetFlag reports.
  bool Init(bool systemPointerShown);

  void Done() override;
  uint32_t GetState(int* x, int* y, uint32_t* bits) override;
  void SetPosition(int x, int y) override;
  bool GetFlag() override;

 private:
  uint8_t pointerShown = 0;
  uint32_t previousBits = 0;
  int32_t wheelPosition = 0;
  bool wheelSynchronised = false;
  uint32_t lastPress[3] = {};  // left, middle, right
};
