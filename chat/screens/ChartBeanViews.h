#pragma once

#include <memory>
#include <string>

#include "chat/ChartBean.h"
#include "chat/screens/ChartBeanNodeDelegate.h"
#include "chat/screens/RichTextNodes.h"
#include "platform/ui/View.h"

// The view side of ChartBean: the chat markup parser and the message
// bubbles, installed into ChartBean as its bubble builders when the chat
// screens start (the data library cannot reach the views).
//
// Markup: "[ekfile:12]" a received file (the whole message becomes that
// one file node), "[face:3]" emoticon 3 ("3.png", 23 points square),
// "[ekimg]p.jpg[/ekimg]" a received image, a web address a link; the rest
// is text. Markers are found without regard to letter case.
class ChartBeanViews {
 public:
  // Makes ChartBean's phone and tablet bubble builders these below.
  static void install();

  // Appends the nodes of the text to the list, in text order. A text
  // holding "[face:" or "[ekimg]" and a "]" of which no whole token can be
  // cut logs "表达式干扰,文本解析失败![…]" and gives no nodes for that part.
  // Only a number names an emoticon. Works through the text without
  // recursion, so any number of tokens parses.
  static void convertStr(const std::string& text, RichTextNodes& nodes,
                         const std::shared_ptr<ChartBeanNodeDelegate>& delegate);

  // The phone bubble: the stretchable "bubbleSelf" or "bubble" image
  // around a 219-point label at (21, 14); the container is 250 wide and
  // the label's height h plus 50 high, at x 70 for own messages, at x 50
  // with the sender's name and avatar at its left for others.
  static std::shared_ptr<pf::View> bubbleView(ChartBean& bean, const std::string& text, bool isSelf,
                                              const std::string& userId, bool isRoom);
  // The tablet bubble: "pad_im_bubble_right"/"pad_im_bubble_left" around a
  // 325-point label; 350 wide, at x 89 (own) or 21; no name, no avatar.
  static std::shared_ptr<pf::View> bubbleView_ipad(ChartBean& bean, const std::string& text, bool isSelf);

  // The avatar of a sender: "<userFace>.bmp" of the sender's group-member
  // record when that is a plain name with an image, else "defaultFace.png".
  static pf::ImagePtr avatarOf(const std::string& userId);
};

// The container of a bubble; it keeps the answer to its nodes' taps.
class ChatBubbleView : public pf::View {
 public:
  ChatBubbleView();
  const std::shared_ptr<ChartBeanNodeDelegate>& nodeDelegate() const { return nodeDelegate_; }

 private:
  std::shared_ptr<ChartBeanNodeDelegate> nodeDelegate_ = std::make_shared<ChartBeanNodeDelegate>();
};
