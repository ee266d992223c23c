/*
 * Makes up a stock market from a seed and a clock. Random draws are hashes of the seed, a tag and
 * a few indices, so a value does not depend on who asked first. Daily bars are walked forward one
 * security at a time, and a minute path is then fitted between a day's open and close. Quotes,
 * time lines, trades and the order book are read off that path, and longer bars are merged from
 * the days. The walks and paths are cached behind const methods, so public methods lock one mutex
 * before they reach the caches, while the inner methods expect it to be held.
 */
#include "tools/demo_server/DemoMarket.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <mutex>
#include <unordered_map>

#include "tools/demo_server/DemoCalendar.h"
#include "tools/demo_server/DemoRandom.h"

namespace demo {

namespace {

using rnd::roundTo;

// Both work on the log of the market's level: each day 0.4% of the distance from zero is lost and
// a fresh shock, scaled by 0.011, is added.
constexpr double kMarketVolatility = 0.011;
constexpr double kMarketReversion = 0.004;
// Counts paths, one per security and day, not bytes.
constexpr size_t kPathCacheLimit = 20000;

const TradingSession& sessionOf(const DemoSecurity& s) {
  return s.isHongKong() ? TradingSession::hongKong() : TradingSession::aShare();
}

// How strongly a price is pulled back toward its usual level each day.
double reversionOf(const DemoSecurity& s) {
  // The result is the share of the log gap closed in a day. At 0.3, 0.7 * 0.7 = 0.49 of a gap is
  // left after two days; at 0.01 about 0.98 is.
  if (s.bondType == 24) return 0.3;  // overnight rates snap back
  if (s.bondType != 0) return 0.05;
  return s.isIndex() ? 0.006 : 0.01;
}

double u(uint64_t h) { return rnd::uniform(h); }
double z(uint64_t h) { return rnd::normal(h); }

// A calendar index together with a position in that day's session, which runs from 0 to points() -
// 1.
struct Moment {
  int day = 0;
  int point = 0;  // -1 before the open
};

}  // namespace

// None of these methods lock. The constructor needs no lock either, as no other thread can reach
// the object yet.
struct DemoMarket::Impl {
  // One security's daily walk, without gaps: days[k] is the bar of calendar index first + k, so a
  // bar is found by subtraction.
  struct Chain {
    bool started = false;
    int first = 0;              // the first day with a bar
    double base = 0;            // the level the price reverts to
    double scale = 1;           // what ex-rights events did to that level
    int runUp = 0;              // a new share's limit-up days after listing
    std::vector<DemoDay> days;  // from `first`
    std::vector<DemoExRight> events;
    std::map<int, int> exDays;  // year -> day index of its event, -1 none
  };
  // One entry per session point in both vectors. The volumes add up to the day's bar exactly.
  // Paths are handed out by shared_ptr, so one in use outlives the clearing of the cache.
  struct Path {
    std::vector<double> price;
    std::vector<double> volume;
  };

  // The order matters: chains gets its final size here, so references to its elements stay good
  // later, and baseDay must be set before makeIpos counts back from it.
  Impl(uint64_t s, std::shared_ptr<const DemoClock> c)
      : seed(s), clock(std::move(c)), universe(demoUniverse()), calendar(TradingCalendar::shared()) {
    for (size_t i = 0; i < universe.securities.size(); ++i) byKey[universe.securities[i].key()] = i;
    for (size_t i = 0; i < universe.sectors.size(); ++i) sectorByCode[universe.sectors[i].code] = i;
    chains.resize(universe.securities.size());
    // Taken once, so listing days stay put while the clock moves on.
    baseDay = dayNow();
    makeIpos();
  }

  // Names a draw by its tag and up to three indices. Two draws with the same tag and indices are
  // the same number, so a new kind of draw needs a tag of its own.
  uint64_t h(std::string_view what, uint64_t a, uint64_t b = 0, uint64_t c = 0) const {
    return rnd::hash(seed, {rnd::tag(what), a, b, c});
  }

  // ---- time ----

  int dayNow() const {
    int index = calendar.indexOnOrBefore(chinaEpochDay(clock->now()));
    // Day 0 is never "now", so there is always an earlier day to look back on. The clamp needs a
    // calendar of at least two days.
    return std::clamp(index, 1, calendar.count() - 1);
  }

  // Unlike dayNow, this also tells how far the session has come. On a day without trading it gives
  // the last trading day, complete. Before the calendar's second day it gives day 1 complete, and
  // from the last day on, that last day counts as finished.
  Moment moment(const DemoSecurity& s) const {
    double t = clock->now();
    int today = chinaEpochDay(t);
    int index = calendar.indexOnOrBefore(today);
    const TradingSession& session = sessionOf(s);
    if (index < 1) return {1, session.points() - 1};
    if (index >= calendar.count() - 1) return {calendar.count() - 1, session.points() - 1};
    if (calendar.epochDay(index) == today) return {index, session.pointAt(chinaMinuteOfDay(t))};
    return {index, session.points() - 1};
  }

  // On a trading day bars cover the days before it: the day itself is the
  // quote's, and the application draws it as the running bar. On a day
  // without trading (a weekend, a holiday) the last trading day is over
  // and is the last bar, as the application adds no running bar then.
  int historyEnd() const {
    int day = dayNow();
    // The result is one past the last bar: with today at index 50 it is 50 and the last bar is 49;
    // on the weekend after, it is 51 and the last bar is 50.
    return calendar.epochDay(day) == chinaEpochDay(clock->now()) ? day : day + 1;
  }

  // ---- the daily walk ----

  double marketLevel(int day) const {
    // Each level builds on the one before, so missing days are filled in order. From a level of
    // 0.1 the next is 0.0996 plus the shock. The day must not be negative.
    while (static_cast<int>(market.size()) <= day) {
      int i = static_cast<int>(market.size());
      double previous = i == 0 ? 0 : market.back();
      market.push_back((1 - kMarketReversion) * previous + kMarketVolatility * z(h("market", i)));
    }
    return market[day];
  }

  // Sets up a security's walk on first use. Every access to a chain's first day must come through
  // here, as the fields hold only defaults until then.
  Chain& chain(size_t i) const {
    Chain& c = chains[i];
    if (!c.started) {
      const DemoSecurity& s = universe.securities[i];
      c.started = true;
      if (s.listedDaysAgo > 0) {
        // With baseDay 500 and a listing 3 days ago the first bar is at index 497. The lower bound
        // of 1 keeps a calendar day before the listing.
        c.first = std::max(1, baseDay - s.listedDaysAgo);
        c.base = s.issuePrice;
        // One to four limit-up days, fixed per security by the hash; type 18 has none.
        c.runUp = s.type == 18 ? 0 : 1 + static_cast<int>(h("runup", i) % 4);
      } else {
        c.first = 0;
        c.base = s.basePrice;
      }
    }
    return c;
  }

  // Settles a year's event day once and remembers it, including the -1 of a year without one, so
  // later days of that year need just a lookup.
  bool isExDay(size_t i, Chain& c, int day) const {
    int year = calendar.date(day) / 10000;
    auto it = c.exDays.find(year);
    if (it == c.exDays.end()) {
      int exIndex = -1;
      uint64_t hy = h("exday", i, static_cast<uint64_t>(year));
      if (u(hy) < 0.7) {
        // The offset is 0 to 44 days from 15 June, so the date falls between 15 June and 29 July.
        // Mixing the hash gives a second draw apart from the 0.7 test.
        int epochDay = epochDayOfDate(year * 10000 + 615) + static_cast<int>(u(rnd::mix(hy)) * 45);
        exIndex = calendar.indexOnOrBefore(epochDay);
        // The date had no trading, so the event moves to the next trading day.
        if (calendar.epochDay(exIndex) != epochDay) exIndex++;
      }
      it = c.exDays.emplace(year, exIndex).first;
    }
    return it->second == day;
  }

  // Makes the next bar from the close before it. It also changes the chain's base, scale and
  // events, so it must run once per day and in order, as dayOf does. High and low are left open
  // except on one-price days, for shapedDayOf or path to fill.
  DemoDay step(size_t i, Chain& c, int day) const {
    const DemoSecurity& s = universe.securities[i];
    const int d = s.decimals;
    DemoDay bar;
    bar.date = calendar.date(day);
    // The first bar has no close before it and starts from the base: the issue price for a new
    // share, the base price otherwise.
    double previous = c.days.empty() ? c.base : c.days.back().close;
    double ref = previous;
    if (!c.days.empty() && s.isStock() && s.listedDaysAgo == 0 && isExDay(i, c, day)) {
      // The dividend is 0.5% to 3% of the close. Above 25, about one event in eight also gives one
      // new share for each held. A close of 30.00 with a dividend of 0.300 and such a gift gives a
      // reference of 29.70 / 2 = 14.85.
      double dividend = roundTo(previous * (0.005 + 0.025 * u(h("dividend", i, day))), 3);
      double give = previous > 25 && u(h("give", i, day)) < 0.12 ? 1 : 0;
      ref = roundTo((previous - dividend) / (1 + give), d);
      // The usual level drops with the price, here by 0.495 in that example. Without this the walk
      // would pull the price back up to where it stood before the event.
      c.scale *= ref / previous;
      c.events.push_back({bar.date, give, dividend});
    }
    // On an event day this is the adjusted reference, not the close of the day before, so the
    // event itself does not show as a loss.
    bar.prevClose = ref;
    // A security without a limit still gets a 30% band, which only guards against extreme draws.
    double up = roundTo(ref * (1 + (s.limit > 0 ? s.limit : 0.3)), d);
    double down = roundTo(ref * (1 - (s.limit > 0 ? s.limit : 0.3)), d);
    int age = day - c.first;
    if (s.listedDaysAgo > 0 && age == 0) {
      // Listing day: main boards open higher and close at the 44% cap;
      // ChiNext has no limit on its first days.
      if (s.type == 18) {
        bar.close = roundTo(ref * (1.6 + 1.4 * u(h("list", i))), d);
        bar.open = roundTo(ref * (1.3 + 0.5 * u(h("listopen", i))), d);
      } else {
        bar.close = roundTo(ref * 1.44, d);
        bar.open = roundTo(ref * 1.2, d);
      }
      bar.volume = std::round(s.baseVolume * 0.4);
    } else if (s.listedDaysAgo > 0 && age <= c.runUp) {
      // Limit up from the first trade to the last: hardly anyone sells.
      bar.open = bar.high = bar.low = bar.close = up;
      bar.volume = std::round(s.baseVolume * 0.03);
    } else {
      if (s.listedDaysAgo > 0 && age == c.runUp + 1) {
        // The run-up's last close becomes the new usual level. Otherwise the price would be drawn
        // back toward the issue price.
        c.base = ref;
        c.scale = 1;
      }
      double level = c.base * c.scale;
      // The gap to the usual level is worked out afresh from the reference each day, so whatever
      // rounding and the limits took away carries over into the next step.
      double y = std::log(ref / level);
      double move = marketLevel(day) - (day > 0 ? marketLevel(day - 1) : 0);
      // An index is its market's move, give or take a little.
      double own = s.isIndex() ? 0.25 * s.volatility : s.volatility;
      // The old gap shrinks, then the market's move times beta and the security's own shock are
      // added. With a gap of 0.1, a reversion of 0.01 and no shocks, the new gap is 0.099 and the
      // return about -0.1%: 50.00 closes at 49.95.
      double yNext = (1 - reversionOf(s)) * y + s.beta * move + own * z(h("return", i, day));
      double ret = std::exp(yNext - y) - 1;
      bar.close = std::clamp(roundTo(ref * (1 + ret), d), down, up);
      // The open takes 30% of the day's return plus noise of its own: a day that ends 2% up opens
      // about 0.6% up before the noise.
      double gap = 0.3 * ret + 0.3 * s.volatility * z(h("gap", i, day));
      bar.open = std::clamp(roundTo(ref * (1 + gap), d), down, up);
      // Volume grows with the size of the move after the limits are applied: a 5% move either way
      // trades 1.3 times the usual.
      bar.volume =
          std::round(s.baseVolume * std::exp(0.25 * z(h("volume", i, day))) * (1 + 6 * std::abs(bar.close / ref - 1)));
    }
    // An index level is not the price of a share, so its turnover is counted with a stand-by share
    // price instead.
    double price = s.isIndex() ? s.sharePrice : (bar.open + bar.close) / 2;
    bar.amount = roundTo(bar.volume * s.unitShares * price, 2);
    return bar;
  }

  // The bar of a day; the day must not be before the first.
  const DemoDay& dayOf(size_t i, int day) const {
    Chain& c = chain(i);
    // Room for the whole walk up to now at once: growing it step by step
    // copied every day's bar into fresh pages over and over, and fresh pages
    // are what a first ranking of the whole market mostly paid for.
    if (c.days.empty()) c.days.reserve(static_cast<size_t>(std::max(day, dayNow()) - c.first + 1));
    // The returned reference points into c.days, and growing past the reserved room would move it.
    // Callers hold it only while they ask for the same day or earlier ones.
    while (c.first + static_cast<int>(c.days.size()) <= day) {
      c.days.push_back(step(i, c, c.first + static_cast<int>(c.days.size())));
    }
    return c.days[day - c.first];
  }

  // The bar of a day with its high and low, which its minute path makes.
  const DemoDay& shapedDayOf(size_t i, int day) const {
    const DemoDay& bar = dayOf(i, day);
    // A high of zero means not shaped yet. This takes the prices alone, so long histories draw no
    // minute volumes and do not fill the path cache. The reference sees what shape writes.
    if (bar.high <= 0) shape(i, day, prices(i, day));
    return bar;
  }

  // Writes into the stored bar, so the day must already have been walked.
  void shape(size_t i, int day, const std::vector<double>& price) const {
    DemoDay& bar = chain(i).days[day - chain(i).first];
    auto [low, high] = std::minmax_element(price.begin(), price.end());
    bar.low = *low;
    bar.high = *high;
  }

  // Must hold before dayOf is asked for a day that may lie before the listing.
  bool traded(size_t i, int day) const { return day >= chain(i).first; }

  // ---- the minute path ----

  // The range a day's prices stay in: its daily limits, or on a new share's
  // first days the listing rules; a one-price day does not move at all.
  struct Bounds {
    double low = 0;
    double high = 0;
    bool onePrice = false;
  };

  // Uses the same reference and rounding as step, so the open and close made there fit inside. A
  // main-board share issued at 10.00 may move from 6.40 to 14.40 on its listing day.
  Bounds boundsOf(size_t i, int day) const {
    const DemoSecurity& s = universe.securities[i];
    const Chain& c = chain(i);
    const double ref = dayOf(i, day).prevClose;
    const int age = day - c.first;
    if (s.listedDaysAgo > 0 && age == 0) {
      // ChiNext has no limit on its first day; main boards keep within
      // 36% down and 44% up.
      return s.type == 18 ? Bounds{ref * 0.5, ref * 5, false}
                          : Bounds{roundTo(ref * 0.64, s.decimals), roundTo(ref * 1.44, s.decimals), false};
    }
    if (s.listedDaysAgo > 0 && age <= c.runUp) return {ref, ref, true};
    const double limit = s.limit > 0 ? s.limit : 0.3;
    return {roundTo(ref * (1 - limit), s.decimals), roundTo(ref * (1 + limit), s.decimals), false};
  }

  // A day's price each minute: a walk from the open to the close, with the
  // market's minute shocks and the security's own. The day's high and low
  // are wherever the walk went, so the quote, the time line and the day's
  // bar agree.
  std::vector<double> prices(size_t i, int day) const {
    const DemoSecurity& s = universe.securities[i];
    const DemoDay& bar = dayOf(i, day);
    const int last = sessionOf(s).points() - 1;
    // Filled with the open, which is already the whole answer for a one-price day and the right
    // first point for others.
    std::vector<double> price(last + 1, bar.open);
    const Bounds bounds = boundsOf(i, day);
    if (bounds.onePrice) return price;
    // An index wanders less within the day than its members do.
    const double sigma =
        std::max(s.volatility / std::sqrt(static_cast<double>(last)) * (s.isIndex() ? 0.8 : 1.0), 1e-6);
    std::vector<double> walk(last + 1, 0);
    for (int k = 1; k <= last; ++k) {
      // This hash leaves out the security, so all of them feel the same market shock in the same
      // minute.
      double common = z(h("minute-market", day, k));
      double own = z(h("minute", i, day, k));
      // The weights keep the size of the shock: 0.6 * 0.6 + 0.8 * 0.8 = 1. Bonds do not follow the
      // market's minutes.
      double shock = s.isIndex() ? common : s.bondType != 0 ? own : 0.6 * common + 0.8 * own;
      walk[k] = walk[k - 1] + sigma * shock;
    }
    const double from = std::log(bar.open);
    const double to = std::log(bar.close);
    for (int k = 1; k < last; ++k) {
      double f = static_cast<double>(k) / last;
      // Taking off a growing share of the walk's end makes the path start at the open and arrive
      // at the close. Halfway, the log price is the middle of the two ends plus walk[k] less half
      // of walk[last].
      double logp = from + (to - from) * f + walk[k] - walk[last] * f;
      price[k] = std::clamp(roundTo(std::exp(logp), s.decimals), bounds.low, bounds.high);
    }
    // Set directly, so the last price equals the bar's close to the digit.
    price[last] = bar.close;
    return price;
  }

  // Returns the cached path or makes it, and fills in the bar's high and low on the way, so both
  // come from the same prices.
  std::shared_ptr<const Path> path(size_t i, int day) const {
    auto key = std::make_pair(i, day);
    if (auto it = paths.find(key); it != paths.end()) return it->second;
    const DemoDay& bar = dayOf(i, day);
    const int last = sessionOf(universe.securities[i]).points() - 1;
    auto p = std::make_shared<Path>();
    p->price = prices(i, day);
    p->volume.assign(last + 1, 0);
    shape(i, day, p->price);

    // Busy after the open and before the close.
    std::vector<double> weight(last + 1);
    double total = 0;
    size_t busiest = 0;
    for (int k = 0; k <= last; ++k) {
      // Before the noise, and in a long session, the first minute weighs about 2.3 * 2.5 = 5.75, a
      // middle one about 1 and the last about 1.7.
      double w = (1 + 1.3 * std::exp(-k / 25.0) + 0.7 * std::exp(-(last - k) / 20.0)) *
                 std::exp(0.35 * z(h("minute-volume", i, day, k)));
      if (k == 0) w *= 2.5;
      weight[k] = w;
      total += w;
      if (w > weight[busiest]) busiest = k;
    }
    double assigned = 0;
    for (int k = 0; k <= last; ++k) {
      p->volume[k] = std::floor(bar.volume * weight[k] / total);
      assigned += p->volume[k];
    }
    // Rounding down leaves a remainder, which goes to the busiest minute, where it shows least. A
    // volume of 10 over three equal weights gives 3, 3, 3 and then 4, 3, 3.
    p->volume[busiest] += bar.volume - assigned;

    // Dropping the whole cache loses nothing but time: the hashes give the same path again.
    if (paths.size() >= kPathCacheLimit) paths.clear();
    paths[key] = p;
    return p;
  }

  // ---- quotes ----

  DemoQuote quoteAt(size_t i, int day, int point) const {
    // The quote as it stood at a point of the day, summed from the first minute. A day before the
    // listing gives just the date; before the open the price is the previous close and the volumes
    // stay empty.
    const DemoSecurity& s = universe.securities[i];
    DemoQuote q;
    q.date = calendar.date(day);
    if (!traded(i, day)) return q;
    const DemoDay& bar = dayOf(i, day);
    q.prevClose = bar.prevClose;
    q.price = bar.prevClose;
    if (point < 0) return q;
    const TradingSession& session = sessionOf(s);
    auto p = path(i, day);
    q.opened = true;
    q.minute = session.minuteOf(point);
    q.open = p->price[0];
    q.high = q.low = p->price[0];
    for (int k = 0; k <= point; ++k) {
      q.high = std::max(q.high, p->price[k]);
      q.low = std::min(q.low, p->price[k]);
      q.volume += p->volume[k];
      q.amount += p->volume[k] * s.unitShares * (s.isIndex() ? s.sharePrice : p->price[k]);
    }
    q.amount = roundTo(q.amount, 2);
    q.price = p->price[point];
    // The buyers' share leans with the price change, so q.price must be set first. At no change it
    // is about half; at 2% up about 0.5 + 0.3 * 0.38 = 0.61. Inner is the rest, so the two always
    // add up to the volume.
    double buyers =
        std::clamp(0.5 + 0.3 * std::tanh(20 * q.changeRatio()) + 0.05 * z(h("outer", i, day, point)), 0.1, 0.9);
    q.outer = std::round(q.volume * buyers);
    q.inner = q.volume - q.outer;
    double past = 0;
    int days = 0;
    // Compares the pace so far with up to five earlier days. If those averaged 24000 over 240
    // points, that is 100 a point; 15000 traded in the first 100 points gives 1.5. A listing day
    // has no earlier days and gets no ratio.
    for (int k = std::max(chain(i).first, day - 5); k < day; ++k, ++days) past += dayOf(i, k).volume;
    if (days > 0 && past > 0) {
      double perPoint = past / days / session.points();
      q.volumeRatio = roundTo(q.volume / (point + 1) / perPoint, 2);
    }
    return q;
  }

  DemoQuote quoteNow(size_t i) const {
    Moment m = moment(universe.securities[i]);
    return quoteAt(i, m.day, m.point);
  }

  // One entry per minute up to and including upTo, which must lie within the session.
  std::vector<DemoPoint> points(size_t i, int day, int upTo) const {
    std::vector<DemoPoint> out;
    if (upTo < 0 || !traded(i, day)) return out;
    const DemoSecurity& s = universe.securities[i];
    const TradingSession& session = sessionOf(s);
    auto p = path(i, day);
    double volume = 0;
    double weighted = 0;
    for (int k = 0; k <= upTo; ++k) {
      volume += p->volume[k];
      weighted += p->volume[k] * p->price[k];
      DemoPoint point;
      point.minute = session.minuteOf(k);
      point.price = p->price[k];
      // The running average is weighted by volume and keeps one more decimal than the price: 100
      // at 10.00 and 300 at 10.30 give 10.225.
      point.average = roundTo(volume > 0 ? weighted / volume : p->price[k], s.decimals + 1);
      point.volume = p->volume[k];
      point.amount = roundTo(p->volume[k] * s.unitShares * (s.isIndex() ? s.sharePrice : p->price[k]), 2);
      out.push_back(point);
    }
    return out;
  }

  std::pair<double, double> limitsOf(size_t i, int day) const {
    const DemoSecurity& s = universe.securities[i];
    // A pair of zeros stands for no limit, and book tests for it.
    if (s.limit <= 0 || !traded(i, day)) return {0, 0};
    double ref = dayOf(i, day).prevClose;
    return {roundTo(ref * (1 - s.limit), s.decimals), roundTo(ref * (1 + s.limit), s.decimals)};
  }

  // ---- the new-share calendar ----

  void makeIpos() {
    for (size_t i = 0; i < universe.securities.size(); ++i) {
      const DemoSecurity& s = universe.securities[i];
      if (s.listedDaysAgo == 0) continue;
      DemoIpo ipo;
      ipo.name = s.name;
      ipo.applyCode = s.code;
      ipo.market = s.market;
      // Subscription comes eight trading days before listing: with baseDay 500 and a listing 3
      // days ago, index 489.
      ipo.subscribeDate = calendar.date(std::max(0, baseDay - s.listedDaysAgo - 8));
      ipo.issuePrice = s.issuePrice;
      ipo.listed = true;
      fillIpo(ipo, i);
      ipos.push_back(ipo);
    }
    struct Pending {
      const char* name;
      const char* code;
      const char* market;
      int offset;  // trading days from the market's first day
    };
    constexpr Pending kPending[] = {{"瑞丰智造", "732588", "SH", -2},
                                    {"鼎盛医疗", "001379", "SZ", -1},
                                    {"青峰精密", "301633", "SZ", 0},
                                    {"滨海微电", "732611", "SH", 1},
                                    {"星光储能", "301651", "SZ", 3}};
    for (size_t k = 0; k < std::size(kPending); ++k) {
      DemoIpo ipo;
      ipo.name = kPending[k].name;
      ipo.applyCode = kPending[k].code;
      ipo.market = kPending[k].market;
      ipo.subscribeDate = calendar.date(std::clamp(baseDay + kPending[k].offset, 0, calendar.count() - 1));
      ipo.issuePrice = roundTo(8 + 40 * u(h("pending", k)), 2);
      // Starting at 1000 keeps these keys apart from the security indices used above while there
      // are fewer than 1000 securities.
      fillIpo(ipo, 1000 + k);
      ipos.push_back(ipo);
    }
    // Dates are whole numbers with the year first, so comparing them puts the newest first.
    // Entries of the same date come in no set order.
    std::sort(ipos.begin(), ipos.end(),
              [](const DemoIpo& a, const DemoIpo& b) { return a.subscribeDate > b.subscribeDate; });
  }

  // Needs issuePrice and market set beforehand, as the proceeds and the subscription unit follow
  // from them.
  void fillIpo(DemoIpo& ipo, uint64_t key) const {
    ipo.pe = roundTo(15 + 8 * u(h("ipo-pe", key)), 2);
    ipo.issueVolume = std::round(2000 + 8000 * u(h("ipo-volume", key)));
    ipo.onlineVolume = std::round(ipo.issueVolume * (800 + 3000 * u(h("ipo-online", key))));
    ipo.proceeds = roundTo(ipo.issuePrice * ipo.issueVolume / 1e4, 2);
    ipo.unit = ipo.market == "SH" ? 1000 : 500;
    // A cap of 0.03% of the issue, rounded to whole units. An issue volume of 5200 is 52 million
    // shares and gives 15600, which becomes 16000 in units of 1000 or 15500 in units of 500.
    ipo.maxOnline = std::round(ipo.issueVolume * 1e4 * 0.0003 / ipo.unit) * ipo.unit;
  }

  uint64_t seed;
  std::shared_ptr<const DemoClock> clock;
  const DemoUniverse& universe;
  const TradingCalendar& calendar;
  int baseDay = 0;
  std::vector<DemoIpo> ipos;
  std::unordered_map<std::string, size_t> byKey;
  // The transparent comparison lets sector() look up a string_view without building a string.
  std::map<std::string, size_t, std::less<>> sectorByCode;

  // Guards the three caches below. It cannot be locked twice by one thread, so a public method
  // that holds it must not call another that locks.
  mutable std::mutex mutex;
  mutable std::vector<double> market;  // the market's log level by day
  mutable std::vector<Chain> chains;
  mutable std::map<std::pair<size_t, int>, std::shared_ptr<const Path>> paths;
};

DemoMarket::DemoMarket(uint64_t seed, std::shared_ptr<const DemoClock> clock)
    : impl_(std::make_unique<Impl>(seed, std::move(clock))) {}

// Defined here because the unique_ptr can only delete Impl where its full type is known.
DemoMarket::~DemoMarket() = default;

uint64_t DemoMarket::seed() const { return impl_->seed; }
double DemoMarket::now() const { return impl_->clock->now(); }

// Needs no lock, as the universe is only read.
const std::vector<DemoSecurity>& DemoMarket::securities() const { return impl_->universe.securities; }
const std::vector<DemoSector>& DemoMarket::sectors() const { return impl_->universe.sectors; }

const DemoSecurity* DemoMarket::find(std::string_view market, std::string_view code) const {
  auto it = impl_->byKey.find(std::string(market) + ":" + std::string(code));
  return it == impl_->byKey.end() ? nullptr : &impl_->universe.securities[it->second];
}

const DemoSector* DemoMarket::sector(std::string_view code) const {
  auto it = impl_->sectorByCode.find(code);
  return it == impl_->sectorByCode.end() ? nullptr : &impl_->universe.sectors[it->second];
}

namespace {
// Works from the address, so the security must be an element of this very list, as find returns
// it. A copy would give a meaningless index.
size_t indexIn(const std::vector<DemoSecurity>& all, const DemoSecurity& s) {
  return static_cast<size_t>(&s - all.data());
}
}  // namespace

// Picks members by fixed traits and base prices, never by the current quote, so the list does not
// change with the clock and needs no lock. An index without a rule here gets an empty list.
std::vector<const DemoSecurity*> DemoMarket::indexMembers(const DemoSecurity& index) const {
  const auto& all = securities();
  auto pick = [&](auto&& keep) {
    std::vector<const DemoSecurity*> out;
    for (const auto& s : all) {
      if (keep(s)) out.push_back(&s);
    }
    return out;
  };
  // Weighted by market value, the largest first.
  auto largest = [&](std::vector<const DemoSecurity*> members, size_t from, size_t count) {
    std::stable_sort(members.begin(), members.end(), [](const DemoSecurity* a, const DemoSecurity* b) {
      return a->totalShares * a->basePrice > b->totalShares * b->basePrice;
    });
    // Clamping the start first keeps it from passing the end. With 200 stocks, a start of 150 and
    // a count of 150 give the last 50; with 100 stocks the list is empty.
    from = std::min(from, members.size());
    size_t to = std::min(members.size(), from + count);
    return std::vector<const DemoSecurity*>(members.begin() + static_cast<long>(from),
                                            members.begin() + static_cast<long>(to));
  };
  const std::string key = index.key();
  auto sh = [](const DemoSecurity& s) { return s.market == "SH" && s.type == 0; };
  auto sz = [](const DemoSecurity& s) { return s.market == "SZ" && s.isStock(); };
  if (key == "SH:000001")
    return pick([](const DemoSecurity& s) { return s.market == "SH" && (s.type == 0 || s.type == 1); });
  if (key == "SH:000002") return pick(sh);
  if (key == "SH:000003") return pick([](const DemoSecurity& s) { return s.type == 1; });
  if (key == "SH:000009") return largest(pick(sh), 60, 1000);
  if (key == "SH:000010") return largest(pick(sh), 0, 60);
  if (key == "SH:000011") return pick([](const DemoSecurity& s) { return s.type == 3; });
  if (key == "SH:000012") return pick([](const DemoSecurity& s) { return s.market == "SH" && s.bondType == 21; });
  if (key == "SH:000013") return pick([](const DemoSecurity& s) { return s.market == "SH" && s.bondType == 22; });
  if (key == "SH:000016") return largest(pick(sh), 0, 50);
  if (key == "SH:000300") return largest(pick([](const DemoSecurity& s) { return s.isStock(); }), 0, 150);
  if (key == "SZ:399905") return largest(pick([](const DemoSecurity& s) { return s.isStock(); }), 150, 150);
  if (key == "SZ:399001") return largest(pick(sz), 0, 100);
  if (key == "SZ:399005") return pick([](const DemoSecurity& s) { return s.type == 9; });
  if (key == "SZ:399006") return pick([](const DemoSecurity& s) { return s.type == 18; });
  if (key == "SZ:399106")
    return pick([](const DemoSecurity& s) { return s.market == "SZ" && (s.isStock() || s.type == 10); });
  if (key == "SZ:399107") return pick(sz);
  if (key == "SZ:399108") return pick([](const DemoSecurity& s) { return s.type == 10; });
  return {};
}

int DemoMarket::currentDate() const {
  std::lock_guard lock(impl_->mutex);
  return impl_->calendar.date(impl_->dayNow());
}

int DemoMarket::currentDayIndex() const {
  std::lock_guard lock(impl_->mutex);
  return impl_->dayNow();
}

// Gives -1 for a date that is no trading day, rather than the trading day before it.
int DemoMarket::dayIndexOfDate(int date) const {
  const TradingCalendar& calendar = impl_->calendar;
  int day = epochDayOfDate(date);
  int index = calendar.indexOnOrBefore(day);
  return index >= 0 && calendar.epochDay(index) == day ? index : -1;
}

DemoQuote DemoMarket::quote(const DemoSecurity& security) const {
  std::lock_guard lock(impl_->mutex);
  return impl_->quoteNow(indexIn(securities(), security));
}

DemoQuote DemoMarket::quoteOfDay(const DemoSecurity& security, int dayIndex) const {
  std::lock_guard lock(impl_->mutex);
  Moment m = impl_->moment(security);
  size_t i = indexIn(securities(), security);
  // Days still to come, and day 0, give an empty quote. Earlier days are read at their last point,
  // today at the current one.
  if (dayIndex > m.day || dayIndex < 1) return DemoQuote{};
  return impl_->quoteAt(i, dayIndex, dayIndex == m.day ? m.point : sessionOf(security).points() - 1);
}

std::vector<DemoPoint> DemoMarket::timeLine(const DemoSecurity& security) const {
  std::lock_guard lock(impl_->mutex);
  Moment m = impl_->moment(security);
  return impl_->points(indexIn(securities(), security), m.day, m.point);
}

std::vector<DemoFiveDay> DemoMarket::fiveDays(const DemoSecurity& security) const {
  std::lock_guard lock(impl_->mutex);
  size_t i = indexIn(securities(), security);
  Moment m = impl_->moment(security);
  // Before the open today has no points yet, so the five days end with yesterday.
  int last = m.point >= 0 ? m.day : m.day - 1;
  int lastPoint = sessionOf(security).points() - 1;
  std::vector<DemoFiveDay> out;
  for (int day = std::max(impl_->chain(i).first, last - 4); day <= last; ++day) {
    DemoFiveDay entry;
    entry.day = impl_->shapedDayOf(i, day);
    entry.points = impl_->points(i, day, day == m.day ? m.point : lastPoint);
    out.push_back(std::move(entry));
  }
  return out;
}

// Merges all days since the first into bars, works out the averages over the whole history and
// only then cuts to the last count, so the first bar sent has full averages too.
std::vector<DemoBar> DemoMarket::bars(const DemoSecurity& security, DemoPeriod period, int count,
                                      bool& lastInCurrentPeriod) const {
  std::lock_guard lock(impl_->mutex);
  size_t i = indexIn(securities(), security);
  int end = impl_->historyEnd();
  int current = impl_->calendar.epochDay(impl_->dayNow());
  auto keyOf = [&](int epochDay) {
    switch (period) {
      case DemoPeriod::Day:
        return epochDay;
      case DemoPeriod::Week:
        // With Sunday as 0, a Wednesday (3) goes back 9 % 7 = 2 days and a Sunday goes back 6.
        return epochDay - (weekdayOfEpochDay(epochDay) + 6) % 7;  // its Monday
      case DemoPeriod::Month:
        return dateOfEpochDay(epochDay) / 100;
    }
    return epochDay;
  };
  std::vector<DemoBar> all;
  std::vector<int> firstDays;  // of each bar
  int lastKey = 0;
  for (int day = impl_->chain(i).first; day < end; ++day) {
    const DemoDay& d = impl_->dayOf(i, day);
    int key = keyOf(impl_->calendar.epochDay(day));
    // A new key opens a bar with that day's open. Later days of the same key move its date and
    // close forward and add to its volume.
    if (all.empty() || key != lastKey) {
      DemoBar bar;
      bar.open = d.open;
      all.push_back(bar);
      firstDays.push_back(day);
      lastKey = key;
    }
    DemoBar& bar = all.back();
    bar.date = d.date;
    bar.close = d.close;
    bar.volume += d.volume;
    bar.amount = roundTo(bar.amount + d.amount, 2);
  }
  int decimals = security.decimals;
  auto average = [&](size_t j, size_t n) {
    // Too few bars give 0. The test also keeps the unsigned start below from wrapping around.
    if (j + 1 < n) return 0.0;
    double sum = 0;
    for (size_t k = j + 1 - n; k <= j; ++k) sum += all[k].close;
    return roundTo(sum / static_cast<double>(n), decimals);
  };
  for (size_t j = 0; j < all.size(); ++j) {
    all[j].ma5 = average(j, 5);
    all[j].ma10 = average(j, 10);
    all[j].ma20 = average(j, 20);
    all[j].ma30 = average(j, 30);
  }
  // True when the last week or month is still the running one. On a trading Wednesday, Monday and
  // Tuesday already form this week's bar; on a trading Monday the last bar is still last week's.
  lastInCurrentPeriod = !all.empty() && period != DemoPeriod::Day && lastKey == keyOf(current);
  size_t keep = static_cast<size_t>(std::max(count, 0));
  size_t from = all.size() > keep ? all.size() - keep : 0;
  // Highs and lows come from the days' minute paths: made only for the bars
  // sent.
  for (size_t j = from; j < all.size(); ++j) {
    // A bar's days run up to the first day of the next bar, or to the end of the history for the
    // last one.
    int last = j + 1 < all.size() ? firstDays[j + 1] : end;
    for (int day = firstDays[j]; day < last; ++day) {
      const DemoDay& d = impl_->shapedDayOf(i, day);
      // The first day sets both values and later days widen them, so the bar's initial zeros never
      // enter the comparison.
      all[j].high = day == firstDays[j] ? d.high : std::max(all[j].high, d.high);
      all[j].low = day == firstDays[j] ? d.low : std::min(all[j].low, d.low);
    }
  }
  all.erase(all.begin(), all.begin() + static_cast<long>(from));
  return all;
}

std::vector<DemoExRight> DemoMarket::exRights(const DemoSecurity& security) const {
  std::lock_guard lock(impl_->mutex);
  size_t i = indexIn(securities(), security);
  Moment m = impl_->moment(security);
  if (!impl_->traded(i, m.day)) return {};
  // Called for its effect: events are found only as the walk passes them, so without it the list
  // could be empty or short.
  impl_->dayOf(i, m.day);
  int date = impl_->calendar.date(m.day);
  std::vector<DemoExRight> out;
  for (const auto& e : impl_->chain(i).events) {
    if (e.date <= date) out.push_back(e);
  }
  return out;
}

DemoBook DemoMarket::book(const DemoSecurity& security) const {
  std::lock_guard lock(impl_->mutex);
  size_t i = indexIn(securities(), security);
  Moment m = impl_->moment(security);
  DemoQuote q = impl_->quoteAt(i, m.day, m.point);
  DemoBook book;
  if (!q.opened || security.isIndex()) return book;
  auto [down, up] = impl_->limitsOf(i, m.day);
  const int d = security.decimals;
  double tick = std::pow(10.0, -d);
  // The current point is part of the hash, so the book holds still within a minute and changes
  // with the next.
  uint64_t hb = impl_->h("book", i, m.day, m.point);
  // The last price is either the best ask or the best bid: at 10.00 with a tick of 0.01 the book
  // is 9.99 / 10.00 or 10.00 / 10.01.
  double ask = u(hb) < 0.5 ? q.price : q.price + tick;
  double bid = ask - tick;
  // At the upper limit there are no sellers, at the lower one no buyers. A zero price leaves that
  // side of the book empty in the loop below.
  if (up > 0 && q.price >= up) {
    ask = 0;
    bid = q.price;
  } else if (down > 0 && q.price <= down) {
    bid = 0;
    ask = q.price;
  }
  auto size = [&](uint64_t key) {
    double volume = std::max(1.0, std::round(security.baseVolume / 4000 * std::exp(0.8 * z(key))));
    if (security.isHongKong())
      volume = std::max<double>(security.lotSize, std::round(volume / security.lotSize) * security.lotSize);
    return volume;
  };
  // Each level lies one tick further out, or two about three times in ten. A side ends early at
  // its limit, and the bids also end when the price reaches zero.
  for (int j = 0; j < 5; ++j) {
    uint64_t hj = rnd::hash(hb, {static_cast<uint64_t>(j)});
    if (ask > 0 && (up <= 0 || ask <= up)) book.asks[j] = {roundTo(ask, d), size(rnd::mix(hj))};
    if (bid > 0 && (down <= 0 || bid >= down)) book.bids[j] = {roundTo(bid, d), size(rnd::mix(hj + 1))};
    if (ask > 0) ask += tick * (u(hj) < 0.3 ? 2 : 1);
    if (bid > 0) bid -= tick * (u(rnd::mix(hj + 2)) < 0.3 ? 2 : 1);
  }
  return book;
}

// Builds the day's trades from the first minute on each call, because each trade's side and price
// range depend on those before it, and then cuts out the part asked for.
std::vector<DemoTrade> DemoMarket::trades(const DemoSecurity& security, int start, int limit) const {
  std::lock_guard lock(impl_->mutex);
  size_t i = indexIn(securities(), security);
  Moment m = impl_->moment(security);
  std::vector<DemoTrade> all;
  if (m.point < 0 || security.isIndex() || !impl_->traded(i, m.day)) return all;
  const TradingSession& session = sessionOf(security);
  auto p = impl_->path(i, m.day);
  double tick = std::pow(10.0, -security.decimals);
  double high = p->price[0];
  double low = p->price[0];
  double last = impl_->dayOf(i, m.day).prevClose;
  for (int k = 0; k <= m.point; ++k) {
    high = std::max(high, p->price[k]);
    low = std::min(low, p->price[k]);
    double volume = p->volume[k];
    if (volume <= 0) continue;
    uint64_t hk = impl_->h("trades", i, m.day, k);
    // The first minute is a single trade at the opening price; later ones have one to three.
    int n = k == 0 ? 1 : 1 + static_cast<int>(hk % 3);
    double left = volume;
    for (int t = 0; t < n; ++t) {
      uint64_t ht = rnd::hash(hk, {static_cast<uint64_t>(t)});
      DemoTrade trade;
      trade.minute = session.minuteOf(k);
      // The minute's last trade carries the path's price, and the others lie within a tick of it.
      // The range so far holds them in, so no trade falls outside the quote's high and low.
      trade.price =
          t == n - 1 ? p->price[k]
                     : std::clamp(roundTo(p->price[k] + tick * static_cast<double>(ht % 3) - tick, security.decimals),
                                  low, high);
      // The last trade takes what is left, so the minute's trades add up to the path's volume. Of
      // three, each of the first two takes 13% to 40%.
      trade.volume = t == n - 1 ? left : std::floor(volume * (0.2 + 0.4 * u(rnd::mix(ht))) / n * 2);
      trade.volume = std::min(trade.volume, left);
      left -= trade.volume;
      if (trade.volume <= 0) continue;
      // A trade below the one before counts as a sale, one above as a purchase, and an equal price
      // is decided by a coin toss. The first is measured against the previous close.
      trade.sell = trade.price < last || (trade.price == last && u(rnd::mix(ht + 1)) < 0.5);
      last = trade.price;
      all.push_back(trade);
    }
  }
  // A positive start counts from the day's first trade; otherwise the latest ones are sent. Of 500
  // trades with a limit of 20, a start of 100 gives 100 to 119 and a start of 0 gives 480 to 499.
  size_t from = start > 0 ? static_cast<size_t>(start)
                          : all.size() - std::min(all.size(), static_cast<size_t>(std::max(limit, 0)));
  from = std::min(from, all.size());
  size_t to = std::min(all.size(), from + static_cast<size_t>(std::max(limit, 0)));
  return std::vector<DemoTrade>(all.begin() + static_cast<long>(from), all.begin() + static_cast<long>(to));
}

double DemoMarket::averageVolume30(const DemoSecurity& security) const {
  std::lock_guard lock(impl_->mutex);
  size_t i = indexIn(securities(), security);
  int day = impl_->dayNow();
  double sum = 0;
  int n = 0;
  // Today is left out as its volume may be unfinished; a younger share is averaged over the days
  // it has.
  for (int k = std::max(impl_->chain(i).first, day - 30); k < day; ++k, ++n) sum += impl_->dayOf(i, k).volume;
  return n > 0 ? roundTo(sum / n, 2) : 0;
}

// Takes no lock itself, since quoteOfDay does and the hash reads just the seed. The share of
// turnover follows the price change: 2% up gives about 0.12 * 0.46 = 5.5% before the noise, and a
// fall makes it negative.
double DemoMarket::moneyFlow(const DemoSecurity& security, int dayIndex) const {
  DemoQuote q = quoteOfDay(security, dayIndex);
  size_t i = indexIn(securities(), security);
  double share = 0.12 * std::tanh(25 * q.changeRatio()) + 0.05 * z(impl_->h("flow", i, dayIndex));
  return roundTo(q.amount * share, 2);
}

// Averages the members with equal weight. Each quote locks on its own, so this must not hold the
// mutex. If no member has a previous close, the leader stays null and the quote empty.
DemoSectorQuote DemoMarket::sectorQuote(const DemoSector& sector) const {
  DemoSectorQuote out;
  double prev = 0, change = 0, open = 0, high = 0, low = 0;
  int n = 0, opened = 0;
  for (size_t member : sector.members) {
    const DemoSecurity& s = securities()[member];
    DemoQuote q = quote(s);
    if (q.prevClose <= 0) continue;
    if (!out.leader || q.changeRatio() > out.leaderQuote.changeRatio()) {
      out.leader = &s;
      out.leaderQuote = q;
    }
    // Members are measured against their base prices, so dear shares do not outweigh cheap ones.
    // Ratios of 1.1 and 0.9 average 1.0 and give the sector's base level; changes of 2% and 1%
    // then lift it by 1.5%.
    prev += q.prevClose / s.basePrice;
    change += q.changeRatio();
    if (q.opened) {
      open += q.open / q.prevClose - 1;
      high += q.high / q.prevClose - 1;
      low += q.low / q.prevClose - 1;
      ++opened;
    }
    out.quote.volume += q.volume;
    out.quote.amount = roundTo(out.quote.amount + q.amount, 2);
    out.quote.date = q.date;
    out.quote.minute = std::max(out.quote.minute, q.minute);
    ++n;
  }
  if (n == 0) return out;
  DemoQuote& q = out.quote;
  q.prevClose = roundTo(sector.baseLevel * prev / n, 2);
  q.price = roundTo(q.prevClose * (1 + change / n), 2);
  if (opened > 0) {
    q.opened = true;
    q.open = roundTo(q.prevClose * (1 + open / opened), 2);
    // The price averages all members but the high just the opened ones, and each is rounded, so
    // the high is raised to the price where needed. The low is treated likewise.
    q.high = std::max(q.price, roundTo(q.prevClose * (1 + high / opened), 2));
    q.low = std::min(q.price, roundTo(q.prevClose * (1 + low / opened), 2));
  }
  return out;
}

// Needs no lock, as the list is filled in the constructor and not changed afterwards.
const std::vector<DemoIpo>& DemoMarket::ipos() const { return impl_->ipos; }

std::pair<double, double> DemoMarket::limits(const DemoSecurity& security) const {
  std::lock_guard lock(impl_->mutex);
  return impl_->limitsOf(indexIn(securities(), security), impl_->dayNow());
}

}  // namespace demo
