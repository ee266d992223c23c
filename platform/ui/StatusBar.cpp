#include "platform/ui/StatusBar.h"

#include <algorithm>
#include <cmath>
#include <ctime>

#include "platform/foundation/Clock.h"
#include "platform/foundation/RunLoop.h"

namespace pf {

namespace {

bool hidden = false;
StatusBar::Style currentStyle = StatusBar::Style::Default;

// The time of day on the run loop's clock, "HH:MM" local time.
std::string clockText() {
  std::time_t t = static_cast<std::time_t>(std::floor(now()));
  std::tm local{};
  localtime_r(&t, &local);
  char text[8];
  std::strftime(text, sizeof text, "%H:%M", &local);
  return text;
}

// Whoever shows the bar draws it again at the end of a run-loop turn (the
// desktop window), and a still screen brings no turn: the minute drawn
// last brings one as it ends, so the clock follows the minute with nothing
// else drawn again. The turn's drawing asks for the next one. The device's
// clock may be set forward or back at any moment (by its owner, by the
// network), which the run loop's intervals do not see: the turn comes at
// the latest a look's time after the drawing, so the bar follows a clock
// set forward or back within that. A turn asked for already is kept unless
// it comes later than that (a new timer wakes the loop, and one for every
// drawing would have the window draw on and on).
constexpr double kLookSeconds = 3;
TimerRef minuteTurn;

void turnAtTheNextMinute() {
  RunLoop& loop = RunLoop::main();
  if (!loop.isMainThread()) return;
  const double t = now();
  const double left = std::min(60 - (t - 60 * std::floor(t / 60)), kLookSeconds);
  if (minuteTurn && minuteTurn->isValid() && minuteTurn->fireDate() <= uptime() + left + 0.5) return;
  if (minuteTurn) minuteTurn->invalidate();
  minuteTurn = loop.scheduleTimer(left, false, [] {});
}
}  // namespace

bool StatusBar::isHidden() { return hidden; }
void StatusBar::setHidden(bool h, Animation) { hidden = h; }
StatusBar::Style StatusBar::style() { return currentStyle; }
void StatusBar::setStyle(Style s) { currentStyle = s; }
float StatusBar::height() { return hidden ? 0 : kHeight; }

void StatusBar::reset() {
  if (minuteTurn) minuteTurn->invalidate();
  minuteTurn.reset();
  hidden = false;
  currentStyle = Style::Default;
}

void StatusBar::draw(GraphicsContext& ctx, float width) {
  if (hidden) return;
  const bool light = currentStyle == Style::LightContent;
  const Color bar = light ? Color::rgb255(20, 20, 20) : Color::rgb255(247, 247, 247);
  const Color ink = light ? Color::white() : Color::black();
  ctx.saveState();
  ctx.setFillColor(bar);
  ctx.fillRect({0, 0, width, kHeight});
  ctx.setFillColor(ink);
  ctx.setStrokeColor(ink);
  // Signal: five bars rising to the right, all full.
  for (int i = 0; i < 5; ++i) {
    float h = 3.0f + 2.0f * static_cast<float>(i);
    ctx.fillRect({6.0f + 4.0f * static_cast<float>(i), 15.0f - h, 3, h});
  }
  // The time, centred.
  const Font font = Font::boldSystemFont(12);
  std::string time = clockText();
  Size size = measureText(time, font);
  ctx.drawText(time, Point{(width - size.width) / 2, (kHeight - size.height) / 2}, font);
  turnAtTheNextMinute();
  // Battery: an outline with its knob, mostly full.
  Rect body{width - 32, 5, 22, 10};
  ctx.strokeRect(body, 1);
  ctx.fillRect({body.maxX(), 8, 2, 4});
  ctx.fillRect({body.x() + 2, body.y() + 2, (body.width() - 4) * 0.8f, body.height() - 4});
  ctx.restoreState();
}

}  // namespace pf
