// Any bytes given as a property list must give a value or an error, never a
// crash; a value that parsed must survive writing and reading again.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "platform/foundation/PropertyList.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  pf::plist::ParseResult first = pf::plist::parse(text);
  if (first.ok()) {
    pf::plist::ParseResult again = pf::plist::parse(pf::plist::serialize(first.value));
    if (!again.ok()) std::abort();
  }
  (void)pf::plist::base64Decode(text);
  return 0;
}
