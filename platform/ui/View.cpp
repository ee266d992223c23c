/*
 * Keeps a tree of views, lays it out and turns it into pictures. The animatable setters call
 * willChange while the old value is still in place, then write the model field; a new size also
 * marks layout and drawing. Marks are handed to DisplayCycle and used up by layoutSubtree and
 * displayIfNeeded, which records drawRect into content_; renderTree replays that list without
 * calling drawRect. Links to the superview and from recognisers are raw pointers that must change
 * together with the owning lists. Move hooks may alter the tree, so code around them holds shared
 * pointers and checks the links again.
 */
#include "platform/ui/View.h"

#include <algorithm>
#include <cmath>

#include "platform/ui/DisplayCycle.h"
#include "platform/ui/GestureRecognizer.h"
#include "platform/ui/ImageContext.h"
#include "platform/ui/RecordingContext.h"
#include "platform/ui/Screen.h"
#include "platform/ui/ViewAnimation.h"
#include "platform/ui/Window.h"

namespace pf {

namespace {

// Past this many partial redraws a view draws itself whole again, so its
// content list does not grow without bound.
constexpr int kMaxPartialRedraws = 8;

bool finiteRect(const Rect& r) {
  return std::isfinite(r.origin.x) && std::isfinite(r.origin.y) && std::isfinite(r.size.width) &&
         std::isfinite(r.size.height);
}

}  // namespace

// The rectangle is split into a centre and a size: {10, 20, 100, 50} gives centre (60, 45) and
// bounds {0, 0, 100, 50}. A frame with a NaN or an infinity becomes an empty one at the origin.
View::View(const Rect& frame) {
  Rect f = finiteRect(frame) ? frame.standardized() : Rect{};
  center_ = f.center();
  bounds_ = Rect{Point{}, f.size};
}

// Subviews and recognisers may have other owners and outlive this view, so their raw pointers back
// to it are cleared.
View::~View() {
  for (auto& child : subviews_) child->superview_ = nullptr;
  for (auto& r : recognizers_) r->view_ = nullptr;
}

// Null while no shared pointer owns the view, as during its constructor and destructor, so callers
// that can run then have to test the result.
std::shared_ptr<View> View::self() { return std::static_pointer_cast<View>(weak_from_this().lock()); }

std::shared_ptr<const View> View::self() const { return std::static_pointer_cast<const View>(weak_from_this().lock()); }

Rect View::frame() const {
  // The bounds are taken around their own centre, turned, then moved to center_. With bounds 100
  // by 50, centre (60, 45) and a quarter turn, the frame is {35, -5, 50, 100}.
  Rect local{-bounds_.width() / 2, -bounds_.height() / 2, bounds_.width(), bounds_.height()};
  Rect r = transform_.isIdentity() ? local : transform_.apply(local);
  return r.offsetBy(center_.x, center_.y);
}

void View::setFrame(const Rect& frame) {
  if (!finiteRect(frame)) return;
  Rect f = frame.standardized();
  willChange(detail::kCenter);
  center_ = f.center();
  // The size goes straight into the bounds, and the transform is not undone for it. A frame that
  // just moves the view changes the centre alone and asks for no layout or redraw.
  if (f.size != bounds_.size) {
    willChange(detail::kBounds);
    bounds_.size = f.size;
    boundsSizeChanged();
  }
}

void View::setBounds(const Rect& bounds) {
  if (!finiteRect(bounds)) return;
  Rect b = bounds.standardized();
  bool sized = b.size != bounds_.size;
  willChange(detail::kBounds);
  bounds_ = b;
  // A new origin alone needs neither layout nor redraw: it shifts where the recorded content and
  // the subviews appear when the view is next rendered, which is how scrolling can work.
  if (sized) boundsSizeChanged();
}

void View::setCenter(Point center) {
  if (!std::isfinite(center.x) || !std::isfinite(center.y)) return;
  willChange(detail::kCenter);
  center_ = center;
}

void View::setTransform(const AffineTransform& t) {
  willChange(detail::kTransform);
  transform_ = t;
  detail::ViewAnimation::transformSet(*this);
}

void View::rotateTransformBy(float angle) {
  if (!std::isfinite(angle)) return;
  willChange(detail::kTransform);
  transform_ = transform_.rotated(angle);
  // The angle is passed along because the matrix cannot tell it: a whole turn ends in the same
  // matrix as no turn.
  detail::ViewAnimation::transformRotated(*this, angle);
}

void View::setHidden(bool hidden) { hidden_ = hidden; }

void View::setAlpha(float alpha) {
  if (!std::isfinite(alpha)) return;
  willChange(detail::kAlpha);
  alpha_ = std::clamp(alpha, 0.0f, 1.0f);
}

void View::setBackgroundColor(std::optional<Color> color) {
  willChange(detail::kBackground);
  backgroundColor_ = std::move(color);
}

void View::boundsSizeChanged() {
  setNeedsLayout();
  if (superview_) superview_->setNeedsLayout();
  setNeedsDisplay();
}

std::shared_ptr<View> View::viewWithTag(int tag) {
  if (tag_ == tag) return self();
  for (auto& child : subviews_) {
    if (auto found = child->viewWithTag(tag)) return found;
  }
  return nullptr;
}

// Hierarchy.

std::shared_ptr<View> View::superview() const { return superview_ ? superview_->self() : nullptr; }

bool View::isDescendantOf(const View* view) const {
  for (const View* v = this; v; v = v->superview_) {
    if (v == view) return true;
  }
  return false;
}

bool View::isShownWithSuperviews() const {
  for (const View* v = this; v; v = v->superview_) {
    if (v->hidden_ || v->alpha_ < 0.01f) return false;
  }
  return true;
}

std::shared_ptr<Window> View::window() const {
  const View* v = this;
  while (v->superview_) v = v->superview_;
  if (!v->isWindow_) return nullptr;
  return std::static_pointer_cast<Window>(const_cast<View*>(v)->self());
}

int View::depth() const {
  int d = 0;
  for (const View* v = superview_; v; v = v->superview_) ++d;
  return d;
}

// Runs over the subtree twice per move: with `before` set while the old links still stand, and
// again once the new ones are in place. The child list is copied for the walk because the hooks
// may change it.
void View::moveToWindow(Window* newWindow, bool before) {
  if (before) {
    willMoveToWindow(newWindow);
  } else {
    // Fingers on a view that left its window no longer make its gestures.
    for (auto recognizers = recognizers_; auto& r : recognizers) r->abandonGesture();
    didMoveToWindow();
    // A view marked outside a window was not put in the draw schedule (see setNeedsDisplay), so
    // that is made up for on entering one.
    if (newWindow && needsDisplay_) {
      if (auto me = self()) detail::DisplayCycle::instance().scheduleDisplay(me);
    }
  }
  auto children = subviews_;
  for (auto& child : children) child->moveToWindow(newWindow, before);
}

void View::addSubview(const std::shared_ptr<View>& view) { insertSubview(view, subviews_.size()); }

void View::insertSubview(const std::shared_ptr<View>& view, size_t index) {
  if (!view || isDescendantOf(view.get())) return;  // no cycles
  std::shared_ptr<View> keep = view;
  if (view->superview_ == this) {
    auto it = std::find(subviews_.begin(), subviews_.end(), view);
    size_t from = static_cast<size_t>(it - subviews_.begin());
    subviews_.erase(it);
    // The index counts positions with the view still in the list. Moving A to index 2 in [A, B, C]
    // first leaves [B, C], so the index drops to 1 and the result is [B, A, C]. No move hooks run
    // for such a reordering.
    if (index > from) --index;
    subviews_.insert(subviews_.begin() + static_cast<ptrdiff_t>(std::min(index, subviews_.size())), keep);
    view->setNeedsLayout();
    setNeedsLayout();
    return;
  }
  auto windowOf = [](const View* v) -> Window* {
    while (v->superview_) v = v->superview_;
    return v->isWindow_ ? static_cast<Window*>(const_cast<View*>(v)) : nullptr;
  };
  Window* oldWindow = windowOf(view.get());
  Window* newWindow = windowOf(this);
  view->willMoveToSuperview(this);
  // The window hooks are skipped when the window stays the same, so moving a view between
  // superviews of one window does not abandon its gestures.
  if (oldWindow != newWindow) view->moveToWindow(newWindow, true);
  if (view->superview_ == this) return;  // a hook put it here itself
  if (View* old = view->superview_) {
    old->willRemoveSubview(view.get());
    // A hook may have taken the view out already.
    auto it = std::find(old->subviews_.begin(), old->subviews_.end(), view);
    if (it != old->subviews_.end()) old->subviews_.erase(it);
  }
  view->superview_ = this;
  // The index is clamped here, after the hooks, since they may have shortened the list and a
  // caller may pass one past its end.
  subviews_.insert(subviews_.begin() + static_cast<ptrdiff_t>(std::min(index, subviews_.size())), keep);
  if (oldWindow != newWindow) view->moveToWindow(newWindow, false);
  view->didMoveToSuperview();
  didAddSubview(view.get());
  view->setNeedsLayout();
  setNeedsLayout();
}

void View::insertSubviewBelow(const std::shared_ptr<View>& view, const View* sibling) {
  auto it = std::find_if(subviews_.begin(), subviews_.end(), [&](auto& v) { return v.get() == sibling; });
  if (it == subviews_.end()) {
    addSubview(view);
    return;
  }
  insertSubview(view, static_cast<size_t>(it - subviews_.begin()));
}

void View::insertSubviewAbove(const std::shared_ptr<View>& view, const View* sibling) {
  auto it = std::find_if(subviews_.begin(), subviews_.end(), [&](auto& v) { return v.get() == sibling; });
  if (it == subviews_.end()) {
    addSubview(view);
    return;
  }
  // One past the sibling puts the view just in front of it; if the view sits earlier in the same
  // list, insertSubview corrects for the gap it leaves.
  insertSubview(view, static_cast<size_t>(it - subviews_.begin()) + 1);
}

void View::removeFromSuperview() {
  View* parent = superview_;
  if (!parent) return;
  std::shared_ptr<View> keep = self();
  // The hooks below may move the view themselves (remove it, or add it
  // elsewhere); that move is then the whole of this one.
  willMoveToSuperview(nullptr);
  if (superview_ != parent) return;
  const View* root = this;
  while (root->superview_) root = root->superview_;
  // Looked up after the hook above, which may have moved the superview to another window. The link
  // is then tested again after each further hook, because the erase below is right only while the
  // view still belongs to `parent`.
  Window* oldWindow = root->isWindow_ ? static_cast<Window*>(const_cast<View*>(root)) : nullptr;
  if (oldWindow) moveToWindow(nullptr, true);
  if (superview_ != parent) return;
  parent->willRemoveSubview(this);
  auto it = std::find_if(parent->subviews_.begin(), parent->subviews_.end(), [&](auto& v) { return v.get() == this; });
  if (superview_ != parent || it == parent->subviews_.end()) return;
  std::shared_ptr<View> held = *it;  // keeps the view alive to the end even when nothing else does
  parent->subviews_.erase(it);
  superview_ = nullptr;
  // The second pass comes after the link is cut, so didMoveToWindow already sees a view without a
  // superview.
  if (oldWindow) moveToWindow(nullptr, false);
  didMoveToSuperview();
}

void View::bringSubviewToFront(const View* view) {
  auto it = std::find_if(subviews_.begin(), subviews_.end(), [&](auto& v) { return v.get() == view; });
  if (it == subviews_.end()) return;
  // Rotating keeps the order of the others: bringing B to the front of [A, B, C, D] gives [A, C,
  // D, B].
  std::rotate(it, it + 1, subviews_.end());
}

void View::sendSubviewToBack(const View* view) {
  auto it = std::find_if(subviews_.begin(), subviews_.end(), [&](auto& v) { return v.get() == view; });
  if (it == subviews_.end()) return;
  std::rotate(subviews_.begin(), it, it + 1);
}

void View::exchangeSubviews(size_t first, size_t second) {
  if (first < subviews_.size() && second < subviews_.size()) std::swap(subviews_[first], subviews_[second]);
}

// Co-ordinates.

AffineTransform View::transformToSuperview() const {
  // Moves the bounds' centre to the origin, applies the transform there, then moves to center_.
  // With bounds {0, 0, 100, 50}, centre (60, 45) and no transform, (0, 0) becomes (-50, -25) and
  // then (10, 20).
  AffineTransform toCentre = AffineTransform::translation(-bounds_.midX(), -bounds_.midY());
  AffineTransform t = AffineTransform::concat(toCentre, transform_);
  return AffineTransform::concat(t, AffineTransform::translation(center_.x, center_.y));
}

AffineTransform View::transformToRoot(const View** root) const {
  AffineTransform t;
  const View* v = this;
  // The walk stops at the outermost view without applying that view's own transform, so the result
  // is in its bounds co-ordinates.
  while (v->superview_) {
    t = AffineTransform::concat(t, v->transformToSuperview());
    v = v->superview_;
  }
  if (root) *root = v;
  return t;
}

Point View::convertPoint(Point p, const View* to) const {
  // Conversions go by way of the outermost superview, so they make sense only between views that
  // share one.
  Point inRoot = transformToRoot(nullptr).apply(p);
  if (!to) return inRoot;
  return to->transformToRoot(nullptr).inverted().apply(inRoot);
}

Point View::convertPointFrom(Point p, const View* from) const {
  Point inRoot = from ? from->transformToRoot(nullptr).apply(p) : p;
  return transformToRoot(nullptr).inverted().apply(inRoot);
}

Rect View::convertRect(const Rect& r, const View* to) const {
  AffineTransform t = transformToRoot(nullptr);
  // Both steps are joined into one matrix before the rectangle is mapped, since mapping twice
  // would take a bounding box twice. For a view turned by 45 degrees, a 10 by 10 rectangle
  // converted to the view itself stays 10 by 10 instead of growing to about 20 by 20.
  if (to) t = AffineTransform::concat(t, to->transformToRoot(nullptr).inverted());
  return t.apply(r);
}

Rect View::convertRectFrom(const Rect& r, const View* from) const {
  AffineTransform t = from ? from->transformToRoot(nullptr) : AffineTransform{};
  t = AffineTransform::concat(t, transformToRoot(nullptr).inverted());
  return t.apply(r);
}

// Layout.

void View::markDescendantNeedsLayout() {
  // Stopping at the first marked ancestor relies on a rule: when a view has this flag, its
  // superviews have it too. Code that moves views or clears the flag must keep to that, or marks
  // below would not be found from the top.
  for (View* v = superview_; v && !v->descendantNeedsLayout_; v = v->superview_) v->descendantNeedsLayout_ = true;
}

void View::setNeedsLayout() {
  needsLayout_ = true;
  markDescendantNeedsLayout();
  // During construction the view has no shared owner yet; it is scheduled
  // when it is added somewhere (which marks it again).
  if (auto me = self()) detail::DisplayCycle::instance().scheduleLayout(me);
}

void View::layoutSubtree() {
  std::shared_ptr<View> keep = self();
  if (needsLayout_) {
    // Cleared before the call so that a mark made during layoutSubviews is not lost. Resizing a
    // subview there makes such a mark, as boundsSizeChanged marks the superview.
    needsLayout_ = false;
    layoutSubviews();
  }
  // Read after layoutSubviews, so subviews it has just resized are laid out in this same pass.
  if (descendantNeedsLayout_) {
    descendantNeedsLayout_ = false;
    auto children = subviews_;
    for (auto& child : children) {
      // The copied list may still hold a view that an earlier sibling's layout took out, hence the
      // test of its superview.
      if (child->superview_ == this && (child->needsLayout_ || child->descendantNeedsLayout_)) child->layoutSubtree();
    }
  }
}

void View::layoutIfNeeded() {
  View* top = this;
  // The search goes on past unmarked superviews: if the root and this view are marked and those
  // between are not, layout starts at the root, whose result may decide this view's size.
  for (View* v = superview_; v; v = v->superview_) {
    if (v->needsLayout_) top = v;
  }
  top->layoutSubtree();
}

Size View::sizeThatFits(Size) const { return bounds_.size; }

void View::sizeToFit() {
  Size s = sizeThatFits(bounds_.size);
  // The frame's origin is kept, so the centre moves when the size changes.
  Rect f = frame();
  setFrame({f.origin, s});
}

// Drawing.

void View::setNeedsDisplay() {
  needsDisplay_ = true;
  dirty_ = Rect::null();  // the whole view
  if (auto me = self()) {
    if (window()) detail::DisplayCycle::instance().scheduleDisplay(me);
  }
}

void View::setNeedsDisplayInRect(const Rect& dirty) {
  Rect r = dirty.intersection(bounds_);
  if (r.isNull() || r.isEmpty()) return;
  // A pending whole redraw covers the new rectangle already. A pending partial one grows to the
  // box around both: {0, 0, 10, 10} and {20, 0, 10, 10} become {0, 0, 30, 10}.
  if (needsDisplay_) {
    if (!dirty_.isNull()) dirty_ = dirty_.unionWith(r);
    return;
  }
  needsDisplay_ = true;
  dirty_ = r;
  if (auto me = self()) {
    if (window()) detail::DisplayCycle::instance().scheduleDisplay(me);
  }
}

void View::drawRect(GraphicsContext&, const Rect&) {}

void View::displayIfNeeded() {
  if (!needsDisplay_) return;
  std::shared_ptr<View> keep = self();
  // Mark and dirty rectangle are taken and reset before drawRect runs, so a redraw requested from
  // inside it stays pending.
  needsDisplay_ = false;
  Rect dirty = dirty_;
  dirty_ = Rect::null();
  // A partial redraw needs earlier content to paint over. After eight in a row the next is whole,
  // which replaces the list and restarts the count.
  bool whole = dirty.isNull() || dirty.contains(bounds_) || content_.empty() || partialRedraws_ >= kMaxPartialRedraws;
  RecordingContext rec(bounds_);
  ScopedCurrentContext current(rec);
  if (whole) {
    drawRect(rec, bounds_);
    content_ = rec.takeOps();
    partialRedraws_ = 0;
  } else {
    // Only the dirty part is repainted over what was there.
    rec.clipToRect(dirty);
    rec.clearRect(dirty);
    drawRect(rec, dirty);
    auto ops = rec.takeOps();
    content_.insert(content_.end(), std::make_move_iterator(ops.begin()), std::make_move_iterator(ops.end()));
    ++partialRedraws_;
  }
  contentClears_ =
      std::any_of(content_.begin(), content_.end(), [](auto& op) { return op.kind == DrawOp::Kind::Clear; });
}

void View::renderTree(GraphicsContext& ctx, bool root) {
  // What is on screen: running animations move the model values.
  const Presentation shown = presentation();
  // The root is drawn even when hidden or transparent, and below it is placed by its bounds
  // origin, without its centre or transform.
  if (!root && (hidden_ || shown.alpha < 0.01f)) return;
  std::shared_ptr<View> keep = self();
  ctx.saveState();
  const Rect& b = shown.bounds;
  if (root) {
    ctx.translateCTM(-b.x(), -b.y());
  } else {
    // This is the mapping of transformToSuperview with the animated values. The calls come in
    // reverse order because the last change to the CTM is the first applied to a point.
    ctx.translateCTM(shown.center.x, shown.center.y);
    ctx.concatCTM(shown.transform);
    ctx.translateCTM(-b.midX(), -b.midY());
  }
  const float radius = layer_.cornerRadius;
  bool group = shown.alpha < 1;
  if (group) ctx.beginTransparencyLayer(shown.alpha);
  auto shape = [&](const Rect& r) {
    if (radius > 0) {
      ctx.addRoundedRect(r, radius);
    } else {
      ctx.addRect(r);
    }
  };
  if (layer_.shadowOpacity > 0 && layer_.shadowColor.a > 0) {
    // A soft edge from a few widening shapes, each adding a share of the opacity.
    constexpr int steps = 4;
    Rect s = b.offsetBy(layer_.shadowOffset.width, layer_.shadowOffset.height);
    ctx.setFillColor(layer_.shadowColor.withAlpha(layer_.shadowColor.a * std::min(1.0f, layer_.shadowOpacity) / steps));
    for (int i = 0; i < steps; ++i) {
      // With a shadowRadius of 4 the shapes grow by -2, -1, 0 and 1, so the four overlap in the
      // middle and the outermost rim gets a single share.
      float spread = layer_.shadowRadius * (static_cast<float>(i) / steps - 0.5f);
      shape(s.insetBy(-spread, -spread));
      ctx.fillPath();
    }
  }
  if (shown.backgroundColor && !shown.backgroundColor->isClear()) {
    ctx.setFillColor(*shown.backgroundColor);
    shape(b);
    ctx.fillPath();
  }
  // This inner state confines the clip to the content and the subviews; it is restored before the
  // border, which is therefore not cut by it.
  ctx.saveState();
  if (clipsToBounds_) {
    shape(b);
    ctx.clip();
  }
  if (!content_.empty()) {
    // Clears in the content erase the view's own drawing only.
    if (contentClears_) ctx.beginTransparencyLayer(1);
    ctx.drawOps(content_);
    if (contentClears_) ctx.endTransparencyLayer();
  }
  auto children = subviews_;
  for (auto& child : children) child->renderTree(ctx, false);
  ctx.restoreState();
  if (layer_.borderWidth > 0) {
    ctx.setStrokeColor(layer_.borderColor);
    ctx.setLineWidth(layer_.borderWidth);
    // A stroke lies half on either side of its path, so the path moves in by half the width to
    // keep the border within the bounds. A width of 2 and a radius of 8 give an inset of 1 and a
    // path radius of 7.
    float inset = layer_.borderWidth / 2;
    Rect r = b.insetBy(inset, inset);
    if (!r.isNull()) {
      if (radius > 0) {
        ctx.addRoundedRect(r, std::max(0.0f, radius - inset));
      } else {
        ctx.addRect(r);
      }
      ctx.strokePath();
    }
  }
  // Closed after the border, so the view's alpha covers the shadow, the border and all between
  // them as one picture.
  if (group) ctx.endTransparencyLayer();
  ctx.restoreState();
}

void View::renderInContext(GraphicsContext& ctx) {
  // Layout has to come before the walk below, since a view resized by it is marked and must record
  // its content again.
  runViewUpdates();
  // Views outside a window are drawn for the picture too.
  std::vector<View*> stack{this};
  while (!stack.empty()) {
    View* v = stack.back();
    stack.pop_back();
    v->displayIfNeeded();
    for (auto& child : v->subviews_) stack.push_back(child.get());
  }
  renderTree(ctx, true);
}

ImagePtr View::snapshot() {
  if (bounds_.isEmpty()) return nullptr;
  ImageContext ctx(bounds_.size, false, Screen::scale());
  renderInContext(ctx);
  return ctx.takeImage();
}

bool View::writeSnapshot(const std::string& pngPath) {
  ImagePtr image = snapshot();
  // False for a view with empty bounds, which has no image to write.
  return image && image->writePng(pngPath);
}

// Touches.

bool View::pointInside(Point p, const Event*) const { return bounds_.contains(p); }

std::shared_ptr<View> View::hitTest(Point p, const Event* event) {
  if (hidden_ || !userInteraction_ || alpha_ < 0.01f || blocksTouchesWhileAnimating()) return nullptr;
  if (!pointInside(p, event)) return nullptr;
  auto children = subviews_;
  for (auto it = children.rbegin(); it != children.rend(); ++it) {
    // The point goes through the inverse of the subview's mapping: for an unturned subview with
    // frame origin (10, 20) and bounds origin (0, 0), (15, 25) becomes (5, 5). The model geometry
    // is used, not the animated one.
    Point q = (*it)->transformToSuperview().inverted().apply(p);
    if (auto hit = (*it)->hitTest(q, event)) return hit;
  }
  return self();
}

void View::addGestureRecognizer(const std::shared_ptr<GestureRecognizer>& recognizer) {
  if (!recognizer || recognizer->view_ == this) return;
  std::shared_ptr<GestureRecognizer> keep = recognizer;
  // A recogniser belongs to one view at a time. Leaving the old view abandons its gesture and may
  // drop that view's ownership, so `keep` holds it until it is in the new list.
  if (recognizer->view_) recognizer->view_->removeGestureRecognizer(recognizer.get());
  recognizer->view_ = this;
  recognizers_.push_back(keep);
}

void View::removeGestureRecognizer(const GestureRecognizer* recognizer) {
  auto it = std::find_if(recognizers_.begin(), recognizers_.end(), [&](auto& r) { return r.get() == recognizer; });
  if (it == recognizers_.end()) return;
  std::shared_ptr<GestureRecognizer> r = *it;
  recognizers_.erase(it);
  // The gesture is abandoned while view_ still points here, and `r` keeps the recogniser alive now
  // that the list has let go of it.
  r->abandonGesture();
  r->view_ = nullptr;
}

std::shared_ptr<Responder> View::nextResponder() const {
  // The controller stands between its view and the superview in the responder chain; once it is
  // gone, the weak pointer yields null and the chain goes straight to the superview.
  if (auto controller = controller_.lock()) return controller;
  return superview();
}

}  // namespace pf
