// The widget gallery: plays a scripted session over the gallery's window
// and leaves its snapshots for people to look at.
//   widgets_gallery --home DIR --script FILE [--snapshots DIR]
#include <iostream>
#include <string>

#include "platform/foundation/Clock.h"
#include "platform/foundation/Files.h"
#include "platform/foundation/Folders.h"
#include "platform/foundation/RunLoop.h"
#include "platform/ui/ScriptedSession.h"
#include "platform/ui/Window.h"
#include "widgets/demo/WidgetGallery.h"

int main(int argc, char** argv) {
  std::string home, script, snapshots;
  for (int i = 1; i + 1 < argc; i += 2) {
    std::string arg = argv[i];
    if (arg == "--home") {
      home = argv[i + 1];
    } else if (arg == "--script") {
      script = argv[i + 1];
    } else if (arg == "--snapshots") {
      snapshots = argv[i + 1];
    } else {
      std::cerr << "usage: widgets_gallery --home DIR --script FILE [--snapshots DIR]\n";
      return 2;
    }
  }
  if (script.empty()) {
    std::cerr << "usage: widgets_gallery --home DIR --script FILE [--snapshots DIR]\n";
    return 2;
  }
  pf::RunLoop::main().attachToCurrentThread();
  if (!home.empty()) pf::Folders::setHome(home);
  // A fixed moment (2014-03-07 10:30 China time), so every walk looks alike.
  pf::installManualClock(1394159400);
  auto window = std::make_shared<pf::Window>();
  auto gallery = WidgetGallery::make(window->bounds());
  window->addSubview(gallery);
  window->makeKeyAndVisible();
  if (snapshots.empty()) snapshots = pf::files::join(pf::Folders::home(), "snapshots");
  pf::ScriptedSession session(snapshots);
  auto result = session.runFile(script);
  for (auto& line : result.log) std::cout << line << std::endl;
  if (!result.ok) {
    std::cerr << "widgets_gallery: " << script << ":" << result.line << ": " << result.error << std::endl;
    return 1;
  }
  return 0;
}
