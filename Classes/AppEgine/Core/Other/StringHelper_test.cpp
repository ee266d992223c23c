/*
 * Checks the display texts against exact strings, mostly through tables of cases, with a manual
 * clock where the device time matters. The base fixture clears the cached state around each test
 * and captures the log, so some tests also compare the last line logged. The configuration fixture
 * adds a temporary bundle folder with two property lists and points the code under test at it.
 * Several inputs sit right at a threshold, a rounding tie or a minute boundary, so their exact
 * float or time value matters.
 */
#include "Classes/AppEgine/Core/Other/StringHelper.h"

#include <gtest/gtest.h>

#include <functional>

#include "platform/foundation/Clock.h"
#include "platform/foundation/DateTime.h"
#include "platform/foundation/Device.h"
#include "platform/foundation/Files.h"
#include "platform/foundation/Folders.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/PropertyList.h"
#include "platform/foundation/Text.h"
#include "platform/testing/TestHome.h"
#include "platform/ui/Font.h"
#include "platform/ui/TextLayout.h"

namespace string_helper_test {

using Json = nlohmann::json;

// Builds a moment in the device's time zone, so that the expected clock texts hold wherever the
// tests run. The fields must name a date that exists, since the result is dereferenced at once.
double localDate(int y, int mo, int d, int h, int mi, int s = 0) {
  pf::DateComponents c;
  c.year = y;
  c.month = mo;
  c.day = d;
  c.hour = h;
  c.minute = mi;
  c.second = s;
  return *pf::dateFromLocalComponents(c);
}

// Captures log lines for the duration of a test.
class LogCapture {
 public:
  // The sink keeps `this`, so the object has to stay where it is while it captures. The destructor
  // body restores the previous sink before `lines` is destroyed.
  LogCapture() {
    previous_ = pf::setLogSink([this](std::string_view line) { lines.emplace_back(line); });
  }
  ~LogCapture() { pf::setLogSink(previous_); }
  std::vector<std::string> lines;

 private:
  pf::LogSink previous_;
};

// The caches are process-wide, so they are cleared on both sides of a test to keep one test's
// values out of the next. `log_` is a member and therefore captures from the fixture's
// construction until after `TearDown`.
class StringHelperTest : public ::testing::Test {
 protected:
  void SetUp() override {
    StringHelper::resetCaches();
    pf::Device::reset();
  }
  void TearDown() override {
    StringHelper::resetCaches();
    pf::Device::reset();
    pf::Folders::setBundle("");
  }
  LogCapture log_;
};

struct LadderCase {
  float x;
  const char* expected;
};

void expectLadder(const char* name, const std::function<std::string(float)>& f, const std::vector<LadderCase>& cases) {
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(name) + " of " + std::to_string(c.x));
    EXPECT_EQ(f(c.x), c.expected);
  }
}

// Inputs on a threshold belong to the rung below: 10000 stays 10000 while 12345 becomes 1.23万, and
// 1e10 prints as 100.00亿 while 2e10 has one decimal less, 200.0亿. Negative amounts take no rung
// here, however large.
TEST_F(StringHelperTest, ShortFormLadders) {
  expectLadder("formatFloatToShortStr", StringHelper::formatFloatToShortStr,
               {
                   {0, "0.00"},
                   {99.5f, "99.50"},
                   {100, "100.00"},  // exactly 100 is not above 100
                   {150, "150.0"},
                   {1000, "1000.0"},
                   {1234, "1234"},
                   {10000, "10000"},
                   {12345, "1.23万"},
                   {1000000, "100.00万"},
                   {1234567, "123万"},
                   {123456789.0f, "1.23亿"},
                   {1e10f, "100.00亿"},
                   {2e10f, "200.0亿"},
                   {-50000, "-50000.00"},
                   {-2e10f, "-20000000000.00"},
               });
  expectLadder("formatFloatToShortWithoutStr", StringHelper::formatFloatToShortWithoutStr,
               {{0, "0.00"}, {150, "150.0"}, {12345, "1.23"}, {1234567, "123"}, {2e10f, "200.0"}, {-5, "-5.00"}});
  // 9999.6 / 10000 is below 1, so no rung applies, and the rounding to 10000 happens only
  // afterwards.
  expectLadder("formatIntToShortStr", StringHelper::formatIntToShortStr,
               {{0, "0"}, {9999.6f, "10000"}, {12345, "1.23万"}, {123456789.0f, "1.23亿"}, {-123456, "-123456"}});
  expectLadder("formatFloattoSub_two", StringHelper::formatFloattoSub_two,
               {{0, "0.00"}, {1234.567f, "1234.57"}, {12345, "1.23万"}, {2e10f, "200.0亿"}});
  expectLadder("formatFloattoSub_three", StringHelper::formatFloattoSub_three,
               {{0, "0.000"}, {1.5f, "1.500"}, {1234567, "123万"}});
  // 9.125 is exact in binary and half-way between two texts, so it rounds to the even 9.12.
  // Negative zero compares equal to 0 and gives the dashes.
  expectLadder("formatFloatToShortStrSub2", StringHelper::formatFloatToShortStrSub2,
               {{0, "--"}, {-0.0f, "--"}, {9.125f, "9.12"}, {12345, "1.23万"}, {-12345, "-12345.00"}});
  expectLadder("formatFloatToShortStrSub3", StringHelper::formatFloatToShortStrSub3,
               {{0, "--"}, {9.125f, "9.125"}, {1e10f, "100.00亿"}});
  expectLadder("formatFloatToShortStrSub4", StringHelper::formatFloatToShortStrSub4,
               {{0, "--"}, {0.12345f, "0.1235"}, {2e10f, "200.0亿"}});
  // Below the rungs the fraction is cut, not rounded: 9999.9 gives 9999 and -9999.9 gives -9999.
  // -5e12 does not fit 32 bits and stops at the smallest value.
  expectLadder("formatFloatToShortStrGet_int", StringHelper::formatFloatToShortStrGet_int,
               {{0, "0"},
                {9999.9f, "9999"},
                {-9999.9f, "-9999"},
                {12345, "1.23万"},
                {1234567, "123.46万"},
                {2e10f, "200.00亿"},
                {-5e12f, "-2147483648"}});
  // Seven significant digits in all: 1234.5677 keeps three decimals, -123456.78 only one. Zeros at
  // the end fall away, so 5000 has no decimal point.
  expectLadder("formatFloatToShortStr1", StringHelper::formatFloatToShortStr1,
               {{0, "--"},
                {5000, "5000"},
                {12.5f, "12.5"},
                {0.1f, "0.1"},
                {1.0f / 3, "0.3333333"},
                {1234.5677f, "1234.568"},
                {9999.999f, "9999.999"},
                {12345, "1.23万"},
                {2e10f, "200.00亿"},
                {-350, "-350"},
                {-123456.78f, "-123456.8"}});
  // Inputs are in 万. 25000 / 10000 gives 2.50亿, exactly 10000 is not above 1 and keeps its 万, and
  // 2000000 passes the 10^6 step, where the decimals go. The negative rows mirror positive ones.
  expectLadder("flowFormatFloatToShortStr", StringHelper::flowFormatFloatToShortStr,
               {{0, "0.00万"},
                {500, "500.00万"},
                {10000, "10000.00万"},
                {25000, "2.50亿"},
                {-25000, "-2.50亿"},
                {-10000, "-10000.00万"},
                {2000000, "200亿"},
                {-2000000, "-200亿"}});
}

TEST_F(StringHelperTest, FixedDecimals) {
  EXPECT_EQ(StringHelper::formatFloat(1.005f), "1.00");  // the float below 1.005
  EXPECT_EQ(StringHelper::formatFloat(-2), "-2.00");
  EXPECT_EQ(StringHelper::format3DigitFloat(10.0625f), "10.062");  // half-way, to even
  EXPECT_EQ(StringHelper::formatIntToShortStrWithoutChange(12.5f), "12");
  EXPECT_EQ(StringHelper::formatIntToShortStrWithoutChange(13.5f), "14");
  EXPECT_EQ(StringHelper::format3DigitFloatBuy1(0, true), "--");
  EXPECT_EQ(StringHelper::format3DigitFloatBuy1(3.14159f, true), "3.14");
  EXPECT_EQ(StringHelper::format3DigitFloatBuy1(3.14159f, false), "3.142");
}

TEST_F(StringHelperTest, SessionWordsByTimeOfDay) {
  // At 14:00 the auction branch is out of the way, so the word depends on the quote time alone.
  auto clock = pf::installManualClock(localDate(2014, 6, 12, 14, 0));
  struct Case {
    const char* quoteTime;
    const char* expected;
  };
  // The rows sit on both sides of each change of word, such as 11:30 and 11:31 or 15:00 and 15:01.
  // The row of 13 characters lacks one digit of the seconds and gets no word.
  const std::vector<Case> cases = {
      {"20140612092959", "已收盘 06-12  09:29:59"},
      {"20140612093000", "交易中 06-12  09:30:00"},
      {"20140612113000", "交易中 06-12  11:30:00"},
      {"20140612113100", "午间休市 06-12  11:31:00"},
      {"20140612113500", "午间休市 06-12  11:35:00"},
      {"20140612125959", "午间休市 06-12  12:59:59"},
      {"20140612130000", "交易中 06-12  13:00:00"},
      {"20140612150000", "交易中 06-12  15:00:00"},
      {"20140612150100", "已收盘 06-12  15:01:00"},
      {"2014061215010", "2014061215010"},  // too short: unchanged
      {"", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.quoteTime);
    EXPECT_EQ(StringHelper::fomratTime(c.quoteTime), c.expected);
  }
  EXPECT_EQ(log_.lines.back(), "locationString: 06-12  14:00:00  length is 16  hour1 is 14  minute1 is 0");
}

TEST_F(StringHelperTest, CallAuctionFollowsTheDeviceClock) {
  struct Case {
    int hour, minute;
    bool auction;
  };
  const std::vector<Case> cases = {{9, 24, false}, {9, 25, true}, {9, 30, true}, {9, 31, false}, {21, 27, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.hour) + ":" + std::to_string(c.minute));
    // Second 59 shows that the whole of minute 30 is inside the window and that 9:24:59 is still
    // outside.
    pf::installManualClock(localDate(2014, 6, 12, c.hour, c.minute, 59));
    EXPECT_EQ(StringHelper::is930(), c.auction);
    std::string text = StringHelper::fomratTime("20140612150100");
    if (c.auction) {
      EXPECT_EQ(text, pf::format("集合竞价 06-12  %02d:%02d:59", c.hour, c.minute));
    } else {
      EXPECT_EQ(text, "已收盘 06-12  15:01:00");
    }
  }
}

TEST_F(StringHelperTest, RelativeTimes) {
  double now = localDate(2015, 3, 2, 12, 0, 0);
  // The texts carry whole seconds, so each age is really 0.75 s more than its row says. 9 becomes
  // 9.75 and must still count as 9; rounding instead of cutting would give 10 and fail the row.
  pf::installManualClock(now + 0.75);
  auto ago = [&](double seconds) { return pf::formatDate(now - seconds, "yyyy-MM-dd HH:mm:ss"); };
  struct Case {
    double secondsAgo;
    std::string expected;
  };
  const std::vector<Case> cases = {
      {-30, "刚刚"},   {0, "刚刚"},     {5, "刚刚"},        {9, "刚刚"},       {10, "10秒前"},      {59, "59秒前"},
      {60, "1分钟前"}, {90, "1分钟前"}, {3599, "59分钟前"}, {3600, "1小时前"}, {86399, "23小时前"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.secondsAgo);
    EXPECT_EQ(StringHelper::timeDescFromNow(ago(c.secondsAgo)), c.expected);
  }
  EXPECT_EQ(StringHelper::timeDescFromNow(ago(86400)), ago(86400));
  EXPECT_EQ(StringHelper::timeDescFromNow(ago(2 * 86400)), ago(2 * 86400));
  EXPECT_EQ(StringHelper::timeDescFromNow("not a date"), "刚刚");
}

TEST_F(StringHelperTest, WeekdayByZeller) {
  struct Case {
    int y, m, d;
    int weekday;
  };
  // January and February rows use the branch that counts them in the year before: 2000-1-1 is
  // worked out as month 13 of 1999. The sum is then 99 + 24 + 4 - 38 + 36 + 1 - 1 = 125, and 125 %
  // 7 is 6, Saturday. 2000-2-29 is the last day of such a shifted year.
  const std::vector<Case> cases = {
      {2015, 3, 2, 1},  {2015, 3, 1, 0}, {2015, 2, 28, 6},  {2000, 1, 1, 6},
      {2000, 2, 29, 2}, {2016, 1, 3, 0}, {1999, 12, 31, 5}, {2024, 12, 31, 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(pf::format("%d-%d-%d", c.y, c.m, c.d));
    pf::installManualClock(localDate(c.y, c.m, c.d, 0, 30));
    EXPECT_EQ(StringHelper::getCurrenWeek(), c.weekday);
  }
  EXPECT_EQ(log_.lines.back(), "curDateStr=2024:12:31:00:30:00");
}

TEST_F(StringHelperTest, DatesTitlesAndMinutes) {
  EXPECT_EQ(StringHelper::fomratTimeFromStr("20150302"), "2015/03/02");
  EXPECT_EQ(StringHelper::fomratTimeFromStr("20150302153000"), "2015/03/02");
  EXPECT_EQ(StringHelper::fomratTimeFromStr("2015030"), std::nullopt);
  EXPECT_EQ(StringHelper::formatTitleStr(std::string(30, 'a')), std::string(30, 'a'));
  EXPECT_EQ(StringHelper::formatTitleStr(std::string(31, 'a')), std::string(30, 'a') + "...");
  std::string chinese;
  for (int i = 0; i < 31; ++i) chinese += "新";
  // Each of these characters takes three bytes in UTF-8, so 30 characters are 90 bytes; a limit
  // counted in bytes would cut after ten.
  EXPECT_EQ(StringHelper::formatTitleStr(chinese), chinese.substr(0, 90) + "...");
  const std::vector<std::tuple<int32_t, const char*, const char*>> minutes = {
      {0, "00:00", "00:00"},   {65, "01:05", "01:05"},   {599, "09:59", "09:59"},
      {600, "10:00", "10:00"}, {3661, "61:01", "61:01"},
  };
  for (const auto& [seconds, toMinute, formatted] : minutes) {
    SCOPED_TRACE(seconds);
    EXPECT_EQ(StringHelper::formatIntToMinute(seconds), toMinute);
    EXPECT_EQ(StringHelper::timeFormatted(seconds), formatted);
  }
}

TEST_F(StringHelperTest, JoinsAndReplacement) {
  // The empty text leaves the result empty, so no comma precedes the a, and the number 5 is
  // skipped without a comma of its own. In the next case the empty text comes after a, so its
  // separator stays.
  EXPECT_EQ(StringHelper::stringFromArray(Json::array({"", "a", 5, "b"}), ","), "a,b");
  EXPECT_EQ(StringHelper::stringFromArray(Json::array({"a", "", "b"}), "|"), "a||b");
  EXPECT_EQ(StringHelper::stringFromArray(Json(), ","), "");
  EXPECT_EQ(StringHelper::combinewithSign("|", {"SH:000001", "SZ:399001", "SZ:399006"}),
            "SH:000001|SZ:399001|SZ:399006");
  EXPECT_EQ(StringHelper::combinewithSign("|", {}), "");
  EXPECT_EQ(StringHelper::replaceStr("a-b-c", "-", "+"), "a+b+c");
  EXPECT_EQ(StringHelper::replaceStr("abc", "", "+"), "abc");
  EXPECT_TRUE(StringHelper::isEmpty(" \n\t"));
  EXPECT_FALSE(StringHelper::isEmpty(" a "));
}

TEST_F(StringHelperTest, TagExtraction) {
  std::string pre = "untouched", after = "untouched";
  auto piece = StringHelper::subStringfirst("xx<b>y</B>zz", "<b>", "</b>", &pre, &after);
  EXPECT_EQ(piece, "<b>y</B>");
  EXPECT_EQ(pre, "xx");
  EXPECT_EQ(after, "zz");

  struct Case {
    const char* source;
    const char* tag;
    const char* endTag;
    std::optional<std::string> piece;
  };
  const std::vector<Case> cases = {
      {"xx<B>y</b>", "<b>", "</b>", std::nullopt},  // the start tag is exact
      {"a]b[face:1]c", "[face:", "]", "[face:1]"},  // the end tag is searched from the start tag
      {"[face:1", "[face:", "]", std::nullopt},
      {"abc", "", "c", std::nullopt},
      {"[ekimg]p.png[/EKIMG]", "[ekimg]", "[/ekimg]", "[ekimg]p.png[/EKIMG]"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.source);
    std::string b = "keep", a = "keep";
    EXPECT_EQ(StringHelper::subStringfirst(c.source, c.tag, c.endTag, &b, &a), c.piece);
    if (!c.piece) {
      EXPECT_EQ(b + a, "keepkeep");
    }
  }
  std::string b = "keep";
  EXPECT_EQ(StringHelper::subStringfirst("x  y", " ", " ", &b, nullptr), " ");  // the end tag may be the start tag
  EXPECT_EQ(b, "keep") << "a blank piece leaves the texts alone";
}

TEST_F(StringHelperTest, FlattenHTML) {
  struct Case {
    const char* html;
    bool trim;
    const char* expected;
  };
  // The first two rows differ only in the trim: the blank made from the entity stays between a and
  // b, and the outer ones go. The repeated link shows that equal tags vanish together.
  const std::vector<Case> cases = {
      {" <p>a</p>&nbsp;b ", true, "a b"},
      {" <p>a</p>&nbsp;b ", false, " a b "},
      {"no tags&nbsp;here", false, "no tags here"},
      {"a < b", false, "a < b"},
      {"<br>x<br>y<br/>", false, "xy"},
      {"<a href=\"u\">link</a> and <a href=\"u\">again</a>", false, "link and again"},
      {"1 > 0 <i>i</i>", false, "1 > 0 i"},
      {"", true, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.html);
    EXPECT_EQ(StringHelper::flattenHTML(c.html, c.trim), c.expected);
  }
}

TEST_F(StringHelperTest, NewsBodyBreaksOnceAfterOneLineOfCharacters) {
  std::string body;
  for (int i = 0; i < 60; ++i) body += "和";
  std::string html = "<p>" + body + "</p>&nbsp;";
  // Worked out the same way as in the code under test, so the test does not depend on the font's
  // real measures. The two checks below make sure that the break falls inside the 60 characters of
  // the body.
  size_t perLine = static_cast<size_t>(290 / pf::measureText("和", pf::Font::systemFont(14)).width);
  ASSERT_GT(perLine, 0u);
  ASSERT_LT(perLine, 60u);
  std::string flat = StringHelper::flattenHTMLTrimWhiteSpaceAndFont(html, true, 14);
  size_t cut = flat.find("\r\n");
  ASSERT_NE(cut, std::string::npos);
  EXPECT_EQ(pf::text::length(flat.substr(0, cut)), perLine);
  EXPECT_EQ(flat.find("\r\n", cut + 1), std::string::npos) << "at most one break";
  EXPECT_EQ(flat.substr(cut + 2), body.substr(perLine * 3) + " ");
  EXPECT_TRUE(log_.lines.back().starts_with("~~~~~~~hw = ")) << log_.lines.back();

  struct Case {
    std::string html;
    std::string expected;
  };
  const std::vector<Case> cases = {
      {"<b>short</b>&nbsp;text", "short text"},
      {"<a href=\"" + std::string(200, 'x') + "\">link</a>", "link"},  // wide only by its tag
      {" \n ", " \n "},
      {"", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.html);
    EXPECT_EQ(StringHelper::flattenHTMLTrimWhiteSpaceAndFont(c.html, false, 14), c.expected);
  }
}

// Adds a bundle of its own in a temporary folder. Its files are in place before `setBundle` names
// the folder, and the caches are already clear by then, so the first read in a test goes to the
// files.
class ConfigurationTest : public StringHelperTest {
 protected:
  void SetUp() override {
    StringHelperTest::SetUp();
    bundle_ = pf::testing::makeTempHome();
    ASSERT_TRUE(pf::plist::write(bundle_ + "/configuration.plist", {{"video_branch_id", "0001"}, {"n", 3}}));
    ASSERT_TRUE(pf::plist::write(bundle_ + "/Info.plist", {{"CFBundleShortVersionString", "6.1.2"}}));
    pf::Folders::setBundle(bundle_);
  }
  void TearDown() override {
    // The base part first leaves the bundle folder and drops what was cached from it; only then is
    // the folder deleted.
    StringHelperTest::TearDown();
    pf::files::remove(bundle_);
  }
  std::string bundle_;
};

TEST_F(ConfigurationTest, ReadsTheBundleFileOnceAndKeepsIt) {
  EXPECT_EQ(StringHelper::configuration("video_branch_id"), "0001");
  EXPECT_EQ(StringHelper::userinfouration("n"), 3);
  EXPECT_TRUE(StringHelper::configuration("missing").is_null());
  ASSERT_TRUE(pf::plist::write(bundle_ + "/configuration.plist", {{"video_branch_id", "changed"}}));
  EXPECT_EQ(StringHelper::configuration("video_branch_id"), "0001") << "never reloaded";
}

TEST_F(ConfigurationTest, WritesGoToTheWritableCopyAndReportTheOutcome) {
  auto before = pf::files::read(bundle_ + "/configuration.plist");
  EXPECT_TRUE(StringHelper::configurationToValue("video_branch_id", "0002"));
  EXPECT_EQ(StringHelper::configuration("video_branch_id"), "0002");
  EXPECT_EQ(pf::files::read(bundle_ + "/configuration.plist"), before) << "the bundle stays untouched";
  auto copy = pf::plist::read(StringHelper::writableConfigurationPath());
  ASSERT_EQ(copy.status, pf::plist::ReadStatus::kOk);
  // The key `n` has not been set in this run, yet it is in the copy: the whole dictionary is
  // written, since a later run reads the copy alone.
  EXPECT_EQ(copy.value, Json({{"video_branch_id", "0002"}, {"n", 3}}));

  StringHelper::resetCaches();  // a later run reads the copy
  EXPECT_EQ(StringHelper::userinfouration("video_branch_id"), "0002");
  EXPECT_TRUE(StringHelper::configurationToValue("n", nullptr));
  EXPECT_TRUE(StringHelper::configuration("n").is_null());

  // The copy's folder turned into a file: the write fails and says so.
  ASSERT_TRUE(pf::files::remove(pf::Folders::library()));
  ASSERT_TRUE(pf::files::atomicWrite(pf::Folders::library(), "not a folder"));
  EXPECT_FALSE(StringHelper::userinfourationToValue("video_branch_id", "0003"));
}

TEST_F(ConfigurationTest, VersionAndDevice) {
  EXPECT_EQ(StringHelper::version(), "6.1.2");
  EXPECT_EQ(StringHelper::versionDescription(), " V6.1.2");
  EXPECT_FALSE(StringHelper::is4Inch());  // the default 480-point screen
  // The check above has cached the height of 480; without this reset the new screen would not be
  // seen.
  StringHelper::resetCaches();
  pf::Device::setScreen({320, 568}, 2);
  EXPECT_TRUE(StringHelper::is4Inch());
  // The screen is short again, but the cached 568 still decides.
  pf::Device::setScreen({320, 480}, 2);
  EXPECT_TRUE(StringHelper::is4Inch()) << "the height is read once";
  EXPECT_FALSE(StringHelper::getCurrentMAC().empty());
  EXPECT_EQ(StringHelper::getCurrentMAC(), StringHelper::getCurrentMAC());
}

}  // namespace string_helper_test
