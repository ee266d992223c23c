// The stock and sector pool against the demo quote server on 127.0.0.1: the
// start-up check that refreshes a due or empty pool, refreshes that fail
// (the old table kept, the refresh still due), the bundle's seed table, and
// the searches and lookups the quote screens make on a refreshed pool.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <set>

#include "VXLib/NETWORK/HttpCache.h"
#include "VXLib/NETWORK/HttpServiceFactory.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/Files.h"
#include "platform/foundation/Folders.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/net/HostTable.h"
#include "quotes/data/HQPoolDB.h"
#include "quotes/data/PriceChooseCach.h"
#include "quotes/data/_HQStockPool_.h"
#include "store/VXSqlDBManager.h"
#include "tools/demo_server/DemoEnvironment.h"
#include "tools/demo_server/DemoMarket.h"
#include "tools/demo_server/QuoteServer.h"

namespace stock_pool_test {

using demo::QuoteServer;
using Stocks = _HQStockPool_::Stocks;

// Both the application's clock and the server's start here, so stamps can be compared for equality
// instead of within a tolerance.
const double kMarketTime = *demo::DemoClock::parseChinaTime("2026-03-16 14:05:00");
constexpr const char* kPoolFunction = "20007";
constexpr const char* kSectorFunction = "20101";

// Stands in for the screen that owns the pool and counts its callbacks. The fields are atomic so
// that a call on a wrong thread is recorded cleanly, and allOnMain, once false, stays false.
class Owner : public _HQStockPoolDelegate {
 public:
  // Also called after a refresh that failed, which is why the tests can wait on this count for
  // failures as well as successes.
  void HQStockPoolDoneUpdate() override {
    ++stockUpdates;
    allOnMain = allOnMain && pf::RunLoop::main().isMainThread();
  }
  void HQStockPoolBKBaseDoneUpdate() override {
    ++sectorUpdates;
    allOnMain = allOnMain && pf::RunLoop::main().isMainThread();
  }
  std::atomic<int> stockUpdates{0};
  std::atomic<int> sectorUpdates{0};
  std::atomic<bool> allOnMain{true};
};

// Runs one pool against a demo quote server on a stopped clock. Tests start a refresh, wait for
// the owner's callback count to rise, then compare three places that must agree: the table in
// memory, the rows in the database and the stamp in the user defaults. Advancing appClock makes a
// table old, and faults set on the server make a refresh fail.
class StockPoolServerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    HttpCache::resetInstance();
    _HQStockPool_::resetShared();
    appClock = pf::installManualClock(kMarketTime);
    // The server's clock is fixed and does not follow appClock, so a test can age the pool's table
    // without moving the market's time.
    environment = std::make_unique<demo::DemoEnvironment>(11, demo::DemoClock::fixed(kMarketTime));
    QuoteServer::start(*environment);
    market = environment->market();
    quotes = environment->findServer(QuoteServer::kHost);
    pf::HostTable::shared().load(environment->hostsValue());
  }
  void TearDown() override {
    // The pool goes first and the request service next, so no request is left running when the
    // servers are destroyed below.
    pool.reset();
    HttpServiceFactory::killInstance();
    HttpCache::resetInstance();
    pf::HostTable::shared().remove(QuoteServer::kHost);
    pf::HostTable::shared().remove(QuoteServer::kServletHost);
    environment.reset();
    _HQStockPool_::resetShared();
    VXSqlDBManager::shareInstance()->clearAllCacheDB();
    PriceChooseCach::resetInstance();
  }

  // What the root controller does at start-up: refresh when the table is
  // due, else load it (which asks the server when the table is empty).
  void startUpCheck() {
    if (pool->needUpdate()) {
      pool->updateStocksInPool();
    } else {
      // The returned table is ignored here; the call is made for the loading it sets off.
      pool->getStocksInPool();
    }
  }
  // Waits for the total since the test began, not for n more, so callers pass 1, then 2, and so
  // on. Returns at once if the count is already reached, and false after 30 seconds.
  bool waitForStockUpdates(int n) {
    return pf::RunLoop::main().runUntil([&] { return owner->stockUpdates >= n; }, 30.0);
  }
  bool waitForSectorUpdates(int n) {
    return pf::RunLoop::main().runUntil([&] { return owner->sectorUpdates >= n; }, 30.0);
  }
  // Counts over the whole test, since the log is not cleared in between. Each comparison adds 0 or
  // 1.
  size_t requestsOf(const std::string& function) const {
    size_t n = 0;
    for (const auto& request : quotes->requests()) n += request.param("funcno") == function;
    return n;
  }
  // Empty when the table was never stamped, which the tests use to tell "failed" from "stored".
  static std::optional<double> stamp(const char* key = _HQStockPool_::kLastUpdateKey) {
    return pf::UserDefaults::standard().date(key);
  }
  // Asks the database directly, past the pool, to show what a later start would find.
  static int storedRows() { return HQPoolDB::session()->queryInt("SELECT count(*) FROM hq_stk_base"); }

  std::shared_ptr<pf::ManualClock> appClock;
  std::unique_ptr<demo::DemoEnvironment> environment;
  std::shared_ptr<demo::DemoMarket> market;
  demo::DemoHttpServer* quotes = nullptr;
  std::shared_ptr<Owner> owner = std::make_shared<Owner>();
  // Built together with the fixture, before SetUp runs, and declared after the owner because its
  // initializer uses it.
  std::shared_ptr<_HQStockPool_> pool = _HQStockPool_::initWithDelegate(owner);
};

TEST_F(StockPoolServerTest, RefreshesWhenDueAndOnlyThen) {
  // The pool starts out empty, so either branch of the check ends in a request.
  startUpCheck();
  ASSERT_TRUE(waitForStockUpdates(1));
  EXPECT_TRUE(owner->allOnMain);
  EXPECT_EQ(requestsOf(kPoolFunction), 1u);

  const auto& securities = market->securities();
  auto stocks = pool->getStocksInPool();
  // Equal sizes are required before the loop, which indexes both lists with one counter.
  ASSERT_EQ(stocks->size(), securities.size());
  for (size_t i = 0; i < securities.size(); ++i) {
    const auto& s = securities[i];
    const auto& e = *(*stocks)[i];
    ASSERT_EQ(e.market + ":" + e.stkCode, s.key()) << "reply order";
    EXPECT_EQ(e.stkName, s.name);
    // Hong Kong entries carry the fixed type "-2" and, as checked next, no pinyin. The others keep
    // the market's number as text, so type 2 is stored as "2".
    EXPECT_EQ(e.type, s.isHongKong() ? "-2" : std::to_string(s.type));
    EXPECT_EQ(e.pinyin, s.isHongKong() ? "" : s.pinyin);
  }
  EXPECT_EQ(storedRows(), static_cast<int>(securities.size()));
  EXPECT_EQ(stamp(), kMarketTime);
  EXPECT_FALSE(pool->needUpdate());

  // Up to 15 days later a start-up asks nothing: the table comes from the
  // database.
  appClock->advance(_HQStockPool_::kStockMaxAge);
  // A new pool has nothing in memory, so the table it returns below can come only from the
  // database.
  _HQStockPool_::resetShared();
  pool = _HQStockPool_::initWithDelegate(owner);
  startUpCheck();
  // Gives a request sent by mistake the chance to go out before the count is taken.
  pf::RunLoop::main().drain();
  EXPECT_EQ(requestsOf(kPoolFunction), 1u);
  EXPECT_EQ(pool->getStocksInPool()->size(), securities.size());

  // A second later the table is due and refreshed.
  appClock->advance(1);
  ASSERT_TRUE(pool->needUpdate());
  startUpCheck();
  ASSERT_TRUE(waitForStockUpdates(2));
  EXPECT_EQ(requestsOf(kPoolFunction), 2u);
  // The new stamp is the time of this refresh: the start, plus the full age, plus the one second.
  EXPECT_EQ(stamp(), kMarketTime + _HQStockPool_::kStockMaxAge + 1);
  EXPECT_EQ(storedRows(), static_cast<int>(securities.size()));
}

TEST_F(StockPoolServerTest, FailedRefreshKeepsTheOldTableAndStaysDue) {
  startUpCheck();
  ASSERT_TRUE(waitForStockUpdates(1));
  // Holds the table itself. The comparisons below are of pointers, so they show that the pool did
  // not swap it, even for an equal copy.
  auto before = pool->getStocksInPool();
  // Sixteen days, one more than the limit, so the table is due for the rest of the test.
  appClock->advance(16 * 24 * 3600);

  struct Failure {
    const char* what;
    demo::DemoFault fault;
  };
  const Failure failures[] = {
      {"status 500", demo::DemoFault::serverError()},
      {"not JSON", demo::DemoFault::notJson()},
      {"dropped", demo::DemoFault::drop()},
  };
  int updates = 1;
  for (const Failure& f : failures) {
    // The fault covers a single request, so each row uses up its own and the next starts with a
    // working server.
    quotes->fault(QuoteServer::kPath, kPoolFunction, f.fault.once());
    ASSERT_TRUE(pool->needUpdate()) << f.what;
    startUpCheck();
    // The owner hears of failures too: the count goes from 1 to 4 over the three rows. As the
    // clock stands still, no retry timed by the pool adds to it.
    ASSERT_TRUE(waitForStockUpdates(++updates)) << f.what;
    EXPECT_EQ(pool->getStocksInPool(), before) << f.what;
    EXPECT_EQ(storedRows(), static_cast<int>(before->size())) << f.what;
    EXPECT_EQ(stamp(), kMarketTime) << f.what;
    // The stamp did not move, so the table is as old as before and the next check asks again.
    EXPECT_TRUE(pool->needUpdate()) << f.what << ": retried at the next check";
  }

  // The next check after the server is back refreshes the table.
  startUpCheck();
  ASSERT_TRUE(waitForStockUpdates(++updates));
  // A successful refresh puts in a new table object, even though its content has the same size.
  EXPECT_NE(pool->getStocksInPool(), before);
  EXPECT_EQ(pool->getStocksInPool()->size(), before->size());
  EXPECT_EQ(stamp(), kMarketTime + 16 * 24 * 3600);
  EXPECT_FALSE(pool->needUpdate());
  EXPECT_TRUE(owner->allOnMain);
}

TEST_F(StockPoolServerTest, EmptyPoolAsksAgainAfterAFailedFirstRefresh) {
  quotes->fault(QuoteServer::kPath, kPoolFunction, demo::DemoFault::serverError().once());
  // The call returns the empty table at once and sends the request behind it; that request meets
  // the fault.
  EXPECT_TRUE(pool->getStocksInPool()->empty());
  ASSERT_TRUE(waitForStockUpdates(1));
  // This look is itself the second ask: an empty table makes the pool send another request.
  EXPECT_TRUE(pool->getStocksInPool()->empty()) << "asked again";
  EXPECT_FALSE(stamp());
  ASSERT_TRUE(waitForStockUpdates(2));
  EXPECT_EQ(requestsOf(kPoolFunction), 2u);
  EXPECT_EQ(pool->getStocksInPool()->size(), market->securities().size());
  EXPECT_EQ(stamp(), kMarketTime);

  // A pool without a request service never asks.
  _HQStockPool_::resetShared();
  // Empties the stored table as well, so the new pool finds nothing in memory or in the database
  // and would have a reason to ask.
  HQPoolDB::session()->updateSql("DELETE FROM hq_stk_base");
  EXPECT_TRUE(_HQStockPool_::init()->getStocksInPool()->empty());
  // No operation was even created, so there is nothing to wait for.
  EXPECT_EQ(HttpServiceFactory::shareInstance()->operationCount(), 0u);
}

// A due table whose refresh fails is asked for again by the pool itself,
// later after each failure in a row, until a table arrives; a garbled
// table is such a failure and never replaces the one the pool has.
TEST_F(StockPoolServerTest, ADueTableIsAskedAgainWithBackoffAndAGarbledOneNeverReplacesIt) {
  startUpCheck();
  ASSERT_TRUE(waitForStockUpdates(1));
  auto before = pool->getStocksInPool();
  const auto rowsBefore = storedRows();
  EXPECT_FALSE(pool->isRetryScheduled()) << "fresh: nothing to ask";
  appClock->advance(16 * 24 * 3600);
  // The first failing refresh happens at this time, and the retries are measured from it.
  const double due = pf::now();

  // Set without once(), so it spoils each stock table request until the faults are cleared.
  quotes->fault(QuoteServer::kPath, kPoolFunction, demo::DemoFault::garbage());
  startUpCheck();
  ASSERT_TRUE(waitForStockUpdates(2));
  EXPECT_EQ(pool->getStocksInPool(), before) << "the garbled table is no table";
  EXPECT_EQ(storedRows(), rowsBefore);
  // Looks for the code "--" in particular, so a garbled row that slipped in among the old ones
  // would be seen.
  EXPECT_EQ(HQPoolDB::session()->queryInt("SELECT count(*) FROM hq_stk_base WHERE stk_code='--'"), 0);
  EXPECT_EQ(stamp(), kMarketTime) << "and no fresh stamp";
  EXPECT_TRUE(pool->isRetryScheduled());

  // Asked again after 5 s, then after 10 s more, while the failures last.
  const double delays[] = {_HQStockPool_::kRetryFirstSeconds, 2 * _HQStockPool_::kRetryFirstSeconds};
  int updates = 2;
  for (double delay : delays) {
    const size_t asked = requestsOf(kPoolFunction);
    // Stops one second short, at 4 of 5 and then 9 of 10, to show that nothing is asked early. The
    // last second follows in the branches below.
    appClock->advance(delay - 1);
    pf::RunLoop::main().drain();
    EXPECT_EQ(requestsOf(kPoolFunction), asked) << "not before its time";
    // Both numbers come from the same array, so comparing them exactly is sound.
    if (delay != delays[1]) {
      appClock->advance(1);
      ASSERT_TRUE(waitForStockUpdates(++updates));
      EXPECT_EQ(requestsOf(kPoolFunction), asked + 1);
      EXPECT_EQ(pool->getStocksInPool(), before);
    } else {
      // Must come before the clock reaches the retry, or the last ask would fail like the others.
      quotes->clearFaults();  // the server is back for the last ask
      appClock->advance(1);
      ASSERT_TRUE(waitForStockUpdates(++updates));
    }
  }
  EXPECT_NE(pool->getStocksInPool(), before);
  EXPECT_EQ(pool->getStocksInPool()->size(), before->size());
  // Stamped with the time of the ask that succeeded: 15 seconds after the table was found due, not
  // the time of the first attempt.
  EXPECT_EQ(stamp(), due + delays[0] + delays[1]);
  EXPECT_FALSE(pool->isRetryScheduled()) << "fresh again: no more asking";
  appClock->advance(3600);
  pf::RunLoop::main().drain();
  // Four in all: the first load, the failures at 0 and 5 seconds, and the success at 15. The hour
  // that passed since added none.
  EXPECT_EQ(requestsOf(kPoolFunction), 4u);
}

TEST_F(StockPoolServerTest, BundleSeedServesSearchBeforeTheFirstRefresh) {
  ASSERT_TRUE(
      pf::files::copy(pf::Folders::bundlePath("HQ.sqlite"), pf::files::join(pf::Folders::documents(), "HQ.sqlite")));
  // The seed's stock table is exactly the one the pool itself creates, so
  // the two cannot drift apart.
  auto schemaOf = [](VXSqlSession& db) {
    // SQLite keeps the text of the CREATE statement, so this compares the two definitions word for
    // word, spacing included.
    return db.queryString("SELECT sql FROM sqlite_master WHERE type='table' AND name=?", {HQPoolDB::kTableName});
  };
  VXSqlSession own("OwnSchema");
  ASSERT_TRUE(own.updateSql(HQPoolDB::kCreateTableSQL));
  // Without this, two missing tables would give two empty texts and pass as equal.
  EXPECT_FALSE(schemaOf(own).empty());
  EXPECT_EQ(schemaOf(*HQPoolDB::session()), schemaOf(own));

  // Made without a delegate, so this pool has no request service and can answer only from the
  // seed.
  auto plain = _HQStockPool_::init();
  auto stocks = plain->getStocksInPool();
  EXPECT_FALSE(stocks->empty());
  auto keys = [](const Stocks& found) {
    std::vector<std::string> out;
    for (const auto& s : found) out.push_back(s->market + ":" + s->stkCode);
    return out;
  };
  // The word is in small letters and still matches pinyin initials: 平安银行, found here as SZ:000001,
  // begins with PA.
  EXPECT_EQ(keys(plain->findStocksByWord("pa")), (std::vector<std::string>{"SH:601318", "SZ:000001"}));
  EXPECT_EQ(keys(plain->findStocksByWord("控股")), (std::vector<std::string>{"HK:00005", "HK:00700"}));
  EXPECT_EQ(plain->getStockByStkCode("000001", "SZ")->stkName, "平安银行");
  // The same code names a bank in one market and an index in the other, so a lookup needs both
  // parts.
  EXPECT_EQ(plain->getStockByStkCode("000001", "SH")->stkName, "上证指数");
  EXPECT_EQ(requestsOf(kPoolFunction), 0u);
}

// Checks one search against the demo universe: every match and nothing
// else, Hong Kong entries first in table order, the rest in any order.
void expectSearch(_HQStockPool_& pool, const std::vector<demo::DemoSecurity>& securities, const std::string& word,
                  const std::string& pinyinWord) {
  // Works out the right answer by scanning all securities. Two words are passed because the demo
  // market's pinyin is compared as written, while the search word may be in small letters; Hong
  // Kong entries have no pinyin to match.
  std::set<std::string> expected;
  std::vector<std::string> hongKong;
  for (const auto& s : securities) {
    bool match = s.code.find(word) != std::string::npos || s.name.find(word) != std::string::npos ||
                 (!s.isHongKong() && s.pinyin.find(pinyinWord) != std::string::npos);
    if (!match) continue;
    expected.insert(s.key());
    if (s.isHongKong()) hongKong.push_back(s.key());
  }
  // Ends only this helper, not the calling test. An empty expectation would otherwise let a search
  // that finds nothing pass.
  ASSERT_FALSE(expected.empty()) << word << ": pick a word the demo market has";
  Stocks found = pool.findStocksByWord(word);
  std::vector<std::string> keys;
  for (const auto& s : found) keys.push_back(s->market + ":" + s->stkCode);
  EXPECT_EQ(std::set<std::string>(keys.begin(), keys.end()), expected) << word;
  // The sets above hide duplicates; equal counts rule them out.
  EXPECT_EQ(keys.size(), expected.size()) << word;
  // The length is capped at what was found, so a search that returns too few entries fails the
  // comparison instead of running past the end.
  std::vector<std::string> front(keys.begin(),
                                 keys.begin() + static_cast<long>(std::min(hongKong.size(), keys.size())));
  EXPECT_EQ(front, hongKong) << word << ": Hong Kong first";
}

TEST_F(StockPoolServerTest, SearchesAndLookupsOnTheRefreshedPool) {
  pool->updateStocksInPool();
  ASSERT_TRUE(waitForStockUpdates(1));
  const auto& securities = market->securities();
  const demo::DemoSecurity* sh = nullptr;
  const demo::DemoSecurity* hk = nullptr;
  for (const auto& s : securities) {
    // At least three initials, so that the two-letter prefix used below is truly a part and not
    // the whole.
    if (!sh && s.market == "SH" && s.isStock() && s.pinyin.size() >= 3) sh = &s;
    // Sizes are in bytes. A Chinese character takes three in UTF-8, so this asks for two
    // characters, which the search for the end of the name cuts off.
    if (!hk && s.isHongKong() && s.name.size() >= 6) hk = &s;
  }
  ASSERT_TRUE(sh && hk);

  std::string pinyinPrefix = sh->pinyin.substr(0, 2);
  std::string lower = pinyinPrefix;
  for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  expectSearch(*pool, securities, sh->code.substr(0, 4), sh->code.substr(0, 4));  // code prefix
  expectSearch(*pool, securities, lower, pinyinPrefix);                           // pinyin initials
  // Skips the first character and takes the next two: 平安银行 would give 安银. Cutting at other than
  // multiples of three would split a character.
  expectSearch(*pool, securities, sh->name.substr(3, 6), sh->name.substr(3, 6));  // part of a name
  expectSearch(*pool, securities, hk->name.substr(hk->name.size() - 6), hk->name.substr(hk->name.size() - 6));
  // A single digit matches many codes in different markets, which puts the Hong Kong-first order
  // to work on a long result.
  expectSearch(*pool, securities, "0", "0");

  for (const auto* s : {sh, hk}) {
    auto found = pool->getStockByStkCode(s->code, s->market);
    ASSERT_TRUE(found) << s->key();
    EXPECT_EQ(found->stkName, s->name);
  }
  // The code may exist in the other market as well, so the pool has to agree with the demo market
  // either way instead of simply finding nothing.
  EXPECT_EQ(pool->getStockByStkCode(sh->code, "SZ") == nullptr, market->find("SZ", sh->code) == nullptr);
}

TEST_F(StockPoolServerTest, SectorTableIsStoredAndStampedOnlyWhenItArrives) {
  // Only the first sector request fails; the second, sent at the same clock time, goes through.
  quotes->fault(QuoteServer::kPath, kSectorFunction, demo::DemoFault::serverError().once());
  ASSERT_TRUE(pool->needUpdateBkBase());
  pool->updateBKBaseInPool();
  // As with stocks, the callback comes after a failure too, so the missing stamp is checked once
  // the request is over.
  ASSERT_TRUE(waitForSectorUpdates(1));
  EXPECT_FALSE(stamp(_HQStockPool_::kBKBaseLastUpdateKey)) << "a failed request is not stamped";
  EXPECT_TRUE(pool->needUpdateBkBase());

  pool->updateBKBaseInPool();
  ASSERT_TRUE(waitForSectorUpdates(2));
  EXPECT_EQ(stamp(_HQStockPool_::kBKBaseLastUpdateKey), kMarketTime);
  EXPECT_FALSE(pool->needUpdateBkBase());
  auto sectors = pool->getBKBaseInPool();
  const auto& expected = market->sectors();
  ASSERT_EQ(sectors->size(), expected.size());
  size_t industries = 0;
  for (size_t i = 0; i < expected.size(); ++i) {
    EXPECT_EQ((*sectors)[i]->bkCode, expected[i].code);
    EXPECT_EQ((*sectors)[i]->bkName, expected[i].name);
    // Counts the sectors of type 1, the number the pool's own industry list must have below.
    industries += expected[i].type == 1;
  }
  EXPECT_EQ(pool->getHYArrFromBK().size(), industries);
  // Compares pointers: the static lookup gives the very entry the pool holds, not a copy.
  EXPECT_EQ(_HQStockPool_::getBKBaseByCode(expected[0].code), (*sectors)[0]);
  EXPECT_EQ(requestsOf(kSectorFunction), 2u);
  EXPECT_TRUE(owner->allOnMain);
}

}  // namespace stock_pool_test
