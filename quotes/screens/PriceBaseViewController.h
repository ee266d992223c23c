#pragma once

#include <memory>

#include "Classes/AppEgine/Core/AppContextImpl.h"
#include "Classes/AppEgine/Core/IModule.h"
#include "platform/ui/ViewController.h"

// The base of the quote screens: a module that keeps the application
// context and asks the shell for its tab bar by module message.
class PriceBaseViewController : public pf::ViewController, public IModule {
 public:
  void init(std::shared_ptr<AppContextImpl> context) override { appContext_ = std::move(context); }
  void onLoad() override {}
  void onMessage(const Message& /*message*/) override {}
  void onUnload() override {}

  // Sends "1002" with "open" (show) or "close" (hide) through service 7.
  void showTabBar(bool show) const;

  const std::shared_ptr<AppContextImpl>& appContext() const { return appContext_; }

 private:
  std::shared_ptr<AppContextImpl> appContext_;
};
