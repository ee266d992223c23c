#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/media/ClipDecoder.h"

namespace pf {

// The media framework (GStreamer) behind the movie player, in a module of
// its own ("libjuyue_media.so", beside the executable) loaded when a clip
// first plays: until then a headless run maps none of GStreamer. The module
// uses nothing of the platform; what it decodes comes back through the
// decoder's callbacks.
class MediaModule {
 public:
  virtual ~MediaModule() = default;

  // The module in use: one given to useBuiltIn(), else the one beside the
  // running executable, loaded at the first call; nullptr with why when it
  // is missing or cannot be loaded.
  static MediaModule* load(std::string& why);
  // Programs that link the media framework themselves (the clip maker, the
  // tests) use it in-process instead of loading the module.
  static void useBuiltIn(MediaModule* module);
  static constexpr const char* kFileName = "libjuyue_media.so";

  // The clip at that path, opened paused; nullptr with why when no
  // pipeline can be made (a file the pipeline cannot read fails later,
  // through news()).
  virtual std::unique_ptr<ClipDecoder> openClip(const std::string& path, ClipDecoder::Callbacks callbacks,
                                                std::string& why) = 0;
  // Writes the pictures (all of one size) as an H.264 MP4 file, each shown
  // for 1 / `framesPerSecond` s; false with why.
  virtual bool writeClip(const std::string& path, const std::vector<ClipFrame>& pictures, int framesPerSecond,
                         std::string& why) = 0;
};

}  // namespace pf

// The module's one entry point: its MediaModule, which lives as long as the
// process.
extern "C" pf::MediaModule* juyue_media_module();
