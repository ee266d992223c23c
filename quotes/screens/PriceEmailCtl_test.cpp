/*
 * Drives the message service, the reservation list and the whole message screen against a loopback
 * server. MessageCentreTest routes the service's host to that server, and a test picks the next
 * reply with answerWith or a fault. RecordingDelegate captures what the service reports, while
 * shown reads the list back through its table cells. The screen test uses real taps and a test
 * clock, so a transition ends when the test advances time.
 */
#include "quotes/screens/PriceEmailCtl.h"

#include "quotes/screens/PriceEmailCell.h"
#include "quotes/screens/PriceListsTestKit.h"

namespace price_email_ctl_test {

using pricelists::PriceListsFixture;
using Json = nlohmann::json;

// Must equal the host in PriceEmailService::kMessageServer; otherwise the host table entry would
// not redirect the service's requests to the loopback server.
constexpr const char *kMessageHost = "msg.juyue-sec.example";

// The catalogid decides where the list puts a row. In the cases below, 3 and 4 become visible
// sections, 1 and 2 are kept in tempNotice and notice without being shown, and 9 does not appear.
Json row(const char *catalogid, const std::string &name) {
  return Json{{"catalogid", catalogid}, {"stockcode_name", name}};
}

struct Reply {
  bool suc = false;
  Json market, news, notice;
  std::string errorMsg;
};

class RecordingDelegate : public PriceEmailServiceDelegate {
public:
  void emailDataServiceSuc(bool suc, const Json &market, const Json &news,
                           const Json &notice,
                           const std::string &errorMsg) override {
    // The values are copied because the service passes references into a reply object that is
    // local to its callback and gone once that returns.
    replies.push_back({suc, market, news, notice, errorMsg});
  }
  std::vector<Reply> replies;
};

// The message servlet on loopback, answering funcNo 802133 with `answer`.
class MessageCentreTest : public PriceListsFixture {
protected:
  void SetUp() override {
    PriceListsFixture::SetUp();
    messages = std::make_unique<demo::DemoHttpServer>("messages");
    messages->function("/servlet/json", "802133",
                       [this](const demo::DemoRequest &) {
                         // The handler reads answer while a test may be replacing it, so both
                         // sides take the mutex.
                         std::lock_guard lock(mutex);
                         return demo::DemoReply::json(answer);
                       });
    pf::HostTable::shared().set(kMessageHost, messages->address());
  }
  void TearDown() override {
    pf::HostTable::shared().remove(kMessageHost);
    PriceListsFixture::TearDown();
    // The handler uses mutex and answer through this. Members are destroyed in reverse order,
    // which would end those two before the server, so the server is ended here while they still
    // exist.
    messages.reset();
  }
  void answerWith(Json reply) {
    std::lock_guard lock(mutex);
    answer = std::move(reply);
  }

  // The section texts of the reservation list as its table shows them.
  static std::vector<std::vector<std::string>>
  shown(PriceNewShareOrderCtl &list) {
    // Going through the table's own section, row and cell calls checks what a user would see,
    // including that the table was reloaded, and not just the list's stored rows.
    auto table = list.tableView();
    std::vector<std::vector<std::string>> out;
    for (int s = 0; s < table->numberOfSections(); ++s) {
      out.emplace_back();
      for (int r = 0; r < table->numberOfRowsInSection(s); ++r) {
        out.back().push_back(
            table->cellForRowAtIndexPath(pf::IndexPath::forRow(r, s))
                ->textLabel()
                ->text());
      }
    }
    return out;
  }

  std::unique_ptr<demo::DemoHttpServer> messages;
  std::mutex mutex;
  Json answer = Json::object();
};

TEST_F(MessageCentreTest, ServiceAsksTheServletAndReportsEveryKindOfReply) {
  struct Case {
    const char *what;
    std::function<void()> serve;
    bool suc;
    const char *errorMsg;
  } cases[] = {
      {"success",
       [&] {
         answerWith({{"error_no", "0"},
                     {"error_info", ""},
                     {"news", {row("3", "新闻")}},
                     {"market", Json::array()}});
       },
       true, ""},
      {"servlet failure",
       [&] {
         answerWith({{"error_no", "-30"}, {"error_info", "令牌已失效"}});
       },
       false, "令牌已失效"},
      {"no reply",
       [&] {
         messages->fault("/servlet/json", demo::DemoFault::serverError());
       },
       false, "服务器端无数据返回"},
      {"not json",
       [&] { messages->fault("/servlet/json", demo::DemoFault::notJson()); },
       false, "服务器端无数据返回"},
      {"an array",
       [&] {
         // The array wraps an object that would count as a success on its own, so the failure
         // comes from the outer type and not from error_no.
         answerWith(Json::array({{{"error_no", "0"}}}));
       },
       false, "服务器端无数据返回"},
  };
  auto delegate = std::make_shared<RecordingDelegate>();
  auto service = PriceEmailService::initWithDelegate(delegate);
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    // Faults, requests and replies are cleared for each case, so a fault set by one case cannot
    // decide the next and the counts of exactly one hold.
    messages->clearFaults();
    messages->clearRequests();
    delegate->replies.clear();
    c.serve();
    service->getStockPushMsgWithoken("tk 1&x=2");
    ASSERT_TRUE(waitFor([&] { return !delegate->replies.empty(); }));
    ASSERT_EQ(delegate->replies.size(), 1u);
    const Reply &reply = delegate->replies[0];
    EXPECT_EQ(reply.suc, c.suc);
    EXPECT_EQ(reply.errorMsg, c.errorMsg);
    ASSERT_EQ(messages->requests().size(), 1u);
    const demo::DemoRequest sent = messages->requests()[0];
    EXPECT_EQ(sent.path, "/servlet/json");
    // The token cannot add parameters of its own.
    EXPECT_EQ(sent.query, "funcNo=802133&token=tk%201%26x%3D2");
    EXPECT_EQ(sent.param("token"), "tk 1&x=2");
    if (c.suc) {
      EXPECT_EQ(reply.news, Json::array({row("3", "新闻")}));
      EXPECT_EQ(reply.market, Json::array());
      // The answer left "notice" out, and an absent key arrives as null; "market" was sent as an
      // empty array and stays one.
      EXPECT_TRUE(reply.notice.is_null());
    }
  }

  // The request travels under its name: cancelling that name leaves no
  // reply; a reply under another name is not the service's.
  messages->clearFaults();
  messages->fault("/servlet/json", demo::DemoFault::hold());
  delegate->replies.clear();
  service->getStockPushMsgWithoken("t");
  ASSERT_TRUE(messages->waitForRequests(1, 10));
  HttpServiceFactory::shareInstance()->cancelRequestByName(
      PriceEmailService::kRequestName);
  // The held reply is released after the cancel, so if it still reached the delegate it would be
  // found in replies below.
  messages->releaseHeld();
  ASSERT_TRUE(settle());
  // The data alone would be a success; the callback must drop it on the name before it looks at
  // the content.
  service->httpServiceDataDidBack(Json{{"error_no", "0"}}, "other",
                                  Json::object());
  EXPECT_TRUE(delegate->replies.empty());
}

TEST_F(MessageCentreTest, ReservationsAreGroupedInTheOrderTheirKindsFirstCame) {
  auto list = std::make_shared<PriceNewShareOrderCtl>();
  list->tableView();
  // In the first case a row of kind 3 leads, so the news section comes first and gathers both its
  // rows although a row of kind 1 stands between them. The second case swaps the leading kind and
  // with it the sections. The last element of the first case is a plain string and must be
  // skipped.
  struct Case {
    const char *what;
    PriceNewShareOrderCtl::Rows rows;
    std::vector<std::vector<std::string>> sections;
  } cases[] = {
      {"news first",
       {row("3", "新闻甲"), row("1", "临时"), row("3", "新闻乙"),
        row("4", "行情甲"), row("2", "公告"), row("9", "其他"),
        Json("not a row")},
       {{"新闻甲", "新闻乙"}, {"行情甲"}}},
      {"market first",
       {row("4", "行情甲"), row("3", "新闻甲")},
       {{"行情甲"}, {"新闻甲"}}},
      {"nothing shown", {row("1", "临时"), row("2", "公告")}, {}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    list->emailDataServiceSucResult(true, c.rows, "");
    EXPECT_EQ(shown(*list), c.sections);
  }
  // The first case also held one row of kind 1 and one of kind 2. Counts of one after the last
  // case show that a new result replaces the kept rows instead of adding to them.
  EXPECT_EQ(list->tempNotice().size(), 1u);
  EXPECT_EQ(list->notice().size(), 1u);
  // A failure changes nothing; an empty success shows no sections.
  list->emailDataServiceSucResult(true, {row("3", "新闻甲")}, "");
  // The failed result carries a different row on purpose: had its rows been used, the market row
  // would be shown.
  list->emailDataServiceSucResult(false, {row("4", "行情甲")}, "失败");
  EXPECT_EQ(shown(*list), (std::vector<std::vector<std::string>>{{"新闻甲"}}));
  EXPECT_FLOAT_EQ(list->tableView()
                      ->rectForRowAtIndexPath(pf::IndexPath::forRow(0, 0))
                      .height(),
                  40);
  EXPECT_FLOAT_EQ(list->tableView()->rectForHeaderInSection(0).height(), 0);
  list->emailDataServiceSucResult(true, {}, "");
  EXPECT_EQ(list->tableView()->numberOfSections(), 0);
}

TEST_F(MessageCentreTest,
       TwoTabsOverOneContentAreaAndAReplyReachesTheReservationList) {
  auto screen = std::make_shared<PriceEmailCtl>();
  navigation->pushViewController(screen, false);
  window->layoutIfNeeded();
  auto title = std::dynamic_pointer_cast<pf::Label>(
      screen->navigationItem()->titleView());
  ASSERT_TRUE(title);
  EXPECT_EQ(title->text(), "收件箱");
  auto tabs = screen->toolBar();
  ASSERT_TRUE(tabs);
  EXPECT_EQ(tabs->titleForSegment(0), "新股预约");
  EXPECT_EQ(tabs->titleForSegment(1), "消息推送");
  EXPECT_EQ(tabs->selectedSegmentIndex(), 0);
  EXPECT_EQ(tabs->frame(), (pf::Rect{0, 0, 320, 38}));
  const float h = screen->view()->bounds().height();
  // The area begins 20 points above the lower edge of the 38-point bar; the tables' top inset
  // makes up for the overlap.
  EXPECT_EQ(screen->contentView()->frame(), (pf::Rect{0, 18, 320, h - 38}));
  auto order = screen->priceNewShareOrderCtl();
  auto push = screen->pricePushListCtl();
  EXPECT_EQ(screen->currentCtl(), order);
  EXPECT_EQ(order->view()->superview(), screen->contentView());
  EXPECT_EQ(order->view()->frame(), screen->contentView()->bounds());
  EXPECT_EQ(screen->childViewControllers().size(), 2u);

  // A reply of two news rows and one market row, news first.
  answerWith(
      {{"error_no", "0"},
       {"error_info", ""},
       {"market", {row("4", "行情提醒 600000")}},
       {"news", {row("3", "新股申购 732001"), row("3", "新股中签 780002")}}});
  // The request goes out through the list's own service, so the path from the servlet reply to the
  // table rows is covered as a whole.
  order->service()->getStockPushMsgWithoken("token");
  ASSERT_TRUE(
      waitFor([&] { return order->tableView()->numberOfSections() == 2; }));
  // News comes first although the answer names "market" before "news": the section order does not
  // follow the keys of the reply.
  EXPECT_EQ(shown(*order),
            (std::vector<std::vector<std::string>>{
                {"新股申购 732001", "新股中签 780002"}, {"行情提醒 600000"}}));
  snapshot("message_centre_reservations");
  // No reply: the rows stay.
  messages->fault("/servlet/json", demo::DemoFault::serverError());
  order->service()->getStockPushMsgWithoken("token");
  // Nothing visible marks a failed reply, so the test lets the work finish before checking that
  // both sections are still there.
  ASSERT_TRUE(settle());
  EXPECT_EQ(order->tableView()->numberOfSections(), 2);

  auto tapTab = [&](int segment) {
    window->layoutIfNeeded();
    // The segment's centre is converted out of the bar's coordinates because the touch is injected
    // into the window.
    const pf::Rect r = tabs->rectForSegment(segment);
    pf::TouchInjector(window).tap(tabs->convertPoint(
        {r.x() + r.width() / 2, r.y() + r.height() / 2}, nullptr));
  };
  tapTab(1);
  EXPECT_EQ(tabs->selectedSegmentIndex(), 1);
  // The transition's completion sets currentCtl_, so the clock has to pass its full length and the
  // run loop turn once before the new tab can be checked.
  clock->advance(PriceEmailCtl::kTransitionSeconds);
  pf::RunLoop::main().runOnce();
  EXPECT_EQ(screen->currentCtl(), push);
  EXPECT_EQ(push->view()->superview(), screen->contentView());
  EXPECT_FALSE(order->view()->superview());
  EXPECT_EQ(push->view()->frame(), screen->contentView()->bounds());
  EXPECT_EQ(screen->childViewControllers().size(), 2u);
  snapshot("message_centre_push");

  // The shown tab again changes nothing.
  screen->changeTab(1);
  // 7 matches neither tab, so no transition starts. The second that follows is longer than a
  // transition, enough for a mistaken one to show.
  screen->changeTab(7);
  clock->advance(1);
  EXPECT_EQ(screen->currentCtl(), push);
  EXPECT_EQ(push->view()->superview(), screen->contentView());

  // Back to the reservations with their rows; two quick changes end on
  // the last one asked.
  tapTab(0);
  // The tap has already started a transition to the reservations, so this change has to wait. The
  // first advance ends that transition and starts the one back, the second ends that one too,
  // which is why the clock moves twice.
  screen->changeTab(1);
  clock->advance(PriceEmailCtl::kTransitionSeconds);
  pf::RunLoop::main().runOnce();
  clock->advance(PriceEmailCtl::kTransitionSeconds);
  pf::RunLoop::main().runOnce();
  EXPECT_EQ(screen->currentCtl(), push);
  EXPECT_EQ(screen->contentView()->subviews().size(), 1u);
  screen->changeTab(0);
  clock->advance(1);
  EXPECT_EQ(screen->currentCtl(), order);
  // The list was off screen in the meantime; its two sections remain because the screen keeps the
  // controller alive.
  EXPECT_EQ(order->tableView()->numberOfSections(), 2);

  screen->doBack();
  clock->advance(1);
  EXPECT_EQ(navigation->topViewController(), container);
}

} // namespace
