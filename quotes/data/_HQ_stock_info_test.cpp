/*
 * Checks the stock bean archive from both ends: a full round trip through bytes, and decoding of
 * input that is malformed or only partly usable.
 */
#include "quotes/data/_HQ_stock_info.h"

#include <gtest/gtest.h>

using Json = nlohmann::json;

// The first bean has every archived field set, plus a few others that must be lost; the second
// stays at its defaults.
TEST(HQStockInfoArchive, FourteenFieldsSurviveAndNothingElse) {
  auto bean = std::make_shared<_HQ_stock_info>();
  bean->setStkCode("600000");
  bean->setStkName("浦发银行");
  bean->setMarket("SH");
  bean->setType("9");
  bean->setChange(0.1f);
  bean->setChangePer(0.96f);
  bean->setCurPri(10.5f);
  bean->setHighPri(10.8f);
  bean->setLowPri(10.2f);
  bean->setStartPri(10.3f);
  bean->setLastEndPri(10.4f);
  bean->setTotalCount(1.1e8f);
  bean->setTotalPri(5.0e8f);
  bean->setTotalMarketCap(1.2e10f);
  // These last four values are outside the archive and must come back as zero or absent.
  bean->setPerHand(100);
  bean->setTTM(6.8f);
  bean->setHuanshou(0.42f);
  bean->setSwingInfo(5.77f);

  std::vector<std::shared_ptr<_HQ_stock_info>> back =
      _HQ_stock_info::arrayFromData(_HQ_stock_info::dataFromArray({bean, std::make_shared<_HQ_stock_info>()}));
  ASSERT_EQ(back.size(), 2u);
  const _HQ_stock_info& b = *back[0];
  EXPECT_EQ(b.stkCode(), "600000");
  EXPECT_EQ(b.stkName(), "浦发银行");
  EXPECT_EQ(b.market(), "SH");
  EXPECT_EQ(b.type(), "9");
  // Exact comparison holds because each float widens to a double without loss, is printed with
  // enough digits to restore it, and narrows back to the same float.
  EXPECT_EQ(b.change(), 0.1f);
  EXPECT_EQ(b.changePer(), 0.96f);
  EXPECT_EQ(b.curPri(), 10.5f);
  EXPECT_EQ(b.highPri(), 10.8f);
  EXPECT_EQ(b.lowPri(), 10.2f);
  EXPECT_EQ(b.startPri(), 10.3f);
  EXPECT_EQ(b.lastEndPri(), 10.4f);
  EXPECT_EQ(b.totalCount(), 1.1e8f);
  EXPECT_EQ(b.totalPri(), 5.0e8f);
  EXPECT_EQ(b.totalMarketCap(), 1.2e10f);
  EXPECT_EQ(b.perHand(), 0.0f);
  EXPECT_EQ(b.TTM(), 0.0f);
  EXPECT_EQ(b.swingInfo(), 0.0f);
  EXPECT_FALSE(b.dictionary().contains("huanshou"));

  EXPECT_EQ(back[1]->stkCode(), "");
  EXPECT_EQ(back[1]->curPri(), 0.0f);
}

// The third input is valid JSON but an object, not an array. In the mixed array the bare 1 is
// skipped, while unusable numbers inside an object become 0 and the bean is kept.
TEST(HQStockInfoArchive, BytesThatAreNoArchiveGiveNothing) {
  EXPECT_TRUE(_HQ_stock_info::arrayFromData("").empty());
  EXPECT_TRUE(_HQ_stock_info::arrayFromData("\x01\x02garbage").empty());
  EXPECT_TRUE(_HQ_stock_info::arrayFromData(R"({"stkCode": "1"})").empty());
  auto mixed = _HQ_stock_info::arrayFromData(R"([1, {"stkCode": "600000", "curPri": "x", "totalPri": 1e300}])");
  ASSERT_EQ(mixed.size(), 1u);
  EXPECT_EQ(mixed[0]->stkCode(), "600000");
  EXPECT_EQ(mixed[0]->curPri(), 0.0f);
  EXPECT_EQ(mixed[0]->totalPri(), 0.0f);
}
