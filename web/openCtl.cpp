#include "web/openCtl.h"

#include "Classes/AppEgine/Core/AppControlImpl.h"
#include "platform/foundation/Device.h"
#include "web/ExternalJSBridge.h"
#include "web/ModuleWayBack.h"

void openCtl::webViewMessage(const Message& message) {
  if (!appContext_) return;
  if (auto control = std::dynamic_pointer_cast<AppControlImpl>(appContext_->queryInterface(7))) {
    control->sendMessage(message);
  }
}

void openCtl::onMessage(const Message& message) {
  if (!bridge_) return;
  bridge_->send({{"moduleName", message.moduleName},
                 {"childModuleName", message.cModuleName},
                 {"msgId", message.msgId},
                 {"message", message.message}});
}

void openCtl::viewDidLoad() {
  // Its pages reach the page plug-ins ("js-invoke") from their first load,
  // and the page message bridge hears that load, which the shell begins.
  ExternalJSBridge::instance();
  auto web = webView();
  web->setAccessibilityIdentifier(kWebViewIdentifier);
  ModuleWayBack::offer(*web);
  PageMessageBridge::enableLogging();
  bridge_ = PageMessageBridge::bridgeForWebView(web, [](const nlohmann::json&, const auto&) {});
  bridge_->setPageMessageDelegate(std::weak_ptr<PageMessageDelegate>(selfAs<openCtl>()));
  WebShellViewController::viewDidLoad();
}

void openCtl::viewWillAppear(bool animated) {
  WebShellViewController::viewWillAppear(animated);
  auto web = webView();
  auto bridge = ExternalJSBridge::instance();
  bridge->setCurrentWebView(web);
  pf::Rect f = web->frame();
  if (f.y() != 0) return;
  // The version is compared as text, as the shell always did.
  if (pf::Device::systemVersion() < std::string("7.0")) {
    web->setFrame({f.x(), f.y() + kStatusBarMove, f.width(), f.height()});
  } else {
    web->setFrame({f.x(), kStatusBarMove, f.width(), f.height() - kStatusBarMove});
  }
  bridge->registorWebView(web, kBridgeKey);
}
