/*
 * Prints an index path as section, then row: [1, 4].
 */
#include "platform/ui/IndexPath.h"

#include <ostream>

namespace pf {

std::ostream& operator<<(std::ostream& os, const IndexPath& ip) {
  return os << "[" << ip.section << ", " << ip.row << "]";
}

}  // namespace pf
