#pragma once

#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "Classes/AppEgine/Core/AppContextImpl.h"
#include "Classes/AppEgine/Core/IModule.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/LinearLayoutView.h"
#include "platform/ui/ViewController.h"

namespace pf {
class WebView;
}

// The base of every quote screen: a module that keeps the application
// context, lays a content view over its root view with the content frame
// under the navigation bar, asks the shell for its tab bar by module
// message and announces its loading state.
//
// A subclass's initialiser that takes a context calls init() first; its
// loadView or viewDidLoad calls the base's first and puts its page views
// into contentView(), sized by contentFrame().
class PriceBaseViewController : public pf::ViewController, public IModule {
 public:
  // Posted with showNavLoading: the object is one of the two texts below.
  static constexpr const char* kNavLoadingNotification = "NAVBAR_IS_SHOW_LODING";
  // Listened to by registerNavLoadingListener.
  static constexpr const char* kTwoNavLoadingNotification = "TWO_NAVBAR_IS_SHOW_LODING";
  // A notification's object is compared by identity, so the loading texts
  // travel as these two objects: "1" while loading, "0" when done.
  static const std::string kLoadingShown;
  static const std::string kLoadingHidden;
  // "1" or "0" for a notification carrying one of the two texts; nothing
  // for any other object.
  static std::optional<std::string> loadingText(const pf::Notification& notification);

  ~PriceBaseViewController() override;

  // Keeps the context (it stays empty for a screen made without one).
  void init(std::shared_ptr<AppContextImpl> context) override { appContext_ = std::move(context); }
  // A module message only brings the quotes module to the front.
  void onLoad() override {}
  void onMessage(const Message& /*message*/) override {}
  void onUnload() override {}

  // The platform's root view, white, with the content view over it.
  void loadView() override;

  struct ContentFrames {
    pf::Rect contentFrame;  // leaves out the 44-point navigation bar
    pf::Rect contentView;   // keeps the full height
  };
  // What loadView makes of the root view's frame on a system of that
  // version (a number, 7.0 and later without the status bar's 20 points).
  static ContentFrames contentFramesFor(const pf::Rect& rootFrame, float systemVersion);

  const std::shared_ptr<AppContextImpl>& appContext() const { return appContext_; }
  const std::shared_ptr<pf::LinearLayoutView>& contentView() const { return contentView_; }
  const pf::Rect& contentFrame() const { return contentFrame_; }

  // On system 7.0 and later a screen of a navigation stack lies under the
  // translucent status and navigation bars, and the platform insets its
  // first scroll view (the content view) by their height, so the content
  // starts below the bars. A screen that wants this calls it when it
  // appears; a page inside another screen is left alone.
  void adjustContentInsetForBars();

  // Sends "1002" with "open" (show) or "close" (hide) and empty module
  // names through service 7; nothing without a context.
  void showTabBar(bool show) const;

  // Posts kNavLoadingNotification with "1" or "0".
  void showNavLoading(bool loading) const;
  // One observation of kTwoNavLoadingNotification however often it is
  // called; it ends with the screen. Only a screen owned by a shared
  // pointer can be registered.
  void registerNavLoadingListener();
  // Posts "0" first, then stops observing kNavLoadingNotification.
  void cancelNavLoadingListener();

  // A page inside a container screen reloads its data when the container's
  // refresh item is tapped; the base has nothing to reload.
  virtual void doRefreshCurrCtlData() {}

  // Page scripts are not the quote screens' business: no effect.
  void callJSFunction(const std::string& /*function*/, const nlohmann::json& /*params*/,
                      const std::shared_ptr<pf::WebView>& /*webview*/) {}

 protected:
  // The answer to kTwoNavLoadingNotification with "1" (true) or "0"
  // (false); other objects never reach it. The base leaves the navigation
  // bar alone: every quote screen keeps the bar items it set itself, and
  // nothing in the application posts the notification.
  virtual void two_navLoading(bool /*loading*/) {}

 private:
  const void* observerKey() const { return static_cast<const pf::ViewController*>(this); }

  std::shared_ptr<AppContextImpl> appContext_;
  std::shared_ptr<pf::LinearLayoutView> contentView_;
  pf::Rect contentFrame_;
};
