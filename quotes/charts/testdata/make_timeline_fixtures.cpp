// Writes the time-line fixtures of the chart tests from the demo market:
// seed 1, fixed China times, an A-share stock, an index and a Hong Kong
// stock. Rows are as the quote server sends them, so the charts are drawn
// from data shaped like the real replies.
//
//   build/quotes/charts/make_timeline_fixtures quotes/charts/testdata
#include <cstdio>
#include <fstream>
#include <iostream>
#include <stdexcept>
#include <string>

#include "tools/demo_server/DemoClock.h"
#include "tools/demo_server/DemoMarket.h"

namespace {

using namespace demo;

constexpr uint64_t kSeed = 1;

const DemoSecurity& pick(const DemoMarket& market, bool (*wanted)(const DemoSecurity&)) {
  for (const auto& s : market.securities()) {
    if (wanted(s)) return s;
  }
  throw std::logic_error("no such security in the demo universe");
}

std::unique_ptr<DemoMarket> marketAt(const char* chinaTime) {
  auto t = DemoClock::parseChinaTime(chinaTime);
  if (!t) throw std::invalid_argument(chinaTime);
  return std::make_unique<DemoMarket>(kSeed, DemoClock::fixed(*t));
}

std::string number(double v) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.4f", v);
  return buf;
}

// "# what", "prevClose,<close>", "minute,price,average,volume", rows.
void writeDay(const std::string& dir, const std::string& file, const DemoSecurity& s, const char* chinaTime) {
  auto market = marketAt(chinaTime);
  const DemoSecurity& security = *market->find(s.market, s.code);
  std::ofstream out(dir + "/" + file);
  out << "# " << security.market << ":" << security.code << " " << security.name << ", seed " << kSeed << ", "
      << chinaTime << " China time\n";
  out << "prevClose," << number(market->quote(security).prevClose) << "\n";
  out << "minute,price,average,volume\n";
  for (const DemoPoint& p : market->timeLine(security)) {
    out << p.minute << "," << number(p.price) << "," << number(p.average) << "," << number(p.volume) << "\n";
  }
}

// "# what", "date,prevClose,minute,price,average,volume", rows, oldest first.
void writeFiveDays(const std::string& dir, const std::string& file, const DemoSecurity& s, const char* chinaTime) {
  auto market = marketAt(chinaTime);
  const DemoSecurity& security = *market->find(s.market, s.code);
  std::ofstream out(dir + "/" + file);
  out << "# " << security.market << ":" << security.code << " " << security.name << ", seed " << kSeed << ", "
      << chinaTime << " China time\n";
  out << "date,prevClose,minute,price,average,volume\n";
  for (const DemoFiveDay& day : market->fiveDays(security)) {
    for (const DemoPoint& p : day.points) {
      out << day.day.date << "," << number(day.day.prevClose) << "," << p.minute << "," << number(p.price) << ","
          << number(p.average) << "," << number(p.volume) << "\n";
    }
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "usage: make_timeline_fixtures <output folder>\n";
    return 2;
  }
  const std::string dir = argv[1];
  auto market = marketAt("2026-03-16 15:30");
  // A share that moves enough in a day to show the chart's shapes.
  const DemoSecurity& stock = pick(*market, [](const DemoSecurity& s) {
    return s.market == "SH" && s.isStock() && s.listedDaysAgo == 0 && s.basePrice >= 15 && s.volatility >= 0.025;
  });
  const DemoSecurity& index = *market->find("SH", "000001");
  const DemoSecurity& hk = pick(*market, [](const DemoSecurity& s) { return s.isHongKong() && !s.isIndex(); });

  writeDay(dir, "timeline_stock_day.csv", stock, "2026-03-16 15:30");
  writeDay(dir, "timeline_stock_morning.csv", stock, "2026-03-16 10:45");
  writeDay(dir, "timeline_index_day.csv", index, "2026-03-16 15:30");
  writeDay(dir, "timeline_hk_day.csv", hk, "2026-03-16 16:30");
  writeDay(dir, "timeline_hk_morning.csv", hk, "2026-03-16 11:15");
  writeFiveDays(dir, "fiveday_stock.csv", stock, "2026-03-16 15:30");
  writeFiveDays(dir, "fiveday_index.csv", index, "2026-03-16 15:30");
  return 0;
}
