/*
 * Drives the stock and sector pool against a real quote database, a favourites store and a manual
 * clock, with replies handed straight to the pool's callbacks instead of coming from a server. The
 * fixture empties the process-wide arrays, the database and the favourites around each test,
 * because pools share them and one test's table would otherwise show up in the next. Tests feed a
 * table in by a reply or by writing the database, then compare what the pool returns, what the
 * database holds and where the refresh stamp stands. Dropping the shared arrays in mid-test forces
 * the next read to come from the database.
 */
#include "quotes/data/_HQStockPool_.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "platform/foundation/Clock.h"
#include "platform/foundation/Dispatch.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/UserDefaults.h"
#include "quotes/data/HQPoolDB.h"
#include "quotes/data/HQStockFocus.h"
#include "quotes/data/HQTestSupport.h"
#include "quotes/data/PriceChooseCach.h"
#include "store/VXSqlDBManager.h"

namespace hq_stock_pool_test {

using Stocks = _HQStockPool_::Stocks;

// Monday 2026-03-16 14:05:00 China time.
constexpr double kNow = 1773641100;

// The favourite mark is not an argument and is not set here, so a "1" seen later was put there by
// the pool or by a toggle, not by the test data.
_HQ_stock_base entry(const std::string& market, const std::string& code, const std::string& name,
                     const std::string& pinyin = "", const std::string& type = "0") {
  _HQ_stock_base e;
  e.market = market;
  e.stkCode = code;
  e.stkName = name;
  e.pinyin = pinyin;
  e.type = type;
  return e;
}

// Market and code together name a security, since one code can be listed in two markets: the
// sample has both SZ:000001 and SH:000001, which the code alone would not tell apart.
std::vector<std::string> keys(const Stocks& stocks) {
  std::vector<std::string> out;
  for (const auto& s : stocks) out.push_back(s->market + ":" + s->stkCode);
  return out;
}

// Same keys for plain entries, so a received or stored table can be compared directly with the
// shared array, order included.
std::vector<std::string> keys(const std::vector<_HQ_stock_base>& stocks) {
  std::vector<std::string> out;
  for (const auto& s : stocks) out.push_back(s.market + ":" + s.stkCode);
  return out;
}

// Records what the pool tells its delegate and on which thread.
class PoolDelegate : public _HQStockPoolDelegate {
 public:
  // The counters are atomic because a notification on the wrong thread is just what a test must be
  // able to detect. onMain holds the thread of the latest call only, of either kind.
  void HQStockPoolDoneUpdate() override {
    ++stockUpdates;
    onMain = pf::RunLoop::main().isMainThread();
  }
  void HQStockPoolBKBaseDoneUpdate() override {
    ++sectorUpdates;
    onMain = pf::RunLoop::main().isMainThread();
  }
  std::atomic<int> stockUpdates{0};
  std::atomic<int> sectorUpdates{0};
  std::atomic<bool> onMain{false};
};

// Cleans up before and after each test, so neither leftovers from other suites in the same process
// nor a test that stops early at an ASSERT can affect the next one.
class StockPoolTest : public testing::Test {
 protected:
  void SetUp() override {
    reset();
    clock = pf::installManualClock(kNow);
  }
  void TearDown() override { reset(); }
  // The shared arrays have to go together with the database: getStocksInPool reads the database
  // only while the array is empty, so an array left over would hide the cleared tables.
  static void reset() {
    _HQStockPool_::resetShared();
    VXSqlDBManager::shareInstance()->clearAllCacheDB();
    PriceChooseCach::resetInstance();
  }

  // A table of a few securities, as a reply or the database holds it.
  static std::vector<_HQ_stock_base> sample() {
    // Tests rely on these positions and contents: SZ:000001 is at index 1 and HK:00005 at index 2,
    // 000001 appears in two markets, and HK:06060 has pinyin that the ordinary search must ignore.
    // Adding or moving a row changes the expected counts and orders below.
    return {
        entry("SH", "600000", "浦发银行", "PFYH"),      entry("SZ", "000001", "平安银行", "PAYH", "2"),
        entry("HK", "00005", "汇丰控股", "", "-2"),     entry("SH", "601318", "中国平安", "ZGPA"),
        entry("HK", "06060", "众安在线", "PAZX", "-2"), entry("SZ", "300059", "东方财富", "DFCF", "18"),
        entry("SH", "000001", "上证指数", "SZZS", "7"), entry("SZ", "002600", "领益智造", "LYZZ", "9"),
    };
  }
  // Writes to the favourites store only, not to pool entries, so a mark appears once the pool next
  // reads the store. A failing ASSERT_TRUE leaves just this helper; the calling test runs on.
  static void favour(const std::string& market, const std::string& code) {
    auto bean = std::make_shared<_HQ_stock_info>();
    bean->setMarket(market);
    bean->setStkCode(code);
    bean->setStkName(code);
    ASSERT_TRUE(PriceChooseCach::instance()->cachChooseHQStock(bean));
  }
  // Reads the stored date itself, not the pool's formatted text. An empty optional equals no
  // number, so EXPECT_EQ(stamp(), kNow) also fails when there is no stamp.
  static std::optional<double> stamp(const char* key = _HQStockPool_::kLastUpdateKey) {
    return pf::UserDefaults::standard().date(key);
  }

  // Time stands still unless a test calls set or advance, which is why stamps can be compared for
  // exact equality with kNow.
  std::shared_ptr<pf::ManualClock> clock;
};

// The limits are exclusive and ages count in whole seconds: 1296000.9 is cut to 1296000, which is
// not more than the limit, while 1296001 is due. A stamp equal to now has age 0 and is not due.
TEST_F(StockPoolTest, RefreshIsDueByTheAgeOfItsStamp) {
  auto pool = _HQStockPool_::init();
  EXPECT_TRUE(pool->needUpdate());
  EXPECT_TRUE(pool->needUpdateBkBase());
  EXPECT_EQ(pool->lastUpdate(), "");

  struct Case {
    const char* key;
    double age;
    bool due;
  };
  const Case cases[] = {
      {_HQStockPool_::kLastUpdateKey, 1296000, false},
      {_HQStockPool_::kLastUpdateKey, 1296000.9, false},
      {_HQStockPool_::kLastUpdateKey, 1296001, true},
      {_HQStockPool_::kLastUpdateKey, 0, false},
      {_HQStockPool_::kBKBaseLastUpdateKey, 604800, false},
      {_HQStockPool_::kBKBaseLastUpdateKey, 604801, true},
      // Stamped under a clock set ahead (70 years, an hour, a second): no
      // age at all, so due, or the table would not be asked for until then.
      {_HQStockPool_::kLastUpdateKey, -70 * 365.25 * 86400, true},
      {_HQStockPool_::kLastUpdateKey, -3600, true},
      {_HQStockPool_::kBKBaseLastUpdateKey, -1, true},
  };
  for (const Case& c : cases) {
    // The stamp is now minus the age, so a negative age puts it in the future: -3600 gives a stamp
    // one hour ahead of the clock.
    pf::UserDefaults::standard().setDate(c.key, kNow - c.age);
    // Compared as std::string because == on two const char pointers would compare addresses, not
    // the key text.
    bool stock = std::string(c.key) == _HQStockPool_::kLastUpdateKey;
    EXPECT_EQ(stock ? pool->needUpdate() : pool->needUpdateBkBase(), c.due) << c.key << " aged " << c.age;
  }
  // A value that is no date counts as no stamp.
  pf::UserDefaults::standard().setString(_HQStockPool_::kLastUpdateKey, "yesterday");
  // An unreadable stamp must lead to a refresh; if it counted as recent, the table could stay old
  // with nothing to replace it.
  EXPECT_TRUE(pool->needUpdate());

  // 14:05 prints as 02:05 because the text uses a 12-hour clock. Ten hours later it is 00:05 on
  // the next day, which prints as 12:05 with the date moved on to the 17th.
  pf::UserDefaults::standard().setDate(_HQStockPool_::kLastUpdateKey, kNow);
  EXPECT_EQ(pool->lastUpdate(), "2026-03-16 02:05:00");
  clock->set(kNow + 10 * 3600);
  pool->updatePool();
  EXPECT_EQ(pool->lastUpdate(), "2026-03-17 12:05:00");
}

TEST_F(StockPoolTest, ReceivedTableIsStoredSwappedAndStamped) {
  // The favourite exists before the table arrives, so its mark has to be set while the reply is
  // being taken in and is written with the row.
  favour("SZ", "000001");
  auto pool = _HQStockPool_::init();
  // Called on the main thread, so the swap happens before this returns and no run loop has to be
  // drained before the checks.
  pool->upadateStkPoll(sample());

  auto stocks = pool->getStocksInPool();
  EXPECT_EQ(keys(*stocks), keys(sample())) << "reply order";
  EXPECT_EQ(stamp(), kNow);
  auto stored = HQPoolDB::getStkBaseFromDB();
  EXPECT_EQ(keys(stored), keys(sample()));
  EXPECT_EQ(stored[1].onFocus, "1") << "the favourite's mark is stored";
  EXPECT_EQ(stored[0].onFocus, "") << "no mark is NULL, read as \"\"";
  // Counted in SQL because an entry read back shows "" and could not tell NULL from an empty text.
  // Eight rows less the one favourite leave seven.
  auto isNull = HQPoolDB::session()->queryInt("SELECT count(*) FROM hq_stk_base WHERE on_focus IS NULL");
  EXPECT_EQ(isNull, 7);
  EXPECT_EQ(HQPoolDB::session()->queryString("PRAGMA journal_mode"), "wal");

  // A later table replaces rows by code and market and deletes none.
  clock->advance(60);
  // One row that exists already and one that is new: the database goes from 8 rows to 9, while the
  // shared array holds just these two, since memory takes the reply as it is and the database
  // merges it.
  std::vector<_HQ_stock_base> next = {entry("SH", "600000", "浦发银行新", "PFYHX"),
                                      entry("SH", "688981", "中芯国际", "ZXGJ")};
  pool->upadateStkPoll(next);
  EXPECT_EQ(keys(*pool->getStocksInPool()), keys(next)) << "memory shows the reply";
  EXPECT_EQ(stamp(), kNow + 60);
  stored = HQPoolDB::getStkBaseFromDB();
  EXPECT_EQ(stored.size(), 9u);
  EXPECT_EQ(HQPoolDB::session()->queryString("SELECT stk_name FROM hq_stk_base WHERE stk_code=? AND market=?",
                                             {"600000", "SH"}),
            "浦发银行新");

  // The arrays a screen held are not changed by the swap.
  ASSERT_EQ(stocks->size(), sample().size());
  // The old name in the held array shows that the swap brought in new entry objects; reusing the
  // old ones would have renamed what a screen is showing.
  EXPECT_EQ((*stocks)[0]->stkName, "浦发银行");
}

TEST_F(StockPoolTest, EmptyOrUnstoredTableKeepsTheRefreshDue) {
  auto pool = _HQStockPool_::init();
  pool->upadateStkPoll(sample());
  auto before = pool->getStocksInPool();
  // Five seconds past the limit, so the table is due and any stamp written by mistake would turn
  // needUpdate back to false.
  clock->advance(_HQStockPool_::kStockMaxAge + 5);
  ASSERT_TRUE(pool->needUpdate());

  // An empty reply is no table: nothing changes, the refresh stays due.
  pool->upadateStkPoll({});
  // Compares the array pointers, not the contents: an empty reply must not even swap in an equal
  // copy.
  EXPECT_EQ(pool->getStocksInPool(), before);
  EXPECT_EQ(stamp(), kNow);
  EXPECT_TRUE(pool->needUpdate());

  // A write that fails half-way leaves the whole table as it was and no
  // stamp; the received entries still show until the next start.
  ASSERT_TRUE(HQPoolDB::session()->updateSql(
      "CREATE TRIGGER full_disk BEFORE INSERT ON hq_stk_base WHEN NEW.stk_code = '000002' "
      "BEGIN SELECT RAISE(ABORT, 'disk full'); END"));
  // Has to exist before the failing write, or the message would be logged uncaught.
  hqtest::LogCapture log;
  // The order matters: SH:600000 is accepted first and SZ:000002 then hits the trigger, so the old
  // name of SH:600000 in the database proves that a write already made was undone.
  std::vector<_HQ_stock_base> next = {entry("SH", "600000", "改名", "GM"), entry("SZ", "000002", "万科A", "WKA", "2")};
  pool->upadateStkPoll(next);
  EXPECT_EQ(log.count("save行情码表更新失败！"), 1u);
  EXPECT_EQ(keys(*pool->getStocksInPool()), keys(next));
  EXPECT_EQ(stamp(), kNow);
  EXPECT_TRUE(pool->needUpdate());
  auto stored = HQPoolDB::getStkBaseFromDB();
  EXPECT_EQ(keys(stored), keys(sample()));
  EXPECT_EQ(stored[0].stkName, "浦发银行") << "rolled back";
}

TEST_F(StockPoolTest, TableIsLoadedOnceAndSharedByEveryPool) {
  // Written to the database directly, past the pool, so the shared array is still empty and the
  // first getStocksInPool has to load it.
  ASSERT_TRUE(HQPoolDB::saveStkBases(sample()));
  favour("HK", "00005");
  auto first = _HQStockPool_::init();
  auto second = _HQStockPool_::initWithDelegate({});
  auto stocks = first->getStocksInPool();
  ASSERT_EQ(stocks->size(), sample().size());
  // Pointer equality: two pools with equal but separate arrays would fail here, and a mark changed
  // through one would not show through the other.
  EXPECT_EQ(second->getStocksInPool(), stocks) << "one shared array";
  std::vector<std::string> marks;
  for (const auto& s : *stocks) marks.push_back(s->onFocus);
  EXPECT_EQ(marks, (std::vector<std::string>{"0", "0", "1", "0", "0", "0", "0", "0"}));
  // This lookup loads nothing and takes the marks as they stand, so it depends on the
  // getStocksInPool call above having filled and marked the array.
  EXPECT_EQ(_HQStockPool_::getFocusStks(), std::vector<std::string>{"HK:00005"});

  // A new row in the database is not read while the array has entries.
  HQPoolDB::saveStkBases({entry("SH", "688981", "中芯国际", "ZXGJ")});
  EXPECT_EQ(first->getStocksInPool()->size(), sample().size());
}

TEST_F(StockPoolTest, FavouriteMarksFollowTheStoreExactly) {
  auto pool = _HQStockPool_::init();
  std::vector<_HQ_stock_base> table = sample();
  // "SZ:00000" is also a prefix of "SZ:000001", so looking for a key inside the joined favourites
  // text would mark this entry wrongly; keys must match whole. It lands at index 8, after the
  // eight sample rows.
  table.push_back(entry("SZ", "00000", "短码", "DM"));              // a prefix of SZ:000001's code
  table.push_back(entry("SZ", "000001", "平安银行", "PAYH", "2"));  // listed twice
  pool->upadateStkPoll(table);
  // Added after the table was taken in, so the marks checked below can only come from the refresh
  // done by getStocksInPool.
  favour("SZ", "000001");

  auto stocks = pool->getStocksInPool();
  std::vector<std::string> marked;
  for (const auto& s : *stocks) {
    if (s->isOnFocus()) marked.push_back(s->market + ":" + s->stkCode);
  }
  EXPECT_EQ(marked, (std::vector<std::string>{"SZ:000001", "SZ:000001"}));
  EXPECT_EQ((*stocks)[8]->onFocus, "0") << "SZ:00000 is no favourite";

  // The screens' toggle, then the next read.
  auto pufa = pool->getStockByStkCode("600000", "SH");
  ASSERT_TRUE(pufa);
  // One toggle switches a mark on and the other switches one off, so the next read has to clear
  // marks as well as set them.
  HQStockFocus::changeFocus(*pufa);
  auto ping = pool->getStockByStkCode("000001", "SZ");
  HQStockFocus::changeFocus(*ping);
  // Called for its effect alone: it sets the marks again from the favourites store on the same
  // entry objects, which pufa and ping still point to.
  pool->getStocksInPool();
  EXPECT_EQ(pufa->onFocus, "1");
  EXPECT_EQ(ping->onFocus, "0");
  EXPECT_EQ(pool->getChoosedStks(), "SH:600000");
  EXPECT_EQ(_HQStockPool_::getFocusStks(), std::vector<std::string>{"SH:600000"});
}

TEST_F(StockPoolTest, SearchMatchesCodeNameAndPinyinWithHongKongFirst) {
  auto pool = _HQStockPool_::init();
  pool->upadateStkPoll(sample());
  struct Case {
    const char* word;
    std::vector<std::string> found;
  };
  // For "60" the matches in table order are SH:600000, SH:601318, HK:06060, SZ:002600. The Hong
  // Kong entry is exchanged with the first one, which gives HK:06060, SH:601318, SH:600000,
  // SZ:002600; the two Shanghai entries thus end up in reverse order.
  const Case cases[] = {
      // code or name contains it; Hong Kong entries first
      {"60", {"HK:06060", "SH:601318", "SH:600000", "SZ:002600"}},
      {"6000", {"SH:600000"}},
      // pinyin in capitals, never for Hong Kong (06060 has PAZX)
      {"pa", {"SZ:000001", "SH:601318"}},
      {"PA", {"SZ:000001", "SH:601318"}},
      {"dfc", {"SZ:300059"}},
      // names: a substring anywhere
      {"银行", {"SH:600000", "SZ:000001"}},
      {"控股", {"HK:00005"}},
      {"平安", {"SZ:000001", "SH:601318"}},
      {"000001", {"SZ:000001", "SH:000001"}},
      {"", {}},
      {"XYZ", {}},
  };
  for (const Case& c : cases) EXPECT_EQ(keys(pool->findStocksByWord(c.word)), c.found) << c.word;
  // A word with a NUL in it never matches across two entries' codes.
  EXPECT_TRUE(pool->findStocksByWord(std::string("0\0", 2) + "0").empty());
}

// Guards any reuse of an earlier result. Going back from "6000" to "600" must bring SZ:002600
// back, which "6000" does not match; a search that only narrowed the last result would lose it.
TEST_F(StockPoolTest, TypingOnFindsWhatAFreshSearchFinds) {
  auto pool = _HQStockPool_::init();
  std::vector<_HQ_stock_base> table = sample();
  table.push_back(entry("SH", "600036", "招商银行", "ZSYH"));
  table.push_back(entry("SZ", "000002", "万科A", "WKA", "2"));
  table.push_back(entry("HK", "00700", "腾讯控股", "TXKG", "-2"));
  pool->upadateStkPoll(table);
  // Each word is searched right after the one before it (typing on, or
  // deleting back), then again on a freshly loaded table with no history.
  const std::string words[] = {"6",
                               "60",
                               "600",
                               "6000",
                               "600",
                               "60",
                               "0",
                               "00",
                               "000",
                               "0000",
                               "00007",
                               "p",
                               "pa",
                               "pay",
                               "pa",
                               "z",
                               "zs",
                               "zsy",
                               "zsyh",
                               "a",
                               "a0",
                               "A",
                               "银",
                               "银行",
                               "平",
                               "平安",
                               "xy",
                               "k",
                               "kg",
                               "控",
                               std::string("0\0", 2) + "0"};
  for (const std::string& word : words) {
    std::vector<std::string> typedOn = keys(pool->findStocksByWord(word));
    // Drops the array and with it the search history, so the second search runs on a table loaded
    // from the database. That search is then the history for the next word, which follows it
    // without a reset.
    _HQStockPool_::resetShared();
    EXPECT_EQ(typedOn, keys(pool->findStocksByWord(word))) << word;
  }
}

TEST_F(StockPoolTest, HongKongEntriesAreExchangedToTheFront) {
  auto list = [](std::vector<std::pair<std::string, std::string>> items) {
    Stocks stocks;
    for (auto& [market, code] : items) stocks.push_back(std::make_shared<_HQ_stock_base>(entry(market, code, code)));
    return stocks;
  };
  // HK:3 changes places with SH:1, giving 3 2 1 4 5, then HK:5 with SZ:2, giving 3 5 1 4 2. The
  // Hong Kong entries keep their order but the others need not.
  Stocks mixed = list({{"SH", "1"}, {"SZ", "2"}, {"HK", "3"}, {"SH", "4"}, {"HK", "5"}});
  Stocks& sorted = _HQStockPool_::sortArrayByMarket(mixed);
  EXPECT_EQ(&sorted, &mixed);
  EXPECT_EQ(keys(mixed), (std::vector<std::string>{"HK:3", "HK:5", "SH:1", "SH:4", "SZ:2"}));

  // A stable partition would give C, A, B; the exchange gives C, B, A, so replacing the algorithm
  // with a stable one changes what users see.
  Stocks three = list({{"SH", "A"}, {"SZ", "B"}, {"HK", "C"}});
  EXPECT_EQ(keys(_HQStockPool_::sortArrayByMarket(three)), (std::vector<std::string>{"HK:C", "SZ:B", "SH:A"}));
  Stocks none;
  EXPECT_TRUE(_HQStockPool_::sortArrayByMarket(none).empty());
}

TEST_F(StockPoolTest, LimitedSearchKeepsTableOrderAndTestsEveryPinyin) {
  auto pool = _HQStockPool_::init();
  std::vector<_HQ_stock_base> table;
  // Every third entry is of Hong Kong, starting with 600100, so a result with Hong Kong moved to
  // the front would differ from table order. The codes run from 600100 to 600111 and contain
  // "6001" in all twelve cases.
  for (int i = 0; i < 12; ++i) table.push_back(entry(i % 3 ? "SH" : "HK", std::to_string(600100 + i), "股票"));
  table.push_back(entry("HK", "09988", "阿里巴巴", "ALBB", "-2"));
  pool->upadateStkPoll(table);

  EXPECT_EQ(keys(pool->findStocksByWordLimit("6001", 3)),
            (std::vector<std::string>{"HK:600100", "SH:600101", "SH:600102"}));
  // Zero means no matches, not no limit; only a negative limit lifts it, as the next line shows
  // with all twelve.
  EXPECT_TRUE(pool->findStocksByWordLimit("6001", 0).empty());
  EXPECT_EQ(pool->findStocksByWordLimit("6001", -1).size(), 12u);
  EXPECT_EQ(pool->findStocksByWordLimit("6001", 50).size(), 12u);
  // The same word finds the Hong Kong entry here and nothing in findStocksByWord, because only the
  // latter skips pinyin for Hong Kong.
  EXPECT_EQ(keys(pool->findStocksByWordLimit("albb", 5)), std::vector<std::string>{"HK:09988"});
  EXPECT_TRUE(pool->findStocksByWord("albb").empty());
  EXPECT_TRUE(pool->findStocksByWordLimit("", -1).empty());
}

TEST_F(StockPoolTest, LookupByCodeAndMarket) {
  auto pool = _HQStockPool_::init();
  EXPECT_EQ(_HQStockPool_::getStockByStkCodeMarket("600000", "SH"), nullptr) << "nothing loaded";
  ASSERT_TRUE(HQPoolDB::saveStkBases(sample()));
  EXPECT_EQ(_HQStockPool_::getStockByStkCodeMarket("600000", "SH"), nullptr) << "the class lookup loads nothing";

  // The member lookup goes through getStocksInPool and so loads the table; after it the class
  // lookup finds the very same object.
  auto index = pool->getStockByStkCode("000001", "SH");
  ASSERT_TRUE(index);
  EXPECT_EQ(index->stkName, "上证指数");
  EXPECT_EQ(pool->getStockByStkCode("000001", "SZ")->stkName, "平安银行");
  EXPECT_EQ(pool->getStockByStkCode("000001", "HK"), nullptr);
  EXPECT_EQ(_HQStockPool_::getStockByStkCodeMarket("000001", "SH"), index);
}

TEST_F(StockPoolTest, TextsAreStoredVerbatimNeverRunAsSql) {
  const std::string code = "600000'; DROP TABLE hq_stk_base;--";
  const std::string name = "名\"称' OR '1'='1";
  auto pool = _HQStockPool_::init();
  pool->upadateStkPoll({entry("SH", code, name, "X'Y"), entry("SH", "600001", "邯郸钢铁", "HDGT")});
  // Forces the texts to be read back from the database. Without it the checks would see the array
  // kept in memory and prove nothing about storage.
  _HQStockPool_::resetShared();

  auto stocks = pool->getStocksInPool();
  ASSERT_EQ(stocks->size(), 2u) << "the table is still there";
  EXPECT_EQ((*stocks)[0]->stkCode, code);
  EXPECT_EQ((*stocks)[0]->stkName, name);
  EXPECT_EQ((*stocks)[0]->pinyin, "X'Y");
  EXPECT_EQ(keys(pool->findStocksByWord("'; DROP")), std::vector<std::string>{"SH:" + code});
  EXPECT_EQ(pool->getStockByStkCode(code, "SH"), (*stocks)[0]);

  _HQ_bk_base sector;
  sector.bkCode = "BK' OR '1'='1";
  sector.bkName = "x";
  sector.bkType = "1";
  pool->hqDataServiceSucBkBaseInfoData(true, {sector}, "");
  auto sectors = pool->getBKBaseInPool();
  ASSERT_EQ(sectors->size(), 1u);
  EXPECT_EQ((*sectors)[0]->bkCode, sector.bkCode);
}

TEST_F(StockPoolTest, ReplyOffTheMainThreadIsSwappedOnTheMainThread) {
  ASSERT_TRUE(HQPoolDB::saveStkBases(sample()));
  auto delegate = std::make_shared<PoolDelegate>();
  auto pool = _HQStockPool_::initWithDelegate(delegate);
  auto before = pool->getStocksInPool();

  auto queue = pf::DispatchQueue::makeConcurrent("hq_price_poll_cache");
  std::vector<_HQ_stock_base> next = {entry("SH", "688981", "中芯国际", "ZXGJ")};
  // barrierSync keeps the main thread waiting until the callback returns, so the swap left for the
  // main loop cannot have run yet and the state in between can be checked.
  queue->barrierSync([&] { pool->hqDataServiceSucPoolData(true, next, ""); });
  // Stored already, but the screens' array is untouched until the main
  // loop takes the new one.
  EXPECT_EQ(HQPoolDB::getStkBaseFromDB().size(), 9u);
  EXPECT_EQ(pool->getStocksInPool(), before);
  // The rows are committed but the stamp waits for the main-thread step along with the swap and
  // the delegate call, so all three become visible together in the drain below.
  EXPECT_FALSE(stamp());
  EXPECT_EQ(delegate->stockUpdates, 0);

  pf::RunLoop::main().drain();
  EXPECT_EQ(keys(*pool->getStocksInPool()), keys(next));
  EXPECT_EQ(stamp(), kNow);
  EXPECT_EQ(delegate->stockUpdates, 1);
  EXPECT_TRUE(delegate->onMain);

  // A failed reply changes nothing but is still reported.
  hqtest::LogCapture log;
  // Having an error text does not stop the notification: the count goes to 2 so that a waiting
  // screen learns the request is over, while the table stays.
  queue->barrierSync([&] { pool->hqDataServiceSucPoolData(false, {}, "超时"); });
  pf::RunLoop::main().drain();
  EXPECT_EQ(log.count("连接池请求数据失败！[超时]"), 1u);
  EXPECT_EQ(keys(*pool->getStocksInPool()), keys(next));
  EXPECT_EQ(delegate->stockUpdates, 2);

  // A pool that is gone is not called; the table still arrives.
  std::weak_ptr<_HQStockPool_> gone = pool;
  // A second owner keeps the pool alive for the callback. Once both are released, gone.expired()
  // shows that the work waiting on the main loop does not own the pool.
  auto held = pool;
  pool.reset();
  queue->barrierSync([&] { held->hqDataServiceSucPoolData(true, sample(), ""); });
  held.reset();
  EXPECT_TRUE(gone.expired());
  pf::RunLoop::main().drain();
  EXPECT_EQ(delegate->stockUpdates, 2);
  // A new pool sees the table because the array belongs to the process, not to the pool that
  // received the reply.
  EXPECT_EQ(_HQStockPool_::init()->getStocksInPool()->size(), sample().size());
}

_HQ_bk_base sector(const std::string& code, const std::string& name, const std::string& type, float price = 1000) {
  _HQ_bk_base s;
  s.bkCode = code;
  s.bkName = name;
  s.bkType = type;
  s.lastPri = price;
  s.stkList = code + "-members";
  return s;
}

TEST_F(StockPoolTest, SectorReplyUpdatesStoredSectorsAndStampsOnlyWhenStored) {
  auto delegate = std::make_shared<PoolDelegate>();
  auto pool = _HQStockPool_::initWithDelegate(delegate);
  pool->hqDataServiceSucBkBaseInfoData(true, {sector("BK01", "银行", "1"), sector("BK02", "新能源", "2")}, "");
  EXPECT_EQ(stamp(_HQStockPool_::kBKBaseLastUpdateKey), kNow);
  EXPECT_EQ(delegate->sectorUpdates, 1);

  auto sectors = pool->getBKBaseInPool();
  ASSERT_EQ(sectors->size(), 2u);
  // Finds the entry only because getBKBaseInPool has just loaded the shared array; by itself this
  // lookup reads nothing from the database.
  auto bank = _HQStockPool_::getBKBaseByCode("BK01");
  ASSERT_TRUE(bank);
  bank->changeFocus();  // stored at once
  EXPECT_EQ(pool->getChoosedBks(), "BK01");
  EXPECT_EQ(_HQStockPool_::getFocusBK(), std::vector<std::string>{"BK01"});

  // A later reply updates the stored entry and keeps its mark; the shared
  // array stays as it was loaded.
  clock->advance(100);
  // BK01 is known and BK03 is new, so after BK02 from the first reply the store holds three
  // sectors. BK01 keeps its first place although it was updated.
  pool->hqDataServiceSucBkBaseInfoData(true, {sector("BK01", "银行业", "1", 1200), sector("BK03", "上海", "3")}, "");
  EXPECT_EQ(stamp(_HQStockPool_::kBKBaseLastUpdateKey), kNow + 100);
  // Unlike a stock reply, a sector reply does not swap the shared array, so new values appear only
  // after the array is emptied and loaded again.
  EXPECT_EQ(pool->getBKBaseInPool(), sectors);
  _HQStockPool_::resetShared();
  auto reloaded = pool->getBKBaseInPool();
  ASSERT_EQ(reloaded->size(), 3u);
  EXPECT_EQ((*reloaded)[0]->bkName, "银行业");
  EXPECT_EQ((*reloaded)[0]->lastPri, 1200.0f);
  EXPECT_EQ((*reloaded)[0]->stkList, "BK01-members");
  EXPECT_TRUE((*reloaded)[0]->isOnFocus());
  EXPECT_EQ((*reloaded)[2]->bkCode, "BK03");

  // Failed, empty and unstorable replies leave the stamp and the stored
  // entries as they were, and are still reported.
  clock->advance(100);
  hqtest::LogCapture log;
  pool->hqDataServiceSucBkBaseInfoData(false, {}, "断网");
  pool->hqDataServiceSucBkBaseInfoData(true, {}, "");
  ASSERT_TRUE(HQPoolDB::session()->updateSql(
      "CREATE TRIGGER full_disk BEFORE INSERT ON hq_bk_base BEGIN SELECT RAISE(ABORT, 'disk full'); END"));
  // BK04 is new and cannot be inserted, so the renaming of BK01 in the same reply must not survive
  // either.
  pool->hqDataServiceSucBkBaseInfoData(true, {sector("BK01", "改名", "1"), sector("BK04", "北京", "3")}, "");
  EXPECT_EQ(log.count("板块池池请求数据失败！[断网]"), 1u);
  EXPECT_EQ(stamp(_HQStockPool_::kBKBaseLastUpdateKey), kNow + 100);
  // Two earlier replies plus the failed, the empty and the unstorable one make five notifications,
  // although only the first two moved the stamp.
  EXPECT_EQ(delegate->sectorUpdates, 5);
  EXPECT_EQ(HQPoolDB::session()->queryString("SELECT bk_name FROM hq_bk_base WHERE bk_code='BK01'"), "银行业")
      << "all or nothing";
}

TEST_F(StockPoolTest, IndustrySectorsByPage) {
  auto pool = _HQStockPool_::init();
  std::vector<_HQ_bk_base> received;
  for (int i = 1; i <= 40; ++i) {
    // Each multiple of 4 gets type "2", which leaves 3 industries in every 4 sectors and 30 in 40.
    // The first 15 industries therefore end before BK20, and page 2 starts at BK21.
    received.push_back(sector(pf::format("BK%02d", i), "行业", i % 4 ? "1" : "2"));  // 30 industries
  }
  pool->hqDataServiceSucBkBaseInfoData(true, received, "");
  auto codes = [](const _HQStockPool_::Sectors& sectors) {
    std::vector<std::string> out;
    for (const auto& s : sectors) out.push_back(s->bkCode);
    return out;
  };
  auto page2 = pool->getHYArrFromBKOnPage(2);
  ASSERT_EQ(page2.size(), 15u);
  EXPECT_EQ(page2.front()->bkCode, "BK21") << "the 16th industry";
  EXPECT_EQ(page2.back()->bkCode, "BK39") << "the 30th industry";
  // 30 industries fill exactly two pages of 15, so page 3 is empty and not a repeat of the last
  // page.
  EXPECT_EQ(pool->getHYArrFromBKOnPage(3).size(), 0u);
  // A page below 1 gives the first page, so a caller counting from 0 sees page 1 twice and misses
  // nothing.
  EXPECT_EQ(codes(pool->getHYArrFromBKOnPage(0)), codes(pool->getHYArrFromBKOnPage(1)));
  EXPECT_EQ(pool->getHYArrFromBK().size(), 30u);
  EXPECT_EQ(pool->getBKBaseInPool()->size(), 40u);
}

}  // namespace hq_stock_pool_test
