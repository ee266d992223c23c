/*
 * Makes a bundle copy with chosen pages altered: the old copy goes, the bundle is copied whole,
 * then each edit rewrites its page. The first failure ends the work and leaves the copy as it
 * stands.
 */
#include "platform/window/testing/BundleCopy.h"

#include <filesystem>

#include "platform/foundation/Files.h"

namespace pf::testing {

bool editedBundle(const std::string& bundle, const std::string& copy, const std::vector<PageEdit>& edits,
                  std::string& why) {
  std::error_code error;
  std::filesystem::remove_all(copy, error);
  std::filesystem::copy(bundle, copy, std::filesystem::copy_options::recursive, error);
  if (error) {
    why = "cannot copy the bundle " + bundle + ": " + error.message();
    return false;
  }
  // Edits run in order, each reading the page anew, so two edits to one page build on each other.
  for (const PageEdit& edit : edits) {
    const std::string path = files::join(copy, edit.page);
    std::string text = files::read(path).value_or("");
    const size_t at = text.find(edit.from);
    if (at == std::string::npos) {
      why = "no " + edit.from + " in " + edit.page;
      return false;
    }
    text.replace(at, edit.from.size(), edit.to);
    if (!files::atomicWrite(path, text)) {
      why = "cannot write " + path;
      return false;
    }
  }
  return true;
}

}  // namespace pf::testing
