/*
 * Turns finger moves into a drag with a translation and a speed. Points are kept in window
 * co-ordinates and converted when asked for, so one drag can be read in different views. The first
 * touch sets the start, each move passes the current sample on to the previous one, and reset lets
 * the next touch set a new start.
 */
#include "platform/ui/PanGestureRecognizer.h"

#include <cmath>

#include "platform/ui/View.h"

namespace pf {

namespace {
Point inView(Point windowPoint, const View* view) {
  return view ? view->convertPointFrom(windowPoint, nullptr) : windowPoint;
}
}  // namespace

Point PanGestureRecognizer::translationInView(const View* view) const {
  Point a = inView(start_, view);
  Point b = inView(current_, view);
  return {b.x - a.x, b.y - a.y};
}

// Moves the start and leaves the current point alone: with the fingers at x 50 and a translation
// of 0 the start becomes 50, and later moves count from there.
void PanGestureRecognizer::setTranslation(Point translation, const View* view) {
  Point c = inView(current_, view);
  Point s{c.x - translation.x, c.y - translation.y};
  start_ = view ? view->convertPoint(s, nullptr) : s;
}

Point PanGestureRecognizer::velocityInView(const View* view) const {
  double dt = currentTime_ - previousTime_;
  // Two samples with the same time would divide by zero, so they give no speed.
  if (dt <= 0) return {};
  Point a = inView(previous_, view);
  Point b = inView(current_, view);
  return {static_cast<float>((b.x - a.x) / dt), static_cast<float>((b.y - a.y) / dt)};
}

void PanGestureRecognizer::touchesBegan(const TouchSet&, const Event& event) {
  if (touches().size() > static_cast<size_t>(maxTouches_)) {
    if (state() == State::Possible) setState(State::Failed);
    return;
  }
  if (!started_) {
    started_ = true;
    start_ = current_ = previous_ = locationInView(nullptr);
    currentTime_ = previousTime_ = event.timestamp();
  }
}

void PanGestureRecognizer::touchesMoved(const TouchSet&, const Event& event) {
  previous_ = current_;
  previousTime_ = currentTime_;
  current_ = locationInView(nullptr);
  currentTime_ = event.timestamp();
  if (state() == State::Possible) {
    bool enough = touches().size() >= static_cast<size_t>(minTouches_);
    // The start is not moved here, so the first translation reported already holds the distance
    // that began the drag.
    if (enough && std::hypot(current_.x - start_.x, current_.y - start_.y) >= kHysteresis) setState(State::Began);
  } else if (state() == State::Began || state() == State::Changed) {
    setState(State::Changed);
  }
}

void PanGestureRecognizer::touchesEnded(const TouchSet& touches, const Event&) {
  if (touches.size() < this->touches().size()) return;  // fingers still down
  if (state() == State::Possible) {
    setState(State::Failed);
  } else if (state() == State::Began || state() == State::Changed) {
    setState(State::Ended);
  }
}

void PanGestureRecognizer::reset() { started_ = false; }

}  // namespace pf
