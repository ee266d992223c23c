/*
 * Answers numbered quote requests as JSON from a shared, read-only DemoMarket. A request reaches
 * answer(), or a handler set up by start(), and its number selects a function from one of two
 * tables; the path decides which table. The function reads securities, sectors or charts from the
 * market and puts its result into a common envelope. The ranked lists of securities first pick
 * candidates and then let rankedRows sort them and cut out a page. Nothing is kept between
 * requests, so the market is the sole state behind the answers.
 */
#include "tools/demo_server/QuoteServer.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <functional>
#include <optional>
#include <set>

#include "tools/demo_server/DemoCalendar.h"
#include "tools/demo_server/DemoMarket.h"
#include "tools/demo_server/DemoRandom.h"

namespace demo {

namespace {

using Json = nlohmann::json;
using rnd::roundTo;

// The list every quote list asks for; also the columns of a request that
// names none.
constexpr const char* kDefaultFields = "22:24:2:10:11:9:12:14:6:23:21:3:1";
constexpr int kTradePage = 40;

// The error number is a number here, under errorNo. Failures use the same three keys, with results
// as an empty array.
Json envelope(Json results) { return {{"errorNo", 0}, {"errorInfo", ""}, {"results", std::move(results)}}; }

Json failure(int errorNo, const std::string& errorInfo) {
  return {{"errorNo", errorNo}, {"errorInfo", errorInfo}, {"results", Json::array()}};
}

Json missing(const char* name) { return failure(-2, std::string("缺少参数:") + name); }

// Each character of separators splits on its own, and empty pieces are dropped: "22::24:" gives 22
// and 24.
std::vector<std::string> split(const std::string& text, const std::string& separators) {
  std::vector<std::string> out;
  std::string piece;
  for (char c : text) {
    if (separators.find(c) != std::string::npos) {
      if (!piece.empty()) out.push_back(piece);
      piece.clear();
    } else {
      piece += c;
    }
  }
  if (!piece.empty()) out.push_back(piece);
  return out;
}

// The numbers keep the order of the request, because it is also the order of the columns. Text
// that is no number turns into 0, which has no case in the field switches and fills its column
// with 0.
std::vector<int> fieldList(const DemoRequest& r) {
  std::string text = r.has("field") && !r.param("field").empty() ? r.param("field") : kDefaultFields;
  std::vector<int> out;
  for (const auto& piece : split(text, ":")) out.push_back(std::atoi(piece.c_str()));
  return out;
}

std::string twoDigits(int n) {
  char buf[4];
  std::snprintf(buf, sizeof buf, "%02d", n % 100);
  return buf;
}

// Keeps trailing zeros, which a JSON number would lose: 12.5 with two decimals is "12.50".
std::string quoteFixed(double value, int decimals) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.*f", decimals, value);
  return buf;
}

// "yyyy-mm-dd" of a yyyymmdd date.
std::string dashedDate(int date) {
  return std::to_string(date / 10000) + "-" + twoDigits(date / 100 % 100) + "-" + twoDigits(date % 100);
}

// A date as "yyyy-mm-dd" or "yyyymmdd"; 0 when it is neither.
int parseDate(std::string text) {
  text.erase(std::remove(text.begin(), text.end(), '-'), text.end());
  if (text.size() != 8 || !std::all_of(text.begin(), text.end(), ::isdigit)) return 0;
  return std::atoi(text.c_str());
}

struct Page {
  size_t from = 0;
  size_t count = 20;
};

Page pageOf(const DemoRequest& r, const char* pageKey, const char* rowsKey) {
  // Bounded, so that no page a client asks for overflows the offset.
  long long page = std::clamp(r.intParam(pageKey, 1), 1LL, kMaxPage);
  long long rows = std::clamp(r.intParam(rowsKey, 20), 1LL, 1000LL);
  // Pages count from 1: page 3 of 20 rows starts at offset 40. A page or row count below 1 is
  // raised to 1, and more than 1000 rows are cut to 1000.
  return {static_cast<size_t>((page - 1) * rows), static_cast<size_t>(rows)};
}

// A sortable value: numbers compare as numbers, texts as texts.
bool lessValue(const Json& a, const Json& b) {
  if (a.is_number() && b.is_number()) return a.get<double>() < b.get<double>();
  if (a.is_string() && b.is_string()) return a.get_ref<const std::string&>() < b.get_ref<const std::string&>();
  return a.is_number() && !b.is_number();
}

// What a row of one security is made from.
struct Line {
  // Points into the market's own list, so a Line must not outlive the market.
  const DemoSecurity* security = nullptr;
  // Taken once when the line is made, so that the sort key and the row shown come from the same
  // quote.
  DemoQuote quote;
  std::optional<DemoBook> book;
};

class Fields {
 public:
  explicit Fields(const DemoMarket& market) : market_(market) {}

  // Not free of side effects: fields 4 and 5 may fill in line.book, hence the reference without
  // const.
  Json value(int field, Line& line) const {
    const DemoSecurity& s = *line.security;
    const DemoQuote& q = line.quote;
    const int d = s.decimals;
    switch (field) {
      case 1:
        return roundTo(q.changeRatio(), 4);
      case 2:
        return q.price;
      case 3:
        return roundTo(q.change(), d);
      case 4:
        return bookOf(line).bids[0].price;
      case 5:
        return bookOf(line).asks[0].price;
      case 6:
        return q.volume;
      case 8:
        // Turnover: shares traded over floating shares. unitShares turns the volume's unit into
        // shares, so 50000 units of 100 against 100000000 floating shares give 0.05. Without
        // floating shares the answer is 0 instead of a division by zero.
        return s.floatShares > 0 ? roundTo(q.volume * s.unitShares / s.floatShares, 4) : 0.0;
      case 9:
        return q.open;
      case 10:
        return q.high;
      case 11:
        return q.low;
      case 12:
        return q.prevClose;
      case 13:
        // Price over yearly earnings: 12.00 at 0.80 a share gives 15. A loss gives a negative
        // ratio, and earnings of exactly 0 give 0.
        return s.eps != 0 ? roundTo(q.price / s.eps, 2) : 0.0;
      case 14:
        return q.amount;
      case 15:
        return q.volumeRatio;
      case 16:
        return roundTo(q.amplitude(), 4);
      case 18:
        return q.inner;
      case 19:
        return q.outer;
      case 21:
        return std::to_string(s.type);
      case 22:
        return s.name;
      case 23:
        return s.market;
      case 24:
        return s.code;
      case 27:
        return roundTo(q.price * s.floatShares, 2);
      case 31:
        return roundTo(q.price * s.totalShares, 2);
      case 32:
        return roundTo(s.bps, 2);
      case 40:
        return s.issuePrice;
      case 41:
        // Hong Kong shares have a lot size of their own; every other security is answered with
        // 100.
        return s.isHongKong() ? s.lotSize : 100;
      default:
        // An unknown field still fills its place, so that the columns after it keep their
        // positions.
        return 0;
    }
  }

  Json row(const std::vector<int>& fields, Line& line) const {
    Json row = Json::array();
    for (int field : fields) row.push_back(value(field, line));
    return row;
  }

  Line line(const DemoSecurity& s) const { return Line{&s, market_.quote(s), std::nullopt}; }

 private:
  const DemoBook& bookOf(Line& line) const {
    // Asks the market for the book once per line. Lists without fields 4 and 5 never get here and
    // save that work.
    if (!line.book) line.book = market_.book(*line.security);
    return *line.book;
  }
  const DemoMarket& market_;
};

// Sorts the lines by one field in the requested order (ties by code) and
// cuts out the requested page.
Json rankedRows(const DemoMarket& market, const std::vector<const DemoSecurity*>& candidates, const DemoRequest& r,
                int defaultSort, const char* pageKey = "curPage", const char* rowsKey = "rowOfPage") {
  Fields fields(market);
  // The sort field need not be among the columns asked for. One that value() does not know gives
  // every line the key 0, and the list then falls back to code order.
  int sort = static_cast<int>(r.intParam("sort", defaultSort));
  // Only order=1 means ascending; a missing or other value sorts from the largest down.
  bool ascending = r.param("order") == "1";
  std::vector<std::pair<Json, Line>> lines;
  lines.reserve(candidates.size());
  for (const DemoSecurity* s : candidates) {
    Line line = fields.line(*s);
    Json key = fields.value(sort, line);
    lines.emplace_back(std::move(key), std::move(line));
  }
  std::stable_sort(lines.begin(), lines.end(), [&](const auto& a, const auto& b) {
    if (lessValue(a.first, b.first)) return ascending;
    if (lessValue(b.first, a.first)) return !ascending;
    // The tie break ignores the direction: equal keys run by rising code in both orders, which
    // gives them a fixed place across pages.
    return a.second.security->code < b.second.security->code;
  });
  Page page = pageOf(r, pageKey, rowsKey);
  std::vector<int> list = fieldList(r);
  Json rows = Json::array();
  // A page past the end makes no turn of this loop and gives an empty list.
  for (size_t k = page.from; k < lines.size() && k < page.from + page.count; ++k) {
    // Rows are built for the requested page alone; lines outside it cost no more than their quote
    // and sort key.
    rows.push_back(fields.row(list, lines[k].second));
  }
  return rows;
}

// "SH:600000", or a bare code looked up in Shanghai, Shenzhen and Hong
// Kong in that order.
const DemoSecurity* lookUp(const DemoMarket& market, const std::string& key) {
  size_t colon = key.find(':');
  if (colon != std::string::npos) return market.find(key.substr(0, colon), key.substr(colon + 1));
  // The order matters where markets share a code: a bare 000001 is the Shanghai index, not the
  // Shenzhen share.
  for (const char* m : {"SH", "SZ", "HK"}) {
    if (const DemoSecurity* s = market.find(m, key)) return s;
  }
  return nullptr;
}

const DemoSecurity* codeAndMarket(const DemoMarket& market, const DemoRequest& r, const char* codeKey) {
  return market.find(r.param("market"), r.param(codeKey));
}

// The type codes of a request's "type" list ("0:2:18"); empty when it
// names none, which lets every type through.
std::set<int> typeList(const DemoRequest& r) {
  std::set<int> types;
  for (const auto& t : split(r.param("type"), ":")) types.insert(std::atoi(t.c_str()));
  return types;
}

std::string upper(std::string text) {
  for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return text;
}

// A search text finds a security by the start of its code, the start of
// its pinyin initials (in any case) or any part of its name.
bool matchesSearch(const DemoSecurity& s, const std::string& q, const std::string& upperQ) {
  // The caller upper-cases the text once and passes both forms, so that work is not repeated for
  // each security.
  return s.code.starts_with(q) || upper(s.pinyin).starts_with(upperQ) || s.name.find(q) != std::string::npos;
}

// A row of the stock pool and of the stock search: name, market, code,
// pinyin initials and type; Hong Kong entries come without a market and
// stop after the pinyin.
nlohmann::json poolRow(const DemoSecurity& s) {
  // The null keeps the code in column 2 and the pinyin in column 3 for both kinds of row.
  if (s.isHongKong()) return Json{s.name, nullptr, s.code, s.pinyin};
  return Json{s.name, s.market, s.code, s.pinyin, s.type};
}

// Returns pointers into the market's list, in its own order; they hold as long as the market does.
std::vector<const DemoSecurity*> where(const DemoMarket& market, const std::function<bool(const DemoSecurity&)>& keep) {
  std::vector<const DemoSecurity*> out;
  for (const auto& s : market.securities()) {
    if (keep(s)) out.push_back(&s);
  }
  return out;
}

// Sector rows: the sector's own quote, with its leading stock in fields
// 34, 35, 38, 39 and 40 and that stock's type in 21.
Json sectorValue(int field, const DemoSector& sector, const DemoSectorQuote& sq) {
  // The numbers do not all mean the same as in Fields: 40 is the leader's price here and the issue
  // price there, and 21 is the leader's type.
  const DemoQuote& q = sq.quote;
  const DemoSecurity* leader = sq.leader;
  switch (field) {
    case 1:
      return roundTo(q.changeRatio(), 4);
    case 2:
      return q.price;
    case 3:
      return roundTo(q.change(), 2);
    case 6:
      return q.volume;
    case 9:
      return q.open;
    case 10:
      return q.high;
    case 11:
      return q.low;
    case 12:
      return q.prevClose;
    case 14:
      return q.amount;
    case 16:
      return roundTo(q.amplitude(), 4);
    case 21:
      return leader ? std::to_string(leader->type) : "";
    case 22:
      return sector.name;
    case 24:
      return sector.code;
    case 34:
      return leader ? leader->market : "";
    case 35:
      return leader ? leader->code : "";
    case 38:
      return leader ? leader->name : "";
    case 39:
      return roundTo(sq.leaderQuote.changeRatio(), 4);
    case 40:
      return sq.leaderQuote.price;
    default:
      return 0;
  }
}

}  // namespace

// One function a line, in number order (clang-format would pack them).
// clang-format off
const QuoteServer::Function QuoteServer::kQuoteFunctions[] = {
    {"20000", &QuoteServer::stockInfo},
    {"20001", &QuoteServer::timeLine},
    {"20003", &QuoteServer::tradeInfo},
    {"20004", &QuoteServer::kLine},
    {"20005", &QuoteServer::tradeDetails},
    {"20007", &QuoteServer::stockPool},
    {"20008", &QuoteServer::finance},
    {"20010", &QuoteServer::stockLookUp},
    {"20100", &QuoteServer::sectorInfo},
    {"20101", &QuoteServer::sectorBase},
    {"21000", &QuoteServer::ranking},
    {"21002", &QuoteServer::indexMembers},
    {"21100", &QuoteServer::sectorMembers},
    {"29999", &QuoteServer::serverTime},
    {"30000", &QuoteServer::exRights},
    {"30002", &QuoteServer::fiveDays},
    {"30003", &QuoteServer::bonds},
    {"30004", &QuoteServer::leadingSectors},
    {"30005", &QuoteServer::newShares},
    {"30007", &QuoteServer::average30},
    {"30008", &QuoteServer::hongKongPool},
    {"50000", &QuoteServer::hongKongDetail},
    {"51000", &QuoteServer::hongKongList},
    {nullptr, nullptr},
};
// clang-format on

const QuoteServer::Function QuoteServer::kServletFunctions[] = {
    {"200401", &QuoteServer::moneyFlows},
    {"200200", &QuoteServer::newShareCalendar},
    {nullptr, nullptr},
};

void QuoteServer::start(DemoEnvironment& environment) {
  // Each handler below holds this pointer, so the server lives as long as the last of them.
  auto quotes = std::make_shared<const QuoteServer>(environment.market());
  auto unknown = [](const char* param) {
    return [param](const DemoRequest& r) { return DemoReply::json(failure(-999, "不支持的功能号:" + r.param(param))); };
  };
  DemoHttpServer& server = environment.server(kHost);
  server.dispatch(kPath, "funcno", unknown("funcno"));
  // The tables end in an entry with a null number, which stops this loop and the one in answer();
  // a new function must go before it.
  for (const Function* f = kQuoteFunctions; f->number; ++f) {
    // Captures the member pointer itself, not f, which moves on with the loop.
    server.function(kPath, f->number, [quotes, answer = f->answer](const DemoRequest& r) {
      return DemoReply::json((*quotes.*answer)(r));
    });
  }
  DemoHttpServer& servlet = environment.server(kServletHost);
  servlet.dispatch(kServletPath, "funcNo", unknown("funcNo"));
  for (const Function* f = kServletFunctions; f->number; ++f) {
    servlet.function(kServletPath, f->number, [quotes, answer = f->answer](const DemoRequest& r) {
      return DemoReply::json((*quotes.*answer)(r));
    });
  }
}

QuoteServer::QuoteServer(std::shared_ptr<const DemoMarket> market) : market_(std::move(market)) {}

nlohmann::json QuoteServer::answer(const DemoRequest& request) const {
  // The two paths spell the parameter differently: funcNo on the servlet and funcno on the quote
  // service. Anything but the servlet path is looked up as a quote function.
  bool servlet = request.path == kServletPath;
  std::string number = request.param(servlet ? "funcNo" : "funcno");
  for (const Function* f = servlet ? kServletFunctions : kQuoteFunctions; f->number; ++f) {
    if (number == f->number) return (this->*f->answer)(request);
  }
  return failure(-999, "不支持的功能号:" + number);
}

// ---- quotes ----

nlohmann::json QuoteServer::stockInfo(const DemoRequest& r) const {
  if (!r.has("stock_list")) return missing("stock_list");
  Fields fields(*market_);
  std::vector<int> list = fieldList(r);
  Json rows = Json::array();
  for (const auto& key : split(r.param("stock_list"), "|,")) {
    const DemoSecurity* s = lookUp(*market_, key);
    // Unknown codes are skipped without an error, so the rows may be fewer than the codes; a
    // client has to match them by market and code.
    if (!s) continue;
    Line line = fields.line(*s);
    rows.push_back(fields.row(list, line));
  }
  return envelope(std::move(rows));
}

nlohmann::json QuoteServer::hongKongDetail(const DemoRequest& r) const {
  if (!r.has("stock_list")) return missing("stock_list");
  Fields fields(*market_);
  std::vector<int> list = fieldList(r);
  Json rows = Json::array();
  for (auto key : split(r.param("stock_list"), "|,")) {
    // The prefix keeps a bare code from being tried in Shanghai and Shenzhen first, as lookUp
    // would do.
    if (key.find(':') == std::string::npos) key = "HK:" + key;
    const DemoSecurity* s = lookUp(*market_, key);
    if (!s) continue;
    Line line = fields.line(*s);
    rows.push_back(fields.row(list, line));
  }
  return envelope(std::move(rows));
}

nlohmann::json QuoteServer::tradeInfo(const DemoRequest& r) const {
  if (!r.has("stock_list")) return missing("stock_list");
  Json rows = Json::array();
  for (const auto& key : split(r.param("stock_list"), "|,")) {
    const DemoSecurity* s = lookUp(*market_, key);
    if (!s) continue;
    DemoQuote q = market_->quote(*s);
    DemoBook book = market_->book(*s);
    // The count comes from fetching the trades from the first one on, with a limit of 1048576.
    int deals = static_cast<int>(market_->trades(*s, 0, 1 << 20).size());
    Json row = {s->code,
                s->name,
                std::to_string(s->type),
                s->market,
                twoDigits(q.minute / 60) + ":" + twoDigits(q.minute % 60) + ":00",
                q.minute};
    // Asks run from the fifth level to the first, bids from the first to the fifth. Counted from
    // 0, columns 6 to 10 are ask prices, 11 to 15 ask volumes, 16 to 20 bid prices and 21 to 25
    // bid volumes.
    for (int j = 4; j >= 0; --j) row.push_back(book.asks[j].price);
    for (int j = 4; j >= 0; --j) row.push_back(book.asks[j].volume);
    for (int j = 0; j < 5; ++j) row.push_back(book.bids[j].price);
    for (int j = 0; j < 5; ++j) row.push_back(book.bids[j].volume);
    for (double v : {q.prevClose, q.open, q.high, q.low, q.price, q.volume, q.amount, q.outer, q.inner}) {
      row.push_back(v);
    }
    row.push_back(roundTo(q.change(), s->decimals));
    row.push_back(roundTo(q.changeRatio(), 4));
    row.push_back(deals);
    row.push_back(q.volumeRatio);
    row.push_back(s->eps != 0 ? roundTo(q.price / s->eps, 2) : 0.0);
    row.push_back(s->pinyin);
    rows.push_back(std::move(row));
  }
  return envelope(std::move(rows));
}

nlohmann::json QuoteServer::finance(const DemoRequest& r) const {
  if (!r.has("stock_list")) return missing("stock_list");
  // The latest report published by the current month.
  int month = market_->currentDate() / 100 % 100;
  // The season is the months the report covers: January to April give last year's 12, May to
  // August 3, September and October 6, the rest 9. In March the profit is the full year's, in June
  // a quarter of it.
  int season = month <= 4 ? 12 : month <= 8 ? 3 : month <= 10 ? 6 : 9;
  Json rows = Json::array();
  for (const auto& key : split(r.param("stock_list"), "|,")) {
    const DemoSecurity* s = lookUp(*market_, key);
    if (!s) continue;
    double profit = roundTo(s->eps * s->totalShares * season / 12.0, 2);
    // Net assets are a balance at one date, so unlike the profit they are not scaled by the
    // season.
    rows.push_back(Json{s->key(), profit, roundTo(s->bps * s->totalShares, 2), s->floatShares, s->totalShares, season});
  }
  return envelope(std::move(rows));
}

nlohmann::json QuoteServer::average30(const DemoRequest& r) const {
  const DemoSecurity* s = codeAndMarket(*market_, r, "stock_code");
  if (!s) return failure(-1, "证券代码不存在");
  // Here results is the value itself, not an array of rows.
  return envelope(market_->averageVolume30(*s));
}

nlohmann::json QuoteServer::serverTime(const DemoRequest&) const {
  double now = market_->now();
  int date = dateOfEpochDay(chinaEpochDay(now));
  int minute = chinaMinuteOfDay(now);
  int second = chinaSecondOfMinute(now);
  std::string hms = twoDigits(minute / 60) + twoDigits(minute % 60) + twoDigits(second);
  std::string clock =
      dashedDate(date) + " " + twoDigits(minute / 60) + ":" + twoDigits(minute % 60) + ":" + twoDigits(second);
  // For 2026-03-16 14:05:00 the last two columns are 20260316140500 and the same moment with
  // separators. Column 1 is the market's own current date, asked for separately from the clock's.
  Json row = {static_cast<int>(market_->securities().size()), std::to_string(market_->currentDate()),
              std::to_string(date) + hms, clock};
  return envelope(Json::array({row}));
}

// ---- charts ----

nlohmann::json QuoteServer::timeLine(const DemoRequest& r) const {
  const DemoSecurity* s = codeAndMarket(*market_, r, "stock_code");
  if (!s) return failure(-1, "证券代码不存在");
  long long start = r.intParam("start", 0);
  int date = market_->currentDate();
  Json rows = Json::array();
  for (const DemoPoint& p : market_->timeLine(*s)) {
    // The first minute wanted is included, so a client that sends its latest minute gets that
    // point again with those after it.
    if (p.minute >= start) rows.push_back(Json{date, p.minute, p.price, p.average, p.volume});
  }
  return envelope(std::move(rows));
}

nlohmann::json QuoteServer::fiveDays(const DemoRequest& r) const {
  const DemoSecurity* s = codeAndMarket(*market_, r, "stock_code");
  if (!s) return failure(-1, "证券代码不存在");
  Json rows = Json::array();
  for (const DemoFiveDay& day : market_->fiveDays(*s)) {
    for (const DemoPoint& p : day.points) {
      // The days are flattened into one list; date and previous close repeat in each row to show
      // where a day begins.
      rows.push_back(Json{day.day.date, day.day.prevClose, p.minute, p.price, p.average, p.volume});
    }
  }
  return envelope(std::move(rows));
}

nlohmann::json QuoteServer::kLine(const DemoRequest& r) const {
  const DemoSecurity* s = codeAndMarket(*market_, r, "stock_code");
  if (!s) return failure(-1, "证券代码不存在");
  std::string type = r.has("type") ? r.param("type") : "day";
  DemoPeriod period = DemoPeriod::Day;
  if (type == "week") {
    period = DemoPeriod::Week;
  } else if (type == "month") {
    period = DemoPeriod::Month;
  } else if (type != "day") {
    return failure(-3, "不支持的K线类型:" + type);
  }
  int count = static_cast<int>(std::clamp(r.intParam("count", 50), 1LL, 1000LL));
  bool same = false;
  // Prices, volume and averages go out multiplied by 100 as whole numbers.
  auto x100 = [](double v) { return std::llround(v * 100); };
  Json rows = Json::array();
  for (const DemoBar& b : market_->bars(*s, period, count, same)) {
    // The order is open, high, close, low, with the close before the low. Rounding matters because
    // 10.23 * 100 may fall just under 1023, and cutting it would give 1022. The amount goes out
    // unscaled.
    rows.push_back(Json{b.date, x100(b.open), x100(b.high), x100(b.close), x100(b.low), x100(b.volume), b.amount,
                        x100(b.ma5), x100(b.ma10), x100(b.ma20), x100(b.ma30)});
  }
  Json reply = envelope(std::move(rows));
  // Set by bars() above, so it must be read after the loop. Day lines leave the key out
  // altogether.
  if (period != DemoPeriod::Day) reply["same"] = same ? 1 : 0;
  return reply;
}

nlohmann::json QuoteServer::exRights(const DemoRequest& r) const {
  // This function takes the code from "code", where the other chart functions use "stock_code".
  const DemoSecurity* s = codeAndMarket(*market_, r, "code");
  if (!s) return failure(-1, "证券代码不存在");
  Json rows = Json::array();
  for (const DemoExRight& e : market_->exRights(*s)) {
    rows.push_back(Json{s->market, s->code, std::to_string(e.date), e.give, 0, 0, e.dividend});
  }
  return envelope(std::move(rows));
}

nlohmann::json QuoteServer::tradeDetails(const DemoRequest& r) const {
  const DemoSecurity* s = codeAndMarket(*market_, r, "stock_code");
  if (!s) return failure(-1, "证券代码不存在");
  Json rows = Json::array();
  for (const DemoTrade& t : market_->trades(*s, static_cast<int>(r.intParam("start", 0)), kTradePage)) {
    rows.push_back(Json{t.minute, t.price, t.volume, t.sell ? "1" : "0"});
  }
  return envelope(std::move(rows));
}

// ---- lists ----

nlohmann::json QuoteServer::ranking(const DemoRequest& r) const {
  // With no type named, everything but Hong Kong takes part; a list that names a Hong Kong type
  // lets those in.
  std::set<int> types = typeList(r);
  auto candidates =
      where(*market_, [&](const DemoSecurity& s) { return types.empty() ? !s.isHongKong() : types.count(s.type) > 0; });
  return envelope(rankedRows(*market_, candidates, r, 1));
}

nlohmann::json QuoteServer::indexMembers(const DemoRequest& r) const {
  if (!r.has("stockIndex")) return missing("stockIndex");
  std::string code = r.param("stockIndex");
  const DemoSecurity* index = nullptr;
  for (const auto& s : market_->securities()) {
    // A bare code is compared with indexes alone, so 000001 finds the Shanghai index and not the
    // Shenzhen share. The full key works as well.
    if (s.isIndex() && (s.code == code || s.key() == code)) index = &s;
  }
  if (!index) return failure(-1, "指数代码不存在");
  return envelope(rankedRows(*market_, market_->indexMembers(*index), r, 1));
}

nlohmann::json QuoteServer::sectorMembers(const DemoRequest& r) const {
  const DemoSector* sector = market_->sector(r.param("bk_code"));
  if (!sector) return failure(-1, "板块代码不存在");
  std::vector<const DemoSecurity*> members;
  // A sector stores positions in securities(), not codes, so the market's order must not change
  // under it.
  for (size_t i : sector->members) members.push_back(&market_->securities()[i]);
  return envelope(rankedRows(*market_, members, r, 1));
}

nlohmann::json QuoteServer::bonds(const DemoRequest& r) const {
  int type = static_cast<int>(r.intParam("type", 0));
  // The first test keeps a missing type, read as 0, from matching every security that is no bond.
  auto candidates = where(*market_, [&](const DemoSecurity& s) { return s.bondType != 0 && s.bondType == type; });
  return envelope(rankedRows(*market_, candidates, r, 1));
}

nlohmann::json QuoteServer::newShares(const DemoRequest& r) const {
  auto candidates = where(*market_, [](const DemoSecurity& s) { return s.listedDaysAgo > 0; });
  return envelope(rankedRows(*market_, candidates, r, 1));
}

nlohmann::json QuoteServer::hongKongList(const DemoRequest& r) const {
  auto candidates = where(*market_, [](const DemoSecurity& s) { return s.isHongKong(); });
  return envelope(rankedRows(*market_, candidates, r, 1));
}

// The same steps as rankedRows, but over sectors: one quote per sector feeds both the key and the
// row, ties go by code, and field 1 sorts from the largest down unless the request says otherwise.
nlohmann::json QuoteServer::leadingSectors(const DemoRequest& r) const {
  int sort = static_cast<int>(r.intParam("sort", 1));
  bool ascending = r.param("order") == "1";
  struct Entry {
    const DemoSector* sector;
    DemoSectorQuote quote;
    Json key;
  };
  std::vector<Entry> entries;
  for (const auto& sector : market_->sectors()) {
    DemoSectorQuote sq = market_->sectorQuote(sector);
    Json key = sectorValue(sort, sector, sq);
    entries.push_back({&sector, sq, std::move(key)});
  }
  std::stable_sort(entries.begin(), entries.end(), [&](const Entry& a, const Entry& b) {
    if (lessValue(a.key, b.key)) return ascending;
    if (lessValue(b.key, a.key)) return !ascending;
    return a.sector->code < b.sector->code;
  });
  Page page = pageOf(r, "curPage", "rowOfPage");
  std::vector<int> list = fieldList(r);
  Json rows = Json::array();
  for (size_t k = page.from; k < entries.size() && k < page.from + page.count; ++k) {
    Json row = Json::array();
    for (int field : list) row.push_back(sectorValue(field, *entries[k].sector, entries[k].quote));
    rows.push_back(std::move(row));
  }
  return envelope(std::move(rows));
}

nlohmann::json QuoteServer::sectorInfo(const DemoRequest& r) const {
  if (!r.has("bk_list")) return missing("bk_list");
  Json rows = Json::array();
  for (const auto& code : split(r.param("bk_list"), "|,")) {
    const DemoSector* sector = market_->sector(code);
    if (!sector) continue;
    DemoSectorQuote sq = market_->sectorQuote(*sector);
    const DemoQuote& q = sq.quote;
    // Fixed columns, so "field" is not read here. A sector without a leader keeps the places of
    // its code and name with empty text.
    rows.push_back(Json{sector->name, sector->code, q.price, q.high, q.low, q.open, q.prevClose, q.amount, q.volume,
                        roundTo(sq.leaderQuote.changeRatio(), 4), sq.leader ? sq.leader->code : "",
                        roundTo(q.change(), 2), roundTo(q.changeRatio(), 4), sq.leader ? sq.leader->name : ""});
  }
  return envelope(std::move(rows));
}

nlohmann::json QuoteServer::sectorBase(const DemoRequest&) const {
  Json rows = Json::array();
  for (const auto& sector : market_->sectors()) {
    Json codes = Json::array();
    for (size_t i : sector.members) codes.push_back(market_->securities()[i].code);
    rows.push_back(Json{sector.name, sector.code, std::to_string(sector.type),
                        market_->sectorQuote(sector).quote.prevClose, std::move(codes)});
  }
  return envelope(std::move(rows));
}

nlohmann::json QuoteServer::stockPool(const DemoRequest& r) const {
  std::string q = r.param("q");
  Json rows = Json::array();
  if (q.empty()) {
    // The quote service's whole pool ("count=-1&q="): every security, Hong
    // Kong too, whatever its type list says.
    for (const auto& s : market_->securities()) rows.push_back(poolRow(s));
    // Returns before type and count are looked at, so neither limits the whole pool.
    return envelope(std::move(rows));
  }
  // A search, in pool order, cut at a positive count.
  std::set<int> types = typeList(r);
  long long count = r.intParam("count", -1);
  std::string upperQ = upper(q);
  for (const auto& s : market_->securities()) {
    // A count of 0 or less means no limit. The test comes before a row is added, so count=10 stops
    // at ten.
    if (count > 0 && static_cast<long long>(rows.size()) >= count) break;
    if ((types.empty() || types.count(s.type) > 0) && matchesSearch(s, q, upperQ)) rows.push_back(poolRow(s));
  }
  return envelope(std::move(rows));
}

nlohmann::json QuoteServer::stockLookUp(const DemoRequest& r) const {
  if (!r.has("code_list")) return missing("code_list");
  // The columns of every quote list unless the request names others; the
  // trade side reads the name (0), price (2) and type (10) of these.
  std::set<int> types = typeList(r);
  long long count = r.intParam("count", -1);
  Fields fields(*market_);
  // In the default list, positions 0, 2 and 10 hold fields 22, 2 and 21. Reordering kDefaultFields
  // would break readers that go by position.
  std::vector<int> list = fieldList(r);
  Json rows = Json::array();
  for (const auto& key : split(r.param("code_list"), "|,")) {
    // Counts rows found, not codes asked for: unknown or filtered codes do not use up the count.
    if (count > 0 && static_cast<long long>(rows.size()) >= count) break;
    const DemoSecurity* s = lookUp(*market_, key);
    if (!s || (!types.empty() && types.count(s->type) == 0)) continue;
    Line line = fields.line(*s);
    rows.push_back(fields.row(list, line));
  }
  return envelope(std::move(rows));
}

nlohmann::json QuoteServer::hongKongPool(const DemoRequest&) const {
  Json rows = Json::array();
  for (const auto& s : market_->securities()) {
    if (s.isHongKong()) rows.push_back(Json{s.code, s.name});
  }
  return envelope(std::move(rows));
}

// ---- the servlet ----

nlohmann::json QuoteServer::moneyFlows(const DemoRequest& r) const {
  int day = market_->currentDayIndex();
  std::string asked = r.param("trading_day");
  if (!asked.empty()) {
    int date = parseDate(asked);
    // A text that is no date becomes 0 and then -1, and takes the same way out as a day before
    // index 1 or after the current one: an empty list, not an error.
    day = date ? market_->dayIndexOfDate(date) : -1;
    if (day < 1 || day > market_->currentDayIndex()) return envelope(Json::array());
  }
  // Both defaults come from testing for the other value: without ioType the list shows inflows,
  // and without sortType the largest come first.
  bool inflows = r.param("ioType") != "0";
  bool largestFirst = r.param("sortType") != "1";
  std::vector<std::pair<double, const DemoSecurity*>> flows;
  for (const auto& s : market_->securities()) {
    if (!s.isStock()) continue;
    double flow = market_->moneyFlow(s, day);
    // A flow of exactly 0 is in neither list.
    if (inflows ? flow > 0 : flow < 0) flows.emplace_back(flow, &s);
  }
  std::stable_sort(flows.begin(), flows.end(), [&](const auto& a, const auto& b) {
    // Sizes are compared without the sign, so among outflows -5000000 comes before -1000000 when
    // the largest go first.
    double x = std::abs(a.first), y = std::abs(b.first);
    if (x != y) return largestFirst ? x > y : x < y;
    return a.second->code < b.second->code;
  });
  Page page = pageOf(r, "curpage", "rowofpage");
  Json rows = Json::array();
  for (size_t k = page.from; k < flows.size() && k < page.from + page.count; ++k) {
    const DemoSecurity& s = *flows[k].second;
    // The quote of the day asked for, so price and change belong with that day's flow. uppercent
    // is in percent: a ratio of 0.0123 goes out as "1.23", while the quote functions send 0.0123
    // itself.
    DemoQuote q = market_->quoteOfDay(s, day);
    rows.push_back(Json{{"stockname", s.name},
                        {"stockcode", s.code},
                        {"market", s.market},
                        {"now", quoteFixed(q.price, s.decimals)},
                        {"net_money_flow", quoteFixed(flows[k].first, 2)},
                        {"up", quoteFixed(q.change(), s.decimals)},
                        {"uppercent", quoteFixed(q.changeRatio() * 100, 2)},
                        {"stktype", std::to_string(s.type)}});
  }
  return envelope(std::move(rows));
}

nlohmann::json QuoteServer::newShareCalendar(const DemoRequest& r) const {
  std::string code = r.param("applycodeonline");
  Json rows = Json::array();
  for (const DemoIpo& ipo : market_->ipos()) {
    // Without applycodeonline the whole calendar goes out. A code that matches nothing gives an
    // empty list with no error.
    if (!code.empty() && ipo.applyCode != code) continue;
    rows.push_back(Json{{"issuenameabbr_online", ipo.name},
                        {"applycodeonline", ipo.applyCode},
                        {"market", ipo.market},
                        {"issueprice", quoteFixed(ipo.issuePrice, 2)},
                        {"onlinestartdate", dashedDate(ipo.subscribeDate)},
                        {"flag", ipo.listed ? "1" : "0"},
                        {"weightedperatio", quoteFixed(ipo.pe, 2)},
                        {"issuevol", quoteFixed(ipo.issueVolume, 0)},
                        {"validapplyvolonline", quoteFixed(ipo.onlineVolume, 0)},
                        {"ipoproceeds", quoteFixed(ipo.proceeds, 2)},
                        {"applyunitonline", quoteFixed(ipo.unit, 0)},
                        {"applymaxonline", quoteFixed(ipo.maxOnline, 0)}});
  }
  return envelope(std::move(rows));
}

}  // namespace demo
