/*
 * Checks the sample chat server over real HTTP on the loopback interface. The fixture starts the
 * module in a fresh environment for each test, and requests find their port by host name through
 * that environment. In the fault test the order of requests matters, because a counted fault is
 * used up by the requests that meet it.
 */
#include "tools/demo_server/ChatSampleServer.h"

#include <gtest/gtest.h>

#include "platform/foundation/RunLoop.h"
#include "platform/net/HttpClient.h"
#include "tools/demo_server/DemoModules.h"
#include "tools/demo_server/QuoteServer.h"

namespace chat_sample_server_test {

using demo::ChatSampleServer;
using Json = nlohmann::json;

class ChatSampleServerTest : public ::testing::Test {
 protected:
  void SetUp() override { ChatSampleServer::start(environment); }

  pf::HttpResult get(const char* host, const std::string& pathAndQuery) {
    return pf::HttpClient::shared().sendBlocking(
        pf::HttpRequest::get(environment.findServer(host)->baseUrl() + pathAndQuery));
  }
  pf::HttpResult www(const std::string& pathAndQuery) { return get(ChatSampleServer::kHost, pathAndQuery); }

  // Seed 1 and a clock standing at instant 0 keep the replies independent of the time of the run;
  // with no port base each server takes a free port.
  demo::DemoEnvironment environment{1, demo::DemoClock::fixed(0)};
};

TEST_F(ChatSampleServerTest, AnswersTheClientsLogInUserInformationAndAvatars) {
  auto login = www(ChatSampleServer::kLoginPath);
  ASSERT_TRUE(login.finished());
  EXPECT_EQ(Json::parse(login.response.body)["result"], "0");

  // The id lies above the signed 64-bit maximum, 9223372036854775807, but below the unsigned one,
  // 18446744073709551615, so a signed reading could not hold it.
  auto info = www(std::string(ChatSampleServer::kUserInfoPath) + "?uid=18000000000000000000");
  ASSERT_TRUE(info.finished());
  const Json user = Json::parse(info.response.body);
  EXPECT_EQ(user["userid"], "18000000000000000000") << "the id comes back as it went, unsigned";
  EXPECT_EQ(user["username"], "好友18000000000000000000");

  // The samples run from 1 to 4, so 5 is the first number past the end; a path that climbs out of
  // the folder must miss as well.
  const struct {
    const char* host;
    const char* path;
    int status;
  } pictures[] = {{ChatSampleServer::kHost, ChatSampleServer::kAvatarPath, 200},
                  {ChatSampleServer::kStaticHost, "/avatar/sample1.png", 200},
                  {ChatSampleServer::kStaticHost, "/avatar/sample4.png", 200},
                  {ChatSampleServer::kStaticHost, "/avatar/sample5.png", 404},
                  {ChatSampleServer::kStaticHost, "/avatar/../sample1.png", 404}};
  for (const auto& p : pictures) {
    auto reply = get(p.host, p.path);
    ASSERT_TRUE(reply.finished()) << p.path;
    EXPECT_EQ(reply.response.status, p.status) << p.path;
    if (p.status == 200) {
      EXPECT_TRUE(reply.response.body.starts_with("\x89PNG")) << p.path;
      EXPECT_EQ(reply.response.contentType(), "image/png");
    }
  }
  EXPECT_NE(get(ChatSampleServer::kStaticHost, "/avatar/sample1.png").response.body,
            get(ChatSampleServer::kStaticHost, "/avatar/sample2.png").response.body)
      << "each sample avatar looks its own";
}

TEST_F(ChatSampleServerTest, ServesTheChatFilesInTheirEncodingsAndMissesTheRest) {
  // The 404 rows expect an HTML page, which tells the module's own answer from the server's plain
  // "no route for" text. The empty name asks for the folder path itself.
  const struct {
    const char* name;
    int status;
    const char* type;
    const char* starts;
  } files[] = {{"picture.png", 200, "image/png", "\x89PNG"},
               {"notice.txt", 200, "text/plain; charset=gbk", "\xBE\xDB\xD4\xBE"},
               {"notice.html", 200, "text/html; charset=gbk", "<html>"},
               {"report.pdf", 200, "application/pdf", "%PDF-1.4"},
               {"missing.doc", 404, "text/html; charset=utf-8", "<html>"},
               {"", 404, "text/html; charset=utf-8", "<html>"}};
  for (const auto& f : files) {
    auto reply = www(std::string(ChatSampleServer::kFilesPath) + f.name);
    ASSERT_TRUE(reply.finished()) << f.name;
    EXPECT_EQ(reply.response.status, f.status) << f.name;
    EXPECT_EQ(reply.response.contentType(), f.type) << f.name;
    EXPECT_TRUE(reply.response.body.starts_with(f.starts)) << f.name;
  }
  // The texts read back as the Chinese they hold.
  EXPECT_TRUE(www("/juyue-sample/files/notice.txt").response.text()->starts_with("聚跃证券 聊天文件示例"));
  EXPECT_NE(www("/juyue-sample/files/notice.html").response.text()->find("<h3>营业部公告</h3>"), std::string::npos);
  // The PDF's cross-reference table points at its objects.
  const std::string pdf = ChatSampleServer::file("report.pdf");
  // The marker with its newline is 10 characters long, and the number after it is the table's byte
  // offset. Searching from the end finds the last marker.
  const size_t xref = std::stoul(pdf.substr(pdf.rfind("startxref\n") + 10));
  EXPECT_EQ(pdf.compare(xref, 4, "xref"), 0);
  // Each table entry is 20 bytes: the first 20 skips the free entry of object 0, the second skips
  // object 1, which leaves the 10 digits of object 2's offset.
  const size_t second = std::stoul(pdf.substr(pdf.find("0000000000 65535 f \n") + 20 + 20, 10));
  EXPECT_EQ(pdf.compare(second, 7, "2 0 obj"), 0);
}

TEST_F(ChatSampleServerTest, FaultsComeOnRequestForTheirTimesAndGoWhenCleared) {
  const std::string login = ChatSampleServer::kLoginPath;
  auto arm = www("/juyue-sample/fault?path=" + login + "&kind=error&times=2");
  EXPECT_EQ(Json::parse(arm.response.body)["armed"], "error");
  EXPECT_EQ(www(login).response.status, 500);
  EXPECT_EQ(www(login).response.status, 500);
  EXPECT_EQ(www(login).response.status, 200) << "two times only";

  // A fault on the other host's picture, until cleared.
  www("/juyue-sample/fault?host=static.example.com&path=/avatar/sample2.png&kind=drop&times=-1");
  // A dropped reply announces 64 bytes and ends after 10, so the client cannot finish it. The
  // second try shows that -1 is not counted down.
  EXPECT_FALSE(get(ChatSampleServer::kStaticHost, "/avatar/sample2.png").finished());
  EXPECT_FALSE(get(ChatSampleServer::kStaticHost, "/avatar/sample2.png").finished());
  www("/juyue-sample/fault?host=static.example.com&clear=1");
  EXPECT_EQ(get(ChatSampleServer::kStaticHost, "/avatar/sample2.png").response.status, 200);

  // A release that waits for the held reply it frees.
  www("/juyue-sample/fault?path=" + login + "&kind=hold");
  std::optional<pf::HttpResult> held;
  // Sent without blocking, because the reply stays held until a later request from this same
  // thread releases it.
  auto task = pf::HttpClient::shared().send(
      pf::HttpRequest::get(environment.findServer(ChatSampleServer::kHost)->baseUrl() + login),
      [&](const pf::HttpResult& r) { held = r; });
  // With held=1 the release waits until the log-in request is really in its hold. A release frees
  // only requests recorded before it, so one that came too early would leave the log-in waiting.
  EXPECT_EQ(www("/juyue-sample/fault?release=1&held=1").response.status, 200);
  ASSERT_TRUE(pf::RunLoop::main().runUntil([&] { return held.has_value(); }, 10));
  EXPECT_EQ(held->response.status, 200);
  EXPECT_EQ(www("/juyue-sample/fault?release=1&held=1&seconds=0").response.status, 504) << "nothing is held";

  // A fault of one function number on the quote server's dispatched path.
  demo::QuoteServer::start(environment);
  auto quote = [&](const std::string& funcno) {
    return get(demo::QuoteServer::kHost, std::string(demo::QuoteServer::kPath) + "?funcno=" + funcno + "&version=1");
  };
  arm = www(std::string("/juyue-sample/fault?host=") + demo::QuoteServer::kHost + "&path=" + demo::QuoteServer::kPath +
            "&funcno=29999&kind=errorcode");
  EXPECT_EQ(Json::parse(arm.response.body)["funcno"], "29999");
  // Faults are looked up by path and function number, so 20101 neither meets nor uses up the one
  // armed for 29999.
  EXPECT_EQ(Json::parse(quote("20101").response.body)["errorNo"], 0) << "other functions answer as ever";
  EXPECT_EQ(Json::parse(quote("29999").response.body)["errorNo"], -1);
  EXPECT_EQ(Json::parse(quote("29999").response.body)["errorNo"], 0) << "once";
  // Garbled, its first row alone.
  ASSERT_GT(Json::parse(quote("20101").response.body)["results"].size(), 1u);
  // With rows=1 the results are cut to one row before they are garbled; the check above for more
  // than one row makes that cut visible.
  arm = www(std::string("/juyue-sample/fault?host=") + demo::QuoteServer::kHost + "&path=" + demo::QuoteServer::kPath +
            "&funcno=20101&kind=garbage&rows=1");
  EXPECT_EQ(Json::parse(arm.response.body)["armed"], "garbage");
  const Json firstRow = Json::parse(quote("20101").response.body)["results"];
  ASSERT_EQ(firstRow.size(), 1u);
  EXPECT_EQ(firstRow.dump().find_first_of("0123456789"), std::string::npos) << firstRow.dump();

  // Requests it cannot arm say why and arm nothing.
  for (const char* bad :
       {"?path=/juyue-sample/login&kind=melt", "?path=juyue&kind=error", "?path=/juyue-sample/fault&kind=hold",
        "?host=nowhere&path=/a&kind=error", "?path=/a&kind=error&rows=1", "?path=/a&kind=garbage&rows=0"}) {
    // Refused are an unknown kind, a path without its leading slash, the fault path itself, an
    // unknown host, rows with a kind that takes none, and zero rows.
    auto reply = www(std::string("/juyue-sample/fault") + bad);
    EXPECT_TRUE(Json::parse(reply.response.body).contains("error")) << bad;
  }
  EXPECT_EQ(www(login).response.status, 200);
}

}  // namespace chat_sample_server_test
