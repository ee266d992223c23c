// Any bytes as the lines of a scripted-session file: each line split into
// its words (quoted words, escapes) as the session reads it. Nothing may
// crash.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "platform/ui/ScriptedSession.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size) {
  std::string_view text(reinterpret_cast<const char*>(bytes), size);
  while (!text.empty()) {
    size_t end = text.find('\n');
    bool ok = false;
    (void)pf::ScriptedSession::split(text.substr(0, end), &ok);
    if (end == std::string_view::npos) break;
    text.remove_prefix(end + 1);
  }
  return 0;
}
