#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <variant>
#include <vector>

#include "platform/ui/Image.h"

class GifLoadingView;
class IMUrlView;
class IMRecImgCtl;
class IMRecFileCtl;

// One node of a rich text: a run of text, an image, an animated view, a
// link view or a received-image or received-file panel. std::monostate
// stands for an object the label does not know; it is kept where a kind
// appends its node unchanged, and drawn as nothing.
using RichNode = std::variant<std::monostate, std::string, pf::ImagePtr, std::shared_ptr<GifLoadingView>,
                              std::shared_ptr<IMUrlView>, std::shared_ptr<IMRecImgCtl>, std::shared_ptr<IMRecFileCtl>>;

// The ordered nodes of one chat message, as the markup parser makes them.
// The list keeps no kind numbers: the label tells nodes apart by type.
class RichTextNodes {
 public:
  // Kinds: 0 text, 1/2/3 an image scaled and cropped to 23/46/100 points
  // square, 4 an animated view, 5 a link view, 6 a received image, 7 a
  // received file.
  static constexpr int32_t kText = 0;
  static constexpr int32_t kFace = 1;
  static constexpr int32_t kImage46 = 2;
  static constexpr int32_t kImage100 = 3;
  static constexpr int32_t kGif = 4;
  static constexpr int32_t kUrl = 5;
  static constexpr int32_t kRecImg = 6;
  static constexpr int32_t kRecFile = 7;

  // Appends the node as its kind says: 0 and 5-7 unchanged; 1-3 a scaled
  // copy of an image (anything else is dropped); 4 only an animated view.
  // Another kind appends nothing and logs "ERROR：错误的文本节点类型！".
  void addNode(RichNode node, int32_t type);

  std::vector<RichNode>& getNodes() { return _nodes; }
  const std::vector<RichNode>& getNodes() const { return _nodes; }
  static const RichNode& showImg(const RichNode& node) { return node; }

 private:
  std::vector<RichNode> _nodes;
};
