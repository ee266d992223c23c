// The stock pool at the size of a full market (20,000 securities): writing a
// received table to the quote database in one transaction, and one search
// keystroke as the search screen makes it (favourite marks refreshed from
// the favourites store, then code, name and pinyin matched, Hong Kong first).
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/foundation/Folders.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/RunLoop.h"
#include "quotes/data/HQPoolDB.h"
#include "quotes/data/PriceChooseCach.h"
#include "quotes/data/_HQStockPool_.h"
#include "store/VXSqlDBManager.h"

namespace {

constexpr int kEntries = 20000;

struct Word {
  const char* name;
  const char* initials;
};
constexpr Word kPlaces[] = {{"上海", "SH"}, {"深圳", "SZ"}, {"北京", "BJ"}, {"广州", "GZ"}, {"浙江", "ZJ"},
                            {"江苏", "JS"}, {"四川", "SC"}, {"湖南", "HN"}, {"福建", "FJ"}, {"山东", "SD"},
                            {"华夏", "HX"}, {"中国", "ZG"}, {"东方", "DF"}, {"长江", "CJ"}, {"南方", "NF"}};
constexpr Word kTrades[] = {{"银行", "YH"}, {"证券", "ZQ"}, {"科技", "KJ"}, {"医药", "YY"}, {"电力", "DL"},
                            {"钢铁", "GT"}, {"地产", "DC"}, {"汽车", "QC"}, {"传媒", "CM"}, {"化工", "HG"},
                            {"电子", "DZ"}, {"食品", "SP"}, {"建设", "JS"}, {"能源", "NY"}, {"控股", "KG"}};

// A market of 20,000: Shanghai and Shenzhen codes of six digits, every
// tenth entry a Hong Kong code of five, names of two words.
std::vector<_HQ_stock_base> market(int generation) {
  std::vector<_HQ_stock_base> list;
  list.reserve(kEntries);
  for (int i = 0; i < kEntries; ++i) {
    const Word& place = kPlaces[(i / 15) % std::size(kPlaces)];
    const Word& trade = kTrades[i % std::size(kTrades)];
    _HQ_stock_base e;
    e.stkName = std::string(place.name) + trade.name + (generation ? "新" : "");
    if (i % 10 == 9) {
      e.market = "HK";
      e.stkCode = std::to_string(100000 + i).substr(1);
      e.type = "-2";
    } else {
      e.market = i % 2 ? "SZ" : "SH";
      e.stkCode = std::to_string((i % 2 ? 1000000 : 1600000) + i).substr(1);
      e.pinyin = std::string(place.initials) + trade.initials;
      e.type = i % 2 ? "2" : "0";
    }
    list.push_back(std::move(e));
  }
  return list;
}

std::vector<std::string>& homes() {
  static std::vector<std::string> made;
  return made;
}

// A fresh home with an empty quote database and 20 favourites.
void freshHome() {
  std::string pattern = (std::filesystem::temp_directory_path() / "juyue-pool-bench-XXXXXX").string();
  if (!mkdtemp(pattern.data())) std::abort();
  homes().push_back(pattern);
  pf::Folders::setHome(pattern);
  VXSqlDBManager::shareInstance()->clearAllCacheDB();
  PriceChooseCach::resetInstance();
  _HQStockPool_::resetShared();
  for (int i = 0; i < 20; ++i) {
    auto bean = std::make_shared<_HQ_stock_info>();
    bean->setMarket("SH");
    bean->setStkCode(std::to_string(1600000 + i * 50).substr(1));
    bean->setStkName("自选");
    PriceChooseCach::instance()->cachChooseHQStock(bean);
  }
}

// One received table written in one transaction, over a table that already
// holds the market (every row replaced).
void BM_ReplaceStockPool(benchmark::State& state) {
  freshHome();
  std::vector<_HQ_stock_base> tables[] = {market(0), market(1)};
  HQPoolDB::saveStkBases(tables[1]);
  int round = 0;
  for (auto _ : state) {
    if (!HQPoolDB::saveStkBases(tables[round++ % 2])) state.SkipWithError("the save failed");
  }
  state.SetItemsProcessed(state.iterations() * kEntries);
}
BENCHMARK(BM_ReplaceStockPool)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3);

// The same through the SQL layer with SQLite's default rollback journal and
// full sync, for comparison with the write-ahead log the pool uses.
void BM_ReplaceStockPoolRollbackJournal(benchmark::State& state) {
  freshHome();
  auto session = HQPoolDB::session();
  session->queryString("PRAGMA journal_mode=DELETE");
  session->updateSql("PRAGMA synchronous=FULL");
  session->updateSql(HQPoolDB::kCreateTableSQL);
  std::vector<VXSqlArgs> tables[2];
  for (int g = 0; g < 2; ++g) {
    for (const auto& e : market(g)) tables[g].push_back({e.stkCode, e.stkName, e.market, e.type, e.pinyin});
  }
  int round = 0;
  for (auto _ : state) {
    auto& rows = tables[round++ % 2];
    session->runInTransaction([&] { return session->updateSqlBatch(HQPoolDB::kSaveSQL, rows).ok(); });
  }
  state.SetItemsProcessed(state.iterations() * kEntries);
}
BENCHMARK(BM_ReplaceStockPoolRollbackJournal)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3);

// A received table applied whole: marked, indexed, stored and swapped in.
void BM_ApplyReceivedTable(benchmark::State& state) {
  freshHome();
  auto pool = _HQStockPool_::init();
  std::vector<_HQ_stock_base> tables[] = {market(0), market(1)};
  int round = 0;
  for (auto _ : state) pool->upadateStkPoll(tables[round++ % 2]);
}
BENCHMARK(BM_ApplyReceivedTable)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3);

// The first read of the pool in a run: the table read and indexed.
void BM_LoadStockPool(benchmark::State& state) {
  freshHome();
  HQPoolDB::saveStkBases(market(0));
  auto pool = _HQStockPool_::init();
  for (auto _ : state) {
    _HQStockPool_::resetShared();
    benchmark::DoNotOptimize(pool->getStocksInPool()->size());
  }
}
BENCHMARK(BM_LoadStockPool)->Unit(benchmark::kMillisecond)->MinTime(3);

// Keystrokes as people type them on the search screen: a code, initials, a
// name; each keystroke is one findStocksByWord over the whole pool.
void BM_SearchKeystroke(benchmark::State& state) {
  freshHome();
  auto pool = _HQStockPool_::init();
  pool->upadateStkPoll(market(0));
  std::vector<std::string> words;
  for (std::string typed : {"600030", "000858", "00919", "shyh", "zgzq", "dfkj", "hxdc"}) {
    for (size_t n = 1; n <= typed.size(); ++n) words.push_back(typed.substr(0, n));
  }
  for (std::string name : {"上海银行", "中国证券", "控股"}) {
    for (size_t n = 3; n <= name.size(); n += 3) words.push_back(name.substr(0, n));
  }

  std::vector<double> micros;
  size_t found = 0;
  size_t next = 0;
  for (auto _ : state) {
    auto start = std::chrono::steady_clock::now();
    auto result = pool->findStocksByWord(words[next++ % words.size()]);
    auto end = std::chrono::steady_clock::now();
    found += result.size();
    micros.push_back(std::chrono::duration<double, std::micro>(end - start).count());
  }
  std::sort(micros.begin(), micros.end());
  auto at = [&](double q) { return micros[std::min(micros.size() - 1, static_cast<size_t>(q * micros.size()))]; };
  state.counters["p50_us"] = at(0.50);
  state.counters["p99_us"] = at(0.99);
  state.counters["max_us"] = micros.back();
  state.counters["matches"] = static_cast<double>(found) / static_cast<double>(micros.size());
}
BENCHMARK(BM_SearchKeystroke)->Unit(benchmark::kMicrosecond)->MinTime(3);

// The favourite marks of the whole pool refreshed from the favourites
// store, as every read of the pool does (part of each keystroke above).
void BM_FavouriteMarks(benchmark::State& state) {
  freshHome();
  auto pool = _HQStockPool_::init();
  pool->upadateStkPoll(market(0));
  for (auto _ : state) benchmark::DoNotOptimize(pool->getStocksInPool());
}
BENCHMARK(BM_FavouriteMarks)->Unit(benchmark::kMicrosecond)->MinTime(3);

}  // namespace

int main(int argc, char** argv) {
  pf::RunLoop::main().attachToCurrentThread();
  pf::setLogSink([](std::string_view) {});  // the save's progress lines
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  VXSqlDBManager::shareInstance()->clearAllCacheDB();
  PriceChooseCach::resetInstance();
  std::error_code ignored;
  for (const auto& home : homes()) std::filesystem::remove_all(home, ignored);
  return 0;
}
