#pragma once

#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "Classes/AppEgine/Core/AppContextImpl.h"
#include "Classes/AppEgine/Core/IModule.h"
#include "Classes/AppEgine/Core/Message.h"
#include "Classes/AppEgine/Core/MessageItem.h"
#include "platform/ui/ViewController.h"
#include "shell/VelkaTabBar.h"

class VelkaTabBarController;
class openCtl;

// Asked before and told after a module is shown; both optional.
class VelkaTabBarControllerDelegate {
 public:
  virtual ~VelkaTabBarControllerDelegate() = default;
  virtual bool tabBarControllerShouldSelectViewController(VelkaTabBarController& /*controller*/,
                                                          pf::ViewController& /*shown*/) {
    return true;
  }
  virtual void tabBarControllerDidSelectViewController(VelkaTabBarController& /*controller*/,
                                                       pf::ViewController& /*shown*/) {}
};

// The container that shows one module at a time under its own tab bar.
//
// Modules are held by key in two dictionaries: the shown controllers (what
// goes on screen; a navigation controller where one wraps the module) and
// the module controllers (what receives onMessage). Shown controllers are
// child controllers; their views live in the transition view, only the
// selected one unhidden, and only the selected one is forwarded the
// container's own appearance calls.
//
// Showing a module while the container is on screen is an appearance
// transition: the module left gets will- and did-disappear, the one shown
// will- and did-appear, once per selection (selecting the shown module
// again gives it disappear then appear). A selection by module message
// hands the module its message after both.
//
// The tab bar slides 49 points off the bottom edge and back (0.3 s when
// animated). The controller also presents and dismisses a web-shell screen
// on request (doOpen, and the message bus's handleMessageEngine).
class VelkaTabBarController : public pf::ViewController, public VelkaTabBarDelegate, public MessageItem {
  struct Passkey {};

 public:
  static constexpr float kTabBarHeight = VelkaTabBar::kHeight;
  static constexpr float kStatusBarHeight = 20;
  static constexpr double kSlideSeconds = 0.3;

  using ControllerDic = std::map<std::string, std::shared_ptr<pf::ViewController>>;
  using ModuleDic = std::map<std::string, std::shared_ptr<IModule>>;

  // The tab controller over the shown-controller dictionary, with tab
  // buttons from the dictionaries of `imageArray`, a More button area when
  // `isMore`, and `firstId` the module selected when its view loads. It
  // becomes the newest tab controller (velkaTabBarController).
  static std::shared_ptr<VelkaTabBarController> initWithViewControllersDic(ControllerDic viewControllersDic,
                                                                           const nlohmann::json& imageArray,
                                                                           bool isMore, std::string firstId);
  VelkaTabBarController(Passkey, ControllerDic viewControllersDic, const nlohmann::json& imageArray, bool isMore,
                        std::string firstId);
  ~VelkaTabBarController() override;

  // The tab controller constructed most recently (held weakly), or null.
  static std::shared_ptr<VelkaTabBarController> velkaTabBarController();

  const std::shared_ptr<VelkaTabBar>& tabBar() const { return tabBar_; }
  const std::shared_ptr<pf::View>& transitionView() const { return transitionView_; }

  bool tabBarTransparent() const { return false; }
  // Lays the transition view over the container's whole bounds (true) or
  // over all but the tab bar's strip (false).
  void setTabBarTransparent(bool transparent);
  bool tabBarHidden() const { return tabBarHidden_; }
  void setTabBarHidden(bool hidden) { tabBarHidden_ = hidden; }
  // Slides the bar off (hide) or back; nothing when it is there already.
  void hidesTabBar(bool hide, bool animated);

  // Shows the module of that key and selects its tab button, if it has one.
  void setSelectedIndexWithId(const std::string& key);
  // Shows the module under `key`; a key without a shown controller hides
  // every module view and shows nothing new.
  void displayViewWithName(const std::string& key);
  // Shows the message's module and hands it the message. A message naming
  // no module of the table is logged and changes nothing: showing it would
  // hide every module and leave the screen blank.
  void sendMessageToModule(const Message& message);

  // Presents a new web-shell screen made with the context, animated.
  void doOpen(const std::shared_ptr<AppContextImpl>& context);
  // Message bus: dismisses the web-shell screen doOpen presented last.
  void handleMessageEngine(MessageObject* message) override;

  // VelkaTabBarDelegate.
  void tabBarDidSelectWithName(VelkaTabBar& tabBar, const std::string& name) override;

  std::shared_ptr<VelkaTabBarControllerDelegate> delegate() const { return delegate_.lock(); }
  void setDelegate(std::weak_ptr<VelkaTabBarControllerDelegate> delegate) { delegate_ = std::move(delegate); }
  const std::vector<std::shared_ptr<pf::ViewController>>& viewControllers() const { return viewControllers_; }
  void setViewControllers(std::vector<std::shared_ptr<pf::ViewController>> controllers) {
    viewControllers_ = std::move(controllers);
  }
  bool isMore() const { return isMore_; }
  const std::string& selectedId() const { return selectedId_; }
  const ControllerDic& viewControllersDic() const { return viewControllersDic_; }
  // Replaces the shown controllers (they become children).
  void setViewControllersDic(ControllerDic dic);
  const ModuleDic& ModulesDic() const { return modulesDic_; }
  void setModulesDic(ModuleDic dic) { modulesDic_ = std::move(dic); }
  const std::shared_ptr<openCtl>& _openCtl() const { return openCtl_; }
  // The shown controller of the selected module, or null.
  std::shared_ptr<pf::ViewController> shownViewController() const { return shown_.lock(); }

  void loadView() override;
  void viewDidLoad() override;

 protected:
  std::vector<std::shared_ptr<pf::ViewController>> childrenForAppearanceForwarding() override;

 private:
  pf::Rect moduleFrame() const;

  std::shared_ptr<VelkaTabBar> tabBar_;
  std::shared_ptr<pf::View> containerView_;
  std::shared_ptr<pf::View> transitionView_;
  std::weak_ptr<VelkaTabBarControllerDelegate> delegate_;
  std::vector<std::shared_ptr<pf::ViewController>> viewControllers_;
  bool tabBarHidden_ = false;
  bool isMore_ = false;
  std::string selectedId_;
  ControllerDic viewControllersDic_;
  ModuleDic modulesDic_;
  std::shared_ptr<openCtl> openCtl_;
  std::weak_ptr<pf::ViewController> shown_;
  // Set while setSelectedIndexWithId has the tab bar select the same key,
  // so its call back does not show the module a second time.
  std::string selectingKey_;
  bool selecting_ = false;
};
