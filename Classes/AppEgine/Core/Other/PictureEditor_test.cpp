/*
 * Draws small made-up bitmaps through PictureEditor and through the scale-and-crop call of
 * UIImageExt, then reads single pixels back. The colours are laid out so that a pixel's colour
 * tells where in the source it came from, which shows wrong turns, mirrored copies and cuts at the
 * wrong side.
 */
#include "Classes/AppEgine/Core/Other/PictureEditor.h"

#include <gtest/gtest.h>

#include <stdexcept>

#include "Classes/AppEgine/Core/Other/UIImageExt.h"

namespace picture_editor_test {

using Orientation = pf::Image::Orientation;

// Vertical bands of 50 points: red, green, blue, yellow.
pf::ImagePtr bands(int width, int height) {
  // Packed as alpha, red, green, blue from the top byte down.
  const uint32_t colours[] = {0xFFFF0000, 0xFF00FF00, 0xFF0000FF, 0xFFFFFF00};
  std::vector<uint32_t> pixels(static_cast<size_t>(width * height));
  for (int y = 0; y < height; ++y) {
    // Pixels are stored row by row. A width of 100 holds only the red and green bands, 200 holds
    // all four, and beyond that they repeat.
    for (int x = 0; x < width; ++x) pixels[static_cast<size_t>(y * width + x)] = colours[(x / 50) % 4];
  }
  return pf::Image::fromPixels(width, height, std::move(pixels));
}

TEST(ZoomImage, FitsInsideOrReturnsTheImageItself) {
  auto image = bands(100, 50);
  EXPECT_EQ(PictureEditor::zoomImage(nullptr, {10, 10}), nullptr);
  EXPECT_EQ(PictureEditor::zoomImage(image, {80, 80}), image) << "the height is not smaller";
  // An equal width counts as not smaller, although the height would have to shrink.
  EXPECT_EQ(PictureEditor::zoomImage(image, {100, 20}), image);
  auto small = PictureEditor::zoomImage(image, {50, 20});
  ASSERT_TRUE(small);
  // The ratios are 0.5 for the width and 0.4 for the height; the smaller one decides, giving 0.4 ×
  // 100 = 40.
  EXPECT_EQ(small->size(), (pf::Size{40, 20}));
  EXPECT_EQ(small->scale(), 1);
  EXPECT_EQ(PictureEditor::zoomImage(image, {33, 45})->size(), (pf::Size{33, 16})) << "16.5 truncated";
  // In the copy, 40 wide, the bands meet at x = 20; the samples at 5 and 35 stay clear of any
  // blending there.
  EXPECT_EQ(small->pixelAt(5, 10), pf::Color::red());
  EXPECT_EQ(small->pixelAt(35, 10), pf::Color::green());
}

TEST(RotateImage, DrawsEveryOrientationUpright) {
  // A 3 × 2 bitmap of six colours; where stored pixel (x, y) shows up in the
  // upright copy for each orientation.
  const int w = 3, h = 2;
  std::vector<uint32_t> pixels;
  // Red rises from 40 to 240 while blue falls from 250 to 50, so the six pixels all differ.
  for (int i = 0; i < w * h; ++i)
    pixels.push_back(0xFF000000u | static_cast<uint32_t>((i + 1) * 40) << 16 | static_cast<uint32_t>(250 - i * 40));
  auto stored = pf::Image::fromPixels(w, h, pixels);
  struct Case {
    Orientation orientation;
    bool turned;
    // Gives the expected place in whole pixel indices, worked out separately from the transforms
    // under test.
    std::function<std::pair<int, int>(int, int)> place;
  };
  const std::vector<Case> cases{
      {Orientation::Up, false,
       [](int x, int y) {
         return std::pair{x, y};
       }},
      {Orientation::Down, false,
       [](int x, int y) {
         return std::pair{w - 1 - x, h - 1 - y};
       }},
      {Orientation::Left, true,
       [](int x, int y) {
         // The first stored pixel goes to (0, 2), the lower left corner of the 2 × 3 copy.
         return std::pair{y, w - 1 - x};
       }},
      {Orientation::Right, true,
       [](int x, int y) {
         // Here the first stored pixel goes to (1, 0), the upper right corner.
         return std::pair{h - 1 - y, x};
       }},
      {Orientation::UpMirrored, false,
       [](int x, int y) {
         return std::pair{w - 1 - x, y};
       }},
      {Orientation::DownMirrored, false,
       [](int x, int y) {
         return std::pair{x, h - 1 - y};
       }},
      {Orientation::LeftMirrored, true,
       [](int x, int y) {
         return std::pair{h - 1 - y, w - 1 - x};
       }},
      {Orientation::RightMirrored, true,
       [](int x, int y) {
         // A plain exchange of the axes; the first pixel stays in its corner.
         return std::pair{y, x};
       }},
  };
  for (const Case& c : cases) {
    auto upright = PictureEditor::rotateImage(stored->withOrientation(c.orientation));
    ASSERT_TRUE(upright);
    EXPECT_EQ(upright->orientation(), Orientation::Up);
    EXPECT_EQ(upright->pixelWidth(), c.turned ? h : w) << static_cast<int>(c.orientation);
    for (int y = 0; y < h; ++y) {
      for (int x = 0; x < w; ++x) {
        auto [ux, uy] = c.place(x, y);
        EXPECT_EQ(upright->pixelAt(ux, uy), stored->pixelAt(x, y))
            << "orientation " << static_cast<int>(c.orientation) << " pixel " << x << "," << y;
      }
    }
  }
  EXPECT_THROW(
      {
        try {
          // The cast makes a value that none of the eight cases takes.
          PictureEditor::rotateImage(stored->withOrientation(static_cast<Orientation>(8)));
        } catch (const std::logic_error& e) {
          EXPECT_STREQ(e.what(), "Invalid image orientation");
          // Thrown on after the text is checked, because EXPECT_THROW must still see the
          // exception.
          throw;
        }
      },
      std::logic_error);
}

TEST(ScaleAndCrop, FillsTheTargetCuttingTheExcessEqually) {
  // 200 × 100 into 50 × 50: factor 0.5, drawn 100 × 50 at x = -25, so the
  // green and blue bands remain.
  auto cropped = UIImageExt::imageByScalingAndCroppingForSize(bands(200, 100), {50, 50});
  ASSERT_TRUE(cropped);
  EXPECT_EQ(cropped->size(), (pf::Size{50, 50}));
  // Column 10 is column 35 of the scaled picture and 70 of the source, which is green; column 40
  // leads to 65 and 130, which is blue.
  EXPECT_EQ(cropped->pixelAt(10, 25), pf::Color::green());
  EXPECT_EQ(cropped->pixelAt(40, 25), pf::Color::blue());

  // Taller than wide: the excess height is cut at top and bottom.
  auto tall = pf::Image::fromPixels(10, 40, [] {
    std::vector<uint32_t> p(400, 0xFF0000FF);
    for (int i = 0; i < 100; ++i) p[static_cast<size_t>(i)] = 0xFFFF0000;  // the top ten rows red
    return p;
  }());
  // The factor is 2, so the image is drawn 20 × 80 and loses 30 rows at the top and 30 at the
  // bottom. The red part covers only the upper 20 rows.
  auto square = UIImageExt::imageByScalingAndCroppingForSize(tall, {20, 20});
  EXPECT_EQ(square->pixelAt(10, 0), pf::Color::blue()) << "the red top was cut away";

  auto same = bands(100, 50);
  EXPECT_EQ(UIImageExt::imageByScalingAndCroppingForSize(same, {100, 50})->pixelAt(60, 5), pf::Color::green());
  EXPECT_EQ(UIImageExt::imageByScalingAndCroppingForSize(nullptr, {10, 10}), nullptr);
}

TEST(DrawFrame, StrokesHalfTheLineInsideTheBorder) {
  auto framed = PictureEditor::drawFrame(pf::Image::filled(pf::Color::white(), {20, 20}), pf::Color::red(), 4);
  EXPECT_EQ(framed->pixelAt(0, 10), pf::Color::red());
  EXPECT_EQ(framed->pixelAt(1, 10), pf::Color::red());
  EXPECT_EQ(framed->pixelAt(3, 10), pf::Color::white());
  EXPECT_EQ(framed->pixelAt(10, 10), pf::Color::white());
}

}  // namespace picture_editor_test
