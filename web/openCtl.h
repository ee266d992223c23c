#pragma once

#include <memory>
#include <string>

#include "Classes/AppEgine/Core/AppContextImpl.h"
#include "Classes/AppEgine/Core/IModule.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/WebView.h"

// The account-opening web-shell screen (module `open`): a web view over
// the whole screen showing a local page of the bundle's "www" folder.
//
// Made with the plain constructor (a shell screen without a context) or
// given the context through init. On every appearance its web view becomes
// the page bridge's current one; the first appearance moves it below the
// status bar and registers it under "open".
class openCtl : public pf::ViewController, public IModule {
 public:
  static constexpr const char* kWebFolder = "www";
  static constexpr float kStatusBarMove = 21;

  void init(std::shared_ptr<AppContextImpl> context) override { appContext_ = std::move(context); }
  void onLoad() override {}
  void onMessage(const Message& /*message*/) override {}
  void onUnload() override {}

  // The page opened first, relative to the web folder.
  void setStartPage(std::string page) { startPage_ = std::move(page); }
  const std::string& startPage() const { return startPage_; }
  // The start page's file in the bundle ("" when none is set).
  std::string startPagePath() const;

  const std::shared_ptr<AppContextImpl>& appContext() const { return appContext_; }
  void setAppContext(std::shared_ptr<AppContextImpl> context) { appContext_ = std::move(context); }
  // The shell's web view (loads the view).
  std::shared_ptr<pf::WebView> webView();

  void loadView() override;
  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;

 private:
  std::shared_ptr<AppContextImpl> appContext_;
  std::string startPage_;
  std::shared_ptr<pf::WebView> webView_;
};
