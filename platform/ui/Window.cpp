/*
 * Keeps the list of live windows and the current key window, and turns raw finger positions into
 * touches that go to gesture recognisers and views. sendTouches() creates or updates one Touch per
 * finger, and deliver() then hands the changed ones to recognisers first and to views second. A
 * touch's view is found by hit testing when the finger goes down, and later phases reuse it.
 * active_ finds a touch by finger id, while order_ keeps the touches in the order they went down;
 * both must change together. The rest sets the root view and takes snapshots of the window.
 */
#include "platform/ui/Window.h"

#include <algorithm>
#include <cmath>

#include "platform/foundation/Clock.h"
#include "platform/ui/DisplayCycle.h"
#include "platform/ui/GestureRecognizer.h"
#include "platform/ui/ImageContext.h"
#include "platform/ui/StatusBar.h"
#include "platform/ui/ViewController.h"

namespace pf {

namespace {

// Taps this close in time and place count as one multiple tap.
constexpr double kMultiTapSeconds = 0.35;
constexpr float kMultiTapDistance = 30;
// A finger that moved further than this is no tap.
constexpr float kTapMovement = 10;

// Raw pointers, because no shared_ptr to a window exists yet while its constructor runs. The
// destructor must take the entry out, or windows() would call through a dead pointer.
std::vector<Window*>& allWindows() {
  static std::vector<Window*> windows;
  return windows;
}

// Weak, so being key does not keep a window alive; once it is destroyed, keyWindow() returns null.
std::weak_ptr<Window> keyWindowRef;

float distance(Point a, Point b) { return std::hypot(a.x - b.x, a.y - b.y); }

}  // namespace

Window::Window(const Rect& frame) : View(frame) {
  isWindow_ = true;
  setHidden(true);  // until made key and visible
  allWindows().push_back(this);
}

Window::~Window() {
  auto& all = allWindows();
  all.erase(std::remove(all.begin(), all.end(), this), all.end());
}

// By the time ViewController is told, the window is unhidden and key, so keyWindow() called from
// there returns this one.
void Window::makeKeyAndVisible() {
  setHidden(false);
  makeKeyWindow();
  // A root controller set while the window was hidden appears now.
  ViewController::windowDidBecomeVisible(std::static_pointer_cast<Window>(self()));
}

void Window::makeKeyWindow() { keyWindowRef = std::static_pointer_cast<Window>(self()); }

bool Window::isKeyWindow() const { return keyWindowRef.lock().get() == this; }

std::shared_ptr<Window> Window::keyWindow() { return keyWindowRef.lock(); }

std::vector<std::shared_ptr<Window>> Window::windows() {
  std::vector<std::shared_ptr<Window>> out;
  for (Window* w : allWindows()) {
    if (auto s = std::static_pointer_cast<Window>(w->self())) out.push_back(std::move(s));
  }
  return out;
}

void Window::setRootView(const std::shared_ptr<View>& root) {
  // The old root may have moved into the new root's tree (a container made
  // around the shown controller): only a view still on the window leaves.
  if (auto old = root_.lock(); old && old != root && old->superview().get() == this) old->removeFromSuperview();
  // Stored before the null check, so passing null clears the root and adds nothing.
  root_ = root;
  if (!root) return;
  root->setFrame(bounds());
  addSubview(root);
}

void Window::sendTouches(TouchPhase phase, const std::vector<std::pair<int, Point>>& fingers) {
  // Handlers called below may drop the last outside reference to this window; this one keeps it
  // alive until the function returns.
  std::shared_ptr<View> keep = self();
  double t = uptime();
  if (phase == TouchPhase::Began) {
    // A finger that is already down goes away first.
    std::vector<std::pair<int, Point>> stale;
    for (const auto& [id, p] : fingers) {
      auto it = active_.find(id);
      if (it != active_.end()) stale.emplace_back(id, it->second->location_);
    }
    // The nested call takes the old touches out of active_ and order_ before new ones with the
    // same ids go in. It recurses only once, since its phase is Cancelled.
    if (!stale.empty()) sendTouches(TouchPhase::Cancelled, stale);
  }
  TouchSet changed;
  for (const auto& [id, p] : fingers) {
    std::shared_ptr<Touch> touch;
    if (phase == TouchPhase::Began) {
      touch = std::make_shared<Touch>();
      touch->id_ = id;
      touch->location_ = touch->previous_ = touch->down_ = p;
      touch->window_ = std::static_pointer_cast<Window>(self());
      touch->view_ = hitTest(p, nullptr);
      // Time runs from the end of the last tap to this press: released at 1.00 and pressed at 1.30
      // gives 0.30, within 0.35, so a single tap becomes tapCount_ 2. A count of 0, left by a drag
      // or a cancel, starts again at 1.
      bool again =
          lastTapCount_ > 0 && t - lastTapTime_ <= kMultiTapSeconds && distance(p, lastTapPoint_) <= kMultiTapDistance;
      touch->tapCount_ = again ? lastTapCount_ + 1 : 1;
      // The recognisers of the hit view and its superviews, nearest first.
      for (View* v = touch->view_.lock().get(); v; v = v->superview().get()) {
        for (auto& r : v->gestureRecognizers()) {
          if (!r->receivesTouches()) continue;
          auto d = r->delegate();
          if (d && !d->shouldReceiveTouch(*r, *touch)) continue;
          touch->recognizers_.push_back(r);
          r->addTouch(touch);
        }
      }
      active_[id] = touch;
      order_.push_back(touch);
    } else {
      auto it = active_.find(id);
      // A finger with no recorded Began is ignored in later phases.
      if (it == active_.end()) continue;
      touch = it->second;
      touch->previous_ = touch->location_;
      touch->location_ = p;
    }
    touch->phase_ = phase;
    touch->timestamp_ = t;
    changed.push_back(touch);
  }
  // deliver() reads changed.front(), so an empty set must not reach it.
  if (changed.empty()) return;
  // Deliver in the order the fingers went down.
  std::stable_sort(changed.begin(), changed.end(), [&](auto& a, auto& b) {
    return std::find(order_.begin(), order_.end(), a) < std::find(order_.begin(), order_.end(), b);
  });
  deliver(phase, changed);
  if (phase == TouchPhase::Ended || phase == TouchPhase::Cancelled) {
    std::vector<std::shared_ptr<GestureRecognizer>> recognizers;
    for (auto& touch : changed) {
      for (auto& r : touch->recognizers_) {
        if (std::find(recognizers.begin(), recognizers.end(), r) == recognizers.end()) recognizers.push_back(r);
      }
    }
    // Done after deliver(), which passes a recogniser only touches still in its touches_; removing
    // them earlier would hide the end or cancel from it.
    for (auto& r : recognizers) r->removeEndedTouches(changed);
    for (auto& touch : changed) {
      // Compares the press and release points, not the path between: a release 6 across and 8 down
      // is exactly 10 away and still counts as a tap.
      if (phase == TouchPhase::Ended && distance(touch->location_, touch->down_) <= kTapMovement) {
        lastTapTime_ = t;
        lastTapPoint_ = touch->location_;
        lastTapCount_ = touch->tapCount_;
      } else {
        lastTapCount_ = 0;
      }
      active_.erase(touch->id_);
      order_.erase(std::remove(order_.begin(), order_.end(), touch), order_.end());
    }
  }
}

// Sends touchesCancelled once per view with all its touches in the set. Tracking and flags stay as
// they are, so deliver() goes on sending a touch to its view while toView_ is set.
void Window::cancelViewTouches(const TouchSet& touches) {
  Event event(uptime(), order_);
  std::vector<std::pair<std::shared_ptr<View>, TouchSet>> groups;
  for (auto& touch : touches) {
    auto view = touch->view();
    if (!view) continue;
    auto it = std::find_if(groups.begin(), groups.end(), [&](auto& g) { return g.first == view; });
    if (it == groups.end()) {
      groups.push_back({view, {touch}});
    } else {
      it->second.push_back(touch);
    }
  }
  for (auto& [view, set] : groups) view->touchesCancelled(set, event);
}

void Window::deliver(TouchPhase phase, const TouchSet& changed) {
  Event event(changed.front()->timestamp_, order_);

  // Recognisers first, each with the changed touches it follows.
  std::vector<std::shared_ptr<GestureRecognizer>> recognizers;
  for (auto& touch : changed) {
    for (auto& r : touch->recognizers_) {
      if (std::find(recognizers.begin(), recognizers.end(), r) == recognizers.end()) recognizers.push_back(r);
    }
  }
  for (auto& r : recognizers) {
    // Asked again at each delivery, so a recogniser that stopped receiving after the finger went
    // down gets nothing more.
    if (!r->receivesTouches()) continue;
    TouchSet mine;
    for (auto& touch : changed) {
      if (std::find(r->touches_.begin(), r->touches_.end(), touch) != r->touches_.end()) mine.push_back(touch);
    }
    if (!mine.empty()) r->dispatch(phase, mine, event);
  }

  // A view without multiple touch sees only its first finger.
  if (phase == TouchPhase::Began) {
    for (auto& touch : changed) {
      auto view = touch->view();
      if (!view || view->isMultipleTouchEnabled()) continue;
      for (auto& other : order_) {
        if (other != touch && other->toView_ && other->view() == view) {
          touch->toView_ = false;
          break;
        }
      }
    }
  }

  // Group by view, views in the order of their first touch.
  std::vector<std::pair<std::shared_ptr<View>, TouchSet>> groups;
  for (auto& touch : changed) {
    if (!touch->toView_) continue;
    // A view that was never given the start of a touch is not told of its cancel.
    if (phase == TouchPhase::Cancelled && !touch->viewBegan_) continue;
    auto view = touch->view();
    if (!view) continue;
    auto it = std::find_if(groups.begin(), groups.end(), [&](auto& g) { return g.first == view; });
    // The groups hold shared pointers, so a view that an earlier handler removes lives until its
    // own call is done.
    if (it == groups.end()) {
      groups.push_back({view, {touch}});
    } else {
      it->second.push_back(touch);
    }
  }
  for (auto& [view, touches] : groups) {
    switch (phase) {
      case TouchPhase::Began:
        // Set before the call, so a cancel sent from inside touchesBegan still reaches the view.
        for (auto& touch : touches) touch->viewBegan_ = true;
        view->touchesBegan(touches, event);
        break;
      case TouchPhase::Moved:
        view->touchesMoved(touches, event);
        break;
      // Views are not told about resting fingers, though recognisers were already sent this phase
      // above.
      case TouchPhase::Stationary:
        break;
      case TouchPhase::Ended:
        view->touchesEnded(touches, event);
        break;
      case TouchPhase::Cancelled:
        view->touchesCancelled(touches, event);
        break;
    }
  }
}

ImagePtr Window::snapshotWindow() {
  // With no status bar to add, or no area to draw, the plain view snapshot is enough.
  if (!drawsStatusBar_ || StatusBar::isHidden() || bounds().isEmpty()) return snapshot();
  ImageContext ctx(bounds().size, false, Screen::scale());
  renderInContext(ctx);
  // Drawn after the window's content so that it lies on top.
  StatusBar::draw(ctx, bounds().width());
  return ctx.takeImage();
}

bool Window::writeWindowSnapshot(const std::string& pngPath) {
  ImagePtr image = snapshotWindow();
  // Returns false without writing when there is no image.
  return image && image->writePng(pngPath);
}

}  // namespace pf
