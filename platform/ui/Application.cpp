/*
 * Drives one process-wide application through its states and reports each step first to the
 * delegate, if there is one, and then as a notification with the application as sender. A state
 * change checks that it applies, writes the new state and only then calls out, so a delegate that
 * asks for the state sees the new one and a repeated call from inside a callback does nothing.
 * Window lists, the status bar and URL parsing are left to their own classes.
 */
#include "platform/ui/Application.h"

#include "platform/foundation/Log.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/RunLoop.h"
#include "platform/ui/URLComponents.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/Window.h"

namespace pf {

ApplicationDelegate::~ApplicationDelegate() = default;

std::shared_ptr<Application> Application::sharedPtr() {
  // Never destroyed: what it holds (the delegate, its windows) must not
  // outlive the view layer's own statics at exit.
  static auto* app = new std::shared_ptr<Application>(new Application());
  return *app;
}

Application& Application::shared() { return *sharedPtr(); }

void Application::post(const char* name) { NotificationCenter::defaultCenter().post(name, this); }

// A null delegate keeps one given earlier through setDelegate(). The delegate's answer is only
// passed back: a false does not stop the notification or the activation.
bool Application::launch(std::shared_ptr<ApplicationDelegate> delegate, const nlohmann::json& options) {
  if (launched_) return false;
  if (delegate) delegate_ = std::move(delegate);
  // Set before the delegate is called, since becomeActive() does nothing while this is false and a
  // nested launch() must be refused.
  launched_ = true;
  terminated_ = false;
  state_ = State::Inactive;
  bool ok = true;
  if (delegate_)
    ok = delegate_->didFinishLaunchingWithOptions(*this, options.is_null() ? nlohmann::json::object() : options);
  post(kDidFinishLaunchingNotification);
  becomeActive();
  return ok;
}

void Application::resignActive() {
  if (state_ != State::Active) return;
  state_ = State::Inactive;
  if (delegate_) delegate_->applicationWillResignActive(*this);
  post(kWillResignActiveNotification);
}

void Application::enterBackground() {
  if (state_ == State::Background) return;
  // Does nothing when already inactive, so the delegate is not told twice that it is resigning.
  resignActive();
  state_ = State::Background;
  if (delegate_) delegate_->applicationDidEnterBackground(*this);
  post(kDidEnterBackgroundNotification);
}

void Application::enterForeground() {
  if (state_ != State::Background) return;
  state_ = State::Inactive;
  if (delegate_) delegate_->applicationWillEnterForeground(*this);
  post(kWillEnterForegroundNotification);
}

void Application::becomeActive() {
  // A fresh application is Inactive too, so the state alone would let it become active before
  // launch().
  if (state_ != State::Inactive || !launched_) return;
  state_ = State::Active;
  if (delegate_) delegate_->applicationDidBecomeActive(*this);
  post(kDidBecomeActiveNotification);
}

void Application::terminate() {
  if (terminated_) return;
  // Set first, so a delegate that calls terminate() again from its callback returns at once.
  terminated_ = true;
  if (delegate_) delegate_->applicationWillTerminate(*this);
  post(kWillTerminateNotification);
  RunLoop::main().stop();
}

void Application::receiveMemoryWarning() {
  if (delegate_) delegate_->applicationDidReceiveMemoryWarning(*this);
  post(kDidReceiveMemoryWarningNotification);
}

bool Application::openURLFromOutside(const std::string& url, const std::string& sourceApplication,
                                     const nlohmann::json& annotation) {
  if (!delegate_) return false;
  return delegate_->openURL(*this, url, sourceApplication, annotation);
}

void Application::receiveLocalNotification(const nlohmann::json& notification) {
  if (delegate_) delegate_->didReceiveLocalNotification(*this, notification);
}

void Application::makeKeyAndVisible(const std::shared_ptr<Window>& window) {
  if (!window) return;
  // The window gets only a weak reference; the static pointer in sharedPtr() is what keeps the
  // application alive.
  window->setApplicationResponder(weak_from_this());
  window->setDrawsStatusBar(true);
  window->makeKeyAndVisible();
  ViewController::windowDidBecomeVisible(window);
}

std::shared_ptr<Window> Application::keyWindow() const { return Window::keyWindow(); }

std::vector<std::shared_ptr<Window>> Application::windows() const { return Window::windows(); }

// Having a scheme is the whole test; whether anything handles that scheme is not asked.
bool Application::canOpenURL(const std::string& url) const { return !URLComponents::schemeOf(url).empty(); }

bool Application::openURL(const std::string& url) {
  if (!canOpenURL(url)) return false;
  opened_.push_back(url);
  log("application: opening outside the application: " + url);
  return true;
}

void Application::setStatusBarHidden(bool hidden, StatusBar::Animation animation) {
  StatusBar::setHidden(hidden, animation);
}

void Application::reset() {
  delegate_.reset();
  state_ = State::Inactive;
  launched_ = false;
  terminated_ = false;
  opened_.clear();
  idleTimerDisabled_ = false;
  networkActivity_ = false;
  badge_ = 0;
  remoteTypes_ = 0;
  StatusBar::reset();
}

}  // namespace pf
