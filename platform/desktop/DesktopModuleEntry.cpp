/*
 * Hands the executable one module object that starts the browser engine and opens windows.
 * Starting works through the web views' default page factory: startEngine() sets engine pages once
 * the engine is up, while deferEngine() sets deferred pages that startDeferredEngine() starts
 * later. A window goes back wrapped in a handle that owns it and forwards each call to it.
 */
#include <memory>
#include <string>
#include <utility>

#include "platform/desktop/DesktopModule.h"
#include "platform/ui/WebView.h"
#include "platform/webengine/DeferredEngineWebPage.h"
#include "platform/webengine/EngineWebPage.h"
#include "platform/webengine/WebEngine.h"
#include "platform/window/DesktopWindow.h"

namespace {

class WindowHandle final : public pf::DesktopWindowHandle {
 public:
  explicit WindowHandle(std::unique_ptr<pf::DesktopWindow> window) : window_(std::move(window)) {}
  unsigned long nativeId() const override { return window_->nativeId(); }
  int pixelWidth() const override { return window_->pixelWidth(); }
  int pixelHeight() const override { return window_->pixelHeight(); }
  void whenSettled(std::function<void()> then) override { window_->whenSettled(std::move(then)); }
  bool closed() const override { return window_->closed(); }

 private:
  std::unique_ptr<pf::DesktopWindow> window_;
};

class Module final : public pf::DesktopModule {
 public:
  bool startEngine(std::string& why) override {
    // The factory changes only after the engine is there, so a failed start leaves web views with
    // the pages they had before.
    if (!pf::WebEngine::shared(&why)) return false;
    pf::WebView::setDefaultPageFactory([] { return pf::EngineWebPage::create(); });
    return true;
  }

  void deferEngine() override {
    pf::WebEngine::prepare();
    pf::WebView::setDefaultPageFactory([] { return pf::DeferredEngineWebPage::create(); });
  }

  bool startDeferredEngine(std::string& why) override { return pf::DeferredEngineWebPage::start(&why); }

  std::unique_ptr<pf::DesktopWindowHandle> openWindow(const std::string& snapshotFolder, std::string& why) override {
    pf::DesktopWindow::Options options;
    options.snapshotFolder = snapshotFolder;
    auto window = pf::DesktopWindow::open(options, why);
    if (!window) return nullptr;
    return std::make_unique<WindowHandle>(std::move(window));
  }
};

}  // namespace

extern "C" pf::DesktopModule* juyue_desktop_module() {
  // Built at the first call and kept until the process ends; callers share this one object and
  // must not delete it.
  static Module module;
  return &module;
}
