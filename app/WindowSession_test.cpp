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
//   ready-4  the window's close button (what a window manager sends)
// juyue must then end with status 0. The pictures stay in HOME/snapshots:
// window-1.png (F5) and x-window.png (the X server's).
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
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
  const auto ready = [&](int step) {
    const std::string mark = pf::files::join(snapshots, "ready-" + std::to_string(step) + ".png");
    if (!within(90, [&] { return pf::files::exists(mark); }))
      stop("the session never reached ready-" + std::to_string(step));
    pause(0.3);  // the frame of that moment reaches the window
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
  pause(2.5);
  click(*person, {268, 325});
  ready(4);
  person->close();
  const int status = waitFor(app, 60);
  person.reset();
  stopServers();
  std::cout << pf::files::read(log).value_or("") << std::endl;
  if (status != 0) fail("juyue ended with " + std::to_string(status));
  std::cout << "pictures in " << snapshots << std::endl;
  return 0;
}
