/*
 * Sorts in place by insertion passes over shrinking gaps, repeating each exchange in the usable
 * paired lists. The comparison is chosen by name for each pair of elements, so an unsuitable
 * element or name is noticed only when a comparison happens: a list of one element is never
 * compared. If that throws midway, the exchanges already made remain, in the array and the paired
 * lists alike.
 */
#include "Classes/AppEgine/Core/Other/NSMutableArrayMultipleSort.h"

#include <algorithm>
#include <cctype>
#include <stdexcept>
#include <utility>

#include "platform/foundation/Log.h"

namespace {

// Negative, zero or positive as the receiver orders before, with or after
// the argument.
int compare(const nlohmann::json& receiver, const nlohmann::json& argument, const std::string& selector) {
  if (selector == "compare:") {
    if (receiver.is_number() && argument.is_number()) {
      // Numbers are compared as doubles, so integers beyond 2^53 that round to the same double
      // count as equal.
      double a = receiver.get<double>(), b = argument.get<double>();
      return a < b ? -1 : (a > b ? 1 : 0);
    }
    if (receiver.is_string() && argument.is_string()) {
      return receiver.get_ref<const std::string&>().compare(argument.get_ref<const std::string&>());
    }
  } else if (selector == "caseInsensitiveCompare:" && receiver.is_string() && argument.is_string()) {
    auto lower = [](std::string s) {
      std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return std::tolower(c); });
      return s;
    };
    return lower(receiver.get<std::string>()).compare(lower(argument.get<std::string>()));
  }
  throw std::runtime_error("invalid selector passed to compare");
}

}  // namespace

void NSMutableArrayMultipleSort::sortArrayUsingSelector(List& array, const std::optional<std::string>& selector,
                                                        const std::vector<List*>& pairedArrays) {
  // Comes before the selector check, so an empty array without a selector does not throw.
  if (array.empty()) return;
  if (!selector || selector->empty()) throw std::invalid_argument("compare null selector given");
  const size_t count = array.size();
  // Exchanges reach only paired lists that have every position; a shorter
  // one would be written past its end.
  std::vector<List*> paired;
  if (!pairedArrays.empty() && pairedArrays.front()) {
    for (List* list : pairedArrays) {
      // A null ends the pairing; lists after it are not touched.
      if (!list) break;
      if (list->size() < count) {
        pf::log(pf::format("sortArrayUsingSelector: a paired list of %zu is shorter than %zu, left unchanged",
                           list->size(), count));
        continue;
      }
      paired.push_back(list);
    }
  }
  // Gaps run 1, 4, 13, 40 and so on, and integer division by 3 steps back through them. For 5
  // elements the gap climbs to 13, then passes run with 4 and 1.
  size_t gap = 1;
  while (gap <= count) gap = gap * 3 + 1;
  bool last = false;
  while (!last) {
    // Tested before the division: a gap of 4 becomes 1, the final pass.
    last = gap <= 8;
    gap /= 3;
    for (size_t i = gap; i < count; ++i) {
      for (size_t j = i; j >= gap; j -= gap) {
        // Equal elements are not exchanged here, yet passes with a gap above 1 can still change
        // their order, so the sort is not stable.
        if (compare(array[j], array[j - gap], *selector) >= 0) break;
        std::swap(array[j], array[j - gap]);
        for (List* list : paired) std::swap((*list)[j], (*list)[j - gap]);
      }
    }
  }
}
