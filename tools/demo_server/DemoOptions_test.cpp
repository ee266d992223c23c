#include "tools/demo_server/DemoOptions.h"

#include <gtest/gtest.h>

#include "tools/demo_server/DemoMarket.h"
#include "tools/demo_server/QuoteServer.h"

namespace demo_options_test {

using namespace demo;
using Json = nlohmann::json;

double at(const char* chinaTime) { return *DemoClock::parseChinaTime(chinaTime); }

TEST(DemoOptionsTest, ReadsTheCommandLine) {
  auto none = DemoOptions::parse({});
  ASSERT_TRUE(none);
  EXPECT_EQ(none->seed, 1u);
  EXPECT_TRUE(none->time.empty());
  EXPECT_TRUE(none->clock()->isWall());

  auto all = DemoOptions::parse(
      {"--seed", "9", "--time", "2026-03-16 14:05", "--port-base", "7000", "--hosts-file", "/tmp/h"});
  ASSERT_TRUE(all);
  EXPECT_EQ(all->seed, 9u);
  EXPECT_EQ(all->portBase, 7000);
  EXPECT_EQ(all->hostsFile, "/tmp/h");
  auto pinned = all->clock([] { return 0.0; });
  ASSERT_TRUE(pinned);
  EXPECT_FALSE(pinned->isWall());
  EXPECT_EQ(pinned->now(), at("2026-03-16 14:05"));

  EXPECT_FALSE(DemoOptions::parse({"--time"}));
  EXPECT_FALSE(DemoOptions::parse({"--soon", "1"}));
  EXPECT_EQ(DemoOptions::parse({"--time", "2026-02-30 10:00"})->clock(), nullptr);
  EXPECT_TRUE(DemoOptions::parse({"--wall-clock"})->clock()->isWall());
}

// Started without flags, the server stands on the device's trading day: on
// a trading day its bars end with the trading day before (the application
// adds the running one), on a day without trading with the last trading day.
TEST(DemoOptionsTest, WithoutFlagsTheMarketStandsOnTheDevicesTradingDay) {
  struct Case {
    const char* device;  // China time
    int current;         // the quote's day
    int lastBar;         // the last day bar
    size_t points;       // of the time line
  };
  const Case cases[] = {
      {"2026-12-15 10:00", 20261215, 20261214, 31},  // Tuesday morning
      {"2026-12-15 14:05", 20261215, 20261214, 186},
      {"2026-12-14 08:00", 20261214, 20261211, 0},    // Monday before the open
      {"2026-12-14 21:00", 20261214, 20261211, 241},  // Monday evening
      {"2026-12-13 11:00", 20261211, 20261211, 241},  // Sunday: Friday's whole day
      {"2026-10-05 10:00", 20260930, 20260930, 241},  // the October holiday
  };
  auto options = DemoOptions::parse({});
  ASSERT_TRUE(options);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.device);
    double device = at(c.device);
    auto clock = options->clock([&device] { return device; });
    auto market = std::make_shared<DemoMarket>(options->seed, clock);
    QuoteServer server(market);
    EXPECT_EQ(market->currentDate(), c.current);
    const DemoSecurity& stock = *market->find("SH", "600000");
    EXPECT_EQ(market->timeLine(stock).size(), c.points);

    auto ask = [&](const char* type) {
      DemoRequest r;
      r.method = "GET";
      r.path = QuoteServer::kPath;
      r.params = {{"funcno", "20004"}, {"stock_code", "600000"}, {"market", "SH"}, {"type", type}, {"count", "30"}};
      return server.answer(r)["results"];
    };
    Json days = ask("day");
    ASSERT_EQ(days.size(), 30u);
    EXPECT_EQ(days.back()[0], c.lastBar);
    for (size_t k = 1; k < days.size(); ++k) EXPECT_LT(days[k - 1][0], days[k][0]);
    Json weeks = ask("week");
    ASSERT_FALSE(weeks.empty());
    EXPECT_EQ(weeks.back()[0], c.lastBar);
    Json months = ask("month");
    ASSERT_FALSE(months.empty());
    EXPECT_EQ(months.back()[0], c.lastBar);

    // The device's clock moves on and the market with it.
    device += 3600;
    EXPECT_GE(market->timeLine(stock).size(), c.points);
  }
}

}  // namespace demo_options_test
