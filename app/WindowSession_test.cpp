// juyue_window_session: juyue --window driven by a person's mouse and
// keyboard, as the X server delivers them (the X test extension), on a
// private Xvfb.
//
//   juyue_window_session JUYUE DEMO_SERVER HOME FIRST_SCRIPT WINDOW_SCRIPT
//   juyue_window_session JUYUE DEMO_SERVER HOME FIRST_SCRIPT --close-against-signal
//
// The second form plays only closes, each against SIGTERM at the same
// moment of a twin launch, while the mall's page loads and while the
// engine starts (closeAgainstSignal below).
//
// It starts the demo servers on loopback, plays FIRST_SCRIPT headless on a
// fresh HOME (the first launch), then starts `juyue --window` on the same
// home with WINDOW_SCRIPT. That script checks what the events did; each
// step waits for the script's "ready-N" snapshot before it acts, so the two
// never race:
//   (start)  the window shows its first frame, not a black one, before the
//            web engine is ready
//   ready-1  Escape, which dismisses the update alert
//   ready-2  F5, then the X server's picture of the window is compared with
//            the snapshot F5 wrote; a click on the quotes tab's label
//   ready-3  a click on the home tab
//   ready-4  a drag that turns the wheel, then a click, trembling by a
//            pixel, where the user centre's entry stands only once the
//            wheel has turned
//   ready-5  five wheel notches over the "沪深" page move it (the X
//            server's pictures show it moved up) and six bring it back;
//            a click on the gainers' "more"
//   ready-6  two drags up their ranked list (the script then waits for
//            rows the first screen does not reach)
//   ready-7  Escape, which leaves the list by its back item
//   ready-8  digits typed into the search's stock-code keypad (the script
//            then waits for the field's text and the matching rows)
//   ready-9  on the stock's landscape K-line chart, Ctrl + wheel three
//            notches in (the X server's pictures must show fewer, wider
//            bars) and three out (more again, as three steps out give);
//            F5; then Escape, which leaves the chart by its own back
//   ready-10 Escape, which leaves the stock detail by its own back
//   ready-11 Escape, which leaves the search by its 取消
//   ready-1  (also) right after Escape, while the web engine starts and
//            its pages load: clicks on the tab bar's labels, each taken,
//            ending on 我的聚岳
//   ready-usercentre five wheel notches down the user centre's page and
//            five up, each taken; five down again, then Escape, which takes
//            the page's way back to the first screen
//   ready-12 on the mall's page, wheel notches that scroll it to its end
//            (its way back out of the window), then Escape, which takes
//            the page's way back to the first screen
//   ready-13 a flick of the wheel released 20 ms after its last motion: the
//            X server's pictures show its coast frame by frame (not in one
//            jump); then the close button at the end of a drag (what a
//            window manager sends)
// juyue must then end with status 0. Then, the firm's servers up and the
// engine on, 32 launches each closed at an odd moment (the update alert up
// or fading, 0.05-1.5 s after a click on 我的聚岳, in a witness call, right
// after a drag, the session itself in a wait, waiting for a text while the
// engine's pages load or waiting for a page's slow answer, a module's page
// loading just after it opened), first on a
// quiet machine and then with a busy loop on every core: each close must
// end the process with status 0 within a bound, and juyue must start no
// process (a web process) once it has taken the close (when the window
// went, when the process ended and what it started after the close are
// printed). Then,
// without a script and with the firm's servers out of reach, 20 launches
// of `juyue --window` each closed in the middle or at the end of a wheel
// drag (with its fling playing) must each end the process, and so must 8
// launches each closed 0.3 s after a click on "我的聚岳" (the user centre's
// web module loading). The pictures stay in HOME/snapshots: the script's,
// window-N.png (F5), and the X server's x-*.png.
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <iostream>
#include <string>
#include <thread>
#include <vector>

#include "platform/foundation/Files.h"
#include "platform/ui/Image.h"
#include "platform/window/testing/ChildProcess.h"
#include "platform/window/testing/XTestInput.h"

namespace {

using Clock = std::chrono::steady_clock;

[[noreturn]] void fail(const std::string& why) {
  std::cerr << "juyue_window_session: " << why << std::endl;
  std::exit(1);
}

// A failure of juyue's, with the end of its output: CI keeps only what the
// test printed.
[[noreturn]] void failWithOutput(const std::string& why, const std::string& output) {
  std::cerr << "the end of juyue's output (" << output << "):\n" << pf::testing::tail(output) << std::endl;
  fail(why + " (juyue's output: " + output + ")");
}

using pf::testing::pause;
using pf::testing::spawn;
using pf::testing::startBusyLoops;
using pf::testing::stopBusyLoops;
using pf::testing::waitFor;
using pf::testing::within;

// "0.25 s".
std::string secondsText(double seconds) {
  char text[32];
  std::snprintf(text, sizeof text, "%.2f s", seconds);
  return text;
}

// Whether a pixel is a candle's (or its volume bar's) red or green, and
// which: 1 red, 2 green, 0 neither.
int candleColour(uint32_t pixel) {
  const int r = static_cast<int>((pixel >> 16) & 0xffu), g = static_cast<int>((pixel >> 8) & 0xffu),
            b = static_cast<int>(pixel & 0xffu);
  if (r > 150 && g < 110 && b < 110) return 1;
  if (g > 110 && r < 110 && b < 130 && g - b > 40) return 2;
  return 0;
}

// How many K-line bars a picture shows: along each line of pixels, the
// runs of one candle colour; the line that crosses the most is the one just
// above the volume bars' base, which every bar reaches. Lines go both ways,
// so a chart turned a quarter (landscape) counts as well.
int barsShown(const pf::Image& picture) {
  const int w = picture.pixelWidth(), h = picture.pixelHeight();
  const auto& px = picture.pixels();
  const auto runs = [&](int count, const auto& at) {
    int n = 0, last = 0;
    for (int i = 0; i < count; ++i) {
      const int c = candleColour(at(i));
      if (c != 0 && c != last) ++n;
      last = c;
    }
    return n;
  };
  int most = 0;
  for (int y = 0; y < h; ++y) {
    most = std::max(most, runs(w, [&](int x) { return px[static_cast<size_t>(y) * w + x]; }));
  }
  for (int x = 0; x < w; ++x) {
    most = std::max(most, runs(h, [&](int y) { return px[static_cast<size_t>(y) * w + x]; }));
  }
  return most;
}

// A person's click and drag, at a person's pace.
void click(pf::testing::XTestInput& person, pf::Point p) {
  person.moveTo(p);
  pause(0.05);
  person.button(true);
  pause(0.08);
  person.button(false);
}

// A click whose hand moves by a pixel between press and release.
void trembleClick(pf::testing::XTestInput& person, pf::Point p, float scale) {
  person.moveTo(p);
  pause(0.05);
  person.button(true);
  pause(0.04);
  person.moveTo({p.x + 1 / scale, p.y});
  pause(0.04);
  person.button(false);
}

void drag(pf::testing::XTestInput& person, pf::Point from, pf::Point to, double seconds, int steps) {
  person.moveTo(from);
  person.button(true);
  for (int i = 1; i <= steps; ++i) {
    pause(seconds / steps);
    const float k = static_cast<float>(i) / static_cast<float>(steps);
    person.moveTo({from.x + (to.x - from.x) * k, from.y + (to.y - from.y) * k});
  }
  pause(0.05);
  person.button(false);
}

// The wheel's centre on the first screen, and a point on a circle round it.
constexpr pf::Point kWheelCentre{260, 240};
pf::Point aroundWheel(double angle, double radius) {
  return {static_cast<float>(kWheelCentre.x + radius * std::cos(angle)),
          static_cast<float>(kWheelCentre.y + radius * std::sin(angle))};
}
// Where the mall's entry stands once the drag below turned the wheel.
constexpr pf::Point kMallEntry{173, 199};
// The part of the window where the wheel's entries pass.
constexpr pf::Rect kWheelArea{140, 90, 180, 300};

bool sameImage(const pf::ImagePtr& a, const pf::ImagePtr& b) {
  return a && b && pf::testing::differingShare(*a, *b, 0) == 0;
}

// Whether a picture is mostly black, as a window with nothing drawn in it.
bool mostlyBlack(const pf::Image& picture) {
  size_t black = 0;
  for (uint32_t pixel : picture.pixels()) black += (pixel & 0xffffffu) == 0;
  return black * 2 > picture.pixels().size();
}

// How a launch ended after the person closed its window (or a signal
// came).
struct End {
  double seconds = -1;  // after the close; -1: still running at the bound
  int status = -1;
  double gone = -1;   // when its window was seen gone (-1: never)
  double taken = -1;  // when juyue was seen to have taken the close (-1: never)
  // The processes it started after the close (a web process is "juyue"
  // until its program starts), with when each was first seen.
  std::vector<std::pair<pf::testing::ChildOf, double>> started;
  std::string startedText() const { return startedAfter(-1); }
  // Those first seen in a later look than the one at `moment` (all when it
  // is -1): started after it.
  std::string startedAfter(double moment) const {
    return startedWhere([moment](double at) { return at > moment; });
  }
  // Those not seen in a look before the one at `moment`: they may have
  // started after it.
  std::string startedFrom(double moment) const {
    return startedWhere([moment](double at) { return at >= moment; });
  }

 private:
  std::string startedWhere(const std::function<bool(double)>& counted) const {
    std::string text;
    for (const auto& [child, at] : started) {
      if (!counted(at)) continue;
      text += " " + child.name + " (" + std::to_string(static_cast<int>(at * 1000)) + " ms)";
    }
    return text;
  }
};

// Closes `app` (`close`, at once after the children it has were noted) and
// watches it for up to `bound` seconds: when it ended and with what, when
// its window went (`windowGone`, when given), when it had taken the close
// (`closeTaken`, when given; looked at before its children, so a child
// first seen in a later look came after) and what it started meanwhile.
// The end is timed by a thread of its own that waits for it: the looks
// take a while on a busy machine, and more of them for a close than for a
// signal.
End watchEnd(pid_t app, double bound, const std::function<void()>& close,
             const std::function<bool()>& windowGone = nullptr, const std::function<bool()>& closeTaken = nullptr) {
  std::vector<pid_t> before;
  for (const auto& child : pf::testing::childrenOf(app)) before.push_back(child.pid);
  End end;
  const auto closed = Clock::now();
  const auto since = [closed] { return std::chrono::duration<double>(Clock::now() - closed).count(); };
  // Left to be reaped below.
  auto endedAt = std::make_shared<std::atomic<double>>(-1);
  std::thread([app, endedAt, since] {
    siginfo_t info{};
    while (waitid(P_PID, static_cast<id_t>(app), &info, WEXITED | WNOWAIT) < 0 && errno == EINTR) {
    }
    *endedAt = since();
  }).detach();
  close();
  for (;;) {
    const double t = since();
    if (t > bound) return end;
    if (end.gone < 0 && windowGone && windowGone()) end.gone = t;
    if (end.taken < 0 && closeTaken && closeTaken()) end.taken = t;
    for (const auto& child : pf::testing::childrenOf(app)) {
      if (std::find(before.begin(), before.end(), child.pid) != before.end()) continue;
      auto seen = std::find_if(end.started.begin(), end.started.end(),
                               [&](const auto& started) { return started.first.pid == child.pid; });
      if (seen == end.started.end()) {
        end.started.emplace_back(child, t);
      } else {
        seen->first.name = child.name;
      }
    }
    int raw = 0;
    if (*endedAt >= 0 && waitpid(app, &raw, WNOHANG) == app) {
      end.seconds = *endedAt;
      end.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : 128 + WTERMSIG(raw);
      return end;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
}

double median(std::vector<double> values) {
  if (values.empty()) return -1;
  std::sort(values.begin(), values.end());
  const size_t n = values.size();
  return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

// What juyue says the moment it takes a close (from the thread that sees
// it): the run loop asked to stop, the waits for the engine cut short.
constexpr const char* kCloseTaken = "window: closed: the run loop stops and the waits for the engine are cut short";

// Pairs of launches, each brought by its script to "ready-close" and then
// by the person to the same moment (`moment`, given juyue's output and the
// pair's delay), where the person closes the window of one and juyue gets
// SIGTERM in the other, in turns which goes first. The moment says whether
// the launch is in the case the series is about: each kind of end is judged
// over the launches that were, and a series has pairs again (as many as it
// has at most) while one kind has fewer of them than it has pairs.
struct PairSeries {
  std::string name;
  std::string tag;  // of its files
  std::string script;
  bool loaded;                 // a busy loop on every core meanwhile
  std::vector<double> delays;  // one pair each
  // Brings the launch to the moment of the close or the signal; whether
  // that is the series' case. It may hold juyue there (SIGSTOP), to be let
  // go as the close or the signal is sent (`held`).
  std::function<bool(pf::testing::XTestInput&, const std::string& output, double delay, pid_t app, bool& held)> moment;
};

// Closes against SIGTERM at the same moments of twin launches. A close is
// judged by what it decides, each one: juyue says that it took it (the run
// loop asked to stop, the waits for the engine cut short) within 0.25 s of
// the close sent (1 s with a busy loop on every core), ends with status 0,
// its window goes, and it starts no process once it has taken it. And by the ends over repeated pairs: taken as the
// signal is, the closes' median end is within one and a half times SIGTERM's (and never less than a tenth of a second
// more: on a quiet machine that is the noise of a process's end). One end against another tells a busy moment of the
// machine from a close taken late no better than a coin. Each end is timed from the moment the close or the signal was
// sent; the times are printed.
//
// The series, six or five pairs each (a busy machine spreads single ends
// over hundreds of milliseconds): the mall's page loading, 0.1-0.5 s after
// a click on 商城 (through the X server, as a person clicks), quiet; the
// same 0.3 s after the click with a busy loop on every core; and, with a
// busy loop on every core, 商城 clicked right after the launch, as soon as
// the update alert has gone, the engine not started yet: juyue is held
// (stopped) as it says the engine's start begins, and the close or the
// signal is sent into that start (in WebKit's own, which nothing can cut
// short) as juyue is let go, so that each pair is taken in the same state
// on a fast machine as on a slow one.
int closeAgainstSignal(const std::string& juyue, const std::string& home, pid_t servers) {
  const std::string dir = pf::files::join(home, "close-against-signal");
  pf::files::makeDirs(dir);
  const auto scriptFile = [&](const std::string& name, const std::string& text) {
    const std::string path = pf::files::join(dir, name + ".txt");
    if (!pf::files::atomicWrite(path, text)) fail("cannot write " + path);
    return path;
  };
  // The wheel turned so that 商城 stands at kMallEntry.
  const std::string mallLoading = scriptFile("mall",
                                             "wait-for 升级提示 60\nalert-tap 暂不安装\nwait-for id:wheel.entry1 60\n"
                                             "wait-for-log \"the web engine started\" 240\n"
                                             "drag 250 370 130 250 1 20\n"
                                             "wait-for id:wheel.entry1 60\n"
                                             "snapshot ready-close\n");
  const auto clickMall = [](pf::testing::XTestInput& person, const std::string&, double delay, pid_t, bool&) {
    click(person, kMallEntry);
    pause(delay);
    return true;
  };
  const std::string alertGone = scriptFile("alert-gone",
                                           "wait-for 升级提示 60\nalert-tap 暂不安装\nwait-for-gone 升级提示 60\n"
                                           "snapshot ready-close\n");
  const auto said = [](const std::string& output, const char* line) {
    return pf::files::read(output).value_or("").find(line) != std::string::npos;
  };
  // Where 商城 stands once the wheel has come to rest after the launch.
  constexpr pf::Point kMallAtRest{207, 312};
  // 商城 clicked right after the update alert, the engine not started yet
  // (the wheel may still be turning to its rest and take the click); juyue
  // held as soon as it says the engine's start begins, and let go as the
  // close or the signal is sent, so that it comes in that start however
  // fast the machine starts the engine. In the case: held in the start.
  const auto whileTheEngineStarts = [&](pf::testing::XTestInput& person, const std::string& output, double, pid_t app,
                                        bool& held) {
    const bool notStarted = !said(output, "the web engine started");
    click(person, kMallAtRest);
    const auto deadline = Clock::now() + std::chrono::seconds(60);
    while (!said(output, "webengine: starting") && Clock::now() < deadline) pause(0.001);
    held = kill(app, SIGSTOP) == 0;
    return held && notStarted && said(output, "webengine: starting") && !said(output, "the web engine started");
  };
  const PairSeries series[] = {
      {"quiet, the mall's page loading", "mall", mallLoading, false, {0.1, 0.2, 0.3, 0.3, 0.4, 0.5}, clickMall},
      {"with a busy loop on every core, the mall's page loading",
       "loaded-mall",
       mallLoading,
       true,
       {0.3, 0.3, 0.3, 0.3, 0.3, 0.3},
       clickMall},
      {"with a busy loop on every core, the engine starting",
       "loaded-starting",
       alertGone,
       true,
       {-1, -1, -1, -1, -1},
       whileTheEngineStarts},
  };
  bool failed = false;
  for (const PairSeries& one : series) {
    std::vector<pid_t> busy;
    if (one.loaded) busy = startBusyLoops();
    // The bound a launch must end within, whichever way it is asked.
    const double bound = one.loaded ? 30 : 10;
    // The bound a close must be taken within.
    const double takenBound = one.loaded ? 1.0 : 0.25;
    const size_t pairs = one.delays.size();
    std::vector<double> closes, signals;
    for (size_t pair = 0; pair < 2 * pairs && (pair < pairs || std::min(closes.size(), signals.size()) < pairs);
         ++pair) {
      const double delay = one.delays[pair % pairs];
      for (int side = 0; side < 2; ++side) {
        const bool close = (side + pair) % 2 == 0;
        const std::string tag = one.tag + "-" + std::to_string(pair + 1) + (close ? "-close" : "-signal");
        const std::string name =
            one.name + ", " + (close ? "close " : "SIGTERM ") +
            (delay < 0 ? std::string("as the engine's start begins") : secondsText(delay) + " after the click") + " (" +
            tag + ")";
        const std::string output = pf::files::join(dir, tag + ".log");
        const std::string shots = pf::files::join(dir, "shots-" + tag);
        const pid_t app =
            spawn({juyue, "--home", home, "--window", "--script", one.script, "--snapshots", shots, "--run-for", "600"},
                  output);
        const auto giveUp = [&](const std::string& why) {
          stopBusyLoops(busy);
          kill(app, SIGKILL);
          waitFor(app, 30);
          pf::testing::stop(servers);
          failWithOutput(name + ": " + why, output);
        };
        unsigned long id = 0;
        int width = 0, height = 0;
        std::string why;
        if (!pf::testing::windowAnnounced(app, output, id, width, height, why)) giveUp(why);
        auto person = pf::testing::XTestInput::open(id, static_cast<float>(width) / 320.0f, why);
        if (!person) giveUp(why);
        const std::string mark = pf::files::join(shots, "ready-close.png");
        const auto deadline = Clock::now() + std::chrono::seconds(one.loaded ? 240 : 120);
        while (!pf::files::exists(mark)) {
          if (Clock::now() > deadline) giveUp("its script never got ready");
          std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        bool held = false;
        const bool inCase = one.moment(*person, output, delay, app, held);
        const auto letGo = [&] {
          if (held) kill(app, SIGCONT);
        };
        const End end =
            close ? watchEnd(
                        app, bound,
                        [&] {
                          person->close();
                          letGo();
                        },
                        [&] {
                          return !person->grab({0, 0, 2, 2});
                        },
                        [&] { return pf::files::read(output).value_or("").find(kCloseTaken) != std::string::npos; })
                  : watchEnd(app, bound, [&] {
                      kill(app, SIGTERM);
                      letGo();
                    });
        const bool goneAtEnd = !person->grab({0, 0, 2, 2});
        person.reset();
        const std::string out = pf::files::read(output).value_or("");
        std::cout << name << ": ended " << end.seconds * 1000 << " ms after, status " << end.status;
        if (close) {
          std::cout << "; took the close " << end.taken * 1000 << " ms after, the window went " << end.gone * 1000
                    << " ms after";
        }
        if (out.find("webengine: not started: the application has ended") != std::string::npos) {
          std::cout << "; the close stopped the engine's start";
        } else if (out.find("the web engine started") == std::string::npos) {
          std::cout << "; the engine never started";
        }
        if (!inCase) std::cout << "; not in the series' case";
        std::cout << (end.started.empty() ? "" : "; processes started after it:" + end.startedText()) << std::endl;
        if (end.seconds < 0) giveUp("still running " + std::to_string(bound) + " s after");
        if (end.status != 0) giveUp("ended with " + std::to_string(end.status));
        if (close) {
          const auto wrong = [&](const std::string& what) {
            std::cerr << name << ": " << what << std::endl;
            failed = true;
          };
          // From the moment the close was sent: it is taken at once (the
          // bound leaves room for the looks themselves on a busy machine,
          // and for a start of the engine's processes under way, which the
          // close waits for). Once taken, no process starts: any not seen
          // before the look that found juyue saying so counts against it
          // (one forked while the close was still on its way to juyue, in
          // such a start, was seen before).
          if (end.taken < 0) wrong("juyue never said it took the close");
          if (end.taken > takenBound) {
            wrong("juyue took the close " + std::to_string(end.taken) + " s after it was sent");
          }
          if (!goneAtEnd) wrong("its window was still there at its end");
          if (const std::string late = end.taken < 0 ? end.startedText() : end.startedFrom(end.taken); !late.empty()) {
            wrong("juyue started processes once it had taken the close:" + late);
          }
        }
        if (inCase) (close ? closes : signals).push_back(end.seconds);
      }
    }
    stopBusyLoops(busy);
    if (std::min(closes.size(), signals.size()) < 3) {
      std::cerr << one.name << ": only " << closes.size() << " closes and " << signals.size()
                << " signals came in the case" << std::endl;
      failed = true;
      continue;
    }
    const double closeMedian = median(closes), signalMedian = median(signals);
    const double signalBound = std::max(1.5 * signalMedian, signalMedian + 0.1);
    std::cout << one.name << ": " << closes.size() << " closes ended juyue after " << closeMedian * 1000
              << " ms (median), " << signals.size() << " SIGTERMs after " << signalMedian * 1000 << " ms (the bound "
              << signalBound * 1000 << " ms)" << std::endl;
    if (closeMedian > signalBound) {
      std::cerr << one.name << ": the closes' median end, " << closeMedian * 1000 << " ms, is over SIGTERM's bound"
                << std::endl;
      failed = true;
    }
  }
  pf::testing::stop(servers);
  return failed ? 1 : 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 6) {
    fail("usage: juyue_window_session JUYUE DEMO_SERVER HOME FIRST_SCRIPT (WINDOW_SCRIPT | --close-against-signal)");
  }
  const std::string juyue = argv[1], server = argv[2], home = argv[3], first = argv[4], script = argv[5];
  std::string why;
  if (!pf::testing::ensurePrivateDisplay(why)) fail(why);

  const std::string snapshots = pf::files::join(home, "snapshots");
  pid_t servers = pf::testing::prepareHome(juyue, server, home, first, snapshots, why);
  if (servers < 0) fail(why);
  if (script == "--close-against-signal") return closeAgainstSignal(juyue, home, servers);
  const auto stopServers = [&] {
    pf::testing::stop(servers);
    servers = 0;
  };
  // Where the servers listen ("host=address:port,..."), for the rounds
  // that take them away.
  const std::string table = std::getenv("JUYUE_HOSTS");

  const std::string log = pf::files::join(home, "window.log");
  pid_t app = spawn({juyue, "--home", home, "--window", "--script", script, "--snapshots", snapshots}, log);
  const auto stop = [&](const std::string& message) {
    pf::testing::stop(app);
    stopServers();
    failWithOutput(message, log);
  };
  // The window juyue opened, and the person at it.
  // Null, with why, when juyue ended or stayed silent instead.
  const auto windowOf = [&](const std::string& output, float& scale,
                            std::string& why) -> std::unique_ptr<pf::testing::XTestInput> {
    unsigned long id = 0;
    int width = 0, height = 0;
    if (!pf::testing::windowAnnounced(app, output, id, width, height, why)) return nullptr;
    scale = static_cast<float>(width) / 320.0f;
    std::string failure;
    auto person = pf::testing::XTestInput::open(id, scale, failure);
    if (!person) std::cerr << failure << std::endl;
    return person;
  };
  float scale = 2;
  auto person = windowOf(log, scale, why);
  if (!person) stop(why);
  // The window at rest: two pictures in a row alike.
  const auto settle = [&] {
    pf::ImagePtr last;
    if (!within(60, [&] {
          auto now = person->grab();
          const bool same = last && now && pf::testing::differingShare(*last, *now) == 0;
          last = now;
          return same;
        })) {
      stop("the window did not come to rest");
    }
  };
  const auto readyAt = [&](const std::string& step) {
    const std::string mark = pf::files::join(snapshots, "ready-" + step + ".png");
    if (!within(90, [&] { return pf::files::exists(mark); })) stop("the session never reached ready-" + step);
    settle();
  };
  const auto ready = [&](int step) { readyAt(std::to_string(step)); };
  const auto keep = [&](const pf::ImagePtr& picture, const std::string& name) {
    if (picture) picture->writePng(pf::files::join(snapshots, name + ".png"));
  };

  // The close series: each launch's script brings juyue where the close
  // comes and snapshots "ready-close"; juyue then runs on in its run loop,
  // as it does without a script, until the person acts and closes the
  // window. The window must go at once and the process end with status 0
  // within the bound (the times are printed: on a quiet machine about
  // 1 s at most).
  const std::string closesDir = pf::files::join(home, "closes");
  pf::files::makeDirs(closesDir);
  const auto scriptFile = [&](const std::string& name, const std::string& text) {
    const std::string path = pf::files::join(closesDir, name + ".txt");
    if (!pf::files::atomicWrite(path, text)) fail("cannot write " + path);
    return path;
  };
  const std::string alertUp = scriptFile("alert", "wait-for 升级提示 60\nsnapshot ready-close\n");
  const std::string inCall = scriptFile("call",
                                        "wait-for 升级提示 60\n"
                                        "alert-tap 暂不安装\n"
                                        "wait-for id:wheel.entry1 60\n"
                                        "tap-id wheel.entry6\n"
                                        "wait-for id:lanternGate.kaiHu 60\n"
                                        "tap-id lanternGate.kaiHu\n"
                                        "wait-for 网上开户 60\n"
                                        "scroll-to 视频见证\n"
                                        "tap-text 开始视频见证\n"
                                        "wait-for 客服:您好，请将身份证正面对准摄像头 60\n"
                                        "snapshot ready-close\n");
  const pf::Point userCentreTab{267, 465};
  const auto escape = [&] {
    person->focus();
    if (!person->press("Escape")) stop("no Escape key");
  };
  struct Moment {
    std::string name;
    const std::string* script;
    std::function<void()> act;  // what the person does before the close
  };
  std::vector<Moment> moments;
  for (double d : {0.0, 0.4, 1.0, 2.5}) {
    moments.push_back({"alert up, " + secondsText(d), &alertUp, [d] { pause(d); }});
  }
  for (double d : {0.02, 0.1, 0.2, 0.35}) {
    moments.push_back({"alert fading, " + secondsText(d) + " after Escape", &alertUp, [&, d] {
                         escape();
                         pause(d);
                       }});
  }
  for (double d : {0.05, 0.2, 0.5, 0.8, 1.1, 1.5}) {
    moments.push_back({secondsText(d) + " after a click on 我的聚岳", &alertUp, [&, d] {
                         escape();
                         settle();
                         click(*person, userCentreTab);
                         pause(d);
                       }});
  }
  for (double d : {0.0, 1.5}) {
    moments.push_back({"in a witness call, " + secondsText(d), &inCall, [d] { pause(d); }});
  }
  for (int i = 0; i < 4; ++i) {
    moments.push_back({"right after a drag (" + std::to_string(i) + ")", &alertUp, [&, i] {
                         escape();
                         settle();
                         const double from = M_PI - 0.9;
                         drag(*person, aroundWheel(from, 140), aroundWheel(from + 0.5 + 0.3 * i, 140), 0.3 + 0.2 * i,
                              8 + 4 * i);
                         pause(0.02 * i);
                       }});
  }
  // The session itself still waiting, the close coming as the engine
  // starts and its pages take it one at a time: the session's wait ends
  // with the close.
  std::string launchOutput;  // of the launch under way
  const auto afterEngineStarted = [&](double d) {
    within(120, [&] {
      return pf::files::read(launchOutput).value_or("").find("the web engine started") != std::string::npos;
    });
    pause(d);
  };
  const std::string waiting = scriptFile("wait", "wait-for 升级提示 60\nsnapshot ready-close\nwait 600\n");
  const std::string waitingFor =
      scriptFile("wait-for", "wait-for 升级提示 60\nsnapshot ready-close\nwait-for 不会出现的字 600\n");
  for (double d : {0.0, 1.0, 2.4}) {
    moments.push_back({"the session in a wait, " + secondsText(d) + " after the engine started", &waiting,
                       [&, d] { afterEngineStarted(d); }});
  }
  for (double d : {0.3, 1.8, 2.4}) {
    moments.push_back({"the session waiting for a text, " + secondsText(d) + " after the engine started", &waitingFor,
                       [&, d] { afterEngineStarted(d); }});
  }
  // The session waiting for the user centre's page to answer a script
  // that keeps it busy 3 s (the close comes while the application waits
  // for the engine), the other pages still taking the engine.
  const std::string waitingForPage = scriptFile("wait-for-page",
                                                "wait-for 升级提示 60\n"
                                                "alert-tap 暂不安装\n"
                                                "tap-id tab.usercenter\n"
                                                "wait-for id:web.usercenter.back 120\n"
                                                "wait-for-page document.readyState complete 120\n"
                                                "wait-for-gone 请等待... 120\n"
                                                "snapshot ready-close\n"
                                                "wait-for-page \"(function(){var t=Date.now();"
                                                "while(Date.now()-t<3000){}return 'busy';})()\" idle 600\n");
  for (double d : {0.5, 2.0}) {
    moments.push_back({"the session waiting for a busy page, " + secondsText(d), &waitingForPage, [d] { pause(d); }});
  }
  moments.push_back({"the session waiting for a text, 0.50 s after a click on 我的聚岳", &waitingFor, [&] {
                       escape();
                       settle();
                       click(*person, userCentreTab);
                       pause(0.5);
                     }});
  // A module just opened from the first screen, its page loading: the
  // loan's and the mall's (the engine started before the tap), and the
  // account page's behind the hub's gate.
  const std::string engineUp =
      "wait-for 升级提示 60\nalert-tap 暂不安装\nwait-for id:wheel.entry1 60\n"
      "wait-for-log \"the web engine started\" 240\n";
  const std::string loanLoading =
      scriptFile("loan-loading", engineUp + "tap-id wheel.entry1\nwait-for id:web.xiaodai 60\nsnapshot ready-close\n");
  const std::string mallLoading = scriptFile("mall-loading", engineUp +
                                                                 "drag 250 370 130 250 1 20\n"
                                                                 "wait-for id:wheel.entry1 60\n"
                                                                 "tap-id wheel.entry5\n"
                                                                 "wait-for id:web.mall 60\n"
                                                                 "snapshot ready-close\n");
  const std::string accountLoading = scriptFile("account-loading", engineUp +
                                                                       "tap-id wheel.entry6\n"
                                                                       "wait-for id:lanternGate.kaiHu 60\n"
                                                                       "tap-id lanternGate.kaiHu\n"
                                                                       "snapshot ready-close\n");
  for (const auto& [name, loading] : {std::pair{"the loan's", &loanLoading}, std::pair{"the mall's", &mallLoading},
                                      std::pair{"the account", &accountLoading}}) {
    moments.push_back({std::string(name) + " page loading", loading, [] { pause(0.2); }});
  }
  const auto closeSeries = [&](bool loaded) {
    // A busy loop on every core, for as long as the series lasts.
    std::vector<pid_t> busy;
    if (loaded) busy = startBusyLoops();
    const auto stopBusy = [&] { stopBusyLoops(busy); };
    // Quiet, a close ends the process within about a second; the bound
    // leaves room for a slow CI machine. Loaded, only an unhandled close
    // runs into it.
    const double bound = loaded ? 20 : 5;
    double slowest = 0;
    for (size_t i = 0; i < moments.size(); ++i) {
      const Moment& moment = moments[i];
      const std::string name =
          std::string(loaded ? "loaded " : "") + "close " + std::to_string(i + 1) + " (" + moment.name + ")";
      const std::string tag = std::string(loaded ? "loaded-" : "") + std::to_string(i + 1);
      const std::string closeLog = pf::files::join(closesDir, "close-" + tag + ".log");
      const std::string shots = pf::files::join(closesDir, "shots-" + tag);
      const auto failClose = [&](const std::string& message) {
        stopBusy();
        kill(app, SIGKILL);
        waitFor(app, 30);
        stopServers();
        failWithOutput(name + ": " + message, closeLog);
      };
      app = spawn(
          {juyue, "--home", home, "--window", "--script", *moment.script, "--snapshots", shots, "--run-for", "600"},
          closeLog);
      person = windowOf(closeLog, scale, why);
      if (!person) failClose(why);
      const std::string mark = pf::files::join(shots, "ready-close.png");
      if (!within(loaded ? 240 : 120, [&] { return pf::files::exists(mark); })) failClose("its script never got ready");
      launchOutput = closeLog;
      moment.act();
      // What juyue runs at the close (the engine's web processes). It
      // starts nothing once it has taken the close (its window has gone).
      const End end = watchEnd(
          app, bound, [&] { person->close(); },
          [&] {
            return !person->grab({0, 0, 2, 2});
          });
      person.reset();
      const double ended = end.seconds;
      std::cout << name << ": the window went " << end.gone * 1000 << " ms and the process ended " << ended * 1000
                << " ms after the close, status " << end.status
                << (end.started.empty() ? "" : "; processes started after the close:" + end.startedText()) << std::endl;
      if (ended < 0) failClose("the process still ran " + std::to_string(bound) + " s after the close");
      if (end.status != 0) failClose("juyue ended with " + std::to_string(end.status));
      if (const std::string late = end.gone < 0 ? "" : end.startedAfter(end.gone); !late.empty()) {
        failClose("juyue started processes once its window had gone:" + late);
      }
      slowest = std::max(slowest, ended);
    }
    stopBusy();
    std::cout << moments.size() << (loaded ? " closes with a busy loop on every core" : " closes")
              << " ended juyue, the slowest " << slowest * 1000 << " ms after its close" << std::endl;
  };
  // The window appears with its first frame, never black, however busy
  // the machine (the time to a picture that is not black is printed); the
  // web engine starts after it.
  const auto firstPictures = [&](const std::string& output) -> double {
    Clock::time_point appeared;
    pf::ImagePtr picture;
    if (!within(60, [&] { return (picture = person->grab()) != nullptr; })) return -1;
    appeared = Clock::now();
    const bool black = mostlyBlack(*picture);
    while (mostlyBlack(*picture) && Clock::now() - appeared < std::chrono::seconds(5)) {
      if (auto next = person->grab()) picture = next;
    }
    const double ms = std::chrono::duration<double, std::milli>(Clock::now() - appeared).count();
    if (black) std::cout << "the window appeared black; its first frame came " << ms << " ms later" << std::endl;
    if (black || mostlyBlack(*picture)) return -1;
    const std::string out = pf::files::read(output).value_or("");
    const auto shown = out.find("window: shown with its first frame"), engine = out.find("the web engine started");
    if (engine != std::string::npos && (shown == std::string::npos || engine < shown)) return -1;
    return ms;
  };
  const double firstFrame = firstPictures(log);
  std::cout << "the first frame showed " << firstFrame << " ms after the window appeared" << std::endl;
  if (firstFrame < 0) stop("the window did not appear with its first frame before the engine");

  // The update alert of every launch: Escape takes its cancel button.
  ready(1);
  person->focus();
  if (!person->press("Escape")) stop("no Escape key");
  // At once, while the web engine starts and its pages load: clicks on the
  // tab bar's labels, quotes and home in turn, then 我的聚岳, each taken
  // (the tab bar shows each choice, however late).
  // (The alert's dimming goes first: a click while it fades is the
  // alert's.)
  settle();
  const pf::Rect tabBar{0, 436, 320, 44};
  const pf::Point quotesTab{160, 472}, homeTab{53, 460}, userTab{267, 465};
  int clicks = 0;
  for (pf::Point tab : {quotesTab, homeTab, quotesTab, homeTab, quotesTab, homeTab, userTab}) {
    auto before = person->grab(tabBar);
    click(*person, tab);
    ++clicks;
    if (!within(30, [&] {
          auto now = person->grab(tabBar);
          return now && !sameImage(now, before);
        })) {
      stop("click " + std::to_string(clicks) + " on the tab bar after the alert was not taken");
    }
    // The next click is judged against the bar at rest: on a loaded
    // machine the change seen may be the dimming's last frame, with this
    // click's choice drawn only after it.
    settle();
  }
  // Five wheel notches down the user centre's page as it comes, and five
  // up: each is taken.
  readyAt("usercentre");
  {
    const pf::Rect pageArea{0, 60, 320, 360};
    auto atTop = person->grab(pageArea);
    person->moveTo({160, 300});
    pause(0.05);
    person->wheel(-5);
    settle();
    auto down = person->grab(pageArea);
    keep(person->grab(), "x-usercentre-scrolled");
    person->wheel(5);
    settle();
    auto up = person->grab(pageArea);
    const double moved = atTop && down ? pf::testing::differingShare(*atTop, *down) : 0;
    const double returned = atTop && up ? pf::testing::differingShare(*atTop, *up) : 1;
    std::cout << "wheel over the user centre right after the alert: " << moved * 100 << "% of its pixels changed, "
              << returned * 100 << "% differ once back" << std::endl;
    if (moved < 0.1 || returned > 0.02) stop("wheel notches right after the alert were not each taken");
    // Down again, its way back out of the window: Escape takes it (the
    // script waits for the first screen).
    person->wheel(-5);
    settle();
    if (!person->press("Escape")) stop("no Escape key");
  }

  // The X server shows what the window's own snapshot holds.
  ready(2);
  person->press("F5");
  const std::string shot = pf::files::join(snapshots, "window-1.png");
  if (!within(30, [&] { return pf::files::exists(shot); })) stop("F5 wrote no snapshot");
  auto own = pf::Image::fromFile(shot);
  auto grabbed = person->grab();
  if (!own || !grabbed) stop("no picture to compare");
  grabbed->writePng(pf::files::join(snapshots, "x-window.png"));
  const double share = pf::testing::differingShare(*own, *grabbed);
  std::cout << "window picture differs from its snapshot in " << share * 100 << "% of the pixels" << std::endl;
  if (share > 0.01) stop("the window does not show its snapshot");
  // A click on the quotes tab's label (below its icon) opens the quotes
  // screen; one on the home tab brings the first screen back.
  click(*person, {160, 472});
  ready(3);
  click(*person, {53, 460});
  // A drag turns the wheel; the user centre's entry then stands where a
  // click reaches it, which the hand moves by a pixel.
  ready(4);
  drag(*person, {250, 370}, {130, 250}, 1.0, 20);
  settle();
  trembleClick(*person, {268, 325}, scale);

  // Five notches of the wheel over the "沪深" page move it; six back
  // bring it to its top again, as it was.
  ready(5);
  const pf::Rect listArea{0, 120, 320, 300};
  auto atTop = person->grab(listArea);
  person->moveTo({160, 300});
  pause(0.05);
  person->wheel(-5);
  settle();
  auto scrolled = person->grab(listArea);
  keep(scrolled, "x-hushen-scrolled");
  person->wheel(6);
  settle();
  auto back = person->grab(listArea);
  const double moved = atTop && scrolled ? pf::testing::differingShare(*atTop, *scrolled) : 0;
  const double returned = atTop && back ? pf::testing::differingShare(*atTop, *back) : 1;
  std::cout << "wheel over the 沪深 page: " << moved * 100 << "% of its pixels changed, " << returned * 100
            << "% differ once back" << std::endl;
  if (moved < 0.1 || returned > 0.02) stop("the wheel did not scroll the 沪深 page down and back");
  // The gainers' "more". The page reloads its groups every few seconds,
  // which rebuilds their bars: the button goes down and up at once, in one
  // turn of the run loop, so that no reload falls between.
  person->moveTo({290, 211});
  person->button(true);
  person->button(false);
  // Drags up the ranked list scroll it (the script waits for the rows they
  // bring up); Escape then leaves the list.
  ready(6);
  for (int i = 0; i < 2; ++i) drag(*person, {160, 430}, {160, 130}, 1.0, 20);
  ready(7);
  if (!person->press("Escape")) stop("no Escape key");

  // Digits on the keyboard, a letter the keypad has no key for among them.
  ready(8);
  for (const char* key : {"6", "0", "q", "0", "0", "0"}) {
    if (!person->press(key)) stop(std::string("no key ") + key);
  }

  // Ctrl + wheel over the K-line chart: three notches in, fewer bars, each
  // wider; three out, more again. The chart shows its bars once they have
  // arrived.
  ready(9);
  pf::ImagePtr before;
  int barsBefore = 0;
  if (!within(60, [&] {
        before = person->grab();
        barsBefore = before ? barsShown(*before) : 0;
        return barsBefore >= 40;
      })) {
    keep(before, "x-kline");
    stop("the K-line chart shows no bars to pinch (" + std::to_string(barsBefore) + ")");
  }
  keep(before, "x-kline");
  const auto pinched = [&](int notches, const std::string& name) {
    person->moveTo({160, 240});
    person->control(true);
    person->wheel(notches);
    person->control(false);
    settle();
    auto after = person->grab();
    keep(after, name);
    return after ? barsShown(*after) : 0;
  };
  const int barsIn = pinched(3, "x-kline-pinched");
  const int barsOut = pinched(-3, "x-kline-unpinched");
  std::cout << "K-line bars: " << barsBefore << " before, " << barsIn << " after three notches in, " << barsOut
            << " after three out" << std::endl;
  // Each notch is a step of the chart's pinch its own way: in, 100 bars
  // become 78, 61, 48; out, 48 become 55, 63, 73 (the chart's zoom steps
  // out by less than it steps in).
  if (barsIn <= 0 || barsIn > barsBefore * 3 / 5) stop("Ctrl + wheel did not zoom the K-line chart in");
  if (barsOut < barsIn * 4 / 3 || barsOut >= barsBefore) stop("Ctrl + wheel did not zoom the K-line chart out");
  person->press("F5");
  const std::string pinchedShot = pf::files::join(snapshots, "window-2.png");
  if (!within(30, [&] { return pf::files::exists(pinchedShot); })) stop("F5 wrote no second snapshot");

  // Escape on screens whose back control is their own: the landscape
  // chart's, then the stock detail's, then the search's 取消 (the script
  // waits for each to go).
  if (!person->press("Escape")) stop("no Escape key");
  ready(10);
  if (!person->press("Escape")) stop("no Escape key");
  ready(11);
  if (!person->press("Escape")) stop("no Escape key");

  // The mall's page scrolled to its end by the wheel, its way back out of
  // the window with it: Escape takes the page's way back to the first
  // screen (the script waits for it).
  ready(12);
  {
    const pf::Rect pageArea{0, 20, 320, 400};
    auto top = person->grab(pageArea);
    person->moveTo({160, 300});
    pause(0.05);
    person->wheel(-20);
    settle();
    auto end = person->grab(pageArea);
    keep(person->grab(), "x-mall-scrolled");
    const double moved = top && end ? pf::testing::differingShare(*top, *end) : 0;
    std::cout << "wheel over the mall's page: " << moved * 100 << "% of its pixels changed" << std::endl;
    if (moved < 0.1) stop("the wheel did not scroll the mall's page");
    if (!person->press("Escape")) stop("no Escape key");
  }
  ready(13);

  // A flick released 20 ms after its last motion, once that motion shows:
  // the ring coasts on, frame after frame.
  const double start = M_PI - 0.9;
  person->moveTo(aroundWheel(start, 140));
  pause(0.05);
  person->button(true);
  pf::ImagePtr shown = person->grab(kWheelArea);
  for (int i = 1; i <= 6; ++i) {
    pause(0.016);
    person->moveTo(aroundWheel(start + 0.15 * i, 140));
  }
  if (!within(5, [&] {
        auto now = person->grab(kWheelArea);
        const bool changed = now && !sameImage(now, shown);
        if (changed) shown = now;
        return changed;
      })) {
    stop("the drag did not turn the wheel");
  }
  // Its last motion is shown (the frame after it may still come: let it).
  pause(0.02);
  for (auto now = person->grab(kWheelArea); !sameImage(now, shown); now = person->grab(kWheelArea)) shown = now;
  pause(0.02);
  person->button(false);
  int coast = 0;
  auto lastChange = Clock::now();
  const auto coastEnd = Clock::now() + std::chrono::seconds(5);
  while (Clock::now() - lastChange < std::chrono::milliseconds(400) && Clock::now() < coastEnd) {
    auto now = person->grab(kWheelArea);
    if (now && !sameImage(now, shown)) {
      ++coast;
      shown = now;
      lastChange = Clock::now();
    }
  }
  keep(person->grab(), "x-wheel-coasted");
  std::cout << "the flick's coast showed in " << coast << " pictures" << std::endl;
  // A coast that is not drawn shows in one jump at its end. A busy machine
  // grabs few pictures of one that is: two on two loaded cores.
  if (coast < 2) stop("the flick's coast showed in " + std::to_string(coast) + " pictures only");

  // The close button at the end of a drag, its fling under way, ends the
  // application.
  settle();
  drag(*person, aroundWheel(M_PI - 0.9, 140), aroundWheel(M_PI - 0.3, 140), 0.15, 6);
  person->close();
  const int status = waitFor(app, 60);
  person.reset();
  std::cout << pf::files::read(log).value_or("") << std::endl;
  if (status != 0) {
    stopServers();
    fail("juyue ended with " + std::to_string(status));
  }

  // Closes at odd moments with the firm's servers up and the engine on,
  // first on a quiet machine, then with a busy loop on every core: every
  // close ends the process with status 0.
  closeSeries(false);
  closeSeries(true);

  // 20 launches, each closed in the middle of a drag on the wheel (a
  // finger down) or at its end (its fling playing). The firm's servers
  // are out of reach: the first screen shows, with no alert over it.
  std::string closedTable;
  for (size_t from = 0; from < table.size();) {
    size_t to = table.find(',', from);
    if (to == std::string::npos) to = table.size();
    const std::string entry = table.substr(from, to - from);
    const auto colon = entry.rfind(':');
    if (!closedTable.empty()) closedTable += ",";
    closedTable += (colon == std::string::npos ? entry : entry.substr(0, colon)) + ":9";
    from = to + 1;
  }
  stopServers();
  setenv("JUYUE_HOSTS", closedTable.c_str(), 1);
  // A launch of the close rounds: juyue with its window, which appears with
  // its first frame, the first screen's opening turn at rest. Returns how
  // long after the window appeared its first frame showed.
  const auto failRound = [&](const std::string& name, const std::string& closeLog, const std::string& message) {
    pf::testing::stop(app);
    failWithOutput(name + ": " + message, closeLog);
  };
  const auto launchAtRest = [&](const std::string& name, const std::string& closeLog) {
    app = spawn({juyue, "--home", home, "--window"}, closeLog);
    person = windowOf(closeLog, scale, why);
    if (!person) failRound(name, closeLog, why);
    const double firstFrame = firstPictures(closeLog);
    if (firstFrame < 0) failRound(name, closeLog, "the window did not appear with its first frame");
    pf::ImagePtr last;
    if (!within(60, [&] {
          auto now = person->grab(kWheelArea);
          const bool same = sameImage(last, now);
          last = now;
          pause(0.1);
          return same;
        })) {
      failRound(name, closeLog, "the first screen did not come to rest");
    }
    return firstFrame;
  };
  std::vector<double> firstFrames;
  for (int round = 1; round <= 20; ++round) {
    const std::string closeLog = pf::files::join(home, "close-" + std::to_string(round) + ".log");
    const std::string name = "close " + std::to_string(round);
    const auto stopRound = [&](const std::string& message) { failRound(name, closeLog, message); };
    firstFrames.push_back(launchAtRest(name, closeLog));
    const pf::Point from = aroundWheel(M_PI - 0.9, 140);
    person->moveTo(from);
    person->button(true);
    for (int i = 1; i <= 8; ++i) {
      pause(0.016);
      person->moveTo(aroundWheel(M_PI - 0.9 + 0.08 * i, 140));
    }
    if (round % 2 == 0) {
      person->button(false);  // the fling starts
    } else {
      pause(0.03);  // the finger still down
    }
    person->close();
    const int ended = waitFor(app, 30);
    if (round % 2 != 0) person->button(false);
    person.reset();
    if (ended != 0) stopRound(ended < 0 ? "the close was ignored" : "juyue ended with " + std::to_string(ended));
  }
  std::cout << "20 closes ended juyue; its windows showed their first frames";
  for (double ms : firstFrames) std::cout << " " << ms;
  std::cout << " ms after they appeared" << std::endl;

  // 8 launches, each closed 0.3 s after a click on "我的聚岳", while the
  // user centre's web module loads: every close ends the process.
  for (int round = 1; round <= 8; ++round) {
    const std::string closeLog = pf::files::join(home, "close-loading-" + std::to_string(round) + ".log");
    const std::string name = "close while loading " + std::to_string(round);
    const auto stopRound = [&](const std::string& message) { failRound(name, closeLog, message); };
    launchAtRest(name, closeLog);
    click(*person, {267, 465});
    pause(0.3);
    person->close();
    const int ended = waitFor(app, 30);
    person.reset();
    if (ended != 0) stopRound(ended < 0 ? "the close was ignored" : "juyue ended with " + std::to_string(ended));
  }
  std::cout << "8 closes while the user centre loaded ended juyue" << std::endl;
  std::cout << "pictures in " << snapshots << std::endl;
  return 0;
}
