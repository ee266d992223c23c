/*
 * Resolves the bundle folder and the document's path to canonical form and compares them component
 * by component.
 */
#include "web/shell/BundleDocument.h"

#include <filesystem>

#include "platform/foundation/Folders.h"
#include "platform/net/UrlEncoding.h"
#include "platform/ui/URLComponents.h"

namespace BundleDocument {

bool contains(const std::string& documentURL) {
  auto parts = pf::URLComponents::parse(documentURL);
  if (!parts || parts->scheme != "file" || !(parts->host.empty() || parts->host == "localhost")) return false;
  namespace fs = std::filesystem;
  std::error_code ec;
  const fs::path bundle = fs::weakly_canonical(pf::Folders::bundle(), ec);
  if (ec || bundle.empty()) return false;
  const fs::path document = fs::weakly_canonical(pf::percentDecode(parts->path), ec);
  if (ec) return false;
  auto b = bundle.begin();
  auto d = document.begin();
  for (; b != bundle.end(); ++b, ++d) {
    if (d == document.end() || *b != *d) return false;
  }
  // Running out together means the document is the bundle folder itself, which does not count as
  // inside. Whole components are compared, so /x/App2 does not pass for /x/App.
  return d != document.end();
}

}  // namespace BundleDocument
