#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "Classes/AppEgine/Core/AppContextImpl.h"
#include "Classes/AppEgine/Core/Message.h"
#include "Classes/AppEgine/Core/MessageDelegate.h"
#include "platform/ui/DrawerController.h"
#include "shell/VelkaTabBarController.h"

class ChatClientEngine;
class CoreEngine;
class FirstViewController;
class openCtl;

// The root UI engine: makes the application context with itself as the
// context's message delegate, makes the root controller, and routes every
// module message by the number in its id:
//   1000-1999 system: "1002" "close"/"open" slides the tab bar off or back,
//             "1000" hands the message to the tab controller;
//   2000-2999 engine, 3000-3999 broadcast, 10000-19999 business: accepted;
//   50000-59999 web: "50002" switches module, "50005" opens the micro-news
//             ("weizx") or web-shell ("open") screen, "50006" closes the
//             screens the engine presented;
//   anything else is written to the console as invalid.
class UIEngine : public MessageDelegate, public std::enable_shared_from_this<UIEngine> {
  struct Passkey {};

 public:
  enum MessageType : int32_t { kInvalid = 0, kSystem = 1, kEngine = 2, kBroadcast = 3, kBusiness = 4, kHtml = 5 };

  // Makes the root controller from the context; its centre controller is
  // the tab controller.
  using RootMaker = std::function<std::shared_ptr<pf::DrawerController>(std::shared_ptr<AppContextImpl>)>;

  // Construction: the context (with this engine as its message delegate),
  // then the root controller from `makeRoot`, then its centre as the tab
  // controller.
  static std::shared_ptr<UIEngine> init(const RootMaker& makeRoot);
  explicit UIEngine(Passkey) {}

  void handleMessage(const Message& message) override;
  // The class of an id: v / 1000 of 1, 2, 3, or else v / 10000 of 1 or 5;
  // otherwise invalid. A text that is no number reads 0.
  static int32_t getMessageType(const std::string& msgId);

  void handleMeassageOfSystem(const Message& message);
  void handleMeassageOfEngine(const Message& message);
  void handleMeassageOfBoradcast(const Message& message);
  void handleMeassageOfBusiness(const Message& message);
  void handleMeassageOfHtml(const Message& message);
  void handleMeassageOfInvalid(const Message& message);

  // Presents a new web-shell screen from the root controller and keeps it.
  void doOpen();
  // Dismisses the web-shell and mall screens this engine presented.
  void doBack();
  // Presents a new mall screen and keeps it.
  void doMall();
  // Presents a new loan screen.
  void doForthVC();
  // Presents the micro-news screen in a navigation controller of its own.
  void doWeiZXContrler();

  // The sample chat client: with a true flag, presents on `root` its tab
  // screen (the engine core online) or its log-in screen. Nothing sends
  // this in this configuration.
  void rootVCDidFirstAppear(const std::shared_ptr<pf::ViewController>& root, bool first);
  // The engine's part that serves the chat client's screens.
  std::shared_ptr<ChatClientEngine> chatClient();

  const std::shared_ptr<pf::DrawerController>& rootViewController() const { return rootViewController_; }
  std::shared_ptr<VelkaTabBarController> centerCtl() const { return centerCtl_.lock(); }
  const std::shared_ptr<AppContextImpl>& appContext() const { return appContext_; }
  const std::shared_ptr<openCtl>& _openCtl() const { return openCtl_; }
  const std::shared_ptr<FirstViewController>& mallCtl() const { return mallCtl_; }
  const std::shared_ptr<CoreEngine>& engineCore() const { return engineCore_; }
  void setEngineCore(std::shared_ptr<CoreEngine> core) { engineCore_ = std::move(core); }

 private:
  std::shared_ptr<pf::DrawerController> rootViewController_;
  // The root controller owns the tab controller.
  std::weak_ptr<VelkaTabBarController> centerCtl_;
  std::shared_ptr<AppContextImpl> appContext_;
  std::shared_ptr<openCtl> openCtl_;
  std::shared_ptr<FirstViewController> mallCtl_;
  std::shared_ptr<CoreEngine> engineCore_;
  std::shared_ptr<ChatClientEngine> chatClient_;
};
