/*
 * Checks the rectangle and transform arithmetic against hand-worked values. Most comparisons are
 * exact, which works because the inputs are small whole numbers and quarter turns are snapped to
 * exact values; only the general inverse needs a tolerance. Both the half-open edges and the null
 * rectangle are covered, as is the order in which transforms combine.
 */
#include "platform/ui/Geometry.h"

#include <gtest/gtest.h>

#include <numbers>

namespace pf {
namespace geometry_test {

constexpr float kPi = std::numbers::pi_v<float>;

TEST(Geometry, RectEdgesAndContainment) {
  Rect r{10, 20, 30, 40};
  // 10 + 30 = 40 for the right edge, and 20 + 40 / 2 = 40 for the vertical middle.
  EXPECT_EQ(r.maxX(), 40);
  EXPECT_EQ(r.midY(), 40);
  EXPECT_TRUE(r.contains(Point{10, 20}));
  EXPECT_FALSE(r.contains(Point{40, 30}));  // the far edges are outside
  // A negative size reads the same rectangle the other way round.
  Rect n{40, 60, -30, -40};
  EXPECT_EQ(n.standardized(), r);
  EXPECT_TRUE(n.contains(Point{15, 25}));
}

TEST(Geometry, IntersectionUnionAndInsets) {
  struct Case {
    Rect a, b, intersection;
  } cases[] = {
      {{0, 0, 10, 10}, {5, 5, 10, 10}, {5, 5, 5, 5}},
      {{0, 0, 10, 10}, {2, 2, 3, 3}, {2, 2, 3, 3}},
      {{0, 0, 10, 10}, {20, 20, 5, 5}, Rect::null()},
  };
  for (const auto& c : cases) {
    // Null results compare equal too, because infinity equals infinity. The streamed inputs tell
    // which case failed.
    EXPECT_EQ(c.a.intersection(c.b), c.intersection) << c.a << " " << c.b;
  }
  EXPECT_FALSE((Rect{0, 0, 10, 10}).intersects(Rect{10, 0, 5, 5}));  // touching only
  EXPECT_EQ((Rect{0, 0, 10, 10}).unionWith(Rect{20, 5, 5, 10}), (Rect{0, 0, 25, 15}));
  EXPECT_EQ(Rect::null().unionWith(Rect{1, 2, 3, 4}), (Rect{1, 2, 3, 4}));
  EXPECT_EQ((Rect{0, 0, 10, 10}).insetBy(2, 3), (Rect{2, 3, 6, 4}));
  // 10 - 2 * 6 = -2, a negative width, hence null.
  EXPECT_TRUE((Rect{0, 0, 10, 10}).insetBy(6, 0).isNull());
  // The far edges 1.5 and 1.2 both round up to 2.
  EXPECT_EQ((Rect{0.5f, 0.2f, 1, 1}).integral(), (Rect{0, 0, 2, 2}));
}

TEST(Geometry, QuarterTurnsAreExactAndTurnClockwiseOnScreen) {
  AffineTransform t = AffineTransform::rotation(kPi / 2);
  // The x axis turns onto the y axis (downwards): clockwise on a y-down screen.
  EXPECT_EQ(t.apply(Point{1, 0}), (Point{0, 1}));
  EXPECT_EQ(t.apply(Point{0, 1}), (Point{-1, 0}));
  EXPECT_EQ(AffineTransform::rotation(kPi).apply(Point{3, 4}), (Point{-3, -4}));
}

TEST(Geometry, ConcatAppliesFirstThenSecondAndInverts) {
  AffineTransform move = AffineTransform::translation(10, 0);
  AffineTransform turn = AffineTransform::rotation(kPi / 2);
  // The two orders differ: moved first, the origin goes to (10, 0) and is turned to (0, 10);
  // turned first, it stays put and is then moved to (10, 0).
  EXPECT_EQ(AffineTransform::concat(move, turn).apply(Point{0, 0}), (Point{0, 10}));
  EXPECT_EQ(AffineTransform::concat(turn, move).apply(Point{0, 0}), (Point{10, 0}));
  // translated() prepends, as a context's translate does to its CTM.
  AffineTransform ctm = AffineTransform::scale(2, 2).translated(5, 5);
  EXPECT_EQ(ctm.apply(Point{0, 0}), (Point{10, 10}));
  AffineTransform any{2, 1, -1, 3, 7, -4};
  Point p{3, 5};
  // The determinant is 2 * 3 - 1 * (-1) = 7, so the inverse holds sevenths that float cannot
  // represent exactly.
  Point back = any.inverted().apply(any.apply(p));
  EXPECT_NEAR(back.x, p.x, 1e-5);
  EXPECT_NEAR(back.y, p.y, 1e-5);
  EXPECT_TRUE(AffineTransform::scale(0, 1).inverted().isIdentity());  // singular
  // (x, y) maps to (-y, x), so x spans -20 to 0 and y spans 0 to 10: width and height trade
  // places.
  EXPECT_EQ(turn.apply(Rect{0, 0, 10, 20}), (Rect{-20, 0, 20, 10}));
}

}  // namespace geometry_test
}  // namespace pf
