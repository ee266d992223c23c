/*
 * Appends a message's nodes to an ordered list, the kind number deciding whether a node goes in
 * unchanged, as a square scaled copy or not at all. Image kinds share a one-entry cache that
 * outlives each list.
 */
#include "chat/screens/RichTextNodes.h"

#include "Classes/AppEgine/Core/Other/UIImageExt.h"
#include "chat/screens/GifLoadingView.h"
#include "platform/foundation/Log.h"

namespace {

// The scaled copy of an image; a message repeating one emoticon scales it
// once (images never change, so the copy can be shared). Main thread only.
pf::ImagePtr scaledCopy(const pf::ImagePtr& image, float side) {
  // Weak, so a freed source locks to null and a new image at its old address cannot match.
  static std::weak_ptr<const pf::Image> lastSource;
  static float lastSide = 0;
  static pf::ImagePtr lastScaled;
  // Images A, A, B, A at side 23 scale three times, since B replaces A's entry.
  if (lastScaled && lastSide == side && lastSource.lock() == image) return lastScaled;
  lastScaled = UIImageExt::imageByScalingAndCroppingForSize(image, {side, side});
  lastSource = image;
  lastSide = side;
  return lastScaled;
}

void addScaled(std::vector<RichNode>& nodes, const RichNode& node, float side) {
  const auto* image = std::get_if<pf::ImagePtr>(&node);
  if (!image || !*image) return;
  // A null result appends nothing, so the list can end up shorter than the number of calls.
  if (auto scaled = scaledCopy(*image, side)) nodes.emplace_back(scaled);
}

}  // namespace

void RichTextNodes::addNode(RichNode node, int32_t type) {
  switch (type) {
    case kText:
    case kUrl:
    case kRecImg:
    case kRecFile:
      _nodes.push_back(std::move(node));
      return;
    case kFace:
      addScaled(_nodes, node, 23);
      return;
    case kImage46:
      addScaled(_nodes, node, 46);
      return;
    case kImage100:
      addScaled(_nodes, node, 100);
      return;
    case kGif:
      // A null view or another node type is dropped without a log line.
      if (const auto* gif = std::get_if<std::shared_ptr<GifLoadingView>>(&node); gif && *gif) {
        _nodes.push_back(std::move(node));
      }
      return;
    default:
      pf::log("ERROR：错误的文本节点类型！");
  }
}
