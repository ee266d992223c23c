#pragma once

#include <memory>
#include <vector>

#include "platform/ui/Geometry.h"
#include "platform/ui/Responder.h"

namespace pf {

class View;
class Window;
class GestureRecognizer;

enum class TouchPhase { Began, Moved, Stationary, Ended, Cancelled };

// One finger on the screen, from the moment it goes down until it lifts or
// is cancelled. Its view is the one hit when it went down and stays so,
// wherever the finger moves.
class Touch {
 public:
  int identifier() const { return id_; }
  TouchPhase phase() const { return phase_; }
  // Seconds on the run loop's uptime of the last change.
  double timestamp() const { return timestamp_; }
  // 1 for a single tap; 2 and more for taps following each other quickly
  // at about the same place.
  int tapCount() const { return tapCount_; }
  std::shared_ptr<View> view() const { return view_.lock(); }
  std::shared_ptr<Window> window() const { return window_.lock(); }
  // Position in the view's co-ordinates; a null view gives window
  // co-ordinates.
  Point locationInView(const View* view) const;
  Point previousLocationInView(const View* view) const;
  // The recognisers that receive this touch: those of the hit view and of
  // each of its superviews, nearest first.
  const std::vector<std::shared_ptr<GestureRecognizer>>& gestureRecognizers() const { return recognizers_; }

 private:
  friend class Window;
  friend class GestureRecognizer;
  int id_ = 0;
  TouchPhase phase_ = TouchPhase::Began;
  double timestamp_ = 0;
  int tapCount_ = 1;
  Point location_;  // window co-ordinates
  Point previous_;
  Point down_;  // where the finger went down
  std::weak_ptr<View> view_;
  std::weak_ptr<Window> window_;
  std::vector<std::shared_ptr<GestureRecognizer>> recognizers_;
  bool toView_ = true;      // still delivered to its view (no recogniser took it)
  bool viewBegan_ = false;  // the view has seen touchesBegan for it
};

// The touches of one moment: those that changed, and all fingers down.
class Event {
 public:
  Event(double timestamp, TouchSet all) : timestamp_(timestamp), all_(std::move(all)) {}
  double timestamp() const { return timestamp_; }
  const TouchSet& allTouches() const { return all_; }
  TouchSet touchesForView(const View* view) const;

 private:
  double timestamp_;
  TouchSet all_;
};

}  // namespace pf
