#include "platform/ui/Path.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace pf {
namespace path_test {

constexpr float kPi = std::numbers::pi_v<float>;

void expectNear(Point a, Point b, float eps = 1e-3f) {
  EXPECT_NEAR(a.x, b.x, eps) << a << " vs " << b;
  EXPECT_NEAR(a.y, b.y, eps) << a << " vs " << b;
}

TEST(Path, TangentArcJoinsTheTwoLegs) {
  // A rounded corner of radius 10 at (100, 0) between a horizontal and a
  // vertical leg: tangent points (90, 0) and (100, 10), centre (90, 10).
  Path p;
  p.moveTo({0, 0});
  p.addArcToPoint({100, 0}, {100, 50}, 10);
  ASSERT_EQ(p.elements().size(), 3u);
  EXPECT_EQ(p.elements()[1].type, Path::ElementType::LineTo);
  expectNear(p.elements()[1].points[0], {90, 0});
  const auto& arc = p.elements()[2];
  ASSERT_EQ(arc.type, Path::ElementType::Arc);
  expectNear(arc.points[0], {90, 10});
  EXPECT_NEAR(arc.radius, 10, 1e-4);
  expectNear(*p.currentPoint(), {100, 10});
  // Three points in a line give a straight line to the corner.
  Path straight;
  straight.moveTo({0, 0});
  straight.addArcToPoint({10, 0}, {20, 0}, 5);
  EXPECT_EQ(straight.elements().back().type, Path::ElementType::LineTo);
}

TEST(Path, ArcDirectionAndCurrentPoint) {
  // From 189 degrees down to 171: the short way round, through 180.
  Path p;
  p.moveTo({0, 0});
  p.addArc({0, 0}, 10, 189 * kPi / 180, 171 * kPi / 180, true);
  Rect box = p.boundingBox();
  EXPECT_NEAR(box.minX(), -10, 0.05);
  EXPECT_GT(box.minY(), -2);  // never reaches the top of the circle
  // With the angle decreasing, 0 to pi/2 goes the long way, over the top.
  Path q;
  q.addArc({0, 0}, 10, 0, kPi / 2, true);
  EXPECT_NEAR(q.boundingBox().minY(), -10, 0.05);
  expectNear(*q.currentPoint(), {0, 10});
}

TEST(Path, SimilarityTransformsKeepArcsOthersMakeCurves) {
  Path p;
  p.addArc({10, 0}, 5, 0, kPi / 2, false);
  Path turned = p.transformed(AffineTransform::rotation(kPi / 2).scaled(2, 2));
  ASSERT_EQ(turned.elements().size(), 1u);
  EXPECT_EQ(turned.elements()[0].type, Path::ElementType::Arc);
  EXPECT_NEAR(turned.elements()[0].radius, 10, 1e-4);
  Path mirrored = p.transformed(AffineTransform::scale(-1, 1));
  ASSERT_EQ(mirrored.elements()[0].type, Path::ElementType::Arc);
  EXPECT_TRUE(mirrored.elements()[0].clockwise);
  expectNear(*mirrored.currentPoint(), {-10, 5});
  Path squashed = p.transformed(AffineTransform::scale(2, 1));
  EXPECT_EQ(squashed.elements()[0].type, Path::ElementType::MoveTo);
  EXPECT_EQ(squashed.elements()[1].type, Path::ElementType::CurveTo);
  expectNear(*squashed.currentPoint(), {20, 5});
  expectNear(squashed.elements()[0].points[0], {30, 0});
}

TEST(Path, RectsAndVertices) {
  Path p;
  p.addRect({1, 2, 3, 4});
  std::vector<Point> v = p.vertices();
  ASSERT_EQ(v.size(), 4u);
  EXPECT_EQ(v[2], (Point{4, 6}));
  EXPECT_EQ(p.boundingBox(), (Rect{1, 2, 3, 4}));
  EXPECT_EQ(*p.currentPoint(), (Point{1, 2}));  // closing returns to the start
  Path r;
  r.addRoundedRect({0, 0, 20, 10}, 50);  // radius clamped to half the height
  EXPECT_EQ(r.boundingBox().integral(), (Rect{0, 0, 20, 10}));
}

}  // namespace path_test
}  // namespace pf
