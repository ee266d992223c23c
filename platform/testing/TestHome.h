#pragma once

#include <string>

namespace pf::testing {

// Makes a new empty folder under the system's temporary folder.
std::string makeTempHome();

// The source tree's root (for fixture files under tests' fixture folders).
std::string sourceDir();

}  // namespace pf::testing
