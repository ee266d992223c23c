/*
 * Exercises the dictionary-backed list beans: rows of texts go in through setDictionary() and come
 * out as typed values, and copies keep their class. Fields held in members bypass the dictionary,
 * so neither a cached row nor copy() carries them. The last test works on the process-wide
 * UserDefaults instead of a bean.
 */
#include "quotes/data/HQNormalBean.h"

#include <gtest/gtest.h>

#include "platform/foundation/Log.h"
#include "platform/foundation/UserDefaults.h"
#include "quotes/data/HQListBeans.h"
#include "quotes/data/_HQ_stock_info.h"

using Json = nlohmann::json;

TEST(HQNormalBean, ACachedRowOfTextsBecomesABean) {
  HQNormalBean bean;
  bean.setDictionary(Json{{"stkcode", "600000"}, {"curpri", "10.500000"}, {"_upaccumulativetotal", "3.2"}});
  EXPECT_EQ(bean.stkCode(), "600000");
  EXPECT_FLOAT_EQ(bean.curPri(), 10.5f);
  EXPECT_FLOAT_EQ(bean._upaccumulativetotal(), 3.2f);
  EXPECT_FLOAT_EQ(bean.change(), 0.0f);
  EXPECT_EQ(bean.stkName(), "");
}

TEST(HQNormalBean, ValuesSurviveARoundTripThroughRowTexts) {
  HQNormalBean bean;
  bean.setLastEndPri(9.8f);
  bean.setStockUpLift(0.1f);
  bean.setMarketCurPri(16.05f);
  bean.setStkName("浦发银行");
  bean.setInDisk(5.0f);  // a member: not in the dictionary

  // The list cache keeps "%f" texts keyed by the dictionary's keys.
  Json row = Json::object();
  for (const auto& [key, value] : bean.dictionary().items()) {
    // Six decimals are enough for these prices: the float nearest 16.05 is about 16.0499992, and
    // even its text "16.049999" parses back to that same float.
    row[key] = value.is_number() ? Json(pf::format("%f", value.get<double>())) : value;
  }
  EXPECT_FALSE(row.contains("indisk"));
  HQNormalBean back;
  back.setDictionary(row);
  EXPECT_FLOAT_EQ(back.lastEndPri(), 9.8f);
  EXPECT_FLOAT_EQ(back.stockUpLift(), 0.1f);
  EXPECT_FLOAT_EQ(back.MarketCurPri(), 16.05f);
  EXPECT_EQ(back.stkName(), "浦发银行");
  // The 5.0 set above is lost on the way, because the row was built from the dictionary alone.
  EXPECT_FLOAT_EQ(back.inDisk(), 0.0f);
}

TEST(HQNormalBean, StockInfoKeepsTenFieldsOutsideTheDictionary) {
  _HQ_stock_info info;
  info.setDictionary(Json{{"highpri", "11"}, {"ttm", "6.8"}, {"curpri", "10.5"}});
  // The dictionary does hold "11", but the overriding getter reads the member, which is still 0.
  // curPri is not overridden and so sees its key.
  EXPECT_FLOAT_EQ(info.highPri(), 0.0f);
  EXPECT_FLOAT_EQ(info.TTM(), 0.0f);
  EXPECT_FLOAT_EQ(info.curPri(), 10.5f);

  // Through the base the members answer too.
  info.setHighPri(11.5f);
  info.setTotalChange(3.0f);
  // Works because these accessors are virtual; a plain getter would read the dictionary and return
  // 11 here.
  const HQNormalBean& base = info;
  EXPECT_FLOAT_EQ(base.highPri(), 11.5f);
  EXPECT_FLOAT_EQ(base.totalChange(), 3.0f);
  // The setter wrote only the member, so the old text stays in the dictionary beside the new 11.5.
  EXPECT_EQ(info.dictionary()["highpri"], "11");
}

TEST(HQNormalBean, BlankTextsAreStoredEmptyAndCopiesKeepTheirClass) {
  _NewShareDate_info_ share;
  share.setStkName("   ");
  share.setStkCode("732999");
  share.setOnFocus("1");
  EXPECT_EQ(share.stkName(), "");
  EXPECT_TRUE(share.isOnFocus());

  std::shared_ptr<DynModel> copy = share.copy();
  // The cast succeeds because the class overrides makeEmpty() to build its own type; a subclass
  // without that override would be copied as its base.
  auto typed = std::dynamic_pointer_cast<_NewShareDate_info_>(copy);
  ASSERT_NE(typed, nullptr);
  EXPECT_EQ(typed->stkCode(), "732999");
  // Only the dictionary travels.
  EXPECT_FALSE(typed->isOnFocus());
  EXPECT_NE(std::dynamic_pointer_cast<_HQ_stock_info>(_HQ_stock_info().copy()), nullptr);
}

TEST(HQNormalBean, NewShareReloadFocusDropsTheStoredFavouritesCopy) {
  auto& defaults = pf::UserDefaults::standard();
  // Stored first, so that the check below proves a removal and not a key that was never there.
  defaults.setString("kStkPoolChoose", "SH:600000,SZ:000001");
  _NewShareDate_info_::reloadFocus();
  EXPECT_FALSE(defaults.contains("kStkPoolChoose"));
}
