/*
 * Turns taps on the hub's buttons into module messages sent through the shared AppContextImpl; the
 * screen does not bring up another module by itself. viewDidLoad() builds the back button and the
 * body and hooks the buttons to the methods further down. Those methods pick a module name and
 * send it with the id "50002", while each appearance sends "close" with the id "1002". The login
 * state is read from storage at the moment of the tap, so a login made after the screen was built
 * counts.
 */
#include "shell/LanternGateCtl.h"

#include "Classes/AppEgine/Core/AppContextImpl.h"
#include "Classes/AppEgine/Core/Other/TradeCommonUtil.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/NavigationBar.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/NavigationItem.h"
#include "shell/SystemVersion.h"
#include "store/StorageUtil.h"

namespace {

void send(const char* module, const char* text, const char* id) {
  Message m;
  m.MessageWithModuleName(module, "", text, id);
  AppContextImpl::instance()->sendModuleMessage(m);
}

}  // namespace

void LanternGateCtl::viewDidLoad() {
  pf::ViewController::viewDidLoad();
  navigationItem()->setTitle(kTitle);

  auto back = pf::Button::make(pf::Button::Type::Custom, {0, 0, 30, 30});
  back->setImage(pf::Image::named("back.png"), pf::Control::Normal);
  back->setAccessibilityIdentifier("lanternGate.back");
  // The controller owns the body, the body its buttons, and the buttons their actions. A strong
  // reference captured in an action would close that circle and keep the controller alive for
  // good.
  auto weak = weakSelfAs<LanternGateCtl>();
  back->addAction(
      [weak](pf::Control&) {
        if (auto self = weak.lock()) self->doBack();
      },
      pf::Control::TouchUpInside);
  navigationItem()->setLeftBarButtonItem(pf::BarButtonItem::withCustomView(back));

  auto root = view();
  if (shellversion::textBelowSeven()) {
    if (auto nav = navigationController()) {
      auto blue = TradeCommonUtil::stringToColor("#1199ED").value_or(pf::Color::black());
      nav->navigationBar()->setBackgroundImage(TradeCommonUtil::imageWithColor(blue, {root->bounds().size.width, 44}));
    }
  }
  root->setBackgroundColor(pf::Color::white());
  body_ = LanternGate::make({0, 0, root->bounds().size.width, root->bounds().size.height});
  auto hook = [weak](const std::shared_ptr<pf::Button>& button, void (LanternGateCtl::*action)()) {
    // LanternGate creates two of its five buttons, so three of the hooks below get null and must
    // do nothing.
    if (!button) return;
    button->addAction(
        [weak, action](pf::Control&) {
          if (auto self = weak.lock()) (self.get()->*action)();
        },
        pf::Control::TouchUpInside);
  };
  hook(body_->kaiHuBtn(), &LanternGateCtl::doOpen);
  hook(body_->gangGUBtn(), &LanternGateCtl::toMyJuYue);
  hook(body_->rongZiBtn(), &LanternGateCtl::alertUser);
  hook(body_->xinSanBanBtn(), &LanternGateCtl::alertUser);
  hook(body_->rongZiShouXiBtn(), &LanternGateCtl::alertUser);
  root->addSubview(body_);
}

void LanternGateCtl::viewWillAppear(bool animated) {
  pf::ViewController::viewWillAppear(animated);
  send("", "close", "1002");
}

void LanternGateCtl::doOpen() { send("open", "", "50002"); }

bool LanternGateCtl::isLoggedIn() {
  // The pages may have stored anything under "htmlData": only a dictionary
  // with "login_state" "1" counts as logged in.
  auto data = StorageUtil::getItemByKey("htmlData");
  if (!data.is_object()) return false;
  auto state = data.find("login_state");
  // The type test has to come before get(), which throws on a value that is not a string. A stored
  // number 1 therefore counts as logged out.
  return state != data.end() && state->is_string() && state->get<std::string>() == "1";
}

void LanternGateCtl::toMyJuYue() { send(isLoggedIn() ? "ggt" : "usercenter", "", "50002"); }

void LanternGateCtl::doBack() { send("index", "", "50002"); }

void LanternGateCtl::alertUser() {
  pf::AlertView::make("提示", "此功能正在开发中  敬请期待",
                      std::dynamic_pointer_cast<pf::AlertViewDelegate>(controllerSelf()), std::string("确定"))
      ->show();
}
