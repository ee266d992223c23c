#include "quotes/data/PriceChooseCach.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <limits>
#include <optional>

#include "platform/foundation/Files.h"
#include "platform/foundation/Folders.h"
#include "platform/foundation/UserDefaults.h"
#include "quotes/data/HQPoolDB.h"
#include "quotes/data/HQStockFocus.h"
#include "quotes/data/HQTestSupport.h"
#include "quotes/data/_HQStockPool_.h"
#include "store/VXSqlDBManager.h"

namespace price_choose_cach_test {

class PriceChooseCachTest : public testing::Test {
 protected:
  void SetUp() override { reset(); }
  void TearDown() override { reset(); }
  static void reset() {
    VXSqlDBManager::shareInstance()->isUseDBCache(true);
    VXSqlDBManager::shareInstance()->clearAllCacheDB();
    PriceChooseCach::resetInstance();
  }

  static std::shared_ptr<_HQ_stock_info> stock(const std::string& market, const std::string& code,
                                               const std::string& name, float price = 0) {
    auto bean = std::make_shared<_HQ_stock_info>();
    bean->setMarket(market);
    bean->setStkCode(code);
    bean->setStkName(name);
    bean->setType("0");
    bean->setCurPri(price);
    return bean;
  }
  static std::vector<std::string> names() {
    std::vector<std::string> out;
    for (const auto& bean : PriceChooseCach::instance()->queryChooseHQ()) out.push_back(bean->stkName());
    return out;
  }
  static _HQ_stock_base entry(const std::string& market, const std::string& code, const std::string& name) {
    _HQ_stock_base base;
    base.market = market;
    base.stkCode = code;
    base.stkName = name;
    base.type = "0";
    return base;
  }
  static std::optional<std::string> stkPoolChoose() {
    return pf::UserDefaults::standard().string(HQStockFocus::kStkPoolChoose);
  }
};

// A damaged quote database must not fail every read and save from then on,
// nor cost the favourites while the old file still yields them.
TEST_F(PriceChooseCachTest, DamagedDatabaseIsRebuiltFromTheSeedKeepingTheFavourites) {
  ASSERT_TRUE(PriceChooseCach::instance()->cachChooseHQStock(stock("SH", "600000", "浦发银行")));
  ASSERT_TRUE(PriceChooseCach::instance()->cachChooseHQStock(stock("SZ", "000001", "平安银行")));
  reset();
  const std::string path = pf::files::join(pf::Folders::documents(), "HQ.sqlite");
  {
    std::fstream file(path, std::ios::in | std::ios::out | std::ios::binary);
    file.write("not a database!", 16);  // over SQLite's signature
  }

  hqtest::LogCapture log;
  EXPECT_EQ(names(), (std::vector<std::string>{"浦发银行", "平安银行"}));
  EXPECT_TRUE(pf::files::exists(path + ".corrupt"));
  auto pool = HQPoolDB::getStkBaseFromDB();
  EXPECT_TRUE(std::any_of(pool.begin(), pool.end(), [](const auto& e) { return e.stkCode == "600519"; }))
      << "the stock table comes from the bundle's seed";
  ASSERT_TRUE(PriceChooseCach::instance()->cachChooseHQStock(stock("SH", "600519", "贵州茅台")));
  EXPECT_EQ(names().size(), 3u);
  ASSERT_EQ(log.count("database"), 1u);
  EXPECT_NE(log.lines[0].find(PriceChooseCach::kTableName), std::string::npos) << log.lines[0];

  // A file that yields nothing at all still gives way to a working one.
  reset();
  ASSERT_TRUE(pf::files::remove(path));
  ASSERT_TRUE(pf::files::atomicWrite(path, std::string(8192, '\x5A')));
  EXPECT_TRUE(names().empty());
  EXPECT_TRUE(PriceChooseCach::instance()->cachChooseHQStock(stock("SH", "600000", "浦发银行")));
  EXPECT_EQ(names().size(), 1u);
  EXPECT_TRUE(pf::files::exists(path + ".corrupt.1"));
}

TEST_F(PriceChooseCachTest, FavouritesKeepTheirListOrder) {
  EXPECT_EQ(HQStockFocus::getChoooseStks(), "");
  auto store = PriceChooseCach::instance();
  ASSERT_TRUE(store->cachChooseHQStock(stock("SH", "600000", "浦发银行", 10.5f)));
  ASSERT_TRUE(store->cachChooseHQStock(stock("SZ", "000001", "平安银行")));
  EXPECT_EQ(HQStockFocus::getChoooseStks(), "SH:600000,SZ:000001");
  auto beans = store->queryChooseHQ();
  ASSERT_EQ(beans.size(), 2u);
  EXPECT_EQ(beans[0]->getStringWithKey("curpri"), "10.500000");
  EXPECT_EQ(beans[0]->curPri(), 10.5f);

  // Writing the whole list again stores it in the new order.
  ASSERT_TRUE(store->insertCachChooseHQList(
      {stock("HK", "00700", "腾讯控股"), stock("SZ", "000001", "平安银行"), stock("SH", "600000", "浦发银行")}));
  EXPECT_EQ(HQStockFocus::getChoooseStks(), "HK:00700,SZ:000001,SH:600000");
  // Re-storing one moves it to the end.
  ASSERT_TRUE(store->cachChooseHQStock(stock("HK", "00700", "腾讯控股")));
  EXPECT_EQ(names(), (std::vector<std::string>{"平安银行", "浦发银行", "腾讯控股"}));

  ASSERT_TRUE(store->deleteAll());
  EXPECT_TRUE(store->queryChooseHQ().empty());
  EXPECT_TRUE(store->insertCachChooseHQList({}));
}

// Writing a list is one transaction on one connection, whether the store's
// template shares the database's session or opens one per call: the list is
// stored whole, and a row that fails takes the whole write back.
TEST_F(PriceChooseCachTest, AListWriteIsOneTransactionWithOrWithoutTheSessionCache) {
  for (bool useCache : {true, false}) {
    SCOPED_TRACE(useCache ? "session cache on" : "session cache off");
    reset();
    VXSqlDBManager::shareInstance()->isUseDBCache(useCache);
    auto store = PriceChooseCach::instance();
    ASSERT_TRUE(store->deleteAll());

    ASSERT_TRUE(store->insertCachChooseHQList({stock("SH", "600000", "浦发银行"), stock("SZ", "000001", "平安银行")}));
    EXPECT_EQ(names(), (std::vector<std::string>{"浦发银行", "平安银行"}));

    ASSERT_TRUE(store->sqliteUtil()->updateSql(
        "create trigger refuse_bad before insert on t_choose_pricelist_info when new.stkCode = 'bad' "
        "begin select raise(abort, 'refused'); end"));
    EXPECT_FALSE(store->insertCachChooseHQList(
        {stock("HK", "00700", "腾讯控股"), stock("SH", "600000", "浦发银行"), stock("SZ", "bad", "坏")}));
    EXPECT_EQ(names(), (std::vector<std::string>{"浦发银行", "平安银行"})) << "the old list stays whole, in its order";
    ASSERT_TRUE(store->sqliteUtil()->updateSql("drop trigger refuse_bad"));
  }
}

// Keyed by market and code, a renamed security is updated and removed like
// any other; a bean without a row adds nothing.
TEST_F(PriceChooseCachTest, UpdatesFollowARenameAndNeverInsert) {
  auto store = PriceChooseCach::instance();
  ASSERT_TRUE(store->insertCachChooseHQList({stock("SH", "600000", "浦发银行"), stock("SZ", "000001", "平安银行")}));
  ASSERT_TRUE(store->cachChooseHQList({stock("SH", "600000", "ST浦发", 8.25f), stock("SZ", "300750", "宁德时代")}));
  EXPECT_EQ(names(), (std::vector<std::string>{"ST浦发", "平安银行"})) << "updated in place, nothing added";
  EXPECT_EQ(store->queryChooseHQ().front()->curPri(), 8.25f);

  ASSERT_TRUE(store->deleteChooseCacheMarketCode("SH", "600000"));
  EXPECT_EQ(names(), (std::vector<std::string>{"平安银行"}));
  ASSERT_TRUE(store->deleteChooseCacheMarketCode("SH", "000001")) << "same code, other market: kept";
  EXPECT_EQ(names(), (std::vector<std::string>{"平安银行"}));
}

// A name that came with a byte that was not UTF-8 (read as U+FFFD) is shown
// as it came but never stored over the good one; the quote's numbers are.
TEST_F(PriceChooseCachTest, ADamagedNameIsNotStoredOverTheGoodOne) {
  auto store = PriceChooseCach::instance();
  ASSERT_TRUE(store->insertCachChooseHQList({stock("SH", "602088", "澄川证券", 8.2f)}));
  ASSERT_TRUE(store->cachChooseHQList({stock("SH", "602088", "\xEF\xBF\xBD澄川证券", 8.3f)}));
  EXPECT_EQ(names(), (std::vector<std::string>{"澄川证券"}));
  EXPECT_FLOAT_EQ(store->queryChooseHQ().front()->curPri(), 8.3f);
  ASSERT_TRUE(store->cachUpdataChooseHQStock(stock("SH", "602088", "澄川\xEF\xBF\xBD券", 8.4f)));
  EXPECT_EQ(names(), (std::vector<std::string>{"澄川证券"}));
  EXPECT_FLOAT_EQ(store->queryChooseHQ().front()->curPri(), 8.4f);
}

// A quote without a price (NaN, shown as "--") must not be written as the
// text "nan" nor as 0: the price is stored as none and reads back missing.
TEST_F(PriceChooseCachTest, AMissingPriceIsNeverStoredAsANumber) {
  const float missing = std::numeric_limits<float>::quiet_NaN();
  auto store = PriceChooseCach::instance();
  ASSERT_TRUE(store->insertCachChooseHQList(
      {stock("SH", "600000", "浦发银行", 8.25f), stock("SZ", "000001", "平安银行", missing)}));
  auto quoted = stock("SH", "600000", "浦发银行", missing);
  quoted->setChange(missing);
  quoted->setChangePer(0.5f);
  ASSERT_TRUE(store->cachChooseHQList({quoted}));
  auto rows =
      store->sqliteUtil()->query("SELECT * FROM " + std::string(PriceChooseCach::kTableName) + " ORDER BY rowid");
  ASSERT_TRUE(rows);
  ASSERT_EQ(rows->size(), 2u);
  for (const auto& row : *rows) {
    for (const auto& [column, value] : row) {
      EXPECT_EQ(value.find("nan"), std::string::npos) << column;
    }
    EXPECT_EQ(row.at("curpri"), "") << row.at("stkcode");
  }
  EXPECT_EQ(rows->at(0).at("changeper"), "0.500000") << "the values the quote had are written";

  auto beans = store->queryChooseHQ();
  ASSERT_EQ(beans.size(), 2u);
  for (const auto& bean : beans) EXPECT_TRUE(std::isnan(bean->curPri())) << bean->stkCode();
  EXPECT_TRUE(std::isnan(beans[0]->change()));
  EXPECT_FLOAT_EQ(beans[0]->changePer(), 0.5f);
  ASSERT_TRUE(store->cachChooseHQList({stock("SH", "600000", "浦发银行", 8.3f)}));
  EXPECT_FLOAT_EQ(store->queryChooseHQ().front()->curPri(), 8.3f) << "a price that comes is stored again";
}

TEST_F(PriceChooseCachTest, MigratesATableKeyedByCodeAndName) {
  auto hq = VXSqlDBManager::shareInstance()->getSqlTemplate("HQ");
  ASSERT_TRUE(hq->updateSql(
      " create table t_choose_pricelist_info (type TEXT, change TEXT, stkCode TEXT, stkName TEXT, curPri TEXT, "
      "changePer TEXT, market TEXT,totalMarketCap TEXT,userId TEXT, primary key (stkCode,stkName));"));
  const char* rows[][3] = {{"SZ", "000001", "平安银行"},
                           {"SH", "600000", "浦发银行"},
                           {"SH", "600000", "ST浦发"},
                           {"HK", "00700", "腾讯控股"}};
  for (const auto& row : rows) {
    ASSERT_TRUE(
        hq->updateSql("insert into t_choose_pricelist_info (market, stkCode, stkName, curPri) "
                      "values (?, ?, ?, '1.000000')",
                      {row[0], row[1], row[2]}));
  }
  hqtest::LogCapture log;
  auto store = PriceChooseCach::instance();
  EXPECT_EQ(log.lines.size(), 1u);
  EXPECT_EQ(HQStockFocus::getChoooseStks(), "SZ:000001,SH:600000,HK:00700");
  EXPECT_EQ(names(), (std::vector<std::string>{"平安银行", "ST浦发", "腾讯控股"}))
      << "the later row of a security stays";
  auto keys = hq->query("select name from pragma_table_info('t_choose_pricelist_info') where pk > 0 order by pk");
  ASSERT_TRUE(keys && keys->size() == 2u);
  EXPECT_EQ(keys->at(0).at("name"), "market");
  EXPECT_EQ(keys->at(1).at("name"), "stkCode");

  // The next start finds the new table and leaves it alone.
  PriceChooseCach::resetInstance();
  log.lines.clear();
  ASSERT_TRUE(PriceChooseCach::instance()->creatDBTable());
  EXPECT_TRUE(log.lines.empty());
  EXPECT_EQ(names().size(), 3u);
}

TEST_F(PriceChooseCachTest, UserIdIsBoundNotSpliced) {
  auto store = PriceChooseCach::instance();
  ASSERT_TRUE(store->insertCachChooseHQList({stock("SH", "600000", "浦发银行"), stock("SZ", "000001", "平安银行")}));
  EXPECT_TRUE(store->queryChooseHQByUserId("1 or 1=1").empty());
  EXPECT_TRUE(store->queryChooseHQByUserId("'' or userId is null").empty());
  ASSERT_TRUE(
      store->sqliteUtil()->updateSql("update t_choose_pricelist_info set userId = ? where market = 'SZ'", {"u'1"}));
  auto mine = store->queryChooseHQByUserId("u'1");
  ASSERT_EQ(mine.size(), 1u);
  EXPECT_EQ(mine[0]->stkCode(), "000001");
  store->deleteUserChooseCache("u'1");
  EXPECT_EQ(store->queryChooseHQ().size(), 2u) << "does nothing";
}

TEST_F(PriceChooseCachTest, ChangeFocusAddsAtTheEndAndRemovesByMarketAndCode) {
  auto store = PriceChooseCach::instance();
  ASSERT_TRUE(store->cachChooseHQStock(stock("SZ", "000001", "平安银行")));

  _HQ_stock_base pufa = entry("SH", "600000", "浦发银行");
  HQStockFocus::changeFocus(pufa);
  EXPECT_EQ(pufa.onFocus, "1");
  EXPECT_EQ(HQStockFocus::getChoooseStks(), "SZ:000001,SH:600000") << "stored at the end of the list";
  EXPECT_EQ(stkPoolChoose(), "SZ:000001,SH:600000") << "the copy in the list's order";
  auto added = store->queryChooseHQ().back();
  EXPECT_EQ(added->type(), "0");
  EXPECT_EQ(added->getStringWithKey("change"), "0.000000");

  // Renamed since it became a favourite: still removed.
  pufa.stkName = "ST浦发";
  HQStockFocus::changeFocus(pufa);
  EXPECT_EQ(pufa.onFocus, "");
  EXPECT_EQ(HQStockFocus::getChoooseStks(), "SZ:000001");
  EXPECT_EQ(stkPoolChoose(), "SZ:000001");

  // The only favourite.
  _HQ_stock_base pingan = entry("SZ", "000001", "平安银行");
  pingan.onFocus = "1";
  HQStockFocus::changeFocus(pingan);
  EXPECT_EQ(HQStockFocus::getChoooseStks(), "");
  EXPECT_EQ(stkPoolChoose(), "");

  // The first favourite of an empty list, then once more: no second row.
  HQStockFocus::changeFocus(pingan);
  EXPECT_EQ(stkPoolChoose(), "SZ:000001");
  pingan.onFocus = "";
  HQStockFocus::changeFocus(pingan);
  EXPECT_EQ(store->queryChooseHQ().size(), 1u);
  EXPECT_EQ(pingan.onFocus, "1");

  // A marked entry that is not in the list only loses its mark.
  _HQ_stock_base stray = entry("HK", "00700", "腾讯控股");
  stray.onFocus = "1";
  HQStockFocus::changeFocus(stray);
  EXPECT_EQ(stray.onFocus, "");
  EXPECT_EQ(HQStockFocus::getChoooseStks(), "SZ:000001");

  HQStockFocus::reloadFocus();
  EXPECT_FALSE(stkPoolChoose().has_value());
}

// Storage that takes no write (read-only, full): the change is refused,
// and neither the entry's mark nor the copy claims what the store lacks.
TEST_F(PriceChooseCachTest, AChangeTheStoreRefusesLeavesTheMarkAndTheCopyAsTheyWere) {
  auto store = PriceChooseCach::instance();
  _HQ_stock_base pingan = entry("SZ", "000001", "平安银行");
  ASSERT_TRUE(HQStockFocus::changeFocus(pingan));
  auto session = store->sqliteUtil()->getSqlSession();
  for (const char* when : {"INSERT", "DELETE"}) {
    ASSERT_TRUE(session->updateSql(std::string("CREATE TRIGGER refuse_") + when + " BEFORE " + when + " ON " +
                                   PriceChooseCach::kTableName + " BEGIN SELECT RAISE(ABORT, 'disk full'); END"));
  }
  hqtest::LogCapture log;

  _HQ_stock_base pufa = entry("SH", "600000", "浦发银行");
  VXSqlStatus added = HQStockFocus::changeFocus(pufa);
  EXPECT_FALSE(added);
  EXPECT_NE(added.message.find("disk full"), std::string::npos) << added.message;
  EXPECT_EQ(pufa.onFocus, "") << "not shown as a favourite";
  EXPECT_EQ(HQStockFocus::getChoooseStks(), "SZ:000001");
  EXPECT_EQ(stkPoolChoose(), "SZ:000001") << "the copy agrees with the store";

  EXPECT_FALSE(HQStockFocus::changeFocus(pingan));
  EXPECT_EQ(pingan.onFocus, "1") << "still a favourite";
  EXPECT_FALSE(HQStockFocus::removeFocus("SZ", "000001"));
  EXPECT_EQ(HQStockFocus::getChoooseStks(), "SZ:000001");
  EXPECT_EQ(stkPoolChoose(), "SZ:000001");
  EXPECT_EQ(log.count("自选股保存失败(disk full)"), 1u);
  EXPECT_EQ(log.count("自选股删除失败(disk full)"), 2u);

  // A list write refused half-way: the copy is written again from the store.
  EXPECT_FALSE(store->insertCachChooseHQList({stock("SH", "600000", "浦发银行"), stock("SZ", "000001", "平安银行")}));
  pf::UserDefaults::standard().setString(HQStockFocus::kStkPoolChoose, "SH:600000,SZ:000001");
  HQStockFocus::copyFromStore();
  EXPECT_EQ(stkPoolChoose(), "SZ:000001");
}

// A folder in the quote database's place: nothing can be read, which is not
// "no favourite". The copy is then all there is of the list: no change
// writes it, and the favourites page shows it.
TEST_F(PriceChooseCachTest, AStoreThatCannotBeReadLeavesTheCopyWhole) {
  auto& defaults = pf::UserDefaults::standard();
  defaults.setString(HQStockFocus::kStkPoolChoose, "SH:600000,SZ:000001");
  const std::string path = pf::files::join(pf::Folders::documents(), "HQ.sqlite");
  pf::files::remove(path);
  ASSERT_TRUE(pf::files::makeDirs(path));
  struct Cleanup {
    std::string path;
    ~Cleanup() { std::filesystem::remove_all(path); }
  } cleanup{path};
  _HQStockPool_::resetShared();

  auto store = PriceChooseCach::instance();
  EXPECT_FALSE(store->readChooseHQ());
  EXPECT_TRUE(store->queryChooseHQ().empty());
  EXPECT_FALSE(HQStockFocus::readChoooseStks());

  _HQ_stock_base pingan = entry("SZ", "000001", "平安银行");
  pingan.onFocus = "1";
  _HQ_stock_base wanke = entry("SZ", "000002", "万科A");
  for (_HQ_stock_base* change : {&wanke, &pingan}) {
    const std::string mark = change->onFocus;
    EXPECT_FALSE(HQStockFocus::changeFocus(*change)) << change->stkCode;
    EXPECT_EQ(change->onFocus, mark) << change->stkCode;
  }
  EXPECT_FALSE(HQStockFocus::removeFocus("SH", "600000"));
  HQStockFocus::copyFromStore();
  EXPECT_EQ(stkPoolChoose(), "SH:600000,SZ:000001");

  // Named by code (no stock table loaded), no figure: shown as "--".
  std::vector<std::string> shown;
  for (const auto& bean : HQStockFocus::copiedBeans()) {
    shown.push_back(bean->market() + ":" + bean->stkCode() + " " + bean->stkName());
    EXPECT_TRUE(std::isnan(bean->curPri()) && std::isnan(bean->changePer())) << bean->stkCode();
  }
  EXPECT_EQ(shown, (std::vector<std::string>{"SH:600000 600000", "SZ:000001 000001"}));
}

// What of the copy reads, and whether it reads whole: no copy, or a piece
// that is no "market:code", is no list.
TEST_F(PriceChooseCachTest, TheCopyReadsBackItsFavouritesInOrderOnce) {
  struct Case {
    std::optional<std::string> copy;
    std::vector<std::string> keys;
    bool whole;
  };
  const Case cases[] = {
      {std::nullopt, {}, false},
      {"", {}, true},
      {"SH:600000,SZ:000001,SH:600000", {"SH:600000", "SZ:000001"}, true},
      {"SH:600000,,SZ:000001,garbage,:1,SH:,SH:600000,HK:00700", {"SH:600000", "SZ:000001", "HK:00700"}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.copy.value_or("<none>"));
    if (c.copy) {
      pf::UserDefaults::standard().setString(HQStockFocus::kStkPoolChoose, *c.copy);
    } else {
      pf::UserDefaults::standard().remove(HQStockFocus::kStkPoolChoose);
    }
    const HQStockFocus::Copied read = HQStockFocus::readCopy();
    EXPECT_EQ(read.keys, c.keys);
    EXPECT_EQ(read.whole, c.whole);
    EXPECT_EQ(HQStockFocus::copiedFocus(), c.keys);
  }
}

}  // namespace price_choose_cach_test
