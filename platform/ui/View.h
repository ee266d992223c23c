#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/ui/Color.h"
#include "platform/ui/DrawOp.h"
#include "platform/ui/Geometry.h"
#include "platform/ui/GraphicsContext.h"
#include "platform/ui/Image.h"
#include "platform/ui/Responder.h"
#include "platform/ui/Touch.h"

namespace pf {

class GestureRecognizer;
class Window;
namespace detail {
class DisplayCycle;
struct ViewAnimation;
}  // namespace detail

// What a view's layer draws around its content; read whenever the view is
// rendered, so changes need no redraw request.
struct LayerStyle {
  float borderWidth = 0;
  Color borderColor = Color::black();
  float cornerRadius = 0;  // rounds the background, the border and (with clipping) the content
  Color shadowColor = Color::black();
  float shadowOpacity = 0;  // 0: no shadow
  Size shadowOffset{0, -3};
  float shadowRadius = 3;
};

// A view's own clock, as its layer keeps it: local time =
// (run-loop time - beginTime) × speed + timeOffset, the run-loop time being
// the clock's uptime. Its running animations play on it, so a speed of 0
// holds them where they stand.
struct LayerTiming {
  float speed = 1;
  double timeOffset = 0;
  double beginTime = 0;
};

// How a view's content is fitted into its bounds. Kept for the views that
// fit an image or a drawing (image views); the base view always redraws.
enum class ContentMode {
  ScaleToFill = 0,
  ScaleAspectFit,
  ScaleAspectFill,
  Redraw,
  Center,
  Top,
  Bottom,
  Left,
  Right,
  TopLeft,
  TopRight,
  BottomLeft,
  BottomRight,
};

// Options of a view animation.
struct AnimationOptions {
  enum class Curve { EaseInOut, EaseIn, EaseOut, Linear };
  Curve curve = Curve::EaseInOut;
  // Start from what is on screen instead of the model value when the
  // property is animating already.
  bool beginFromCurrentState = false;
  // Touches reach the animating views (otherwise hit testing skips them).
  bool allowUserInteraction = false;
};

// A view: a rectangle of the screen with its own co-ordinates (its bounds),
// placed in its superview by its centre and transform, drawing its content
// and holding subviews in front-to-back order (the last is in front). Views
// are made with std::make_shared and are subclassed: drawRect,
// layoutSubviews, sizeThatFits, hitTest, pointInside, the touch handlers
// and the move hooks are virtual. Main thread only.
//
// Geometry: the frame is derived from centre, bounds size and transform
// (the bounding box of the transformed bounds around the centre); setting
// the frame sets centre and bounds size and keeps the transform.
//
// Layout: layoutSubviews runs in the layout pass at the end of the run-loop
// turn (RunLoop turn observer), once per turn however often it was asked
// for, for every view marked as needing layout, superviews before their
// subviews. A view is marked (1) when it is added to a superview, together
// with that superview, (2) when its bounds size changes (by frame or
// bounds), together with its superview, and (3) by setNeedsLayout().
// layoutIfNeeded() runs the pending layout of the view's outermost marked
// ancestor (or of the view) and its subtree at once. Views need not be in a
// window to be laid out.
//
// Drawing: setNeedsDisplay() marks the view (or a dirty rectangle of it);
// in the draw pass, right after the layout pass, each marked view in a
// window records drawRect(context, dirty) into its content list in its own
// bounds co-ordinates, clipped to its bounds; a partial redraw clears and
// repaints only the dirty rectangle. New views start marked, and a bounds
// size change marks the whole view. What is recorded is painted whenever
// the window or view is rendered (snapshots): per view, its shadow, its
// background colour, its content, its subviews (clipped to the bounds when
// clipsToBounds), then its border; alpha below 1 composes the subtree first.
//
// Hit testing: hitTest(point) takes a point in the view's own co-ordinates,
// so transforms (a landscape root turned by a quarter turn) are honoured:
// hidden views, views with interaction off, alpha below 0.01, and animating
// views (unless the animation allows interaction) are skipped, and a point
// outside a view's bounds never reaches its subviews; subviews are tried
// front to back. Touch delivery and gesture recognisers: see Window and
// GestureRecognizer.
class View : public Responder {
 public:
  explicit View(const Rect& frame = {});
  ~View() override;
  View(const View&) = delete;
  View& operator=(const View&) = delete;

  std::shared_ptr<View> self();
  std::shared_ptr<const View> self() const;

  // Geometry (model values: an animation shows its progress in
  // presentation(), while these read the final values at once).
  Rect frame() const;
  void setFrame(const Rect& frame);
  const Rect& bounds() const { return bounds_; }
  void setBounds(const Rect& bounds);
  Point center() const { return center_; }
  void setCenter(Point center);
  const AffineTransform& transform() const { return transform_; }
  // Inside an animation the rotation between the old and the new transform
  // turns the short way round (170° to 190° passes 180°).
  void setTransform(const AffineTransform& t);
  // The transform rotated by `angle` (radians, clockwise on screen); inside
  // an animation what is shown turns by exactly that angle, whole turns
  // included (+10 radians turns 10 radians, not the short way to the same
  // end).
  void rotateTransformBy(float angle);

  // Appearance.
  bool isHidden() const { return hidden_; }
  void setHidden(bool hidden);
  float alpha() const { return alpha_; }
  void setAlpha(float alpha);
  const std::optional<Color>& backgroundColor() const { return backgroundColor_; }
  void setBackgroundColor(std::optional<Color> color);
  bool clipsToBounds() const { return clipsToBounds_; }
  void setClipsToBounds(bool clips) { clipsToBounds_ = clips; }
  bool isOpaque() const { return opaque_; }
  void setOpaque(bool opaque) { opaque_ = opaque; }
  ContentMode contentMode() const { return contentMode_; }
  void setContentMode(ContentMode mode) { contentMode_ = mode; }
  LayerStyle& layer() { return layer_; }
  const LayerStyle& layer() const { return layer_; }

  int tag() const { return tag_; }
  void setTag(int tag) { tag_ = tag; }
  // This view or the first descendant (depth first, in subview order) with
  // the tag.
  std::shared_ptr<View> viewWithTag(int tag);

  // Accessibility: the identifier names the view for scripts and tests
  // (never shown); the label is what a screen reader would say. Both are
  // empty by default.
  const std::string& accessibilityIdentifier() const { return accessibilityIdentifier_; }
  void setAccessibilityIdentifier(std::string identifier) { accessibilityIdentifier_ = std::move(identifier); }
  const std::string& accessibilityLabel() const { return accessibilityLabel_; }
  void setAccessibilityLabel(std::string label) { accessibilityLabel_ = std::move(label); }

  bool isUserInteractionEnabled() const { return userInteraction_; }
  void setUserInteractionEnabled(bool enabled) { userInteraction_ = enabled; }
  // Off (the default): the view's touch handlers see only the first finger
  // that went down on it; recognisers see every finger.
  bool isMultipleTouchEnabled() const { return multipleTouch_; }
  void setMultipleTouchEnabled(bool enabled) { multipleTouch_ = enabled; }
  bool isExclusiveTouch() const { return exclusiveTouch_; }
  void setExclusiveTouch(bool exclusive) { exclusiveTouch_ = exclusive; }

  // Hierarchy.
  std::shared_ptr<View> superview() const;
  const std::vector<std::shared_ptr<View>>& subviews() const { return subviews_; }
  // Adding a view that has another superview moves it; adding a subview
  // again brings it to the front. A view cannot be added to itself or to
  // one of its descendants.
  void addSubview(const std::shared_ptr<View>& view);
  void insertSubview(const std::shared_ptr<View>& view, size_t index);
  void insertSubviewBelow(const std::shared_ptr<View>& view, const View* sibling);
  void insertSubviewAbove(const std::shared_ptr<View>& view, const View* sibling);
  void removeFromSuperview();
  void bringSubviewToFront(const View* view);
  void sendSubviewToBack(const View* view);
  void exchangeSubviews(size_t first, size_t second);
  // True for the view itself too.
  bool isDescendantOf(const View* view) const;
  // Neither the view nor a superview is hidden or all but transparent
  // (alpha below 0.01): what a person could see of it, were it in a window.
  bool isShownWithSuperviews() const;
  std::shared_ptr<Window> window() const;

  // Hooks around moves.
  virtual void willMoveToSuperview(View* /*newSuperview*/) {}
  virtual void didMoveToSuperview() {}
  virtual void willMoveToWindow(Window* /*newWindow*/) {}
  virtual void didMoveToWindow() {}
  virtual void didAddSubview(View* /*subview*/) {}
  virtual void willRemoveSubview(View* /*subview*/) {}

  // Conversions between co-ordinate spaces; a null view means the window's
  // (for a view outside any window: its outermost superview's).
  Point convertPoint(Point p, const View* to) const;
  Point convertPointFrom(Point p, const View* from) const;
  Rect convertRect(const Rect& r, const View* to) const;
  Rect convertRectFrom(const Rect& r, const View* from) const;
  // Maps this view's bounds co-ordinates to its superview's.
  AffineTransform transformToSuperview() const;

  // Layout.
  void setNeedsLayout();
  bool needsLayout() const { return needsLayout_; }
  void layoutIfNeeded();
  virtual void layoutSubviews() {}
  // The size that best fits within `size`; the base view answers its
  // current size.
  virtual Size sizeThatFits(Size size) const;
  void sizeToFit();

  // Drawing.
  void setNeedsDisplay();
  void setNeedsDisplayInRect(const Rect& dirty);
  bool needsDisplay() const { return needsDisplay_; }
  // Records drawRect now if the view is marked.
  void displayIfNeeded();
  // Draws the view's content in its bounds co-ordinates.
  virtual void drawRect(GraphicsContext& ctx, const Rect& dirty);
  // The content recorded by the last draw pass.
  const std::vector<DrawOp>& content() const { return content_; }
  // The view and its subtree, as a snapshot shows them, at the context's
  // current CTM with the view's bounds origin at the CTM's origin. Pending
  // layout runs first, and marked views of the subtree draw, in a window
  // or not.
  void renderInContext(GraphicsContext& ctx);
  // The subtree as an image of the bounds size at the screen scale, after
  // running pending layout and drawing; null for an empty view.
  ImagePtr snapshot();
  bool writeSnapshot(const std::string& pngPath);

  // Animations. Property changes (frame, bounds, centre, transform, alpha,
  // background colour) made inside `changes` animate: the model values
  // change at once, what is shown (presentation(), snapshots) moves from
  // the old to the new values on the run loop's clock over `duration`
  // seconds after `delay`, and at the end time a run-loop timer removes the
  // animations and calls the completion. So with a manual clock, advancing
  // past the end shows the final state and has run the completion.
  // `finished` is false when a later animation of the same property or
  // removeAllAnimations cut the animation short. A duration of 0 changes at
  // once and calls the completion in the next turn.
  static void animate(double duration, const std::function<void()>& changes,
                      std::function<void(bool finished)> completion = {});
  static void animate(double duration, double delay, AnimationOptions options, const std::function<void()>& changes,
                      std::function<void(bool finished)> completion = {});
  // The older begin / commit form: changes between the two animate with the
  // settings made in between; the stop handler gets the animation's name.
  static void beginAnimations(const std::string& name);
  static void setAnimationDuration(double seconds);
  static void setAnimationDelay(double seconds);
  static void setAnimationCurve(AnimationOptions::Curve curve);
  static void setAnimationBeginsFromCurrentState(bool fromCurrent);
  static void setAnimationDidStop(std::function<void(const std::string& name, bool finished)> handler);
  static void commitAnimations();
  static void performWithoutAnimation(const std::function<void()>& changes);

  // What is on screen now: the model values moved by running animations.
  struct Presentation {
    Point center;
    Rect bounds;
    AffineTransform transform;
    float alpha = 1;
    std::optional<Color> backgroundColor;
    Rect frame() const;
  };
  Presentation presentation() const;
  bool hasAnimations() const;
  void removeAllAnimations();
  const LayerTiming& layerTiming() const { return timing_; }
  // Running animations go on from where the new timing puts them; one held
  // still ends only once its time has played out.
  void setLayerTiming(const LayerTiming& timing);
  // A run-loop time in this view's own time.
  double localTime(double runLoopTime) const;

  // Touches.
  virtual std::shared_ptr<View> hitTest(Point p, const Event* event);
  virtual bool pointInside(Point p, const Event* event) const;
  std::shared_ptr<Responder> nextResponder() const override;
  // The view controller whose view this is: it becomes the next responder.
  void setViewController(std::weak_ptr<Responder> controller) { controller_ = std::move(controller); }
  std::shared_ptr<Responder> viewController() const { return controller_.lock(); }

  // Gesture recognisers attached to this view (owned by it).
  void addGestureRecognizer(const std::shared_ptr<GestureRecognizer>& recognizer);
  void removeGestureRecognizer(const GestureRecognizer* recognizer);
  const std::vector<std::shared_ptr<GestureRecognizer>>& gestureRecognizers() const { return recognizers_; }
  // Asked before a recogniser attached to this view begins; no stops it.
  virtual bool gestureRecognizerShouldBegin(GestureRecognizer& /*recognizer*/) { return true; }
  // Asked of the view a touch went down on when a recogniser of one of its
  // superviews is about to begin with that touch: a control that handles
  // the gesture itself (a button's single tap) answers yes, and the
  // recogniser fails.
  virtual bool preventsAncestorGesture(const GestureRecognizer& /*recognizer*/) const { return false; }

 private:
  friend class Window;
  friend class detail::DisplayCycle;
  friend struct detail::ViewAnimation;

  void attach(View* parent, size_t index);
  void detachFromParent();
  void moveToWindow(Window* newWindow, bool before);
  void boundsSizeChanged();
  void layoutSubtree();
  void markDescendantNeedsLayout();
  AffineTransform transformToRoot(const View** root) const;
  void renderTree(GraphicsContext& ctx, bool root);
  // Records the value a property had before an animated change.
  void willChange(int property);
  bool blocksTouchesWhileAnimating() const;
  int depth() const;

  View* superview_ = nullptr;
  std::vector<std::shared_ptr<View>> subviews_;
  Point center_;
  Rect bounds_;
  AffineTransform transform_;
  bool hidden_ = false;
  float alpha_ = 1;
  std::optional<Color> backgroundColor_;
  bool clipsToBounds_ = false;
  bool opaque_ = true;
  ContentMode contentMode_ = ContentMode::ScaleToFill;
  LayerStyle layer_;
  int tag_ = 0;
  std::string accessibilityIdentifier_;
  std::string accessibilityLabel_;
  bool userInteraction_ = true;
  bool multipleTouch_ = false;
  bool exclusiveTouch_ = false;
  std::weak_ptr<Responder> controller_;
  std::vector<std::shared_ptr<GestureRecognizer>> recognizers_;

  bool needsLayout_ = false;
  bool descendantNeedsLayout_ = false;
  bool needsDisplay_ = true;
  Rect dirty_;
  std::vector<DrawOp> content_;
  int partialRedraws_ = 0;
  bool contentClears_ = false;
  std::vector<std::shared_ptr<detail::ViewAnimation>> animations_;
  LayerTiming timing_;

 protected:
  // For windows: a window is its own window.
  bool isWindow_ = false;
};

}  // namespace pf
