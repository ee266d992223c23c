#pragma once

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "quotes/data/HQNormalBean.h"

// The rows with each security once, where the reply lists it first: a
// ranked reply may repeat a code (the ranking moved while the server read
// it), and a list must not show one stock in two places.
template <class Bean>
std::vector<std::shared_ptr<Bean>> priceRowsOnce(std::vector<std::shared_ptr<Bean>> rows) {
  std::set<std::string> seen;
  std::erase_if(rows, [&seen](const std::shared_ptr<Bean>& row) {
    if (!row) return false;
    const std::string market = row->market().empty() ? row->stkMarket() : row->market();
    return !seen.insert(market + ":" + row->stkCode()).second;
  });
  return rows;
}
