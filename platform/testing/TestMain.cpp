// main() of every test executable: China time, a main run loop bound to the
// test thread, and a fresh platform state (run loop, notifications, home
// folder) for each test so that tests never depend on their order.
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>

#include "platform/foundation/Files.h"
#include "platform/foundation/Folders.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/RunLoop.h"
#include "platform/net/HttpClient.h"
#include "platform/testing/TestHome.h"

namespace {

class FreshPlatform : public testing::EmptyTestEventListener {
  void OnTestStart(const testing::TestInfo&) override {
    pf::RunLoop::main().reset();
    pf::NotificationCenter::defaultCenter().removeAllObservers();
    home_ = pf::testing::makeTempHome();
    pf::Folders::setHome(home_);
  }
  void OnTestEnd(const testing::TestInfo&) override {
    // A reply still in flight must not reach the next test.
    pf::HttpClient::shared().cancelAll();
    pf::RunLoop::main().reset();
    pf::NotificationCenter::defaultCenter().removeAllObservers();
    if (!std::getenv("JUYUE_KEEP_TEST_HOME")) pf::files::remove(home_);
  }
  std::string home_;
};

}  // namespace

int main(int argc, char** argv) {
  setenv("TZ", "Asia/Shanghai", 1);
  tzset();
  pf::RunLoop::main().attachToCurrentThread();
  testing::InitGoogleTest(&argc, argv);
  testing::UnitTest::GetInstance()->listeners().Append(new FreshPlatform);
  return RUN_ALL_TESTS();
}
