#pragma once

#include <iosfwd>
#include <string>

// Geometry of the user interface. Every co-ordinate, length and angle of the
// platform's drawing and view layer is a single-precision `float` in points
// (one point is `Screen::scale()` pixels), with y growing downwards and angles
// in radians; chart code relies on single precision, as on the original
// 32-bit devices, so there is no second, double-precision variant.
namespace pf {

struct Point {
  float x = 0;
  float y = 0;

  constexpr Point() = default;
  constexpr Point(float px, float py) : x(px), y(py) {}
  friend constexpr bool operator==(const Point&, const Point&) = default;
  constexpr Point operator+(const Point& o) const { return {x + o.x, y + o.y}; }
  constexpr Point operator-(const Point& o) const { return {x - o.x, y - o.y}; }
};

struct Size {
  float width = 0;
  float height = 0;

  constexpr Size() = default;
  constexpr Size(float w, float h) : width(w), height(h) {}
  friend constexpr bool operator==(const Size&, const Size&) = default;
};

struct EdgeInsets {
  float top = 0;
  float left = 0;
  float bottom = 0;
  float right = 0;

  friend constexpr bool operator==(const EdgeInsets&, const EdgeInsets&) = default;
};

// A rectangle: origin and size. A negative size is allowed and read the
// usual way (standardized() turns it round); the "null" rectangle, the
// result of intersecting rectangles that do not meet, is `Rect::null()`.
struct Rect {
  Point origin;
  Size size;

  constexpr Rect() = default;
  constexpr Rect(float x, float y, float w, float h) : origin(x, y), size(w, h) {}
  constexpr Rect(Point o, Size s) : origin(o), size(s) {}
  friend constexpr bool operator==(const Rect&, const Rect&) = default;

  static Rect null();
  bool isNull() const;
  // Zero width or height (or null).
  bool isEmpty() const;

  float x() const { return origin.x; }
  float y() const { return origin.y; }
  float width() const { return size.width; }
  float height() const { return size.height; }
  float minX() const;
  float midX() const;
  float maxX() const;
  float minY() const;
  float midY() const;
  float maxY() const;
  Point center() const { return {midX(), midY()}; }

  Rect standardized() const;
  // Half-open: the maximum edges are outside.
  bool contains(Point p) const;
  bool contains(const Rect& r) const;
  // True when the rectangles share an area (touching edges do not count).
  bool intersects(const Rect& r) const;
  Rect intersection(const Rect& r) const;
  Rect unionWith(const Rect& r) const;
  // Moves each edge inwards by dx / dy (outwards for negative values).
  Rect insetBy(float dx, float dy) const;
  Rect inset(const EdgeInsets& insets) const;
  Rect offsetBy(float dx, float dy) const;
  // The smallest rectangle of whole numbers that contains this one.
  Rect integral() const;
};

// An affine transform written as the 2x3 matrix [a b c d tx ty]:
// x' = a·x + c·y + tx, y' = b·x + d·y + ty. With y growing downwards a
// positive rotation turns clockwise on screen.
struct AffineTransform {
  float a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;

  friend constexpr bool operator==(const AffineTransform&, const AffineTransform&) = default;

  static AffineTransform identity() { return {}; }
  static AffineTransform translation(float x, float y) { return {1, 0, 0, 1, x, y}; }
  static AffineTransform scale(float sx, float sy) { return {sx, 0, 0, sy, 0, 0}; }
  static AffineTransform rotation(float angle);

  bool isIdentity() const { return *this == AffineTransform{}; }
  // `first` applied, then `second`.
  static AffineTransform concat(const AffineTransform& first, const AffineTransform& second);
  // This transform preceded by a translation, scale or rotation (the order
  // in which a context's CTM operations compose).
  AffineTransform translated(float x, float y) const;
  AffineTransform scaled(float sx, float sy) const;
  AffineTransform rotated(float angle) const;
  // The identity when the matrix cannot be inverted.
  AffineTransform inverted() const;
  float determinant() const { return a * d - b * c; }

  Point apply(Point p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
  // Without the translation.
  Size apply(Size s) const { return {a * s.width + c * s.height, b * s.width + d * s.height}; }
  // The bounding box of the transformed rectangle.
  Rect apply(const Rect& r) const;
};

std::string toString(Point p);
std::string toString(Size s);
std::string toString(const Rect& r);
std::ostream& operator<<(std::ostream& os, Point p);
std::ostream& operator<<(std::ostream& os, Size s);
std::ostream& operator<<(std::ostream& os, const Rect& r);

}  // namespace pf
