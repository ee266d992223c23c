#pragma once

#include "shell/WebModuleViewController.h"

// The user centre (module "usercenter"): the local page "www/plat/index",
// route "#!/account/userCenter.html", loaded again on every appearance,
// with the tab bar shown.
class MyJuYueViewController : public WebModuleViewController {
 public:
  static constexpr const char* kFolder = "www/plat/index";
  static constexpr const char* kRoute = "#!/account/userCenter.html";
  static constexpr const char* kBridgeKey = "MyJuYueWebView";

  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;
};
