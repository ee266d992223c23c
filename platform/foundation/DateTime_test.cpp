/*
 * Checks conversion, formatting and strict parsing against one fixed moment, kMonday10, from which
 * the other dates are reached by adding or subtracting seconds. The expectations hold for China
 * time, so TZ must be Asia/Shanghai when a test begins; the first test switches it to UTC and back
 * to show that the caches follow the variable. The last two tests move a manual clock and share
 * one formatter between four threads.
 */
#include "platform/foundation/DateTime.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <limits>
#include <thread>

#include "platform/foundation/Clock.h"

namespace pf {
namespace date_time_test {

// Monday 2 March 2015, 10:00:00 China time (02:00:00 UTC).
constexpr double kMonday10 = 1425261600;

TEST(DateTime, LocalComponentsFollowTheProcessTimeZone) {
  EXPECT_EQ(timeZoneName(), "Asia/Shanghai");
  DateComponents c = localComponents(kMonday10 + 0.25);
  EXPECT_EQ(c, (DateComponents{2015, 3, 2, 10, 0, 0, 250, 2}));
  // Midnight in China is still the previous day in UTC.
  EXPECT_EQ(localComponents(kMonday10 - 10 * 3600).day, 2);
  EXPECT_EQ(localComponents(kMonday10 - 10 * 3600 - 1).weekday, 1);  // Sunday 23:59:59

  // The calls above have already filled the zone and calendar caches for China time, so the next
  // lines fail if a cache ignores TZ. The variable is set back below because it belongs to the
  // whole process and later tests rely on it.
  setenv("TZ", "UTC", 1);
  EXPECT_EQ(timeZoneName(), "UTC");
  EXPECT_EQ(localComponents(kMonday10).hour, 2);
  EXPECT_EQ(formatDate(kMonday10, "HH:mm"), "02:00");
  setenv("TZ", "Asia/Shanghai", 1);
  EXPECT_EQ(localComponents(kMonday10).hour, 10);
  EXPECT_EQ(formatDate(kMonday10, "HH:mm"), "10:00");
}

TEST(DateTime, DatesFromLocalComponentsRollOver) {
  EXPECT_EQ(dateFromLocalComponents({2015, 3, 2, 10, 0, 0, 0, 0}), kMonday10);
  // 13th month, 32nd day and 24th hour roll into the next unit.
  EXPECT_EQ(dateFromLocalComponents({2014, 15, 2, 10, 0, 0, 0, 0}), kMonday10);
  // February 2015 has 28 days, so day 29 is 1 March, and hour 34 is 10:00 on the day after: 2
  // March.
  EXPECT_EQ(dateFromLocalComponents({2015, 2, 29, 34, 0, 0, 0, 0}), kMonday10);
  auto d = dateFromLocalComponents({2015, 3, 2, 10, 0, 0, 500, 7});  // weekday is ignored
  ASSERT_TRUE(d);
  EXPECT_DOUBLE_EQ(*d, kMonday10 + 0.5);
}

TEST(DateTime, FormatsTheSystemsPatterns) {
  // The offsets are chosen for their fields: 5 * 3600 + 245 seconds after 10:00:00 is 15:04:05,
  // which reads 03 under hh, and 10 hours earlier is midnight, which reads 12.
  struct Case {
    double date;
    const char* pattern;
    const char* expected;
  } cases[] = {
      {kMonday10, "yyyy-MM-dd HH:mm:ss", "2015-03-02 10:00:00"},
      {kMonday10, "yyyyMMdd", "20150302"},
      {kMonday10, "yyyy-MM-dd", "2015-03-02"},
      {kMonday10, " MM-dd  HH:mm:ss", " 03-02  10:00:00"},
      {kMonday10, "yyyy:MM:dd:HH:mm:ss", "2015:03:02:10:00:00"},
      {kMonday10 + 5 * 3600 + 245.123, "yyyyMMddHHmmssSSS", "20150302150405123"},
      {kMonday10 + 5 * 3600 + 245, "yyyy/MM/dd hh:mm:ss", "2015/03/02 03:04:05"},
      {kMonday10 + 5 * 3600, "yyyy/MM/dd hh:mm:ss a", "2015/03/02 03:00:00 下午"},
      {kMonday10 - 10 * 3600, "yyyy-MM-dd hh:mm:ss", "2015-03-02 12:00:00"},
      // Week-based year: Monday 29 December 2014 lies in the first week of 2015.
      {kMonday10 - 63 * 86400, "YYYY-MM-dd", "2015-12-29"},
      {kMonday10 - 63 * 86400, "yyyy-MM-dd", "2014-12-29"},
      {kMonday10, "'at' HH'h'", "at 10h"},
  };
  for (const auto& c : cases) EXPECT_EQ(formatDate(c.date, c.pattern), c.expected) << c.pattern;

  DateFormatter twelve("hh:mm a");
  twelve.setAmPmSymbols("AM", "PM");
  EXPECT_EQ(twelve.format(kMonday10 + 5 * 3600), "03:00 PM");
  DateFormatter utc("yyyy-MM-dd HH:mm");
  EXPECT_TRUE(utc.setTimeZone("UTC"));
  // The refused identifier must leave UTC in force, which the next line shows: 02:00, not 10:00.
  EXPECT_FALSE(utc.setTimeZone("Nowhere/Atlantis"));
  EXPECT_EQ(utc.format(kMonday10), "2015-03-02 02:00");
  EXPECT_EQ(formatDate(std::numeric_limits<double>::quiet_NaN(), "yyyy"), "");
}

TEST(DateTime, ParsesStrictlyInLocalTime) {
  struct Case {
    const char* text;
    const char* pattern;
    std::optional<double> expected;
  } cases[] = {
      {"2015-03-02 10:00:00", "yyyy-MM-dd HH:mm:ss", kMonday10},
      {"20150302", "yyyyMMdd", kMonday10 - 10 * 3600},
      {"20150302150405123", "yyyyMMddHHmmssSSS", kMonday10 + 5 * 3600 + 245.123},
      {"2015-03-02", "yyyy-MM-dd HH:mm:ss", std::nullopt},  // too short
      {"2015-03-02 10:00:00 extra", "yyyy-MM-dd HH:mm:ss", std::nullopt},
      {"2015-13-02 10:00:00", "yyyy-MM-dd HH:mm:ss", std::nullopt},
      {"2015-02-30", "yyyy-MM-dd", std::nullopt},
      {"2015-03-02 25:00:00", "yyyy-MM-dd HH:mm:ss", std::nullopt},
      {"", "yyyy-MM-dd", std::nullopt},
      {"\xFF\xFE", "yyyy-MM-dd", std::nullopt},
      {"garbage", "yyyyMMdd", std::nullopt},
  };
  for (const auto& c : cases) {
    auto parsed = parseDate(c.text, c.pattern);
    ASSERT_EQ(parsed.has_value(), c.expected.has_value()) << c.text;
    if (parsed) {
      // Near 1.4e9 neighbouring doubles lie about 2.4e-7 apart, so the .123 case is compared with
      // a tolerance.
      EXPECT_NEAR(*parsed, *c.expected, 1e-6) << c.text;
    }
  }
}

TEST(DateTime, NowComesFromTheRunLoopClock) {
  auto clock = installManualClock(kMonday10);
  EXPECT_EQ(formatNow("yyyy-MM-dd HH:mm:ss"), "2015-03-02 10:00:00");
  EXPECT_EQ(localNow().weekday, 2);
  // 14 hours after 10:00 is midnight, so both the date and the weekday must move to Tuesday.
  clock->advance(14 * 3600);
  EXPECT_EQ(formatNow("yyyy-MM-dd HH:mm:ss"), "2015-03-03 00:00:00");
  EXPECT_EQ(localNow().weekday, 3);
}

TEST(DateTime, OneFormatterServesManyThreads) {
  DateFormatter shared("yyyy-MM-dd HH:mm:ss");
  std::atomic<int> wrong{0};
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t) {
    threads.emplace_back([&, t] {
      for (int i = 0; i < 200; ++i) {
        double date = kMonday10 + t * 86400 + i;
        // Whole seconds survive the division by 1000 exactly, so != is fair here, and a failed
        // parse (no value) counts as wrong too. Each thread works on its own day, so text mixed up
        // between threads would show.
        if (shared.parse(shared.format(date)) != date) ++wrong;
        if (parseDate(formatDate(date, "yyyyMMddHHmmss"), "yyyyMMddHHmmss") != date) ++wrong;
      }
    });
  }
  for (auto& t : threads) t.join();
  EXPECT_EQ(wrong.load(), 0);
}

}  // namespace date_time_test
}  // namespace pf
