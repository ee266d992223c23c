#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/net/HttpResponse.h"
#include "platform/ui/Geometry.h"

namespace pf {

class View;
class Window;

// Plays a small text script of touches, waits and snapshots into the key
// window, so people and tests can walk through screens and look at PNGs.
//
// One command a line; blank lines and lines starting with "#" are skipped;
// words are separated by blanks, and a word in double quotes may hold
// blanks. Co-ordinates are window points, times seconds on the run loop's
// clock (waited for, or advanced on a manual clock). Numbers lie within
// ±1e6, seconds from 0 to 600; TAPS (1 to 10), STEPS (1 to 1000) and an
// alert's button INDEX are whole numbers.
//   tap X Y [TAPS]                 fingers down and up at a point
//   long-press X Y [SECONDS]       (0.6 s unless given)
//   drag X1 Y1 X2 Y2 [SECONDS] [STEPS]
//   swipe X1 Y1 X2 Y2
//   pinch X Y FROM TO [SECONDS] [STEPS]
//                                  two fingers either side of X Y along
//                                  x, FROM points apart moving to TO
//   tap-text TEXT                  the front-most shown view showing the
//                                  text, at the text's centre, once the
//                                  window drew what the look brought
//   tap-id ID                      the front-most shown view with that
//                                  accessibility identifier, at its centre
//   type TEXT                      typed into the first responder (a text
//                                  field, or a web view's page)
//   alert-tap INDEX|TITLE          a button of the alert on top
//   wait SECONDS
//   wait-for TEXT|id:ID [SECONDS]  lets time pass until a shown view at
//                                  rest (no animation moving it or a
//                                  superview) shows the text (or has the
//                                  identifier); fails when SECONDS (10)
//                                  pass first
//   snapshot NAME                  the key window as NAME (".png" added)
//                                  in the snapshot folder; a name may not
//                                  leave the folder
//   expect-text TEXT               fails unless a shown view shows the text
//   expect-no-text TEXT            fails when a shown view shows the text
//   expect-whole TEXT              fails unless the document of the
//                                  front-most shown web view shows the
//                                  text whole in the window (not cut by
//                                  the view's edges or the window's)
//   expect-id ID                   fails unless a shown view has the
//                                  identifier
//   expect-alert TITLE             fails unless the alert on top has it
//   app resign|background|foreground|active|memory-warning
//   open-url URL                   another application opens a URL here
//   log TEXT                       a line in the session's log
//   page-answer-once SCRIPT TEXT   acting as the page of the front-most
//                                  shown web view (the platform's own
//                                  page): the next evaluation of SCRIPT
//                                  answers TEXT (what the page's script
//                                  would hand over, such as its queue of
//                                  calls)
//   page-fetch URL                 that page requests the URL as its
//                                  script would ("js-invoke" calls, a
//                                  shell's command signal)
//   wait-for-script SCRIPT [SECONDS]
//                                  lets time pass until the page of the
//                                  front-most shown web view was given
//                                  SCRIPT to run; fails when SECONDS (10)
//                                  pass first
//   wait-for-log TEXT [SECONDS]    lets time pass until a console log line
//                                  written since the session began holds
//                                  the text (for work no screen shows,
//                                  such as a store on another thread), and
//                                  takes that line: a later wait for the
//                                  same text needs a line of its own;
//                                  fails when SECONDS (10) pass first
//   wait-for-gone TEXT|id:ID [SECONDS]
//                                  lets time pass until no shown view
//                                  shows the text (or has the identifier):
//                                  a screen has gone away; fails when
//                                  SECONDS (10) pass first
//   scroll-to TEXT|id:ID           scrolls what holds the text (the
//                                  document of the front-most shown web
//                                  view, else the scroll view around the
//                                  view showing it, then each outer one
//                                  that can scroll) or the view with the
//                                  identifier to bring it to the top, as
//                                  far as the content goes
//   wait-for-page SCRIPT ANSWER [SECONDS]
//                                  lets time pass until the page of the
//                                  front-most shown web view, given
//                                  SCRIPT, answers ANSWER (for what a
//                                  page shows but no whole text of it
//                                  tells); fails when SECONDS (10) pass
//                                  first
//   save-page SCRIPT NAME          writes what the page of the front-most
//                                  shown web view answers to SCRIPT to
//                                  NAME in the snapshot folder (for a
//                                  check after the session); fails on an
//                                  empty answer
//   http-get URL [SECONDS]         requests the URL as the application's
//                                  requests go (through the host table,
//                                  with none of its cookies) and lets
//                                  time pass until the reply (a demo
//                                  server's control address); fails on
//                                  no reply within SECONDS (10) or a
//                                  status other than 2xx
// A view shows a text when it is a button's title, a label's text, a text
// field's text or placeholder, a segment's title, a text the view drew
// itself (its recorded drawing), or the whole text of an element of the
// document a web view shows (where its page can tell: the engine's). A
// web view shows its document's text (to every command above that looks
// for text: wait-for, wait-for-gone, expect-text, expect-no-text,
// tap-text, scroll-to, expect-whole) only while its page shows the
// document it was given last: not under its wait view, nor while a
// document loads in place of the one shown (WebView::holdsInput): a
// person sees none of that document yet. A view is shown when it and
// every superview are neither hidden nor transparent.
//
// Taps reach what a finger would: the window hit-tests the point, and a
// targeted tap (tap-text, tap-id) fails when the view that takes the touch
// is not the target or inside it (something covers it, or the text lies
// outside the control it belongs to); a text's target is the nearest
// control, table or collection cell or view with gesture recognisers it
// lies in (a button's own title), else the view showing it. A tap at co-ordinates fails when nothing takes the touch.
//
// The pending layout and drawing run before each command. The first line
// that fails (unknown command, bad or out-of-bounds number, nothing to
// tap, a snapshot that cannot be written) ends the session with its line
// number. A stop asked for (setShouldStop) ends the session within a
// run-loop turn, also in the middle of a wait; the tasks still posted then
// are left for the run loop (they do not run in the session).
class ScriptedSession {
 public:
  struct Result {
    bool ok = true;
    int line = 0;  // the failing line, 1-based
    std::string error;
    std::vector<std::string> snapshots;  // paths written
    std::vector<std::string> log;
  };

  explicit ScriptedSession(std::string snapshotFolder);

  // Asked between commands; true ends the session (a signal arrived).
  void setShouldStop(std::function<bool()> shouldStop) { shouldStop_ = std::move(shouldStop); }

  Result run(std::string_view script);
  Result runFile(const std::string& path);

  // The words of a script line (exposed for tests).
  static std::vector<std::string> split(std::string_view line, bool* ok = nullptr);
  // The front-most shown view under `root` that shows the text (a button's
  // title, a label's text, a text field's text or placeholder, a segment's
  // title) and where in it (its bounds, or the segment's rectangle).
  struct Found {
    std::shared_ptr<View> view;
    Rect rect;
  };
  static std::optional<Found> findText(const std::shared_ptr<View>& root, const std::string& text);
  // The front-most shown view under `root` with the accessibility
  // identifier.
  static std::shared_ptr<View> findIdentifier(const std::shared_ptr<View>& root, const std::string& identifier);

 private:
  bool command(const std::vector<std::string>& words, Result& result);
  bool stopRequested() const { return shouldStop_ && shouldStop_(); }
  // Lets up to `seconds` pass on the run loop's clock until `done` holds
  // (checked with layout and drawing current) or a stop is asked for;
  // true when `done` held. Without `done`, the whole time passes (on the
  // system clock, unless a stop is asked for).
  bool waitUntil(double seconds, const std::function<bool()>& done);
  // Scrolls what holds the text to bring it to the top; false when nothing
  // holds it.
  bool scrollTo(const std::string& text);
  // The reply to a GET of the URL; none when it did not come in time or a
  // stop was asked for.
  std::optional<HttpResult> httpGet(const std::string& url, double seconds);
  // Taps the target's point, failing unless the touch reaches the target.
  bool tapTarget(const std::shared_ptr<View>& target, Point windowPoint, Result& result);

  std::string folder_;
  std::function<bool()> shouldStop_;
  // The log lines holding what the script's wait-for-log lines wait for,
  // heard while run() runs.
  struct LogWatch;
  std::shared_ptr<LogWatch> logWatch_;
};

}  // namespace pf
