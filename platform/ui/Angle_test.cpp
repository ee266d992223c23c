#include "platform/ui/Angle.h"

#include <gtest/gtest.h>

#include <numbers>

namespace pf {
namespace angle_test {

constexpr float kPi = std::numbers::pi_v<float>;

TEST(Angle, TheShortestTurnCrossesHalfATurnTheShortWay) {
  struct Case {
    float from, to, turn;
  } cases[] = {
      {0.3f, 0.5f, 0.2f},
      {kPi - 0.1f, -kPi + 0.1f, 0.2f},   // across +π: onwards, not back round
      {-kPi + 0.1f, kPi - 0.1f, -0.2f},  // across -π
      {0, kPi, kPi},                     // half a turn is +π, never -π
      {0, -kPi, kPi},
      {1, 1 + 4 * kPi + 0.5f, 0.5f},  // whole turns drop out
  };
  for (const auto& c : cases) {
    EXPECT_NEAR(shortestTurn(c.from, c.to), c.turn, 1e-5) << c.from << " to " << c.to;
  }
}

}  // namespace angle_test
}  // namespace pf
