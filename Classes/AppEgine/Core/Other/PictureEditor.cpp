/*
 * Makes changed copies of an image by drawing it into a new ImageContext of scale 1 and taking the
 * result: fitted to a smaller size, turned upright or framed. A null image gives null in these
 * three. The picture of a view comes straight from the view's own snapshot.
 */
#include "Classes/AppEgine/Core/Other/PictureEditor.h"

#include <cmath>
#include <stdexcept>

#include "platform/ui/ImageContext.h"

pf::ImagePtr PictureEditor::zoomImage(const pf::ImagePtr& image, pf::Size size) {
  if (!image) return nullptr;
  const pf::Size own = image->size();
  // One side that is not smaller is enough: a 100 × 50 image asked into 80 × 80 comes back as it
  // is.
  if (size.width >= own.width || size.height >= own.height) return image;
  float width = size.width, height = size.height;
  // The side with the larger ratio has room to spare and is worked out from the other. For 100 ×
  // 50 into 50 × 20 the ratios are 0.5 and 0.4, so the width becomes 0.4 × 100 = 40.
  if (size.width / own.width > size.height / own.height) {
    width = size.height / own.height * own.width;
  } else {
    height = size.width / own.width * own.height;
  }
  width = std::trunc(width);
  height = std::trunc(height);
  // A thin image can lose a side to truncation: 1000 × 5 into 100 × 4 gives a height of 0.5, cut
  // to 0, and so null.
  if (width <= 0 || height <= 0) return nullptr;
  pf::ImageContext ctx(pf::Size{width, height}, false, 1);
  ctx.drawImage(image, pf::Rect{0, 0, width, height});
  return ctx.takeImage();
}

pf::ImagePtr PictureEditor::rotateImage(const pf::ImagePtr& image) {
  if (!image) return nullptr;
  const float w = static_cast<float>(image->pixelWidth()), h = static_cast<float>(image->pixelHeight());
  // Where each stored pixel (x, y) lands in the upright copy (y downward):
  // x' = a x + c y + tx, y' = b x + d y + ty.
  pf::AffineTransform t;
  bool turned = false;
  switch (image->orientation()) {
    // Up keeps the default transform, which therefore has to be the identity.
    case pf::Image::Orientation::Up:
      break;
    case pf::Image::Orientation::Down:
      t = {-1, 0, 0, -1, w, h};
      break;
    case pf::Image::Orientation::Left:
      // For a 3 × 2 bitmap this gives x' = y and y' = 3 - x. The offset is the edge, not the last
      // index, so the pixel spanning 0 to 1 lands on row 2.
      t = {0, -1, 1, 0, 0, w};
      turned = true;
      break;
    case pf::Image::Orientation::Right:
      t = {0, 1, -1, 0, h, 0};
      turned = true;
      break;
    case pf::Image::Orientation::UpMirrored:
      t = {-1, 0, 0, 1, w, 0};
      break;
    case pf::Image::Orientation::DownMirrored:
      t = {1, 0, 0, -1, 0, h};
      break;
    case pf::Image::Orientation::LeftMirrored:
      t = {0, -1, -1, 0, h, w};
      turned = true;
      break;
    case pf::Image::Orientation::RightMirrored:
      t = {0, 1, 1, 0, 0, 0};
      turned = true;
      break;
    default:
      throw std::logic_error("Invalid image orientation");
  }
  // A quarter turn exchanges the sides, so the context must be sized for the result, not for the
  // bitmap.
  pf::ImageContext ctx(turned ? pf::Size{h, w} : pf::Size{w, h}, false, 1);
  ctx.concatCTM(t);
  // The orientation is taken off before drawing, or it could be applied on top of the transform;
  // with scale 1 the rectangle counts in pixels.
  ctx.drawImage(image->withOrientation(pf::Image::Orientation::Up)->withScale(1), pf::Rect{0, 0, w, h});
  return ctx.takeImage();
}

pf::ImagePtr PictureEditor::drawFrame(const pf::ImagePtr& image, const pf::Color& color, float thick) {
  if (!image) return nullptr;
  const pf::Size size = image->size();
  pf::ImageContext ctx(size, false, 1);
  ctx.drawImage(image, pf::Rect{0, 0, size.width, size.height});
  ctx.setStrokeColor(color);
  // Stroked after the image is drawn, so that the line lies on top of it.
  ctx.strokeRect(pf::Rect{0, 0, size.width, size.height}, thick);
  return ctx.takeImage();
}

pf::ImagePtr PictureEditor::screenshotFromView(pf::View& view) { return view.snapshot(); }
