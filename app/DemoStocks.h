#pragma once

#include <string>
#include <vector>

// The demo screen's quotes: a fixed list, so snapshots look the same on
// every run.
struct DemoStock {
  std::string name;
  std::string code;
  float price = 0;
  float changePercent = 0;
};

std::vector<DemoStock> demoStocks();
