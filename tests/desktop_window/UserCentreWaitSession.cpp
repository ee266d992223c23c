// juyue_user_centre_window_session: the user centre opened right after
// the update alert, in `juyue --window` with the web engine on a private
// Xvfb, driven through the X server as a person would.
//
//   juyue_user_centre_window_session JUYUE DEMO_SERVER HOME FIRST_SCRIPT WINDOW_SCRIPT [LAUNCHES]
//
// It starts the demo servers on loopback, plays FIRST_SCRIPT headless on a
// fresh HOME (the first launch), then starts `juyue --window` with
// WINDOW_SCRIPT, which snapshots "ready-1" once the update alert shows.
// Then: Escape (the alert's cancel), a click on 我的聚岳 0.5 s later (the
// engine is still starting and loading its pages), and five wheel notches
// down over the page 0.3 s after the click. From the click on, the X
// server's pictures of the page's place are read one after the other for
// 12 s: none may be blank white (the module shows the application's wait
// view until its page has drawn); the page must show within 60 s, scrolled
// by the notches sent while it was not there. So LAUNCHES times (1 unless
// given: a blank picture, where there is one, is rare). The pictures are
// left in HOME/snapshots, and HOME/snapshots-N for launch N after the
// first (x-usercentre-*.png).
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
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
#include "platform/window/testing/ChildProcess.h"
#include "platform/window/testing/XTestInput.h"

namespace {

using Clock = std::chrono::steady_clock;

[[noreturn]] void fail(const std::string& why) {
  std::cerr << "juyue_user_centre_window_session: " << why << std::endl;
  std::exit(1);
}

using pf::testing::pause;
using pf::testing::spawn;
using pf::testing::waitFor;
using pf::testing::within;

// Blank: a white page, nothing of the page or of a wait view on it.
bool blankWhite(const pf::Image& picture) { return pf::testing::shareNear(picture, 255, 255, 255, 6) > 0.97; }
// The firm's pages stand on a light blue-grey ground (#F2F5F8), which the
// wait view's dimming would darken: the user centre's cards leave it
// along the left edge below the title bar, where neither the first screen
// nor the update alert has it.
bool pageShown(const pf::Image& picture) {
  const int w = picture.pixelWidth(), h = picture.pixelHeight(), edge = std::max(1, w / 64);
  if (w <= 0 || h <= 0) return false;
  int ground = 0;
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < edge; ++x) {
      const uint32_t p = picture.pixels()[static_cast<size_t>(y) * w + x];
      ground += std::abs(static_cast<int>((p >> 16) & 0xffu) - 0xF2) <= 6 &&
                std::abs(static_cast<int>((p >> 8) & 0xffu) - 0xF5) <= 6 &&
                std::abs(static_cast<int>(p & 0xffu) - 0xF8) <= 6;
    }
  }
  return ground * 2 > edge * h;
}
// The page's blue title bar (#1199ED) across the top of the picture: the
// page's top is in view.
bool titleBarAtTop(const pf::Image& picture) {
  return pf::testing::shareNear(picture, 0x11, 0x99, 0xED, 6, std::max(1, picture.pixelHeight() / 12)) > 0.5;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 6 && argc != 7) {
    fail("usage: juyue_user_centre_window_session JUYUE DEMO_SERVER HOME FIRST_SCRIPT WINDOW_SCRIPT [LAUNCHES]");
  }
  const std::string juyue = argv[1], server = argv[2], home = argv[3], first = argv[4], script = argv[5];
  const int launches = argc == 7 ? std::max(1, std::atoi(argv[6])) : 1;
  std::string why;
  if (!pf::testing::ensurePrivateDisplay(why)) fail(why);

  const pid_t servers = pf::testing::prepareHome(juyue, server, home, first, pf::files::join(home, "snapshots"), why);
  if (servers < 0) fail(why);

  for (int launch = 1; launch <= launches; ++launch) {
    const std::string tag = launch == 1 ? std::string() : std::string("-").append(std::to_string(launch));
    const std::string snapshots = pf::files::join(home, "snapshots" + tag);
    const std::string log = pf::files::join(home, "window" + tag + ".log");
    pid_t app = spawn(
        {juyue, "--home", home, "--window", "--web-engine", "on", "--script", script, "--snapshots", snapshots}, log);
    const auto stop = [&](const std::string& message) {
      pf::testing::stop(app);
      pf::testing::stop(servers);
      fail("launch " + std::to_string(launch) + ": " + message + " (juyue's output: " + log + ")");
    };
    unsigned long id = 0;
    int width = 0, height = 0;
    if (!pf::testing::windowAnnounced(app, log, id, width, height, why)) stop(why);
    auto person = pf::testing::XTestInput::open(id, static_cast<float>(width) / 320.0f, why);
    if (!person) stop(why);
    if (!within(120, [&] { return pf::files::exists(pf::files::join(snapshots, "ready-1.png")); })) {
      stop("the update alert did not show");
    }
    const auto keep = [&](const pf::ImagePtr& picture, const std::string& name) {
      if (picture) picture->writePng(pf::files::join(snapshots, name + ".png"));
    };

    // The user centre's web view, under the status bar and above the tab bar.
    const pf::Rect pageArea{0, 21, 320, 415};
    person->focus();
    if (!person->press("Escape")) stop("no Escape key");
    pause(0.5);
    person->moveTo({267, 465});
    pause(0.05);
    person->button(true);
    pause(0.08);
    person->button(false);
    const auto clicked = Clock::now();
    bool notched = false, waited = false;
    pf::ImagePtr shown, before;
    // Pictures one after the other, none missed for a pause: the moment the
    // wait view goes is among them.
    while (Clock::now() - clicked < std::chrono::seconds(60)) {
      const double since = std::chrono::duration<double>(Clock::now() - clicked).count();
      if (!notched && since > 0.3) {
        person->moveTo({160, 250});
        person->wheel(-5);
        notched = true;
      }
      auto picture = person->grab(pageArea);
      if (!picture) continue;
      if (blankWhite(*picture) && since < 12) {
        keep(picture, "x-usercentre-blank");
        keep(before, "x-usercentre-before-blank");
        stop("the user centre showed a blank white page " + std::to_string(since) + " s after the click");
      }
      if (notched && pageShown(*picture)) {
        // Once the page is there, give it a moment to settle on its place.
        pause(1);
        shown = person->grab(pageArea);
        break;
      }
      if (!waited && !pageShown(*picture)) {
        keep(picture, "x-usercentre-waiting");
        waited = true;
      }
      before = picture;
    }
    if (!shown || !pageShown(*shown)) stop("the user centre's page did not show within 60 s of the click");
    keep(shown, "x-usercentre-shown");
    keep(before, "x-usercentre-before");
    std::cout << "launch " << launch << ": the user centre's page showed "
              << std::chrono::duration<double>(Clock::now() - clicked).count() - 1 << " s after the click" << std::endl;
    // Scrolled by the notches sent before it was there: its title bar (the
    // page's top) is out of view.
    if (titleBarAtTop(*shown)) stop("the user centre's page came unscrolled by the wheel notches sent meanwhile");

    kill(app, SIGTERM);
    const int status = waitFor(app, 30);
    if (status != 0) {
      pf::testing::stop(servers);
      fail("juyue ended with status " + std::to_string(status) + " (see " + log + ")");
    }
  }
  pf::testing::stop(servers);
  return 0;
}
