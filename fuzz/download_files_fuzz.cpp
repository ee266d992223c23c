// Any bytes as a download's temporary file (the bytes received so far and
// a four-byte little-endian size trailer) left by an earlier run: the sizes
// read from it must never crash, and what was received never reads as more
// than the file's length.
#include <stdlib.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "VXLib/NETWORK/DLConnection.h"
#include "platform/foundation/Files.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size) {
  static const std::string path = [] {
    char home[] = "/tmp/juyue-fuzz-XXXXXX";
    if (!mkdtemp(home)) std::abort();
    return pf::files::join(home, "file.bin");
  }();
  pf::files::remove(path + ".temp");
  if (!pf::files::atomicWrite(path + ".temp", std::string(reinterpret_cast<const char*>(bytes), size))) std::abort();
  (void)DLConnection::fileSizeOf(path);
  if (DLConnection::receivedSizeOf(path) > size) std::abort();
  return 0;
}
