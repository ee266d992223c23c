#include "platform/ui/ImageContext.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <numbers>

#include "platform/ui/RecordingContext.h"
#include "platform/ui/demo/DemoScene.h"

namespace pf {
namespace image_context_test {

// Samples the pixel under a point (in points) of an image.
Color at(const ImagePtr& img, float x, float y) {
  return img->pixelAt(static_cast<int>(x * img->scale()), static_cast<int>(y * img->scale()));
}

::testing::AssertionResult near(const Color& got, const Color& want, float tolerance = 0.04f) {
  if (std::fabs(got.r - want.r) <= tolerance && std::fabs(got.g - want.g) <= tolerance &&
      std::fabs(got.b - want.b) <= tolerance && std::fabs(got.a - want.a) <= tolerance) {
    return ::testing::AssertionSuccess();
  }
  return ::testing::AssertionFailure() << "got " << got << " alpha " << got.a << ", want " << want << " alpha "
                                       << want.a;
}

TEST(ImageContext, DemoSceneHasItsPartsWhereItSays) {
  ImageContext ctx(demo::kSceneSize, true, 2);
  demo::drawScene(ctx);
  ImagePtr img = ctx.image();
  ASSERT_TRUE(img);
  EXPECT_EQ(img->pixelWidth(), 640);
  EXPECT_EQ(img->pixelHeight(), 960);
  // For people to look at (the test's working folder is the build folder).
  EXPECT_TRUE(img->writePng("ui_demo.png"));

  EXPECT_TRUE(near(at(img, 5, 70), Color::white()));
  EXPECT_TRUE(near(at(img, 100, demo::kSolidLineY), Color::red()));
  // Dashes of 6 on and 4 off from x = 10: on at 12, off at 17, on again at 21.
  EXPECT_TRUE(near(at(img, 12, demo::kDashedLineY), Color::blue()));
  EXPECT_TRUE(near(at(img, 17.5f, demo::kDashedLineY), Color::white()));
  EXPECT_TRUE(near(at(img, 22, demo::kDashedLineY), Color::blue()));
  // The gradient fills the clipped area under the price line only: near the
  // pane's bottom it is almost white, higher up clearly blue, and above the
  // line (which stays below y = 80 + 15) nothing is shaded.
  const Rect& pane = demo::kChartPane;
  Color low = at(img, pane.midX(), pane.maxY() - 3);
  Color high = at(img, pane.midX(), pane.minY() + 70);
  EXPECT_GT(low.r, 0.9f);
  EXPECT_LT(high.r, 0.6f);
  EXPECT_GT(high.b, 0.9f);
  EXPECT_TRUE(near(at(img, pane.minX() + 150, pane.minY() + 5), Color::white()));
  // Candle 0 rises (red body), candle 1 falls (green body).
  EXPECT_TRUE(near(at(img, 25 - 5, demo::kCandleBox.minY() + 30), Color::red()));
  EXPECT_TRUE(near(at(img, 55 - 5, demo::kCandleBox.minY() + 40), Color::rgb255(42, 164, 89)));
  // The image's quarters.
  const Rect& r = demo::kImageRect;
  EXPECT_TRUE(near(at(img, r.minX() + 10, r.minY() + 10), Color::red()));
  EXPECT_TRUE(near(at(img, r.maxX() - 10, r.minY() + 10), Color::green()));
  EXPECT_TRUE(near(at(img, r.minX() + 10, r.maxY() - 10), Color::blue()));
  EXPECT_TRUE(near(at(img, r.maxX() - 10, r.maxY() - 10), Color::yellow()));
  // The title's text leaves dark pixels inside its measured box and none
  // right of it.
  Size title = measureText(demo::kTitle, Font::boldSystemFont(18));
  int dark = 0;
  for (float x = demo::kTitleAt.x; x < demo::kTitleAt.x + title.width; x += 0.5f) {
    for (float y = demo::kTitleAt.y; y < demo::kTitleAt.y + title.height; y += 0.5f) {
      dark += at(img, x, y).r < 0.3f ? 1 : 0;
    }
  }
  EXPECT_GT(dark, 200);
  EXPECT_TRUE(near(at(img, demo::kTitleAt.x + title.width + 3, demo::kTitleAt.y + 10), Color::white()));
}

// A window's frames are large and drawn one after another: a context may
// draw into the pixels of an image let go before, which must not show.
TEST(ImageContext, AFrameStartsBlankWhateverTheFrameBeforeHeld) {
  const Size frame{320, 480};
  for (const bool opaque : {false, true}) {
    SCOPED_TRACE(opaque ? "opaque" : "transparent");
    for (int i = 0; i < 3; ++i) {
      ImageContext ctx(frame, opaque, 2);
      ctx.setFillColor(Color::red());
      ctx.fillRect({0, 0, 320, 480});
      auto image = ctx.takeImage();
      ASSERT_TRUE(image);
      EXPECT_TRUE(near(at(image, 160, 240), Color::red()));
    }
    ImageContext blank(frame, opaque, 2);
    blank.setFillColor(Color::blue());
    blank.fillRect({0, 0, 10, 10});
    auto image = blank.takeImage();
    ASSERT_TRUE(image);
    EXPECT_TRUE(near(at(image, 5, 5), Color::blue()));
    EXPECT_TRUE(near(at(image, 160, 240), opaque ? Color::black() : Color::clear()));
    EXPECT_TRUE(near(at(image, 319, 479), opaque ? Color::black() : Color::clear()));
  }
}

TEST(ImageContext, RecordedDrawingPaintsTheSameAsDirectDrawing) {
  RecordingContext rec;
  demo::drawScene(rec);
  ImageContext direct(demo::kSceneSize, true, 1);
  demo::drawScene(direct);
  ImageContext replay(demo::kSceneSize, true, 1);
  replay.drawOps(rec.ops());
  ImagePtr a = direct.image();
  ImagePtr b = replay.image();
  EXPECT_EQ(a->pixels(), b->pixels());
}

TEST(ImageContext, ClearAlphaLayersAndAntialiasing) {
  ImageContext ctx({20, 10}, false, 1);
  ctx.setFillColor(Color::red());
  ctx.fillRect({0, 0, 20, 10});
  ctx.clearRect({0, 0, 5, 10});
  ctx.setAlpha(0.5f);
  ctx.setFillColor(Color::blue());
  ctx.fillRect({5, 0, 5, 10});
  ctx.setAlpha(1);
  // Two overlapping squares in a half-transparent layer: the overlap is not darker.
  ctx.beginTransparencyLayer(0.5f);
  ctx.setFillColor(Color::black());
  ctx.fillRect({10, 0, 6, 10});
  ctx.fillRect({12, 0, 6, 10});
  ctx.endTransparencyLayer();
  ImagePtr img = ctx.image();
  EXPECT_TRUE(near(img->pixelAt(2, 5), Color::clear()));
  EXPECT_TRUE(near(img->pixelAt(7, 5), Color(0.5f, 0, 0.5f)));
  EXPECT_TRUE(near(img->pixelAt(11, 5), img->pixelAt(14, 5), 0.01f));
  EXPECT_TRUE(near(img->pixelAt(14, 5), Color(0.5f, 0, 0)));

  // Without antialiasing a half-pixel edge is all or nothing.
  ImageContext sharp({10, 10}, false, 1);
  sharp.setShouldAntialias(false);
  sharp.fillRect({0, 0, 4.5f, 10});
  float a = sharp.image()->pixelAt(4, 5).a;
  EXPECT_TRUE(a == 0 || a == 1) << a;
  ImageContext soft({10, 10}, false, 1);
  soft.fillRect({0, 0, 4.5f, 10});
  EXPECT_NEAR(soft.image()->pixelAt(4, 5).a, 0.5f, 0.05f);
}

TEST(ImageContext, GradientExtendsOnlyWhereAsked) {
  struct Case {
    unsigned extend;
    bool before, after;
  } cases[] = {{kGradientExtendNone, false, false},
               {kGradientExtendBeforeStart, true, false},
               {kGradientExtendAfterEnd, false, true},
               {kGradientExtendBeforeStart | kGradientExtendAfterEnd, true, true}};
  for (const auto& c : cases) {
    ImageContext ctx({30, 10}, false, 1);
    ctx.drawLinearGradient(Gradient({Color::red(), Color::blue()}), {10, 0}, {20, 0}, c.extend);
    ImagePtr img = ctx.image();
    EXPECT_EQ(img->pixelAt(3, 5).a > 0.9f, c.before) << c.extend;
    EXPECT_EQ(img->pixelAt(26, 5).a > 0.9f, c.after) << c.extend;
    EXPECT_TRUE(near(img->pixelAt(15, 5), Color(0.5f, 0, 0.5f), 0.1f));
    if (c.before) {
      EXPECT_TRUE(near(img->pixelAt(3, 5), Color::red()));
    }
    if (c.after) {
      EXPECT_TRUE(near(img->pixelAt(26, 5), Color::blue()));
    }
  }
}

TEST(ImageContext, ScaleAndTransformsReachThePixels) {
  ImageContext ctx({10, 10}, false, 3);
  EXPECT_EQ(ctx.image()->pixelWidth(), 30);
  ctx.translateCTM(10, 0);
  ctx.rotateCTM(std::numbers::pi_v<float> / 2);  // user x runs down, user y runs left
  ctx.setFillColor(Color::green());
  ctx.fillRect({0, 0, 5, 2});  // lands at device points x 8..10, y 0..5
  ImagePtr img = ctx.image();
  EXPECT_TRUE(near(at(img, 9, 2), Color::green()));
  EXPECT_TRUE(near(at(img, 9, 7), Color::clear()));
  EXPECT_TRUE(near(at(img, 6, 2), Color::clear()));
}

TEST(ImageContext, PatternColoursTileTheirImage) {
  ImagePtr tile = demo::quadrantImage()->scaledTo({2, 2});
  ImageContext ctx({8, 8}, false, 1);
  ctx.setFillColor(Color::patternImage(tile));
  ctx.fillRect({0, 0, 8, 8});
  ImagePtr img = ctx.image();
  EXPECT_TRUE(near(img->pixelAt(0, 0), Color::red(), 0.1f));
  EXPECT_TRUE(near(img->pixelAt(2, 0), Color::red(), 0.1f));
  EXPECT_TRUE(near(img->pixelAt(3, 3), Color::yellow(), 0.1f));
}

// Texts off the image are skipped; those that reach into it from any side,
// or are turned into it, still paint what shows.
TEST(ImageContext, TextsReachingIntoTheImageStillPaint) {
  const Font big = Font::systemFont(40);
  auto inked = [](const ImagePtr& img, float x0, float y0, float x1, float y1) {
    int n = 0;
    for (float y = y0; y < y1; y += 0.5f) {
      for (float x = x0; x < x1; x += 0.5f) n += at(img, x, y).r < 0.5f;
    }
    return n;
  };
  ImageContext ctx({100, 100}, true, 2);
  ctx.setFillColor(Color::white());
  ctx.fillRect({0, 0, 100, 100});
  ctx.setFillColor(Color::black());
  const Size glyph = ctx.drawText("字", Point{-20, -25}, big);  // half off the top left
  ctx.drawText("字", Point{80, 80}, big);                       // half off the bottom right
  ctx.drawText("字", Point{0, 5000}, big);                      // far below
  ctx.saveState();
  ctx.translateCTM(50, -30);
  ctx.rotateCTM(std::numbers::pi_v<float> / 2);  // drawn above the image, turned down into it
  ctx.drawText("字", Point{0, 0}, big);
  ctx.restoreState();
  ImagePtr img = ctx.image();
  ASSERT_TRUE(img);
  EXPECT_GT(glyph.width, 30);
  EXPECT_GT(inked(img, 0, 0, 15, 10), 0) << "top left";
  EXPECT_GT(inked(img, 85, 85, 100, 100), 0) << "bottom right";
  EXPECT_GT(inked(img, 20, 0, 45, 10), 0) << "turned";
  EXPECT_EQ(inked(img, 20, 40, 80, 75), 0);
}

}  // namespace image_context_test
}  // namespace pf
