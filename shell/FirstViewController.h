#pragma once

#include <memory>

#include "Classes/AppEgine/Core/AppContextImpl.h"
#include "Classes/AppEgine/Core/IModule.h"
#include "platform/ui/ViewController.h"

// A web-module screen (module `mall`): keeps the application context
// it is made with.
class FirstViewController : public pf::ViewController, public IModule {
 public:
  void init(std::shared_ptr<AppContextImpl> context) override { appContext_ = std::move(context); }
  void onLoad() override {}
  void onMessage(const Message& /*message*/) override {}
  void onUnload() override {}

  const std::shared_ptr<AppContextImpl>& appContext() const { return appContext_; }

 private:
  std::shared_ptr<AppContextImpl> appContext_;
};
