#pragma once

// Test support for the shell: modules that write down what they hear, and
// a drawer container centred on a tab controller of such modules, shown in
// a window on a manual clock.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Classes/AppEgine/Core/AppContextImpl.h"
#include "Classes/AppEgine/Core/AppControlImpl.h"
#include "Classes/AppEgine/Core/IModule.h"
#include "Classes/AppEgine/Core/MessageEngine.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/Device.h"
#include "platform/foundation/Log.h"
#include "platform/ui/DrawerController.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TouchInjector.h"
#include "platform/ui/Window.h"
#include "shell/UIEngine.h"
#include "shell/VelkaTabBarController.h"
#include "web/ExternalJSBridge.h"

namespace shelltest {

using Calls = std::vector<std::string>;

// A module that records its appearance calls and messages as
// "name.willAppear", "name.onMessage", ... in one shared list.
class TestModule : public pf::ViewController, public IModule {
 public:
  TestModule(std::string name, std::shared_ptr<Calls> calls) : name_(std::move(name)), calls_(std::move(calls)) {}
  void init(std::shared_ptr<AppContextImpl> context) override { context_ = std::move(context); }
  void onLoad() override {}
  void onMessage(const Message& message) override {
    calls_->push_back(name_ + ".onMessage");
    messages.push_back(message);
  }
  void onUnload() override {}
  void viewWillAppear(bool) override { calls_->push_back(name_ + ".willAppear"); }
  void viewDidAppear(bool) override { calls_->push_back(name_ + ".didAppear"); }
  void viewWillDisappear(bool) override { calls_->push_back(name_ + ".willDisappear"); }
  void viewDidDisappear(bool) override { calls_->push_back(name_ + ".didDisappear"); }

  std::vector<Message> messages;

 private:
  std::string name_;
  std::shared_ptr<Calls> calls_;
  std::shared_ptr<AppContextImpl> context_;
};

// The three tab buttons of the shell.
inline nlohmann::json tabButtons() {
  return nlohmann::json::array({
      {{"Default", "nav1.png"},
       {"Highlighted", "nav1.png"},
       {"Seleted", "nav1_over.png"},
       {"Title", "首页"},
       {"id", "index"}},
      {{"Default", "nav2.png"},
       {"Highlighted", "nav2.png"},
       {"Seleted", "nav2_over.png"},
       {"Title", "快速行情"},
       {"id", "price"}},
      {{"Default", "nav3.png"},
       {"Highlighted", "nav3.png"},
       {"Seleted", "nav3_over.png"},
       {"Title", "我的聚岳"},
       {"id", "usercenter"}},
  });
}

// Modules index, price (inside a navigation controller), usercenter and
// mall under a tab controller that starts on index, centred in a drawer
// container, made by a UI engine and shown in a visible window.
class ShellFixture : public ::testing::Test {
 public:
  void SetUp() override {
    pf::Device::reset();
    clock = pf::installManualClock(1000);
    AppContextImpl::resetInstance();
    MessageEngine::resetInstance();
    MessageEngine::shareInstance()->startListening();
    ExternalJSBridge::resetInstance();
    previousSink = pf::setLogSink([this](std::string_view line) { logs.emplace_back(line); });
    makeShell();
  }

  void TearDown() override {
    pf::setLogSink(previousSink);
    if (engine && engine->rootViewController()) engine->rootViewController()->view()->removeFromSuperview();
    window.reset();
    engine.reset();
    MessageEngine::resetInstance();
    AppContextImpl::resetInstance();
    ExternalJSBridge::resetInstance();
    pf::Device::reset();
  }

  void makeShell() {
    index = std::make_shared<TestModule>("index", calls);
    price = std::make_shared<TestModule>("price", calls);
    usercenter = std::make_shared<TestModule>("usercenter", calls);
    mall = std::make_shared<TestModule>("mall", calls);
    engine = UIEngine::init([this](std::shared_ptr<AppContextImpl> context) {
      for (auto& m : {index, price, usercenter, mall}) m->init(context);
      priceNavigation = std::make_shared<pf::NavigationController>(price);
      tabs = VelkaTabBarController::initWithViewControllersDic(
          {{"index", index}, {"price", priceNavigation}, {"usercenter", usercenter}, {"mall", mall}}, tabButtons(),
          false, "index");
      tabs->setModulesDic({{"index", index}, {"price", price}, {"usercenter", usercenter}, {"mall", mall}});
      tabs->setViewControllers({index, priceNavigation, usercenter, mall});
      tabs->setTabBarTransparent(true);
      tabs->setTabBarHidden(true);
      return pf::DrawerController::create(tabs);
    });
    window = std::make_shared<pf::Window>();
    pf::ViewController::setRootViewController(window, engine->rootViewController());
    window->makeKeyAndVisible();
  }

  // Sends the message as a screen does: through service 7 of the context.
  void send(const std::string& id, const std::string& module, const std::string& text, const std::string& child = "") {
    Message message;
    message.MessageWithModuleName(module, child, text, id);
    auto control = std::dynamic_pointer_cast<AppControlImpl>(engine->appContext()->queryInterface(7));
    ASSERT_TRUE(control);
    control->sendMessage(message);
  }

  // Long enough for a presentation, a dismissal or a tab-bar slide.
  static void settle() { pf::TouchInjector::wait(0.35); }

  int selectedButton() const {
    int selected = -1;
    for (auto& b : tabs->tabBar()->buttons()) {
      if (b->isSelected()) {
        EXPECT_EQ(selected, -1) << "two buttons selected";
        selected = b->tag();
      }
    }
    return selected;
  }

  std::shared_ptr<pf::ManualClock> clock;
  pf::LogSink previousSink;
  std::vector<std::string> logs;
  std::shared_ptr<Calls> calls = std::make_shared<Calls>();
  std::shared_ptr<TestModule> index, price, usercenter, mall;
  std::shared_ptr<pf::NavigationController> priceNavigation;
  std::shared_ptr<VelkaTabBarController> tabs;
  std::shared_ptr<UIEngine> engine;
  std::shared_ptr<pf::Window> window;
};

}  // namespace shelltest
