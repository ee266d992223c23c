// The chat gallery: plays a scripted session over the gallery's window,
// against the demo servers the host table (JUYUE_HOSTS) points to, and
// leaves its snapshots for people to look at.
//   chat_gallery --home DIR --script FILE [--snapshots DIR]
#include <iostream>
#include <string>

#include "Classes/AppEgine/Core/CoreEngine.h"
#include "chat/demo/ChatGallery.h"
#include "chat/demo/ChatGallerySamples.h"
#include "chat/demo/GalleryWebPage.h"
#include "chat/screens/ChartBeanViews.h"
#include "platform/foundation/Files.h"
#include "platform/foundation/Folders.h"
#include "platform/foundation/RunLoop.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/ScriptedSession.h"
#include "platform/ui/WebView.h"
#include "platform/ui/Window.h"

int main(int argc, char** argv) {
  const char* usage = "usage: chat_gallery --home DIR --script FILE [--snapshots DIR]\n";
  std::string home, script, snapshots;
  for (int i = 1; i < argc; i += 2) {
    const std::string arg = argv[i];
    if (i + 1 >= argc) {
      std::cerr << usage;
      return 2;
    }
    if (arg == "--home") {
      home = argv[i + 1];
    } else if (arg == "--script") {
      script = argv[i + 1];
    } else if (arg == "--snapshots") {
      snapshots = argv[i + 1];
    } else {
      std::cerr << usage;
      return 2;
    }
  }
  if (script.empty()) {
    std::cerr << usage;
    return 2;
  }
  pf::RunLoop::main().attachToCurrentThread();
  if (!home.empty()) pf::Folders::setHome(home);
  // The real clock: the walk waits for the demo servers' replies.
  pf::WebView::setDefaultPageFactory([] { return std::make_shared<GalleryWebPage>(); });
  ChartBeanViews::install();
  auto core = CoreEngine::init();
  ChatGallerySamples::seed();

  auto window = std::make_shared<pf::Window>();
  auto gallery = std::make_shared<ChatGallery>(core);
  pf::ViewController::setRootViewController(window, std::make_shared<pf::NavigationController>(gallery));
  window->makeKeyAndVisible();
  if (snapshots.empty()) snapshots = pf::files::join(pf::Folders::home(), "snapshots");
  pf::ScriptedSession session(snapshots);
  auto result = session.runFile(script);
  for (auto& line : result.log) std::cout << line << std::endl;
  if (!result.ok) {
    std::cerr << "chat_gallery: " << script << ":" << result.line << ": " << result.error << std::endl;
    return 1;
  }
  return 0;
}
