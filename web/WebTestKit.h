#pragma once

#include <gtest/gtest.h>

#include <mutex>
#include <string>
#include <vector>

#include "Classes/AppEgine/Core/AppContextImpl.h"
#include "Classes/AppEgine/Core/MessageDelegate.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/Device.h"
#include "platform/foundation/Folders.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Reachability.h"
#include "platform/foundation/RunLoop.h"
#include "platform/net/HostTable.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Application.h"
#include "platform/ui/RecordingWebPage.h"
#include "platform/ui/URLSchemeRegistry.h"
#include "web/ExternalJSBridge.h"
#include "web/PageMessageBridge.h"
#include "web/StoragePlugins.h"
#include "web/WebPlugins.h"
#include "web/openCtl.h"

namespace webtest {

// Records the module messages the UI engine would route, with the thread
// they came on.
struct RecordingEngine : MessageDelegate {
  std::vector<Message> messages;
  std::vector<bool> onMain;
  void handleMessage(const Message& message) override {
    messages.push_back(message);
    onMain.push_back(pf::RunLoop::main().isMainThread());
  }
};

// A fresh bridge, registries and device for each test; log lines kept.
class WebFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    pf::URLSchemeRegistry::instance().removeAll();
    ExternalJSBridge::resetInstance();
    PageValueFile::resetAll();
    pf::Device::reset();
    pf::Reachability::reset();
    pf::HostTable::shared().clear();
    pf::Application::shared().reset();
    pf::AlertView::dismissAllSilently();
    pf::installManualClock(1700000000);   // 2023-11-15 06:13:20 China time
    PageMessageBridge::disableLogging();  // the account screen turns it on
    WebPlugins::registerAll();
    AppContextImpl::resetInstance();
    engine = std::make_shared<RecordingEngine>();
    AppContextImpl::initWithMessageDelegate(engine);
    previousSink = pf::setLogSink([this](std::string_view line) {
      std::lock_guard lock(logMutex);
      logLines.emplace_back(line);
    });
  }
  void TearDown() override {
    pf::setLogSink(previousSink);
    PageMessageBridge::disableLogging();
    pf::AlertView::dismissAllSilently();
    ExternalJSBridge::resetInstance();
    pf::URLSchemeRegistry::instance().removeAll();
    AppContextImpl::resetInstance();
    pf::Device::reset();
    pf::Reachability::reset();
    pf::HostTable::shared().clear();
  }
  bool logged(const std::string& line) {
    std::lock_guard lock(logMutex);
    for (auto& l : logLines) {
      if (l == line) return true;
    }
    return false;
  }
  // A page of the bundle, as a web view would name it.
  static std::string bundlePage() {
    return "file://" + pf::Folders::bundlePath("www/plat/index/index.html") + "?key=1#!/account/userCenter.html";
  }

  std::shared_ptr<RecordingEngine> engine;
  pf::LogSink previousSink;
  std::mutex logMutex;
  std::vector<std::string> logLines;
};

// An account-opening screen on screen, whose shell plug-ins a test calls
// directly.
class ShellFixture : public WebFixture {
 protected:
  void SetUp() override {
    WebFixture::SetUp();
    screen = std::make_shared<openCtl>();
    screen->init(AppContextImpl::instance());
    screen->beginAppearanceTransition(true, false);
    screen->endAppearanceTransition();
    page = screen->webView()->recordingPage();
    pf::RunLoop::main().drain();
  }
  // Runs the action with the first argument under the callback id "cb";
  // the callback script it sent at once ("" for none).
  std::string run(const std::string& service, const std::string& action,
                  const nlohmann::json& first = nlohmann::json::object()) {
    const size_t before = page->scripts().size();
    WebShellCommand c;
    c.callbackId = "cb";
    c.className = service;
    c.methodName = action;
    c.arguments = nlohmann::json::array({first});
    EXPECT_TRUE(screen->executeCommand(c));
    return callbackSince(before);
  }
  // The first callback script sent since the page had `before` scripts.
  std::string callbackSince(size_t before) const {
    auto scripts = page->scripts();
    for (size_t i = before; i < scripts.size(); ++i) {
      if (scripts[i].rfind("juyueShell.nativeCallback(", 0) == 0) return scripts[i];
    }
    return "";
  }
  static std::string answer(const WebShellPluginResult& result) {
    return WebShellViewController::callbackScript(result, "cb");
  }
  static WebShellPluginResult withStatus(WebShellPluginResult::Status status, nlohmann::json message = nullptr) {
    return WebShellPluginResult::resultWithStatus(status, std::move(message));
  }

  std::shared_ptr<openCtl> screen;
  std::shared_ptr<pf::RecordingWebPage> page;
};

}  // namespace webtest
