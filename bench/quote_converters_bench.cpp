// Parsing and converting quote replies as they arrive: a 1,000-bar K-line
// and the 5,000-row stock pool. Throughput is MB/s of reply text. The
// quote service reads the reply text into a flat document and converts its
// rows in place (`...Reply`); the tree path parses the reply into a JSON
// tree first and converts that (`...TreeReply`), as the service did before.
#include <benchmark/benchmark.h>
#include <simdjson.h>

#include <chrono>
#include <cstdio>
#include <nlohmann/json.hpp>
#include <random>
#include <string>
#include <vector>

#include "quotes/data/HQReplyDocument.h"
#include "quotes/data/_HQDataConvert_.h"

namespace {

// Weekdays in order from Monday 2020-01-06, as yyyymmdd: days a calendar
// has, as a server's bars are dated (bars of no real day are dropped, each
// with a log line, which is not what a reply costs).
std::vector<int> tradingDays(int count) {
  namespace c = std::chrono;
  std::vector<int> out;
  for (c::sys_days day = c::sys_days(c::year(2020) / c::January / 6); static_cast<int>(out.size()) < count;
       day += c::days{1}) {
    const c::weekday w{day};
    if (w == c::Saturday || w == c::Sunday) continue;
    const c::year_month_day ymd{day};
    out.push_back(static_cast<int>(ymd.year()) * 10000 + static_cast<int>(static_cast<unsigned>(ymd.month())) * 100 +
                  static_cast<int>(static_cast<unsigned>(ymd.day())));
  }
  return out;
}

std::string kLineReply(int bars) {
  const std::vector<int> dates = tradingDays(bars);
  std::mt19937 random(7);
  std::uniform_int_distribution<int> step(-40, 40);
  std::string text = R"({"errorNo":0,"errorInfo":"","same":1,"results":[)";
  int close = 1234;
  char row[256];
  for (int i = 0; i < bars; ++i) {
    int open = close + step(random);
    close = open + step(random);
    int high = std::max(open, close) + 15;
    int low = std::min(open, close) - 15;
    long volume = 4000000 + 1000L * (i % 997);
    double amount = volume * (close / 100.0);
    std::snprintf(row, sizeof row, "%s[%d,%d,%d,%d,%d,%ld,%.2f,%d,%d,%d,%d]", i ? "," : "", dates[i], open, high, close,
                  low, volume, amount, close + 3, close - 2, close + 7, close - 5);
    text += row;
  }
  return text + "]}";
}

std::string stockPoolReply(int rows) {
  static const char* names[] = {"浦发银行", "平安银行", "贵州茅台", "中国平安", "招商银行"};
  static const char* initials[] = {"PFYH", "PAYH", "GZMT", "ZGPA", "ZSYH"};
  std::string text = R"({"errorNo":0,"errorInfo":"","results":[)";
  char row[256];
  for (int i = 0; i < rows; ++i) {
    if (i % 50 == 49) {
      std::snprintf(row, sizeof row, "%s[\"%s\",null,\"%05d\",\"\"]", i ? "," : "", names[i % 5], i);
    } else {
      std::snprintf(row, sizeof row, "%s[\"%s\",\"%s\",\"%06d\",\"%s\",%d]", i ? "," : "", names[i % 5],
                    i % 2 ? "SZ" : "SH", 600000 + i, initials[i % 5], i % 25);
    }
    text += row;
  }
  return text + "]}";
}

template <class Bean>
using Convert = void (*)(const HQReply&, _HQData_<Bean>&);

constexpr int kBars = 1000;

// A K-line reply whose bars do not all convert measures the dropping of
// rows, not a reply: such a run stops with an error.
bool convertsEveryBar(benchmark::State& state, const std::string& reply) {
  nlohmann::json parsed = nlohmann::json::parse(reply);
  _HQData_<_HQ_stock_his> data;
  _HQDataConvert_::convKData(parsed, data);
  if (data.data.size() == static_cast<size_t>(kBars)) return true;
  state.SkipWithError("the reply's bars do not all convert");
  return false;
}

// The reply text read and converted as the quote service does it, one reader
// kept across replies.
template <class Bean>
void readAndConvert(benchmark::State& state, const std::string& reply, Convert<Bean> convert) {
  HQReplyDocument reader;
  for (auto _ : state) {
    reader.read(reply);
    _HQData_<Bean> data;
    convert(HQReply(reader), data);
    benchmark::DoNotOptimize(data.data.data());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(reply.size()));
}

template <class Bean>
void parseAndConvert(benchmark::State& state, const std::string& reply, Convert<Bean> convert) {
  for (auto _ : state) {
    nlohmann::json parsed = nlohmann::json::parse(reply);
    _HQData_<Bean> data;
    convert(parsed, data);
    benchmark::DoNotOptimize(data.data.data());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(reply.size()));
}

void parseOnly(benchmark::State& state, const std::string& reply) {
  for (auto _ : state) {
    nlohmann::json parsed = nlohmann::json::parse(reply);
    benchmark::DoNotOptimize(parsed);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(reply.size()));
}

// The JSON library's tokenizer alone: a SAX pass that builds nothing. No
// parse through this library can beat it.
struct NoOpSax {
  using Json = nlohmann::json;
  bool null() { return true; }
  bool boolean(bool) { return true; }
  bool number_integer(Json::number_integer_t) { return true; }
  bool number_unsigned(Json::number_unsigned_t) { return true; }
  bool number_float(Json::number_float_t, const Json::string_t&) { return true; }
  bool string(Json::string_t&) { return true; }
  bool binary(Json::binary_t&) { return true; }
  bool start_object(std::size_t) { return true; }
  bool key(Json::string_t&) { return true; }
  bool end_object() { return true; }
  bool start_array(std::size_t) { return true; }
  bool end_array() { return true; }
  bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) { return false; }
};

void saxOnly(benchmark::State& state, const std::string& reply) {
  for (auto _ : state) {
    NoOpSax sax;
    benchmark::DoNotOptimize(nlohmann::json::sax_parse(reply, &sax));
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(reply.size()));
}

// simdjson's parse of the same bytes into its own document, read by nothing:
// the ceiling of any path that parses the whole reply before converting it.
// One parser is kept across replies, as a service would keep it.
void simdjsonParseOnly(benchmark::State& state, const std::string& reply) {
  simdjson::dom::parser parser;
  const simdjson::padded_string padded(reply);
  for (auto _ : state) {
    simdjson::dom::element document;
    if (parser.parse(padded).get(document) != simdjson::SUCCESS) {
      state.SkipWithError("simdjson refused the reply");
      return;
    }
    benchmark::DoNotOptimize(document);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(reply.size()));
}

template <class Bean>
void convertOnly(benchmark::State& state, const std::string& reply, Convert<Bean> convert) {
  nlohmann::json parsed = nlohmann::json::parse(reply);
  for (auto _ : state) {
    _HQData_<Bean> data;
    convert(parsed, data);
    benchmark::DoNotOptimize(data.data.data());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(reply.size()));
}

const std::string& kLine() {
  static const std::string reply = kLineReply(kBars);
  return reply;
}

const std::string& pool() {
  static const std::string reply = stockPoolReply(5000);
  return reply;
}

void BM_KLineReply(benchmark::State& state) {
  if (convertsEveryBar(state, kLine())) readAndConvert(state, kLine(), &_HQDataConvert_::convKData);
}
void BM_KLineTreeReply(benchmark::State& state) {
  if (convertsEveryBar(state, kLine())) parseAndConvert(state, kLine(), &_HQDataConvert_::convKData);
}
void BM_KLineParseOnly(benchmark::State& state) { parseOnly(state, kLine()); }
void BM_KLineSaxOnly(benchmark::State& state) { saxOnly(state, kLine()); }
void BM_KLineSimdjsonParseOnly(benchmark::State& state) { simdjsonParseOnly(state, kLine()); }
void BM_KLineConvertOnly(benchmark::State& state) {
  if (convertsEveryBar(state, kLine())) convertOnly(state, kLine(), &_HQDataConvert_::convKData);
}
void BM_StockPoolReply(benchmark::State& state) { readAndConvert(state, pool(), &_HQDataConvert_::convStockBase); }
void BM_StockPoolTreeReply(benchmark::State& state) { parseAndConvert(state, pool(), &_HQDataConvert_::convStockBase); }
void BM_StockPoolParseOnly(benchmark::State& state) { parseOnly(state, pool()); }
void BM_StockPoolSimdjsonParseOnly(benchmark::State& state) { simdjsonParseOnly(state, pool()); }
void BM_StockPoolConvertOnly(benchmark::State& state) { convertOnly(state, pool(), &_HQDataConvert_::convStockBase); }

}  // namespace

BENCHMARK(BM_KLineReply);
BENCHMARK(BM_KLineTreeReply);
BENCHMARK(BM_KLineParseOnly);
BENCHMARK(BM_KLineSaxOnly);
BENCHMARK(BM_KLineSimdjsonParseOnly);
BENCHMARK(BM_KLineConvertOnly);
BENCHMARK(BM_StockPoolReply);
BENCHMARK(BM_StockPoolTreeReply);
BENCHMARK(BM_StockPoolParseOnly);
BENCHMARK(BM_StockPoolSimdjsonParseOnly);
BENCHMARK(BM_StockPoolConvertOnly);

BENCHMARK_MAIN();
