#pragma once

#include "shell/WebModuleViewController.h"

// The loan service (module "xiaodai"): the local page "www/plat/xdt",
// route "#!/more/firstGuide.html". Its web view is made when the view
// loads or when a page message comes first.
class ForthViewController : public WebModuleViewController {
 public:
  static constexpr const char* kFolder = "www/plat/xdt";
  static constexpr const char* kRoute = "#!/more/firstGuide.html";
  static constexpr const char* kBridgeKey = "xdtWebView";

  void initWebView();
  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;
  void viewWillDisappear(bool animated) override;
  void onMessage(const Message& message) override;
};
