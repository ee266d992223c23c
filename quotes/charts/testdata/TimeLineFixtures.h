#pragma once

// Reads the time-line fixtures written by make_timeline_fixtures: minute
// rows of one day with its previous close, and five-day rows grouped by
// trading day as the chart panels hand them to the five-day chart.
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/testing/TestHome.h"
#include "quotes/charts/FiveTimeLineSimpleChartItem.h"
#include "quotes/charts/TimeLineSimpleChartItem.h"

namespace timeline_fixtures {

struct Day {
  float prevClose = 0;
  std::vector<TimeLineSimpleChartItem> items;
};

inline std::vector<std::vector<std::string>> rows(const std::string& name) {
  const std::string path = pf::testing::sourceDir() + "/quotes/charts/testdata/" + name;
  std::ifstream in(path);
  if (!in) throw std::runtime_error("missing fixture " + path);
  std::vector<std::vector<std::string>> out;
  std::string line;
  while (std::getline(in, line)) {
    if (line.empty() || line[0] == '#') continue;
    std::vector<std::string> cells;
    std::stringstream cellStream(line);
    std::string cell;
    while (std::getline(cellStream, cell, ',')) cells.push_back(cell);
    out.push_back(std::move(cells));
  }
  return out;
}

// "prevClose,<p>", a header, then minute,price,average,volume.
inline Day day(const std::string& name) {
  Day d;
  auto all = rows(name);
  d.prevClose = std::stof(all.at(0).at(1));
  for (size_t i = 2; i < all.size(); ++i) {
    const auto& r = all[i];
    d.items.push_back(TimeLineSimpleChartItem::initWithCurmin(std::stoi(r.at(0)), std::stof(r.at(1)), 0,
                                                              std::stof(r.at(2)), std::stof(r.at(3))));
  }
  return d;
}

// A header, then date,prevClose,minute,price,average,volume, oldest first.
inline std::vector<std::vector<FiveTimeLineSimpleChartItem>> fiveDays(const std::string& name) {
  std::vector<std::vector<FiveTimeLineSimpleChartItem>> days;
  auto all = rows(name);
  for (size_t i = 1; i < all.size(); ++i) {
    const auto& r = all[i];
    const int date = std::stoi(r.at(0));
    if (days.empty() || days.back().front().date != date) days.emplace_back();
    days.back().push_back(FiveTimeLineSimpleChartItem::initWithCurmin(
        std::stoi(r.at(2)), std::stof(r.at(3)), 0, std::stof(r.at(4)), std::stof(r.at(5)), date, std::stof(r.at(1))));
  }
  return days;
}

}  // namespace timeline_fixtures
