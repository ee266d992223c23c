/*
 * Exercises the state handling of GraphicsContext through a RecordingContext, which keeps each
 * painting operation together with the state it was made under. A typical test sets up state,
 * draws, then reads the result back from ops(), so expectations are exact coordinates and settings
 * rather than pixels. Since operations are looked up by index, the order of the drawing calls is
 * part of what is checked. Each test builds its own contexts and shares nothing with the others.
 */
#include "platform/ui/GraphicsContext.h"

#include <gtest/gtest.h>

#include <numbers>

#include "platform/ui/Image.h"
#include "platform/ui/RecordingContext.h"

namespace pf {
namespace graphics_context_test {

TEST(GraphicsContext, OperationsCarryTheStateInForce) {
  RecordingContext ctx;
  ctx.saveState();
  ctx.setColor(Color::red());
  // setColor has just set both colours to red; overriding only the stroke lets the stroked line
  // come out blue while the next fill stays red.
  ctx.setStrokeColor(Color::blue());
  ctx.setLineWidth(1.5f);
  ctx.setLineDash(0, {2, 4});
  ctx.setShouldAntialias(false);
  ctx.moveTo(0, 10);
  ctx.lineTo(100, 10);
  ctx.strokePath();
  ctx.fillRect({0, 0, 5, 5});
  ctx.restoreState();
  ctx.fillRect({0, 0, 5, 5});

  ASSERT_EQ(ctx.ops().size(), 3u);
  const DrawOp& line = ctx.ops()[0];
  EXPECT_EQ(line.kind, DrawOp::Kind::Stroke);
  EXPECT_EQ(line.color(), Color::blue());
  EXPECT_EQ(line.state.lineWidth, 1.5f);
  EXPECT_EQ(line.state.dashLengths, (std::vector<float>{2, 4}));
  EXPECT_FALSE(line.state.antialias);
  EXPECT_EQ(line.path.vertices(), (std::vector<Point>{{0, 10}, {100, 10}}));
  EXPECT_EQ(ctx.ops()[1].color(), Color::red());
  // restoreState brought back the defaults.
  EXPECT_EQ(ctx.ops()[2].color(), Color::black());
  EXPECT_TRUE(ctx.ops()[2].state.dashLengths.empty());
  EXPECT_TRUE(ctx.ops()[2].state.antialias);
  // Painting consumed the path; restoring more than saved is harmless.
  EXPECT_TRUE(ctx.isPathEmpty());
  ctx.restoreState();
  ctx.restoreState();
}

TEST(GraphicsContext, PathsAreStoredThroughTheCtmOfTheirTime) {
  RecordingContext ctx;
  ctx.translateCTM(10, 20);
  ctx.moveTo(0, 0);
  ctx.scaleCTM(2, 2);  // later changes do not move earlier points
  ctx.lineTo(5, 5);
  // The first point is only translated, to (10, 20). The second is scaled and then translated: 2 *
  // 5 + 10 = 20 and 2 * 5 + 20 = 30.
  EXPECT_EQ(ctx.currentPath().vertices(), (std::vector<Point>{{10, 20}, {20, 30}}));
  // The stored device point goes back through the present CTM: (20 - 10) / 2 = 5 and (30 - 20) / 2
  // = 5.
  EXPECT_EQ(*ctx.currentPoint(), (Point{5, 5}));
  ctx.strokePath();
  EXPECT_EQ(ctx.ops()[0].state.ctm, (AffineTransform{2, 0, 0, 2, 10, 20}));
  // The default width of 1 doubles under the CTM, so half a line is 1 and the box from (10, 20) to
  // (20, 30) grows by 1 on each side.
  EXPECT_EQ(ctx.ops()[0].bounds(), (Rect{9, 19, 12, 12}));  // widened by the scaled half line
}

TEST(GraphicsContext, ClipsNestAndEndWithRestore) {
  RecordingContext ctx;
  ctx.saveState();
  ctx.clipToRect({0, 0, 100, 100});
  ctx.addRect({50, 50, 100, 100});
  ctx.clip();
  // The spans 0 to 100 and 50 to 150 overlap from 50 to 100 on both axes.
  EXPECT_EQ(ctx.clipBoundingBox(), (Rect{50, 50, 50, 50}));
  ctx.drawLinearGradient(Gradient({Color::red(), Color::white()}), {0, 0}, {0, 100}, kGradientExtendNone);
  ctx.restoreState();
  ctx.fillRect({0, 0, 1, 1});
  const DrawOp& g = ctx.ops()[0];
  ASSERT_EQ(g.kind, DrawOp::Kind::Gradient);
  ASSERT_TRUE(g.state.clip);
  ASSERT_TRUE(g.state.clip->parent);
  // A gradient has no outline of its own, so its bounds are those of the clip it fills.
  EXPECT_EQ(g.bounds(), (Rect{50, 50, 50, 50}));
  ASSERT_EQ(g.stops.size(), 2u);
  EXPECT_EQ(g.stops[1].location, 1.0f);
  EXPECT_FALSE(ctx.ops()[1].state.clip);
}

TEST(GraphicsContext, TextsAreRecordedWithFontPlaceAndMeasuredSize) {
  RecordingContext ctx;
  ctx.setFillColor(Color::rgb255(0x41, 0x5F, 0x9B));
  Size drawn = ctx.drawText("时间", {5, 0}, Font::boldSystemFont(12));
  ctx.drawText("分时 五日 日K 周K 月K", {0, 20, 50, 100}, Font::systemFont(12), LineBreakMode::CharWrap,
               TextAlignment::Right);
  ctx.drawText("", {0, 0}, Font::systemFont(12));  // nothing to draw
  // Two entries for three calls: the empty string emits no operation, so the boxed text is still
  // ops()[1] below.
  ASSERT_EQ(ctx.texts(), (std::vector<std::string>{"时间", "分时 五日 日K 周K 月K"}));
  const DrawOp* label = ctx.findText("时间");
  ASSERT_TRUE(label);
  EXPECT_EQ(label->color(), Color::fromHex("#415F9B"));
  EXPECT_TRUE(label->font.isBold());
  EXPECT_EQ(label->textRect.origin, (Point{5, 0}));
  EXPECT_EQ(label->textSize, drawn);
  const DrawOp& box = ctx.ops()[1];
  EXPECT_EQ(box.placement, TextPlacement::Box);
  EXPECT_EQ(box.alignment, TextAlignment::Right);
  EXPECT_LE(box.textSize.width, 50);
}

TEST(GraphicsContext, StretchableImagesDrawInNinePiecesKeepingTheirCaps) {
  ImagePtr image = Image::filled(Color::blue(), {21, 21})->stretchable(10, 10);
  RecordingContext ctx;
  ctx.drawImage(image, {0, 0, 81, 31});
  auto pieces = ctx.ofKind(DrawOp::Kind::Image);
  // The pieces come row by row: 0 is the top-left corner, 4 the middle and 8 the bottom-right
  // corner. The middle measures 81 - 10 - 10 = 61 by 31 - 10 - 10 = 11.
  ASSERT_EQ(pieces.size(), 9u);
  EXPECT_EQ(pieces[0]->imageRect, (Rect{0, 0, 10, 10}));    // top-left cap unchanged
  EXPECT_EQ(pieces[4]->imageRect, (Rect{10, 10, 61, 11}));  // the one-point middle stretched
  EXPECT_EQ(pieces[4]->imageSource, (Rect{10, 10, 1, 1}));
  EXPECT_EQ(pieces[8]->imageRect, (Rect{71, 21, 10, 10}));
  // Drawn at its own size it is one piece.
  RecordingContext plain;
  plain.drawImage(image, Point{3, 4});
  EXPECT_EQ(plain.ops().size(), 1u);
}

TEST(GraphicsContext, ReplayedRecordingsFollowTheTargetTransformAndClip) {
  RecordingContext inner({0, 0, 50, 50});
  inner.setStrokeColor(Color::red());
  inner.setLineWidth(2);
  inner.moveTo(0, 0);
  inner.lineTo(10, 0);
  inner.strokePath();
  inner.beginTransparencyLayer(0.5f);  // left open: replay closes it

  RecordingContext outer;
  outer.translateCTM(100, 0);
  outer.rotateCTM(std::numbers::pi_v<float> / 2);
  outer.setAlpha(0.5f);
  outer.clipToRect({0, 0, 20, 20});
  outer.drawOps(inner.ops());
  // The stroke, the start of the layer, and the end that the replay adds.
  ASSERT_EQ(outer.ops().size(), 3u);
  const DrawOp& line = outer.ops()[0];
  // The quarter turn takes (10, 0) to (0, 10), and the translation then moves it to (100, 10).
  EXPECT_EQ(line.path.vertices(), (std::vector<Point>{{100, 0}, {100, 10}}));
  EXPECT_EQ(line.state.lineWidth, 2.0f);
  EXPECT_EQ(line.state.alpha, 0.5f);
  ASSERT_TRUE(line.state.clip);
  EXPECT_EQ(line.state.clip->bounds, (Rect{80, 0, 20, 20}));  // both clips, in the target's space
  // The layer's own 0.5 times the target's 0.5.
  EXPECT_EQ(outer.ops()[1].layerAlpha, 0.25f);
  EXPECT_EQ(outer.ops()[2].kind, DrawOp::Kind::EndLayer);
}

TEST(GraphicsContext, InvalidSettingsAreIgnored) {
  RecordingContext ctx;
  // One negative length rejects the whole list, not just that entry.
  ctx.setLineDash(0, {2, -1});
  ctx.setLineWidth(std::nanf(""));
  ctx.setAlpha(7);
  EXPECT_TRUE(ctx.state().dashLengths.empty());
  EXPECT_EQ(ctx.state().lineWidth, 1.0f);
  EXPECT_EQ(ctx.state().alpha, 1.0f);
  ctx.setLineDash(0, {0, 0});  // all zero: solid
  EXPECT_TRUE(ctx.state().dashLengths.empty());
}

}  // namespace graphics_context_test
}  // namespace pf
