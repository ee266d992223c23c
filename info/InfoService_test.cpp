/*
 * Drives InfoService against a local HTTP server and checks both ends: the query the server
 * received and the callback the delegate heard. The fixture points the servlet's host name at that
 * server, a recorder logs the callbacks, and the test runs the main run loop until the expected
 * number has come. The server's handlers run on other threads, so the replies they read are
 * guarded by a mutex and the gate can block them while the test goes on. Tests that need a pending
 * request put "hold" somewhere in its query and open the gate when they are done.
 */
#include "info/InfoService.h"

#include <gtest/gtest.h>

#include <condition_variable>
#include <functional>
#include <mutex>

#include "VXLib/NETWORK/HttpServiceFactory.h"
#include "info/InfoServiceRecorder.h"
#include "platform/foundation/RunLoop.h"
#include "platform/net/HostTable.h"
#include "platform/testing/LoopbackServer.h"

namespace info_service_test {

using Json = nlohmann::json;
using pf::testing::LoopbackReply;
using pf::testing::LoopbackServer;
using pf::testing::RecordedRequest;
using Call = infotest::InfoCall;
using Recorder = infotest::InfoServiceRecorder;

// Must equal the host in InfoService::kInfoServer, or the table entry would not redirect the
// requests.
constexpr const char* kHost = "info.juyue-sec.example";

// Holds the replies of requests whose query has "hold" in it until the test
// opens it, so they stay pending for as long as a test needs.
class Gate {
 public:
  // The condition is checked under the lock, so a handler arriving after open() passes at once and
  // a spurious wake-up goes back to waiting.
  void wait() {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [&] { return open_; });
  }
  // One way only: once open, later "hold" requests of the same test are no longer held. All
  // waiters are woken, since several handlers may be blocked together.
  void open() {
    std::lock_guard lock(mutex_);
    open_ = true;
    changed_.notify_all();
  }

 private:
  std::mutex mutex_;
  std::condition_variable changed_;
  bool open_ = false;
};

// Each test gets its own server, replies, recorder and service; the request queue and the host
// table are shared by the process, so SetUp and TearDown have to look after them.
class InfoServiceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    HttpServiceFactory::killInstance();
    // The port is known only at run time, but the server is a member and so already exists here.
    pf::HostTable::shared().set(kHost, "127.0.0.1:" + std::to_string(server_.port()));
    server_.on("/servlet/json", [this](const RecordedRequest& r) { return answer(r); });
    recorder_ = std::make_shared<Recorder>();
    // The service holds the recorder weakly, so recorder_ is what keeps it alive; resetting that
    // member makes the delegate go away.
    service_ = InfoService::initWithDelegate(recorder_);
  }
  void TearDown() override {
    // First of all, because a handler still blocked in the gate would keep the server from
    // stopping when the fixture is destroyed.
    gate_.open();
    HttpServiceFactory::killInstance();
    pf::HostTable::shared().remove(kHost);
  }

  // The servlet's answer: what the test set for the request's funcNo, else
  // an empty success.
  LoopbackReply answer(const RecordedRequest& r) {
    // Searches the raw query, so "hold" works in a stock name, a code or an article id. The wait
    // comes before the lock: a blocked handler holding mutex_ would also block reply() and the
    // answers to other requests.
    if (r.query.find("hold") != std::string::npos) gate_.wait();
    std::lock_guard lock(mutex_);
    // The key is the function number alone, so the news, notice and comment lists share one reply.
    auto it = replies_.find(r.param("funcNo"));
    return it != replies_.end()
               ? it->second
               : LoopbackReply::text(R"({"error_no":"0","results":[]})", "application/json; charset=utf-8");
  }
  void reply(const std::string& funcNo, LoopbackReply reply) {
    std::lock_guard lock(mutex_);
    // Replaces any earlier reply and stays in force until replaced again, which lets the loops
    // below set a new one in each round.
    replies_[funcNo] = std::move(reply);
  }
  void replyJson(const std::string& funcNo, const Json& body) {
    reply(funcNo, LoopbackReply::text(body.dump(), "application/json; charset=utf-8"));
  }

  // Counts the whole log, including what other recorders sharing it have written. More than n
  // calls also ends the wait, so a test that needs an exact number must check the size itself.
  bool waitForCalls(size_t n) {
    return pf::RunLoop::main().runUntil([&] { return recorder_->log->size() >= n; }, 10.0);
  }
  // Refers into the log, so the result must not be used once the log is cleared or has grown. If
  // nothing came, the checks fail without ending the test and a static blank call is returned,
  // since front() of an empty vector is undefined.
  const Call& onlyCall() {
    EXPECT_TRUE(waitForCalls(1));
    EXPECT_EQ(recorder_->log->size(), 1u);
    static const Call none;
    return recorder_->log->empty() ? none : recorder_->log->front();
  }

  Gate gate_;
  std::mutex mutex_;
  std::map<std::string, LoopbackReply> replies_;
  // Last, so it stops (and its handlers end) before what they read goes.
  LoopbackServer server_;
  std::shared_ptr<Recorder> recorder_;
  std::shared_ptr<InfoService> service_;
};

TEST_F(InfoServiceTest, EachRequestSendsItsQueryAndAnswersItsOwnCallback) {
  struct Case {
    const char* what;
    std::function<void(InfoService&)> send;
    const char* query;  // exactly as the servlet received it
    const char* callback;
  };
  // The code is sent as text, so 000001 keeps its zeros. Each Chinese character is three UTF-8
  // bytes: the four of the first name become twelve %XX groups. In the third name the space turns
  // into %20, "&" into %26 and "=" into %3D.
  const Case cases[] = {
      {"news", [](InfoService& s) { s.getNewsInfoListWithCode("600000", "浦发银行", 1, 20); },
       "funcNo=1002005&type=1&stock_code=600000&stock_name=%E6%B5%A6%E5%8F%91%E9%93%B6%E8%A1%8C&page=1&pageSize=20",
       "news"},
      {"notices", [](InfoService& s) { s.getNoticeInfoListWithCode("000001", "平安银行", 2, 15); },
       "funcNo=1002005&type=2&stock_code=000001&stock_name=%E5%B9%B3%E5%AE%89%E9%93%B6%E8%A1%8C&page=2&pageSize=15",
       "notice"},
      // A name with the query's own delimiters stays one value.
      {"comments", [](InfoService& s) { s.getCommentInfoListWithCode("600519", "贵州茅台 A&B=1", 3, 10); },
       "funcNo=1002005&type=3&stock_code=600519&stock_name=%E8%B4%B5%E5%B7%9E%E8%8C%85%E5%8F%B0%20A%26B%3D1&page=3&"
       "pageSize=10",
       "comment"},
      {"article", [](InfoService& s) { s.getInfoDetailBytitleId("N20250418-0031"); },
       "funcNo=1002006&id=N20250418-0031", "detail"},
      {"company", [](InfoService& s) { s.getCompanyAboutByStocCode("600000"); }, "funcNo=1002007&stock_code=600000",
       "company"},
      {"finance", [](InfoService& s) { s.getFinancialDataByStocCode("600000"); }, "funcNo=1002008&stock_code=600000",
       "finance"},
      {"holders", [](InfoService& s) { s.getHolderStateByStocCode("600000"); }, "funcNo=1002009&stock_code=600000",
       "holder"},
      {"company-data index", [](InfoService& s) { s.getF10DetailWithCode("600000"); },
       "funcNo=1002010&stock_code=600000", "f10"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Both records are emptied for each case, so the single request and the single call found
    // below belong to it.
    server_.clearRequests();
    recorder_->log->clear();
    c.send(*service_);
    const Call& call = onlyCall();
    EXPECT_EQ(call.callback, c.callback);
    // No reply was set, so the server gives its default, a success with no rows, which counts as a
    // success for every kind of request.
    EXPECT_TRUE(call.success);

    ASSERT_EQ(server_.requestCount(), 1u);
    RecordedRequest r = server_.lastRequest();
    // A GET with an empty body, although the queue's method has POST in its name: all parameters
    // travel in the query.
    EXPECT_EQ(r.method, "GET");
    EXPECT_EQ(r.path, "/servlet/json");
    EXPECT_EQ(r.query, c.query);
    EXPECT_EQ(r.body, "");
  }
  // The redirect lives in the host table; the service's own address is unchanged.
  EXPECT_EQ(service_->infoServer(), "http://info.juyue-sec.example/servlet/json?");
}

TEST_F(InfoServiceTest, RepliesCarryTheEnvelopesFlagMessageAndRows) {
  // Success with an empty list and no message: the news page gets nothing.
  replyJson("1002005", Json{{"error_no", "0"}, {"results", Json::array()}});
  service_->getNewsInfoListWithCode("600000", "浦发银行", 1, 20);
  const Call& news = onlyCall();
  EXPECT_TRUE(news.success);
  EXPECT_FALSE(news.message.has_value());
  // Unset rather than empty: the news converter gives no list for []. The flag stays true because
  // no rows were sent that could have been unreadable.
  EXPECT_FALSE(news.rows.has_value());

  // Success with rows and a message.
  recorder_->log->clear();
  // The reference news points into the log just cleared, so it must not be read from here on.
  replyJson("1002007", Json{{"error_no", "0"},
                            {"error_info", "查询成功"},
                            {"results", Json::array({Json{{"chiname", "上海浦东发展银行股份有限公司"}},
                                                     Json{{"chiname", "浦发银行第二行"}}})}});
  service_->getCompanyAboutByStocCode("600000");
  const Call& company = onlyCall();
  EXPECT_TRUE(company.success);
  EXPECT_EQ(company.message, "查询成功");
  ASSERT_EQ(recorder_->company.size(), 2u);
  EXPECT_EQ(recorder_->company[0].chiname, "上海浦东发展银行股份有限公司");
  EXPECT_EQ(recorder_->company[1].chiname, "浦发银行第二行");
  // A field missing from a company row comes back as an empty text, whereas in the news and index
  // rows it stays unset.
  EXPECT_EQ(recorder_->company[1].email, "");
}

TEST_F(InfoServiceTest, TheCompanyDataIndexGivesTitlesAndGuids) {
  replyJson("1002010", Json{{"error_no", "0"},
                            {"results", Json::array({Json{{"guid", "F600000-1"}, {"title", "公司简况"}},
                                                     Json{{"title", "财务分析"}}})}});
  service_->getF10DetailWithCode("600000");
  EXPECT_EQ(onlyCall().rows, 2u);
  ASSERT_TRUE(recorder_->f10Index);
  EXPECT_EQ((*recorder_->f10Index)[0].guid, "F600000-1");
  EXPECT_EQ((*recorder_->f10Index)[0].title, "公司简况");
  // One readable field is enough to keep a row: this one has only its title, yet it is among the
  // two counted above.
  EXPECT_FALSE((*recorder_->f10Index)[1].guid.has_value());
}

TEST_F(InfoServiceTest, AFailedReplyStillHandsOnItsRows) {
  replyJson("1002008", Json{{"error_no", "-1002008"},
                            {"error_info", "财务数据更新中"},
                            {"results", Json::array({Json{{"enddate", "2024-12-31"}, {"basiceps", "1.54"}}})}});
  service_->getFinancialDataByStocCode("600000");
  const Call& call = onlyCall();
  EXPECT_EQ(call.callback, "finance");
  // The flag comes from error_no; the readable row below does not turn the failure into a success.
  EXPECT_FALSE(call.success);
  // The envelope was delivered, so the server's own message comes through and not the
  // network-failure text.
  EXPECT_EQ(call.message, "财务数据更新中");
  ASSERT_EQ(recorder_->finance.size(), 1u);
  EXPECT_EQ(recorder_->finance[0].basiceps, "1.54");
  EXPECT_EQ(recorder_->finance[0].net_profit, "");
}

// A success whose rows hold nothing readable (a broken feed's "--" in every
// field) is a failure for every kind of reply, never an empty page.
TEST_F(InfoServiceTest, ASuccessOfNothingButUnreadableRowsIsAFailure) {
  struct Case {
    const char* funcNo;
    std::function<void()> send;
    Json row;
  };
  const Case cases[] = {
      {"1002005", [&] { service_->getNewsInfoListWithCode("600000", "浦发银行", 1, 20); },
       Json{{"id", "--"}, {"title", "--"}, {"datetime", "--"}}},
      {"1002006", [&] { service_->getInfoDetailBytitleId("N600000-1"); }, Json{{"content", "--"}}},
      {"1002007", [&] { service_->getCompanyAboutByStocCode("600000"); }, Json{{"chiname", "--"}, {"fax", "--"}}},
      {"1002008", [&] { service_->getFinancialDataByStocCode("600000"); }, Json{{"enddate", "--"}, {"bvps", "--"}}},
      {"1002009", [&] { service_->getHolderStateByStocCode("600000"); }, Json{{"shnames", "--"}, {"shno", "--"}}},
      {"1002010", [&] { service_->getF10DetailWithCode("600000"); }, Json{{"guid", "--"}, {"title", "--"}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.funcNo);
    recorder_->log->clear();
    // The success flag is set and two rows are sent, but the converter keeps neither, so it is
    // readable() that makes this a failure.
    replyJson(c.funcNo, Json{{"error_no", "0"}, {"results", Json::array({c.row, c.row})}});
    c.send();
    const Call& call = onlyCall();
    EXPECT_FALSE(call.success);
    // Both forms of "nothing" are accepted, since some callbacks take an optional list and others
    // a plain vector.
    EXPECT_TRUE(!call.rows || *call.rows == 0u);
  }
}

// An article whose text is empty is an article all the same (its screen
// says it has none); only one without its text field is unreadable.
TEST_F(InfoServiceTest, AnArticleWithEmptyTextIsASuccess) {
  struct Case {
    const char* what;
    Json row;
    bool success;
  };
  const Case cases[] = {
      {"empty text", Json{{"content", ""}}, true},
      {"no text field", Json{{"title", "x"}}, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    recorder_->log->clear();
    replyJson("1002006", Json{{"error_no", "0"}, {"results", Json::array({c.row})}});
    service_->getInfoDetailBytitleId("N600000-1");
    const Call& call = onlyCall();
    EXPECT_EQ(call.success, c.success);
    // The row with an empty text becomes one bean; the row without the field is dropped, which
    // leaves a sent row and an empty list, hence the failure.
    EXPECT_EQ(call.rows, c.success ? 1u : 0u);
  }
}

TEST_F(InfoServiceTest, OnlyTheTextZeroIsSuccess) {
  struct Case {
    Json errorNo;
    bool success;
  };
  // The number 0 and the text "00" both fail, so neither the type nor the spelling is relaxed.
  const Case cases[] = {{"0", true}, {0, false}, {"00", false}, {"-1", false}, {nullptr, false}, {Json(), false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.errorNo.dump());
    recorder_->log->clear();
    Json body = {{"results", Json::array({Json{{"shno", "1"}}})}};
    // A null stands for leaving the field out, so the last two cases both send an envelope without
    // error_no.
    if (!c.errorNo.is_null()) body["error_no"] = c.errorNo;
    replyJson("1002009", body);
    service_->getHolderStateByStocCode("600000");
    const Call& call = onlyCall();
    EXPECT_EQ(call.success, c.success);
    // The row is readable in every case, so error_no alone decides the flag, and a failure hands
    // the row on as well.
    EXPECT_EQ(call.rows, 1u);
  }
}

TEST_F(InfoServiceTest, NoUsableReplyGivesTheNetworkFailureText) {
  struct Case {
    const char* what;
    LoopbackReply reply;
  };
  const Case cases[] = {
      {"a body that is not JSON", LoopbackReply::text("<html>502 Bad Gateway</html>", "text/html")},
      {"a server error page", LoopbackReply::withStatus(500, "Internal Server Error")},
      {"a dropped connection", LoopbackReply::text(R"({"error_no":"0","results":[{"id":"1"}]})").droppedAfter(12)},
      {"a JSON list instead of an envelope",
       LoopbackReply::text(R"([{"error_no":"0"}])", "application/json; charset=utf-8")},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // The same reply goes to a request with an optional list and to one with a plain vector, to
    // cover both forms.
    reply("1002005", c.reply);
    reply("1002007", c.reply);
    recorder_->log->clear();
    service_->getNewsInfoListWithCode("600000", "浦发银行", 1, 20);
    service_->getCompanyAboutByStocCode("600000");
    ASSERT_TRUE(waitForCalls(2));
    // Two requests are under way together, so their order is not relied on; the callback's name
    // tells them apart.
    for (const Call& call : *recorder_->log) {
      SCOPED_TRACE(call.callback);
      EXPECT_FALSE(call.success);
      EXPECT_EQ(call.message, "网络不给力,请检查手机的网络连接");
      // The converters run on nothing: no news list, an empty company list.
      if (call.callback == "news") {
        EXPECT_FALSE(call.rows.has_value());
      } else {
        EXPECT_EQ(call.rows, 0u);
      }
    }
  }
}

TEST_F(InfoServiceTest, AnUnreachableServerGivesTheNetworkFailureText) {
  int closedPort = 0;
  {
    // Starting a server and letting it go yields a port that was free a moment ago and that nobody
    // should be listening on.
    LoopbackServer gone;
    closedPort = gone.port();
  }
  // Overwrites the entry made in SetUp; TearDown removes it by host name, so nothing more has to
  // be undone.
  pf::HostTable::shared().set(kHost, "127.0.0.1:" + std::to_string(closedPort));
  service_->getNoticeInfoListWithCode("600000", "浦发银行", 1, 20);
  const Call& call = onlyCall();
  EXPECT_EQ(call.callback, "notice");
  EXPECT_FALSE(call.success);
  EXPECT_EQ(call.message, "网络不给力,请检查手机的网络连接");
  EXPECT_FALSE(call.rows.has_value());
}

TEST_F(InfoServiceTest, CancelAllDropsThePendingRepliesOfThisServiceOnly) {
  // Writes into the same log, so the order of calls across both services can be seen.
  auto otherRecorder = std::make_shared<Recorder>(recorder_->log);
  auto other = InfoService::initWithDelegate(otherRecorder);

  service_->getNewsInfoListWithCode("600000", "hold", 1, 20);
  service_->getCompanyAboutByStocCode("hold");
  other->getNewsInfoListWithCode("600000", "hold", 1, 20);
  // Waits until all three requests have reached the server, so the cancel meets requests already
  // under way and not ones still to be sent.
  ASSERT_TRUE(pf::RunLoop::main().runUntil([&] { return server_.requestCount() == 3; }, 10.0));

  service_->cancelAll();
  gate_.open();
  // The other service's reply comes; then a fresh request of this service
  // comes back too, after the cancelled ones would have.
  ASSERT_TRUE(waitForCalls(1));
  service_->getHolderStateByStocCode("600000");
  ASSERT_TRUE(waitForCalls(2));
  // Handles whatever is still queued in the run loop, so a late callback of a cancelled request
  // would show up as a third entry.
  pf::RunLoop::main().drain();

  // The size matters as much as the names: this service had asked for news too, so a reply that
  // slipped past the cancel would make it three.
  ASSERT_EQ(recorder_->log->size(), 2u);
  EXPECT_EQ((*recorder_->log)[0].callback, "news");  // the other service's
  EXPECT_EQ((*recorder_->log)[1].callback, "holder");
  EXPECT_EQ(HttpServiceFactory::shareInstance()->operationCount(), 0u);
}

TEST_F(InfoServiceTest, ANewArticleReplacesOnlyThisServicesPendingOne) {
  replyJson("1002006", Json{{"error_no", "0"}, {"results", Json::array({Json{{"content", "<p>正文</p>"}}})}});
  auto otherRecorder = std::make_shared<Recorder>(recorder_->log);
  auto other = InfoService::initWithDelegate(otherRecorder);

  // Both held requests have the same name, so the service passed to the cancel is all that
  // distinguishes them.
  other->getInfoDetailBytitleId("hold-other");
  service_->getInfoDetailBytitleId("hold-first");
  ASSERT_TRUE(pf::RunLoop::main().runUntil([&] { return server_.requestCount() == 2; }, 10.0));
  // Without "hold" this one is answered while the gate is still closed, so the first call to
  // arrive must be its own.
  service_->getInfoDetailBytitleId("second");
  ASSERT_TRUE(waitForCalls(1));
  // Only this service's recorder fills this list, which shows that the call came from here and not
  // from the other service.
  EXPECT_EQ(recorder_->detail.size(), 1u);

  gate_.open();
  ASSERT_TRUE(waitForCalls(2));
  pf::RunLoop::main().drain();
  // This service heard its second article only; the other service its own.
  ASSERT_EQ(recorder_->log->size(), 2u);
  EXPECT_EQ(otherRecorder->detail.size(), 1u);
  EXPECT_EQ(HttpServiceFactory::shareInstance()->operationCount(), 0u);
}

TEST_F(InfoServiceTest, RepliesForAGoneDelegateOrAnUnknownNameCallNothing) {
  // A second owner of the log, needed because the recorder is about to be released.
  auto log = recorder_->log;
  service_->getNewsInfoListWithCode("600000", "hold", 1, 20);
  ASSERT_TRUE(pf::RunLoop::main().runUntil([&] { return server_.requestCount() == 1; }, 10.0));
  // Drops the recorder while the request is held, so the service's weak pointer has expired by the
  // time the reply comes.
  recorder_.reset();
  gate_.open();
  // No callback is expected and so there is none to wait for; an empty request queue shows that
  // the reply has been dealt with.
  ASSERT_TRUE(
      pf::RunLoop::main().runUntil([&] { return HttpServiceFactory::shareInstance()->operationCount() == 0; }, 10.0));
  EXPECT_TRUE(log->empty());

  auto recorder = std::make_shared<Recorder>(log);
  // With a live delegate again, the unknown name is the only reason left for the next call to stay
  // silent.
  service_->setDelegate(recorder);
  service_->httpServiceDataDidBack(Json{{"error_no", "0"}, {"results", Json::array({Json{{"id", "1"}}})}},
                                   "info_unknown", Json::object());
  EXPECT_TRUE(log->empty());
  // Null data under a known name still calls back, as a network failure. The log goes from 0 to 1
  // entry, which also proves that the new delegate was listening during the silent call before.
  service_->httpServiceDataDidBack(nullptr, InfoService::kNewsList, Json::object());
  EXPECT_EQ(log->size(), 1u);
}

}  // namespace info_service_test
