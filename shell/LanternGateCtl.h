#pragma once

#include <memory>

#include "Classes/AppEgine/Core/IModule.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/ViewController.h"
#include "shell/LanternGate.h"

// The hub screen (module "lanternGate", inside its own navigation
// controller): the banner and the service entries of LanternGate, a back
// button to the first screen. Opening an account shows the account-opening
// module; Hong Kong connect signing shows the Hong Kong connect module to
// a logged-in user and the user centre (where one logs in) to anyone
// else. Every appearance hides the tab bar.
class LanternGateCtl : public pf::ViewController, public IModule, public pf::AlertViewDelegate {
 public:
  static constexpr const char* kTitle = "汇石坊";

  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;

  void doOpen();
  void toMyJuYue();
  void doBack();
  void alertUser();
  // The module table reaches the hub as a module; it needs no context.
  void init(std::shared_ptr<AppContextImpl>) override {}
  void onLoad() override {}
  void onMessage(const Message&) override {}
  void onUnload() override {}

  // True when the pages' stored data says the user is logged in: the
  // stored "htmlData" is a dictionary whose "login_state" is "1".
  static bool isLoggedIn();

  const std::shared_ptr<LanternGate>& body() const { return body_; }

 private:
  std::shared_ptr<LanternGate> body_;
};
