/*
 * Checks the quarter label for the four reporting months and for 0 and 7, which must fall to the
 * fourth.
 */
#include "quotes/data/HQInfoBeans.h"

#include <gtest/gtest.h>

#include <utility>

TEST(HQFinance, SeasonDescriptions) {
  const std::pair<int, const char*> seasons[] = {{3, "第一季度"},  {6, "第二季度"}, {9, "第三季度"},
                                                 {12, "第四季度"}, {0, "第四季度"}, {7, "第四季度"}};
  for (auto [month, text] : seasons) {
    _HQ_finance finance;
    finance.season = month;
    // Streams the month so that a failure names the table entry.
    EXPECT_EQ(finance.seasonDesc(), text) << month;
  }
}
