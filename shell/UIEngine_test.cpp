/*
 * Sends module messages to the root engine and checks the tab bar, the selected button, the
 * controllers' calls, the console lines and the presented screen. The routing test plays one table
 * of steps against a single fixture, so each step starts from the state the step before it left.
 * The id classes are checked through the static function alone, without an engine. The last two
 * tests make engines outside the fixture, so they reset the shared application context before and
 * after themselves.
 */
#include "shell/UIEngine.h"

#include <gtest/gtest.h>

#include <functional>

#include "Classes/AppEgine/Core/AppControlImpl.h"
#include "Classes/AppEgine/Core/CoreEngine.h"
#include "chat/screens/ChatClientEngine.h"
#include "info/screens/WeiZXContrler.h"
#include "shell/FirstViewController.h"
#include "shell/ShellTestKit.h"
#include "web/openCtl.h"

namespace shelltest {
namespace ui_engine_test {

class UIEngineRouting : public ShellFixture {
 public:
  // What the root controller presents: "" nothing, "weizx" the micro-news
  // screen in its navigation controller, "mall", "open by tabs" and
  // "open by engine" the web-shell screens of the tab controller and of
  // the engine.
  std::string presented() const {
    auto shown = engine->rootViewController()->presentedViewController();
    if (!shown) return "";
    // The navigation controller is looked at first because the micro-news screen is never
    // presented bare; the controller on top of it decides the answer.
    if (auto nav = std::dynamic_pointer_cast<pf::NavigationController>(shown)) {
      return std::dynamic_pointer_cast<WeiZXContrler>(nav->topViewController()) ? "weizx" : "navigation";
    }
    if (std::dynamic_pointer_cast<FirstViewController>(shown)) return "mall";
    // Type cannot tell the two web-shell screens apart, so the owner is found by comparing
    // pointers. A null _openCtl() never matches, since shown is not null here.
    if (shown == tabs->_openCtl()) return "open by tabs";
    if (shown == engine->_openCtl()) return "open by engine";
    return "other";
  }
};

// Keeps, in order, the lines that begin with "Invalid". Searching backwards from position 0 can
// match only at the start, so a line such as "Select index: 1" from the tab bar is dropped.
std::vector<std::string> invalidLines(const std::vector<std::string>& logs) {
  std::vector<std::string> out;
  for (auto& line : logs) {
    if (line.rfind("Invalid", 0) == 0) out.push_back(line);
  }
  return out;
}

TEST_F(UIEngineRouting, MessagesAndTheirEffects) {
  // The first module has already appeared before any step runs, which is why the later steps
  // expect index to disappear first.
  EXPECT_EQ(*calls, (Calls{"index.willAppear", "index.didAppear"}));
  EXPECT_EQ(selectedButton(), 0);
  // The bar's y while shown is 431; slid off, it is 480, exactly its own height of 49 further
  // down.
  const float shownY = 480 - 49;

  struct Step {
    // A module message (id, module, text), or an action in its place.
    const char* id;
    // Null, like id and text, when the step is an action.
    const char* module;
    const char* text;
    // Left empty for a message step; the loop below takes an empty function as the sign to send
    // the message.
    std::function<void(UIEngineRouting&)> act;
    float barY;
    // The index of the selected button after the step. It stays as it was when the module shown
    // has no button: "mall" leaves it at 0.
    int button;
    // The exact calls in order, so a call made twice or too early fails the step just as a missing
    // one does.
    Calls calls;
    std::vector<std::string> lines;
    std::string presented;
  };
  // What follows this prefix is the number read from the id and not its text, so "abc" is expected
  // to be reported as 0.
  const std::string bad = "Invalid msgId is ";
  // The order of the entries matters. For example, the first "price" entry expects
  // "mall.willDisappear" only because the entry before it left the mall shown, and the second
  // "close" proves that the bar is put at 480 and not moved down by another 49.
  const std::vector<Step> steps = {
      {"1002", "m", "close", {}, 480, 0, {}, {}, ""},
      {"1002", "m", "close", {}, 480, 0, {}, {}, ""},
      {"1002", "m", "open", {}, shownY, 0, {}, {}, ""},
      {"1002",
       "m",
       "hide",
       {},
       shownY,
       0,
       {},
       {"Invalid(handleMeassageOfSystem) msgId is 1002 , and Message is m| c| hide"},
       ""},
      {"1003", "price", "close", {}, shownY, 0, {}, {}, ""},
      {"2000", "m", "t", {}, shownY, 0, {}, {}, ""},
      {"3999", "m", "t", {}, shownY, 0, {}, {}, ""},
      {"10000", "m", "t", {}, shownY, 0, {}, {}, ""},
      {"999", "m", "t", {}, shownY, 0, {}, {bad + "999 , and Message is m| c| t"}, ""},
      {"4000", "m", "t", {}, shownY, 0, {}, {bad + "4000 , and Message is m| c| t"}, ""},
      {"20000", "m", "t", {}, shownY, 0, {}, {bad + "20000 , and Message is m| c| t"}, ""},
      {"60000", "m", "t", {}, shownY, 0, {}, {bad + "60000 , and Message is m| c| t"}, ""},
      {"-1", "m", "t", {}, shownY, 0, {}, {bad + "-1 , and Message is m| c| t"}, ""},
      {"abc", "m", "t", {}, shownY, 0, {}, {bad + "0 , and Message is m| c| t"}, ""},
      // A module without a tab button: the buttons keep their selection.
      {"50002",
       "mall",
       "",
       {},
       shownY,
       0,
       {"index.willDisappear", "mall.willAppear", "index.didDisappear", "mall.didAppear", "mall.onMessage"},
       {},
       ""},
      // The quotes module is shown through its navigation controller; the
      // quotes controller gets the message once.
      {"50002",
       "price",
       "",
       {},
       shownY,
       1,
       {"mall.willDisappear", "price.willAppear", "mall.didDisappear", "price.didAppear", "price.onMessage"},
       {},
       ""},
      // Selected again: disappear, then appear, once.
      {"50002",
       "price",
       "",
       {},
       shownY,
       1,
       {"price.willDisappear", "price.willAppear", "price.didAppear", "price.onMessage"},
       {},
       ""},
      {"1000",
       "usercenter",
       "",
       {},
       shownY,
       2,
       {"price.willDisappear", "usercenter.willAppear", "price.didDisappear", "usercenter.didAppear",
        "usercenter.onMessage"},
       {},
       ""},
      // A key of no module is logged and leaves the shown module in place.
      {"50002", "nosuch", "", {}, shownY, 2, {}, {"Invalid moduleName is nosuch , and Message is 50002| c| "}, ""},
      {"1000", "", "t", {}, shownY, 2, {}, {"Invalid moduleName is  , and Message is 1000| c| t"}, ""},
      {"50002",
       "index",
       "",
       {},
       shownY,
       0,
       {"usercenter.willDisappear", "index.willAppear", "usercenter.didDisappear", "index.didAppear",
        "index.onMessage"},
       {},
       ""},
      {"50005", "other", "", {}, shownY, 0, {}, {}, ""},
      {"50005", "weizx", "", {}, shownY, 0, {"index.willDisappear", "index.didDisappear"}, {}, "weizx"},
      {nullptr,
       nullptr,
       nullptr,
       [](UIEngineRouting& t) { t.engine->rootViewController()->dismissViewController(true); },
       shownY,
       0,
       {"index.willAppear", "index.didAppear"},
       {},
       ""},
      // One web-shell screen comes up, the tab controller's.
      {"50005", "open", "", {}, shownY, 0, {"index.willDisappear", "index.didDisappear"}, {}, "open by tabs"},
      // "50006" closes only what the engine presented.
      {"50006", "", "", {}, shownY, 0, {}, {}, "open by tabs"},
      // The message bus has the tab controller close its web-shell screen.
      {nullptr,
       nullptr,
       nullptr,
       [](UIEngineRouting&) { MessageEngine::shareInstance()->sendMessage({}); },
       shownY,
       0,
       {"index.willAppear", "index.didAppear"},
       {},
       ""},
      {nullptr,
       nullptr,
       nullptr,
       // The mall hides the tab bar while it is shown, and shows it again
       // as it goes.
       [](UIEngineRouting& t) { t.engine->doMall(); },
       480,
       0,
       {"index.willDisappear", "index.didDisappear"},
       {},
       "mall"},
      {"50006", "", "", {}, shownY, 0, {"index.willAppear", "index.didAppear"}, {}, ""},
      {nullptr,
       nullptr,
       nullptr,
       [](UIEngineRouting& t) { t.engine->doOpen(); },
       shownY,
       0,
       {"index.willDisappear", "index.didDisappear"},
       {},
       "open by engine"},
      {"50006", "", "", {}, shownY, 0, {"index.willAppear", "index.didAppear"}, {}, ""},
  };

  for (const Step& step : steps) {
    // The id is tested before use because a std::string must not be made from a null pointer, and
    // an action step has three of them.
    const std::string what = step.id ? std::string(step.id) + " " + step.module + " " + step.text : "action";
    SCOPED_TRACE(what);
    // Both records are emptied before the step, so the comparisons below see only what this step
    // caused. The messages kept by the module controllers are not emptied and add up over the
    // whole table.
    calls->clear();
    logs.clear();
    if (step.act) {
      step.act(*this);
    } else {
      // The trailing "c" is the message's cModuleName; it is the middle part of expected lines
      // such as "m| c| hide".
      send(step.id, step.module, step.text, "c");
    }
    // Must come before the checks, which expect the finished state: the bar at its final y and the
    // didAppear calls already made.
    settle();
    // Exact comparison of floats is fine here, as 431 and 480 are whole numbers that a float holds
    // exactly.
    EXPECT_EQ(tabs->tabBar()->frame().y(), step.barY);
    EXPECT_EQ(selectedButton(), step.button);
    EXPECT_EQ(*calls, step.calls);
    EXPECT_EQ(invalidLines(logs), step.lines);
    EXPECT_EQ(presented(), step.presented);
  }
  // "50006" cleared what it closed.
  EXPECT_EQ(engine->_openCtl(), nullptr);
  // The mall was closed by the first "50006" that followed doMall(), the engine's web-shell screen
  // by the last one.
  EXPECT_EQ(engine->mallCtl(), nullptr);
  // The quotes controller, not its navigation controller, got the message.
  ASSERT_EQ(price->messages.size(), 2u);
  // The two messages are those of the two "50002" "price" steps; the count asserted above makes
  // index 0 valid.
  EXPECT_EQ(price->messages[0].msgId, "50002");
  EXPECT_EQ(price->messages[0].cModuleName, "c");
}

TEST(UIEngineMessageTypes, ClassOfEachId) {
  // The ids sit on both sides of the class borders. 4000 gives 4 by thousands and 0 by ten
  // thousands, so it is invalid; 19999 gives 19 and then 1, so it is business. Negative ids give
  // negative quotients and match nothing. Leading blanks are skipped and reading stops at the
  // first non-digit, so "50002x" counts as 50002.
  const std::vector<std::pair<std::string, int32_t>> cases = {
      {"1000", UIEngine::kSystem},    {"1999", UIEngine::kSystem},    {"2000", UIEngine::kEngine},
      {"3999", UIEngine::kBroadcast}, {"10000", UIEngine::kBusiness}, {"19999", UIEngine::kBusiness},
      {"50000", UIEngine::kHtml},     {"59999", UIEngine::kHtml},     {"999", UIEngine::kInvalid},
      {"4000", UIEngine::kInvalid},   {"9999", UIEngine::kInvalid},   {"20000", UIEngine::kInvalid},
      {"49999", UIEngine::kInvalid},  {"60000", UIEngine::kInvalid},  {"-1000", UIEngine::kInvalid},
      {"-50002", UIEngine::kInvalid}, {"abc", UIEngine::kInvalid},    {"", UIEngine::kInvalid},
      {" 1002", UIEngine::kSystem},   {"50002x", UIEngine::kHtml},
  };
  // The id is added to the failure text, since the loop gives every case the same source line.
  for (auto& [id, type] : cases) EXPECT_EQ(UIEngine::getMessageType(id), type) << id;
}

TEST(UIEngineConstruction, MessagesBeforeTheTabControllerIsKnownHaveNoEffect) {
  pf::installManualClock(0);
  AppContextImpl::resetInstance();
  MessageEngine::resetInstance();
  // The first module asks for the tab bar while the root controller is
  // still being made: the engine has no tab controller yet.
  std::shared_ptr<VelkaTabBarController> tabs;
  // The maker runs inside init(), before it returns, so capturing the local tabs by reference is
  // sound.
  auto engine = UIEngine::init([&](std::shared_ptr<AppContextImpl> context) {
    // The context must already be the shared instance when the maker gets it, because modules may
    // use it while the root is being built.
    EXPECT_EQ(context, AppContextImpl::instance());
    tabs = VelkaTabBarController::initWithViewControllersDic({}, tabButtons(), false, "index");
    Message close;
    close.MessageWithModuleName("", "", "close", "1002");
    // The message has to go through the context's control object: the variable engine is not set
    // until init() returns.
    std::dynamic_pointer_cast<AppControlImpl>(context->queryInterface(7))->sendMessage(close);
    return pf::DrawerController::create(tabs);
  });
  // Once the maker has returned, the centre of its root controller becomes the tab controller.
  EXPECT_EQ(engine->centerCtl(), tabs);
  // Had the early "close" been carried out, the bar would be at 480 and not at 431.
  EXPECT_EQ(tabs->tabBar()->frame().y(), 480 - 49);
  EXPECT_EQ(AppContextImpl::instance()->_messageDelegate(), engine);
  // The instances outlive the test, so they are dropped to keep this engine out of the tests that
  // follow.
  AppContextImpl::resetInstance();
  MessageEngine::resetInstance();
}

TEST(UIEngineChatClient, FirstAppearanceShowsTheTabsOnlineAndTheLogInOffline) {
  AppContextImpl::resetInstance();
  for (bool online : {true, false}) {
    // No root maker is needed, since the chat screens are presented on the root passed to
    // rootVCDidFirstAppear().
    auto engine = UIEngine::init({});
    auto core = std::make_shared<CoreEngine>();
    core->setOnline(online);
    engine->setEngineCore(core);
    auto window = std::make_shared<pf::Window>();
    auto root = std::make_shared<pf::ViewController>();
    pf::ViewController::setRootViewController(window, root);
    window->makeKeyAndVisible();
    // The false flag is tried first, while nothing is presented; after the true call this check
    // could no longer tell who presented the screen.
    engine->rootVCDidFirstAppear(root, false);
    EXPECT_EQ(root->presentedViewController(), nullptr);
    engine->rootVCDidFirstAppear(root, true);
    auto shown = root->presentedViewController();
    if (online) {
      EXPECT_NE(std::dynamic_pointer_cast<MainVC>(shown), nullptr);
    } else {
      auto nav = std::dynamic_pointer_cast<pf::NavigationController>(shown);
      ASSERT_NE(nav, nullptr);
      // The front of the stack is the controller the navigation started with, so the log-in screen
      // must be its first one.
      EXPECT_NE(std::dynamic_pointer_cast<LoginVC>(nav->viewControllers().front()), nullptr);
    }
  }
  AppContextImpl::resetInstance();
}

}  // namespace ui_engine_test
}  // namespace shelltest
