#include "Classes/AppEgine/Core/CoreEngine.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/foundation/NotificationCenter.h"

namespace {

using Json = nlohmann::json;

TEST(CoreEngineTest, NetworkReportsBecomeNotificationsForTheChatClient) {
  struct Case {
    std::function<void(CoreEngine&)> report;
    std::string name;
    Json userInfo;
  };
  const uint64_t bigId = 18'000'000'000'000'000'000ULL;  // beyond the signed range
  const Case cases[] = {
      {[](CoreEngine& e) { e.netControllerLoginError(nullptr, "timed out"); }, "NetLoginFailure", nullptr},
      {[](CoreEngine& e) { e.netControllerLoginResult(nullptr, "{\"ok\":1}"); }, "NetLoginSuccess", nullptr},
      {[](CoreEngine& e) { e.netControllerUserInfoError(nullptr, "refused", 42); },
       "NetUserInfoFailure",
       {{"userid", 42}, {"error", "refused"}}},
      {[](CoreEngine& e) { e.netControllerUserInfoResult(nullptr, "ignored", 42); },
       "NetUserInfoSuccess",
       {{"userid", 42}, {"username", "好友42新名字"}, {"avatar", CoreEngine::kSampleAvatarUrl}}},
      {[&](CoreEngine& e) { e.netControllerUserInfoResult(nullptr, "", bigId); },
       "NetUserInfoSuccess",
       {{"userid", bigId}, {"username", "好友18000000000000000000新名字"}, {"avatar", CoreEngine::kSampleAvatarUrl}}},
      {[](CoreEngine& e) { e.netControllerDownloadFileError(nullptr, "404", "/tmp/a.png", "http://h/a.png"); },
       "NetDownloadFileFailure",
       {{"url", "http://h/a.png"}, {"error", "404"}}},
      {[](CoreEngine& e) { e.netControllerDownloadFileSuccessWith(nullptr, "/tmp/a.png", "http://h/a.png"); },
       "NetDownloadFileSuccess",
       {{"url", "http://h/a.png"}}},
  };
  CoreEngine engine;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<pf::Notification> seen;
    int token = 0;
    pf::NotificationCenter::defaultCenter().addObserver(&token, c.name, nullptr,
                                                        [&](const pf::Notification& n) { seen.push_back(n); });
    c.report(engine);
    pf::NotificationCenter::defaultCenter().removeObserver(&token);
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].object, nullptr);
    EXPECT_EQ(seen[0].userInfo, c.userInfo);
  }
}

}  // namespace
