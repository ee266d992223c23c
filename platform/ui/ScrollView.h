#pragma once

#include <memory>

#include "platform/foundation/RunLoop.h"
#include "platform/ui/View.h"

namespace pf {

class ScrollView;
class PanGestureRecognizer;
class GestureRecognizerDelegate;

// What a scroll view tells its delegate; every operation is optional (an
// empty default), so a wrapper delegate may forward all of them.
class ScrollViewDelegate {
 public:
  virtual ~ScrollViewDelegate();
  virtual void scrollViewDidScroll(ScrollView& /*scrollView*/) {}
  virtual void scrollViewWillBeginDragging(ScrollView& /*scrollView*/) {}
  virtual void scrollViewDidEndDragging(ScrollView& /*scrollView*/, bool /*decelerate*/) {}
  virtual void scrollViewWillBeginDecelerating(ScrollView& /*scrollView*/) {}
  virtual void scrollViewDidEndDecelerating(ScrollView& /*scrollView*/) {}
  virtual void scrollViewDidEndScrollingAnimation(ScrollView& /*scrollView*/) {}
};

// A view whose content is larger than itself and moves under it. The
// content offset is the bounds origin: subviews sit in content
// co-ordinates. Clips to its bounds.
//
// Offsets run from -inset.left / -inset.top to contentSize + inset.right /
// inset.bottom less the bounds size (never below the minimum). An axis
// scrolls when its content (with insets) is larger than the bounds, or when
// alwaysBounce says so for that axis.
//
// Dragging is a pan recogniser of the scroll view's own (it takes the
// touches from the views it moves, which then see touchesCancelled). Under
// a drag the events come in this order, all on the run loop:
//   scrollViewWillBeginDragging (when the finger has moved 10 points),
//   scrollViewDidScroll (the content follows the finger, with each move),
//   scrollViewDidEndDragging(decelerate) (finger lifted),
// and, when decelerate is true,
//   scrollViewWillBeginDecelerating,
//   scrollViewDidScroll (each 1/60 s step of the glide, on run-loop timers),
//   scrollViewDidEndDecelerating (resting at the target).
// decelerate is true when the content still has to move: the finger left
// with speed (the glide covers speed × 0.35 s, over at most 1.5 s; a
// finger that rested 0.1 s before lifting has none), the
// content was pulled beyond an edge (it springs back over 0.3 s, to the
// edge as the insets stand once scrollViewDidEndDragging has returned), or
// paging has a page to settle on. Beyond the edges the content follows the
// finger at half speed when bounces is on and stops at the edge when off.
// Paging settles on whole multiples of the bounds size: the next page in
// the direction of a quick flick (over 300 points/s), else the nearest.
// With directional lock the first move decides the one axis a drag moves.
// A finger going down on a gliding scroll view stops the glide (the
// deceleration ends without scrollViewDidEndDecelerating, as the finger
// takes over) and selects nothing: that touch reaches no view under it
// (a row, a button) and no tap recogniser there, as on the phone; it may
// still drag.
//
// setContentOffset(animated) glides to the offset in 0.3 s, scrollViewDidScroll
// on each step, then scrollViewDidEndScrollingAnimation; without animation
// the offset changes at once with one scrollViewDidScroll (and stops a
// running glide without further events).
//
// The delegate is held weakly and can be replaced at any time (a wrapper
// that watches the events and forwards them to the former delegate).
class ScrollView : public View {
 public:
  explicit ScrollView(const Rect& frame = {});
  ~ScrollView() override;

  std::shared_ptr<ScrollViewDelegate> delegate() const { return delegate_.lock(); }
  void setDelegate(std::weak_ptr<ScrollViewDelegate> delegate) { delegate_ = std::move(delegate); }
  // The same slot under a name that subclasses with a delegate of their
  // own (TableView) do not hide.
  void setScrollDelegate(std::weak_ptr<ScrollViewDelegate> delegate) { delegate_ = std::move(delegate); }
  std::shared_ptr<ScrollViewDelegate> scrollDelegate() const { return delegate_.lock(); }

  Size contentSize() const { return contentSize_; }
  void setContentSize(Size size);
  Point contentOffset() const { return bounds().origin; }
  void setContentOffset(Point offset);
  void setContentOffset(Point offset, bool animated);
  const EdgeInsets& contentInset() const { return inset_; }
  // The offset moves into the new range at once (one scrollViewDidScroll),
  // except under a drag, whose spring-back settles within the new range;
  // a running glide ends within it; an animated offset change goes on.
  void setContentInset(const EdgeInsets& inset);
  // Scrolls the least needed to show the rectangle (content co-ordinates).
  void scrollRectToVisible(const Rect& rect, bool animated);
  Point minimumContentOffset() const;
  Point maximumContentOffset() const;

  bool bounces() const { return bounces_; }
  void setBounces(bool bounces) { bounces_ = bounces; }
  bool alwaysBounceVertical() const { return bounceV_; }
  void setAlwaysBounceVertical(bool on) { bounceV_ = on; }
  bool alwaysBounceHorizontal() const { return bounceH_; }
  void setAlwaysBounceHorizontal(bool on) { bounceH_ = on; }
  bool isScrollEnabled() const { return scrollEnabled_; }
  void setScrollEnabled(bool enabled);
  bool isPagingEnabled() const { return paging_; }
  void setPagingEnabled(bool paging) { paging_ = paging; }
  bool isDirectionalLockEnabled() const { return directionalLock_; }
  void setDirectionalLockEnabled(bool on) { directionalLock_ = on; }
  bool showsHorizontalScrollIndicator() const { return showsH_; }
  void setShowsHorizontalScrollIndicator(bool on) { showsH_ = on; }
  bool showsVerticalScrollIndicator() const { return showsV_; }
  void setShowsVerticalScrollIndicator(bool on) { showsV_ = on; }
  enum class IndicatorStyle { Default, Black, White };
  IndicatorStyle indicatorStyle() const { return indicatorStyle_; }
  void setIndicatorStyle(IndicatorStyle style) { indicatorStyle_ = style; }
  bool scrollsToTop() const { return scrollsToTop_; }
  void setScrollsToTop(bool on) { scrollsToTop_ = on; }

  bool isDragging() const { return dragging_; }
  bool isDecelerating() const { return motion_ == Motion::Decelerating; }
  bool isScrollAnimating() const { return motion_ == Motion::Animating; }
  bool canScrollHorizontally() const;
  bool canScrollVertically() const;

  const std::shared_ptr<PanGestureRecognizer>& panGestureRecognizer() const { return pan_; }

  // A drag without fingers: the content moves by `translation` (what a
  // finger moving that way does, so up moves the content up) in `steps`
  // moves spread over `seconds` of run-loop time, then the finger lifts
  // and the glide runs to its end (the clock is advanced or waited for),
  // with the same events as a real drag.
  void simulateDrag(Point translation, double seconds = 0.3, int steps = 10);

  bool gestureRecognizerShouldBegin(GestureRecognizer& recognizer) override;

 protected:
  // After every change of the offset, before the delegate hears of it.
  virtual void contentOffsetDidChange() {}
  void notifyDidScroll();

 private:
  class CatchRecognizer;
  enum class Motion { None, Decelerating, Animating };
  void beginDrag();
  void dragTo(Point translation);
  void endDrag(Point velocity);
  void stopMotion();
  void startMotion(Point target, double duration, Motion kind);
  void stepMotion();
  Point clamped(Point p) const;
  void applyOffset(Point p);

  std::weak_ptr<ScrollViewDelegate> delegate_;
  std::shared_ptr<PanGestureRecognizer> pan_;
  std::shared_ptr<CatchRecognizer> catch_;
  std::shared_ptr<GestureRecognizerDelegate> catchDelegate_;
  Size contentSize_;
  EdgeInsets inset_;
  bool bounces_ = true;
  bool bounceV_ = false;
  bool bounceH_ = false;
  bool scrollEnabled_ = true;
  bool paging_ = false;
  bool directionalLock_ = false;
  bool showsH_ = true;
  bool showsV_ = true;
  IndicatorStyle indicatorStyle_ = IndicatorStyle::Default;
  bool scrollsToTop_ = true;

  bool dragging_ = false;
  bool endingDrag_ = false;  // the delegate hears of the finger's lift
  Point dragStart_;
  double lastDragTime_ = 0;
  int lockedAxis_ = 0;  // 0 none yet, 1 horizontal, 2 vertical

  Motion motion_ = Motion::None;
  Point motionFrom_, motionTo_;
  double motionStart_ = 0, motionDuration_ = 0;
  TimerRef motionTimer_;
};

}  // namespace pf
