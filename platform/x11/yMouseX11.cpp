#include "platform/x11/yMouseX11.h"

#include "lib/base/yTimer.h"
#include "platform/x11/yX11.h"

namespace {

// A press this soon after the previous one of the same button is a double.
constexpr int32_t kDoublePressMs = 251;

}  // namespace

bool yMouseX11::Init(bool systemPointerShown)
{
  pointerShown = systemPointerShown;
  previousBits = 0;
  wheelSynchronised = false;
  uint32_t now = GetTime();
  for (uint32_t& t : lastPress) t = now - 10000;
  return true;
}

void yMouseX11::Done() {}

uint32_t yMouseX11::GetState(int* x, int* y, uint32_t* bits)
{
  if (!yX11::IsWindowOpen()) {
    if (x) *x = 0;
    if (y) *y = 0;
    if (bits) *bits = 0;
    return 0;
  }
  int mx = 0, my = 0, held[3] = {}, wheel = 0;
  yX11::GetMouseState(&mx, &my, &held[0], &held[1], &held[2], &wheel);
  if (x) *x = mx;
  if (y) *y = my;

  static const uint32_t kHeld[3] = {kMouseLeftHeld, kMouseMiddleHeld, kMouseRightHeld};
  static const uint32_t kPressed[3] = {kMouseLeftPressed, kMouseMiddlePressed,
                                       kMouseRightPressed};
  static const uint32_t kReleased[3] = {kMouseLeftReleased, kMouseMiddleReleased,
                                        kMouseRightReleased};
  static const uint32_t kDouble[3] = {kMouseLeftDouble, kMouseMiddleDouble, kMouseRightDouble};
  uint32_t result = 0;
  for (int b = 0; b < 3; ++b) {
    if (held[b]) {
      result |= kHeld[b];
      if (!(previousBits & kHeld[b])) {
        result |= kPressed[b];
        uint32_t now = GetTime();
        if (int32_t(now - lastPress[b]) < kDoublePressMs) result |= kDouble[b];
        lastPress[b] = now;
      }
    } else if (previousBits & kHeld[b]) {
      result |= kReleased[b];
    }
  }
  if (!wheelSynchronised) {
    wheelPosition = 0;
    wheelSynchronised = true;
  } else if (wheel < wheelPosition) {
    result |= kMouseWheelUp;
    --wheelPosition;
  } else if (wheel > wheelPosition) {
    result |= kMouseWheelDown;
    ++wheelPosition;
  }
  previousBits = result;
  if (bits) *bits = result;
  return result;
}

void yMouseX11::SetPosition(int x, int y)
{
  if (yX11::IsWindowOpen()) yX11::SetMousePosition(x, y);
}

bool yMouseX11::GetFlag() { return pointerShown != 0; }
