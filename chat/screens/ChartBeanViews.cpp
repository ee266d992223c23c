#include "chat/screens/ChartBeanViews.h"

#include <algorithm>
#include <map>
#include <variant>
#include <vector>

#include "chat/IMDataManager.h"
#include "chat/screens/IMRecFileCtl.h"
#include "chat/screens/IMRecImgCtl.h"
#include "chat/screens/IMUrlView.h"
#include "chat/screens/RichMutiLabel.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Regex.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "quotes/data/IMController.h"

namespace {

constexpr std::string_view kFace = "[face:";
constexpr std::string_view kClose = "]";
constexpr std::string_view kImg = "[ekimg]";
constexpr std::string_view kImgEnd = "[/ekimg]";
constexpr std::string_view kFile = "[ekfile:";

const pf::Regex& linkPattern() {
  static const pf::Regex pattern(R"(http(s)?://([a-zA-Z|\d]+\.)+[a-zA-Z|\d]+(/[a-zA-Z|\d|\-|\+|_./?%&=]*)?)");
  return pattern;
}

bool isDigits(std::string_view text) {
  return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// A plain file name: not empty, no folder part, not "." or "..".
bool isPlainName(std::string_view name) {
  return !name.empty() && name != "." && name != ".." && name.find('/') == std::string_view::npos &&
         name.find('\\') == std::string_view::npos && name.find('\0') == std::string_view::npos;
}

// Where each marker stands in the whole text (found without regard to
// case), so that a piece of the text is searched in logarithmic time and a
// message of many tokens parses in linear time.
class Markers {
 public:
  explicit Markers(const std::string& text) : lower_(text) {
    std::transform(lower_.begin(), lower_.end(), lower_.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  }

  // The first position p in [from, end) with the marker wholly inside
  // [from, end); npos when none.
  size_t first(std::string_view marker, size_t from, size_t end) {
    const auto& at = positions(marker);
    auto it = std::lower_bound(at.begin(), at.end(), from);
    if (it == at.end() || *it + marker.size() > end) return std::string::npos;
    return *it;
  }

 private:
  const std::vector<size_t>& positions(std::string_view marker) {
    for (auto& [m, at] : cache_) {
      if (m == marker) return at;
    }
    std::vector<size_t> at;
    for (size_t p = lower_.find(marker); p != std::string::npos; p = lower_.find(marker, p + 1)) at.push_back(p);
    cache_.emplace_back(std::string(marker), std::move(at));
    return cache_.back().second;
  }

  std::string lower_;
  std::vector<std::pair<std::string, std::vector<size_t>>> cache_;
};

struct Cut {
  size_t begin = std::string::npos;  // of the start tag
  size_t end = 0;                    // just past the end tag
  bool found() const { return begin != std::string::npos; }
};

// The first start tag in the piece and the first end tag at or after it.
Cut cut(Markers& markers, std::string_view tag, std::string_view endTag, size_t from, size_t end) {
  const size_t start = markers.first(tag, from, end);
  if (start == std::string::npos) return {};
  const size_t close = markers.first(endTag, start, end);
  if (close == std::string::npos) return {};
  return {start, close + endTag.size()};
}

// One step of the work list: a piece of the text still to parse, or a node
// ready to go into the list.
struct Step {
  size_t from = 0;
  size_t end = 0;
  std::optional<std::pair<RichNode, int32_t>> node;
};

}  // namespace

void ChartBeanViews::convertStr(const std::string& text, RichTextNodes& nodes,
                                const std::shared_ptr<ChartBeanNodeDelegate>& delegate) {
  Markers markers(text);
  std::map<std::string, pf::ImagePtr> faces;
  std::vector<Step> work{{0, text.size(), std::nullopt}};
  // Pushed in reverse: what comes first in the text is taken first.
  auto pushPiece = [&](size_t from, size_t end) {
    if (from < end) work.push_back({from, end, std::nullopt});
  };
  auto pushNode = [&](RichNode node, int32_t kind) { work.push_back({0, 0, std::make_pair(std::move(node), kind)}); };

  while (!work.empty()) {
    Step step = std::move(work.back());
    work.pop_back();
    if (step.node) {
      nodes.addNode(std::move(step.node->first), step.node->second);
      continue;
    }
    const size_t from = step.from;
    const size_t end = step.end;
    const bool hasClose = markers.first(kClose, from, end) != std::string::npos;

    // A received file: the message is that one file.
    if (hasClose && markers.first(kFile, from, end) != std::string::npos) {
      const Cut c = cut(markers, kFile, kClose, from, end);
      auto file = std::make_shared<IMRecFileCtl>(c.found() ? text.substr(c.begin, c.end - c.begin) : std::string());
      file->setDelegate(delegate);
      nodes.addNode(file, RichTextNodes::kRecFile);
      continue;
    }

    // Emoticons and received images, with the text around them.
    const bool hasFace = markers.first(kFace, from, end) != std::string::npos;
    const bool hasImg = markers.first(kImg, from, end) != std::string::npos;
    if ((hasFace || hasImg) && hasClose) {
      const Cut face = cut(markers, kFace, kClose, from, end);
      const Cut img = face.found() ? Cut{} : cut(markers, kImg, kImgEnd, from, end);
      const Cut& c = face.found() ? face : img;
      if (!c.found()) {
        pf::log(pf::format("表达式干扰,文本解析失败![%s]", text.substr(from, end - from).c_str()));
        continue;
      }
      pushPiece(c.end, end);
      if (face.found()) {
        // Only a number names an emoticon, so no other bundle file is read.
        const std::string number = text.substr(c.begin + kFace.size(), c.end - kClose.size() - c.begin - kFace.size());
        if (isDigits(number)) {
          // Each emoticon is read from the bundle once per message.
          auto [known, fresh] = faces.try_emplace(number);
          if (fresh) known->second = pf::Image::named(number + ".png");
          if (known->second) pushNode(known->second, RichTextNodes::kFace);
        }
      } else {
        auto panel = std::make_shared<IMRecImgCtl>(text.substr(c.begin, c.end - c.begin));
        panel->setDelegate(delegate);
        pushNode(panel, RichTextNodes::kRecImg);
      }
      pushPiece(from, c.begin);
      continue;
    }

    // Links, then plain text.
    const std::string_view piece(text.data() + from, end - from);
    if (piece.empty()) continue;
    if (auto match = linkPattern().find(piece)) {
      pushPiece(from + match->end, end);
      auto link = std::make_shared<IMUrlView>(pf::Rect{0, 0, 210, 0}, match->text);
      link->setDelegate(delegate);
      pushNode(link, RichTextNodes::kUrl);
      pushPiece(from, from + match->begin);
      continue;
    }
    nodes.addNode(std::string(piece), RichTextNodes::kText);
  }
}

ChatBubbleView::ChatBubbleView() : pf::View(pf::Rect{}) { setBackgroundColor(pf::Color::clear()); }

namespace {

struct BubbleStyle {
  const char* image;
  int leftCap;
  int topCap;
  float labelWidth;
  float width;
  float x;
};

// The container with the stretched bubble image and the label; `h` is the
// label's height.
std::shared_ptr<ChatBubbleView> makeBubble(const std::string& text, const BubbleStyle& style, float& h) {
  auto container = std::make_shared<ChatBubbleView>();
  container->nodeDelegate()->setBubble(container);
  auto bubbleImage = std::make_shared<pf::ImageView>(pf::Rect{});
  if (auto image = pf::Image::named(style.image))
    bubbleImage->setImage(image->stretchable(style.leftCap, style.topCap));

  auto nodes = std::make_shared<RichTextNodes>();
  ChartBeanViews::convertStr(text, *nodes, container->nodeDelegate());
  auto label = std::make_shared<RichMutiLabel>(nodes, pf::Point{21, 14}, style.labelWidth);
  h = label->frame().size.height;

  bubbleImage->setFrame({0, 0, style.width, h + 40});
  container->setFrame({style.x, 15, style.width, h + 50});
  container->addSubview(bubbleImage);
  container->addSubview(label);
  return container;
}

}  // namespace

pf::ImagePtr ChartBeanViews::avatarOf(const std::string& userId) {
  std::shared_ptr<GroupUser> member;
  if (auto& store = IMController::shareInstance()->dataMgr()) member = store->getGroupUserByUserId(userId);
  // The avatar name comes from the server: only a plain name is looked up,
  // inside the bundle.
  if (member && isPlainName(member->userFace)) {
    if (auto image = pf::Image::named(member->userFace + ".bmp")) return image;
  }
  return pf::Image::named("defaultFace.png");
}

std::shared_ptr<pf::View> ChartBeanViews::bubbleView(ChartBean& bean, const std::string& text, bool isSelf,
                                                     const std::string& userId, bool /*isRoom*/) {
  float h = 0;
  const BubbleStyle style{isSelf ? "bubbleSelf.png" : "bubble.png", 21, 14, 219, 250, isSelf ? 70.0f : 50.0f};
  auto container = makeBubble(text, style, h);
  if (!isSelf) {
    auto name = std::make_shared<pf::Label>(pf::Rect{0, 0, 30, 100});
    name->setNumberOfLines(0);
    name->setBackgroundColor(pf::Color::clear());
    name->setText(bean.speakerName);
    name->setTextColor(pf::Color::darkGray());
    name->setFont(pf::Font::systemFont(12));
    name->sizeToFit();
    const float f = name->frame().size.height;
    name->setFrame({-45, (h + 40) - f + 10, 40, f});
    auto avatar = std::make_shared<pf::ImageView>(pf::Rect{-43, (h + 40) - 25 - f + 10, 25, 25});
    avatar->setImage(avatarOf(userId));
    container->addSubview(name);
    container->addSubview(avatar);
  }
  return container;
}

std::shared_ptr<pf::View> ChartBeanViews::bubbleView_ipad(ChartBean& /*bean*/, const std::string& text, bool isSelf) {
  float h = 0;
  const BubbleStyle style{isSelf ? "pad_im_bubble_right.png" : "pad_im_bubble_left.png",
                          isSelf ? 8 : 57,
                          8,
                          325,
                          350,
                          isSelf ? 89.0f : 21.0f};
  return makeBubble(text, style, h);
}

void ChartBeanViews::install() {
  ChartBean::setBubbleBuilder([](ChartBean& bean, const std::string& userId, bool isRoom) {
    return bubbleView(bean, bean.spk_content, bean.isSelf, userId, isRoom);
  });
  ChartBean::setIpadBubbleBuilder([](ChartBean& bean) { return bubbleView_ipad(bean, bean.spk_content, bean.isSelf); });
}
