#pragma once

#include <string>
#include <vector>

namespace pf::testing {

// A change to one of the bundle's pages for a session: the first `from` in
// the file at `page` (a path within the bundle) replaced by `to`.
struct PageEdit {
  std::string page;
  std::string from;
  std::string to;
};

// A copy of `bundle` at `copy` (what was there before removed) with the
// edits made, for a launch whose pages must misbehave (a script that never
// comes, a page that loops); false with why when the copy fails or a page
// lacks its `from`.
bool editedBundle(const std::string& bundle, const std::string& copy, const std::vector<PageEdit>& edits,
                  std::string& why);

}  // namespace pf::testing
