#pragma once

#include <optional>
#include <vector>

#include "platform/ui/Geometry.h"

namespace pf {

// A path of straight lines, cubic curves and circular arcs in one
// co-ordinate space. Arcs stay arcs (so drawing records can name their
// centre, radius and angles) until a transform that is not a similarity
// turns them into curves.
//
// Angles are in radians measured from the positive x axis; with y growing
// downwards, increasing angles turn clockwise on screen. `clockwise` follows
// the original platform's drawing calls: true means the angle decreases
// from start to end (which appears counter-clockwise on a y-down screen).
class Path {
 public:
  enum class ElementType { MoveTo, LineTo, CurveTo, Arc, Close };
  struct Element {
    ElementType type = ElementType::MoveTo;
    // MoveTo, LineTo: points[0]; CurveTo: control 1, control 2, end; Arc:
    // points[0] is the centre.
    Point points[3];
    float radius = 0;
    float startAngle = 0;
    float endAngle = 0;
    bool clockwise = false;
  };

  void moveTo(Point p);
  void lineTo(Point p);
  void curveTo(Point control1, Point control2, Point end);
  void quadCurveTo(Point control, Point end);
  // A line from the current point (if any) to the arc's start, then the arc.
  void addArc(Point center, float radius, float startAngle, float endAngle, bool clockwise);
  // The arc of `radius` tangent to the lines current point → p1 and
  // p1 → p2, preceded by a line to its first tangent point; a straight line
  // to p1 when the three points are in a line or the radius is 0.
  void addArcToPoint(Point p1, Point p2, float radius);
  void addLines(const std::vector<Point>& points);
  // A closed sub-path: origin, then along the top edge, clockwise on screen.
  void addRect(const Rect& r);
  void addRoundedRect(const Rect& r, float cornerRadius);
  void addEllipseInRect(const Rect& r);
  void addPath(const Path& other);
  // Appends `other` as seen through `t`, continuing from this path's
  // current point (an arc of `other` joins it with a line, as addArc does).
  // With `skipFirstMove` a leading move of `other` is left out.
  void appendTransformed(const Path& other, const AffineTransform& t, bool skipFirstMove = false);
  void closeSubpath();

  bool isEmpty() const { return elements_.empty(); }
  std::optional<Point> currentPoint() const { return current_; }
  const std::vector<Element>& elements() const { return elements_; }
  // The points the path passes through, in order: every move, line and
  // curve end point, and the start and end of every arc.
  std::vector<Point> vertices() const;
  // The bounding box of the path (curves by their control points).
  Rect boundingBox() const;
  Path transformed(const AffineTransform& t) const;
  // Lines and curves only: arcs become cubic curves.
  Path flattenedArcs() const;

  static Point arcPoint(Point center, float radius, float angle);

 private:
  void appendArcAsCurves(const Element& arc, const AffineTransform* t);
  std::vector<Element> elements_;
  std::optional<Point> current_;
  std::optional<Point> subpathStart_;
};

}  // namespace pf
