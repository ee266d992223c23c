#pragma once

#include "shell/WebModuleViewController.h"

// Hong Kong connect (module "ggt"): the local page "www/plat/ggt", route
// "#!/business/index.html". Like the loan screen, but its appearance step
// runs once it has appeared, and it speaks through the shared context.
class GgtViewController : public WebModuleViewController {
 public:
  static constexpr const char* kFolder = "www/plat/ggt";
  static constexpr const char* kRoute = "#!/business/index.html";
  static constexpr const char* kBridgeKey = "ggtWebView";

  void initWebView();
  void viewDidLoad() override;
  void viewDidAppear(bool animated) override;
  void viewWillDisappear(bool animated) override;
  void onMessage(const Message& message) override;
};
