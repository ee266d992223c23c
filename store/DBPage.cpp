#include "store/DBPage.h"

#include <algorithm>
#include <limits>

namespace {

// Page arithmetic runs in 64 bits and saturates, so a huge page number or
// page size cannot overflow.
int32_t saturate(int64_t value) {
  return static_cast<int32_t>(
      std::clamp<int64_t>(value, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
}

}  // namespace

DBPage::DBPage(int32_t currentPage, int32_t numPerPage)
    : numPerPage_(numPerPage == 0 ? 10 : numPerPage), currentPage_(currentPage <= 0 ? 1 : currentPage) {}

void DBPage::setTotalRows(int32_t totalRows) {
  totalRows_ = totalRows;
  calcTotalPages();
  calcStartIndex();
  calcLastIndex();
}

void DBPage::calcTotalPages() {
  int64_t rows = totalRows_;
  int64_t per = numPerPage_;
  totalPages_ = saturate(rows / per + (rows % per != 0 ? 1 : 0));
}

void DBPage::calcStartIndex() { startIndex_ = saturate(int64_t{numPerPage_} * (int64_t{currentPage_} - 1)); }

void DBPage::calcLastIndex() {
  lastIndex_ = saturate(std::min<int64_t>(int64_t{currentPage_} * numPerPage_, totalRows_));
}

VXSqlRows DBPage::data() const {
  // A negative page size never slices (it compared as a huge unsigned count).
  if (numPerPage_ < 0 || data_.size() <= static_cast<size_t>(numPerPage_)) return data_;
  int64_t size = static_cast<int64_t>(data_.size());
  int64_t from = std::clamp<int64_t>(startIndex_, 0, size);
  int64_t to = std::clamp<int64_t>(lastIndex_, 0, size);
  if (from >= to) return {};
  return VXSqlRows(data_.begin() + from, data_.begin() + to);
}
