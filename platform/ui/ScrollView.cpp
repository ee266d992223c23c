#include "platform/ui/ScrollView.h"

#include <algorithm>
#include <cmath>

#include "platform/foundation/Clock.h"
#include "platform/ui/PanGestureRecognizer.h"
#include "platform/ui/TouchInjector.h"

namespace pf {

namespace {

constexpr double kStepSeconds = 1.0 / 60;
constexpr double kGlideSeconds = 0.35;  // a glide covers speed × this
constexpr double kMaxGlideSeconds = 1.5;
constexpr double kSettleSeconds = 0.3;    // spring-back, paging and animated offsets
constexpr float kPagingFlickSpeed = 300;  // points per second
constexpr float kRubberBand = 0.5f;       // beyond an edge the content follows at this rate
constexpr double kRestSeconds = 0.1;      // a finger still this long before lifting leaves no speed

float easeOut(double t) {
  double u = 1 - std::clamp(t, 0.0, 1.0);
  return static_cast<float>(1 - u * u * u);
}

}  // namespace

ScrollViewDelegate::~ScrollViewDelegate() = default;

// A finger going down on a gliding scroll view catches the content: the
// glide stops, and the touch is the scroll view's, recognised at once, so
// the views under it and their taps never get it. Drags go on with it
// (this scroll view's own, or one around it).
class ScrollView::CatchRecognizer : public GestureRecognizer {
 public:
  explicit CatchRecognizer(ScrollView* owner) : owner_(owner) {}
  void detach() { owner_ = nullptr; }

 protected:
  void touchesBegan(const TouchSet&, const Event&) override {
    if (state() != State::Possible) return;
    if (owner_ && owner_->motion_ == Motion::Decelerating) {
      owner_->stopMotion();
      setState(State::Ended);
    } else {
      setState(State::Failed);
    }
  }

 private:
  ScrollView* owner_;
};

namespace {

// The catch lets every drag go on with the finger it caught.
class DragsGoOn : public GestureRecognizerDelegate {
 public:
  bool shouldRecognizeSimultaneously(GestureRecognizer&, GestureRecognizer& other) override {
    return dynamic_cast<PanGestureRecognizer*>(&other) != nullptr;
  }
};

}  // namespace

ScrollView::ScrollView(const Rect& frame) : View(frame) {
  setClipsToBounds(true);
  // The catch looks at the touch before the pan does.
  catch_ = std::make_shared<CatchRecognizer>(this);
  catchDelegate_ = std::make_shared<DragsGoOn>();
  catch_->setDelegate(catchDelegate_);
  addGestureRecognizer(catch_);
  auto pan = std::make_shared<PanGestureRecognizer>();
  pan->addAction([this](GestureRecognizer& r) {
    auto& p = static_cast<PanGestureRecognizer&>(r);
    const View* axes = superview().get();
    switch (p.state()) {
      case GestureRecognizer::State::Began:
        beginDrag();
        dragTo(p.translationInView(axes));
        break;
      case GestureRecognizer::State::Changed:
        dragTo(p.translationInView(axes));
        break;
      case GestureRecognizer::State::Ended: {
        Point v = p.velocityInView(axes);
        endDrag({-v.x, -v.y});
        break;
      }
      case GestureRecognizer::State::Cancelled:
        endDrag({});
        break;
      default:
        break;
    }
  });
  pan_ = pan;
  addGestureRecognizer(pan_);
}

ScrollView::~ScrollView() {
  if (motionTimer_) motionTimer_->invalidate();
  catch_->detach();
}

void ScrollView::setContentSize(Size size) {
  if (!std::isfinite(size.width) || !std::isfinite(size.height)) return;
  contentSize_ = size;
}

void ScrollView::setContentInset(const EdgeInsets& inset) {
  inset_ = inset;
  // Under a finger the rubber band decides, and a drag just ended settles
  // within the new range on its own spring-back.
  if (dragging_ || endingDrag_ || motion_ == Motion::Animating) return;
  if (motion_ == Motion::Decelerating) {
    // A glide headed past the new range ends within it instead.
    const Point to = clamped(motionTo_);
    if (to != motionTo_) {
      stopMotion();
      startMotion(to, kSettleSeconds, Motion::Decelerating);
    }
    return;
  }
  applyOffset(clamped(contentOffset()));
}

Point ScrollView::minimumContentOffset() const { return {-inset_.left, -inset_.top}; }

Point ScrollView::maximumContentOffset() const {
  Point lo = minimumContentOffset();
  const Rect& b = bounds();
  return {std::max(lo.x, contentSize_.width + inset_.right - b.width()),
          std::max(lo.y, contentSize_.height + inset_.bottom - b.height())};
}

bool ScrollView::canScrollHorizontally() const {
  return bounceH_ || contentSize_.width + inset_.left + inset_.right > bounds().width();
}

bool ScrollView::canScrollVertically() const {
  return bounceV_ || contentSize_.height + inset_.top + inset_.bottom > bounds().height();
}

Point ScrollView::clamped(Point p) const {
  Point lo = minimumContentOffset(), hi = maximumContentOffset();
  return {std::clamp(p.x, lo.x, hi.x), std::clamp(p.y, lo.y, hi.y)};
}

void ScrollView::notifyDidScroll() {
  if (auto d = delegate_.lock()) d->scrollViewDidScroll(*this);
}

void ScrollView::applyOffset(Point p) {
  if (!std::isfinite(p.x) || !std::isfinite(p.y)) return;
  if (p == bounds().origin) return;
  std::shared_ptr<View> keep = self();
  Rect b = bounds();
  b.origin = p;
  setBounds(b);
  contentOffsetDidChange();
  notifyDidScroll();
}

void ScrollView::setContentOffset(Point offset) {
  stopMotion();
  applyOffset(offset);
}

void ScrollView::setContentOffset(Point offset, bool animated) {
  if (!animated) {
    setContentOffset(offset);
    return;
  }
  stopMotion();
  startMotion(offset, kSettleSeconds, Motion::Animating);
}

void ScrollView::scrollRectToVisible(const Rect& rect, bool animated) {
  const Rect& b = bounds();
  Point o = b.origin;
  if (rect.maxX() > b.maxX()) o.x = rect.maxX() - b.width();
  if (rect.x() < o.x) o.x = rect.x();
  if (rect.maxY() > b.maxY()) o.y = rect.maxY() - b.height();
  if (rect.y() < o.y) o.y = rect.y();
  setContentOffset(clamped(o), animated);
}

void ScrollView::setScrollEnabled(bool enabled) {
  scrollEnabled_ = enabled;
  pan_->setEnabled(enabled);
}

bool ScrollView::gestureRecognizerShouldBegin(GestureRecognizer& recognizer) {
  if (&recognizer != pan_.get()) return true;
  if (!scrollEnabled_) return false;
  // A drag mostly along an axis that cannot scroll is left to the views
  // around (a page swipe over a list that only scrolls up and down).
  const Point t = pan_->translationInView(nullptr);
  if (std::fabs(t.x) > std::fabs(t.y)) return canScrollHorizontally();
  if (std::fabs(t.y) > std::fabs(t.x)) return canScrollVertically();
  return canScrollHorizontally() || canScrollVertically();
}

void ScrollView::beginDrag() {
  std::shared_ptr<View> keep = self();
  stopMotion();
  dragging_ = true;
  dragStart_ = contentOffset();
  lastDragTime_ = uptime();
  lockedAxis_ = 0;
  if (auto d = delegate_.lock()) d->scrollViewWillBeginDragging(*this);
}

void ScrollView::dragTo(Point translation) {
  if (!dragging_) return;
  lastDragTime_ = uptime();
  float dx = canScrollHorizontally() ? -translation.x : 0;
  float dy = canScrollVertically() ? -translation.y : 0;
  if (directionalLock_ && lockedAxis_ == 0 && canScrollHorizontally() && canScrollVertically() &&
      (dx != 0 || dy != 0)) {
    lockedAxis_ = std::fabs(dx) >= std::fabs(dy) ? 1 : 2;
  }
  if (lockedAxis_ == 1) dy = 0;
  if (lockedAxis_ == 2) dx = 0;
  Point want{dragStart_.x + dx, dragStart_.y + dy};
  Point lo = minimumContentOffset(), hi = maximumContentOffset();
  auto edge = [&](float v, float a, float b) {
    if (v < a) return bounces_ ? a - (a - v) * kRubberBand : a;
    if (v > b) return bounces_ ? b + (v - b) * kRubberBand : b;
    return v;
  };
  applyOffset({edge(want.x, lo.x, hi.x), edge(want.y, lo.y, hi.y)});
}

void ScrollView::endDrag(Point velocity) {
  if (!dragging_) return;
  std::shared_ptr<View> keep = self();
  dragging_ = false;
  if (uptime() - lastDragTime_ > kRestSeconds) velocity = {};
  if (!canScrollHorizontally() || lockedAxis_ == 2) velocity.x = 0;
  if (!canScrollVertically() || lockedAxis_ == 1) velocity.y = 0;
  const Point now = contentOffset();
  Point wanted;  // before the edges hold it
  double duration = kSettleSeconds;
  if (paging_) {
    const Rect& b = bounds();
    auto page = [&](float offset, float v, float size) {
      if (size <= 0) return offset;
      float current = std::floor(offset / size + 0.5f);
      if (v > kPagingFlickSpeed) current = std::floor(offset / size) + 1;
      if (v < -kPagingFlickSpeed) current = std::ceil(offset / size) - 1;
      return current * size;
    };
    wanted = {page(now.x, velocity.x, b.width()), page(now.y, velocity.y, b.height())};
  } else {
    wanted = {now.x + velocity.x * static_cast<float>(kGlideSeconds),
              now.y + velocity.y * static_cast<float>(kGlideSeconds)};
    double speed = std::hypot(velocity.x, velocity.y);
    duration = std::clamp(kSettleSeconds + speed / 2000.0, kSettleSeconds, kMaxGlideSeconds);
  }
  Point target = clamped(wanted);
  bool decelerate = std::hypot(target.x - now.x, target.y - now.y) > 0.5f;
  if (auto d = delegate_.lock()) {
    endingDrag_ = true;
    d->scrollViewDidEndDragging(*this, decelerate);
    endingDrag_ = false;
  }
  // The delegate may have changed the insets (a refresh header that stays
  // in view while it loads): the content comes to rest within them.
  target = clamped(wanted);
  if (!decelerate) {
    applyOffset(target);  // the last fraction of a point, or into new insets
    return;
  }
  if (auto d = delegate_.lock()) d->scrollViewWillBeginDecelerating(*this);
  startMotion(target, duration, Motion::Decelerating);
}

void ScrollView::stopMotion() {
  if (motionTimer_) motionTimer_->invalidate();
  motionTimer_.reset();
  motion_ = Motion::None;
}

void ScrollView::startMotion(Point target, double duration, Motion kind) {
  auto me = std::static_pointer_cast<ScrollView>(self());
  if (!me) {
    applyOffset(target);
    return;
  }
  if (motionTimer_) motionTimer_->invalidate();  // one motion at a time
  motion_ = kind;
  motionFrom_ = contentOffset();
  motionTo_ = target;
  motionStart_ = uptime();
  motionDuration_ = duration;
  motionTimer_ =
      RunLoop::main().scheduleTimer<ScrollView>(kStepSeconds, true, me, [](ScrollView& s) { s.stepMotion(); });
}

void ScrollView::stepMotion() {
  std::shared_ptr<View> keep = self();
  double t = motionDuration_ > 0 ? (uptime() - motionStart_) / motionDuration_ : 1;
  if (t < 1) {
    float k = easeOut(t);
    applyOffset({motionFrom_.x + (motionTo_.x - motionFrom_.x) * k, motionFrom_.y + (motionTo_.y - motionFrom_.y) * k});
    return;
  }
  Motion kind = motion_;
  stopMotion();
  applyOffset(motionTo_);
  if (auto d = delegate_.lock()) {
    if (kind == Motion::Decelerating) d->scrollViewDidEndDecelerating(*this);
    if (kind == Motion::Animating) d->scrollViewDidEndScrollingAnimation(*this);
  }
}

void ScrollView::simulateDrag(Point translation, double seconds, int steps) {
  std::shared_ptr<View> keep = self();
  steps = std::max(1, steps);
  const double dt = seconds / steps;
  beginDrag();
  Point last{};
  for (int i = 1; i <= steps; ++i) {
    TouchInjector::wait(dt);
    float k = static_cast<float>(i) / static_cast<float>(steps);
    last = {translation.x * k, translation.y * k};
    dragTo(last);
  }
  // The finger's speed over the last step, as a pan measures it.
  Point step{translation.x / steps, translation.y / steps};
  Point velocity = dt > 0 ? Point{static_cast<float>(-step.x / dt), static_cast<float>(-step.y / dt)} : Point{};
  endDrag(velocity);
  if (motion_ != Motion::None) TouchInjector::wait(motionDuration_ + kStepSeconds);
}

}  // namespace pf
