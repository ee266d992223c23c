// juyue_window_session: juyue --window driven by a person's mouse and
// keyboard, as the X server delivers them (the X test extension), on a
// private Xvfb.
//
//   juyue_window_session JUYUE DEMO_SERVER HOME FIRST_SCRIPT WINDOW_SCRIPT
//
// It starts the demo servers on loopback, plays FIRST_SCRIPT headless on a
// fresh HOME (the first launch), then starts `juyue --window` on the same
// home with WINDOW_SCRIPT. That script checks what the events did; each
// step waits for the script's "ready-N" snapshot before it acts, so the two
// never race:
//   ready-1  F5, then the X server's picture of the window is compared with
//            the snapshot F5 wrote; a click on the quotes tab
//   ready-2  a click on the home tab
//   ready-3  a drag that turns the wheel, then a click where the user
//            centre's entry stands only once the wheel has turned
//   ready-4  a click on the "沪深" page's gainers' "more"
//   ready-5  two drags up their ranked list (the script then waits for
//            rows the first screen does not reach)
//   ready-6  Escape, which leaves the list by its back item
//   ready-7  digits typed into the search's stock-code keypad (the script
//            then waits for the field's text and the matching rows)
//   ready-8  on the stock's landscape K-line chart, Ctrl + wheel (a pinch
//            out): the X server's pictures must show fewer, wider bars;
//            F5; then Escape, which leaves the chart by its own back
//   ready-9  Escape, which leaves the stock detail by its own back
//   ready-10 the window's close button (what a window manager sends)
// juyue must then end with status 0. The pictures stay in HOME/snapshots:
// the script's, window-N.png (F5), and the X server's x-*.png.
#include <fcntl.h>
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
#include "platform/window/testing/XTestInput.h"

namespace {

using Clock = std::chrono::steady_clock;

[[noreturn]] void fail(const std::string& why) {
  std::cerr << "juyue_window_session: " << why << std::endl;
  std::exit(1);
}

// Polls `done` every 50 ms for up to `seconds`.
bool within(double seconds, const std::function<bool()>& done) {
  const auto end = Clock::now() + std::chrono::duration<double>(seconds);
  while (!done()) {
    if (Clock::now() > end) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  return true;
}

pid_t spawn(const std::vector<std::string>& args, const std::string& output) {
  pid_t pid = fork();
  if (pid < 0) fail("fork failed");
  if (pid == 0) {
    int fd = open(output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd >= 0) {
      dup2(fd, 1);
      dup2(fd, 2);
    }
    std::vector<char*> argv;
    for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    execv(argv[0], argv.data());
    _exit(127);
  }
  return pid;
}

// The exit status, or -1 when it has not ended within `seconds`.
int waitFor(pid_t pid, double seconds) {
  int status = 0;
  if (!within(seconds, [&] { return waitpid(pid, &status, WNOHANG) == pid; })) return -1;
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

void pause(double seconds) { std::this_thread::sleep_for(std::chrono::duration<double>(seconds)); }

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

}  // namespace

int main(int argc, char** argv) {
  if (argc != 6) fail("usage: juyue_window_session JUYUE DEMO_SERVER HOME FIRST_SCRIPT WINDOW_SCRIPT");
  const std::string juyue = argv[1], server = argv[2], home = argv[3], first = argv[4], script = argv[5];
  std::string why;
  if (!pf::testing::ensurePrivateDisplay(why)) fail(why);

  pf::files::remove(home);
  const std::string serverDir = pf::files::join(home, "server");
  const std::string snapshots = pf::files::join(home, "snapshots");
  pf::files::makeDirs(serverDir);
  const std::string hosts = pf::files::join(serverDir, "hosts");
  pid_t servers = spawn({server, "--hosts-file", hosts}, pf::files::join(serverDir, "log"));
  const auto stopServers = [&] {
    kill(servers, SIGTERM);
    waitFor(servers, 30);
  };
  if (!within(60, [&] { return pf::files::size(hosts).value_or(0) > 0; })) {
    stopServers();
    fail("the demo servers did not start");
  }
  std::string table = pf::files::read(hosts).value_or("");
  while (!table.empty() && (table.back() == '\n' || table.back() == '\r')) table.pop_back();
  setenv("JUYUE_HOSTS", table.c_str(), 1);

  // The first launch shows the guide; the window opens on the next one.
  const std::string firstLog = pf::files::join(home, "first-launch.log");
  pid_t launch = spawn({juyue, "--home", home, "--script", first, "--snapshots", snapshots}, firstLog);
  if (int status = waitFor(launch, 120); status != 0) {
    stopServers();
    fail("the first launch failed (" + std::to_string(status) + "): see " + firstLog);
  }

  const std::string log = pf::files::join(home, "window.log");
  pid_t app = spawn({juyue, "--home", home, "--window", "--script", script, "--snapshots", snapshots}, log);
  const auto stop = [&](const std::string& message) {
    kill(app, SIGTERM);
    waitFor(app, 30);
    stopServers();
    fail(message + " (juyue's output: " + log + ")");
  };
  unsigned long id = 0;
  int width = 0, height = 0;
  if (!within(60, [&] {
        const std::string out = pf::files::read(log).value_or("");
        const auto at = out.find("juyue window: ");
        return at != std::string::npos &&
               std::sscanf(out.c_str() + at, "juyue window: %lu %dx%d", &id, &width, &height) == 3;
      })) {
    stop("juyue --window did not say which window it opened");
  }
  auto person = pf::testing::XTestInput::open(id, static_cast<float>(width) / 320.0f, why);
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
  const auto ready = [&](int step) {
    const std::string mark = pf::files::join(snapshots, "ready-" + std::to_string(step) + ".png");
    if (!within(90, [&] { return pf::files::exists(mark); }))
      stop("the session never reached ready-" + std::to_string(step));
    settle();
  };
  const auto keep = [&](const pf::ImagePtr& picture, const std::string& name) {
    if (picture) picture->writePng(pf::files::join(snapshots, name + ".png"));
  };

  // The X server shows what the window's own snapshot holds.
  ready(1);
  person->focus();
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
  // A tap on the quotes tab opens the quotes screen; one on the home tab
  // brings the first screen back.
  click(*person, {160, 460});
  ready(2);
  click(*person, {53, 460});
  // A drag turns the wheel; the user centre's entry then stands where a
  // click reaches it.
  ready(3);
  drag(*person, {250, 370}, {130, 250}, 1.0, 20);
  settle();
  click(*person, {268, 325});

  // The gainers' "more" on the quotes tab's "沪深" page. The page reloads
  // its groups every few seconds, which rebuilds their bars: the button
  // goes down and up at once, in one turn of the run loop, so that no
  // reload falls between.
  ready(4);
  person->moveTo({290, 211});
  person->button(true);
  person->button(false);
  // Drags up the ranked list scroll it (the script waits for the rows they
  // bring up); Escape then leaves the list.
  ready(5);
  for (int i = 0; i < 2; ++i) drag(*person, {160, 430}, {160, 130}, 1.0, 20);
  ready(6);
  if (!person->press("Escape")) stop("no Escape key");

  // Digits on the keyboard, a letter the keypad has no key for among them.
  ready(7);
  for (const char* key : {"6", "0", "q", "0", "0", "0"}) {
    if (!person->press(key)) stop(std::string("no key ") + key);
  }

  // Ctrl + wheel over the K-line chart: fewer bars, each wider. The chart
  // shows its bars once they have arrived.
  ready(8);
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
  person->moveTo({160, 240});
  person->control(true);
  person->wheel(3);
  person->control(false);
  pf::ImagePtr after;
  int barsAfter = barsBefore;
  const bool zoomed = within(60, [&] {
    after = person->grab();
    barsAfter = after ? barsShown(*after) : barsBefore;
    return barsAfter > 0 && barsAfter <= barsBefore * 4 / 5;
  });
  settle();
  after = person->grab();
  barsAfter = after ? barsShown(*after) : 0;
  keep(after, "x-kline-pinched");
  std::cout << "K-line bars: " << barsBefore << " before the pinch, " << barsAfter << " after" << std::endl;
  if (!zoomed || barsAfter > barsBefore * 4 / 5) stop("Ctrl + wheel did not zoom the K-line chart");
  person->press("F5");
  const std::string pinchedShot = pf::files::join(snapshots, "window-2.png");
  if (!within(30, [&] { return pf::files::exists(pinchedShot); })) stop("F5 wrote no second snapshot");

  // Escape on screens whose back control is their own: the landscape
  // chart's, then the stock detail's (the script waits for each to go).
  if (!person->press("Escape")) stop("no Escape key");
  ready(9);
  if (!person->press("Escape")) stop("no Escape key");
  ready(10);

  person->close();
  const int status = waitFor(app, 60);
  person.reset();
  stopServers();
  std::cout << pf::files::read(log).value_or("") << std::endl;
  if (status != 0) fail("juyue ended with " + std::to_string(status));
  std::cout << "pictures in " << snapshots << std::endl;
  return 0;
}
