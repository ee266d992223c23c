/*
 * Draws a round badge in layers, a blue disc with a white rim, a white-to-red gloss and centred
 * bold text, or nothing at all when the value is missing, blank or "0".
 */
#include "widgets/ButtonBadge.h"

#include "Classes/AppEgine/Core/Other/StringHelper.h"
#include "platform/ui/TextLayout.h"

ButtonBadge::ButtonBadge(std::optional<std::string> badge) : pf::View({0, 0, 20, 20}), badge_(std::move(badge)) {
  setBackgroundColor(pf::Color::clear());
}

void ButtonBadge::setBadge(std::optional<std::string> badge) {
  badge_ = std::move(badge);
  setNeedsDisplay();
}

bool ButtonBadge::showsNothing(const std::optional<std::string>& badge) {
  return !badge || StringHelper::isEmpty(*badge) || *badge == "0";
}

void ButtonBadge::drawRect(pf::GraphicsContext& ctx, const pf::Rect&) {
  // Also guards the dereferences of badge_ below.
  if (showsNothing(badge_)) return;
  const float w = bounds().width(), h = bounds().height();
  const pf::Point centre{w / 2, h / 2};
  const pf::Font font = pf::Font::boldSystemFont(15);
  ctx.setShouldAntialias(true);

  ctx.beginPath();
  ctx.addEllipseInRect({centre.x - 9, centre.y - 9, 18, 18});
  ctx.setFillColor({0, 121 / 255.0f, 206 / 255.0f, 1});
  ctx.setStrokeColor(pf::Color::white());
  ctx.setLineWidth(2);
  ctx.fillStrokePath();

  // Without the matching restore the text would be clipped to the 14-point circle. The restore
  // brings the blue fill back too, so white is set again for the text.
  ctx.saveState();
  ctx.beginPath();
  ctx.addEllipseInRect({centre.x - 7, centre.y - 7, 14, 14});
  ctx.clip();
  // At height 20 the gloss ends near y 11.8; not extended, it leaves the disc blue below.
  ctx.drawLinearGradient(pf::Gradient({pf::Color::white(), pf::Color::red()}), {w / 2, 2}, {w / 2, h / 1.7f},
                         pf::kGradientExtendNone);
  ctx.restoreState();

  const pf::Size text = pf::measureText(*badge_, font);
  ctx.setFillColor(pf::Color::white());
  ctx.drawText(*badge_, {w / 2 - text.width / 2, h / 2 - text.height / 2}, font);
}
