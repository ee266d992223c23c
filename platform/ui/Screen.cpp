/*
 * Keeps one process-wide screen size and scale; configure raises each side to at least 1 and holds
 * the scale within 1..4.
 */
#include "platform/ui/Screen.h"

#include <algorithm>

namespace pf {

namespace {
Size screenSize{320, 480};
float screenScale = 2;
}  // namespace

Rect Screen::bounds() { return {Point{}, screenSize}; }
float Screen::scale() { return screenScale; }
void Screen::configure(Size size, float scale) {
  screenSize = Size{std::max(1.0f, size.width), std::max(1.0f, size.height)};
  screenScale = std::clamp(scale, 1.0f, 4.0f);
}

}  // namespace pf
