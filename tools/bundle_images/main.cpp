// juyue_bundle_images --out DIR [--contact-sheet PNG] LIST.json...
// Draws every image of the lists into DIR at scale 1 and 2 (see
// BundleImages.h for the list format); run by the build for the bundle.
#include <cstdio>
#include <string>
#include <vector>

#include "tools/bundle_images/BundleImages.h"

int main(int argc, char** argv) {
  std::string out, sheet;
  std::vector<std::string> lists;
  for (int i = 1; i < argc; ++i) {
    std::string arg = argv[i];
    if (arg == "--out" && i + 1 < argc) {
      out = argv[++i];
    } else if (arg == "--contact-sheet" && i + 1 < argc) {
      sheet = argv[++i];
    } else if (arg.starts_with("--")) {
      std::fprintf(stderr, "usage: juyue_bundle_images --out DIR [--contact-sheet PNG] LIST.json...\n");
      return 2;
    } else {
      lists.push_back(arg);
    }
  }
  if (out.empty()) {
    std::fprintf(stderr, "usage: juyue_bundle_images --out DIR [--contact-sheet PNG] LIST.json...\n");
    return 2;
  }
  std::string error;
  if (!bundle_images::generate(lists, out, sheet, error)) {
    std::fprintf(stderr, "juyue_bundle_images: %s\n", error.c_str());
    return 1;
  }
  return 0;
}
