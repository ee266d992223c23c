/*
 * Checks a sort of a key list that carries further lists along, so that entries at the same
 * position stay together. The selector is passed as text and decides the comparison, and the lists
 * are changed in place. The cases cover numbers and texts as keys, paired lists that are too short
 * or null, and the two kinds of exception for a missing selector and for one the elements do not
 * answer.
 */
#include "Classes/AppEgine/Core/Other/NSMutableArrayMultipleSort.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace ns_mutable_array_multiple_sort_test {

using List = NSMutableArrayMultipleSort::List;

TEST(PairedSort, PairedListsFollowEveryExchange) {
  struct Case {
    List keys, paired, sortedKeys, sortedPaired;
  };
  // In the last row the keys pear, apple, fig carry 1, 2, 3; sorted they read apple, fig, pear, so
  // the paired list becomes 2, 3, 1.
  const std::vector<Case> cases{
      {{3, 1, 2}, {"c", "a", "b"}, {1, 2, 3}, {"a", "b", "c"}},
      {{5, 4, 3, 2, 1, 0, 9, 8, 7, 6, 15, 14, 13, 12, 11, 10, 19, 18, 17, 16},
       {"5", "4", "3", "2", "1", "0", "9", "8", "7", "6", "15", "14", "13", "12", "11", "10", "19", "18", "17", "16"},
       {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19},
       {"0", "1", "2", "3", "4", "5", "6", "7", "8", "9", "10", "11", "12", "13", "14", "15", "16", "17", "18", "19"}},
      {{"pear", "apple", "fig"}, {1, 2, 3}, {"apple", "fig", "pear"}, {2, 3, 1}},
  };
  for (const Case& c : cases) {
    List keys = c.keys, paired = c.paired, again = c.paired;
    NSMutableArrayMultipleSort::sortArrayUsingSelector(keys, "compare:", {&paired, &again});
    EXPECT_EQ(keys, c.sortedKeys);
    EXPECT_EQ(paired, c.sortedPaired);
    EXPECT_EQ(again, c.sortedPaired);
  }
}

TEST(PairedSort, ShortOrAbsentPairedListsStayUnchanged) {
  List keys{3, 1, 2}, shorter{"x"}, full{"c", "a", "b"};
  // One entry cannot follow three keys, so that list is left alone, while the full one after it is
  // still rearranged.
  NSMutableArrayMultipleSort::sortArrayUsingSelector(keys, "compare:", {&shorter, &full});
  EXPECT_EQ(shorter, (List{"x"}));
  EXPECT_EQ(full, (List{"a", "b", "c"}));

  List other{3, 1, 2}, untouched{"c", "a", "b"};
  // A list that stands after a null entry stays as it was, even with the right length; the keys
  // are sorted all the same.
  NSMutableArrayMultipleSort::sortArrayUsingSelector(other, "compare:", {nullptr, &untouched});
  EXPECT_EQ(other, (List{1, 2, 3}));
  EXPECT_EQ(untouched, (List{"c", "a", "b"}));

  List mixed{"B", "a", "C"};
  // By plain character codes the result would be B, C, a, since capitals come before small
  // letters.
  NSMutableArrayMultipleSort::sortArrayUsingSelector(mixed, "caseInsensitiveCompare:", {});
  EXPECT_EQ(mixed, (List{"a", "B", "C"}));
}

TEST(PairedSort, RaisesForAMissingOrUnansweredComparison) {
  List empty;
  // With no elements there is nothing to compare, so the missing selector goes unnoticed here; two
  // keys are enough to raise.
  EXPECT_NO_THROW(NSMutableArrayMultipleSort::sortArrayUsingSelector(empty, std::nullopt, {}));
  List keys{2, 1};
  try {
    NSMutableArrayMultipleSort::sortArrayUsingSelector(keys, std::nullopt, {});
    ADD_FAILURE() << "no selector must raise";
  } catch (const std::invalid_argument& e) {
    EXPECT_STREQ(e.what(), "compare null selector given");
  }
  // The first name works for texts, as used above, but the keys here are numbers; it ends in the
  // same error as an unknown name.
  for (const char* selector : {"caseInsensitiveCompare:", "noSuchCompare:"}) {
    try {
      NSMutableArrayMultipleSort::sortArrayUsingSelector(keys, selector, {});
      ADD_FAILURE() << selector;
    } catch (const std::runtime_error& e) {
      EXPECT_STREQ(e.what(), "invalid selector passed to compare");
    }
  }
}

}  // namespace ns_mutable_array_multiple_sort_test
