/*
 * Draws DrawOp records on one cairo context, a call to render() for each. Every drawing op brings
 * its whole graphics state: render() saves the context, applies the chain of clips, draws, and
 * restores, so nothing leaks into the next op. Only layers outlive a call: BeginLayer leaves a
 * cairo save and a group open and puts its alpha on layers_, and EndLayer takes all three off
 * again. Paths and clips are read as device pixels, while pens, patterns, text, images and
 * gradients are placed through the op's ctm. Call finish() after the last op to close the layers
 * still open.
 */
#include "platform/ui/CairoRenderer.h"

#include <cmath>

#include "platform/ui/TextEngine.h"

namespace pf::detail {

namespace {

bool finiteOr(float v) { return std::isfinite(v); }

// Cairo refuses a matrix it cannot invert and puts the context into an error state that silences
// all later drawing. A ctm that squashes one axis to 0 has determinant 0, so it must be caught
// here before it reaches cairo_set_matrix.
bool usableSurface(const AffineTransform& t) {
  float det = t.determinant();
  return finiteOr(t.a) && finiteOr(t.b) && finiteOr(t.c) && finiteOr(t.d) && finiteOr(t.tx) && finiteOr(t.ty) &&
         det != 0 && finiteOr(det);
}

// Radius and angles are checked whatever the element's type, so a plain line must carry finite
// values there too.
bool finitePath(const Path& p) {
  for (const auto& e : p.elements()) {
    for (const auto& pt : e.points) {
      if (!finiteOr(pt.x) || !finiteOr(pt.y)) return false;
    }
    if (!finiteOr(e.radius) || !finiteOr(e.startAngle) || !finiteOr(e.endAngle)) return false;
  }
  return true;
}

// The fields go in cairo's order xx, yx, xy, yy, x0, y0, so x' = a * x + c * y + tx.
cairo_matrix_t toCairo(const AffineTransform& t) {
  cairo_matrix_t m;
  cairo_matrix_init(&m, t.a, t.b, t.c, t.d, t.tx, t.ty);
  return m;
}

}  // namespace

// The surface borrows the image's pixels without copying them, so the image must outlive every use
// of it. Use it only as a source: the const_cast is there because cairo's signature wants writable
// data.
SurfacePtr surfaceFor(const Image& image) {
  auto* data = reinterpret_cast<unsigned char*>(const_cast<uint32_t*>(image.pixels().data()));
  return SurfacePtr(cairo_image_surface_create_for_data(data, CAIRO_FORMAT_ARGB32, image.pixelWidth(),
                                                        image.pixelHeight(), image.pixelWidth() * 4));
}

void CairoRenderer::appendPath(const Path& path) {
  for (const auto& e : path.elements()) {
    switch (e.type) {
      case Path::ElementType::MoveTo:
        cairo_move_to(cr_, e.points[0].x, e.points[0].y);
        break;
      case Path::ElementType::LineTo:
        cairo_line_to(cr_, e.points[0].x, e.points[0].y);
        break;
      case Path::ElementType::CurveTo:
        cairo_curve_to(cr_, e.points[0].x, e.points[0].y, e.points[1].x, e.points[1].y, e.points[2].x, e.points[2].y);
        break;
      case Path::ElementType::Arc:
        // Clockwise here means falling angles. From 0 to pi/2, cairo_arc makes a quarter turn,
        // while cairo_arc_negative goes down to -3 pi/2, three quarters of a turn.
        if (e.clockwise) {
          cairo_arc_negative(cr_, e.points[0].x, e.points[0].y, e.radius, e.startAngle, e.endAngle);
        } else {
          cairo_arc(cr_, e.points[0].x, e.points[0].y, e.radius, e.startAngle, e.endAngle);
        }
        break;
      case Path::ElementType::Close:
        cairo_close_path(cr_);
        break;
    }
  }
}

// Goes up to the outermost clip first, then narrows on the way back, since cairo_clip intersects
// with the clip already set. No node means no limit. False means a path was not finite, with the
// outer clips possibly applied already.
bool CairoRenderer::applyClip(const ClipNode* node) {
  if (!node) return true;
  if (!applyClip(node->parent.get())) return false;
  if (!finitePath(node->path)) return false;
  cairo_new_path(cr_);
  appendPath(node->path);
  cairo_set_fill_rule(cr_, node->evenOdd ? CAIRO_FILL_RULE_EVEN_ODD : CAIRO_FILL_RULE_WINDING);
  cairo_clip(cr_);  // an empty path clips everything away
  return true;
}

// False means there is nothing to paint with. For a pattern the alpha is ignored, so callers must
// apply it themselves, and the matrix is left at identity.
bool CairoRenderer::setSource(const Color& color, float alpha, const AffineTransform& ctm) {
  if (color.pattern) {
    const Image& img = *color.pattern;
    if (img.pixelWidth() <= 0 || img.pixelHeight() <= 0 || !usableSurface(ctm)) return false;
    SurfacePtr surface = surfaceFor(img);
    cairo_pattern_t* pattern = cairo_pattern_create_for_surface(surface.get());
    cairo_pattern_set_extend(pattern, CAIRO_EXTEND_REPEAT);
    cairo_matrix_t m;
    // Cairo's pattern matrix runs from user space to the pattern, hence scale and not 1 / scale:
    // at scale 2, a tile 20 pixels wide repeats every 10 points.
    cairo_matrix_init_scale(&m, img.scale(), img.scale());  // user points to image pixels
    cairo_pattern_set_matrix(pattern, &m);
    cairo_matrix_t user = toCairo(ctm);
    cairo_set_matrix(cr_, &user);  // the pattern locks to the user space in force now
    cairo_set_source(cr_, pattern);
    // The context holds its own reference to the pattern, and the pattern one to the surface, so
    // both live on after this function.
    cairo_pattern_destroy(pattern);
    cairo_identity_matrix(cr_);
    return true;
  }
  cairo_set_source_rgba(cr_, color.r, color.g, color.b, color.a * alpha);
  return true;
}

// Call it after the path is appended: cairo has stored the points in device pixels by then, so the
// ctm set here shapes only the pen. With a ctm of scale 2, a line width of 1 strokes 2 pixels
// wide.
bool CairoRenderer::setStroke(const DrawOp& op) {
  const GraphicsState& s = op.state;
  if (!usableSurface(s.ctm)) return false;
  cairo_matrix_t m = toCairo(s.ctm);
  cairo_set_matrix(cr_, &m);
  cairo_set_line_width(cr_, s.lineWidth);
  if (!s.dashLengths.empty()) {
    std::vector<double> dashes(s.dashLengths.begin(), s.dashLengths.end());
    cairo_set_dash(cr_, dashes.data(), static_cast<int>(dashes.size()), s.dashPhase);
  } else {
    cairo_set_dash(cr_, nullptr, 0, 0);
  }
  cairo_set_line_cap(cr_, s.lineCap == LineCap::Round    ? CAIRO_LINE_CAP_ROUND
                          : s.lineCap == LineCap::Square ? CAIRO_LINE_CAP_SQUARE
                                                         : CAIRO_LINE_CAP_BUTT);
  cairo_set_line_join(cr_, s.lineJoin == LineJoin::Round   ? CAIRO_LINE_JOIN_ROUND
                           : s.lineJoin == LineJoin::Bevel ? CAIRO_LINE_JOIN_BEVEL
                                                           : CAIRO_LINE_JOIN_MITER);
  cairo_set_miter_limit(cr_, s.miterLimit);
  return true;
}

void CairoRenderer::render(const DrawOp& op) {
  const GraphicsState& s = op.state;
  if (op.kind == DrawOp::Kind::BeginLayer) {
    cairo_save(cr_);
    cairo_identity_matrix(cr_);
    // Set before the group is pushed, so the clip is in force again when EndLayer paints the
    // group.
    applyClip(s.clip.get());
    cairo_push_group(cr_);
    layers_.push_back(op.layerAlpha);
    return;
  }
  if (op.kind == DrawOp::Kind::EndLayer) {
    // Popping a group that was never pushed would put cairo into its error state, so a stray
    // EndLayer is ignored.
    if (layers_.empty()) return;
    cairo_pop_group_to_source(cr_);
    // The layer fades as one picture: at alpha 0.5, two overlapping opaque shapes do not show
    // through each other. The alpha is the one given at BeginLayer; that of the EndLayer op is not
    // read.
    cairo_paint_with_alpha(cr_, layers_.back());
    layers_.pop_back();
    cairo_restore(cr_);
    return;
  }
  // Tested before cairo_save, so this return leaves the save stack balanced.
  if (!finitePath(op.path) || !usableSurface(s.ctm)) return;

  cairo_save(cr_);
  cairo_identity_matrix(cr_);
  if (!applyClip(s.clip.get())) {
    cairo_restore(cr_);
    return;
  }
  // At two pixels a point or more, paths are anti-aliased from 4 x 4 samples
  // a pixel: edges may sit an eighth of a point off, which nobody sees, and
  // cairo's finer default costs several times as much on the charts' long,
  // steep polylines. At one pixel a point the quarter pixel shows on curves.
  cairo_antialias_t smooth = std::fabs(s.ctm.determinant()) >= 4 ? CAIRO_ANTIALIAS_FAST : CAIRO_ANTIALIAS_DEFAULT;
  cairo_set_antialias(cr_, s.antialias ? smooth : CAIRO_ANTIALIAS_NONE);
  const float alpha = s.alpha;

  // A pattern colour has no alpha of its own: below full alpha it is
  // painted through a group.
  auto paintFill = [&](const Color& color, bool preserve) {
    bool grouped = color.pattern && alpha < 1;
    if (grouped) cairo_push_group(cr_);
    if (setSource(color, alpha, s.ctm)) {
      cairo_set_fill_rule(cr_, op.evenOdd ? CAIRO_FILL_RULE_EVEN_ODD : CAIRO_FILL_RULE_WINDING);
      if (preserve) {
        cairo_fill_preserve(cr_);
      } else {
        cairo_fill(cr_);
      }
    }
    // Popped even if setSource failed, to keep push and pop paired; the group is then empty and
    // paints nothing.
    if (grouped) {
      cairo_pop_group_to_source(cr_);
      cairo_paint_with_alpha(cr_, alpha);
    }
  };

  switch (op.kind) {
    case DrawOp::Kind::Fill:
      cairo_new_path(cr_);
      appendPath(op.path);
      paintFill(s.fillColor, false);
      break;
    case DrawOp::Kind::Stroke:
      cairo_new_path(cr_);
      appendPath(op.path);
      // setSource must come first: for a pattern it ends by resetting the matrix to identity,
      // which would undo the pen matrix from setStroke.
      if (setSource(s.strokeColor, alpha, s.ctm) && setStroke(op)) cairo_stroke(cr_);
      break;
    case DrawOp::Kind::FillStroke:
      cairo_new_path(cr_);
      appendPath(op.path);
      // Preserving the path leaves it for the stroke, which is centred on it and so covers the
      // fill's edge by half the line width.
      paintFill(s.fillColor, true);
      if (setSource(s.strokeColor, alpha, s.ctm) && setStroke(op)) cairo_stroke(cr_);
      break;
    case DrawOp::Kind::Clear:
      cairo_new_path(cr_);
      appendPath(op.path);
      // This operator erases to transparent whatever the source, so neither colour nor alpha is
      // set.
      cairo_set_operator(cr_, CAIRO_OPERATOR_CLEAR);
      cairo_fill(cr_);
      break;
    case DrawOp::Kind::Text: {
      cairo_matrix_t m = toCairo(s.ctm);
      cairo_set_matrix(cr_, &m);
      const Color& c = s.fillColor;
      cairo_set_source_rgba(cr_, c.r, c.g, c.b, c.a * alpha);
      TextSpec spec;
      spec.text = op.text;
      spec.font = op.font;
      spec.placement = op.placement;
      spec.width = op.textRect.width();
      spec.height = op.textRect.height();
      spec.mode = op.lineBreak;
      spec.alignment = op.alignment;
      spec.maxLines = op.maxLines;
      TextEngine::instance().draw(cr_, spec, op.textRect.origin);
      break;
    }
    case DrawOp::Kind::Image: {
      if (!op.image || op.image->pixelWidth() <= 0) break;
      const Image& img = *op.image;
      Rect src = op.imageSource;
      Rect dst = op.imageRect;
      // A source side of 0 would divide by zero in the scale below.
      if (src.width() <= 0 || src.height() <= 0 || dst.isNull() || dst.isEmpty()) break;
      cairo_matrix_t m = toCairo(s.ctm);
      cairo_set_matrix(cr_, &m);
      cairo_rectangle(cr_, dst.x(), dst.y(), dst.width(), dst.height());
      cairo_clip(cr_);
      // Points pass through these calls from last to first. With source {10, 0, 20, 20} and
      // destination {100, 50, 40, 40}, the point (30, 20) becomes (20, 20), then (40, 40), then
      // (140, 90).
      cairo_translate(cr_, dst.x(), dst.y());
      cairo_scale(cr_, dst.width() / src.width(), dst.height() / src.height());
      cairo_translate(cr_, -src.x(), -src.y());
      Size stored{static_cast<float>(img.pixelWidth()) / img.scale(),
                  static_cast<float>(img.pixelHeight()) / img.scale()};
      cairo_matrix_t orient = toCairo(orientationTransform(img.orientation(), stored));
      cairo_transform(cr_, &orient);
      cairo_scale(cr_, 1.0 / img.scale(), 1.0 / img.scale());
      SurfacePtr surface = surfaceFor(img);
      cairo_set_source_surface(cr_, surface.get(), 0, 0);
      // Padding repeats the border pixels, so a scaled image does not blend with transparency at
      // its edges. It acts on the current source, so it must follow cairo_set_source_surface.
      cairo_pattern_set_extend(cairo_get_source(cr_), CAIRO_EXTEND_PAD);
      cairo_pattern_set_filter(cairo_get_source(cr_), CAIRO_FILTER_GOOD);
      cairo_paint_with_alpha(cr_, op.layerAlpha * alpha);
      break;
    }
    case DrawOp::Kind::Gradient: {
      // Equal ends give no direction, and len below would be 0.
      if (op.stops.empty() || op.gradientStart == op.gradientEnd) break;
      cairo_matrix_t m = toCairo(s.ctm);
      cairo_set_matrix(cr_, &m);
      Point a = op.gradientStart, b = op.gradientEnd;
      bool before = op.gradientExtend & kGradientExtendBeforeStart;
      bool after = op.gradientExtend & kGradientExtendAfterEnd;
      if (before != after) {
        // One end extends: pad, and cut away the half-plane beyond the other end.
        float dx = b.x - a.x, dy = b.y - a.y;
        float len = std::sqrt(dx * dx + dy * dy);
        float ux = dx / len, uy = dy / len;
        constexpr float big = 1e6f;
        // For a = (0, 0), b = (0, 100) and only the start extending, the edge is the line y = 100
        // and dir is -1, so the clip keeps y from 100 down to 100 - big.
        Point edge = before ? b : a;        // the end that does not extend
        float dir = before ? -1.0f : 1.0f;  // towards the kept side
        Point p1{edge.x - uy * big, edge.y + ux * big};
        Point p2{edge.x + uy * big, edge.y - ux * big};
        cairo_move_to(cr_, p1.x, p1.y);
        cairo_line_to(cr_, p2.x, p2.y);
        cairo_line_to(cr_, p2.x + dir * ux * big, p2.y + dir * uy * big);
        cairo_line_to(cr_, p1.x + dir * ux * big, p1.y + dir * uy * big);
        cairo_close_path(cr_);
        cairo_clip(cr_);
      }
      cairo_pattern_t* pattern = cairo_pattern_create_linear(a.x, a.y, b.x, b.y);
      for (const auto& stop : op.stops) {
        cairo_pattern_add_color_stop_rgba(pattern, stop.location, stop.color.r, stop.color.g, stop.color.b,
                                          stop.color.a);
      }
      cairo_pattern_set_extend(pattern, before || after ? CAIRO_EXTEND_PAD : CAIRO_EXTEND_NONE);
      cairo_set_source(cr_, pattern);
      cairo_pattern_destroy(pattern);
      cairo_paint_with_alpha(cr_, alpha);
      break;
    }
    case DrawOp::Kind::BeginLayer:
    case DrawOp::Kind::EndLayer:
      break;
  }
  // Each case leaves by break to get here; a return inside the switch would leave this op's clip
  // and matrix in force for the next.
  cairo_restore(cr_);
}

// Closes open layers from the innermost out. Each EndLayer removes one entry, so the loop ends,
// and a second call does nothing.
void CairoRenderer::finish() {
  while (!layers_.empty()) {
    DrawOp end;
    end.kind = DrawOp::Kind::EndLayer;
    render(end);
  }
}

}  // namespace pf::detail
