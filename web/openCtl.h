#pragma once

#include <memory>
#include <string>

#include "Classes/AppEgine/Core/AppContextImpl.h"
#include "Classes/AppEgine/Core/IModule.h"
#include "web/PageMessageBridge.h"
#include "web/PageMessageDelegate.h"
#include "web/shell/WebShellViewController.h"

class CenterWaitView;

// The account-opening screen (module `open`): the web-view shell showing
// the bundle's account-opening pages, whose shell plug-ins act on it.
//
// Made with the plain constructor (a shell screen without a context) or
// given the context through init. On every appearance its web view becomes
// the page bridge's current one; the first appearance moves it below the
// status bar and registers it under "open". The start page loads once,
// with the view: coming back, the person finds the page as they left it.
// While its page does not show, its web view's way back leads home at
// once, as the page's own does.
//
// Its pages also have the page message bridge (attached when the view
// loads, with the bridge's logging on): a page's module messages
// (external.moduleMessage) reach webViewMessage, and the module messages
// this module gets (onMessage) go to the page's default handler as
// {"moduleName", "childModuleName", "msgId", "message"}.
class openCtl : public WebShellViewController, public IModule, public PageMessageDelegate {
 public:
  static constexpr float kStatusBarMove = 21;
  static constexpr const char* kBridgeKey = "open";
  // The web view's accessibility identifier, as the other web modules name theirs.
  static constexpr const char* kWebViewIdentifier = "web.open";

  void init(std::shared_ptr<AppContextImpl> context) override { appContext_ = std::move(context); }
  void onLoad() override {}
  void onMessage(const Message& message) override;
  void onUnload() override {}

  const std::shared_ptr<AppContextImpl>& appContext() const { return appContext_; }
  void setAppContext(std::shared_ptr<AppContextImpl> context) { appContext_ = std::move(context); }
  const std::shared_ptr<CenterWaitView>& wait() const { return wait_; }
  void setWait(std::shared_ptr<CenterWaitView> wait) { wait_ = std::move(wait); }
  const std::shared_ptr<PageMessageBridge>& bridge() const { return bridge_; }
  void setBridge(std::shared_ptr<PageMessageBridge> bridge) { bridge_ = std::move(bridge); }

  // A page's module message (from the page message bridge too), routed
  // through service 7 of the context as a native screen's would be
  // (dropped without a context).
  void webViewMessage(const Message& message) override;

  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;

 private:
  std::shared_ptr<AppContextImpl> appContext_;
  std::shared_ptr<CenterWaitView> wait_;
  std::shared_ptr<PageMessageBridge> bridge_;
};
