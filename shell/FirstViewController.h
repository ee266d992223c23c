#pragma once

#include "shell/WebModuleViewController.h"

// The mall (module "mall"): the local page "www/plat/mall", route
// "#!/account/mainPage.html". The tab bar hides while it is shown.
class FirstViewController : public WebModuleViewController {
 public:
  static constexpr const char* kFolder = "www/plat/mall";
  static constexpr const char* kRoute = "#!/account/mainPage.html";
  static constexpr const char* kBridgeKey = "FirstWebView";

  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;
  void viewWillDisappear(bool animated) override;
  void onMessage(const Message& message) override;
};
