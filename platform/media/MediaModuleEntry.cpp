#include <gst/gst.h>

#include <mutex>

#include "platform/media/GstMedia.h"
#include "platform/media/MediaModule.h"

namespace pf::gst {

bool start(std::string& why) {
  static std::once_flag once;
  static std::string failure;
  std::call_once(once, [] {
    GError* error = nullptr;
    if (!gst_init_check(nullptr, nullptr, &error)) {
      failure = error ? error->message : "GStreamer did not start";
      if (error) g_error_free(error);
    }
  });
  why = failure;
  return failure.empty();
}

}  // namespace pf::gst

namespace {

class GstMediaModule final : public pf::MediaModule {
 public:
  std::unique_ptr<pf::ClipDecoder> openClip(const std::string& path, pf::ClipDecoder::Callbacks callbacks,
                                            std::string& why) override {
    if (!pf::gst::start(why)) return nullptr;
    return pf::gst::openClip(path, std::move(callbacks), why);
  }
  bool writeClip(const std::string& path, const std::vector<pf::ClipFrame>& pictures, int framesPerSecond,
                 std::string& why) override {
    if (!pf::gst::start(why)) return false;
    return pf::gst::writeClip(path, pictures, framesPerSecond, why);
  }
};

}  // namespace

extern "C" pf::MediaModule* juyue_media_module() {
  static GstMediaModule module;
  return &module;
}

// LeakSanitizer (sanitizer builds of the programs that link GStreamer
// themselves: the tests and the clip maker; juyue takes the same from
// lsan-gstreamer.supp beside this file). GStreamer makes more quarks than
// GLib's first quark table holds; GLib then moves to a larger table and lets
// the first one go on purpose (lookups stay lock-free). GLib is built
// without frame pointers, so the report shows no more than GLib's
// allocator: GLib's allocations are let go, and fontconfig's, as the
// platform's default has it, and libsrt's object kept in thread-specific
// data (lsan-gstreamer.supp says why); ours are still checked.
extern "C" const char* __lsan_default_suppressions() {
  return "leak:libglib-2.0.so\n"
         "leak:libfontconfig.so\n"
         "leak:libsrt\n";
}
