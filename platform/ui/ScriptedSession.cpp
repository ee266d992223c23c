/*
 * Runs a text script against the application, one command per line. run cuts a line into words,
 * and command picks the action by the first word and works through the key window's views,
 * injected touches, the shown web page or the application object. The first line that fails ends
 * the run, and its number and message go into the Result. Commands that wait share waitUntil,
 * which turns the main run loop or advances a manual clock until a condition holds. Views are
 * searched front to back, so a script meets first what lies on top.
 */
#include "platform/ui/ScriptedSession.h"

#include <cxxabi.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <mutex>
#include <typeinfo>

#include "platform/foundation/Clock.h"
#include "platform/foundation/Files.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/RunLoop.h"
#include "platform/net/HttpClient.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Application.h"
#include "platform/ui/Button.h"
#include "platform/ui/CollectionViewCell.h"
#include "platform/ui/DisplayCycle.h"
#include "platform/ui/Label.h"
#include "platform/ui/RecordingWebPage.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/SegmentedControl.h"
#include "platform/ui/TableViewCell.h"
#include "platform/ui/TextField.h"
#include "platform/ui/TouchInjector.h"
#include "platform/ui/WebView.h"
#include "platform/ui/Window.h"

namespace pf {

namespace {

// The whole word must be a number: "1.5x" fails because parsing stops before the end. from_chars
// also reads "inf" and "nan", which the isfinite check turns away. Since out may have been written
// even then, use it only when this returns true.
bool number(const std::string& word, double& out) {
  const char* begin = word.data();
  const char* end = begin + word.size();
  auto [ptr, ec] = std::from_chars(begin, end, out);
  return ec == std::errc() && ptr == end && std::isfinite(out);
}

// Bounds on a script's numbers: a slip (tap 1 1 1e9, wait 86400) fails its
// line instead of tapping or waiting for ever, and every number fits the
// int or float it becomes.
constexpr double kMaxMagnitude = 1e6;
constexpr double kMaxSeconds = 600;
constexpr int kMaxTaps = 10;
constexpr int kMaxSteps = 1000;

// With the bounds 1 and 10, 3 passes, 3.5 fails on the floor comparison and 11 on the upper bound.
// Callers check this before they cast to int.
bool whole(double v, int lo, int hi) { return v >= lo && v <= hi && v == std::floor(v); }

// Both ends count, so 0 passes; http-get rules out 0 by itself.
bool seconds(double v) { return v >= 0 && v <= kMaxSeconds; }

// No animation moves the view or a superview (a pushed screen has slid in).
bool atRest(const View& v) {
  for (const View* p = &v; p; p = p->superview().get()) {
    if (p->hasAnimations()) return false;
  }
  return true;
}

// Where the view shows the text, if it does.
std::optional<Rect> shows(View& v, const std::string& text) {
  // The answer is in the view's own coordinates. A label, a button or a field answers with its
  // whole bounds, a segmented control with the one segment that has the title.
  bool found = false;
  if (auto* b = dynamic_cast<const Button*>(&v)) found = b->currentTitle() == text;
  if (auto* l = dynamic_cast<const Label*>(&v)) found = l->text() == text;
  if (auto* f = dynamic_cast<const TextField*>(&v)) {
    // The placeholder counts only while the field is empty, since typed text hides it.
    found = f->text() == text || (f->text().empty() && f->placeholder() == text);
  }
  if (auto* s = dynamic_cast<const SegmentedControl*>(&v)) {
    for (int i = 0; i < s->numberOfSegments(); ++i) {
      if (s->titleForSegment(i) == text) return s->rectForSegment(i);
    }
  }
  if (found) return v.bounds();
  // Text of the document a web view shows.
  if (auto* web = dynamic_cast<WebView*>(&v)) {
    if (auto rect = web->rectOfText(text)) return rect;
  }
  // Text the view drew itself (a chart's labels, a custom tab item).
  for (const DrawOp& op : v.content()) {
    if (op.kind == DrawOp::Kind::Text && op.text == text) return op.bounds();
  }
  return std::nullopt;
}

// What a touch on a view's text is meant for: the control, cell or view
// with recognisers it lies in (a button's own title label), else the view
// itself.
std::shared_ptr<View> touchTarget(const std::shared_ptr<View>& view) {
  // Climbs from the view to the first superview that handles touches. A button's title label leads
  // to the button, so tapTarget accepts a touch that the button takes instead of insisting on the
  // label.
  for (auto v = view; v; v = v->superview()) {
    if (dynamic_cast<Control*>(v.get()) || dynamic_cast<TableViewCell*>(v.get()) ||
        dynamic_cast<CollectionViewCell*>(v.get()) || !v->gestureRecognizers().empty()) {
      return v;
    }
  }
  return view;
}

// A view for messages: its class, and its identifier when it has one.
std::string describeView(const View& v) {
  const char* mangled = typeid(v).name();
  int status = 0;
  // The demangled name is allocated with malloc and belongs to the caller, hence the free below.
  // On failure it is null, which free accepts, and the mangled name is used.
  char* plain = abi::__cxa_demangle(mangled, nullptr, nullptr, &status);
  std::string name = status == 0 && plain ? plain : mangled;
  std::free(plain);
  // Keeps what follows the last "::", so pf::Button is reported as Button.
  if (auto colons = name.rfind("::"); colons != std::string::npos) name.erase(0, colons + 2);
  if (!v.accessibilityIdentifier().empty()) name += " \"" + v.accessibilityIdentifier() + "\"";
  return name;
}

std::string pointText(Point p) { return format("(%g, %g)", static_cast<double>(p.x), static_cast<double>(p.y)); }

// The front-most shown web view under the view.
std::shared_ptr<WebView> frontWebView(const std::shared_ptr<View>& root) {
  // A hidden or almost transparent view rules out its whole subtree. A null root is allowed, so
  // callers can pass the key window without checking it.
  if (!root || root->isHidden() || root->alpha() < 0.01f) return nullptr;
  const auto& subs = root->subviews();
  // Later subviews lie in front, so the walk goes backwards and the first hit is the front-most
  // one.
  for (auto it = subs.rbegin(); it != subs.rend(); ++it) {
    if (auto found = frontWebView(*it)) return found;
  }
  return std::dynamic_pointer_cast<WebView>(root);
}

// How often wait-for looks again on a manual clock.
constexpr double kPollSeconds = 0.05;
// The limit in seconds for waiting commands whose line names none.
constexpr double kDefaultWaitFor = 10;
// What scroll-to leaves above the text.
constexpr float kScrollMargin = 8;

}  // namespace

// Installed for a script with wait-for-log lines only: it counts the lines
// that held each of their texts (from any thread) and passes every line on
// to where it went before. A wait that is met takes one line of its text, so
// a second wait for the same text needs a second line.
struct ScriptedSession::LogWatch {
  std::mutex mutex;
  std::vector<std::pair<std::string, int>> texts;  // what to hear, lines heard and not yet taken
  LogSink previous;

  void hear(std::string_view line) {
    // The sink is copied under the lock but called after it is released. A sink that logs again
    // comes back into hear, and with the mutex still held that would lock up.
    LogSink next;
    {
      std::lock_guard lock(mutex);
      // A line counts once for each text it holds, however often the text occurs in it.
      for (auto& [text, heard] : texts) heard += line.find(text) != std::string_view::npos ? 1 : 0;
      next = previous;
    }
    if (next) {
      next(line);
    } else {
      log(line);  // from within the sink: to the console
    }
  }
  bool heard(const std::string& text) {
    std::lock_guard lock(mutex);
    for (const auto& [known, heard] : texts) {
      if (known == text) return heard > 0;
    }
    return false;
  }
  void take(const std::string& text) {
    std::lock_guard lock(mutex);
    for (auto& [known, heard] : texts) {
      if (known == text) {
        heard = std::max(0, heard - 1);
        return;
      }
    }
  }
};

ScriptedSession::ScriptedSession(std::string snapshotFolder) : folder_(std::move(snapshotFolder)) {}

// Cuts a line at blanks and tabs. The line tap-text "Log in" gives two words, tap-text and Log in,
// and "" gives an empty word. A quote opens a quoted word only at the word's start; inside a word
// it is an ordinary character, and there is no way to escape one.
std::vector<std::string> ScriptedSession::split(std::string_view line, bool* ok) {
  std::vector<std::string> words;
  if (ok) *ok = true;
  size_t i = 0;
  while (i < line.size()) {
    while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
    if (i >= line.size()) break;
    std::string word;
    if (line[i] == '"') {
      size_t close = line.find('"', i + 1);
      if (close == std::string_view::npos) {
        if (ok) *ok = false;
        // An unclosed quote takes the rest of the line as its word. The flag tells run to refuse
        // the line.
        close = line.size();
      }
      word = std::string(line.substr(i + 1, close - i - 1));
      i = close + 1;
    } else {
      while (i < line.size() && line[i] != ' ' && line[i] != '\t') word += line[i++];
    }
    words.push_back(std::move(word));
  }
  return words;
}

std::optional<ScriptedSession::Found> ScriptedSession::findText(const std::shared_ptr<View>& root,
                                                                const std::string& text) {
  // Nothing inside a hidden or nearly transparent view is found, and a missing root finds nothing.
  if (!root || root->isHidden() || root->alpha() < 0.01f) return std::nullopt;
  // Front to back: later subviews first, the view itself last.
  const auto& subs = root->subviews();
  for (auto it = subs.rbegin(); it != subs.rend(); ++it) {
    if (auto found = findText(*it, text)) return found;
  }
  // The view itself is asked after its subviews, so a label inside a cell is found before the cell
  // that holds it.
  if (auto rect = shows(*root, text)) return Found{root, *rect};
  return std::nullopt;
}

// Walks the tree in the same order as findText, so of several views with one identifier the
// front-most shown one is returned.
std::shared_ptr<View> ScriptedSession::findIdentifier(const std::shared_ptr<View>& root,
                                                      const std::string& identifier) {
  if (!root || root->isHidden() || root->alpha() < 0.01f) return nullptr;
  const auto& subs = root->subviews();
  for (auto it = subs.rbegin(); it != subs.rend(); ++it) {
    if (auto found = findIdentifier(*it, identifier)) return found;
  }
  return root->accessibilityIdentifier() == identifier ? root : nullptr;
}

// Returns whether the condition was met in time. An empty condition makes it a plain wait, which
// returns false although nothing went wrong, so callers that pass none must ignore the result.
bool ScriptedSession::waitUntil(double seconds, const std::function<bool()>& done) {
  RunLoop& loop = RunLoop::main();
  const double end = loop.clock().uptime() + seconds;
  auto check = [&] {
    // Views are brought up to date before each look, so the condition sees the effect of what has
    // just run.
    runViewUpdates();
    return done && done();
  };
  if (loop.clock().isManual()) {
    // Only the manual clock says it is manual; advancing it is what it is for.
    auto& manual = const_cast<ManualClock&>(static_cast<const ManualClock&>(loop.clock()));
    if (!done) {
      manual.advance(seconds);  // a plain wait: every timer on the way fires in order
      return false;
    }
    // The condition is checked before the clock is, so one that already holds is met even with a
    // limit of 0. With a limit of 0.12 the clock advances by 0.05, 0.05 and the remaining 0.02,
    // with a look after each step.
    while (!check()) {
      double now = manual.uptime();
      if (now >= end || stopRequested()) return false;
      manual.advance(std::min(kPollSeconds, end - now));
    }
    return true;
  }
  // A stop (the window closed, a signal) ends the wait before anything
  // more is checked (a page's script, which may take a while) and leaves
  // what is still posted undone: it would start work (web processes, say)
  // after the application's end.
  bool met = false;
  loop.runUntil(
      [&] {
        if (stopRequested()) return true;
        met = check();
        return met || loop.clock().uptime() >= end;
      },
      seconds + 1);
  if (stopRequested()) return met;
  loop.drain();
  // Draining may have run work that fulfils the condition, so a wait that ran out of time gets one
  // last look.
  return met || check();
}

// Tries the front web view's document first, then the views by identifier or text. It returns
// false when nothing matches or when the match lies in no scroll view.
bool ScriptedSession::scrollTo(const std::string& text) {
  auto window = Window::keyWindow();
  // Brings a rect of the scroller's content to its top, as far as the
  // content goes.
  auto bringUp = [](ScrollView& scroller, const Rect& rect) {
    // With offsets from 0 to 500, a text at y 300 gives 292. One at y 3 would give -5 and is held
    // at 0, and one at y 900 is held at 500 and so ends up lower than the top.
    const float y =
        std::clamp(rect.y() - kScrollMargin, scroller.minimumContentOffset().y, scroller.maximumContentOffset().y);
    scroller.setContentOffset({scroller.contentOffset().x, y}, false);
  };
  // A web view's document lies on its scroll view's content at the origin.
  if (auto web = frontWebView(window)) {
    if (auto inDocument = web->documentRectOfText(text)) {
      bringUp(*web->scrollView(), *inDocument);
      return true;
    }
  }
  std::shared_ptr<View> view;
  Rect within;
  if (text.starts_with("id:")) {
    view = findIdentifier(window, text.substr(3));
    if (view) within = view->bounds();
  } else if (auto found = findText(window, text)) {
    view = found->view;
    within = found->rect;
  }
  if (!view) return false;
  bool scrolled = false;
  // The nearest scroll view around it, then each outer one that can
  // scroll, as a finger scrolls the outer one once the inner one is at
  // its end.
  for (auto v = view->superview(); v; v = v->superview()) {
    auto scroller = std::dynamic_pointer_cast<ScrollView>(v);
    if (!scroller) continue;
    // The nearest scroll view counts even if its content fits, so a text that is already in view
    // does not fail the command. Further out, only those that have room to scroll are moved.
    const bool canScroll = scroller->maximumContentOffset().y > scroller->minimumContentOffset().y;
    if (scrolled && !canScroll) continue;
    // Converted anew in each round, because the inner scroll view has moved by then and the text
    // lies elsewhere in the outer one.
    bringUp(*scroller, view->convertRect(within, scroller.get()));  // bounds are content
    scrolled = true;
  }
  return scrolled;
}

// The result is empty when no reply came before the wait ended or the run was stopped. A request
// that failed still gives a result, with its error set.
std::optional<HttpResult> ScriptedSession::httpGet(const std::string& url, double seconds) {
  HttpRequest request = HttpRequest::get(url);
  request.timeoutSeconds = seconds;
  HttpClient client;  // a store of its own: the application's cookies stay out
  if (RunLoop::main().clock().isManual()) {
    // A manual clock would run out at once while the reply comes in real time.
    return client.sendBlocking(std::move(request));
  }
  std::optional<HttpResult> reply;
  // The callback writes to a local variable of this function, so the task is cancelled before the
  // function returns.
  auto task = client.send(std::move(request), [&reply](const HttpResult& r) { reply = r; });
  // The request's own time-out ends it first; the extra second is for the
  // failure to arrive.
  waitUntil(seconds + 1, [&] { return reply.has_value(); });
  task->cancel();
  return reply;
}

// Taps only if the touch would land on the target or inside it. If an alert covers the button, the
// hit is the alert's view, and the error names both views instead of the tap going to the wrong
// one. The point is in the space that convertPoint with a null view yields.
bool ScriptedSession::tapTarget(const std::shared_ptr<View>& target, Point p, Result& result) {
  auto window = Window::keyWindow();
  if (!window) {
    result.error = "no window to tap";
    return false;
  }
  auto hit = window->hitTest(window->convertPointFrom(p, nullptr), nullptr);
  if (!hit) {
    result.error = "nothing takes the touch at " + pointText(p) + ", where " + describeView(*target) + " lies";
    return false;
  }
  if (!hit->isDescendantOf(target.get())) {
    result.error = "the touch at " + pointText(p) + " reaches " + describeView(*hit) + ", not " + describeView(*target);
    return false;
  }
  TouchInjector().tap(p);
  return true;
}

ScriptedSession::Result ScriptedSession::runFile(const std::string& path) {
  auto text = files::read(path);
  if (!text) {
    // The failure is reported like that of a line, but no line number is set because no line was
    // run.
    Result r;
    r.ok = false;
    r.error = "cannot read the script " + path;
    return r;
  }
  return run(*text);
}

ScriptedSession::Result ScriptedSession::run(std::string_view script) {
  Result result;
  // The texts of wait-for-log lines are heard from the start: what a line
  // waits for may be logged while earlier lines run.
  std::vector<std::pair<std::string, int>> texts;
  // The min turns a missing line break into the script's end; the next start then lies past the
  // end and the loop stops.
  for (size_t at = 0; at <= script.size();) {
    size_t end = std::min(script.find('\n', at), script.size());
    auto words = split(script.substr(at, end - at));
    // Each text is listed once even if several lines wait for it. They share one count, from which
    // each met wait takes one.
    if (words.size() >= 2 && words[0] == "wait-for-log" &&
        std::ranges::find(texts, words[1], &std::pair<std::string, int>::first) == texts.end()) {
      texts.emplace_back(words[1], 0);
    }
    at = end + 1;
  }
  // Puts the former log sink back however run ends, be it at the last line, a failure or a stop.
  // The installed sink owns a share of the watch, so a line being heard on another thread at that
  // moment still has one to work with.
  struct Unwatch {
    std::shared_ptr<LogWatch>& watch;
    ~Unwatch() {
      if (watch) setLogSink(watch->previous);
      watch.reset();
    }
  } unwatch{logWatch_};
  if (!texts.empty()) {
    logWatch_ = std::make_shared<LogWatch>();
    std::lock_guard lock(logWatch_->mutex);  // a line logged meanwhile waits for `previous`
    logWatch_->texts = std::move(texts);
    logWatch_->previous = setLogSink([watch = logWatch_](std::string_view line) { watch->hear(line); });
  }
  int lineNo = 0;
  size_t pos = 0;
  while (pos <= script.size()) {
    size_t end = script.find('\n', pos);
    if (end == std::string_view::npos) end = script.size();
    std::string_view line = script.substr(pos, end - pos);
    pos = end + 1;
    ++lineNo;
    // In a script with CR LF line ends, the last word would otherwise keep the CR, and "wait 1"
    // would fail because its number does not parse.
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    bool quotesOk = true;
    auto words = split(line, &quotesOk);
    // Blank lines and comments are skipped after lineNo was raised, so a reported number matches
    // the line in the script's text.
    if (words.empty() || words[0].starts_with("#")) {
      if (end == script.size()) break;
      continue;
    }
    // Asked before each command, so a stop between two lines prevents the next one from starting.
    if (shouldStop_ && shouldStop_()) {
      result.ok = false;
      result.line = lineNo;
      result.error = "stopped";
      return result;
    }
    // The updates before a command let it see views in their current state; those after it put its
    // effects in place for the next line or for whoever looks after the run.
    runViewUpdates();
    // With an unclosed quote the command is not run at all, since its words may not be the ones
    // meant.
    if (!quotesOk || !command(words, result)) {
      result.ok = false;
      result.line = lineNo;
      if (!quotesOk) result.error = "a quote is not closed";
      return result;
    }
    runViewUpdates();
    if (end == script.size()) break;
  }
  return result;
}

// Runs one line whose words are w, with the command's name first, so w must not be empty. On
// failure it returns false with the error set, and run adds the line number. Log lines and
// snapshot paths gathered before a failure stay in the result.
bool ScriptedSession::command(const std::vector<std::string>& w, Result& result) {
  const std::string& name = w[0];
  auto fail = [&](std::string error) {
    result.error = std::move(error);
    return false;
  };
  std::vector<double> n;
  // Reads the words from index `from` on into n and fails on a wrong count or a value beyond
  // kMaxMagnitude. For tap, numbers(1, 2, 1) accepts three or four words; X, Y and TAPS become
  // n[0], n[1] and n[2].
  auto numbers = [&](size_t from, size_t required, size_t optional) {
    n.clear();
    if (w.size() < from + required || w.size() > from + required + optional) return false;
    for (size_t i = from; i < w.size(); ++i) {
      double v = 0;
      if (!number(w[i], v) || std::fabs(v) > kMaxMagnitude) return false;
      n.push_back(v);
    }
    return true;
  };
  // Takes the pair that starts at index i of n, so in a drag point(0) is the start and point(2)
  // the end.
  auto point = [&](size_t i) { return Point{static_cast<float>(n[i]), static_cast<float>(n[i + 1])}; };
  const std::string badTaps = "TAPS must be a whole number from 1 to " + std::to_string(kMaxTaps);
  const std::string badSeconds = "SECONDS must be from 0 to " + std::to_string(static_cast<int>(kMaxSeconds));
  const std::string badSteps = "STEPS must be a whole number from 1 to " + std::to_string(kMaxSteps);
  auto secondsAt = [&](size_t i, double otherwise) { return n.size() > i ? n[i] : otherwise; };
  // Falls back to 10 steps. The cast relies on the branch having checked the number with whole
  // first.
  auto stepsAt = [&](size_t i) { return n.size() > i ? static_cast<int>(n[i]) : 10; };
  TouchInjector fingers;
  if (name == "tap") {
    if (!numbers(1, 2, 1)) return fail("tap X Y [TAPS]");
    if (n.size() > 2 && !whole(n[2], 1, kMaxTaps)) return fail(badTaps);
    auto window = Window::keyWindow();
    // Asks beforehand whether anything takes the touch, so a tap into nothing fails its line. The
    // other gestures given by coordinates are sent without this question.
    if (!window || !window->hitTest(window->convertPointFrom(point(0), nullptr), nullptr)) {
      return fail("nothing takes the touch at " + pointText(point(0)));
    }
    fingers.tap(point(0), n.size() > 2 ? static_cast<int>(n[2]) : 1);
  } else if (name == "long-press") {
    if (!numbers(1, 2, 1)) return fail("long-press X Y [SECONDS]");
    if (!seconds(secondsAt(2, 0.6))) return fail(badSeconds);
    fingers.longPress(point(0), secondsAt(2, 0.6));
  } else if (name == "drag") {
    if (!numbers(1, 4, 2)) return fail("drag X1 Y1 X2 Y2 [SECONDS] [STEPS]");
    if (!seconds(secondsAt(4, 0.3))) return fail(badSeconds);
    if (n.size() > 5 && !whole(n[5], 1, kMaxSteps)) return fail(badSteps);
    fingers.drag(point(0), point(2), secondsAt(4, 0.3), stepsAt(5));
  } else if (name == "swipe") {
    if (!numbers(1, 4, 0)) return fail("swipe X1 Y1 X2 Y2");
    fingers.swipe(point(0), point(2));
  } else if (name == "pinch") {
    // The count is checked first, so n[2] and n[3] exist when they are read. Both distances must
    // be above 0.
    if (!numbers(1, 4, 2) || n[2] <= 0 || n[3] <= 0) return fail("pinch X Y FROM TO [SECONDS] [STEPS]");
    if (!seconds(secondsAt(4, 0.3))) return fail(badSeconds);
    if (n.size() > 5 && !whole(n[5], 1, kMaxSteps)) return fail(badSteps);
    fingers.pinch(point(0), static_cast<float>(n[2]), static_cast<float>(n[3]), secondsAt(4, 0.3), stepsAt(5));
  } else if (name == "wait") {
    if (!numbers(1, 1, 0)) return fail("wait SECONDS");
    if (!seconds(n[0])) return fail(badSeconds);
    // A plain wait returns no useful answer, so a stop has to be asked for separately.
    waitUntil(n[0], {});
    if (stopRequested()) return fail("stopped");
  } else if (name == "wait-for" || name == "wait-for-gone") {
    const bool gone = name == "wait-for-gone";
    if (w.size() < 2 || w.size() > 3 || (w[1] == "id:")) return fail(name + " TEXT|id:ID [SECONDS]");
    double limit = kDefaultWaitFor;
    // The word is parsed straight into limit, which keeps its default when the line gives no
    // seconds.
    if (w.size() == 3 && (!number(w[2], limit) || !seconds(limit))) return fail(badSeconds);
    const bool byId = w[1].starts_with("id:");
    const std::string wanted = byId ? w[1].substr(3) : w[1];
    // Shown, and at rest unless only its going away matters.
    auto shown = [&] {
      auto window = Window::keyWindow();
      if (byId) {
        auto view = findIdentifier(window, wanted);
        return view && (gone || atRest(*view));
      }
      auto found = findText(window, wanted);
      return found && found->view->isShownWithSuperviews() && (gone || atRest(*found->view));
    };
    // For wait-for, gone is false and this waits until shown() is true; for wait-for-gone it waits
    // until shown() is false. A view that was never there therefore meets wait-for-gone at once.
    if (!waitUntil(limit, [&] { return shown() != gone; })) {
      if (stopRequested()) return fail("stopped");
      if (gone) return fail("\"" + wanted + "\" is still shown after " + format("%g", limit) + " s");
      return fail((byId ? "no view with the identifier \"" : "nothing shows \"") + wanted + "\" after " +
                  format("%g", limit) + " s");
    }
  } else if (name == "wait-for-log") {
    if (w.size() < 2 || w.size() > 3) return fail("wait-for-log TEXT [SECONDS]");
    double limit = kDefaultWaitFor;
    if (w.size() == 3 && (!number(w[2], limit) || !seconds(limit))) return fail(badSeconds);
    if (!logWatch_ || !waitUntil(limit, [&] { return logWatch_->heard(w[1]); })) {
      if (stopRequested()) return fail("stopped");
      return fail("no log line holds \"" + w[1] + "\" after " + format("%g", limit) + " s");
    }
    // Looking does not lower the count, however often the wait polls; only a wait that was met
    // uses up a line.
    logWatch_->take(w[1]);
  } else if (name == "scroll-to") {
    if (w.size() != 2 || w[1] == "id:") return fail("scroll-to TEXT|id:ID");
    if (!scrollTo(w[1])) return fail("nothing scrolls to \"" + w[1] + "\"");
  } else if (name == "wait-for-page") {
    if (w.size() < 3 || w.size() > 4) return fail("wait-for-page SCRIPT ANSWER [SECONDS]");
    double limit = kDefaultWaitFor;
    if (w.size() == 4 && (!number(w[3], limit) || !seconds(limit))) return fail(badSeconds);
    // Without a web view at the start the line fails at once instead of using up its time.
    if (!frontWebView(Window::keyWindow())) return fail("no web view is shown");
    std::string last;
    auto answered = [&] {
      auto web = frontWebView(Window::keyWindow());
      // A web view that vanishes during the wait counts as not answered yet, so another may still
      // take its place.
      if (!web) return false;
      // The script is evaluated at each look, about 200 times in 10 s on a manual clock, so it
      // should bear being repeated. The last answer is kept for the error message.
      last = web->stringByEvaluatingJavaScriptFromString(w[1]);
      return last == w[2];
    };
    if (!waitUntil(limit, answered)) {
      if (stopRequested()) return fail("stopped");
      return fail("the page answers \"" + last + "\", not \"" + w[2] + "\", after " + format("%g", limit) + " s");
    }
  } else if (name == "save-page") {
    if (w.size() != 3 || w[2].empty()) return fail("save-page SCRIPT NAME");
    const std::string& file = w[2];
    // Only a plain file name passes: a/b fails on the separator, and .. fails on its leading dot.
    if (file.find('/') != std::string::npos || file.find('\\') != std::string::npos || file.starts_with(".")) {
      return fail("a saved answer's name may not leave the snapshot folder");
    }
    auto web = frontWebView(Window::keyWindow());
    if (!web) return fail("no web view is shown");
    const std::string answer = web->stringByEvaluatingJavaScriptFromString(w[1]);
    // An empty answer fails before anything is written, so it leaves no empty file behind.
    if (answer.empty()) return fail("the page answers nothing to " + w[1]);
    files::makeDirs(folder_);
    const std::string path = files::join(folder_, file);
    if (!files::atomicWrite(path, answer)) return fail("cannot write " + path);
    result.log.push_back("saved " + path);
  } else if (name == "http-get") {
    if (w.size() < 2 || w.size() > 3) return fail("http-get URL [SECONDS]");
    double limit = kDefaultWaitFor;
    // No time-out at all is no choice here.
    if (w.size() == 3 && (!number(w[2], limit) || !seconds(limit) || limit == 0)) {
      return fail("http-get SECONDS must be above 0 (and at most 600)");
    }
    std::optional<HttpResult> reply = httpGet(w[1], limit);
    if (!reply)
      return fail(stopRequested() ? "stopped" : "no reply from " + w[1] + " after " + format("%g", limit) + " s");
    if (reply->error) return fail("no reply from " + w[1] + ": " + reply->error->message);
    // Falls back to the raw bytes when the body cannot be given as text.
    const std::string body = reply->response.text().value_or(reply->response.body);
    // Logged before the status is judged, so the body of a 404 is in the log as well as in the
    // error.
    result.log.push_back(format("http-get %s: %d %s", w[1].c_str(), reply->response.status, body.c_str()));
    if (reply->response.status < 200 || reply->response.status > 299) {
      return fail(format("%s answers %d: %s", w[1].c_str(), reply->response.status, body.c_str()));
    }
  } else if (name == "page-answer-once" || name == "page-fetch") {
    const bool answer = name == "page-answer-once";
    // page-answer-once needs a script and a text, page-fetch only a URL, hence the two word
    // counts.
    if (w.size() != (answer ? 3u : 2u)) return fail(answer ? "page-answer-once SCRIPT TEXT" : "page-fetch URL");
    auto web = frontWebView(Window::keyWindow());
    if (!web) return fail("no web view is shown");
    auto page = web->recordingPage();
    if (!page) return fail("the web view's page is not the platform's own");
    if (answer) {
      // Only queues the answer; the page hands it over at the next evaluation of exactly this
      // script.
      page->answerOnce(w[1], w[2]);
    } else {
      page->fetch(w[1]);
    }
  } else if (name == "wait-for-script") {
    if (w.size() < 2 || w.size() > 3) return fail("wait-for-script SCRIPT [SECONDS]");
    double limit = kDefaultWaitFor;
    if (w.size() == 3 && (!number(w[2], limit) || !seconds(limit))) return fail(badSeconds);
    auto given = [&] {
      auto web = frontWebView(Window::keyWindow());
      auto page = web ? web->recordingPage() : nullptr;
      if (!page) return false;
      auto scripts = page->scripts();
      // The page's record goes back to its beginning, so a script it was given before this line
      // also meets the wait.
      return std::find(scripts.begin(), scripts.end(), w[1]) != scripts.end();
    };
    if (!waitUntil(limit, given)) {
      if (stopRequested()) return fail("stopped");
      return fail("no shown page was given \"" + w[1] + "\" after " + format("%g", limit) + " s");
    }
  } else if (name == "tap-text") {
    if (w.size() != 2) return fail("tap-text TEXT");
    auto found = findText(Window::keyWindow(), w[1]);
    if (found) {
      // Looking may bring a page's picture that shows the text; the finger
      // goes down on it once it is drawn, as a person's would.
      runViewUpdates();
      // Looked up a second time because the updates may have moved, replaced or removed the view
      // found first.
      found = findText(Window::keyWindow(), w[1]);
    }
    if (!found || !found->view->isShownWithSuperviews()) return fail("nothing shows \"" + w[1] + "\"");
    // The target is widened to the control or cell around the text, but the finger still goes to
    // the middle of the text itself.
    if (!tapTarget(touchTarget(found->view), found->view->convertPoint(found->rect.center(), nullptr), result)) {
      return false;
    }
  } else if (name == "tap-id") {
    if (w.size() != 2) return fail("tap-id ID");
    auto view = findIdentifier(Window::keyWindow(), w[1]);
    if (!view) return fail("no shown view has the identifier \"" + w[1] + "\"");
    // Here the named view itself is the target, touched at its centre; a view in front of that
    // point makes the line fail.
    if (!tapTarget(view, view->convertPoint(view->bounds().center(), nullptr), result)) return false;
  } else if (name == "type") {
    if (w.size() != 2) return fail("type TEXT");
    auto responder = Responder::firstResponder();
    // The text goes to whatever is first responder, so a script first taps the field. With no
    // first responder both casts give null and the line fails.
    if (auto web = std::dynamic_pointer_cast<WebView>(responder)) {
      web->insertText(w[1]);
    } else if (auto field = std::dynamic_pointer_cast<TextField>(responder)) {
      field->insertText(w[1]);
    } else {
      return fail("no text field is being edited");
    }
  } else if (name == "alert-tap") {
    if (w.size() != 2) return fail("alert-tap INDEX|TITLE");
    auto alert = AlertView::topAlert();
    if (!alert) return fail("no alert is shown");
    double index = 0;
    // A word that reads as a number is taken as an index, so a button titled "2" cannot be named
    // by its title. With two buttons, 0 and 1 pass and 2 fails.
    if (number(w[1], index)) {
      if (!whole(index, 0, alert->numberOfButtons() - 1)) return fail("the alert has no button " + w[1]);
      alert->tapButton(static_cast<int>(index));
    } else if (!alert->tapButton(w[1])) {
      return fail("the alert has no button \"" + w[1] + "\"");
    }
  } else if (name == "snapshot") {
    if (w.size() != 2 || w[1].empty()) return fail("snapshot NAME");
    std::string file = w[1];
    if (file.find('/') != std::string::npos || file.find('\\') != std::string::npos || file.starts_with(".")) {
      return fail("a snapshot name may not leave the snapshot folder");
    }
    // Both home and home.png end up as home.png.
    if (!file.ends_with(".png")) file += ".png";
    auto window = Window::keyWindow();
    if (!window) return fail("no window to snapshot");
    files::makeDirs(folder_);
    std::string path = files::join(folder_, file);
    if (!window->writeWindowSnapshot(path)) return fail("cannot write " + path);
    result.snapshots.push_back(path);
    result.log.push_back("snapshot " + path);
  } else if (name == "expect-text") {
    if (w.size() != 2) return fail("expect-text TEXT");
    // The expect commands look once and do not wait; a text that is still to come needs a wait-for
    // line before.
    auto found = findText(Window::keyWindow(), w[1]);
    if (!found || !found->view->isShownWithSuperviews()) return fail("nothing shows \"" + w[1] + "\"");
  } else if (name == "expect-no-text") {
    if (w.size() != 2) return fail("expect-no-text TEXT");
    auto found = findText(Window::keyWindow(), w[1]);
    if (found && found->view->isShownWithSuperviews()) {
      return fail(describeView(*found->view) + " shows \"" + w[1] + "\"");
    }
  } else if (name == "expect-whole") {
    if (w.size() != 2) return fail("expect-whole TEXT");
    auto window = Window::keyWindow();
    auto web = frontWebView(window);
    // A missing web view, a hidden one and a page without the text all end in the same error.
    auto inDocument = web && web->isShownWithSuperviews() ? web->documentRectOfText(w[1]) : std::nullopt;
    if (!inDocument) return fail("no shown page holds \"" + w[1] + "\"");
    // The document lies on the scroll view's content at the origin; what
    // shows is the scroll view's bounds, as far as the window goes.
    const ScrollView& scroller = *web->scrollView();
    const Rect shown = scroller.convertRect(scroller.bounds(), window.get()).intersection(window->bounds());
    // Both rects are in window coordinates now. If the page shows y 64 to 480 and is not scrolled,
    // a text at 400 to 430 in the document lies at 464 to 494 in the window and fails, being cut
    // off at the bottom.
    const Rect text = scroller.convertRect(*inDocument, window.get());
    if (!shown.contains(text)) {
      return fail(format("\"%s\" spans y %g to %g in the window, its page shows y %g to %g", w[1].c_str(),
                         static_cast<double>(text.minY()), static_cast<double>(text.maxY()),
                         static_cast<double>(shown.minY()), static_cast<double>(shown.maxY())));
    }
  } else if (name == "expect-id") {
    if (w.size() != 2) return fail("expect-id ID");
    if (!findIdentifier(Window::keyWindow(), w[1])) return fail("no shown view has the identifier \"" + w[1] + "\"");
  } else if (name == "expect-alert") {
    if (w.size() != 2) return fail("expect-alert TITLE");
    auto alert = AlertView::topAlert();
    // Only the top-most alert is compared, so one with this title beneath another does not count.
    if (!alert || alert->title() != w[1]) return fail("no alert \"" + w[1] + "\" on top");
  } else if (name == "app") {
    if (w.size() != 2) return fail("app resign|background|foreground|active|memory-warning");
    Application& app = Application::shared();
    if (w[1] == "resign") {
      app.resignActive();
    } else if (w[1] == "background") {
      app.enterBackground();
    } else if (w[1] == "foreground") {
      app.enterForeground();
    } else if (w[1] == "active") {
      app.becomeActive();
    } else if (w[1] == "memory-warning") {
      app.receiveMemoryWarning();
    } else {
      return fail("app resign|background|foreground|active|memory-warning");
    }
  } else if (name == "open-url") {
    if (w.size() != 2) return fail("open-url URL");
    bool handled = Application::shared().openURLFromOutside(w[1]);
    // A URL the application does not handle is no failure; the log tells which it was.
    result.log.push_back(std::string("open-url ") + (handled ? "handled" : "not handled"));
  } else if (name == "log") {
    std::string text;
    // The words are joined by single blanks, so quotes and runs of blanks are lost: log a "b c"
    // gives a b c.
    for (size_t i = 1; i < w.size(); ++i) text += (i > 1 ? " " : "") + w[i];
    result.log.push_back(text);
  } else {
    return fail("unknown command \"" + name + "\"");
  }
  return true;
}

}  // namespace pf
