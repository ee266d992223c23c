// juyue_busy_page_window_session: a web page whose script loops for ever
// keeps no one waiting, in `juyue --window` with the web engine on a
// private Xvfb, driven through the X server as a person would, beside a
// busy loop on every core.
//
//   juyue_busy_page_window_session JUYUE DEMO_SERVER HOME FIRST_SCRIPT
//
// It starts the demo servers on loopback, plays FIRST_SCRIPT headless on a
// fresh HOME (the first launch), then launches juyue once on a copy of the
// bundle whose mall page, told by the launch's script once it shows, sends
// a mark to this program's loopback server (synchronously: its script is
// past it) and loops for ever. Six rounds, Escape and a click on the
// page's ‹ 首页 in turn, each with the mall opened from the first screen
// and its page looping (its mark in):
//  - wheel notches over the page, down and up, for 2 s: the window must
//    draw each (it scrolls the page's picture itself) within 1 s;
//  - Escape, or the click: the first screen within 1 s of it, as the
//    window's pictures show it (its logo and the wheel's centre as juyue
//    drew them before the mall opened);
//  - the module opened next (the user centre after Escape, the loan after
//    the click) shows its page and answers a click (登录 brings the login
//    form, 试算利息 the sum).
// Each leave must have been the owner's (the page took no way back), juyue
// must end with status 0 and its log hold no wait for a script given up
// ("script gave no answer within 10"). The times are printed per round;
// the pictures stay in HOME/snapshots.
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <initializer_list>
#include <iostream>
#include <string>
#include <thread>
#include <vector>

#include "platform/foundation/Files.h"
#include "platform/testing/LoopbackServer.h"
#include "platform/ui/Image.h"
#include "platform/window/testing/BundleCopy.h"
#include "platform/window/testing/ChildProcess.h"
#include "platform/window/testing/XTestInput.h"

namespace {

using Clock = std::chrono::steady_clock;
using pf::testing::pause;
using pf::testing::within;

[[noreturn]] void fail(const std::string& why) {
  std::cerr << "juyue_busy_page_window_session: " << why << std::endl;
  std::exit(1);
}

double since(Clock::time_point t) { return std::chrono::duration<double>(Clock::now() - t).count(); }

// The first screen as the window shows it: its logo and the wheel's
// centre, which a module's page covers (its tab bar slides in after it).
constexpr pf::Rect kLogo{130, 26, 60, 34};
constexpr pf::Rect kWheelCentre{235, 218, 50, 50};
// Over the mall's page (the wheel there, and a strip of the page watched
// for its notches), and its way back ("‹ 首页" in its title bar).
constexpr pf::Point kOverPage{160, 300};
constexpr pf::Rect kPageArea{0, 120, 320, 120};
constexpr pf::Point kPageBack{30, 43};
// The user centre's 登录 (a blue bar at 205-241), once 我的聚岳 opened it.
constexpr pf::Point kLogin{160, 223};
constexpr pf::Rect kLoginBar{40, 210, 240, 26};
// The loan page's 试算利息, and its title bar (blue).
constexpr pf::Point kEstimate{160, 442};
constexpr pf::Rect kTitleBar{120, 26, 80, 10};

// Escape and the click in turn.
constexpr int kRounds = 6;
// How long a person waits, at most, for the window to answer: a notch
// drawn, the first screen after the key or click.
constexpr double kAnswerWithin = 1.0;
// How long the notches go on over the looping page.
constexpr double kNotching = 2.0;

// The mall page's loop, armed by the launch's script (busyPageLoop()) once
// the page shows: in a task of its own the page's script sends its mark,
// waiting for the reply, and then loops; the mark's arrival tells that
// the page's script is in that task, which never returns.
std::string loopingScript(const std::string& markURL) {
  return "<script>\n"
         "  window.busyPageLoop = function () {\n"
         "    setTimeout(function () {\n"
         "      var mark = new XMLHttpRequest();\n"
         "      mark.open('GET', '" +
         markURL +
         "', false);\n"
         "      try { mark.send(); } catch (e) {}\n"
         "      for (;;) {}\n"
         "    }, 0);\n"
         "    return 'armed';\n"
         "  };\n"
         "</script>\n"
         "</body>";
}

bool escapeRound(int round) { return round % 2 == 0; }

// A script's lines.
std::string lines(std::initializer_list<std::string> each) {
  std::string text;
  for (const std::string& line : each) text += line + "\n";
  return text;
}

// The launch's script: each round from the first screen at rest, where it
// waits for the person's F5 (window-<2 round + 1>.png) before it opens the
// mall, arms its loop and marks ready-<round>; once the person left, and
// has seen the first screen (F5 again), the next module, marked
// module-<round> for the person's click and answered-<round> once the page
// answered it.
std::string launchScript() {
  std::string script = lines({"wait-for 升级提示 60", "alert-tap 暂不安装", "wait-for id:wheel.entry1 60",
                              "wait-for-log \"the web engine started\" 240"});
  for (int round = 0; round < kRounds; ++round) {
    const std::string n = std::to_string(round);
    script += lines({"wait-for id:wheel.entry5 60", "snapshot home-" + n,
                     "wait-for-log window-" + std::to_string(2 * round + 1) + ".png 60", "tap-id wheel.entry5",
                     "wait-for id:web.mall.back 120", "wait-for 理财商城 120", "wait-for-page busyPageLoop() armed 30",
                     "snapshot ready-" + n, "wait-for-gone id:web.mall 60", "wait-for id:wheel.entry1 60",
                     "snapshot left-" + n, "wait-for-log window-" + std::to_string(2 * round + 2) + ".png 60"});
    if (escapeRound(round)) {
      // The tab bar slides in after the first screen shows.
      script +=
          lines({"wait-for id:tab.usercenter 60", "tap-id tab.usercenter", "wait-for id:web.usercenter.back 120",
                 "wait-for 我的账户 120", "snapshot module-" + n, "wait-for 账户登录 60", "snapshot answered-" + n,
                 "tap-id web.usercenter.back", "wait-for 我的账户 60", "wait-for id:tab.index 60", "tap-id tab.index"});
    } else {
      script += lines({"tap-id wheel.entry1", "wait-for id:web.xiaodai.back 120", "wait-for 试算利息 120",
                       "snapshot module-" + n,
                       // The sum of the amount and days the page gives.
                       "wait-for \"借款 100,000.00 元、90 天，预计利息 1,676.71 元，到期应还 101,676.71 元。\" 60",
                       "snapshot answered-" + n,
                       // Its answer scrolled the page.
                       "scroll-to id:web.xiaodai.back", "tap-id web.xiaodai.back", "wait-for-gone id:web.xiaodai 60"});
    }
  }
  return script;
}

// How many lines of a file hold `text`.
int linesWith(const std::string& path, const std::string& text) {
  const std::string all = pf::files::read(path).value_or("");
  int n = 0;
  for (size_t at = all.find(text); at != std::string::npos; at = all.find(text, at + text.size())) ++n;
  return n;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 5) fail("usage: juyue_busy_page_window_session JUYUE DEMO_SERVER HOME FIRST_SCRIPT");
  const std::string juyue = argv[1], server = argv[2], home = argv[3], first = argv[4];
  const char* given = std::getenv("JUYUE_BUNDLE");
  if (!given) fail("JUYUE_BUNDLE is not set");
  std::string why;
  if (!pf::testing::ensurePrivateDisplay(why)) fail(why);
  const std::string snapshots = pf::files::join(home, "snapshots");
  const pid_t servers = pf::testing::prepareHome(juyue, server, home, first, snapshots, why);
  if (servers < 0) fail(why);

  // The page's mark: a request that the page's script waits on, answered
  // at once.
  pf::testing::LoopbackServer marks;
  marks.on("/looping", pf::testing::LoopbackReply::text("looping").header("Access-Control-Allow-Origin", "*"));
  const std::string bundle = pf::files::join(home, "busy-bundle");
  if (!pf::testing::editedBundle(
          given, bundle, {{"www/plat/mall/index.html", "</body>", loopingScript(marks.url("/looping"))}}, why)) {
    pf::testing::stop(servers);
    fail(why);
  }
  const std::string script = pf::files::join(home, "busy-page.txt");
  if (!pf::files::atomicWrite(script, launchScript())) fail("cannot write " + script);

  std::vector<pid_t> busy = pf::testing::startBusyLoops();
  const std::string output = pf::files::join(home, "busy-page.log");
  setenv("JUYUE_BUNDLE", bundle.c_str(), 1);
  pid_t app = pf::testing::spawn(
      {juyue, "--home", home, "--window", "--web-engine", "on", "--script", script, "--snapshots", snapshots}, output);
  std::unique_ptr<pf::testing::XTestInput> person;
  const auto stop = [&](const std::string& message) {
    pf::testing::stopBusyLoops(busy);
    person.reset();
    if (app > 0) pf::testing::stop(app);
    pf::testing::stop(servers);
    std::cerr << "the end of juyue's output (" << output << "):\n" << pf::testing::tail(output) << std::endl;
    fail(message);
  };
  unsigned long id = 0;
  int width = 0, height = 0;
  if (!pf::testing::windowAnnounced(app, output, id, width, height, why)) stop(why);
  const float scale = static_cast<float>(width) / 320.0f;
  person = pf::testing::XTestInput::open(id, scale, why);
  if (!person) stop(why);
  person->focus();

  const auto ready = [&](const std::string& mark) {
    if (!pf::testing::markOrEnd(app, pf::files::join(snapshots, mark + ".png"), 300)) {
      stop("the script never reached " + mark);
    }
  };
  const auto keep = [&](const pf::ImagePtr& picture, const std::string& name) {
    if (picture) picture->writePng(pf::files::join(snapshots, name + ".png"));
  };
  const auto same = [](const pf::ImagePtr& a, const pf::ImagePtr& b) {
    return a && b && pf::testing::differingShare(*a, *b) < 0.02;
  };
  // Until two pictures of `area` in a row are alike; the last.
  const auto settled = [&](const pf::Rect& area) {
    pf::ImagePtr last, now;
    if (!within(60, [&] {
          now = person->grab(area);
          const bool still = same(last, now);
          last = now;
          return still;
        })) {
      stop("the window did not come to rest");
    }
    return now;
  };
  // Polls as fast as the X server gives pictures until `done` holds, for
  // up to `seconds` from `from`; how long from `from` that took (negative:
  // it did not).
  const auto until = [&](double seconds, Clock::time_point from, const std::function<bool()>& done) {
    for (;;) {
      const bool held = done();
      const double t = since(from);
      if (held) return t;
      if (t > seconds) return -1.0;
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
  };
  const auto click = [&](pf::Point p) {
    person->moveTo(p);
    pause(0.05);
    person->button(true);
    pause(0.06);
    person->button(false);
  };
  // Until the window shows the blue of a page's `area`.
  const auto showsBlue = [&](const pf::Rect& area, const std::string& what) {
    if (until(60, Clock::now(), [&] {
          const pf::ImagePtr seen = person->grab(area);
          return seen && pf::testing::shareNear(*seen, 17, 153, 237, 16) > 0.8;
        }) < 0) {
      stop(what + " never showed");
    }
  };
  // Wheel notches over the page, down and up in turn, each once the one
  // before was drawn and the window is still, for `seconds` (an even
  // number of them: the page back where it was): the longest a notch
  // waited to be drawn (up to `giveUp`; negative when one never was).
  const auto notches = [&](double seconds, double giveUp, int& count) {
    person->moveTo(kOverPage);
    double longest = 0;
    count = 0;
    const auto start = Clock::now();
    while (count == 0 || since(start) < seconds || count % 2 != 0) {
      const pf::ImagePtr before = settled(kPageArea);
      person->wheel(count % 2 == 0 ? -1 : 1);
      const double drawn = until(giveUp, Clock::now(), [&] {
        const pf::ImagePtr seen = person->grab(kPageArea);
        return seen && !same(seen, before);
      });
      ++count;
      if (drawn < 0) return -1.0;
      longest = std::max(longest, drawn);
    }
    return longest;
  };

  struct Times {
    double notch = 0;
    double home = 0;
  };
  std::vector<Times> times;
  for (int round = 0; round < kRounds; ++round) {
    const std::string n = std::to_string(round);
    const bool escape = escapeRound(round);
    const std::string act = escape ? "Escape" : "a click on ‹ 首页";
    // The first screen as juyue drew it (its snapshot), which the window
    // must show again once the person left the mall; then F5, on which the
    // script opens the mall.
    ready("home-" + n);
    const pf::ImagePtr shot = pf::Image::fromFile(pf::files::join(snapshots, "home-" + n + ".png"));
    if (!shot) stop("home-" + n + ".png does not read");
    const auto part = [&](const pf::Rect& area) {
      return shot->cropped({area.x() * scale, area.y() * scale, area.width() * scale, area.height() * scale});
    };
    const pf::ImagePtr logo = part(kLogo), centre = part(kWheelCentre);
    const auto isHome = [&] { return same(person->grab(kLogo), logo) && same(person->grab(kWheelCentre), centre); };
    if (until(60, Clock::now(), isHome) < 0) stop("the window never showed the first screen as juyue drew it");
    person->focus();
    if (!person->press("F5")) stop("no F5 key");
    ready("ready-" + n);
    if (!within(60, [&] { return marks.requestCount() >= static_cast<size_t>(round + 1); })) {
      stop("round " + n + ": the mall's page never started its loop");
    }
    keep(person->grab(), "x-looping-" + n);
    Times t;
    int count = 0;
    t.notch = notches(kNotching, 15, count);
    if (t.notch < 0 || t.notch > kAnswerWithin) {
      stop("round " + n + ": the window did not draw a wheel notch over the looping page within " +
           std::to_string(t.notch < 0 ? 15 : kAnswerWithin) + " s (" + std::to_string(t.notch) + " s)");
    }
    // The act, and the first screen timed from it.
    if (escape) {
      person->focus();
      if (!person->press("Escape")) stop("no Escape key");
    } else {
      click(kPageBack);
    }
    const auto acted = Clock::now();
    t.home = until(kAnswerWithin, acted, isHome);
    keep(person->grab(), "x-after-" + n);
    if (t.home < 0) {
      // Whether the window answers meanwhile (a notch over the page), and
      // how long the person would have waited.
      int more = 0;
      const double notched = since(acted);
      const double notch = notches(0, 20, more);
      const double late = until(20, acted, isHome);
      std::cout << "round " << n << ": " << act << " on the looping page: a wheel notch sent " << notched
                << " s after it drawn " << (notch < 0 ? "never (20 s)" : std::to_string(notch) + " s later")
                << "; the first screen " << (late < 0 ? "not 20 s after it" : std::to_string(late) + " s after it")
                << std::endl;
      stop("round " + n + ": " + act + " on the looping page did not bring the first screen within " +
           std::to_string(kAnswerWithin) + " s; pictures in " + snapshots);
    }
    keep(person->grab(), "x-home-" + n);
    // Seen: the script goes on.
    if (!person->press("F5")) stop("no F5 key");
    // The module opened next answers a click on its page.
    ready("module-" + n);
    if (escape) {
      person->moveTo(kLogin);
      showsBlue(kLoginBar, "the user centre's 登录");
      click(kLogin);
    } else {
      showsBlue(kTitleBar, "the loan page's title bar");
      click(kEstimate);
    }
    ready("answered-" + n);
    std::printf(
        "round %d (%s): %d wheel notches over the looping page, each drawn within %.3f s; the first screen "
        "%.3f s after it; %s answered a click\n",
        round, act.c_str(), count, t.notch, t.home, escape ? "the user centre" : "the loan page");
    std::fflush(stdout);
    times.push_back(t);
  }

  const int status = pf::testing::waitFor(app, 120);
  if (status != 0) stop("juyue ended with " + std::to_string(status) + " after its script");
  app = -1;
  pf::testing::stopBusyLoops(busy);
  pf::testing::stop(servers);
  if (linesWith(output, "script gave no answer within 10") > 0) {
    fail("juyue waited 10 s for a page's script (its log says so): " + output);
  }
  const int leaves = linesWith(output, "web view web.mall: its page did not take its way back in time, taken natively");
  if (leaves != kRounds) {
    fail("the page's way back was the owner's " + std::to_string(leaves) + " times, not " + std::to_string(kRounds) +
         ": a page that answered is no busy page (" + output + ")");
  }
  double notch = 0, homeAt = 0;
  for (const Times& t : times) {
    notch = std::max(notch, t.notch);
    homeAt = std::max(homeAt, t.home);
  }
  std::printf(
      "every round: a notch drawn within %.3f s at most, the first screen within %.3f s at most; pictures in "
      "%s\n",
      notch, homeAt, snapshots.c_str());
  return 0;
}
