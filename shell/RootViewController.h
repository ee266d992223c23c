#pragma once

#include <memory>
#include <string>

#include "Classes/AppEgine/Core/AppContextImpl.h"
#include "Classes/AppEgine/Core/IModule.h"
#include "platform/ui/DrawerController.h"
#include "quotes/data/_HQStockPoolDelegate.h"
#include "quotes/data/_HQStockPool_.h"
#include "shell/RootVCDelegate.h"

class VelkaTabBarController;

// The window's controller for the whole run: a drawer container (without
// drawers) centred on the tab controller that holds the nine modules under
// their keys. Make it with std::make_shared, then init() with the context:
// that builds every module once, decides the first one (the guide after an
// installation or an upgrade, "oldVersion" then noted; otherwise the first
// screen), makes the tab controller with its three tab buttons and centres
// on it. When its view loads it makes sure the quote database is in the
// documents folder and has its stock pool decide on a refresh, after the
// version check, once. As a module it ignores the messages it is sent.
class RootViewController : public pf::DrawerController, public IModule, public _HQStockPoolDelegate {
 public:
  static constexpr const char* kDatabaseName = "HQ.sqlite";
  static constexpr const char* kOldVersionKey = "oldVersion";

  // Builds the module table once; a second call changes nothing.
  void init(std::shared_ptr<AppContextImpl> context) override;
  void onLoad() override {}
  void onMessage(const Message& /*message*/) override {}
  void onUnload() override {}

  void viewDidLoad() override;
  void loadStockPool();
  void loadBKBasePool();
  // The bundle's file of that name copied into the documents folder unless
  // it is there already; false (with a console line) when it cannot be.
  static bool copyDataBase(const std::string& name);

  // Opens the given side when no drawer is open; never closes one.
  void webViewToggleDrawerSide(Side side, bool animated, Completion completion = {});
  // Every close brings the tab bar back first.
  void closeDrawerAnimated(bool animated, float velocity, pf::AnimationOptions options, Completion completion) override;
  using pf::DrawerController::closeDrawerAnimated;

  std::shared_ptr<VelkaTabBarController> tabController() const;
  const std::shared_ptr<_HQStockPool_>& pool() const { return pool_; }
  void setPool(std::shared_ptr<_HQStockPool_> pool) { pool_ = std::move(pool); }
  std::shared_ptr<RootVCDelegate> rootDelegate() const { return rootDelegate_.lock(); }
  void setRootDelegate(std::weak_ptr<RootVCDelegate> delegate) { rootDelegate_ = std::move(delegate); }
  bool startUp() const { return startUp_; }

 private:
  bool startUp_ = false;
  std::shared_ptr<_HQStockPool_> pool_;
  std::weak_ptr<RootVCDelegate> rootDelegate_;
};
