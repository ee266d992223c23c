#include "platform/ui/ImageView.h"

#include <gtest/gtest.h>

#include <cmath>

#include "platform/ui/RecordingContext.h"

namespace pf {
namespace image_view_test {

// Where the view draws its image: the one image operation it records.
Rect drawnRect(ImageView& view) {
  RecordingContext ctx;
  view.drawRect(ctx, view.bounds());
  auto images = ctx.ofKind(DrawOp::Kind::Image);
  EXPECT_EQ(images.size(), 1u);
  return images.empty() ? Rect::null() : images.front()->imageRect;
}

// Scaled sizes carry float noise (100 × 0.6f is not quite 60).
::testing::AssertionResult placedAt(const Rect& got, const Rect& want) {
  const float slack = 1e-3f;
  if (std::fabs(got.x() - want.x()) < slack && std::fabs(got.y() - want.y()) < slack &&
      std::fabs(got.width() - want.width()) < slack && std::fabs(got.height() - want.height()) < slack)
    return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "drawn at " << got << ", want " << want;
}

// A 100 x 60 view; one image wider in aspect and larger than it (200 x 100),
// one taller in aspect and smaller (20 x 30), so that fit and fill pick
// different sides and the unscaled modes overhang or leave room.
TEST(ImageView, EachContentModePlacesTheImageInTheBounds) {
  const ImagePtr large = Image::filled(Color::red(), {200, 100});
  const ImagePtr small = Image::filled(Color::blue(), {20, 30});
  struct Case {
    ContentMode mode;
    Rect forLarge, forSmall;
  };
  const Case cases[] = {
      {ContentMode::ScaleToFill, {0, 0, 100, 60}, {0, 0, 100, 60}},
      {ContentMode::Redraw, {0, 0, 100, 60}, {0, 0, 100, 60}},
      {ContentMode::ScaleAspectFit, {0, 5, 100, 50}, {30, 0, 40, 60}},
      {ContentMode::ScaleAspectFill, {-10, 0, 120, 60}, {0, -45, 100, 150}},
      {ContentMode::Center, {-50, -20, 200, 100}, {40, 15, 20, 30}},
      {ContentMode::Top, {-50, 0, 200, 100}, {40, 0, 20, 30}},
      {ContentMode::Bottom, {-50, -40, 200, 100}, {40, 30, 20, 30}},
      {ContentMode::Left, {0, -20, 200, 100}, {0, 15, 20, 30}},
      {ContentMode::Right, {-100, -20, 200, 100}, {80, 15, 20, 30}},
      {ContentMode::TopLeft, {0, 0, 200, 100}, {0, 0, 20, 30}},
      {ContentMode::TopRight, {-100, 0, 200, 100}, {80, 0, 20, 30}},
      {ContentMode::BottomLeft, {0, -40, 200, 100}, {0, 30, 20, 30}},
      {ContentMode::BottomRight, {-100, -40, 200, 100}, {80, 30, 20, 30}},
  };
  auto view = std::make_shared<ImageView>(Rect{15, 25, 100, 60});
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "mode " << static_cast<int>(c.mode));
    view->setContentMode(c.mode);
    view->setImage(large);
    EXPECT_TRUE(placedAt(drawnRect(*view), c.forLarge));
    view->setImage(small);
    EXPECT_TRUE(placedAt(drawnRect(*view), c.forSmall));
  }
}

// The image's size in points counts, not its pixels or how they are stored:
// a scale-2 image and one stored turned a quarter both place as 20 x 30.
TEST(ImageView, ContentModesUseTheImagesDisplayedSizeInPoints) {
  const ImagePtr sharp = Image::filled(Color::blue(), {20, 30}, 2);
  const ImagePtr turned = Image::filled(Color::blue(), {30, 20})->withOrientation(Image::Orientation::Left);
  auto view = std::make_shared<ImageView>(Rect{0, 0, 100, 60});
  for (const ImagePtr& image : {sharp, turned}) {
    view->setImage(image);
    view->setContentMode(ContentMode::BottomRight);
    EXPECT_TRUE(placedAt(drawnRect(*view), Rect{80, 30, 20, 30}));
    view->setContentMode(ContentMode::ScaleAspectFit);
    EXPECT_TRUE(placedAt(drawnRect(*view), Rect{30, 0, 40, 60}));
  }
  // Nothing to show, nothing drawn.
  view->setImage(nullptr);
  RecordingContext ctx;
  view->drawRect(ctx, view->bounds());
  EXPECT_TRUE(ctx.ops().empty());
}

}  // namespace image_view_test
}  // namespace pf
