#include "platform/ui/DisplayCycle.h"

#include <algorithm>

#include "platform/foundation/Log.h"
#include "platform/foundation/RunLoop.h"
#include "platform/ui/View.h"

namespace pf {

void runViewUpdates() { detail::DisplayCycle::instance().flush(); }

namespace detail {

DisplayCycle& DisplayCycle::instance() {
  static DisplayCycle* cycle = new DisplayCycle();  // lives for the whole process
  return *cycle;
}

void DisplayCycle::ensureObserver() {
  // The run loop may have been reset (each test starts from a fresh loop),
  // dropping the observer: its token then has no owner left.
  if (!observerToken_.expired()) return;
  auto token = std::make_shared<int>(0);
  observerToken_ = token;
  RunLoop::main().addTurnObserver([token] { DisplayCycle::instance().flush(); });
}

void DisplayCycle::scheduleLayout(const std::shared_ptr<View>& view) {
  ensureObserver();
  layout_.push_back(view);
}

void DisplayCycle::scheduleDisplay(const std::shared_ptr<View>& view) {
  ensureObserver();
  display_.push_back(view);
}

void DisplayCycle::flush() {
  if (flushing_) return;  // a layoutSubviews or drawRect that asks for the passes again
  flushing_ = true;
  // Drawing may change the tree (views that place subviews while drawing),
  // which asks for layout again: a few rounds settle it.
  for (int round = 0; round < 16 && (!layout_.empty() || !display_.empty()); ++round) {
    for (int pass = 0; pass < 64 && !layout_.empty(); ++pass) {
      std::vector<std::shared_ptr<View>> views;
      for (auto& weak : layout_) {
        auto v = weak.lock();
        if (v && (v->needsLayout_ || v->descendantNeedsLayout_)) views.push_back(std::move(v));
      }
      layout_.clear();
      std::stable_sort(views.begin(), views.end(), [](auto& a, auto& b) { return a->depth() < b->depth(); });
      for (auto& v : views) v->layoutSubtree();
      if (pass == 63 && !layout_.empty()) {
        log("ui: layout keeps asking for layout; left for the next turn");
      }
    }
    std::vector<std::shared_ptr<View>> views;
    for (auto& weak : display_) {
      if (auto v = weak.lock()) views.push_back(std::move(v));
    }
    display_.clear();
    for (auto& v : views) {
      // Views outside a window keep their mark and come back when they
      // move into one.
      if (v->needsDisplay_ && v->window()) v->displayIfNeeded();
    }
  }
  flushing_ = false;
}

}  // namespace detail
}  // namespace pf
