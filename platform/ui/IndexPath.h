#pragma once

#include <compare>
#include <iosfwd>

namespace pf {

// A row (or collection item) by section and position within the section.
struct IndexPath {
  int section = 0;
  int row = 0;

  int item() const { return row; }
  static IndexPath forRow(int row, int section) { return {section, row}; }
  static IndexPath forItem(int item, int section) { return {section, item}; }
  friend constexpr auto operator<=>(const IndexPath&, const IndexPath&) = default;
};

std::ostream& operator<<(std::ostream& os, const IndexPath& ip);

}  // namespace pf
