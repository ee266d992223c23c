/*
 * Gives tests a fresh scratch folder and the source root; mkdtemp fills in the X's in place, so
 * the pattern must be writable.
 */
#include "platform/testing/TestHome.h"

#include <cstdlib>
#include <filesystem>
#include <string>

namespace pf::testing {

std::string makeTempHome() {
  std::string pattern = (std::filesystem::temp_directory_path() / "juyue-test-XXXXXX").string();
  if (!mkdtemp(pattern.data())) std::abort();
  return pattern;
}

std::string sourceDir() {
  const char* env = std::getenv("JUYUE_SOURCE_DIR");
  return env ? env : JUYUE_SOURCE_ROOT;
}

}  // namespace pf::testing
