#include "quotes/screens/PriceViewController.h"

#include <gtest/gtest.h>

#include "Classes/AppEgine/Core/MessageDelegate.h"

namespace {

struct Inbox : MessageDelegate {
  std::vector<Message> messages;
  void handleMessage(const Message& message) override { messages.push_back(message); }
};

TEST(QuotesTab, AsksForTheTabBarThroughTheContextAndOwnsItsServices) {
  AppContextImpl::resetInstance();
  auto inbox = std::make_shared<Inbox>();
  auto context = AppContextImpl::initWithMessageDelegate(inbox);
  auto quotes = std::make_shared<PriceViewController>();
  quotes->init(context);
  EXPECT_EQ(quotes->appContext(), context);
  EXPECT_EQ(quotes->currentPage(), 1001);
  ASSERT_TRUE(quotes->hqService());
  ASSERT_TRUE(quotes->pool());

  quotes->showTabBar(false);
  quotes->showTabBar(true);
  Message close, open;
  close.MessageWithModuleName("", "", "close", "1002");
  open.MessageWithModuleName("", "", "open", "1002");
  EXPECT_EQ(inbox->messages, (std::vector<Message>{close, open}));

  // A screen without a context sends nothing.
  PriceBaseViewController bare;
  bare.showTabBar(true);
  EXPECT_EQ(inbox->messages.size(), 2u);
  AppContextImpl::resetInstance();
}

}  // namespace
