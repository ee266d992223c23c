/*
 * Checks the base quote screen through its effects outside the class: messages that arrive in an
 * inbox, notifications on the default center, and the frames of the loaded views. The application
 * context, the notification center and the device's system version are shared by the whole
 * process. The tests therefore reset the context, compare observer counts with a starting value
 * and put the version back.
 */
#include "quotes/screens/PriceBaseViewController.h"

#include <gtest/gtest.h>

#include "Classes/AppEgine/Core/MessageDelegate.h"
#include "platform/foundation/Device.h"

namespace price_base_view_controller_test {

// Stands at the receiving end of the context, so a test sees the messages as the shell would get
// them.
struct Inbox : MessageDelegate {
  std::vector<Message> messages;
  void handleMessage(const Message& message) override { messages.push_back(message); }
};

// A quote screen that notes what the loading listener hands it.
struct ListeningScreen : PriceBaseViewController {
  std::vector<bool> heard;
  void two_navLoading(bool loading) override { heard.push_back(loading); }
};

// What the default centre carries under one name, as "1"/"0"/"?" texts.
struct Posts {
  std::vector<std::string> seen;
  // Also expects each post to come without user info, as the object alone carries the state. An
  // object other than the two loading texts is recorded as "?".
  explicit Posts(const char* name) {
    pf::NotificationCenter::defaultCenter().addObserver(this, name, nullptr, [this](const pf::Notification& n) {
      EXPECT_TRUE(n.userInfo.is_null());
      seen.push_back(PriceBaseViewController::loadingText(n).value_or("?"));
    });
  }
};

// Fills the message with the same call the screen uses, so the comparison covers the message as a
// whole and not just its text.
Message tabBarMessage(const char* text) {
  Message m;
  m.MessageWithModuleName("", "", text, "1002");
  return m;
}

TEST(PriceBaseViewController, AsksForTheTabBarOnlyThroughItsContext) {
  // The context is a single shared instance: it is reset before the test so that this inbox
  // becomes its delegate, and again at the end so that no later test sends to it.
  AppContextImpl::resetInstance();
  auto inbox = std::make_shared<Inbox>();
  auto context = AppContextImpl::initWithMessageDelegate(inbox);

  // Without init the screen has no context, and both requests end without a message.
  auto bare = std::make_shared<PriceBaseViewController>();
  bare->showTabBar(true);
  bare->showTabBar(false);
  EXPECT_TRUE(inbox->messages.empty());

  auto screen = std::make_shared<PriceBaseViewController>();
  screen->init(context);
  screen->showTabBar(true);
  screen->showTabBar(false);
  EXPECT_EQ(inbox->messages, (std::vector<Message>{tabBarMessage("open"), tabBarMessage("close")}));
  AppContextImpl::resetInstance();
}

TEST(PriceBaseViewController, AnnouncesLoadingAndListensOnce) {
  Posts loading(PriceBaseViewController::kNavLoadingNotification);
  auto screen = std::make_shared<ListeningScreen>();
  auto& center = pf::NotificationCenter::defaultCenter();
  // Taken after Posts has registered, so the count already includes that observer and the screen
  // accounts for the one added below.
  const size_t before = center.observerCount();

  // The second call replaces the first entry. With two entries each post would be heard twice.
  screen->registerNavLoadingListener();
  screen->registerNavLoadingListener();
  EXPECT_EQ(center.observerCount(), before + 1);
  center.post(PriceBaseViewController::kTwoNavLoadingNotification, &PriceBaseViewController::kLoadingShown);
  center.post(PriceBaseViewController::kTwoNavLoadingNotification, &PriceBaseViewController::kLoadingHidden);
  const std::string other = "1";  // the same text, but not one of the screen's objects
  // Neither this object nor the missing one in the next post reaches the handler, so just the
  // first two posts are heard.
  center.post(PriceBaseViewController::kTwoNavLoadingNotification, &other);
  center.post(PriceBaseViewController::kTwoNavLoadingNotification);
  EXPECT_EQ(screen->heard, (std::vector<bool>{true, false}));

  // Cancelling posts "0" first, also for a screen that never announced
  // loading, and leaves the listener in place.
  screen->cancelNavLoadingListener();
  EXPECT_EQ(loading.seen, (std::vector<std::string>{"0"}));
  screen->showNavLoading(true);
  screen->showNavLoading(false);
  EXPECT_EQ(loading.seen, (std::vector<std::string>{"0", "1", "0"}));
  EXPECT_EQ(center.observerCount(), before + 1);

  // The registration ends with the screen.
  screen.reset();
  center.post(PriceBaseViewController::kTwoNavLoadingNotification, &PriceBaseViewController::kLoadingShown);
  EXPECT_EQ(center.observerCount(), before);
}

TEST(PriceBaseViewController, ContentFrameLeavesOutTheNavigationBar) {
  struct Case {
    pf::Rect root;
    float version;
    pf::Rect contentFrame, contentView;
  };
  // The second and fourth cases share a root and differ only in version: 7.0 keeps y at 0 and 6.9
  // moves it to −20. The content frame is 44 points shorter in each case, for example 480 − 44 =
  // 436.
  const Case cases[] = {
      {{0, 20, 320, 460}, 6.1f, {0, 0, 320, 416}, {0, 0, 320, 460}},
      {{0, 0, 320, 480}, 7.0f, {0, 0, 320, 436}, {0, 0, 320, 480}},
      {{0, 0, 320, 568}, 8.4f, {0, 0, 320, 524}, {0, 0, 320, 568}},
      {{0, 0, 320, 480}, 6.9f, {0, -20, 320, 436}, {0, -20, 320, 480}},
  };
  for (const Case& c : cases) {
    auto frames = PriceBaseViewController::contentFramesFor(c.root, c.version);
    EXPECT_EQ(frames.contentFrame, c.contentFrame) << c.version;
    EXPECT_EQ(frames.contentView, c.contentView) << c.version;
  }
}

// The version has to be set before view() is called, because that call loads the view and loadView
// reads the version then.
TEST(PriceBaseViewController, LoadViewLaysTheContentViewOverTheWhiteRoot) {
  for (const char* version : {"7.0", "6.1"}) {
    pf::Device::setSystemVersion(version);
    auto screen = std::make_shared<PriceBaseViewController>();
    auto root = screen->view();
    EXPECT_EQ(root->backgroundColor(), pf::Color::white());
    ASSERT_TRUE(screen->contentView());
    EXPECT_EQ(screen->contentView()->superview(), root);
    // The expected frames start from the root's actual frame, so the test does not depend on the
    // size the platform gives it. Any number below 7 would do for the older system.
    auto expected = PriceBaseViewController::contentFramesFor(root->frame(), std::string(version) == "7.0" ? 7 : 6.1f);
    EXPECT_EQ(screen->contentFrame(), expected.contentFrame) << version;
    EXPECT_EQ(screen->contentView()->frame(), expected.contentView) << version;
  }
  pf::Device::setSystemVersion("7.0");
}

}  // namespace price_base_view_controller_test
