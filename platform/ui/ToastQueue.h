#pragma once

#include <deque>
#include <memory>
#include <optional>
#include <string>

#include "platform/foundation/RunLoop.h"
#include "platform/ui/View.h"

namespace pf {

// Short texts shown one at a time in a dark rounded box over a view (the
// key window unless given), each for its duration (2 s unless given), the
// next as soon as the one before goes. Texts wait in the order they came.
// A text whose view has gone by its turn goes to the key window. A toast
// shown over a screen's view leaves with it: once that view is out of the
// window (the screen was popped), the next text shows at once instead of
// waiting behind a toast nobody sees.
class ToastQueue {
 public:
  enum class Position { Top, Center, Bottom };
  static constexpr double kDefaultSeconds = 2.0;

  static ToastQueue& shared();

  void show(std::string text, std::shared_ptr<View> on = nullptr, double seconds = kDefaultSeconds,
            Position position = Position::Bottom);
  // The text on screen now, if any.
  std::optional<std::string> currentText() const;
  // The toast view on screen now, if any.
  std::shared_ptr<View> currentView() const { return current_; }
  size_t waiting() const { return queue_.size(); }
  // Drops the queue and the toast on screen (tests).
  void reset();

 private:
  struct Entry {
    std::string text;
    std::weak_ptr<View> on;
    bool hadView;
    double seconds;
    Position position;
  };
  void next();

  std::deque<Entry> queue_;
  std::shared_ptr<View> current_;
  std::string currentText_;
  bool currentInWindow_ = false;  // the toast on screen was put in a window
  TimerRef timer_;
};

}  // namespace pf
