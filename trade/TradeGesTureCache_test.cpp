/*
 * Exercises the gesture-password cache against the real database layer and, at the end, checks the
 * defaults of TradeConfig. Every cache test starts and finishes with reset(), so no record passes
 * from one to the next. The tests write through the cache and read back by user or by enabled
 * flag, and one of them also counts rows directly in the table.
 */
#include "trade/TradeGesTureCache.h"

#include <gtest/gtest.h>

#include "store/VXSqlDBManager.h"
#include "trade/TradeConfig.h"

namespace trade_ges_ture_cache_test {

class TradeGesTureCacheTest : public testing::Test {
 protected:
  void SetUp() override { reset(); }
  void TearDown() override { reset(); }
  static void reset() {
    VXSqlDBManager::shareInstance()->clearAllCacheDB();
    // Dropping the cache after clearing makes the next cache() call run the constructor again,
    // which fetches the template and creates the table anew.
    TradeGesTureCache::resetInstance();
  }
  // The passwords have defaults so that tests about the enabled flag need to name only the user
  // and the flag.
  static std::shared_ptr<TradeGesTureObj> record(const std::string& user, const std::string& enable,
                                                 const std::string& hand = "14789", const std::string& pwd = "111111") {
    auto obj = std::make_shared<TradeGesTureObj>();
    obj->setUserId(user);
    obj->setEnable(enable);
    obj->setHandPwd(hand);
    obj->setTradeLoginPwd(pwd);
    return obj;
  }
  static std::shared_ptr<TradeGesTureCache> cache() { return TradeGesTureCache::instance(); }
};

TEST_F(TradeGesTureCacheTest, StoresOneRecordPerUser) {
  cache()->cachTradeGesTureObj(record("1001", "1"));
  auto enabled = cache()->queryTradeGesTureObj();
  ASSERT_TRUE(enabled);
  EXPECT_EQ(enabled->userId(), "1001");
  EXPECT_EQ(enabled->enable(), "1");
  EXPECT_EQ(enabled->handPwd(), "14789");
  EXPECT_EQ(enabled->tradeLoginPwd(), "111111");

  // Same user, new passwords: the lookup must give "3579" and the count must stay 1, which shows
  // that the row was replaced and not added.
  cache()->cachTradeGesTureObj(record("1001", "1", "3579", "222222"));
  EXPECT_EQ(cache()->queryTradeGesTureObj("1001")->handPwd(), "3579");
  EXPECT_EQ(
      VXSqlDBManager::shareInstance()->getSqlTemplate("HQ")->queryInt("select count(*) from trade_user_gestrue_info"),
      1);
  cache()->cachTradeGesTureObj(nullptr);  // nothing happens
}

TEST_F(TradeGesTureCacheTest, EnabledRecordAndTheFlag) {
  cache()->cachTradeGesTureObj(record("1001", "0"));
  cache()->cachTradeGesTureObj(record("1002", "1"));
  // The record of 1001 comes first but has "0", so the search has to pass over it and go on to
  // 1002.
  EXPECT_EQ(cache()->queryTradeGesTureObj()->userId(), "1002");

  cache()->updateTradeGesTureObj("1002", "0");
  EXPECT_EQ(cache()->queryTradeGesTureObj(), nullptr);
  // Switching off keeps the record: the lookup by user ignores the flag, while the search for an
  // enabled one now finds none.
  EXPECT_EQ(cache()->queryTradeGesTureObj("1002")->enable(), "0");
  EXPECT_EQ(cache()->queryTradeGesTureObj("1003"), nullptr);
}

TEST_F(TradeGesTureCacheTest, UserIdsAreValuesNotSql) {
  cache()->cachTradeGesTureObj(record("1001", "1"));
  cache()->cachTradeGesTureObj(record("zhang'san", "0"));
  // Pasted into the where clause, this text would match every row. Bound as a value it is compared
  // whole with userId and matches none, so neither the query nor the update touches 1001.
  const std::string injected = "1 or 1=1";
  EXPECT_EQ(cache()->queryTradeGesTureObj(injected), nullptr);
  cache()->updateTradeGesTureObj(injected, "0");
  EXPECT_EQ(cache()->queryTradeGesTureObj("1001")->enable(), "1");  // untouched
  // The apostrophe would end a quoted SQL text early; as a bound value it is an ordinary
  // character.
  cache()->updateTradeGesTureObj("zhang'san", "1");
  EXPECT_EQ(cache()->queryTradeGesTureObj("zhang'san")->enable(), "1");
}

TEST_F(TradeGesTureCacheTest, InsertByColumnsAndDeleteAll) {
  cache()->InsertObj({"userId", "enable"}, {"1002", "1"});
  auto obj = cache()->queryTradeGesTureObj("1002");
  ASSERT_TRUE(obj);
  EXPECT_EQ(obj->enable(), "1");
  // Columns left out of the insert read back as empty texts.
  EXPECT_EQ(obj->handPwd(), "");
  EXPECT_EQ(obj->tradeLoginPwd(), "");
  // One bad column name refuses the whole row, so the valid userId beside it is not stored either.
  cache()->InsertObj({"userId", "enable; drop table x"}, {"1003", "1"});  // refused
  EXPECT_EQ(cache()->queryTradeGesTureObj("1003"), nullptr);

  cache()->deleteAll();
  EXPECT_EQ(cache()->queryTradeGesTureObj("1002"), nullptr);
  EXPECT_EQ(cache()->queryTradeGesTureObj(), nullptr);
}

TEST(TradeConfigTest, StartsWithItsDefaults) {
  TradeConfig config;
  EXPECT_EQ(config.timeOut(), 180);
  EXPECT_EQ(config.timer(), nullptr);
  EXPECT_FALSE(TradeConfig::getIsGetScreenTouch());
  TradeConfig::setIsGetScreenTouch(true);
  EXPECT_TRUE(TradeConfig::getIsGetScreenTouch());
  // The flag is static and outlives this config object, so it is set back for tests that run later
  // in the same process.
  TradeConfig::setIsGetScreenTouch(false);
}

}  // namespace trade_ges_ture_cache_test
