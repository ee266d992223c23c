// juyue_web_modules_window_session: the web modules in use, in
// `juyue --window` with the web engine on a private Xvfb, driven through
// the X server as a person would.
//
//   juyue_web_modules_window_session JUYUE DEMO_SERVER HOME FIRST_SCRIPT [WALK...]
//
// It starts the demo servers on loopback, plays FIRST_SCRIPT headless on a
// fresh HOME (the first launch), then plays each walk (all of them unless
// named) in launches of its own. Each launch's script (written into
// HOME/walks) brings juyue where the person acts and snapshots "ready-*";
// the person acts at the mark, and the script checks what came of it:
//   escape-waiting  the account page opened from the hub: Escape while
//                   "请等待..." covers it (the X server shows the wait
//                   view before the key) leads home at once, and home it
//                   stays
//   back-waiting    the same with a click where the page's way back will
//                   stand
//   escape-mall, escape-loan, escape-usercentre
//                   Escape as soon as the mall (the loan service) opened
//                   from the wheel, or the user centre from the hub,
//                   shows its wait view: home
// (in these five the page's head script is held back until the person has
// acted, so that the page waits then however fast the machine draws)
//   stalled-escape, stalled-back
//                   the mall (the account page) whose head script comes
//                   from a loopback host that takes the connection and
//                   never answers: Escape 3 s into the wait (a click on
//                   the way back's place 5 s in) leads home; the mall in
//                   three launches, its wait view shown in each (a page
//                   that cannot draw never shows blank)
//   tap-wait        a click on the user centre's wait view where 登录
//                   will be: the page comes, and the user centre with it,
//                   without the login form
//   keypad          Escape on the account page with its password keypad
//                   up and a digit typed: home, with no keypad over it; a
//                   click on 我的聚岳 then opens the user centre, and the
//                   account page opened again is as the person left it
//                   (scrolled to 填写资料, the digit typed)
//   escape          Escape on the user centre's login form (back to the
//                   user centre), on the user centre (home), on the
//                   account page's date picker, wait dialog, clip and
//                   witness queue (each closed, the page left as it was)
//                   and on the account page (home)
// The X server shows the wait view before the act; after it, either still
// (the act changed nothing at once) or juyue's log says the page was left
// before it showed.
// The pictures stay in HOME/snapshots-<walk>-<launch>.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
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
#include "platform/window/testing/BundleCopy.h"
#include "platform/window/testing/ChildProcess.h"
#include "platform/window/testing/XTestInput.h"

namespace {

using Clock = std::chrono::steady_clock;

[[noreturn]] void fail(const std::string& why) {
  std::cerr << "juyue_web_modules_window_session: " << why << std::endl;
  std::exit(1);
}

using pf::testing::pause;
using pf::testing::spawn;
using pf::testing::waitFor;
using pf::testing::within;

// The wait view over a page not drawn yet: its dimming (grey 33 at 60 %)
// over the web view's white covers the page's place.
bool waitViewShown(const pf::Image& picture) { return pf::testing::shareNear(picture, 122, 122, 122, 8) > 0.8; }

// The page's place in the window: below the status bar, down to the
// bottom (a full-screen module) or the tab bar.
constexpr pf::Rect kPageArea{0, 30, 320, 400};
constexpr pf::Point kUserCentreTab{267, 465};
// Where the user centre's 登录 stands once its page shows.
constexpr pf::Point kUserCentreLogin{160, 223};
// Where the account page's way back ("‹ 首页" in its title bar) stands.
constexpr pf::Point kPageBack{30, 43};

// The script that every walk starts with: the update alert declined, the
// first screen at rest.
const char* const kToFirstScreen =
    "wait-for 升级提示 60\n"
    "alert-tap 暂不安装\n"
    "wait-for id:wheel.entry1 60\n";
// Then the account page from the hub.
const char* const kToAccountPage =
    "tap-id wheel.entry6\n"
    "wait-for id:lanternGate.kaiHu 60\n"
    "tap-id lanternGate.kaiHu\n";

enum class Outcome { Passed, NotCaught };

struct Walk {
  std::string name;
  std::string script;
  // What the person does; NotCaught when the moment to act passed first.
  std::function<Outcome()> act;
  std::string bundle;  // juyue's bundle, when not the test's
  // A page that cannot draw while the person acts (its head script never
  // comes, or is held back until then): its wait view must show, every
  // time, in each of `times` launches.
  bool neverDraws = false;
  int times = 1;
};

// A loopback port that takes connections and never answers them; -1 when
// none could be had.
int silentPort(int& listener) {
  listener = socket(AF_INET, SOCK_STREAM, 0);
  if (listener < 0) return -1;
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t length = sizeof address;
  if (bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || listen(listener, 64) != 0 ||
      getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
    return -1;
  }
  // Connections wait in the backlog, taken by the system, never answered.
  return ntohs(address.sin_port);
}

// A loopback host that answers each request with a script, but only while
// it is not holding (hold): a page's head script held back while a person
// acts on its wait view.
class HeldScriptHost {
 public:
  explicit HeldScriptHost(std::string script) : script_(std::move(script)) {
    port_ = silentPort(listener_);
    if (port_ > 0) thread_ = std::thread([this] { serve(); });
  }
  ~HeldScriptHost() {
    stopping_ = true;
    if (thread_.joinable()) thread_.join();
    for (int fd : waiting_) close(fd);
    if (listener_ >= 0) close(listener_);
  }
  int port() const { return port_; }
  void hold(bool holding) { holding_ = holding; }

 private:
  void serve() {
    while (!stopping_) {
      pollfd ready{listener_, POLLIN, 0};
      if (poll(&ready, 1, 50) > 0) {
        const int fd = accept(listener_, nullptr, nullptr);
        if (fd >= 0) waiting_.push_back(fd);
      }
      if (holding_) continue;
      for (int fd : waiting_) answer(fd);
      waiting_.clear();
    }
  }
  void answer(int fd) const {
    // The request's head, then the script.
    std::string request;
    char chunk[1024];
    while (request.find("\r\n\r\n") == std::string::npos) {
      const ssize_t got = recv(fd, chunk, sizeof chunk, 0);
      if (got <= 0) break;
      request.append(chunk, static_cast<size_t>(got));
    }
    const std::string reply =
        "HTTP/1.1 200 OK\r\nContent-Type: application/javascript\r\nContent-Length: " + std::to_string(script_.size()) +
        "\r\nConnection: close\r\n\r\n" + script_;
    for (size_t sent = 0; sent < reply.size();) {
      const ssize_t wrote = send(fd, reply.data() + sent, reply.size() - sent, MSG_NOSIGNAL);
      if (wrote <= 0) break;
      sent += static_cast<size_t>(wrote);
    }
    close(fd);
  }

  std::string script_;
  int listener_ = -1;
  int port_ = -1;
  std::vector<int> waiting_;  // the serving thread's
  std::atomic<bool> holding_{true};
  std::atomic<bool> stopping_{false};
  std::thread thread_;
};

// A copy of `bundle` whose pages (their folder in www/plat, a URL) take
// their first head script from the URL.
bool stalledBundle(const std::string& bundle, const std::string& copy,
                   const std::vector<std::pair<std::string, std::string>>& scripts, std::string& why) {
  std::vector<pf::testing::PageEdit> edits;
  for (const auto& [folder, scriptURL] : scripts) {
    edits.push_back({"www/plat/" + folder + "/index.html", "<script src=\"../../js/juyue.js\">",
                     "<script src=\"" + scriptURL + "\">"});
  }
  return pf::testing::editedBundle(bundle, copy, edits, why);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 5) fail("usage: juyue_web_modules_window_session JUYUE DEMO_SERVER HOME FIRST_SCRIPT [WALK...]");
  const std::string juyue = argv[1], server = argv[2], home = argv[3], first = argv[4];
  std::vector<std::string> wanted(argv + 5, argv + argc);
  std::string why;
  if (!pf::testing::ensurePrivateDisplay(why)) fail(why);

  const pid_t servers = pf::testing::prepareHome(juyue, server, home, first, pf::files::join(home, "snapshots"), why);
  if (servers < 0) fail(why);
  const std::string walksDir = pf::files::join(home, "walks");
  pf::files::makeDirs(walksDir);

  // The launch under way: juyue, its output and snapshots, the person.
  pid_t app = -1;
  std::string output, snapshots;
  std::unique_ptr<pf::testing::XTestInput> person;
  const auto stop = [&](const std::string& message) {
    if (app > 0) pf::testing::stop(app);
    pf::testing::stop(servers);
    std::cerr << "the end of juyue's output (" << output << "):\n" << pf::testing::tail(output) << std::endl;
    fail(message);
  };
  // Waits for the script's mark; a script that failed first (its output
  // says which line) ends juyue, and the test.
  const auto ready = [&](const std::string& mark, double seconds = 120) {
    const std::string path = pf::files::join(snapshots, "ready-" + mark + ".png");
    if (!pf::testing::markOrEnd(app, path, seconds)) stop("the script never reached ready-" + mark);
  };
  const auto keep = [&](const pf::ImagePtr& picture, const std::string& name) {
    if (picture) picture->writePng(pf::files::join(snapshots, name + ".png"));
  };
  const auto click = [&](pf::Point p) {
    person->moveTo(p);
    pause(0.05);
    person->button(true);
    pause(0.08);
    person->button(false);
  };
  // Acts once the wait view covers the page: the wait seen before and
  // after the act. NotCaught when the page drew first.
  const auto whileWaiting = [&](const std::function<void()>& act) {
    pf::ImagePtr seen;
    if (!within(60, [&] {
          seen = person->grab(kPageArea);
          return seen && waitViewShown(*seen);
        })) {
      keep(seen, "x-not-waiting");
      return Outcome::NotCaught;
    }
    act();
    auto after = person->grab(kPageArea);
    keep(seen, "x-waiting-before");
    keep(after, "x-waiting-after");
    if (after && waitViewShown(*after)) return Outcome::Passed;
    // Gone at once: left before its page showed, as the log says once
    // juyue has written it. A page that drew first was left by its own way
    // back, which writes no such line.
    return within(20,
                  [&] {
                    return pf::files::read(output).value_or("").find("left before its page showed") !=
                           std::string::npos;
                  })
               ? Outcome::Passed
               : Outcome::NotCaught;
  };
  // The script's end: juyue ends by itself with status 0 once its script
  // passed.
  const auto scriptPassed = [&](double seconds) {
    const int status = waitFor(app, seconds);
    if (status < 0) stop("the script did not end within " + std::to_string(seconds) + " s");
    if (status != 0) stop("the script failed (status " + std::to_string(status) + ")");
  };

  // The stalled pages' head script: the mall's and the account page's from
  // a host that never answers, the user centre's from one that answers
  // once the person acted.
  const char* given = std::getenv("JUYUE_BUNDLE");
  if (!given) fail("JUYUE_BUNDLE is not set");
  const std::string bundle = given;
  int silent = -1;
  const int silentAt = silentPort(silent);
  HeldScriptHost held(pf::files::read(pf::files::join(bundle, "www/js/juyue.js")).value_or(""));
  if (silentAt < 0 || held.port() < 0) fail("no loopback port to stall the pages' scripts");
  const std::string never = "http://127.0.0.1:" + std::to_string(silentAt) + "/juyue.js";
  const std::string heldScript = "http://127.0.0.1:" + std::to_string(held.port()) + "/juyue.js";
  const std::string stalled = pf::files::join(home, "stalled-bundle");
  if (!stalledBundle(bundle, stalled, {{"mall", never}, {"open", never}, {"index", heldScript}}, why)) fail(why);
  // The pages that come late: their head script held back while the person
  // acts on their wait view, and let through after.
  const std::string late = pf::files::join(home, "late-bundle");
  if (!stalledBundle(bundle, late,
                     {{"mall", heldScript}, {"open", heldScript}, {"xdt", heldScript}, {"index", heldScript}}, why)) {
    fail(why);
  }

  std::vector<Walk> walks;
  // Escape, or a click on the way back's place, while the page opened by
  // `open` (its web view `web`) waits, `after` seconds into the wait: home
  // within 30 s, and home `stay` s later still.
  const auto waitingWalk = [&](const std::string& name, const std::string& open, const std::string& web, double after,
                               const std::string& walkBundle, const std::function<void()>& act, int times = 1) {
    const std::string stay = after > 0 ? "10" : "30";
    walks.push_back({name,
                     std::string(kToFirstScreen) + open +
                         "snapshot ready-opened\n"
                         "wait-for-gone id:" +
                         web +
                         " 40\n"
                         "wait-for id:wheel.entry1 30\n"
                         "wait 0.5\n"
                         "snapshot home\n"
                         "wait " +
                         stay +
                         "\n"
                         "expect-id wheel.entry1\n"
                         "wait-for-gone id:" +
                         web +
                         " 1\n"
                         "snapshot home-later\n",
                     [&, act, after] {
                       ready("opened");
                       const Outcome caught = whileWaiting([&] {
                         pause(after);
                         act();
                       });
                       held.hold(false);
                       if (caught == Outcome::Passed) scriptPassed(120);
                       return caught;
                     },
                     walkBundle, !walkBundle.empty(), times});
  };
  const auto escape = [&] {
    person->focus();
    if (!person->press("Escape")) stop("no Escape key");
  };
  waitingWalk("escape-waiting", kToAccountPage, "web.open", 0, late, escape);
  waitingWalk("back-waiting", kToAccountPage, "web.open", 0, late, [&] { click(kPageBack); });
  waitingWalk("escape-mall", "tap-id wheel.entry5\n", "web.mall", 0, late, escape);
  waitingWalk("escape-loan", "tap-id wheel.entry1\n", "web.xiaodai", 0, late, escape);
  waitingWalk("escape-usercentre",
              "tap-id wheel.entry6\nwait-for id:lanternGate.gangGu 60\ntap-id lanternGate.gangGu\n", "web.usercenter",
              0, late, escape);
  waitingWalk("stalled-escape", "tap-id wheel.entry5\n", "web.mall", 3, stalled, escape, 3);
  waitingWalk("stalled-back", kToAccountPage, "web.open", 5, stalled, [&] { click(kPageBack); });
  // A click on the user centre's wait view where 登录 will stand reaches
  // nothing: the page, its head script let through once the person
  // clicked, comes without the login form.
  walks.push_back({"tap-wait",
                   "wait-for 升级提示 60\n"
                   "snapshot ready-alert\n"
                   "wait-for id:web.usercenter 60\n"
                   "wait-for id:web.usercenter.back 90\n"
                   "wait-for 我的账户 20\n"
                   "wait 2\n"
                   "expect-no-text 账户登录\n"
                   "expect-id web.usercenter\n"
                   "snapshot user-centre\n",
                   [&] {
                     ready("alert");
                     escape();
                     pause(0.5);
                     held.hold(true);
                     click(kUserCentreTab);
                     const Outcome caught = whileWaiting([&] { click(kUserCentreLogin); });
                     held.hold(false);
                     if (caught == Outcome::Passed) scriptPassed(120);
                     return caught;
                   },
                   stalled});
  // Escape with the password keypad up: the page goes and the keypad with
  // it; 我的聚岳 then takes the click. The page opened again is the one
  // left.
  walks.push_back({"keypad",
                   std::string(kToFirstScreen) + kToAccountPage +
                       "wait-for id:web.open.back 60\n"
                       "wait-for 网上开户 60\n"
                       "scroll-to 填写资料\n"
                       "tap-text 交易密码\n"
                       "wait-for id:keypad.1 20\n"
                       "tap-id keypad.1\n"
                       "wait-for-page \"String(document.body.innerText.indexOf('已输入 1 位：*') >= 0)\" true 10\n"
                       "wait 0.5\n"
                       "snapshot ready-keypad\n"
                       "wait-for id:wheel.entry1 30\n"
                       "wait-for-gone id:keypad.1 2\n"
                       "wait 0.5\n"
                       "snapshot ready-home\n"
                       "wait-for id:web.usercenter.back 30\n"
                       "wait-for 我的账户 30\n"
                       "wait-for-gone id:keypad.1 2\n"
                       "wait 0.5\n"
                       "snapshot user-centre\n"
                       "tap-id web.usercenter.back\n"
                       "wait-for id:wheel.entry1 30\n"
                       "wait 0.5\n" +
                       kToAccountPage +
                       "wait-for \"已输入 1 位：*\" 30\n"
                       "expect-no-text 网上开户\n"
                       "snapshot account-again\n",
                   [&] {
                     ready("keypad");
                     person->focus();
                     if (!person->press("Escape")) stop("no Escape key");
                     ready("home");
                     keep(person->grab(), "x-home");
                     click(kUserCentreTab);
                     scriptPassed(60);
                     return Outcome::Passed;
                   },
                   ""});
  // Escape on each of the modules' places, in turn.
  const std::vector<std::string> escapes = {"login-form", "user-centre", "picker", "wait-dialog",
                                            "clip",       "queue",       "account"};
  walks.push_back({"escape",
                   std::string(kToFirstScreen) +
                       "tap-id tab.usercenter\n"
                       "wait-for id:web.usercenter.back 60\n"
                       "wait-for 我的账户 20\n"
                       "tap-text 登录\n"
                       "wait-for 账户登录 20\n"
                       "wait 0.5\n"
                       "snapshot ready-login-form\n"
                       "wait-for-gone 账户登录 10\n"
                       "wait-for 我的账户 10\n"
                       "wait 0.5\n"
                       "snapshot ready-user-centre\n"
                       "wait-for id:wheel.entry1 20\n"
                       "wait 0.5\n" +
                       kToAccountPage +
                       "wait-for id:web.open.back 60\n"
                       "wait-for 网上开户 60\n"
                       "scroll-to 填写资料\n"
                       "tap-text 出生日期\n"
                       "wait-for id:picker.ok 10\n"
                       "wait 0.5\n"
                       "snapshot ready-picker\n"
                       "wait-for-gone id:picker.ok 10\n"
                       "expect-id web.open.back\n"
                       "scroll-to 其他服务\n"
                       "tap-text 等待框\n"
                       "wait-for id:centerWait.cancel 10\n"
                       "snapshot ready-wait-dialog\n"
                       "wait-for-gone id:centerWait.cancel 10\n"
                       "tap-text 开户指南\n"
                       "wait-for id:movie.back 10\n"
                       "wait 0.5\n"
                       "snapshot ready-clip\n"
                       "wait-for-gone id:movie.back 10\n"
                       "wait-for 开户指南视频已关闭 10\n"
                       "scroll-to 视频见证\n"
                       "tap-text 开始视频见证\n"
                       "wait-for 进入队列等待见证，当前排在第3位,请等待... 30\n"
                       "snapshot ready-queue\n"
                       "wait-for-gone id:witness.wait.back 10\n"
                       "wait-for 视频见证未通过，请重新发起（用户断开） 10\n"
                       "wait 0.5\n"
                       "snapshot ready-account\n"
                       "wait-for id:wheel.entry1 20\n"
                       "wait-for-gone id:web.open 1\n",
                   [&] {
                     for (const std::string& place : escapes) {
                       ready(place);
                       person->focus();
                       if (!person->press("Escape")) stop("no Escape key");
                     }
                     scriptPassed(60);
                     return Outcome::Passed;
                   },
                   ""});
  for (const Walk& walk : walks) {
    if (!wanted.empty() && std::find(wanted.begin(), wanted.end(), walk.name) == wanted.end()) continue;
    int passed = 0;
    for (int launch = 1; launch <= walk.times + 2 && passed < walk.times; ++launch) {
      const std::string tag = walk.name + "-" + std::to_string(launch);
      const std::string script = pf::files::join(walksDir, walk.name + ".txt");
      if (!pf::files::atomicWrite(script, walk.script)) fail("cannot write " + script);
      snapshots = pf::files::join(home, "snapshots-" + tag);
      output = pf::files::join(home, tag + ".log");
      if (!walk.bundle.empty()) setenv("JUYUE_BUNDLE", walk.bundle.c_str(), 1);
      held.hold(true);  // until the walk lets its pages' script through
      app =
          spawn({juyue, "--home", home, "--window", "--web-engine", "on", "--script", script, "--snapshots", snapshots},
                output);
      setenv("JUYUE_BUNDLE", bundle.c_str(), 1);
      unsigned long id = 0;
      int width = 0, height = 0;
      if (!pf::testing::windowAnnounced(app, output, id, width, height, why)) stop(why);
      person = pf::testing::XTestInput::open(id, static_cast<float>(width) / 320.0f, why);
      if (!person) stop(why);
      const Outcome outcome = walk.act();
      person.reset();
      if (outcome == Outcome::NotCaught && walk.neverDraws) {
        stop(walk.name + " (launch " + std::to_string(launch) +
             "): a page that cannot draw showed no wait view (a blank page?), pictures in " + snapshots);
      }
      if (outcome == Outcome::NotCaught) {
        std::cout << walk.name << " (launch " << launch << "): the page drew before the person could act" << std::endl;
        pf::testing::stop(app);
        continue;
      }
      ++passed;
      std::cout << walk.name << ": passed (launch " << launch << "), pictures in " << snapshots << std::endl;
    }
    app = -1;
    if (passed < walk.times) stop(walk.name + ": no launch caught the page waiting");
  }
  pf::testing::stop(servers);
  held.hold(false);
  close(silent);
  return 0;
}
