// juyue_screens_in_motion_window_session: a person's clicks while a screen
// moves, a window uncovered and the device's clock set, in `juyue --window`
// on a private Xvfb, driven through the X server as a person would.
//
//   juyue_screens_in_motion_window_session JUYUE DEMO_SERVER HOME FIRST_SCRIPT [PART]
//
// It starts the demo servers on loopback and plays FIRST_SCRIPT headless on
// a fresh HOME (the first launch), then four launches of `juyue --window`,
// each with a script of its own that brings it to a "ready" snapshot and
// waits there while the person acts; each ends with the window's close,
// and with status 0:
//  - 微资讯, with the web engine: opened from the first screen, closed by
//    Escape 0.5 s later and clicked again 0.1, 0.2 and 0.3 s after the
//    Escape (the button coming up, which the entry acts on, 20 ms before
//    each), while it still slides away: it opens every time. A round is
//    in the case only when juyue took the click during the slide (it says
//    so, taking it or refusing it); rounds whose click came after the slide
//    are played again, up to eight times.
//  - 沪深: the list flicked and clicked 50, 75 and 100 ms after the release,
//    while it still coasts: nothing opens (the title stays 沪深). A round
//    is in the case only when the list still moved just before the click (played again, up to eight times, where it did
//    not).
//  - another window over juyue's while the user centre opens (the script
//    opens it once the window is covered, told by F5): the first picture
//    once it is uncovered is the current screen (juyue's own snapshot of
//    it), not an older frame.
//  - the device's clock, under libfaketime (engine off), set 190 s forward
//    and then 170 s back on 微资讯, each soon after the minute shown turned: the
//    status bar shows the new minute within 5 s, as juyue's own snapshot
//    (F5) draws it.
// PART (weizx, hushen, uncover or clock) plays that one alone. The pictures
// are left in HOME/snapshots-*.
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <iostream>
#include <string>
#include <vector>

#include "platform/foundation/Files.h"
#include "platform/ui/Image.h"
#include "platform/window/testing/ChildProcess.h"
#include "platform/window/testing/XTestInput.h"

namespace {

using Clock = std::chrono::steady_clock;
using pf::testing::pause;
using pf::testing::within;

[[noreturn]] void fail(const std::string& why) {
  std::cerr << "juyue_screens_in_motion_window_session: " << why << std::endl;
  std::exit(1);
}

double since(Clock::time_point t) { return std::chrono::duration<double>(Clock::now() - t).count(); }

bool same(const pf::ImagePtr& a, const pf::ImagePtr& b) { return a && b && pf::testing::differingShare(*a, *b) == 0; }

// How many lines of juyue's output hold `text`.
int linesWith(const std::string& output, const std::string& text) {
  const std::string all = pf::files::read(output).value_or("");
  int n = 0;
  for (size_t at = all.find(text); at != std::string::npos; at = all.find(text, at + text.size())) ++n;
  return n;
}

// One launch of juyue --window with its script, brought to the script's
// "ready" snapshot; the person at its window.
struct Launch {
  std::string name, output, snapshots;
  pid_t app = -1;
  float scale = 2;
  std::unique_ptr<pf::testing::XTestInput> person;

  Launch(const std::string& juyue, const std::string& home, const std::string& tag, const std::string& script,
         std::vector<std::string> extra = {})
      : name(tag), output(pf::files::join(home, tag + ".log")), snapshots(pf::files::join(home, "snapshots-" + tag)) {
    std::vector<std::string> args{juyue, "--home", home, "--window", "--script", script, "--snapshots", snapshots};
    args.insert(args.end(), extra.begin(), extra.end());
    app = pf::testing::spawn(args, output);
    unsigned long id = 0;
    int width = 0, height = 0;
    std::string why;
    if (!pf::testing::windowAnnounced(app, output, id, width, height, why)) stop(why);
    scale = static_cast<float>(width) / 320.0f;
    person = pf::testing::XTestInput::open(id, scale, why);
    if (!person) stop(why);
    if (!pf::testing::markOrEnd(app, shot("ready"), 240)) stop("its script never got ready");
    person->focus();
  }
  std::string shot(const std::string& name) const { return pf::files::join(snapshots, name + ".png"); }
  [[noreturn]] void stop(const std::string& why) {
    if (app > 0) pf::testing::stop(app);
    std::cerr << pf::testing::tail(output) << std::endl;
    fail(name + ": " + why + " (juyue's output: " + output + ")");
  }
  // The window at rest: two pictures in a row alike.
  void settle() {
    pf::ImagePtr last;
    if (!within(60, [&] {
          auto now = person->grab();
          const bool still = same(last, now);
          last = now;
          return still;
        })) {
      stop("the window did not come to rest");
    }
  }
  void click(pf::Point p) {
    person->moveTo(p);
    pause(0.05);
    person->button(true);
    pause(0.08);
    person->button(false);
  }
  // F5, which juyue handles after all the input sent before it: once its
  // snapshot is written, that input has been handled. The snapshot.
  pf::ImagePtr snapshotNow(int& taken) {
    if (!person->press("F5")) stop("no F5 key");
    const std::string path = pf::files::join(snapshots, "window-" + std::to_string(++taken) + ".png");
    if (!within(60, [&] { return pf::files::exists(path); })) stop("F5 wrote no snapshot");
    pf::ImagePtr picture;
    within(10, [&] { return (picture = pf::Image::fromFile(path)) != nullptr; });
    if (!picture) stop("F5's snapshot does not read");
    return picture;
  }
  // Closes the window: juyue must end with status 0.
  void close() {
    person->close();
    const int status = pf::testing::waitFor(app, 60);
    person.reset();
    if (status != 0) stop("juyue ended with " + std::to_string(status) + " after the close");
    app = -1;
  }
};

std::string writeScript(const std::string& home, const std::string& name, const std::string& text) {
  const std::string path = pf::files::join(home, name + ".txt");
  if (!pf::files::atomicWrite(path, text)) fail("cannot write " + path);
  return path;
}

const std::string kFirstScreen =
    "wait-for 升级提示 60\nalert-tap 暂不安装\nwait-for-gone 升级提示 60\nwait-for id:wheel.entry1 60\n";

// 微资讯 reopened while it slides away, 0.1, 0.2 and 0.3 s after Escape.
void reopenWhileItSlidesAway(const std::string& juyue, const std::string& home) {
  Launch launch(juyue, home, "weizx",
                writeScript(home, "weizx",
                            kFirstScreen + "wait-for-log \"the web engine started\" 240\nwait 1\nsnapshot ready\n"
                                           "wait 600\n"));
  // Its entry on the wheel at rest, and a plain stretch of the navigation
  // bar (#1199ED) that only a screen of its own has.
  const pf::Point entry{302, 312};
  const pf::Rect bar{200, 24, 110, 36};
  const auto open = [&] {
    auto picture = launch.person->grab(bar);
    return picture && pf::testing::shareNear(*picture, 0x11, 0x99, 0xED, 16) > 0.9;
  };
  const char* taken = "a presentation asked for while a dismissal runs comes once the dismissal ends";
  const char* refused = "was asked to present another; refused";
  for (double delay : {0.1, 0.2, 0.3}) {
    bool inCase = false;
    for (int attempt = 1; attempt <= 8 && !inCase; ++attempt) {
      launch.settle();
      launch.click(entry);
      if (!within(30, open)) launch.stop("微资讯 did not open from the first screen");
      launch.settle();
      pause(0.5);
      const int takenBefore = linesWith(launch.output, taken), refusedBefore = linesWith(launch.output, refused);
      // The entry acts as the button comes up: that is the click's moment.
      launch.person->moveTo(entry);
      if (!launch.person->press("Escape")) launch.stop("no Escape key");
      const auto escaped = Clock::now();
      pause(delay - 0.06);
      launch.person->button(true);
      pause(0.04);
      launch.person->button(false);
      const double clicked = since(escaped);
      const bool opened =
          within(30, [&] { return open() || linesWith(launch.output, refused) > refusedBefore; }) && open();
      const bool wasTaken = linesWith(launch.output, taken) > takenBefore;
      const bool wasRefused = linesWith(launch.output, refused) > refusedBefore;
      inCase = wasTaken || wasRefused;
      std::cout << "微资讯 clicked " << clicked << " s after Escape (" << delay << " s asked): "
                << (wasRefused ? "refused"
                    : wasTaken ? "taken as the slide ended"
                               : "after the slide")
                << (opened ? ", opened" : ", did not open") << std::endl;
      if (wasRefused || !opened) {
        launch.stop("微资讯 clicked again " + std::to_string(delay) + " s after Escape did not open");
      }
      launch.settle();
      if (!launch.person->press("Escape")) launch.stop("no Escape key");
      if (!within(30, [&] { return !open(); })) launch.stop("Escape did not close 微资讯");
    }
    if (!inCase) launch.stop("no click " + std::to_string(delay) + " s after Escape came during the slide");
  }
  launch.close();
}

// 沪深 flicked and clicked while it coasts: it stops and nothing opens.
void clickOnACoastingList(const std::string& juyue, const std::string& home) {
  Launch launch(
      juyue, home, "hushen",
      writeScript(home, "hushen",
                  kFirstScreen + "tap-id tab.price\nwait-for id:price.segments 60\ntap-text 沪深\nwait-for 上证 60\n"
                                 "wait-for id:price.group.more.1 60\nwait 1\nsnapshot ready\nwait 600\n"));
  const pf::Rect title{0, 22, 320, 40}, list{0, 280, 320, 40};
  int snapshots = 0;
  launch.settle();
  const pf::ImagePtr titled = launch.person->grab(title);
  for (double delay : {0.05, 0.075, 0.1}) {
    bool inCase = false;
    for (int attempt = 1; attempt <= 8 && !inCase; ++attempt) {
      // From the top of the list each time.
      launch.person->moveTo({160, 320});
      launch.person->wheel(30);
      launch.settle();
      launch.person->moveTo({160, 410});
      pause(0.05);
      launch.person->button(true);
      for (int i = 1; i <= 6; ++i) {
        pause(0.016);
        launch.person->moveTo({160, 410 - 30.0f * static_cast<float>(i)});
      }
      pause(0.02);
      launch.person->button(false);
      const auto released = Clock::now();
      pause(delay);
      const auto a = launch.person->grab(list);
      pause(0.017);  // a frame later
      const auto b = launch.person->grab(list);
      inCase = !same(a, b);
      launch.person->button(true);
      const double clicked = since(released);
      pause(0.08);
      launch.person->button(false);
      launch.snapshotNow(snapshots);  // the click has been handled
      launch.settle();
      const auto now = launch.person->grab(title);
      const bool opened = !titled || !now || pf::testing::differingShare(*titled, *now) > 0.02;
      if (opened && now) now->writePng(pf::files::join(launch.snapshots, "x-opened.png"));
      std::cout << "沪深 clicked " << clicked << " s after the flick's release (" << delay << " s asked), "
                << (inCase ? "still coasting" : "at rest already")
                << (opened ? ": a screen opened" : ": nothing opened") << std::endl;
      if (opened) launch.stop("a click on the coasting list opened a screen");
    }
    if (!inCase) launch.stop("no click " + std::to_string(delay) + " s after a flick came while the list coasted");
  }
  launch.close();
}

// The window covered while the user centre opens, then uncovered.
void uncoveredWindowShowsTheCurrentScreen(const std::string& juyue, const std::string& home) {
  Launch launch(
      juyue, home, "uncover",
      writeScript(home, "uncover",
                  kFirstScreen + "wait-for-log \"the web engine started\" 240\nwait 1\nsnapshot ready\n"
                                 "wait-for-log window-1.png 600\ntap-id tab.usercenter\n"
                                 "wait-for id:web.usercenter.back 120\n"
                                 "wait-for-page document.readyState complete 120\nwait-for-gone 请等待... 120\n"
                                 "wait 1\nsnapshot ready-uncover\nwait 600\n"));
  launch.settle();
  launch.person->cover(true);
  int snapshots = 0;
  launch.snapshotNow(snapshots);  // the script opens the user centre
  const auto covered = Clock::now();
  if (!within(120, [&] { return pf::files::exists(launch.shot("ready-uncover")); })) {
    launch.stop("the user centre did not open under the other window");
  }
  within(10, [&] { return since(covered) >= 3; });
  launch.person->cover(false);
  const auto first = launch.person->grab();
  const auto own = pf::Image::fromFile(launch.shot("ready-uncover"));
  if (!first || !own) launch.stop("no picture to compare");
  first->writePng(pf::files::join(launch.snapshots, "x-uncovered.png"));
  const double differs = pf::testing::differingShare(*first, *own);
  std::cout << "the first picture of the uncovered window differs from the current screen in " << differs * 100
            << "% of the pixels" << std::endl;
  if (differs > 0.02) launch.stop("the uncovered window showed another picture than the current screen");
  launch.close();
}

// The device's clock set forward and back on a still screen (微资讯).
void statusBarFollowsTheDeviceClock(const std::string& juyue, const std::string& home) {
  std::string faketime;
  for (const char* candidate :
       {"/usr/lib/x86_64-linux-gnu/faketime/libfaketime.so.1", "/usr/lib/faketime/libfaketime.so.1"}) {
    if (pf::files::exists(candidate)) faketime = candidate;
  }
  if (faketime.empty()) fail("libfaketime not found");
  const std::string offsets = pf::files::join(home, "clock-offset");
  if (!pf::files::atomicWrite(offsets, "+0\n")) fail("cannot write " + offsets);
  // Only the device's clock moves: the intervals run on the monotonic
  // clock, which stays; the offset is read again at least every second.
  setenv("LD_PRELOAD", faketime.c_str(), 1);
  setenv("FAKETIME_TIMESTAMP_FILE", offsets.c_str(), 1);
  setenv("FAKETIME_CACHE_DURATION", "1", 1);
  setenv("FAKETIME_DONT_FAKE_MONOTONIC", "1", 1);
  Launch launch(
      juyue, home, "clock",
      writeScript(home, "clock",
                  kFirstScreen + "tap-id wheel.entry4\nwait-for 关注订阅号 60\nwait 1\nsnapshot ready\nwait 600\n"),
      {"--web-engine", "off"});
  for (const char* name : {"LD_PRELOAD", "FAKETIME_TIMESTAMP_FILE", "FAKETIME_CACHE_DURATION"}) unsetenv(name);
  const pf::Rect bar{0, 0, 320, 20};
  launch.settle();
  // Just after the minute shown turns, the next turn is most of a minute
  // away.
  pf::ImagePtr shown = launch.person->grab(bar);
  if (!within(70, [&] {
        auto now = launch.person->grab(bar);
        const bool turned = now && !same(now, shown);
        if (turned) shown = now;
        return turned;
      })) {
    launch.stop("the status bar's minute never turned");
  }
  int snapshots = 0;
  for (const char* step : {"+190", "-170"}) {
    if (!pf::files::atomicWrite(offsets, std::string(step) + "\n")) fail("cannot write " + offsets);
    const auto set = Clock::now();
    const bool followed = within(5, [&] {
      auto now = launch.person->grab(bar);
      return now && !same(now, shown);
    });
    std::cout << "the device's clock set " << step << " s: the status bar "
              << (followed ? "followed it " + std::to_string(since(set)) + " s later" : "kept its minute 5 s")
              << std::endl;
    if (!followed)
      launch.stop(std::string("the status bar kept the old minute after the device's clock was set ") + step);
    // What it shows is the minute juyue draws now.
    shown = launch.person->grab(bar);
    const auto own = launch.snapshotNow(snapshots);
    const auto ownBar = own->cropped({0, 0, 320 * launch.scale, 20 * launch.scale});
    const double differs = shown && ownBar ? pf::testing::differingShare(*shown, *ownBar) : 1;
    if (differs > 0.01) launch.stop(std::string("the status bar showed another minute than juyue draws after ") + step);
  }
  launch.close();
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 5 && argc != 6) {
    fail(
        "usage: juyue_screens_in_motion_window_session JUYUE DEMO_SERVER HOME FIRST_SCRIPT "
        "[weizx|hushen|uncover|clock]");
  }
  const std::string juyue = argv[1], server = argv[2], home = argv[3], first = argv[4];
  const std::string only = argc == 6 ? argv[5] : "";
  std::string why;
  if (!pf::testing::ensurePrivateDisplay(why)) fail(why);
  const pid_t servers = pf::testing::prepareHome(juyue, server, home, first, pf::files::join(home, "snapshots"), why);
  if (servers < 0) fail(why);
  const std::pair<const char*, void (*)(const std::string&, const std::string&)> parts[] = {
      {"weizx", reopenWhileItSlidesAway},
      {"hushen", clickOnACoastingList},
      {"uncover", uncoveredWindowShowsTheCurrentScreen},
      {"clock", statusBarFollowsTheDeviceClock},
  };
  for (const auto& [name, play] : parts) {
    if (only.empty() || only == name) play(juyue, home);
  }
  pf::testing::stop(servers);
  return 0;
}
