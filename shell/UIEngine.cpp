/*
 * Receives the messages sent through the application context, sorts them by their numeric id and
 * passes each to one handler. The handlers drive the tab controller at the centre of the root
 * drawer or present a screen over the root. Screens opened by doOpen and doMall are remembered so
 * that doBack can dismiss them. The context must exist before the root is built, because the
 * root's maker takes it as its argument.
 */
#include "shell/UIEngine.h"

#include "Classes/AppEgine/Core/AppControlImpl.h"
#include "Classes/AppEgine/Core/CoreEngine.h"
#include "chat/screens/ChartBeanViews.h"
#include "chat/screens/ChatClientEngine.h"
#include "info/screens/WeiZXContrler.h"
#include "platform/foundation/Log.h"
#include "platform/ui/NavigationController.h"
#include "shell/FirstViewController.h"
#include "shell/ForthViewController.h"
#include "store/NSMutableDictionaryDataRow.h"
#include "web/openCtl.h"

namespace {

// The sorting and the handlers both read an id through this one conversion, so they cannot
// disagree about its number.
int32_t idValue(const std::string& msgId) { return NSMutableDictionaryDataRow::intValue(msgId); }

}  // namespace

// A factory rather than plain construction, because the context needs a weak pointer to the
// engine, and there is none until a shared pointer owns it.
std::shared_ptr<UIEngine> UIEngine::init(const RootMaker& makeRoot) {
  auto engine = std::make_shared<UIEngine>(Passkey{});
  // The chat data store's messages get their bubbles from the chat views.
  ChartBeanViews::install();
  engine->appContext_ = AppContextImpl::initWithMessageDelegate(std::weak_ptr<MessageDelegate>(engine));
  // A control service of the engine's own; nothing uses it.
  AppControlImpl control;
  control.set_messageDelegate(std::weak_ptr<MessageDelegate>(engine));
  // The engine is already the delegate here, so a message sent while the root is being built can
  // arrive before centerCtl_ is set. The handlers therefore check the tab controller for null.
  if (makeRoot) engine->rootViewController_ = makeRoot(engine->appContext_);
  if (engine->rootViewController_) {
    // Null when the centre is some other controller; messages meant for the tabs are then dropped.
    engine->centerCtl_ =
        std::dynamic_pointer_cast<VelkaTabBarController>(engine->rootViewController_->centerViewController());
  }
  return engine;
}

// Integer division sorts the ids into bands, thousands first. "1002" gives 1 and is a system
// message; "50002" gives 50, matches nothing there, then gives 5 in the second switch and is an
// HTML message. An id such as 4000 fits neither switch and is invalid.
int32_t UIEngine::getMessageType(const std::string& msgId) {
  const int32_t v = idValue(msgId);
  switch (v / 1000) {
    case 1:
      return kSystem;
    case 2:
      return kEngine;
    case 3:
      return kBroadcast;
    default:
      break;
  }
  switch (v / 10000) {
    case 1:
      return kBusiness;
    case 5:
      return kHtml;
    default:
      return kInvalid;
  }
}

void UIEngine::handleMessage(const Message& message) {
  // Handlers may present or switch screens; the message is the caller's.
  const Message m = message;
  // Keeps the engine alive until the handler returns, even if the handler releases the last other
  // reference. The call throws unless a shared pointer owns the engine.
  auto keep = shared_from_this();
  switch (getMessageType(m.msgId)) {
    case kSystem:
      handleMeassageOfSystem(m);
      break;
    case kEngine:
      handleMeassageOfEngine(m);
      break;
    case kBroadcast:
      handleMeassageOfBoradcast(m);
      break;
    case kBusiness:
      handleMeassageOfBusiness(m);
      break;
    case kHtml:
      handleMeassageOfHtml(m);
      break;
    default:
      handleMeassageOfInvalid(m);
      break;
  }
}

// Acts on 1002, which hides or shows the tab bar by its text, and on 1000, which goes on to a
// module. Other ids of the band do nothing; only an unknown text under 1002 is logged.
void UIEngine::handleMeassageOfSystem(const Message& message) {
  const int32_t id = idValue(message.msgId);
  auto tabs = centerCtl();
  if (id == 1002) {
    if (message.message == "close") {
      if (tabs) tabs->hidesTabBar(true, true);
    } else if (message.message == "open") {
      if (tabs) tabs->hidesTabBar(false, true);
    } else {
      pf::log(pf::format("Invalid(handleMeassageOfSystem) msgId is %ld , and Message is %s| %s| %s",
                         static_cast<long>(id), message.moduleName.c_str(), message.cModuleName.c_str(),
                         message.message.c_str()));
    }
  } else if (id == 1000) {
    if (tabs) tabs->sendMessageToModule(message);
  }
}

// Messages of these three bands are accepted and dropped without a log line, unlike invalid ones.
void UIEngine::handleMeassageOfEngine(const Message& /*message*/) {}
void UIEngine::handleMeassageOfBoradcast(const Message& /*message*/) {}
void UIEngine::handleMeassageOfBusiness(const Message& /*message*/) {}

void UIEngine::handleMeassageOfHtml(const Message& message) {
  const int32_t id = idValue(message.msgId);
  auto tabs = centerCtl();
  if (id == 50002) {
    if (tabs) tabs->sendMessageToModule(message);
  } else if (id == 50005) {
    // Under 50005 the module name selects the screen to bring up; any other name is ignored.
    if (message.moduleName == "weizx") {
      doWeiZXContrler();
    } else if (message.moduleName == "open") {
      // One web-shell screen comes up, the tab controller's: the platform
      // shows one full-screen presentation at a time, so a second from the
      // root controller would only be refused.
      if (tabs) tabs->doOpen(appContext_);
    }
  } else if (id == 50006) {
    doBack();
  }
}

void UIEngine::handleMeassageOfInvalid(const Message& message) {
  pf::log(pf::format("Invalid msgId is %d , and Message is %s| %s| %s", idValue(message.msgId),
                     message.moduleName.c_str(), message.cModuleName.c_str(), message.message.c_str()));
}

void UIEngine::doOpen() {
  auto screen = std::make_shared<openCtl>();
  screen->init(appContext_);
  openCtl_ = screen;
  if (rootViewController_) rootViewController_->presentViewController(screen, true, [] {});
}

// Each pointer is cleared after its dismissal, so a repeated back message finds nothing to close.
// Dismissing comes first because the reset may release the last reference.
void UIEngine::doBack() {
  if (openCtl_) {
    openCtl_->dismissModalViewControllerAnimated(true);
    openCtl_.reset();
  }
  if (mallCtl_) {
    mallCtl_->dismissModalViewControllerAnimated(true);
    mallCtl_.reset();
  }
}

void UIEngine::doMall() {
  auto screen = std::make_shared<FirstViewController>();
  screen->init(appContext_);
  mallCtl_ = screen;
  if (rootViewController_) rootViewController_->presentViewController(screen, true);
}

// No pointer to this screen is kept, so doBack does not dismiss it.
void UIEngine::doForthVC() {
  auto screen = std::make_shared<ForthViewController>();
  screen->init(appContext_);
  if (rootViewController_) rootViewController_->presentViewController(screen, true);
}

void UIEngine::doWeiZXContrler() {
  auto news = std::make_shared<WeiZXContrler>();
  auto navigation = std::make_shared<pf::NavigationController>(news);
  if (rootViewController_) rootViewController_->presentModalViewController(navigation, true);
}

// Made on the first request and then kept, so later callers share one client.
std::shared_ptr<ChatClientEngine> UIEngine::chatClient() {
  if (!chatClient_) chatClient_ = std::make_shared<ChatClientEngine>(engineCore_);
  return chatClient_;
}

void UIEngine::rootVCDidFirstAppear(const std::shared_ptr<pf::ViewController>& root, bool first) {
  // Going through chatClient() creates the client here if nobody has asked for it yet.
  chatClient()->rootVCDidFirstAppear(root, first);
}
