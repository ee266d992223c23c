// Any bytes as a file the application finds on disk at start: the user
// defaults or the keychain, picked by the first byte. Each must load or be
// refused cleanly, and the stores must go on working: a value set
// afterwards reads back.
#include <stdlib.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "platform/foundation/Files.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/keychain/Keychain.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size) {
  static const std::string folder = [] {
    pf::setLogSink([](std::string_view) {});
    char home[] = "/tmp/juyue-fuzz-XXXXXX";
    if (!mkdtemp(home)) std::abort();
    return std::string(home);
  }();
  if (size == 0) return 0;
  const std::string content(reinterpret_cast<const char*>(bytes) + 1, size - 1);
  switch (bytes[0] % 2) {
    case 0: {
      const std::string path = pf::files::join(folder, "juyue.json");
      pf::files::remove(path);
      pf::files::remove(path + ".corrupt");
      if (!pf::files::atomicWrite(path, content)) std::abort();
      pf::UserDefaults defaults(path);
      (void)defaults.integer("userInfo");
      (void)defaults.boolValue("fistLanuch");
      (void)defaults.data("userInfo");
      if (!defaults.setString("fuzz", "value") || defaults.string("fuzz") != "value") std::abort();
      defaults.reload();
      if (defaults.string("fuzz") != "value") std::abort();
      break;
    }
    default: {
      const std::string path = pf::files::join(folder, "keychain.json");
      pf::files::remove(path);
      if (!pf::files::atomicWrite(path, content)) std::abort();
      pf::Keychain keychain(path);
      pf::KeychainItem item;
      (void)keychain.find("com.juyue.public", &item);
      (void)keychain.findByPersistentRef(content.substr(0, 16), &item);
      (void)keychain.count();
      // A damaged file is left alone; a sound one takes the new item.
      pf::KeychainStatus added = keychain.add("fuzz", "data");
      if (added == pf::KeychainStatus::success && keychain.find("fuzz", &item) != pf::KeychainStatus::success)
        std::abort();
      break;
    }
  }
  return 0;
}
