/*
 * Shows a log-in button and links it to a delegate and to two notifications of `CoreEngine`. The
 * tap puts the busy indicator on the navigation controller's view and asks the delegate to log in;
 * the success notification later tells the delegate and takes the indicator down.
 */
#include "chat/screens/LoginVC.h"

#include "Classes/AppEgine/Core/CoreEngine.h"
#include "platform/ui/Button.h"
#include "platform/ui/NavigationController.h"
#include "widgets/UIViewGlowpane.h"

LoginVC::LoginVC() { setTitle("登录"); }

LoginVC::~LoginVC() { pf::NotificationCenter::defaultCenter().removeObserver(this); }

void LoginVC::viewDidLoad() {
  view()->setBackgroundColor(pf::Color::white());
  auto button = pf::Button::make(pf::Button::Type::System, {100, 100, 120, 50});
  button->setTitle("登录");
  button->setAccessibilityIdentifier(kLoginId);
  button->addTarget<LoginVC>(
      selfAs<LoginVC>(), [](LoginVC& c, pf::Control&) { c.clickLogin(); }, pf::Control::TouchUpInside);
  view()->addSubview(button);

  auto& center = pf::NotificationCenter::defaultCenter();
  // Clears earlier registrations first, so running this again does not leave two observers.
  center.removeObserver(this);
  std::weak_ptr<LoginVC> weak = selfAs<LoginVC>();
  // The weak pointer keeps the notification centre from holding the screen alive.
  center.addObserver(this, CoreEngine::kNetLoginFailure, nullptr, [weak](const pf::Notification& n) {
    if (auto self = weak.lock()) self->notifLoginFailure(n);
  });
  center.addObserver(this, CoreEngine::kNetLoginSuccess, nullptr, [weak](const pf::Notification& n) {
    if (auto self = weak.lock()) self->notifLoginSuccess(n);
  });
}

void LoginVC::clickLogin() {
  auto d = delegate();
  if (!d || !d->answers("loginVC:loginWithUserName:andPasswrod:")) return;
  if (auto nav = navigationController()) UIViewGlowpane::showActivityWithText(nav->view(), "登录中...");
  d->loginVCLoginWithUserName(*this, kUserName, kPassword);
}

void LoginVC::notifLoginFailure(const pf::Notification& /*notification*/) {}

void LoginVC::notifLoginSuccess(const pf::Notification& /*notification*/) {
  // Taken before the delegate runs, since the delegate may remove this screen from its navigation
  // controller and the indicator must still come down.
  auto nav = navigationController();
  if (auto d = delegate(); d && d->answers("loginVCLoginSuccess:")) d->loginVCLoginSuccess(*this);
  if (nav) UIViewGlowpane::hideActivity(nav->view());
}
