/*
 * Fills a message's cellView through builder functions held in two process-wide slots, one for the
 * ordinary bubble and one for the tablet's. A builder has to be installed before the create call,
 * as messages made earlier are not revisited.
 */
#include "chat/ChartBean.h"

#include "platform/foundation/Clock.h"
#include "platform/foundation/DateTime.h"

namespace {

ChartBean::BubbleBuilder& builder() {
  static ChartBean::BubbleBuilder slot;
  return slot;
}

ChartBean::IpadBubbleBuilder& ipadBuilder() {
  static ChartBean::IpadBubbleBuilder slot;
  return slot;
}

}  // namespace

void ChartBean::setBubbleBuilder(BubbleBuilder bubbleBuilder) { builder() = std::move(bubbleBuilder); }

void ChartBean::createBubbleViewUserId(const std::string& userId, bool isRoom) {
  // An empty slot leaves cellView as it was, so a bubble built earlier stays.
  if (auto& build = builder()) cellView = build(*this, userId, isRoom);
}

void ChartBean::setIpadBubbleBuilder(IpadBubbleBuilder bubbleBuilder) { ipadBuilder() = std::move(bubbleBuilder); }

std::string ChartBean::getCurrentTime() {
  static const pf::DateFormatter formatter("yyyy-MM-dd HH:mm:ss");
  return formatter.format(pf::now());
}

void ChartBean::createBubbleViewUserId(const std::string& userId, bool isRoom,
                                       std::weak_ptr<MainContentDelegate> delegate) {
  // The builder runs first, so during the build mainContentDelegate still holds its former value.
  createBubbleViewUserId(userId, isRoom);
  mainContentDelegate = std::move(delegate);
}

void ChartBean::createBubbleView_ipad() {
  if (auto& build = ipadBuilder()) cellView = build(*this);
}

std::shared_ptr<pf::View> ChartBean::createDetailView(const nlohmann::json& /*ignored*/) {
  return std::make_shared<pf::View>(pf::Rect{});
}
