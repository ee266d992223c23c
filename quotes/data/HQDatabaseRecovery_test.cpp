#include "quotes/data/HQDatabaseRecovery.h"

#include <gtest/gtest.h>

#include "platform/foundation/Clock.h"
#include "platform/foundation/Files.h"
#include "platform/foundation/Folders.h"
#include "platform/foundation/UserDefaults.h"
#include "quotes/data/HQPoolDB.h"
#include "quotes/data/HQStockFocus.h"
#include "quotes/data/HQTestSupport.h"
#include "quotes/data/PriceChooseCach.h"
#include "quotes/data/_HQStockPool_.h"
#include "store/VXSqlDBManager.h"

namespace hq_database_recovery_test {

class HQDatabaseRecoveryTest : public testing::Test {
 protected:
  void SetUp() override {
    reset();
    VXSqlSession::clearRebuildHooks();
  }
  void TearDown() override {
    reset();
    VXSqlSession::clearRebuildHooks();
  }
  static void reset() {
    VXSqlDBManager::shareInstance()->clearAllCacheDB();
    PriceChooseCach::resetInstance();
  }
  static std::string path() { return pf::files::join(pf::Folders::documents(), "HQ.sqlite"); }
  // The user's favourites as the screens store them, and fresh pool stamps.
  static void favourites(const std::vector<_HQ_stock_base>& list) {
    for (_HQ_stock_base entry : list) ASSERT_TRUE(HQStockFocus::changeFocus(entry));
    pf::UserDefaults::standard().setDate(_HQStockPool_::kLastUpdateKey, pf::now());
    pf::UserDefaults::standard().setDate(_HQStockPool_::kBKBaseLastUpdateKey, pf::now());
  }
  // The file replaced by `bytes`: pages nothing can be read from any more,
  // or nothing at all.
  static void damage(const std::string& bytes = std::string(8192, '\x5A')) {
    reset();
    ASSERT_TRUE(pf::files::remove(path()));
    ASSERT_TRUE(pf::files::atomicWrite(path(), bytes));
  }
  static _HQ_stock_base entry(const std::string& market, const std::string& code, const std::string& name) {
    _HQ_stock_base e;
    e.market = market;
    e.stkCode = code;
    e.stkName = name;
    e.type = "2";
    return e;
  }
  static std::vector<std::string> stored() {
    std::vector<std::string> out;
    for (const auto& bean : PriceChooseCach::instance()->queryChooseHQ())
      out.push_back(bean->market() + ":" + bean->stkCode() + " " + bean->stkName() + " " + bean->type());
    return out;
  }
};

// A file of garbage, and an empty one (which SQLite alone would open as a
// new, empty database), are both damaged.
class HQDamagedDatabase : public HQDatabaseRecoveryTest, public testing::WithParamInterface<size_t> {};

INSTANTIATE_TEST_SUITE_P(GarbageOrEmpty, HQDamagedDatabase, testing::Values(8192, 0));

TEST_P(HQDamagedDatabase, ARebuiltDatabaseDropsThePoolStampsAndBringsBackTheFavouritesFromTheCopy) {
  ASSERT_TRUE(pf::files::copy(pf::Folders::bundlePath("HQ.sqlite"), path()));
  favourites({entry("SZ", "000001", "平安银行"), entry("SH", "600008", "首创环保"), entry("HK", "00700", "腾讯控股")});
  damage(std::string(GetParam(), '\x5A'));

  hqtest::LogCapture log;
  HQDatabaseRecovery::install();
  // Found at once, before anything reads the stamps.
  EXPECT_FALSE(pf::UserDefaults::standard().date(_HQStockPool_::kLastUpdateKey));
  EXPECT_FALSE(pf::UserDefaults::standard().date(_HQStockPool_::kBKBaseLastUpdateKey));
  EXPECT_TRUE(pf::files::exists(path() + ".corrupt"));
  // In the copy's order (the newest first, then the list as it was);
  // named from the seed's stock table where it knows them, else by code
  // until a quote names them.
  EXPECT_EQ(stored(), (std::vector<std::string>{"HK:00700 腾讯控股 -2", "SZ:000001 平安银行 2", "SH:600008 600008 "}));
  EXPECT_EQ(log.count("自选股已从备份恢复3只"), 1u);
  EXPECT_EQ(HQStockFocus::getChoooseStks(), "HK:00700,SZ:000001,SH:600008");

  // A sound file is left alone: no second restore, stamps kept.
  reset();
  pf::UserDefaults::standard().setDate(_HQStockPool_::kLastUpdateKey, pf::now());
  HQDatabaseRecovery::install();
  EXPECT_TRUE(pf::UserDefaults::standard().date(_HQStockPool_::kLastUpdateKey));
  EXPECT_EQ(stored().size(), 3u);
}

TEST_F(HQDatabaseRecoveryTest, FavouritesTheOldFileStillYieldsAreKeptAsTheyWere) {
  favourites({entry("SH", "600000", "浦发银行")});
  // The copy says otherwise; the salvaged table is the authority.
  pf::UserDefaults::standard().setString(HQStockFocus::kStkPoolChoose, "SZ:000002");
  reset();
  {
    auto bytes = pf::files::read(path());
    ASSERT_TRUE(bytes);
    bytes->replace(0, 16, "not a database!", 16);  // over SQLite's signature
    ASSERT_TRUE(pf::files::atomicWrite(path(), *bytes));
  }
  HQDatabaseRecovery::install();
  EXPECT_EQ(stored(), (std::vector<std::string>{"SH:600000 浦发银行 2"}));
  EXPECT_FALSE(pf::UserDefaults::standard().date(_HQStockPool_::kLastUpdateKey));
}

// User defaults found damaged start again empty: the favourites' copy is
// written back from the store at the next launch, in the store's order.
TEST_F(HQDatabaseRecoveryTest, ACopyLostWithDamagedUserDefaultsIsWrittenBackFromTheStore) {
  ASSERT_TRUE(pf::files::copy(pf::Folders::bundlePath("HQ.sqlite"), path()));
  favourites({entry("SZ", "000001", "平安银行"), entry("SH", "600000", "浦发银行")});
  auto& defaults = pf::UserDefaults::standard();
  ASSERT_TRUE(pf::files::atomicWrite(defaults.path(), "{\"kStkPoolChoose\": \"SH:60"));
  defaults.reload();
  ASSERT_FALSE(defaults.contains(HQStockFocus::kStkPoolChoose));

  reset();
  HQDatabaseRecovery::install();
  EXPECT_EQ(defaults.string(HQStockFocus::kStkPoolChoose), "SZ:000001,SH:600000");
}

TEST_F(HQDatabaseRecoveryTest, AMissingDatabaseIsLeftForTheStartUpToSeed) {
  HQDatabaseRecovery::install();
  EXPECT_FALSE(pf::files::exists(path())) << "the start-up copies the seed when there is none";
}

}  // namespace hq_database_recovery_test
