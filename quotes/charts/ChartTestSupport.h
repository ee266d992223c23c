#pragma once

#include <gtest/gtest.h>

#include <cctype>
#include <cmath>
#include <string>
#include <vector>

#include "platform/ui/RecordingContext.h"

// What the chart tests read back from a recording.
namespace chart_test {

inline bool finite(pf::Point p) { return std::isfinite(p.x) && std::isfinite(p.y); }
inline bool finite(const pf::Rect& r) {
  return finite(r.origin) && std::isfinite(r.size.width) && std::isfinite(r.size.height);
}

// Every co-ordinate the drawing handed to the context is a number: paths,
// text and image rectangles and the transforms they were drawn under.
inline void expectFiniteGeometry(const pf::RecordingContext& ctx) {
  for (const pf::DrawOp& op : ctx.ops()) {
    for (pf::Point p : op.path.vertices()) EXPECT_TRUE(finite(p)) << "path point " << p.x << ", " << p.y;
    for (const auto& e : op.path.elements()) EXPECT_TRUE(std::isfinite(e.radius));
    EXPECT_TRUE(finite(op.textRect)) << op.text;
    EXPECT_TRUE(finite(op.imageRect));
    const pf::AffineTransform& t = op.state.ctm;
    EXPECT_TRUE(std::isfinite(t.a) && std::isfinite(t.b) && std::isfinite(t.c) && std::isfinite(t.d) &&
                std::isfinite(t.tx) && std::isfinite(t.ty));
  }
}

// A number the chart did not have (NaN) reached neither a co-ordinate nor a
// text: no "nan", "inf" or "Infinity" printed.
inline void expectNoMissingNumberDrawn(const pf::RecordingContext& ctx) {
  expectFiniteGeometry(ctx);
  for (const std::string& text : ctx.texts()) {
    std::string lower = text;
    for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    EXPECT_EQ(lower.find("nan"), std::string::npos) << text;
    EXPECT_EQ(lower.find("inf"), std::string::npos) << text;
  }
}

// The text operations drawing `text`, in order.
inline std::vector<const pf::DrawOp*> textOps(const pf::RecordingContext& ctx, const std::string& text) {
  std::vector<const pf::DrawOp*> found;
  for (const pf::DrawOp& op : ctx.ops())
    if (op.kind == pf::DrawOp::Kind::Text && op.text == text) found.push_back(&op);
  return found;
}

// Painting operations of one kind in one colour.
inline std::vector<const pf::DrawOp*> opsIn(const pf::RecordingContext& ctx, pf::DrawOp::Kind kind,
                                            const pf::Color& color) {
  std::vector<const pf::DrawOp*> found;
  for (const pf::DrawOp* op : ctx.ofKind(kind))
    if (op->color() == color) found.push_back(op);
  return found;
}

// The vertical centre of a text operation, in device space.
inline float textMidY(const pf::DrawOp& op) {
  return op.state.ctm.apply(pf::Point{0, op.textRect.y() + op.textSize.height / 2}).y;
}

// Whether a line drawn through the points (`halfWidth` either side) runs
// through the rectangle, sampled every quarter point along each segment.
inline bool lineRunsThrough(const std::vector<pf::Point>& points, const pf::Rect& r, float halfWidth = 0.75f) {
  const pf::Rect grown{r.x() - halfWidth, r.y() - halfWidth, r.width() + 2 * halfWidth, r.height() + 2 * halfWidth};
  for (size_t i = 1; i < points.size(); ++i) {
    const pf::Point a = points[i - 1], b = points[i];
    const int steps = 1 + static_cast<int>(4 * std::hypot(b.x - a.x, b.y - a.y));
    for (int k = 0; k <= steps; ++k) {
      const float t = static_cast<float>(k) / static_cast<float>(steps);
      if (grown.contains(pf::Point{a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t})) return true;
    }
  }
  return false;
}

}  // namespace chart_test
