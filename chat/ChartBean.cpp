#include "chat/ChartBean.h"

namespace {

ChartBean::BubbleBuilder& builder() {
  static ChartBean::BubbleBuilder slot;
  return slot;
}

}  // namespace

void ChartBean::setBubbleBuilder(BubbleBuilder bubbleBuilder) { builder() = std::move(bubbleBuilder); }

void ChartBean::createBubbleViewUserId(const std::string& userId, bool isRoom) {
  if (auto& build = builder()) cellView = build(*this, userId, isRoom);
}
