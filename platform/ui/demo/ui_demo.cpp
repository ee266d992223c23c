// Writes the demo drawing to a PNG for people to look at:
//   pf_ui_demo [output.png]   (default: ui_demo.png in the current folder)
#include <cstdio>
#include <string>

#include "platform/ui/ImageContext.h"
#include "platform/ui/demo/DemoScene.h"

int main(int argc, char** argv) {
  std::string out = argc > 1 ? argv[1] : "ui_demo.png";
  pf::ImageContext ctx(pf::demo::kSceneSize, true, 2);
  pf::demo::drawScene(ctx);
  auto image = ctx.image();
  if (!image || !image->writePng(out)) {
    std::fprintf(stderr, "pf_ui_demo: cannot write %s\n", out.c_str());
    return 1;
  }
  std::printf("%s (%d x %d pixels)\n", out.c_str(), image->pixelWidth(), image->pixelHeight());
  return 0;
}
