#pragma once

#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/ui/Screen.h"
#include "platform/ui/Touch.h"
#include "platform/ui/View.h"

namespace pf {

// A window: the root of a view tree on the screen, and where touches enter.
// Window co-ordinates are the window's bounds co-ordinates (the screen's
// points for a full-screen window). One window is the key window.
//
// Touch delivery (sendTouches): a finger going down is hit-tested from the
// window (View::hitTest) and keeps that view for its life. Each event goes
// first to the gesture recognisers of the touch (those of the hit view and
// its superviews, nearest first), then to the views: the touches of one
// view together, views in the order their first touch went down, with the
// handler of the phase. A recogniser that begins or recognises with
// cancelsTouchesInView takes its touches: the view gets touchesCancelled for
// them (if it saw them begin) and nothing more of them.
class Window : public View {
 public:
  explicit Window(const Rect& frame = Screen::bounds());
  ~Window() override;

  // Shows the window (windows start hidden) and makes it the key window;
  // its root view controller, if it has one, appears.
  void makeKeyAndVisible();
  void makeKeyWindow();
  bool isKeyWindow() const;
  static std::shared_ptr<Window> keyWindow();
  // Every live window, in the order they were made.
  static std::vector<std::shared_ptr<Window>> windows();

  // A root view fills the window; setting another replaces it.
  void setRootView(const std::shared_ptr<View>& root);
  std::shared_ptr<View> rootView() const { return root_.lock(); }

  // The application object, next responder after the window.
  void setApplicationResponder(std::weak_ptr<Responder> app) { application_ = std::move(app); }
  std::shared_ptr<Responder> nextResponder() const override { return application_.lock(); }

  // Fingers entering, moving or leaving at window points, delivered now
  // (the run loop is not run). A finger is named by a number of the
  // caller's choice; moves and ends of unknown fingers are ignored, and a
  // finger going down again first ends (cancels) the old one.
  void sendTouches(TouchPhase phase, const std::vector<std::pair<int, Point>>& fingers);
  size_t activeTouchCount() const { return active_.size(); }

  // The window as an image at the screen scale (pending layout and drawing
  // run first), or written to a PNG file; with the status bar over the top
  // when the window draws it and it is shown.
  ImagePtr snapshotWindow();
  bool writeWindowSnapshot(const std::string& pngPath);
  // Off by default; the application turns it on for the windows it shows.
  bool drawsStatusBar() const { return drawsStatusBar_; }
  void setDrawsStatusBar(bool draws) { drawsStatusBar_ = draws; }

 private:
  friend class GestureRecognizer;
  // Tells the views of `touches` that a recogniser took them.
  void cancelViewTouches(const TouchSet& touches);
  void deliver(TouchPhase phase, const TouchSet& changed);
  std::weak_ptr<View> root_;
  std::weak_ptr<Responder> application_;
  std::map<int, std::shared_ptr<Touch>> active_;
  std::vector<std::shared_ptr<Touch>> order_;  // active touches in the order they went down
  // The last tap, for tap counts.
  double lastTapTime_ = -1;
  Point lastTapPoint_;
  int lastTapCount_ = 0;
  bool drawsStatusBar_ = false;
};

}  // namespace pf
