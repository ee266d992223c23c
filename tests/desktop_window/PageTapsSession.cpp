// juyue_page_taps_window_session: clicks on the web modules' pages in
// `juyue --window` with the web engine on a private Xvfb, through the X
// server as a person clicks, on a busy machine whose pictures lag behind.
//
//   juyue_page_taps_window_session JUYUE DEMO_SERVER HOME FIRST_SCRIPT
//
// It starts the demo servers on loopback, plays FIRST_SCRIPT headless on a
// fresh HOME (the first launch), then in launches of its own:
//   moved    the account page: 线路测速 clicked and, 0.2 s later, 设备标识
//            at a point that is on it before and after 线路测速's answer
//            (two lines) pushes it down: 设备标识 answers, four times
//   ticking  the same page with a number above its title changing every
//            20 ms: 设备标识 clicked answers, four times
//   login    我的聚岳 clicked on the first screen and, 0.06 s after the
//            window shows the user centre's 登录 (its page loading again
//            under that picture, as it does each time it appears), 登录
//            clicked: the login form comes, twenty times
//   tabs     the user centre left for 快速行情 and come back, twice, the
//            second time 0.1 s after it came (its page loading again
//            before the last load ended), and 登录 clicked 0.06 s after
//            the window shows it: the login form comes, twenty times
// Each click must be answered, beside a busy loop on every core (the moved
// and ticking walks on a quiet machine first). A click not answered fails
// the launch's script. The pictures stay in HOME/snapshots-<walk>.
#include <unistd.h>

#include <chrono>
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

[[noreturn]] void fail(const std::string& why) {
  std::cerr << "juyue_page_taps_window_session: " << why << std::endl;
  std::exit(1);
}

using pf::testing::pause;
using pf::testing::spawn;
using pf::testing::waitFor;

// On the account page as it opens: 线路测速, and the point on 设备标识 (at
// 446-475 before 线路测速's answer moves it to 460-489).
constexpr pf::Point kSpeed{78, 334};
constexpr pf::Point kDevice{78, 461};
// The account page's title bar (blue), shown while the page is scrolled
// to its top.
constexpr pf::Rect kTitleBar{120, 26, 80, 10};
// The tab bar's 我的聚岳, and the user centre's 登录 (a blue bar at
// 205-241).
constexpr pf::Point kUserCentreTab{267, 465};
constexpr pf::Point kQuotesTab{160, 465};
constexpr pf::Point kLogin{160, 223};
constexpr pf::Rect kLoginBar{40, 210, 240, 26};

const char* const kToFirstScreen =
    "wait-for 升级提示 60\n"
    "alert-tap 暂不安装\n"
    "wait-for id:wheel.entry1 60\n"
    "wait-for-log \"the web engine started\" 240\n";

// The account page's step answers: the line beside a step's button.
std::string answerOf(const std::string& step) { return "document.querySelector('[data-step=" + step + "]')"; }

// Sets the answer lines of the steps to a text of one line each, and waits
// until the window shows them so: the layout the person clicks on.
std::string resetAnswers(const std::vector<std::string>& steps, int round) {
  std::string set;
  for (const std::string& step : steps)
    set += answerOf(step) + ".textContent = '待查询 " + std::to_string(round) + "';";
  return "wait-for-page \"(function () { " + set + " return 'reset'; })()\" reset 30\n" + "wait-for \"待查询 " +
         std::to_string(round) + "\" 60\n";
}

// Waits until the step's answer starts with `text`.
std::string answered(const std::string& step, const std::string& text) {
  return "wait-for-page \"String(" + answerOf(step) + ".textContent.indexOf('" + text + "') === 0)\" true 60\n";
}

constexpr int kMovedRounds = 4;
constexpr int kTickingRounds = 4;
constexpr int kLoginRounds = 20;

std::string accountScript() {
  std::string script = std::string(kToFirstScreen) +
                       "tap-id wheel.entry6\n"
                       "wait-for id:lanternGate.kaiHu 60\n"
                       "tap-id lanternGate.kaiHu\n"
                       "wait-for id:web.open.back 60\n"
                       "wait-for 网上开户 60\n";
  int round = 0;
  for (int i = 0; i < kMovedRounds; ++i, ++round) {
    script += resetAnswers({"线路测速", "设备标识"}, round) + "snapshot ready-" + std::to_string(round) + "\n" +
              answered("线路测速", "线路1") + answered("设备标识", "设备标识：") + "snapshot answered-" +
              std::to_string(round) + "\n";
  }
  // A number above the title that changes every 20 ms; nothing moves.
  script +=
      "wait-for-page \"(function () { var d = document.createElement('div'); d.style.cssText = "
      "'position:absolute;top:2px;right:6px;color:#fff;font-size:10px'; document.body.appendChild(d); var n = 0; "
      "setInterval(function () { d.textContent = String(100000 + n++); }, 20); return 'ticking'; })()\" ticking 30\n";
  for (int i = 0; i < kTickingRounds; ++i, ++round) {
    script += resetAnswers({"设备标识"}, round) + "snapshot ready-" + std::to_string(round) + "\n" +
              answered("设备标识", "设备标识：") + "snapshot answered-" + std::to_string(round) + "\n";
  }
  return script;
}

// The user centre once, then each round: the person's clicks bring the
// login form, and its way back leads to the user centre again, then (with
// `after`) on.
std::string loginRounds(const std::string& after) {
  std::string script = std::string(kToFirstScreen) +
                       "tap-id tab.usercenter\n"
                       "wait-for id:web.usercenter.back 60\n"
                       "wait-for 我的账户 60\n" +
                       after;
  for (int round = 0; round < kLoginRounds; ++round) {
    const std::string n = std::to_string(round);
    script += "snapshot ready-" + n + "\nwait-for 账户登录 60\nsnapshot answered-" + n +
              "\n"
              "tap-id web.usercenter.back\n"
              "wait-for 我的账户 60\n" +
              after;
  }
  return script;
}

// From the first screen each round, so that each visit to the user centre
// loads its page again under the picture of the last.
std::string loginScript() {
  return loginRounds(
      "wait-for id:tab.index 60\n"
      "tap-id tab.index\n"
      "wait-for id:wheel.entry1 60\n");
}

// From the user centre each round, its tab bar back.
std::string tabsScript() { return loginRounds("wait-for id:tab.price 60\n"); }

}  // namespace

int main(int argc, char** argv) {
  if (argc != 5) fail("usage: juyue_page_taps_window_session JUYUE DEMO_SERVER HOME FIRST_SCRIPT");
  const std::string juyue = argv[1], server = argv[2], home = argv[3], first = argv[4];
  std::string why;
  if (!pf::testing::ensurePrivateDisplay(why)) fail(why);
  const pid_t servers = pf::testing::prepareHome(juyue, server, home, first, pf::files::join(home, "snapshots"), why);
  if (servers < 0) fail(why);

  std::vector<pid_t> busy;
  pid_t app = -1;
  std::string output, snapshots;
  const auto stop = [&](const std::string& message) {
    pf::testing::stopBusyLoops(busy);
    if (app > 0) pf::testing::stop(app);
    pf::testing::stop(servers);
    std::cerr << "the end of juyue's output (" << output << "):\n" << pf::testing::tail(output) << std::endl;
    fail(message);
  };
  std::unique_ptr<pf::testing::XTestInput> person;
  const auto launch = [&](const std::string& tag, const std::string& text) {
    const std::string script = pf::files::join(home, tag + ".txt");
    if (!pf::files::atomicWrite(script, text)) stop("cannot write " + script);
    snapshots = pf::files::join(home, "snapshots-" + tag);
    output = pf::files::join(home, tag + ".log");
    app = spawn({juyue, "--home", home, "--window", "--web-engine", "on", "--script", script, "--snapshots", snapshots},
                output);
    unsigned long id = 0;
    int width = 0, height = 0;
    if (!pf::testing::windowAnnounced(app, output, id, width, height, why)) stop(tag + ": " + why);
    person = pf::testing::XTestInput::open(id, static_cast<float>(width) / 320.0f, why);
    if (!person) stop(tag + ": " + why);
  };
  // Waits for the script's mark; a script that failed first (a click not
  // answered) ends the test.
  const auto ready = [&](const std::string& tag, const std::string& mark) {
    const std::string path = pf::files::join(snapshots, mark + ".png");
    if (!pf::testing::markOrEnd(app, path, 300))
      stop(tag + ": the script never reached " + mark + " (a click not answered?)");
  };
  const auto click = [&](pf::Point p) {
    person->moveTo(p);
    pause(0.05);
    person->button(true);
    pause(0.06);
    person->button(false);
  };
  // Until the window shows the blue of `area`.
  // Until the window shows the blue of `area` (or, `blue` false, no more).
  const auto showsBlue = [&](const std::string& tag, const pf::Rect& area, const std::string& what,
                             bool blue = true) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    for (;;) {
      const pf::ImagePtr seen = person->grab(area);
      if (seen && (pf::testing::shareNear(*seen, 17, 153, 237, 16) > 0.8) == blue) return;
      if (std::chrono::steady_clock::now() > deadline) stop(tag + ": " + what + (blue ? " never showed" : " never went"));
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
  };
  // The account page scrolled back to its top (an answer scrolls the page
  // to show itself).
  const auto toTop = [&](const std::string& tag) {
    person->moveTo({160, 300});
    person->wheel(10);
    showsBlue(tag, kTitleBar, "the account page's title bar");
  };
  const auto ended = [&](const std::string& tag) {
    const int status = waitFor(app, 300);
    person.reset();
    if (status != 0) stop(tag + ": the script failed (status " + std::to_string(status) + ")");
    app = -1;
    std::cout << tag << ": every click answered, pictures in " << snapshots << std::endl;
  };

  for (const bool loaded : {false, true}) {
    if (loaded) busy = pf::testing::startBusyLoops();
    const std::string tag = std::string(loaded ? "loaded-" : "") + "account";
    launch(tag, accountScript());
    int round = 0;
    for (int i = 0; i < kMovedRounds; ++i, ++round) {
      ready(tag, "ready-" + std::to_string(round));
      toTop(tag);
      click(kSpeed);
      pause(0.2);
      click(kDevice);
      ready(tag, "answered-" + std::to_string(round));
    }
    for (int i = 0; i < kTickingRounds; ++i, ++round) {
      ready(tag, "ready-" + std::to_string(round));
      toTop(tag);
      click(kDevice);
      ready(tag, "answered-" + std::to_string(round));
    }
    ended(tag);
  }

  // Each round to the user centre as `toUserCentre` goes, then 登录
  // clicked 0.06 s after the window shows it, the pointer there already.
  const auto loginWalk = [&](const std::string& tag, const std::string& script,
                             const std::function<void()>& toUserCentre) {
    launch(tag, script);
    for (int round = 0; round < kLoginRounds; ++round) {
      ready(tag, "ready-" + std::to_string(round));
      toUserCentre();
      person->moveTo(kLogin);
      showsBlue(tag, kLoginBar, "the user centre's 登录");
      pause(0.06);
      person->button(true);
      pause(0.06);
      person->button(false);
      ready(tag, "answered-" + std::to_string(round));
    }
    ended(tag);
  };
  loginWalk("loaded-login", loginScript(), [&] { click(kUserCentreTab); });
  // Left for 快速行情 and back twice, the second time 0.1 s after it came.
  loginWalk("loaded-tabs", tabsScript(), [&] {
    for (const double stay : {0.1, 0.0}) {
      click(kQuotesTab);
      showsBlue("loaded-tabs", kLoginBar, "the user centre", false);
      click(kUserCentreTab);
      pause(stay);
    }
  });
  pf::testing::stopBusyLoops(busy);
  pf::testing::stop(servers);
  return 0;
}
