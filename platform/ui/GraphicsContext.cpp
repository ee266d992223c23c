/*
 * Turns drawing calls into DrawOp values and passes them to emit, each with a copy of the graphics
 * state in force at that moment. Path points are converted to device space as they are added,
 * whereas text, images and gradients keep user coordinates and rely on the matrix in the op's
 * state. Clips form a chain of shared nodes that saved states and emitted ops can point into.
 * Recorded ops can be replayed into another context, and a per-thread stack tracks which context
 * is current.
 */
#include "platform/ui/GraphicsContext.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <unordered_map>

namespace pf {

namespace {

// Holds plain pointers, one stack per thread. A context has to outlive the ScopedCurrentContext
// that pushed it.
thread_local std::vector<GraphicsContext*> currentContexts;

bool finite(float v) { return std::isfinite(v); }

}  // namespace

// The given locations count only if there is one for each colour. Otherwise the stops are spread
// evenly, so three colours land at 0, 0.5 and 1.
Gradient::Gradient(std::vector<Color> colors, std::vector<float> locations) {
  size_t n = colors.size();
  for (size_t i = 0; i < n; ++i) {
    float loc;
    if (locations.size() == n) {
      loc = locations[i];
    } else {
      // A single colour is handled apart because n - 1 would be a division by zero.
      loc = n == 1 ? 0.0f : static_cast<float>(i) / static_cast<float>(n - 1);
    }
    stops_.push_back({std::clamp(finite(loc) ? loc : 0.0f, 0.0f, 1.0f), colors[i]});
  }
}

// Gives the op's extent in device space. Paths are stored there already, while text and image
// rectangles still need the op's matrix.
Rect DrawOp::bounds() const {
  switch (kind) {
    case Kind::Fill:
    case Kind::Clear:
      return path.boundingBox();
    case Kind::Stroke:
    case Kind::FillStroke: {
      // The width is in user units but the path is in device units. At a scale of 2 the
      // determinant is 4 and its root 2, so a width of 4 grows the box by 4 on each side.
      float half = state.lineWidth / 2 * std::sqrt(std::fabs(state.ctm.determinant()));
      return path.boundingBox().insetBy(-half, -half);
    }
    case Kind::Text: {
      Rect r{textRect.origin, textSize};
      if (placement == TextPlacement::Box) r.size = textRect.size;
      return state.ctm.apply(r);
    }
    case Kind::Image:
      return state.ctm.apply(imageRect);
    // These ops have no shape of their own, so the clip is the limit.
    case Kind::Gradient:
    case Kind::BeginLayer:
    case Kind::EndLayer:
      return state.clipBounds();
  }
  return Rect::null();
}

GraphicsContext::GraphicsContext() = default;
GraphicsContext::~GraphicsContext() = default;

void GraphicsContext::setBaseCTM(const AffineTransform& t) { state_.ctm = t; }

// The path under construction is not part of the state, so saving and restoring leave it alone.
void GraphicsContext::saveState() { saved_.push_back(state_); }

void GraphicsContext::restoreState() {
  // A restore without a matching save is ignored.
  if (saved_.empty()) return;
  state_ = std::move(saved_.back());
  saved_.pop_back();
}

void GraphicsContext::setFillColor(const Color& c) { state_.fillColor = c; }
void GraphicsContext::setStrokeColor(const Color& c) { state_.strokeColor = c; }
void GraphicsContext::setColor(const Color& c) {
  state_.fillColor = c;
  state_.strokeColor = c;
}
void GraphicsContext::setLineWidth(float width) {
  // A non-finite width keeps the old value; a negative one becomes 0.
  if (finite(width)) state_.lineWidth = std::max(0.0f, width);
}
void GraphicsContext::setLineDash(float phase, std::vector<float> lengths) {
  bool any = false;
  for (float l : lengths) {
    if (!finite(l) || l < 0) return;  // an invalid pattern changes nothing
    any = any || l > 0;
  }
  // An empty or all-zero pattern means a solid line, so it is stored as no dashes.
  state_.dashLengths = any ? std::move(lengths) : std::vector<float>{};
  state_.dashPhase = finite(phase) ? phase : 0;
}
void GraphicsContext::setLineCap(LineCap cap) { state_.lineCap = cap; }
void GraphicsContext::setLineJoin(LineJoin join) { state_.lineJoin = join; }
void GraphicsContext::setMiterLimit(float limit) {
  if (finite(limit)) state_.miterLimit = std::max(1.0f, limit);
}
void GraphicsContext::setShouldAntialias(bool on) { state_.antialias = on; }
void GraphicsContext::setAlpha(float alpha) {
  if (finite(alpha)) state_.alpha = std::clamp(alpha, 0.0f, 1.0f);
}

void GraphicsContext::translateCTM(float tx, float ty) { state_.ctm = state_.ctm.translated(tx, ty); }
void GraphicsContext::scaleCTM(float sx, float sy) { state_.ctm = state_.ctm.scaled(sx, sy); }
void GraphicsContext::rotateCTM(float angle) { state_.ctm = state_.ctm.rotated(angle); }
void GraphicsContext::concatCTM(const AffineTransform& t) { state_.ctm = AffineTransform::concat(t, state_.ctm); }

void GraphicsContext::beginPath() { path_ = Path(); }
// The matrix is applied now, so changing it later does not move points already in the path.
void GraphicsContext::moveTo(float x, float y) { path_.moveTo(state_.ctm.apply(Point{x, y})); }
void GraphicsContext::lineTo(float x, float y) { path_.lineTo(state_.ctm.apply(Point{x, y})); }

// The shape is built in user space and then transformed as a whole. The other shape methods below
// do the same.
void GraphicsContext::addLines(const std::vector<Point>& points) {
  Path p;
  p.addLines(points);
  path_.appendTransformed(p, state_.ctm);
}

void GraphicsContext::addRect(const Rect& r) {
  Path p;
  p.addRect(r);
  path_.appendTransformed(p, state_.ctm);
}

void GraphicsContext::addRoundedRect(const Rect& r, float radius) {
  Path p;
  p.addRoundedRect(r, radius);
  path_.appendTransformed(p, state_.ctm);
}

void GraphicsContext::addEllipseInRect(const Rect& r) {
  Path p;
  p.addEllipseInRect(r);
  path_.appendTransformed(p, state_.ctm);
}

void GraphicsContext::addArc(float cx, float cy, float radius, float startAngle, float endAngle, bool clockwise) {
  Path p;
  p.addArc({cx, cy}, radius, startAngle, endAngle, clockwise);
  path_.appendTransformed(p, state_.ctm);
}

// Without a current point there is nothing to join the arc to, so this only moves to the first
// point. Otherwise the arc is worked out in user space, which keeps the radius in user units under
// any matrix.
void GraphicsContext::addArcToPoint(float x1, float y1, float x2, float y2, float radius) {
  auto current = currentPoint();
  if (!current) {
    moveTo(x1, y1);
    return;
  }
  Path p;
  p.moveTo(*current);
  p.addArcToPoint({x1, y1}, {x2, y2}, radius);
  path_.appendTransformed(p, state_.ctm, true);
}

void GraphicsContext::addCurveTo(float c1x, float c1y, float c2x, float c2y, float x, float y) {
  const auto& m = state_.ctm;
  path_.curveTo(m.apply(Point{c1x, c1y}), m.apply(Point{c2x, c2y}), m.apply(Point{x, y}));
}

void GraphicsContext::addQuadCurveTo(float cx, float cy, float x, float y) {
  auto current = currentPoint();
  Path p;
  if (current) p.moveTo(*current);
  p.quadCurveTo({cx, cy}, {x, y});
  // The flag is true exactly when the temporary path opens by repeating the point where path_
  // already stands.
  path_.appendTransformed(p, state_.ctm, current.has_value());
}

void GraphicsContext::addPath(const Path& userSpacePath) { path_.appendTransformed(userSpacePath, state_.ctm); }

void GraphicsContext::closePath() { path_.closeSubpath(); }

// The stored point is in device space and is mapped back through the matrix of the moment. After
// moveTo(10, 0) under the identity and then a scale by 2, this reports (5, 0).
std::optional<Point> GraphicsContext::currentPoint() const {
  auto p = path_.currentPoint();
  if (!p) return std::nullopt;
  return state_.ctm.inverted().apply(*p);
}

// The state is copied, so later setters don't affect an op already made.
DrawOp GraphicsContext::makeOp(DrawOp::Kind kind) const {
  DrawOp op;
  op.kind = kind;
  op.state = state_;
  return op;
}

// Painting uses up the path: the next shape starts from an empty one. An empty path emits nothing.
void GraphicsContext::paintPath(DrawOp::Kind kind, bool evenOdd) {
  if (path_.isEmpty()) return;
  DrawOp op = makeOp(kind);
  op.path = std::move(path_);
  op.evenOdd = evenOdd;
  path_ = Path();
  emit(std::move(op));
}

void GraphicsContext::fillPath() { paintPath(DrawOp::Kind::Fill, false); }
void GraphicsContext::eoFillPath() { paintPath(DrawOp::Kind::Fill, true); }
void GraphicsContext::strokePath() { paintPath(DrawOp::Kind::Stroke, false); }
void GraphicsContext::fillStrokePath() { paintPath(DrawOp::Kind::FillStroke, false); }

// Builds its own path, so a path under construction survives. The other rectangle and ellipse
// calls below work the same way.
void GraphicsContext::fillRect(const Rect& r) {
  if (r.isNull()) return;
  DrawOp op = makeOp(DrawOp::Kind::Fill);
  Path p;
  p.addRect(r);
  op.path = p.transformed(state_.ctm);
  emit(std::move(op));
}

void GraphicsContext::strokeRect(const Rect& r) {
  if (r.isNull()) return;
  DrawOp op = makeOp(DrawOp::Kind::Stroke);
  Path p;
  p.addRect(r);
  op.path = p.transformed(state_.ctm);
  emit(std::move(op));
}

// The width holds for this one call; save and restore bring the old one back.
void GraphicsContext::strokeRect(const Rect& r, float lineWidth) {
  saveState();
  setLineWidth(lineWidth);
  strokeRect(r);
  restoreState();
}

void GraphicsContext::clearRect(const Rect& r) {
  if (r.isNull()) return;
  DrawOp op = makeOp(DrawOp::Kind::Clear);
  Path p;
  p.addRect(r);
  op.path = p.transformed(state_.ctm);
  emit(std::move(op));
}

void GraphicsContext::fillEllipseInRect(const Rect& r) {
  if (r.isNull()) return;
  DrawOp op = makeOp(DrawOp::Kind::Fill);
  Path p;
  p.addEllipseInRect(r);
  op.path = p.transformed(state_.ctm);
  emit(std::move(op));
}

void GraphicsContext::strokeEllipseInRect(const Rect& r) {
  if (r.isNull()) return;
  DrawOp op = makeOp(DrawOp::Kind::Stroke);
  Path p;
  p.addEllipseInRect(r);
  op.path = p.transformed(state_.ctm);
  emit(std::move(op));
}

void GraphicsContext::strokeLineSegments(const std::vector<Point>& points) {
  if (points.size() < 2) return;
  DrawOp op = makeOp(DrawOp::Kind::Stroke);
  Path p;
  // Points are taken in pairs and all the segments go into one op. With five points, two segments
  // are drawn and the last point is dropped.
  for (size_t i = 0; i + 1 < points.size(); i += 2) {
    p.moveTo(points[i]);
    p.lineTo(points[i + 1]);
  }
  op.path = p.transformed(state_.ctm);
  emit(std::move(op));
}

// Pushes a node onto the clip chain. Its bounds are already cut by the parent's, so the newest
// node's bounds cover the whole chain. A new node is made instead of changing the old one because
// saved states and emitted ops may share it; only restoreState can widen the clip again.
void GraphicsContext::clipWith(Path devicePath, bool evenOdd) {
  auto node = std::make_shared<ClipNode>();
  node->bounds = devicePath.boundingBox();
  if (state_.clip) node->bounds = node->bounds.intersection(state_.clip->bounds);
  // A null result becomes a zero-sized rectangle, so a clip that admits nothing still has ordinary
  // bounds.
  if (node->bounds.isNull()) node->bounds = Rect{0, 0, 0, 0};
  node->path = std::move(devicePath);
  node->evenOdd = evenOdd;
  node->parent = state_.clip;
  state_.clip = std::move(node);
}

// Uses up the path, as painting does.
void GraphicsContext::clip() {
  Path p = std::move(path_);
  path_ = Path();
  clipWith(std::move(p), false);
}

void GraphicsContext::eoClip() {
  Path p = std::move(path_);
  path_ = Path();
  clipWith(std::move(p), true);
}

void GraphicsContext::clipToRect(const Rect& r) {
  Path p;
  // A null rectangle still installs a clip, with an empty path, instead of leaving the old clip in
  // force.
  if (!r.isNull()) p.addRect(r);
  clipWith(p.transformed(state_.ctm), false);
}

Rect GraphicsContext::clipBoundingBox() const {
  // Without a clip the answer is a very large finite rectangle, from -1e9 to 1e9 on both axes.
  if (!state_.clip) return {-1e9f, -1e9f, 2e9f, 2e9f};
  return state_.ctm.inverted().apply(state_.clip->bounds);
}

void GraphicsContext::drawLinearGradient(const Gradient& g, Point start, Point end, unsigned extend) {
  if (g.stops().empty()) return;
  DrawOp op = makeOp(DrawOp::Kind::Gradient);
  op.stops = g.stops();
  // The end points stay in user space; the matrix in the op's state places them.
  op.gradientStart = start;
  op.gradientEnd = end;
  op.gradientExtend = extend;
  emit(std::move(op));
}

Size GraphicsContext::drawText(std::string_view text, Point at, const Font& font) {
  Size size = measureText(text, font);
  // Empty text draws nothing, but the caller still gets the measured size for layout.
  if (text.empty()) return size;
  DrawOp op = makeOp(DrawOp::Kind::Text);
  op.text = std::string(text);
  op.font = font;
  op.placement = TextPlacement::Line;
  op.textRect = {at, Size{}};
  op.textSize = size;
  emit(std::move(op));
  return size;
}

Size GraphicsContext::drawText(std::string_view text, Point at, float width, const Font& font, LineBreakMode mode) {
  Size size = measureText(text, font, width, mode);
  if (text.empty()) return size;
  DrawOp op = makeOp(DrawOp::Kind::Text);
  op.text = std::string(text);
  op.font = font;
  op.placement = TextPlacement::LineForWidth;
  // The height is left at 0 because only the width limits this line.
  op.textRect = {at, Size{width, 0}};
  op.lineBreak = mode;
  op.textSize = size;
  emit(std::move(op));
  return size;
}

Size GraphicsContext::drawText(std::string_view text, const Rect& box, const Font& font, LineBreakMode mode,
                               TextAlignment alignment, int maxLines) {
  Size size = measureText(text, font, box.size, mode, maxLines);
  if (text.empty() || box.isNull()) return size;
  DrawOp op = makeOp(DrawOp::Kind::Text);
  op.text = std::string(text);
  op.font = font;
  op.placement = TextPlacement::Box;
  op.textRect = box;
  op.lineBreak = mode;
  op.alignment = alignment;
  op.maxLines = maxLines;
  op.textSize = size;
  emit(std::move(op));
  return size;
}

void GraphicsContext::drawImage(const ImagePtr& image, const Rect& rect, float alpha) {
  if (!image || rect.isNull() || rect.isEmpty()) return;
  ImagePtr img = image;
  // Stretching works on upright pixels, so a rotated image is straightened first and then given
  // the original's cap insets again.
  if (img->isResizable() && img->orientation() != Image::Orientation::Up)
    img = img->upright()->resizable(image->capInsets());
  Size size = img->size();
  Rect r = rect.standardized();
  auto emitPiece = [&](Rect src, Rect dst) {
    // Drops empty pieces, such as the edges of an image whose caps are zero on some side.
    if (src.width() <= 0 || src.height() <= 0 || dst.width() <= 0 || dst.height() <= 0) return;
    DrawOp op = makeOp(DrawOp::Kind::Image);
    op.image = img;
    op.imageRect = dst;
    op.imageSource = src;
    // The alpha of this one call travels here; the context's own alpha is already in the op's
    // state.
    op.layerAlpha = std::clamp(alpha, 0.0f, 1.0f);
    emit(std::move(op));
  };
  // At the natural size nothing would stretch, so a single piece is enough.
  if (!img->isResizable() || (r.size == size)) {
    emitPiece({0, 0, size.width, size.height}, r);
    return;
  }
  // Nine pieces: the caps keep their size (shrinking together when the
  // rectangle is smaller than both caps), the middle stretches.
  const EdgeInsets& caps = img->capInsets();
  // Finds the cut positions along one axis, in the source and in the destination. A length of 30
  // with caps of 10 drawn at 50 cuts the source at 0, 10, 20, 30 and the destination at 0, 10, 40,
  // 50. Drawn at 10, the caps shrink to 5 each and the empty middle is skipped.
  auto split = [](float total, float a, float b, float dest, float out[4], float in[4]) {
    a = std::clamp(a, 0.0f, total);
    // The second cap gets at most what the first leaves, so the two never overlap in the source.
    b = std::clamp(b, 0.0f, total - a);
    float da = a, db = b;
    if (dest < a + b && a + b > 0) {
      da = a * dest / (a + b);
      db = dest - da;
    }
    in[0] = 0, in[1] = a, in[2] = total - b, in[3] = total;
    out[0] = 0, out[1] = da, out[2] = dest - db, out[3] = dest;
  };
  float sx[4], dx[4], sy[4], dy[4];
  split(size.width, caps.left, caps.right, r.width(), dx, sx);
  split(size.height, caps.top, caps.bottom, r.height(), dy, sy);
  for (int j = 0; j < 3; ++j) {
    for (int i = 0; i < 3; ++i) {
      emitPiece({sx[i], sy[j], sx[i + 1] - sx[i], sy[j + 1] - sy[j]},
                {r.x() + dx[i], r.y() + dy[j], dx[i + 1] - dx[i], dy[j + 1] - dy[j]});
    }
  }
}

void GraphicsContext::drawImage(const ImagePtr& image, Point at, float alpha) {
  if (!image) return;
  drawImage(image, Rect{at, image->size()}, alpha);
}

// The layer takes over the context's alpha and drawing inside restarts at 1, so that alpha is not
// applied twice. A request for 0.5 in a context at 0.5 gives a layer at 0.25.
void GraphicsContext::beginTransparencyLayer(float alpha) {
  DrawOp op = makeOp(DrawOp::Kind::BeginLayer);
  op.layerAlpha = std::clamp(finite(alpha) ? alpha : 1.0f, 0.0f, 1.0f) * state_.alpha;
  emit(std::move(op));
  saveState();
  state_.alpha = 1;
  ++openLayers_;
}

void GraphicsContext::endTransparencyLayer() {
  if (openLayers_ == 0) return;
  --openLayers_;
  // Pops the state saved when the layer began, so saves made inside the layer have to be restored
  // before this call.
  restoreState();
  emit(makeOp(DrawOp::Kind::EndLayer));
}

// Replays recorded ops as if drawn here, with this context's matrix, clip and alpha laid over
// their own. The current state itself is left unchanged.
void GraphicsContext::drawOps(const std::vector<DrawOp>& ops) {
  const AffineTransform& t = state_.ctm;
  // Remembers nodes already mapped, so ops that shared a clip when recorded share one again after
  // the replay.
  std::unordered_map<const ClipNode*, std::shared_ptr<const ClipNode>> clips;
  // A recorded clip chain, re-rooted on this context's clip and transformed.
  auto mapClip = [&](auto&& self, const std::shared_ptr<const ClipNode>& node) -> std::shared_ptr<const ClipNode> {
    if (!node) return state_.clip;
    auto it = clips.find(node.get());
    if (it != clips.end()) return it->second;
    auto mapped = std::make_shared<ClipNode>();
    mapped->path = node->path.transformed(t);
    mapped->evenOdd = node->evenOdd;
    mapped->parent = self(self, node->parent);
    mapped->bounds = mapped->path.boundingBox();
    if (mapped->parent) mapped->bounds = mapped->bounds.intersection(mapped->parent->bounds);
    if (mapped->bounds.isNull()) mapped->bounds = Rect{0, 0, 0, 0};
    clips.emplace(node.get(), mapped);
    return mapped;
  };
  int layers = 0;
  for (const DrawOp& src : ops) {
    // An unmatched end would close a layer that the recording did not open, so it is dropped.
    if (src.kind == DrawOp::Kind::EndLayer && layers == 0) continue;
    DrawOp op = src;
    op.path = src.path.transformed(t);
    // The recorded matrix goes first and this context's second, the same inner-first order as in
    // concatCTM.
    op.state.ctm = AffineTransform::concat(src.state.ctm, t);
    op.state.clip = mapClip(mapClip, src.state.clip);
    // This context's alpha applies at the outermost level only. Inside a recorded layer it has
    // already gone into the layer's own alpha, and using it again would fade the contents twice.
    op.state.alpha = src.state.alpha * (layers == 0 ? state_.alpha : 1.0f);
    if (op.kind == DrawOp::Kind::BeginLayer) {
      if (layers == 0) op.layerAlpha *= state_.alpha;
      ++layers;
    } else if (op.kind == DrawOp::Kind::EndLayer) {
      --layers;
    }
    emit(std::move(op));
  }
  // Closes whatever layers the recording left open, so that later drawing doesn't fall into them.
  for (; layers > 0; --layers) emit(makeOp(DrawOp::Kind::EndLayer));
}

GraphicsContext* currentGraphicsContext() { return currentContexts.empty() ? nullptr : currentContexts.back(); }

ScopedCurrentContext::ScopedCurrentContext(GraphicsContext& ctx) : ctx_(&ctx) { currentContexts.push_back(&ctx); }

ScopedCurrentContext::~ScopedCurrentContext() {
  // Usually the last one; contexts ended out of order are taken out where they are.
  for (auto it = currentContexts.rbegin(); it != currentContexts.rend(); ++it) {
    if (*it == ctx_) {
      // Stepping on by one before base() turns the reverse iterator into a forward one at the same
      // element. The loop has to stop here because erasing invalidates the iterator.
      currentContexts.erase(std::next(it).base());
      break;
    }
  }
}

}  // namespace pf
