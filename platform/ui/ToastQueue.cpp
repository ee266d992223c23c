/*
 * Queues short texts and shows them one by one in a box added to a view. Showing appends an entry
 * and starts it at once only if nothing valid is on screen; otherwise the running toast's timer
 * advances the queue. Advancing clears the old box and its timer first, then takes entries until
 * one finds a view to sit on. The toast state is one process-wide set, which the timer's callback
 * reaches through the shared instance.
 */
#include "platform/ui/ToastQueue.h"

#include <algorithm>
#include <cmath>

#include "platform/ui/Label.h"
#include "platform/ui/Window.h"

namespace pf {

ToastQueue& ToastQueue::shared() {
  static ToastQueue* queue = new ToastQueue();  // lives for the whole process
  return *queue;
}

void ToastQueue::show(std::string text, std::shared_ptr<View> on, double seconds, Position position) {
  // NaN, infinite, zero and negative durations all become the default.
  if (!std::isfinite(seconds) || seconds <= 0) seconds = kDefaultSeconds;
  queue_.push_back({std::move(text), on, on != nullptr, seconds, position});
  // A toast whose timer is gone (the run loop was reset) would hold the
  // queue for ever.
  if (!current_ || !timer_ || !timer_->isValid() || (currentInWindow_ && !current_->window())) next();
}

std::optional<std::string> ToastQueue::currentText() const {
  if (!current_) return std::nullopt;
  return currentText_;
}

void ToastQueue::reset() {
  queue_.clear();
  if (timer_) timer_->invalidate();
  timer_.reset();
  if (current_) current_->removeFromSuperview();
  current_.reset();
  currentText_.clear();
}

void ToastQueue::next() {
  // A toast ended early must not end its successor when its time is up.
  if (timer_) timer_->invalidate();
  if (current_) current_->removeFromSuperview();
  current_.reset();
  currentText_.clear();
  while (!queue_.empty()) {
    Entry e = std::move(queue_.front());
    queue_.pop_front();
    std::shared_ptr<View> on = e.on.lock();
    if (!on) on = Window::keyWindow();
    // The entry is already off the queue, so its text is dropped and not retried.
    if (!on) continue;  // nowhere to show it
    const Rect b = on->bounds();
    // The 20 taken off returns as box padding: a view 320 wide allows 236 for text and 256 for the
    // box. The floor of 40 keeps some room in narrow views.
    const float maxWidth = std::max(40.0f, b.width() * 0.8f - 20);
    auto label = std::make_shared<Label>();
    label->setFont(Font::systemFont(14));
    label->setTextColor(Color::white());
    label->setNumberOfLines(0);
    label->setLineBreakMode(LineBreakMode::WordWrap);
    label->setTextAlignment(TextAlignment::Center);
    label->setText(e.text);
    Size s = label->sizeThatFits({maxWidth, 0});
    auto box = std::make_shared<View>();
    box->setBackgroundColor(Color::white(0, 0.8f));
    box->layer().cornerRadius = 6;
    box->setUserInteractionEnabled(false);
    Size boxSize{s.width + 20, s.height + 16};
    float y = b.midY() - boxSize.height / 2;
    if (e.position == Position::Top) y = b.y() + 40;
    // With bounds from 0 to 480 and a box 33 high, y is 387, leaving 60 below.
    if (e.position == Position::Bottom) y = b.maxY() - 60 - boxSize.height;
    box->setFrame({b.midX() - boxSize.width / 2, y, boxSize.width, boxSize.height});
    label->setFrame({10, 8, s.width, s.height});
    box->addSubview(label);
    on->addSubview(box);
    current_ = box;
    currentText_ = e.text;
    // Read after the box is added, so that a toast over a view that was never in a window is not
    // mistaken for one whose screen has left.
    currentInWindow_ = box->window() != nullptr;
    timer_ = RunLoop::main().scheduleTimer(e.seconds, false, [] { ToastQueue::shared().next(); });
    return;
  }
}

}  // namespace pf
