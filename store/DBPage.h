#pragma once

#include <cstdint>

#include "store/VXSqlTypes.h"

// One page of a query: page number (from 1), rows per page, the totals of
// the whole query and the page's rows. Setting the total computes the page
// count and the page's first and one-past-last row index.
class DBPage {
 public:
  // A page number of 0 or less reads page 1; 0 rows per page reads 10.
  DBPage(int32_t currentPage, int32_t numPerPage);

  void setTotalRows(int32_t totalRows);
  void calcTotalPages();
  void calcStartIndex();
  void calcLastIndex();

  // The page's rows. Given the whole result (more rows than one page), it
  // answers only the rows of its own page.
  VXSqlRows data() const;
  void setData(VXSqlRows data) { data_ = std::move(data); }

  int32_t numPerPage() const { return numPerPage_; }
  int32_t totalRows() const { return totalRows_; }
  int32_t totalPages() const { return totalPages_; }
  int32_t currentPage() const { return currentPage_; }
  int32_t startIndex() const { return startIndex_; }
  // One past the page's last row, at most the total; below startIndex for
  // a page beyond the last.
  int32_t lastIndex() const { return lastIndex_; }

 private:
  int32_t numPerPage_ = 10;
  int32_t totalRows_ = 0;
  int32_t totalPages_ = 0;
  int32_t currentPage_ = 1;
  int32_t startIndex_ = 0;
  int32_t lastIndex_ = 0;
  VXSqlRows data_;
};
