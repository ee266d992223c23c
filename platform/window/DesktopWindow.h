#pragma once

#include <atomic>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/ui/Image.h"
#include "platform/window/DesktopInput.h"

typedef struct _GtkWidget GtkWidget;
typedef struct _cairo cairo_t;

namespace pf {

// The phone's screen as a window on the desktop (GTK 3): the screen's size
// in pixels (its points times its scale), showing the key window's drawing
// with the status bar, and taking the mouse and keyboard as a finger and a
// phone keyboard (see DesktopInput).
//
// The platform's main run loop drives it: GTK's events are dispatched at
// the start of each turn on the main thread, and at the end of each turn
// the key window is drawn and shown when it changed (at most 60 times a
// second). While a view animation plays, or the frames keep changing, the
// window looks again every refresh by itself, so animations play frame by
// frame. The run loop's clock is left alone. Landscape screens turn their
// own root view, so the window keeps its size and shows them turned, as the
// phone does.
//
// Input that comes while the application waits for the browser engine in
// a nested loop (a page's script) is held and handled once the wait is
// over, in order: none is dropped (short of a close) or handled in the
// middle of other work.
//
// The title is the bundle's display name. Closing the window ends the
// application as a stop signal does, and as soon: the close is looked for
// on the X connection from a thread of its own (CloseWatch), which, as the
// stop signal's does, asks the main run loop to stop the moment the X
// server sends it, whatever the main thread is doing (GDK reads the
// server's events only when the loop turns). The main run loop stops
// after the work under way (closed() tells it), and the application's end
// follows, the window going with it; input not handled yet, queued before
// the close or not, goes with it. A close cuts a wait for the engine under
// way short, and every other until the window is destroyed, so no page
// starts loading after it.
class DesktopWindow {
 public:
  struct Options {
    // Where the snapshot key writes.
    std::string snapshotFolder;
  };

  // Starts GTK (once per process) and makes the window, which shows with
  // its first frame; null with one line saying why when there is no
  // display to show it on.
  static std::unique_ptr<DesktopWindow> open(Options options, std::string& why);
  ~DesktopWindow();
  DesktopWindow(const DesktopWindow&) = delete;
  DesktopWindow& operator=(const DesktopWindow&) = delete;

  // Draws the key window and shows it when it differs from what is shown;
  // true when it did. The end of every run-loop turn calls it. The window
  // appears on the display with the first frame.
  bool present();
  // What the window shows (null before the first frame).
  const ImagePtr& frame() const { return frame_; }
  uint64_t framesPresented() const { return frames_; }
  // Whether the last frame has been painted onto the window.
  bool frameIsShown() const { return frames_ > 0 && painted_ == frames_; }
  // Whether the window will look again at the next refresh by itself (an
  // animation plays, or the last look found a new frame).
  bool looksAgain() const { return followUp_ != 0; }
  // Runs `then` on the main run loop once the window shows a frame and
  // no animation plays in it (the first screen's opening turn is over),
  // for work that would hold the main thread a while.
  void whenSettled(std::function<void()> then);
  const std::string& title() const { return title_; }
  // The window's size in pixels.
  int pixelWidth() const { return pixelWidth_; }
  int pixelHeight() const { return pixelHeight_; }
  // The X11 window's id (0 on another backend), for tools that grab it.
  unsigned long nativeId() const;

  // Whether a close has ended the main run loop (any thread).
  bool closed() const { return closeTaken_; }

  DesktopInput& input() { return input_; }
  // Input events taken and not yet handled (a wait for the engine is under
  // way).
  size_t inputHeld() const { return held_.size(); }
  // The bundle's display name, or "juyue".
  static std::string applicationName();

 private:
  struct Signals;
  explicit DesktopWindow(Options options);
  // Window pixels (GTK's units times the widget's scale) to window points.
  Point toPoints(double x, double y) const;
  // The close button, seen by GDK on the main thread: takes the close and
  // hides the window at once (once, however often it is pressed).
  void closeAsked();
  // Takes a close, from whichever thread saw it first, once: the main run
  // loop asked to stop, the waits for the engine cut short, the window
  // marked closed and a log line that says so.
  void takeClose();
  // Asks for another look at the next refresh.
  void lookAgain();
  // Shows the frame when it differs from the one shown; true when it did.
  // The first one maps the window.
  bool showFrame(ImagePtr image);
  // Puts the frame on the display at once: as the window's background,
  // which the X server paints by itself wherever the window is uncovered
  // (so what shows then is the current screen, not an older picture),
  // or, where the display cannot take it so, painted through GTK.
  void putOnDisplay();
  // Paints the frame (black where it has none) at GTK's scale factor.
  void paint(cairo_t* cr, int factor);

  // Hands an input event to input_ now, or, while the application waits
  // for the engine in a nested loop, once that wait is over: in order,
  // none dropped.
  void deliver(std::function<void()> event);
  void handleHeld();

  DesktopInput input_;
  std::deque<std::function<void()>> held_;
  bool drainPosted_ = false;
  std::shared_ptr<int> alive_ = std::make_shared<int>(0);
  std::string title_;
  GtkWidget* window_ = nullptr;
  GtkWidget* area_ = nullptr;
  int pixelWidth_ = 0;
  int pixelHeight_ = 0;
  ImagePtr frame_;
  uint64_t frames_ = 0;
  uint64_t painted_ = 0;
  double madeAt_ = 0;       // steady seconds
  double lastRender_ = -1;  // steady seconds
  unsigned followUp_ = 0;   // GLib source asking for one more turn
  uint64_t observer_ = 0;
  bool mouseDown_ = false;
  bool closeAsked_ = false;
  // A close taken (any thread reads and writes it).
  std::atomic<bool> closeTaken_{false};
  std::unique_ptr<class CloseWatch> closeWatch_;
  std::unique_ptr<class FrameBackground> background_;
  std::vector<std::function<void()>> whenSettled_;
};

}  // namespace pf
