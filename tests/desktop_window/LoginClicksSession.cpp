// juyue_login_clicks_window_session: the user centre's login form in
// `juyue --window` with the web engine on a private Xvfb, its 登录 clicked
// through the X server as a person would.
//
//   juyue_login_clicks_window_session JUYUE DEMO_SERVER HOME FIRST_SCRIPT
//
// It starts the demo servers on loopback, plays FIRST_SCRIPT headless on a
// fresh HOME (the first launch), then, in launches of its own, brings juyue
// to the login form with its fields filled and:
//   double-click  double-clicks 登录
//   click-after-S clicks 登录, then S seconds later (0.05, 0.3, 1) clicks
//                 the same place again while the X server still shows the
//                 form there (where the person saw 登录; the user centre's
//                 退出登录 comes to stand under it); the page draws the
//                 user centre a second later than that, as on a slow
//                 machine, so that the form still shows then however fast
//                 this one draws
// Each time the person must stay logged in: the user centre says so, and
// never "已退出登录". A walk whose second click's moment passed (the X
// server showed the user centre before it) did not run: it is tried again,
// and fails after three such tries. All of it once on a quiet machine and
// once beside a busy loop on every core. The
// pictures stay in HOME/snapshots-<walk> (x-form.png as the person saw the
// form, x-title-before-second.png the title the X server showed just before
// the second click, x-after-second.png just after it, and the session's
// logged-in.png at the end).

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/foundation/Files.h"
#include "platform/ui/Image.h"
#include "platform/window/testing/ChildProcess.h"
#include "platform/window/testing/XTestInput.h"

namespace {

[[noreturn]] void fail(const std::string& why) {
  std::cerr << "juyue_login_clicks_window_session: " << why << std::endl;
  std::exit(1);
}

using pf::testing::pause;
using pf::testing::spawn;
using pf::testing::waitFor;

// The upper part of the login form's 登录, where the user centre's
// 退出登录 stands once the person is logged in.
constexpr pf::Point kEnter{160, 234};
// The page's title in its title bar (账户登录, 我的聚岳).
constexpr pf::Rect kTitle{100, 24, 120, 36};
constexpr pf::Rect kPageArea{0, 20, 320, 460};

// To the login form, its fields filled.
const char* const kToLoginForm =
    "wait-for 升级提示 60\n"
    "alert-tap 暂不安装\n"
    "wait-for id:wheel.entry1 60\n"
    "tap-id tab.usercenter\n"
    "wait-for id:web.usercenter.back 60\n"
    "wait-for 我的账户 30\n"
    "wait-for-gone 请等待... 60\n"
    "tap-text 登录\n"
    "wait-for 账户登录 30\n"
    "wait-for-page \"(function () { document.getElementById('account').value = '10086001';"
    " document.getElementById('password').value = '123456'; return 'filled'; })()\" filled 30\n";

// The page drawing the user centre that 登录 leads to `seconds` late, as a
// slow machine does: its script keeps the page busy that long once it has
// put the user centre in the form's place, so the window shows the form
// meanwhile. A fast machine shows the user centre within 0.05 s of the
// click: a second click is made on the form's picture only so.
std::string drawsLoggedInLate(double seconds) {
  if (seconds <= 0) return "";
  return "wait-for-page \"(function () { var first = true; window.addEventListener('hashchange', function () {"
         " if (!first) return; first = false; var end = Date.now() + " +
         std::to_string(std::lround(seconds * 1000)) +
         "; while (Date.now() < end) {} }); return 'late'; })()\" late 30\n";
}

// The form ready for the clicks; then logged in, and still, once the
// second click had its time.
const char* const kLoggedIn =
    "wait 1\n"
    "snapshot ready-form\n"
    "wait-for \"您好，资金账号 ****6001 已登录。\" 60\n"
    "wait 3\n"
    "expect-text \"您好，资金账号 ****6001 已登录。\"\n"
    "expect-no-text 已退出登录。\n"
    "snapshot logged-in\n";

// How often a walk is tried whose second click must be made on the form
// and finds the user centre shown already.
constexpr int kTries = 3;

}  // namespace

int main(int argc, char** argv) {
  if (argc != 5) fail("usage: juyue_login_clicks_window_session JUYUE DEMO_SERVER HOME FIRST_SCRIPT");
  const std::string juyue = argv[1], server = argv[2], home = argv[3], first = argv[4];
  std::string why;
  if (!pf::testing::ensurePrivateDisplay(why)) fail(why);
  const pid_t servers = pf::testing::prepareHome(juyue, server, home, first, pf::files::join(home, "snapshots"), why);
  if (servers < 0) fail(why);

  std::vector<pid_t> busy;
  const auto stopBusy = [&] { pf::testing::stopBusyLoops(busy); };
  pid_t app = -1;
  std::string output, snapshots;
  const auto stop = [&](const std::string& message) {
    stopBusy();
    if (app > 0) pf::testing::stop(app);
    pf::testing::stop(servers);
    std::cerr << "the end of juyue's output (" << output << "):\n" << pf::testing::tail(output) << std::endl;
    fail(message);
  };

  struct Walk {
    std::string name;
    double apart;     // between the clicks; a double click when negative
    double late = 0;  // how late the page draws the user centre (drawsLoggedInLate)
  };
  const std::vector<Walk> walks = {
      {"double-click", -1}, {"click-after-0.05", 0.05, 1.05}, {"click-after-0.3", 0.3, 1.3}, {"click-after-1", 1, 2}};
  for (const bool loaded : {false, true}) {
    if (loaded) busy = pf::testing::startBusyLoops();
    // A walk whose second click was not made tested nothing: it is tried
    // again, kTries times at most.
    int attempt = 1;
    for (size_t next = 0; next < walks.size();) {
      const Walk& walk = walks[next];
      const std::string tag = std::string(loaded ? "loaded-" : "") + walk.name;
      const std::string run = attempt == 1 ? tag : tag + "-try" + std::to_string(attempt);
      snapshots = pf::files::join(home, "snapshots-" + run);
      output = pf::files::join(home, run + ".log");
      const std::string script = pf::files::join(home, tag + ".txt");
      if (!pf::files::atomicWrite(script, kToLoginForm + drawsLoggedInLate(walk.late) + kLoggedIn))
        stop("cannot write " + script);
      app =
          spawn({juyue, "--home", home, "--window", "--web-engine", "on", "--script", script, "--snapshots", snapshots},
                output);
      unsigned long id = 0;
      int width = 0, height = 0;
      if (!pf::testing::windowAnnounced(app, output, id, width, height, why)) stop(tag + ": " + why);
      auto person = pf::testing::XTestInput::open(id, static_cast<float>(width) / 320.0f, why);
      if (!person) stop(tag + ": " + why);
      const std::string ready = pf::files::join(snapshots, "ready-form.png");
      if (!pf::testing::markOrEnd(app, ready, loaded ? 300 : 120))
        stop(tag + ": the script never reached the login form");
      const auto keep = [&](const pf::ImagePtr& picture, const std::string& name) {
        if (picture) picture->writePng(pf::files::join(snapshots, name + ".png"));
      };
      const pf::ImagePtr form = person->grab(kTitle);
      keep(person->grab(kPageArea), "x-form");
      const auto press = [&] {
        person->button(true);
        pause(0.06);
        person->button(false);
      };
      person->moveTo(kEnter);
      pause(0.05);
      bool second = true;
      if (walk.apart < 0) {
        press();
        pause(0.12);
        press();
      } else {
        press();
        pause(walk.apart);
        // The person clicks on the form they still see, at once.
        const pf::ImagePtr title = person->grab(kTitle);
        second = form && title && pf::testing::differingShare(*form, *title) < 0.02;
        if (second) press();
        keep(title, "x-title-before-second");
        keep(person->grab(kPageArea), "x-after-second");
      }
      const int status = waitFor(app, loaded ? 300 : 120);
      person.reset();
      if (status != 0)
        stop(tag + ": the session failed, the person not logged in (status " + std::to_string(status) + ")");
      app = -1;
      if (second) {
        std::cout << run << ": logged in after both clicks, pictures in " << snapshots << std::endl;
        ++next;
        attempt = 1;
        continue;
      }
      std::ostringstream passed;
      passed << "the window showed the user centre before the second click, " << walk.apart << " s after the first";
      if (++attempt > kTries)
        stop(tag + ": the walk never ran: in each of " + std::to_string(kTries) + " tries " + passed.str() +
             ", so the second click was never made (pictures in " + snapshots + ")");
      std::cout << run << ": not run (" << passed.str() << "; the second click not made), tried again" << std::endl;
    }
    stopBusy();
  }
  pf::testing::stop(servers);
  return 0;
}
