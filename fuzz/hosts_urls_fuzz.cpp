// Any bytes as a host table text (JUYUE_HOSTS) and as URLs: loading the
// table, rewriting and escaping a URL, and the percent-encodings. An escaped URL must come back unchanged when
// escaped again, and a percent-encoded text must decode to itself.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "platform/foundation/Log.h"
#include "platform/net/HostTable.h"
#include "platform/net/UrlEncoding.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size) {
  static bool quiet = [] {
    pf::setLogSink([](std::string_view) {});
    return true;
  }();
  (void)quiet;
  std::string_view text(reinterpret_cast<const char*>(bytes), size);
  // Up to the first newline: the table; the rest: a URL.
  size_t cut = text.find('\n');
  std::string_view spec = text.substr(0, cut);
  std::string_view url = cut == std::string_view::npos ? text : text.substr(cut + 1);

  pf::HostTable& table = pf::HostTable::shared();
  table.clear();
  (void)table.load(spec);
  std::string rewritten = table.rewrite(url);
  std::string escaped = pf::escapeUrl(rewritten);
  if (pf::escapeUrl(escaped) != escaped) std::abort();
  if (pf::percentDecode(pf::percentEncode(url)) != url) std::abort();
  if (pf::percentDecode(pf::pathParameterEncode(url)) != url) std::abort();
  (void)pf::percentDecode(url, true);
  (void)table.lookup(url);
  return 0;
}
