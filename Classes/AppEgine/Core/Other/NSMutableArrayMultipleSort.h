#pragma once

#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

// A Shell sort of a list of dynamic values that makes every exchange in
// paired lists too, so rows kept as parallel lists stay together.
class NSMutableArrayMultipleSort {
 public:
  using List = std::vector<nlohmann::json>;

  // Sorts `array` ascending by the comparison named `selector`: "compare:"
  // (numbers with numbers, texts with texts), "caseInsensitiveCompare:"
  // (texts). The first paired list may be null: then no list is paired.
  // A paired list shorter than `array` is left unchanged (with a log line).
  // Throws std::invalid_argument("compare null selector given") without a
  // selector and std::runtime_error("invalid selector passed to compare")
  // when an element does not answer the comparison. An empty array is left
  // alone.
  static void sortArrayUsingSelector(List& array, const std::optional<std::string>& selector,
                                     const std::vector<List*>& pairedArrays);
};
