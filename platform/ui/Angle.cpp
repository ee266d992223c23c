/*
 * Wraps the difference of two angles into one signed turn in radians.
 */
#include "platform/ui/Angle.h"

#include <cmath>
#include <numbers>

namespace pf {

float shortestTurn(float from, float to) {
  constexpr float kPi = std::numbers::pi_v<float>;
  const float d = std::remainder(to - from, 2 * kPi);
  // std::remainder may answer -π for half a turn; +π is wanted.
  return d <= -kPi ? d + 2 * kPi : d;
}

}  // namespace pf
