/*
 * Checks how a bar is built, which averages count as present, and how the JSON archive behaves on
 * good and bad input. One sample bar feeds the building and round-trip tests, and whole bars are
 * compared with the defaulted operator==, so a single differing field fails a check.
 */
#include "quotes/charts/KLineSimpleItem.h"

#include <gtest/gtest.h>

#include <vector>

namespace k_line_simple_item_test {

// Every number here is exact in binary, so the tests can compare with == and need no tolerance.
// The averages mix negative, positive and zero values, which must be stored unchanged.
KLineSimpleItem sampleBar() {
  return KLineSimpleItem::initWithD("20240517", 10.5f, 11.25f, 11.5f, 10.125f, 123456.0f, -1.0f, 10.75f, -0.5f, 0.0f,
                                    98765.5f);
}

TEST(KLineSimpleItem, InitialisersTakeTheAmountAfterTheAverages) {
  const KLineSimpleItem bar = sampleBar();
  EXPECT_EQ(bar.date, "20240517");
  EXPECT_EQ(bar.startPrice, 10.5f);
  EXPECT_EQ(bar.endPrice, 11.25f);
  EXPECT_EQ(bar.highPrice, 11.5f);
  EXPECT_EQ(bar.lowPrice, 10.125f);
  EXPECT_EQ(bar.vol, 123456.0f);
  EXPECT_EQ(bar.ma5, -1.0f);
  EXPECT_EQ(bar.ma10, 10.75f);
  EXPECT_EQ(bar.ma20, -0.5f);
  EXPECT_EQ(bar.ma30, 0.0f);
  EXPECT_EQ(bar.pri, 98765.5f);

  // Starts from a bar that differs from the sample in every field, so a field updateWithD forgot
  // would keep its old value and break the equality.
  KLineSimpleItem updated = KLineSimpleItem::initWithD("x", 1, 2, 3, 4, 5, 6, 7, 8, 9, 10);
  updated.updateWithD("20240517", 10.5f, 11.25f, 11.5f, 10.125f, 123456.0f, -1.0f, 10.75f, -0.5f, 0.0f, 98765.5f);
  EXPECT_EQ(updated, bar);

  const KLineSimpleItem plain;
  EXPECT_EQ(plain.date, "");
  EXPECT_EQ(plain, KLineSimpleItem::initWithD("", 0, 0, 0, 0, 0, 0, 0, 0, 0, 0));
}

TEST(KLineSimpleItem, OnlyPositiveAveragesHaveAValue) {
  EXPECT_FALSE(KLineSimpleItem::hasMovingAverage(KLineSimpleItem::kNoMovingAverage));
  EXPECT_FALSE(KLineSimpleItem::hasMovingAverage(0.0f));
  EXPECT_FALSE(KLineSimpleItem::hasMovingAverage(-0.01f));
  // The bound is strictly above zero: 0.01 counts as a value, 0 and -0.01 do not.
  EXPECT_TRUE(KLineSimpleItem::hasMovingAverage(0.01f));
}

TEST(KLineSimpleItem, ArchiveRoundTripsEveryField) {
  KLineSimpleItem bar = sampleBar();
  // The sample's 0 is also what a missing key decodes to, so a lost ma30 would go unnoticed; -1
  // makes it show.
  bar.ma30 = KLineSimpleItem::kNoMovingAverage;
  bar.highPrice = 0.1f;  // not exact in binary: must still come back bit for bit

  nlohmann::json coder;
  bar.encodeWithCoder(coder);
  // The date and ten numbers; a key written twice or left out changes the count.
  EXPECT_EQ(coder.size(), 11u);
  EXPECT_EQ(coder["date"], "20240517");
  for (const char* key :
       {"startPrice", "endPrice", "highPrice", "lowPrice", "vol", "ma5", "ma10", "ma20", "ma30", "pri"}) {
    EXPECT_TRUE(coder[key].is_number()) << key;
  }
  EXPECT_EQ(KLineSimpleItem::initWithCoder(coder), bar);
  // Also through the archive's text form.
  EXPECT_EQ(KLineSimpleItem::initWithCoder(nlohmann::json::parse(coder.dump())), bar);

  // Copying a whole series and adjusting the copy leaves the original alone.
  const std::vector<KLineSimpleItem> bars = {bar, sampleBar()};
  std::vector<KLineSimpleItem> adjusted = bars;
  for (auto& b : adjusted) b.endPrice *= 0.5f;
  // The copy's close is now 5.625, half of 11.25, while the source still holds 11.25.
  EXPECT_EQ(bars[0].endPrice, 11.25f);
}

TEST(KLineSimpleItem, DecodingMissingOrWrongKeysGivesZero) {
  struct Case {
    const char* name;
    nlohmann::json coder;
    KLineSimpleItem expected;
  };
  KLineSimpleItem onlyClose;
  onlyClose.date = "20240102";
  onlyClose.endPrice = 9.5f;
  // Expected result for JSON integers, which must convert to float just as 9.5 does.
  KLineSimpleItem wholeNumbers;
  wholeNumbers.vol = 300;
  wholeNumbers.ma5 = -1;
  const std::vector<Case> cases = {
      {"empty archive", nlohmann::json::object(), KLineSimpleItem{}},
      {"not an archive", nlohmann::json::array({1, 2}), KLineSimpleItem{}},
      {"null", nullptr, KLineSimpleItem{}},
      {"some keys", {{"date", "20240102"}, {"endPrice", 9.5}}, onlyClose},
      {"wrong kinds", {{"date", 20240102}, {"vol", "300"}, {"ma5", nullptr}, {"pri", {1}}}, KLineSimpleItem{}},
      {"integers", {{"vol", 300}, {"ma5", -1}}, wholeNumbers},
  };
  // Unusable input must give a default bar without throwing, and one bad key must not disturb the
  // others; the case name labels a failure.
  for (const auto& c : cases) {
    EXPECT_EQ(KLineSimpleItem::initWithCoder(c.coder), c.expected) << c.name;
  }
}

}  // namespace k_line_simple_item_test
