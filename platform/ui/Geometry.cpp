/*
 * Implements the rectangle and affine-transform arithmetic of the view layer, plus its text form
 * for logs and test output. Rectangles may have negative sizes, so the operations go through the
 * min/max accessors or standardized() before comparing edges. The null rectangle is marked by an
 * infinite origin and is tested for first, since arithmetic on infinity would give meaningless
 * edges. Transforms compose through concat(), on which translated(), scaled() and rotated() are
 * built.
 */
#include "platform/ui/Geometry.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <ostream>

#include "platform/foundation/Log.h"

namespace pf {

Rect Rect::null() {
  constexpr float inf = std::numeric_limits<float>::infinity();
  return {inf, inf, 0, 0};
}

// One infinite co-ordinate of either sign is enough, so a rectangle need not equal null() to count
// as null.
bool Rect::isNull() const { return std::isinf(origin.x) || std::isinf(origin.y); }

bool Rect::isEmpty() const { return isNull() || size.width == 0 || size.height == 0; }

// With a negative width the origin is the right edge: x = 40, width = -30 gives minX 10 and maxX
// 40.
float Rect::minX() const { return size.width >= 0 ? origin.x : origin.x + size.width; }
float Rect::maxX() const { return size.width >= 0 ? origin.x + size.width : origin.x; }
float Rect::midX() const { return origin.x + size.width / 2; }
float Rect::minY() const { return size.height >= 0 ? origin.y : origin.y + size.height; }
float Rect::maxY() const { return size.height >= 0 ? origin.y + size.height : origin.y; }
float Rect::midY() const { return origin.y + size.height / 2; }

Rect Rect::standardized() const {
  // Null is returned untouched, as are null inputs in the operations below, so the marker survives
  // a chain of calls.
  if (isNull()) return *this;
  return {minX(), minY(), std::fabs(size.width), std::fabs(size.height)};
}

bool Rect::contains(Point p) const {
  if (isNull()) return false;
  return p.x >= minX() && p.x < maxX() && p.y >= minY() && p.y < maxY();
}

bool Rect::contains(const Rect& r) const {
  if (isNull() || r.isNull()) return false;
  return r.minX() >= minX() && r.maxX() <= maxX() && r.minY() >= minY() && r.maxY() <= maxY();
}

bool Rect::intersects(const Rect& r) const { return !intersection(r).isEmpty(); }

Rect Rect::intersection(const Rect& r) const {
  if (isNull() || r.isNull()) return null();
  float x0 = std::max(minX(), r.minX());
  float y0 = std::max(minY(), r.minY());
  float x1 = std::min(maxX(), r.maxX());
  float y1 = std::min(maxY(), r.maxY());
  // Strictly less, so touching rectangles give a zero-size result, not null: {0,0,10,10} and
  // {10,0,5,5} meet in {10,0,0,5}. intersects() still says no, because isEmpty() covers that case.
  if (x1 < x0 || y1 < y0) return null();
  return {x0, y0, x1 - x0, y1 - y0};
}

Rect Rect::unionWith(const Rect& r) const {
  // Null is the neutral element, so a union can be accumulated starting from null(). An empty but
  // non-null rectangle still counts and stretches the result to its position.
  if (isNull()) return r.standardized();
  if (r.isNull()) return standardized();
  float x0 = std::min(minX(), r.minX());
  float y0 = std::min(minY(), r.minY());
  float x1 = std::max(maxX(), r.maxX());
  float y1 = std::max(maxY(), r.maxY());
  return {x0, y0, x1 - x0, y1 - y0};
}

Rect Rect::insetBy(float dx, float dy) const {
  if (isNull()) return *this;
  Rect s = standardized();
  Rect out{s.origin.x + dx, s.origin.y + dy, s.size.width - 2 * dx, s.size.height - 2 * dy};
  // Insets that cross give null: width 10 with dx = 6 leaves -2. Exactly zero is kept as an empty
  // rectangle.
  if (out.size.width < 0 || out.size.height < 0) return null();
  return out;
}

Rect Rect::inset(const EdgeInsets& e) const {
  if (isNull()) return *this;
  Rect s = standardized();
  // Unlike insetBy(), this does not turn crossed edges into null: width 10 with left and right 6
  // gives width -2.
  return {s.origin.x + e.left, s.origin.y + e.top, s.size.width - e.left - e.right, s.size.height - e.top - e.bottom};
}

Rect Rect::offsetBy(float dx, float dy) const {
  if (isNull()) return *this;
  return {origin.x + dx, origin.y + dy, size.width, size.height};
}

Rect Rect::integral() const {
  if (isNull()) return *this;
  // Standardizing first makes floor act on the true low edges and ceil on the high ones, so the
  // result grows outwards: edges 0.5 and 1.5 become 0 and 2.
  Rect s = standardized();
  float x0 = std::floor(s.minX());
  float y0 = std::floor(s.minY());
  float x1 = std::ceil(s.maxX());
  float y1 = std::ceil(s.maxY());
  return {x0, y0, x1 - x0, y1 - y0};
}

AffineTransform AffineTransform::rotation(float angle) {
  float c = std::cos(angle);
  float s = std::sin(angle);
  // Quarter turns come out exact, so a landscape root view maps whole points
  // to whole points.
  auto snap = [](float v) {
    // Values within 1e-6 of 0 or ±1 are rounded to them, since the float cosine of a quarter turn
    // is about -4e-8 rather than 0. Very small angles are therefore flattened to no rotation as
    // well.
    return std::fabs(v) < 1e-6f ? 0.0f : (std::fabs(std::fabs(v) - 1) < 1e-6f ? std::copysign(1.0f, v) : v);
  };
  c = snap(c);
  s = snap(s);
  return {c, s, -s, c, 0, 0};
}

AffineTransform AffineTransform::concat(const AffineTransform& t1, const AffineTransform& t2) {
  // t1's translation passes through t2's linear part before t2's own is added. Moving by (10, 0)
  // and then turning a quarter gives tx = 0, ty = 10.
  return {t1.a * t2.a + t1.b * t2.c, t1.a * t2.b + t1.b * t2.d,           t1.c * t2.a + t1.d * t2.c,
          t1.c * t2.b + t1.d * t2.d, t1.tx * t2.a + t1.ty * t2.c + t2.tx, t1.tx * t2.b + t1.ty * t2.d + t2.ty};
}

// The new step goes in as the first argument, so it acts on points before this transform does:
// scale(2, 2).translated(5, 5) ends with tx = 10, not 5.
AffineTransform AffineTransform::translated(float x, float y) const { return concat(translation(x, y), *this); }
AffineTransform AffineTransform::scaled(float sx, float sy) const { return concat(scale(sx, sy), *this); }
AffineTransform AffineTransform::rotated(float angle) const { return concat(rotation(angle), *this); }

AffineTransform AffineTransform::inverted() const {
  float det = determinant();
  // Also catches a determinant that overflowed or is NaN. Callers get the identity with no error,
  // so they must check determinant() themselves if the difference matters.
  if (det == 0 || !std::isfinite(det)) return {};
  return {d / det, -b / det, -c / det, a / det, (c * ty - d * tx) / det, (b * tx - a * ty) / det};
}

Rect AffineTransform::apply(const Rect& r) const {
  if (r.isNull()) return r;
  // Under rotation or skew any corner can become an extreme, so the four are mapped and their
  // bounds taken; mapping only origin and size would not do.
  Point p[4] = {apply(Point{r.minX(), r.minY()}), apply(Point{r.maxX(), r.minY()}), apply(Point{r.minX(), r.maxY()}),
                apply(Point{r.maxX(), r.maxY()})};
  float x0 = p[0].x, x1 = p[0].x, y0 = p[0].y, y1 = p[0].y;
  for (auto& q : p) {
    x0 = std::min(x0, q.x);
    x1 = std::max(x1, q.x);
    y0 = std::min(y0, q.y);
    y1 = std::max(y1, q.y);
  }
  return {x0, y0, x1 - x0, y1 - y0};
}

std::string toString(Point p) { return format("{%g, %g}", p.x, p.y); }
std::string toString(Size s) { return format("{%g, %g}", s.width, s.height); }
std::string toString(const Rect& r) {
  return format("{{%g, %g}, {%g, %g}}", r.origin.x, r.origin.y, r.size.width, r.size.height);
}
std::ostream& operator<<(std::ostream& os, Point p) { return os << toString(p); }
std::ostream& operator<<(std::ostream& os, Size s) { return os << toString(s); }
std::ostream& operator<<(std::ostream& os, const Rect& r) { return os << toString(r); }

}  // namespace pf
