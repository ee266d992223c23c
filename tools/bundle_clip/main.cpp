// juyue_bundle_clip --out FILE
// Writes the application's introduction clip (H.264 in MP4, through
// GStreamer); run by the build for the bundle ("www/video/video.mp4").
#include <cstdio>
#include <string>

#include "platform/foundation/Files.h"
#include "tools/bundle_clip/IntroClip.h"

int main(int argc, char** argv) {
  if (argc != 3 || std::string(argv[1]) != "--out") {
    std::fprintf(stderr, "usage: juyue_bundle_clip --out FILE\n");
    return 2;
  }
  const std::string out = argv[2];
  const size_t slash = out.find_last_of('/');
  if (slash != std::string::npos && !pf::files::makeDirs(out.substr(0, slash))) {
    std::fprintf(stderr, "juyue_bundle_clip: cannot make the folder of %s\n", out.c_str());
    return 1;
  }
  std::string why;
  if (!bundle_clip::write(out, why)) {
    std::fprintf(stderr, "juyue_bundle_clip: cannot write %s: %s\n", out.c_str(), why.c_str());
    return 1;
  }
  return 0;
}
