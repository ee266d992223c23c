#pragma once

#include <memory>
#include <string_view>
#include <vector>

#include "platform/ui/Color.h"
#include "platform/ui/DrawOp.h"
#include "platform/ui/Font.h"
#include "platform/ui/Geometry.h"
#include "platform/ui/Image.h"
#include "platform/ui/Path.h"
#include "platform/ui/TextLayout.h"

namespace pf {

// A 2-D drawing context in points, y growing downwards, with the operations
// the charts and widgets use. Two kinds exist: the context of an image
// (ImageContext; views draw into such contexts when a window or view is
// snapshotted) which paints pixels through cairo, and the RecordingContext,
// which keeps every operation for tests and for the views' display lists.
// Both share this class's state handling, so a recording paints exactly as
// the direct drawing would.
//
// State: saveState() / restoreState() save and restore the whole state
// (colours, line settings, alpha, CTM and clip) but not the current path.
// The current path is built in user space and stored in device space (the
// CTM at the time each part is added applies); painting a path consumes it.
class GraphicsContext {
 public:
  GraphicsContext();
  virtual ~GraphicsContext();
  GraphicsContext(const GraphicsContext&) = delete;
  GraphicsContext& operator=(const GraphicsContext&) = delete;

  void saveState();
  // Does nothing beyond the first saved state.
  void restoreState();
  const GraphicsState& state() const { return state_; }

  void setFillColor(const Color& c);
  void setStrokeColor(const Color& c);
  // The "current colour": fill and stroke colour at once.
  void setColor(const Color& c);
  void setLineWidth(float width);
  // Dash lengths alternate on and off, starting `phase` points into the
  // pattern; an empty list (or all zeros) draws solid lines.
  void setLineDash(float phase, std::vector<float> lengths);
  void setLineCap(LineCap cap);
  void setLineJoin(LineJoin join);
  void setMiterLimit(float limit);
  void setShouldAntialias(bool on);
  void setAlpha(float alpha);

  void translateCTM(float tx, float ty);
  void scaleCTM(float sx, float sy);
  void rotateCTM(float angle);
  void concatCTM(const AffineTransform& t);
  const AffineTransform& ctm() const { return state_.ctm; }

  // The current path.
  void beginPath();
  void moveTo(float x, float y);
  void lineTo(float x, float y);
  void addLines(const std::vector<Point>& points);
  void addRect(const Rect& r);
  void addRoundedRect(const Rect& r, float cornerRadius);
  void addEllipseInRect(const Rect& r);
  // See Path::addArc for the meaning of `clockwise`.
  void addArc(float cx, float cy, float radius, float startAngle, float endAngle, bool clockwise);
  void addArcToPoint(float x1, float y1, float x2, float y2, float radius);
  void addCurveTo(float c1x, float c1y, float c2x, float c2y, float x, float y);
  void addQuadCurveTo(float cx, float cy, float x, float y);
  void addPath(const Path& userSpacePath);
  void closePath();
  bool isPathEmpty() const { return path_.isEmpty(); }
  // The current point in user space, if any.
  std::optional<Point> currentPoint() const;
  // The current path in device space.
  const Path& currentPath() const { return path_; }

  // Painting the current path (which is then empty).
  void fillPath();
  void eoFillPath();
  void strokePath();
  void fillStrokePath();

  // Conveniences that leave the current path alone.
  void fillRect(const Rect& r);
  void strokeRect(const Rect& r);
  void strokeRect(const Rect& r, float lineWidth);
  // Makes the rectangle transparent.
  void clearRect(const Rect& r);
  void fillEllipseInRect(const Rect& r);
  void strokeEllipseInRect(const Rect& r);
  // Pairs of points, each pair one line.
  void strokeLineSegments(const std::vector<Point>& points);

  // Intersects the clip with the current path (which is then empty) or a
  // rectangle.
  void clip();
  void eoClip();
  void clipToRect(const Rect& r);
  // The clip's bounding box in user space (huge when unclipped).
  Rect clipBoundingBox() const;

  // Paints the gradient over the whole clip, along the line from `start` to
  // `end`; beyond the ends only where `extend` says.
  void drawLinearGradient(const Gradient& g, Point start, Point end, unsigned extend);

  // Text in the fill colour. At a point: one line, its top-left at the
  // point. For a width: one line cut or truncated at the width. In a box:
  // broken into lines, aligned, lines that do not fit left out. Each returns
  // the size drawn (as measureText gives it).
  Size drawText(std::string_view text, Point at, const Font& font);
  Size drawText(std::string_view text, Point at, float width, const Font& font, LineBreakMode mode);
  Size drawText(std::string_view text, const Rect& box, const Font& font, LineBreakMode mode = LineBreakMode::WordWrap,
                TextAlignment alignment = TextAlignment::Left, int maxLines = 0);

  // The image (turned by its orientation) into the rectangle; a
  // stretchable image keeps its caps and stretches its middle.
  void drawImage(const ImagePtr& image, const Rect& r, float alpha = 1);
  // At its own size.
  void drawImage(const ImagePtr& image, Point at, float alpha = 1);

  // What is drawn between begin and end is composed on its own and then
  // painted with `alpha`.
  void beginTransparencyLayer(float alpha = 1);
  void endTransparencyLayer();

  // Paints recorded operations as seen through the current CTM and inside
  // the current clip, with the current alpha.
  void drawOps(const std::vector<DrawOp>& ops);

 protected:
  // Receives every painting operation, complete with its state.
  virtual void emit(DrawOp&& op) = 0;
  // The CTM the context starts with (an image context's scale).
  void setBaseCTM(const AffineTransform& t);

 private:
  DrawOp makeOp(DrawOp::Kind kind) const;
  void paintPath(DrawOp::Kind kind, bool evenOdd);
  void clipWith(Path devicePath, bool evenOdd);

  GraphicsState state_;
  std::vector<GraphicsState> saved_;
  Path path_;
  int openLayers_ = 0;
};

// The context drawing happens in: views' draw passes and image contexts push
// theirs, so helpers deep in a drawing can reach it. Null when none.
GraphicsContext* currentGraphicsContext();

class ScopedCurrentContext {
 public:
  explicit ScopedCurrentContext(GraphicsContext& ctx);
  ~ScopedCurrentContext();
  ScopedCurrentContext(const ScopedCurrentContext&) = delete;
  ScopedCurrentContext& operator=(const ScopedCurrentContext&) = delete;

 private:
  GraphicsContext* ctx_;
};

}  // namespace pf
