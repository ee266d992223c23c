/*
 * Checks DBPage's arithmetic and its slicing of rows. A page gets its number and size on
 * construction, the total through setTotalRows() and its rows through setData(); data() relies on
 * the indexes computed from the total.
 */
#include "store/DBPage.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>

namespace db_page_test {

// Each row carries its own index as text, so a slice can be recognised by its first and last row.
VXSqlRows numberedRows(int count) {
  VXSqlRows rows;
  for (int i = 0; i < count; ++i) rows.push_back({{"n", std::to_string(i)}});
  return rows;
}

TEST(DBPageTest, PageArithmetic) {
  struct Case {
    // Constructor arguments and total first, then the values expected after correction and
    // calculation.
    int32_t page, perPage, total;
    int32_t wantPage, wantPerPage, pages, start, last;
  };
  const int32_t kMax = std::numeric_limits<int32_t>::max();
  const Case cases[] = {
      {3, 10, 25, 3, 10, 3, 20, 25}, {4, 10, 25, 4, 10, 3, 30, 25},  // beyond the last page: last below start
      {1, 10, 30, 1, 10, 3, 0, 10},  {0, 0, 7, 1, 10, 1, 0, 7},      // page 0 reads page 1, 0 rows mean 10
      {-2, 5, 0, 1, 5, 0, 0, 0},     {kMax, kMax, kMax, kMax, kMax, 1, kMax, kMax},  // saturates instead of overflowing
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.page << "/" << c.perPage << "/" << c.total);
    DBPage page(c.page, c.perPage);
    page.setTotalRows(c.total);
    EXPECT_EQ(page.currentPage(), c.wantPage);
    EXPECT_EQ(page.numPerPage(), c.wantPerPage);
    EXPECT_EQ(page.totalRows(), c.total);
    EXPECT_EQ(page.totalPages(), c.pages);
    EXPECT_EQ(page.startIndex(), c.start);
    EXPECT_EQ(page.lastIndex(), c.last);
  }
}

TEST(DBPageTest, DataGivenTheWholeResultAnswersItsOwnPage) {
  DBPage second(2, 10);
  second.setTotalRows(30);
  second.setData(numberedRows(30));
  // Page 2 of 10 rows spans indexes 10 up to, but not including, 20.
  VXSqlRows rows = second.data();
  ASSERT_EQ(rows.size(), 10u);
  EXPECT_EQ(rows.front().at("n"), "10");
  EXPECT_EQ(rows.back().at("n"), "19");

  DBPage fifth(5, 10);
  fifth.setTotalRows(30);
  fifth.setData(numberedRows(30));
  // Start is 40 and last is min(50, 30) = 30; clamped to 30 rows, both ends meet and nothing is
  // left.
  EXPECT_TRUE(fifth.data().empty());

  DBPage fitting(3, 10);
  fitting.setTotalRows(30);
  fitting.setData(numberedRows(10));
  EXPECT_EQ(fitting.data().size(), 10u) << "a list no longer than a page is the page itself";

  DBPage negative(1, -3);
  negative.setData(numberedRows(5));
  EXPECT_EQ(negative.data().size(), 5u);
}

}  // namespace db_page_test
