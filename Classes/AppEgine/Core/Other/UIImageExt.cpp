/*
 * Fills a target size with an image without distorting it: the image is drawn into a context of
 * exactly that size, in a rectangle that may reach past the edges, and what lies outside is cut
 * off.
 */
#include "Classes/AppEgine/Core/Other/UIImageExt.h"

#include "platform/foundation/Log.h"
#include "platform/ui/ImageContext.h"

pf::ImagePtr UIImageExt::imageByScalingAndCroppingForSize(const pf::ImagePtr& image, pf::Size target) {
  if (!image || target.width <= 0 || target.height <= 0 || image->size().width <= 0 || image->size().height <= 0) {
    pf::log("warning!could not scale image");
    return nullptr;
  }
  const pf::Size own = image->size();
  pf::Rect place{0, 0, own.width, own.height};
  if (own != target) {
    const float widthFactor = target.width / own.width, heightFactor = target.height / own.height;
    const float factor = std::max(widthFactor, heightFactor);
    const float scaledWidth = own.width * factor, scaledHeight = own.height * factor;
    place = pf::Rect{0, 0, scaledWidth, scaledHeight};
    if (widthFactor > heightFactor) {
      place.origin.y = (target.height - scaledHeight) / 2;
    } else if (widthFactor < heightFactor) {
      // A 200 x 100 image going into 100 x 100 has the factors 0.5 and 1; the larger keeps it at
      // 200 x 100, and x becomes (100 - 200) / 2 = -50, which cuts 50 from each side.
      place.origin.x = (target.width - scaledWidth) / 2;
    }
  }
  pf::ImageContext ctx(target, false, 1);
  ctx.drawImage(image, place);
  pf::ImagePtr out = ctx.takeImage();
  if (!out) pf::log("warning!could not scale image");
  return out;
}
