#include "platform/webengine/PageFileReach.h"

#include <glib.h>

#include <filesystem>
#include <iterator>
#include <memory>
#include <optional>

namespace pf::page_files {

namespace {

namespace fs = std::filesystem;

std::string withoutFragment(const std::string& url) { return url.substr(0, url.find('#')); }

// The local path a file: URL names, decoded as the engine decodes it to
// open the file; nullopt when it names none (another host, a zero byte,
// a malformed URL).
std::optional<std::string> localPath(const std::string& url) {
  std::unique_ptr<GUri, decltype(&g_uri_unref)> uri(g_uri_parse(url.c_str(), G_URI_FLAGS_ENCODED, nullptr),
                                                    &g_uri_unref);
  if (!uri) return std::nullopt;
  const char* host = g_uri_get_host(uri.get());
  if (host && *host && g_ascii_strcasecmp(host, "localhost") != 0) return std::nullopt;
  GBytes* bytes = g_uri_unescape_bytes(g_uri_get_path(uri.get()), -1, nullptr, nullptr);
  if (!bytes) return std::nullopt;
  gsize size = 0;
  const auto* data = static_cast<const char*>(g_bytes_get_data(bytes, &size));
  std::string path(data ? data : "", size);
  g_bytes_unref(bytes);
  // A zero byte, escaped, would cut the path short where it is opened.
  if (path.empty() || path.front() != '/' || path.find('\0') != std::string::npos) return std::nullopt;
  return path;
}

bool isFileURL(const std::string& url) { return url.size() >= 5 && g_ascii_strncasecmp(url.c_str(), "file:", 5) == 0; }

}  // namespace

std::string canonicalFolder(const std::string& folder) {
  if (folder.empty()) return "";
  std::error_code ec;
  const fs::path canonical = fs::weakly_canonical(fs::absolute(folder, ec), ec);
  return ec ? "" : canonical.string();
}

bool mayLoad(const std::string& url, const std::string& pageURL, const std::string& bundleFolder) {
  if (!isFileURL(url)) return true;
  // The document the application showed: its own file, wherever it lies.
  if (!pageURL.empty() && withoutFragment(url) == withoutFragment(pageURL)) return true;
  const std::optional<std::string> path = localPath(url);
  if (!path || bundleFolder.empty()) return false;
  std::error_code ec;
  // Links resolved, as the system resolves them when the file is opened.
  const fs::path file = fs::weakly_canonical(*path, ec);
  if (ec) return false;
  const fs::path bundle(bundleFolder);
  auto b = bundle.begin();
  auto f = file.begin();
  for (; b != bundle.end(); ++b, ++f) {
    // A trailing separator of the folder reads as an empty last piece.
    if (b->empty() && std::next(b) == bundle.end()) break;
    if (f == file.end() || *b != *f) return false;
  }
  return true;
}

}  // namespace pf::page_files
