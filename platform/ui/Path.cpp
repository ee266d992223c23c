/*
 * Builds a path as a list of elements while tracking the current point and the start of the open
 * sub-path, which later calls draw from and close to. The shape helpers go through the basic
 * calls, so both points stay right. Arc elements keep their end angle as given, and every reader
 * passes it through normalizedEnd to get the real sweep. Transforming replays the elements into
 * another path, with arcs kept or turned into cubic curves depending on the transform.
 */
#include "platform/ui/Path.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace pf {

namespace {

constexpr float kTwoPi = 2 * std::numbers::pi_v<float>;

float length(Point v) { return std::sqrt(v.x * v.x + v.y * v.y); }

// The arc's end angle moved by whole turns so that the sweep runs in the
// arc's direction and is at most one turn (the rule of the drawing library).
float normalizedEnd(float start, float end, bool clockwise) {
  // Adding whole turns leaves the end point where it is and changes only the way round: 0 to -pi/2
  // becomes 0 to 3pi/2, while clockwise 0 to pi/2 becomes 0 to -3pi/2.
  if (!clockwise) {
    if (end < start) end += kTwoPi * std::ceil((start - end) / kTwoPi);
  } else {
    if (end > start) end -= kTwoPi * std::ceil((end - start) / kTwoPi);
  }
  return end;
}

// A circle stays a circle only under an even scale with a turn, with or without a mirroring. The
// first test matches a = d and b = -c, the second a = -d and b = c, which also reverses the arc's
// direction. The tolerance follows the largest entry, so big and small scales are judged alike.
bool isSimilarity(const AffineTransform& t, bool& mirrored) {
  constexpr float eps = 1e-5f;
  float scale = std::max({std::fabs(t.a), std::fabs(t.b), std::fabs(t.c), std::fabs(t.d), 1e-12f});
  if (std::fabs(t.a - t.d) <= eps * scale && std::fabs(t.b + t.c) <= eps * scale) {
    mirrored = false;
    return true;
  }
  if (std::fabs(t.a + t.d) <= eps * scale && std::fabs(t.b - t.c) <= eps * scale) {
    mirrored = true;
    return true;
  }
  return false;
}

}  // namespace

Point Path::arcPoint(Point center, float radius, float angle) {
  return {center.x + radius * std::cos(angle), center.y + radius * std::sin(angle)};
}

void Path::moveTo(Point p) {
  Element e;
  e.type = ElementType::MoveTo;
  e.points[0] = p;
  elements_.push_back(e);
  current_ = p;
  subpathStart_ = p;
}

void Path::lineTo(Point p) {
  // With no current point there is nothing to draw from, so the line becomes a move.
  if (!current_) {
    moveTo(p);
    return;
  }
  Element e;
  e.type = ElementType::LineTo;
  e.points[0] = p;
  elements_.push_back(e);
  current_ = p;
}

void Path::curveTo(Point c1, Point c2, Point end) {
  if (!current_) moveTo(c1);
  Element e;
  e.type = ElementType::CurveTo;
  e.points[0] = c1;
  e.points[1] = c2;
  e.points[2] = end;
  elements_.push_back(e);
  current_ = end;
}

void Path::quadCurveTo(Point c, Point end) {
  Point p0 = current_.value_or(c);
  // A quadratic curve is exactly a cubic whose control points lie two thirds of the way from each
  // end to the single control. From (0,0) by (3,3) to (6,0) they are (2,2) and (4,2).
  Point c1{p0.x + 2.0f / 3.0f * (c.x - p0.x), p0.y + 2.0f / 3.0f * (c.y - p0.y)};
  Point c2{end.x + 2.0f / 3.0f * (c.x - end.x), end.y + 2.0f / 3.0f * (c.y - end.y)};
  curveTo(c1, c2, end);
}

void Path::addArc(Point center, float radius, float startAngle, float endAngle, bool clockwise) {
  if (!std::isfinite(radius) || !std::isfinite(startAngle) || !std::isfinite(endAngle)) return;
  radius = std::fabs(radius);
  Point start = arcPoint(center, radius, startAngle);
  // An arc may open a path without a move; its own start is then where closeSubpath returns to.
  if (!current_) subpathStart_ = start;
  Element e;
  e.type = ElementType::Arc;
  e.points[0] = center;
  e.radius = radius;
  e.startAngle = startAngle;
  e.endAngle = endAngle;
  e.clockwise = clockwise;
  elements_.push_back(e);
  // The line from the old current point to the arc's start gets no element of its own; it is
  // implied by the Arc element. Only the current point needs the end angle normalized.
  current_ = arcPoint(center, radius, normalizedEnd(startAngle, endAngle, clockwise));
}

void Path::addArcToPoint(Point p1, Point p2, float radius) {
  if (!current_) {
    moveTo(p1);
    return;
  }
  Point p0 = *current_;
  Point v1 = p0 - p1;
  Point v2 = p2 - p1;
  float l1 = length(v1);
  float l2 = length(v2);
  if (radius <= 0 || l1 == 0 || l2 == 0) {
    lineTo(p1);
    return;
  }
  Point n1{v1.x / l1, v1.y / l1};
  Point n2{v2.x / l2, v2.y / l2};
  float cross = n1.x * n2.y - n1.y * n2.x;
  // Rounding can push the product of two unit vectors just past 1, where acos would give NaN.
  float dot = std::clamp(n1.x * n2.x + n1.y * n2.y, -1.0f, 1.0f);
  // Legs in one line have no corner to round: folded back they would make tan and sin below zero,
  // and straight on they would leave a bisector of length 0 to divide by.
  if (std::fabs(cross) < 1e-6f) {
    lineTo(p1);
    return;
  }
  float angle = std::acos(dot);  // between the two legs, 0..pi
  // For a right angle and radius 10 the tangent points lie 10 from the corner and the centre 14.14
  // from it along the bisector.
  float tangent = radius / std::tan(angle / 2);
  Point t1{p1.x + n1.x * tangent, p1.y + n1.y * tangent};
  Point t2{p1.x + n2.x * tangent, p1.y + n2.y * tangent};
  Point bisector{n1.x + n2.x, n1.y + n2.y};
  float lb = length(bisector);
  float centerDistance = radius / std::sin(angle / 2);
  Point center{p1.x + bisector.x / lb * centerDistance, p1.y + bisector.y / lb * centerDistance};
  float a1 = std::atan2(t1.y - center.y, t1.x - center.x);
  float a2 = std::atan2(t2.y - center.y, t2.x - center.x);
  // The two angles can lie on either side of the atan2 jump at pi. Bringing the difference into
  // -pi..pi picks the short arc, and its sign then gives the direction.
  float sweep = a2 - a1;
  while (sweep > std::numbers::pi_v<float>) sweep -= kTwoPi;
  while (sweep < -std::numbers::pi_v<float>) sweep += kTwoPi;
  lineTo(t1);
  addArc(center, radius, a1, a1 + sweep, sweep < 0);
}

void Path::addLines(const std::vector<Point>& points) {
  for (size_t i = 0; i < points.size(); ++i) {
    if (i == 0) {
      moveTo(points[i]);
    } else {
      lineTo(points[i]);
    }
  }
}

void Path::addRect(const Rect& r) {
  if (r.isNull()) return;
  moveTo({r.minX(), r.minY()});
  lineTo({r.maxX(), r.minY()});
  lineTo({r.maxX(), r.maxY()});
  lineTo({r.minX(), r.maxY()});
  closeSubpath();
}

void Path::addRoundedRect(const Rect& rect, float radius) {
  if (rect.isNull()) return;
  Rect r = rect.standardized();
  // A corner can take at most half the shorter side: radius 50 in a 20 by 10 rectangle becomes 5.
  radius = std::clamp(radius, 0.0f, std::min(r.width(), r.height()) / 2);
  if (radius <= 0) {
    addRect(r);
    return;
  }
  constexpr float pi = std::numbers::pi_v<float>;
  moveTo({r.minX() + radius, r.minY()});
  // The straight edges come from the line each arc implies from the end of the one before, so the
  // order of the corners matters.
  addArc({r.maxX() - radius, r.minY() + radius}, radius, -pi / 2, 0, false);
  addArc({r.maxX() - radius, r.maxY() - radius}, radius, 0, pi / 2, false);
  addArc({r.minX() + radius, r.maxY() - radius}, radius, pi / 2, pi, false);
  addArc({r.minX() + radius, r.minY() + radius}, radius, pi, 3 * pi / 2, false);
  closeSubpath();
}

void Path::addEllipseInRect(const Rect& rect) {
  if (rect.isNull()) return;
  Rect r = rect.standardized();
  // Four cubic quarters; kappa places the control points.
  constexpr float k = 0.5522847498f;
  float cx = r.midX(), cy = r.midY(), rx = r.width() / 2, ry = r.height() / 2;
  // Starts at the right and goes through the bottom first, which with y growing downwards is the
  // same way round as addRect.
  moveTo({cx + rx, cy});
  curveTo({cx + rx, cy + ry * k}, {cx + rx * k, cy + ry}, {cx, cy + ry});
  curveTo({cx - rx * k, cy + ry}, {cx - rx, cy + ry * k}, {cx - rx, cy});
  curveTo({cx - rx, cy - ry * k}, {cx - rx * k, cy - ry}, {cx, cy - ry});
  curveTo({cx + rx * k, cy - ry}, {cx + rx, cy - ry * k}, {cx + rx, cy});
  closeSubpath();
}

void Path::addPath(const Path& other) {
  elements_.insert(elements_.end(), other.elements_.begin(), other.elements_.end());
  // A path without a current point is empty, so this path then keeps its own points. Otherwise a
  // later close returns to the start of the last sub-path added.
  if (other.current_) {
    current_ = other.current_;
    subpathStart_ = other.subpathStart_;
  }
}

void Path::closeSubpath() {
  if (!current_) return;
  Element e;
  e.type = ElementType::Close;
  elements_.push_back(e);
  // Drawing that goes on without a move starts from the sub-path's first point.
  current_ = subpathStart_;
}

std::vector<Point> Path::vertices() const {
  std::vector<Point> out;
  for (const auto& e : elements_) {
    switch (e.type) {
      case ElementType::MoveTo:
      case ElementType::LineTo:
        out.push_back(e.points[0]);
        break;
      case ElementType::CurveTo:
        out.push_back(e.points[2]);
        break;
      case ElementType::Arc:
        out.push_back(arcPoint(e.points[0], e.radius, e.startAngle));
        out.push_back(arcPoint(e.points[0], e.radius, normalizedEnd(e.startAngle, e.endAngle, e.clockwise)));
        break;
      // Closing adds no point, so a rectangle has four vertices and not five.
      case ElementType::Close:
        break;
    }
  }
  return out;
}

Rect Path::boundingBox() const {
  Rect box = Rect::null();
  auto add = [&](Point p) { box = box.unionWith(Rect{p.x, p.y, 0, 0}); };
  for (const auto& e : elements_) {
    switch (e.type) {
      case ElementType::MoveTo:
      case ElementType::LineTo:
        add(e.points[0]);
        break;
      case ElementType::CurveTo:
        // A cubic lies within the hull of its ends and control points, so the box holds the curve
        // but may be larger than it.
        for (auto& p : e.points) add(p);
        break;
      case ElementType::Arc: {
        float end = normalizedEnd(e.startAngle, e.endAngle, e.clockwise);
        // The 33 samples can step over an extreme; for a sweep of up to one turn the box is then
        // short by at most about half a percent of the radius.
        constexpr int steps = 32;
        for (int i = 0; i <= steps; ++i) {
          add(arcPoint(e.points[0], e.radius, e.startAngle + (end - e.startAngle) * static_cast<float>(i) / steps));
        }
        break;
      }
      case ElementType::Close:
        break;
    }
  }
  return box;
}

void Path::appendArcAsCurves(const Element& arc, const AffineTransform* t) {
  auto map = [&](Point p) { return t ? t->apply(p) : p; };
  float start = arc.startAngle;
  float end = normalizedEnd(arc.startAngle, arc.endAngle, arc.clockwise);
  Point first = map(arcPoint(arc.points[0], arc.radius, start));
  if (current_) {
    lineTo(first);
  } else {
    moveTo(first);
  }
  float sweep = end - start;
  // Each curve covers a quarter turn at most: a sweep of 100 degrees gives two of 50. At least one
  // is kept so that an empty sweep does not divide by zero.
  int segments = std::max(1, static_cast<int>(std::ceil(std::fabs(sweep) / (std::numbers::pi_v<float> / 2))));
  float step = sweep / static_cast<float>(segments);
  // The handle length for the step, as a share of the radius; a quarter turn gives about 0.5523.
  // It takes the sign of the step, so the same formulas serve both directions.
  float k = 4.0f / 3.0f * std::tan(step / 4);
  Point c = arc.points[0];
  float r = arc.radius;
  for (int i = 0; i < segments; ++i) {
    float a0 = start + step * static_cast<float>(i);
    float a1 = a0 + step;
    Point p0 = arcPoint(c, r, a0);
    Point p3 = arcPoint(c, r, a1);
    Point c1{p0.x - k * r * std::sin(a0), p0.y + k * r * std::cos(a0)};
    Point c2{p3.x + k * r * std::sin(a1), p3.y - k * r * std::cos(a1)};
    // Mapping the control points maps the whole curve exactly, which an affine transform allows
    // for cubics but not for a centre and radius.
    curveTo(map(c1), map(c2), map(p3));
  }
}

Path Path::transformed(const AffineTransform& t) const {
  if (t.isIdentity()) return *this;
  Path out;
  out.appendTransformed(*this, t);
  return out;
}

void Path::appendTransformed(const Path& other, const AffineTransform& t, bool skipFirstMove) {
  bool mirrored = false;
  bool similar = isSimilarity(t, mirrored);
  // For a similarity the determinant is the square of the scale, negative when mirrored.
  float scale = std::sqrt(std::fabs(t.determinant()));
  float rotation = std::atan2(t.b, t.a);
  bool first = true;
  for (const auto& e : other.elements_) {
    bool skip = first && skipFirstMove && e.type == ElementType::MoveTo;
    first = false;
    if (skip) continue;
    switch (e.type) {
      case ElementType::MoveTo:
        moveTo(t.apply(e.points[0]));
        break;
      case ElementType::LineTo:
        lineTo(t.apply(e.points[0]));
        break;
      case ElementType::CurveTo:
        curveTo(t.apply(e.points[0]), t.apply(e.points[1]), t.apply(e.points[2]));
        break;
      case ElementType::Arc:
        if (similar) {
          if (mirrored) {
            // A mirroring takes angle v to rotation - v. Flipping x gives rotation pi, so an arc
            // from 0 to pi/2 runs from pi down to pi/2 and its direction flag turns over.
            addArc(t.apply(e.points[0]), e.radius * scale, rotation - e.startAngle, rotation - e.endAngle,
                   !e.clockwise);
          } else {
            addArc(t.apply(e.points[0]), e.radius * scale, e.startAngle + rotation, e.endAngle + rotation, e.clockwise);
          }
        } else {
          appendArcAsCurves(e, &t);
        }
        break;
      case ElementType::Close:
        closeSubpath();
        break;
    }
  }
}

Path Path::flattenedArcs() const {
  Path out;
  for (const auto& e : elements_) {
    switch (e.type) {
      case ElementType::MoveTo:
        out.moveTo(e.points[0]);
        break;
      case ElementType::LineTo:
        out.lineTo(e.points[0]);
        break;
      case ElementType::CurveTo:
        out.curveTo(e.points[0], e.points[1], e.points[2]);
        break;
      case ElementType::Arc:
        out.appendArcAsCurves(e, nullptr);
        break;
      case ElementType::Close:
        out.closeSubpath();
        break;
    }
  }
  return out;
}

}  // namespace pf
