/*
 * Checks the quote list cache against a real database: what a write stores, what it replaces and
 * what a reader can see meanwhile. The fixture makes a new cache for each test but does not delete
 * rows, so tests pick their own groups or clear them first. Lists mostly go in through a helper
 * that queues the write and waits for it, and come back through queryHQ, or through plain SQL
 * where the stored columns matter. Two tests go further: one makes an insert fail inside SQLite to
 * check the rollback, the other lets threads write while the main thread reads.
 */
#include "quotes/data/PriceCach.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <set>
#include <thread>

#include "platform/foundation/Clock.h"
#include "platform/foundation/DateTime.h"
#include "platform/foundation/Files.h"
#include "platform/foundation/Folders.h"
#include "platform/foundation/Log.h"
#include "quotes/data/HQTestSupport.h"
#include "store/VXSqlDBManager.h"

namespace price_cach_test {

// A fresh cache over Documents/HQ.sqlite of the test's home.
class PriceCachTest : public testing::Test {
 protected:
  void SetUp() override {
    VXSqlDBManager::shareInstance()->clearAllCacheDB();
    PriceCach::resetInstance();
    cache = PriceCach::instance();
  }
  // The session cache switch belongs to the shared manager and outlives a test. It is set back to
  // true because the transaction test ends its loop with it off, which would otherwise carry over
  // to later tests.
  void TearDown() override {
    PriceCach::resetInstance();
    VXSqlDBManager::shareInstance()->isUseDBCache(true);
    VXSqlDBManager::shareInstance()->clearAllCacheDB();
  }

  // Fills only the five fields the tests look at; the price is a float, so it passes through the
  // "%f" text on its way to the table.
  static std::shared_ptr<HQNormalBean> bond(const std::string& code, float price) {
    auto bean = std::make_shared<HQNormalBean>();
    bean->setStkCode(code);
    bean->setStkName("债" + code);
    bean->setMarket("SH");
    bean->setType("6");
    bean->setCurPri(price);
    return bean;
  }
  // cachHQ only queues the write, so without waitIdle a following read could still find the old
  // list.
  void write(PriceCach::Beans list, int32_t selectType, int32_t group) {
    cache->cachHQ(std::move(list), selectType, group);
    cache->queue()->waitIdle();
  }
  std::vector<std::string> codes(int32_t selectType, int32_t group) {
    std::vector<std::string> out;
    for (const auto& bean : cache->queryHQ(selectType, group)) out.push_back(bean->stkCode());
    return out;
  }

  std::shared_ptr<PriceCach> cache;
};

TEST_F(PriceCachTest, ReplacesAListKeepingTheWrittenOrder) {
  EXPECT_EQ(cache->queue()->label(), "hq_price_cache");
  EXPECT_TRUE(pf::files::exists(pf::files::join(pf::Folders::documents(), "HQ.sqlite")));

  write({bond("019001", 10.123456f), bond("019002", 99.5f), bond("019003", 0.001f)}, 2, 3);
  auto beans = cache->queryHQ(2, 3);
  ASSERT_EQ(beans.size(), 3u);
  EXPECT_EQ(codes(2, 3), (std::vector<std::string>{"019001", "019002", "019003"}));
  // Exact equality holds although the price was stored as text: floats near 10 lie about
  // 0.00000095 apart, so the six decimals of "10.123456" lead back to the same float.
  EXPECT_EQ(beans[0]->curPri(), 10.123456f);
  EXPECT_EQ(beans[0]->getStringWithKey("curpri"), "10.123456") << "figures are stored as %f texts";
  EXPECT_EQ(beans[0]->stkName(), "债019001");
  EXPECT_EQ(beans[0]->type(), "6");

  // One row over three shows that the old list is deleted, not merged: a write that only added or
  // updated rows would leave 019001 to 019003 behind.
  write({bond("019009", 1)}, 2, 3);
  EXPECT_EQ(codes(2, 3), (std::vector<std::string>{"019009"}));
  write({}, 2, 3);
  EXPECT_EQ(codes(2, 3), (std::vector<std::string>{"019009"})) << "an empty list leaves the cached one";
  EXPECT_TRUE(codes(2, 2).empty()) << "other groups are untouched";

  ASSERT_TRUE(cache->deleteCachSelectType(2, 3));
  EXPECT_TRUE(codes(2, 3).empty());
}

// Empty groups answer an empty list for every select type; the "nil"
// placeholder of old is gone.
TEST_F(PriceCachTest, EmptyGroupsAndGroupsWithoutAWriter) {
  EXPECT_TRUE(cache->queryHQ(0, 0).empty());
  EXPECT_TRUE(cache->queryHQ(1, 0).empty());
  EXPECT_TRUE(cache->queryHQ(2, 1).empty());

  // InsertObj puts these rows in directly, because cachHQ has no writer that could fill group 0/5
  // or select type 7.
  ASSERT_TRUE(cache->InsertObj({"stkCode", "selectType", "groupPosition"}, {"old", "0", "5"}));
  ASSERT_TRUE(cache->InsertObj({"stkCode", "selectType", "groupPosition"}, {"old", "7", "0"}));
  ASSERT_EQ(codes(0, 5).size(), 1u);
  write({bond("1", 1)}, 0, 5);
  EXPECT_TRUE(codes(0, 5).empty()) << "money-flow groups have no writer: the old rows go, none come";
  write({bond("1", 1)}, 7, 0);
  EXPECT_TRUE(codes(7, 0).empty());

  EXPECT_EQ(cache->InsertObj({"stkCode", "market"}, {"1"}).code, 21) << "unequal lists are refused";
  // The empty column name is dropped together with its value, so "SH" still lands in market; if
  // only the name went, the pairs would shift and the query below would find no row.
  ASSERT_TRUE(cache->InsertObj({"stkCode", "", "market"}, {" ", "skipped", "SH"}));
  auto row = cache->sqliteUtil()->queryMap("select stkCode, market from t_pricelist_info where market = 'SH'");
  ASSERT_TRUE(row.has_value());
  EXPECT_EQ(row->at("stkcode"), "") << "a blank value is stored as the empty text";
}

TEST_F(PriceCachTest, EachSelectTypeAndGroupWritesItsColumns) {
  // One bean carries a value for every column expected below, so the filled columns depend on the
  // writer and not on the bean. The keys marketcode, flowsmoney, changerper and _dayyield are in
  // no expected set, so a writer that stored one of them would fail the comparison.
  auto bean = std::make_shared<HQNormalBean>();
  for (const char* key : {"stkcode", "stkname", "market", "type", "stkmarket", "stkflag", "stkdate", "bkname", "bkcode",
                          "markettype", "stockname", "stockcode", "marketcode"}) {
    bean->setString(std::string("v"), key);
  }
  for (const char* key : {"curpri", "change", "changeper", "huanshou", "_upaccumulativetotal", "lastendpri", "stkprice",
                          "stkttm", "stkissuevol", "stkonline_vol", "stkraise_funds", "stkonline_unit", "stkmaxonline",
                          "uplift", "stockuplift", "stockprice", "flowsmoney", "changerper", "_dayyield"}) {
    bean->setFloat(1.5f, key);
  }
  // These columns are not part of a writer's own set and are left out of the comparison;
  // selecttype and groupposition are checked by value further down.
  const std::set<std::string> stamps = {"id", "selecttype", "groupposition", "updatedate", "updatetime"};
  struct Case {
    int32_t selectType, group;
    std::set<std::string> columns;
  };
  const Case cases[] = {
      {0,
       2,
       {"stkcode", "stkname", "market", "lastendpri", "type", "curpri", "change", "changeper", "huanshou",
        "_upaccumulativetotal"}},
      {0,
       4,
       {"bkname", "bkcode", "markettype", "lastendpri", "uplift", "stockname", "stockcode", "stockuplift",
        "stockprice"}},
      {1,
       0,
       {"stkcode", "stkname", "market", "stkflag", "stkdate", "stkprice", "stkttm", "stkissuevol", "stkonline_vol",
        "stkraise_funds", "stkonline_unit", "stkmaxonline"}},
      {1,
       1,
       {"stkcode", "stkname", "market", "stkmarket", "lastendpri", "stkflag", "type", "curpri", "change", "changeper",
        "_upaccumulativetotal"}},
      {2, 0, {"stkcode", "stkname", "market", "lastendpri", "type", "curpri", "change", "changeper"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.selectType << "/" << c.group);
    write({bean}, c.selectType, c.group);
    auto rows = cache->sqliteUtil()->query("select * from t_pricelist_info where selectType = ? and groupPosition = ?",
                                           {std::to_string(c.selectType), std::to_string(c.group)});
    ASSERT_TRUE(rows && rows->size() == 1u);
    std::set<std::string> filled;
    for (const auto& [column, value] : rows->front()) {
      if (!value.empty() && !stamps.count(column)) filled.insert(column);
    }
    // Comparing whole sets catches a column too many as well as one missing.
    EXPECT_EQ(filled, c.columns);
    EXPECT_EQ(rows->front().at("selecttype"), std::to_string(c.selectType));
    EXPECT_EQ(rows->front().at("groupposition"), std::to_string(c.group));
  }
}

// A number the quote did not have is stored as none and reads back missing
// (the list shows "--" until the next reply), never as 0.
TEST_F(PriceCachTest, AMissingNumberReadsBackMissing) {
  const float missing = std::numeric_limits<float>::quiet_NaN();
  auto quoted = bond("019547", 101.5f);
  quoted->setChange(missing);
  auto unquoted = bond("019548", missing);
  write({quoted, unquoted}, 2, 0);
  auto beans = cache->queryHQ(2, 0);
  ASSERT_EQ(beans.size(), 2u);
  EXPECT_FLOAT_EQ(beans[0]->curPri(), 101.5f);
  // NaN compares unequal even to itself, hence isnan. The same bean keeps its price of 101.5, so a
  // missing figure is handled by itself and does not blank the row.
  EXPECT_TRUE(std::isnan(beans[0]->change()));
  EXPECT_TRUE(std::isnan(beans[1]->curPri()));
}

// A list write is one transaction on one connection, whether the cache's
// template shares the database's session or opens one per call: the list is
// written whole, and a row that fails takes the whole write back.
TEST_F(PriceCachTest, AListWriteIsOneTransactionWithOrWithoutTheSessionCache) {
  for (bool useCache : {true, false}) {
    SCOPED_TRACE(useCache ? "session cache on" : "session cache off");
    // The old cache and the cached connections go before the switch is changed, and the new cache
    // is made after it, so that this round runs under its own setting.
    PriceCach::resetInstance();
    VXSqlDBManager::shareInstance()->clearAllCacheDB();
    VXSqlDBManager::shareInstance()->isUseDBCache(useCache);
    cache = PriceCach::instance();
    // The second round finds the two rows of the first still in the file; without this delete the
    // check after the write would pass even if nothing had been written.
    ASSERT_TRUE(cache->deleteCachSelectType(2, 0));

    write({bond("019001", 1), bond("019002", 2)}, 2, 0);
    EXPECT_EQ(codes(2, 0), (std::vector<std::string>{"019001", "019002"}));

    // raise(abort) undoes only the failing insert and leaves the transaction open, so bringing
    // back the old list depends on the cache rolling back its own transaction.
    ASSERT_TRUE(cache->sqliteUtil()->updateSql(
        "create trigger refuse_bad before insert on t_pricelist_info when new.stkCode = 'bad' "
        "begin select raise(abort, 'refused'); end"));
    hqtest::LogCapture log;
    // The good row comes first on purpose: when "bad" fails, the old list has been deleted and
    // 019003 inserted, and both steps must be undone.
    write({bond("019003", 3), bond("bad", 4)}, 2, 0);
    EXPECT_EQ(codes(2, 0), (std::vector<std::string>{"019001", "019002"})) << "the old list stays whole";
    EXPECT_EQ(log.count("行情列表缓存写入失败[2,0]"), 1u);
    // A trigger is stored in the database file, so one left behind would make the create statement
    // of the next round fail.
    ASSERT_TRUE(cache->sqliteUtil()->updateSql("drop trigger refuse_bad"));
  }
}

// The stamp uses the calendar year: on 30 December 2024 a week-based year
// would already read 2025.
TEST_F(PriceCachTest, StampsUseTheCalendarYear) {
  // The hour 9 and second 7 also check the zero padding: they must come out as "09" and "07".
  double date = pf::dateFromLocalComponents({2024, 12, 30, 9, 35, 7}).value();
  pf::installManualClock(date);
  write({bond("019001", 1)}, 2, 0);
  EXPECT_EQ(cache->updateDate(), "2024-12-30");
  EXPECT_EQ(cache->updateTime(), "09:35:07");
  auto beans = cache->queryHQ(2, 0);
  ASSERT_EQ(beans.size(), 1u);
  EXPECT_EQ(beans[0]->getStringWithKey("updatedate"), "2024-12-30");
  EXPECT_EQ(beans[0]->getStringWithKey("updatetime"), "09:35:07");
}

// Writers from many threads never interleave, and a reader never sees a
// list half replaced: every read holds exactly one writer's whole list.
TEST_F(PriceCachTest, WritesNeverInterleaveAndReadsSeeWholeLists) {
  std::vector<std::thread> writers;
  for (int w = 1; w <= 4; ++w) {
    writers.emplace_back([this, w] {
      for (int round = 0; round < 3; ++round) {
        PriceCach::Beans list;
        // The length and the codes both name the writer: writer 2 sends six rows, w2-0 to w2-5. A
        // mixture of two lists therefore shows up as a wrong count or a wrong code.
        for (int i = 0; i < w * 3; ++i) list.push_back(bond(pf::format("w%d-%d", w, i), 1));
        cache->cachHQ(std::move(list), 0, 1);
      }
    });
  }
  for (int read = 0; read < 100; ++read) {
    auto beans = cache->queryHQ(0, 1);
    // Reads start while the writers are still queuing, so an empty list may just mean that no
    // write has landed yet.
    if (beans.empty()) continue;
    // From "w3-0" this takes "w3", then 3, and so expects nine rows, w3-0 to w3-8, in that order.
    std::string writer = beans.front()->stkCode().substr(0, beans.front()->stkCode().find('-'));
    int w = std::stoi(writer.substr(1));
    ASSERT_EQ(beans.size(), static_cast<size_t>(w * 3)) << "read " << read;
    for (size_t i = 0; i < beans.size(); ++i) EXPECT_EQ(beans[i]->stkCode(), pf::format("%s-%zu", writer.c_str(), i));
  }
  // Joining comes before waitIdle, since a thread still running could queue another write after
  // the queue was found idle.
  for (auto& writer : writers) writer.join();
  cache->queue()->waitIdle();
  auto beans = cache->queryHQ(0, 1);
  ASSERT_FALSE(beans.empty());
  // Which writer comes last is not fixed, but the possible lengths 3, 6, 9 and 12 are all
  // multiples of three.
  EXPECT_EQ(beans.size() % 3, 0u);
}

}  // namespace price_cach_test
