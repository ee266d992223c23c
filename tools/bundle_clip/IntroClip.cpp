/*
 * Draws a short animated clip one still at a time and hands the stills to the media module to be
 * encoded. What picture() draws depends on the time alone: the background, the part of the price
 * line reached so far, the titles and the service labels, which fade in from their own start
 * times. write() calls it for the frame times in order and passes on the whole list, so all frames
 * are in memory at once.
 */
#include "tools/bundle_clip/IntroClip.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/media/MediaModule.h"
#include "platform/ui/Color.h"
#include "platform/ui/DrawOp.h"
#include "platform/ui/ImageContext.h"

namespace bundle_clip {

namespace {

constexpr float kScale = 2;
// The line crosses the picture in the whole clip.
constexpr double kLineSeconds = kSeconds;

struct Service {
  const char* name;
  double from;  // seconds
};
constexpr Service kServices[] = {{"快速开户", 1.0}, {"极速行情", 1.8}, {"高效理财", 2.6}, {"便捷融资", 3.4}};

// A day's price line, 0 (low) to 1 (high), at x from 0 to 1.
float price(float x) { return 0.45f + 0.25f * x + 0.08f * std::sin(x * 17.0f) + 0.05f * std::sin(x * 41.0f + 1.3f); }

// Opacity of a half-second fade: 0 up to from, then rising evenly to 1. With from 1.0, a time of
// 1.25 gives 0.5.
float fadeIn(double seconds, double from) { return static_cast<float>(std::clamp((seconds - from) / 0.5, 0.0, 1.0)); }

}  // namespace

pf::ImagePtr picture(double seconds) {
  pf::ImageContext ctx({kWidth, kHeight}, true, kScale);
  ctx.drawLinearGradient(pf::Gradient({pf::Color::rgb255(0x11, 0x99, 0xED), pf::Color::rgb255(0x0A, 0x5C, 0x9E)}),
                         {0, 0}, {0, kHeight}, 0);

  // The price line grows from the left, its area shaded, a dot at its head.
  const float top = 70, bottom = kHeight - 38;
  const float grown = static_cast<float>(std::clamp(seconds / kLineSeconds, 0.0, 1.0));
  std::vector<pf::Point> line;
  // Points stand at fixed 160ths of the width, so those already drawn stay put from frame to
  // frame. At 3 seconds grown is 0.5, and i runs from 0 to 80, ending at x = 160.
  for (int i = 0; i <= 160; ++i) {
    const float x = static_cast<float>(i) / 160;
    if (x > grown) break;
    line.push_back({x * kWidth, bottom - price(x) * (bottom - top)});
  }
  // At time 0 only the point at x = 0 is in, and one point makes neither a line nor an area.
  if (line.size() > 1) {
    ctx.beginPath();
    ctx.moveTo(line.front().x, bottom);
    for (const pf::Point& p : line) ctx.lineTo(p.x, p.y);
    ctx.lineTo(line.back().x, bottom);
    ctx.closePath();
    ctx.setFillColor(pf::Color::white(1, 0.18f));
    ctx.fillPath();
    ctx.beginPath();
    ctx.addLines(line);
    ctx.setStrokeColor(pf::Color::white());
    ctx.setLineWidth(2);
    ctx.strokePath();
    ctx.setFillColor(pf::Color::rgb255(255, 214, 0));
    ctx.fillEllipseInRect({line.back().x - 4, line.back().y - 4, 8, 8});
  }

  ctx.setFillColor(pf::Color::white(1, fadeIn(seconds, 0)));
  ctx.drawText("澄川证券 · 掌上聚岳", pf::Rect{0, 16, kWidth, 30}, pf::Font::boldSystemFont(22),
               pf::LineBreakMode::Clip, pf::TextAlignment::Center);
  ctx.setFillColor(pf::Color::white(1, 0.85f * fadeIn(seconds, 0.4)));
  ctx.drawText("您身边的理财专家", pf::Rect{0, 46, kWidth, 18}, pf::Font::systemFont(13), pf::LineBreakMode::Clip,
               pf::TextAlignment::Center);

  // The services come one after the other along the bottom.
  const float slot = kWidth / std::size(kServices);
  for (size_t i = 0; i < std::size(kServices); ++i) {
    const float alpha = fadeIn(seconds, kServices[i].from);
    if (alpha <= 0) continue;
    // Four services give slots of 80 points, so the second box starts at x = 86 and is 68 wide.
    const pf::Rect box{slot * static_cast<float>(i) + 6, kHeight - 30, slot - 12, 22};
    ctx.setFillColor(pf::Color::white(1, 0.22f * alpha));
    ctx.beginPath();
    ctx.addRoundedRect(box, 11);
    ctx.fillPath();
    ctx.setFillColor(pf::Color::white(1, alpha));
    ctx.drawText(kServices[i].name, pf::Rect{box.x(), box.y() + 3, box.width(), 16}, pf::Font::systemFont(12),
                 pf::LineBreakMode::Clip, pf::TextAlignment::Center);
  }
  return ctx.takeImage();
}

bool write(const std::string& path, std::string& why) {
  std::vector<pf::ClipFrame> pictures;
  // 6 seconds at 8 frames a second make 48 pictures, at 0, 0.125 and so on to 5.875 seconds. Time
  // 6 itself is not drawn, so the line ends just short of the right edge.
  const int frames = static_cast<int>(kSeconds * kFramesPerSecond);
  for (int i = 0; i < frames; ++i) {
    pf::ImagePtr shown = picture(static_cast<double>(i) / kFramesPerSecond);
    pictures.push_back({shown->pixelWidth(), shown->pixelHeight(), shown->pixels(), 0});
  }
  return juyue_media_module()->writeClip(path, pictures, kFramesPerSecond, why);
}

}  // namespace bundle_clip
