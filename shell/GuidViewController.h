#pragma once

#include "platform/ui/WebView.h"
#include "shell/WebModuleViewController.h"

// The guide (module "guid"), shown first after an installation or an
// upgrade: the local page "www/plat/index" at "#!/account/guide.html",
// with the tab bar hidden. A page that fails to load leaves it as it is,
// with the way on to the first screen that its page offers.
class GuidViewController : public WebModuleViewController, public pf::WebViewDelegate {
 public:
  static constexpr const char* kFolder = "www/plat/index";
  static constexpr const char* kRoute = "#!/account/guide.html";
  static constexpr const char* kBridgeKey = "MyJuYueWebView";
  // Its page's way on to the first screen, which its web view also takes
  // natively while the page does not show.
  static constexpr const char* kSkipTitle = "跳过";
  // Screens at least this high leave one point more under the page.
  static constexpr float kTallScreen = 500;

  // The guide's own request: the bundle page followed directly by the route.
  static pf::HttpRequest guideRequest();

  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;
  void didFailLoadWithError(pf::WebView& view, const pf::WebError& error) override;
};
