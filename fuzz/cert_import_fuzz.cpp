// Any bytes as a certificate the account pages hand over: the Base64 of a
// PKCS#7 bundle or of one DER certificate (the input as it comes, and the
// Base64 of the raw bytes, so the DER readers see any bytes too), and any
// text to the Blowfish decoder. Nothing may crash or leak a file outside
// the user's folder.
#include <stdlib.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "platform/foundation/Folders.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/PropertyList.h"
#include "web/cert/VXCertLib.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size) {
  static bool ready = [] {
    pf::setLogSink([](std::string_view) {});
    char home[] = "/tmp/juyue-fuzz-XXXXXX";
    if (!mkdtemp(home)) std::abort();
    pf::Folders::setHome(home);
    return true;
  }();
  (void)ready;
  const std::string raw(reinterpret_cast<const char*>(bytes), size);
  auto lib = VXCertLib::share();
  (void)lib->importCert(raw, "fuzz");
  (void)lib->importCert(pf::plist::base64Encode(raw), "fuzz");
  (void)lib->sign("content", 0, "fuzz");
  (void)VXCertLib::decodeWithBlowFish(raw, "key");
  return 0;
}
