/*
 * Implements the gallery's pages on top of the chat classes the client itself uses: messages
 * become bubbles through ChartBean, and text markup becomes label nodes through ChartBeanViews.
 * The conversation and keyboard pages share one emoticon keyboard from FaceInputShare, so each
 * claims it as delegate and places its view whenever it is about to appear. The conversation page
 * builds its views once and leaves their positions to layout(), which runs again after each change
 * of keyboard or content.
 */
#include "chat/demo/ChatGalleryPages.h"

#include "chat/IMDataManager.h"
#include "chat/demo/ChatGallerySamples.h"
#include "chat/screens/ChartBeanNodeDelegate.h"
#include "chat/screens/ChartBeanViews.h"
#include "chat/screens/FaceInputShare.h"
#include "chat/screens/GifLoadingView.h"
#include "chat/screens/RichMutiLabel.h"
#include "chat/screens/RichMutiLabelController.h"
#include "chat/screens/TopLayoutGuide.h"
#include "platform/ui/Button.h"
#include "quotes/data/IMController.h"

namespace {

constexpr float kBarHeight = 44;
constexpr float kKeyboardHeight = 216;

std::shared_ptr<pf::Button> button(const std::string& title, const pf::Rect& frame, const std::string& id) {
  auto b = pf::Button::make(pf::Button::Type::System, frame);
  b->setTitle(title);
  b->setAccessibilityIdentifier(id);
  return b;
}

std::shared_ptr<pf::Label> caption(const std::string& text, float y) {
  auto label = std::make_shared<pf::Label>(pf::Rect{10, y, 300, 16});
  label->setText(text);
  label->setFont(pf::Font::systemFont(11));
  label->setTextColor(pf::Color::gray());
  return label;
}

// A bubble in a row as a list would hold it: the bubble keeps its own frame
// inside the row.
std::shared_ptr<pf::View> rowOf(const std::shared_ptr<pf::View>& bubble, float y) {
  // The row reaches down to the bubble's lower edge, so the bubble's own top offset counts: a
  // bubble at y 5 with height 60 makes a row 65 high.
  const pf::Rect f = bubble->frame();
  auto row = std::make_shared<pf::View>(pf::Rect{0, y, 320, f.origin.y + f.size.height});
  row->addSubview(bubble);
  return row;
}

}  // namespace

// ---- conversation ----

void ChatConversationPage::viewDidLoad() {
  view()->setBackgroundColor(pf::Color::rgb255(235, 235, 235));
  // The empty frame is a placeholder; layout() sets the real one when the page is about to appear.
  list_ = std::make_shared<pf::ScrollView>(pf::Rect{});
  list_->setAccessibilityIdentifier("gallery.chat.list");
  view()->addSubview(list_);
  bar_ = std::make_shared<pf::View>(pf::Rect{0, 0, 320, kBarHeight});
  bar_->setBackgroundColor(pf::Color::rgb255(246, 246, 246));
  field_ = std::make_shared<pf::TextField>(pf::Rect{8, 7, 200, 30});
  field_->setBorderStyle(pf::TextField::BorderStyle::RoundedRect);
  field_->setPlaceholder("说点什么");
  field_->setFont(pf::Font::systemFont(13));
  field_->setAccessibilityIdentifier("gallery.chat.field");
  bar_->addSubview(field_);
  auto faces = button("表情", {212, 7, 50, 30}, "gallery.chat.faces");
  faces->addTarget<ChatConversationPage>(
      selfAs<ChatConversationPage>(), [](ChatConversationPage& p, pf::Control&) { p.toggleFaces(); },
      pf::Control::TouchUpInside);
  bar_->addSubview(faces);
  auto sendButton = button("发送", {264, 7, 50, 30}, "gallery.chat.send");
  sendButton->addTarget<ChatConversationPage>(
      selfAs<ChatConversationPage>(), [](ChatConversationPage& p, pf::Control&) { p.send(); },
      pf::Control::TouchUpInside);
  bar_->addSubview(sendButton);
  view()->addSubview(bar_);

  // The messages as the chat store reads them back, each with its bubble.
  auto store = IMController::shareInstance()->dataMgr();
  for (auto& bean : store->getIMHistoryChartByUserId(ChatGallerySamples::kFriend)) append(bean);
}

// ChatKeyboardsPage uses the same keyboard view and may have taken it, so the page claims it again
// at each appearance. The closing layout() also sizes the list for the messages added in
// viewDidLoad().
void ChatConversationPage::viewWillAppear(bool /*animated*/) {
  auto share = FaceInputShare::shareInstanceWithDelegate(weakSelfAs<facialViewDelegate>());
  view()->addSubview(share->_faceView());
  layout();
}

// Stacks list, bar and keyboard from the top guide to the bottom edge. With height 480 and top 64,
// an open keyboard puts the bar at 480 - 216 - 44 = 220 and leaves the list 156 high; a closed one
// puts the bar at 436 and leaves 372.
void ChatConversationPage::layout() {
  const float top = topLayoutGuideLength(*this);
  const float height = view()->bounds().size.height;
  const float keyboard = facesShown_ ? kKeyboardHeight : 0;
  auto faces = FaceInputShare::shareInstanceWithDelegate(weakSelfAs<facialViewDelegate>())->_faceView();
  faces->setHidden(!facesShown_);
  faces->setFrame({0, height - kKeyboardHeight, 320, kKeyboardHeight});
  bar_->setFrame({0, height - keyboard - kBarHeight, 320, kBarHeight});
  list_->setFrame({0, top, 320, height - keyboard - kBarHeight - top});
  list_->setContentSize({320, contentHeight_ + 10});
  // The latest message stays in sight.
  const float overflow = contentHeight_ + 10 - list_->bounds().size.height;
  // Content 300 high in a list of 156 scrolls to 310 - 156 = 154. Content that fits gives a
  // negative overflow and stays at 0.
  list_->setContentOffset({0, overflow > 0 ? overflow : 0});
}

// Adds the bubble below the earlier ones; contentHeight_ is both the next row's top and the total
// height. A message without a bubble is skipped. The scroll area is not updated here, so layout()
// has to follow.
void ChatConversationPage::append(const std::shared_ptr<ChartBean>& bean) {
  if (!bean || !bean->cellView) return;
  beans_.push_back(bean);
  auto row = rowOf(bean->cellView, contentHeight_);
  list_->addSubview(row);
  contentHeight_ += row->frame().size.height;
}

// The token goes at the end of the text, and send() later passes it on as part of the message.
void ChatConversationPage::selectedFacialView(const std::string& token) { field_->setText(field_->text() + token); }

void ChatConversationPage::toggleFaces() {
  facesShown_ = !facesShown_;
  layout();
}

// The bubble must be made before append(), which ignores a message without one, and layout() comes
// last to scroll to the new row. Empty text sends nothing.
void ChatConversationPage::send() {
  if (field_->text().empty()) return;
  auto bean = std::make_shared<ChartBean>();
  bean->isSelf = true;
  bean->speakerName = "我";
  bean->spk_content = field_->text();
  bean->hapTime = ChartBean::getCurrentTime();
  bean->extData = {{"sourceId", ChatGallerySamples::kOwner}, {"targetId", ChatGallerySamples::kFriend}};
  IMController::shareInstance()->dataMgr()->addIMChartByUserId(ChatGallerySamples::kFriend, bean);
  bean->createBubbleViewUserId(ChatGallerySamples::kOwner, false);
  append(bean);
  field_->setText("");
  layout();
}

// ---- keyboards ----

void ChatKeyboardsPage::viewDidLoad() {
  view()->setBackgroundColor(pf::Color::white());
  token_ = std::make_shared<pf::Label>(pf::Rect{10, 0, 300, 24});
  token_->setText("选中：");
  token_->setAccessibilityIdentifier("gallery.faces.token");
  view()->addSubview(token_);
}

void ChatKeyboardsPage::viewWillAppear(bool /*animated*/) {
  const float top = topLayoutGuideLength(*this);
  token_->setFrame({10, top + 8, 300, 24});
  auto share = FaceInputShare::shareInstanceWithDelegate(weakSelfAs<facialViewDelegate>());
  auto faces = share->_faceView();
  // The conversation page hides this shared view while its own keyboard is closed, so it has to be
  // shown again here.
  faces->setHidden(false);
  faces->setFrame({0, top + 40, 320, kKeyboardHeight});
  view()->addSubview(faces);
  view()->addSubview(caption("表情条（共 50 个，横向滚动）", top + 40 + kKeyboardHeight + 12));
  // With top 64 the keyboard spans 104 to 320, the caption starts at 332 and the strip at 352.
  share->_assorFaceView()->setFrame({0, top + 40 + kKeyboardHeight + 32, 320, 45});
  view()->addSubview(share->_assorFaceView());
}

void ChatKeyboardsPage::selectedFacialView(const std::string& token) { token_->setText("选中：" + token); }

// ---- panels ----

void ChatPanelsPage::viewDidLoad() {
  view()->setBackgroundColor(pf::Color::rgb255(235, 235, 235));
  const float top = 64;
  // The buttons share the width of 320 equally: seven cases give about 45.7 each, three about
  // 106.7. With no cases the loop does not run and the value goes unused.
  const float width = 320.0f / static_cast<float>(cases_.size());
  for (size_t i = 0; i < cases_.size(); ++i) {
    auto b = button(cases_[i].title, {width * static_cast<float>(i), top + 4, width, 32}, cases_[i].id);
    b->addTarget<ChatPanelsPage>(
        selfAs<ChatPanelsPage>(), [i](ChatPanelsPage& p, pf::Control&) { p.show(i); }, pf::Control::TouchUpInside);
    view()->addSubview(b);
  }
  host_ = std::make_shared<pf::View>(pf::Rect{0, top + 40, 320, 480 - top - 40});
  view()->addSubview(host_);
  if (!cases_.empty()) show(0);
}

void ChatPanelsPage::show(size_t index) {
  if (index >= cases_.size()) return;
  // An action returns before the host is cleared, so the bubble already shown stays in place.
  if (cases_[index].action) return cases_[index].action();
  // Walks a copy of the list, since removing a view changes the host's own list during the loop.
  for (const auto& v : std::vector(host_->subviews())) v->removeFromSuperview();
  beans_.clear();
  auto bean = std::make_shared<ChartBean>();
  bean->speakerName = "好友1";
  bean->spk_content = cases_[index].text;
  bean->createBubbleViewUserId(ChatGallerySamples::kFriend, false);
  // Keeps the message alive for as long as its bubble is shown; the next show() drops it after
  // removing the view.
  beans_.push_back(bean);
  if (bean->cellView) host_->addSubview(rowOf(bean->cellView, 0));
}

// ---- labels ----

std::shared_ptr<pf::ViewController> makeChatLabelsPage() {
  auto page = std::make_shared<RichMutiLabelController>();
  page->setTitle("富文本标签");
  auto root = page->view();
  root->setBackgroundColor(pf::Color::white());
  // Taps on the labels' links are answered like a bubble's.
  static auto taps = std::make_shared<ChartBeanNodeDelegate>();
  float y = 70;
  // Places a caption with its label below it and moves y on for the next pair: a label 40 high at
  // y 70 moves it to 70 + 18 + 40 + 10 = 138. The lambda holds y by reference, so the calls must
  // stay in display order.
  auto add = [&](const std::string& title, const std::shared_ptr<RichTextNodes>& nodes, float width) {
    root->addSubview(caption(title, y));
    auto label = std::make_shared<RichMutiLabel>(nodes, pf::Point{10, y + 18}, width);
    label->setBackgroundColor(pf::Color::rgb255(240, 246, 255));
    root->addSubview(label);
    y += 18 + label->frame().size.height + 10;
    return label;
  };
  // Each call fills a new node list, and all of them share the one tap delegate.
  auto markup = [&](const std::string& text) {
    auto nodes = std::make_shared<RichTextNodes>();
    ChartBeanViews::convertStr(text, *nodes, taps);
    return nodes;
  };
  auto mixed = add("标记：文字、表情、链接（宽 219，拖动此处推入新页）",
                   markup("今天[face:3]大盘涨了[face:12][face:13]看 http://www.example.com/news 再说"), 219);
  page->setDetView(mixed);
  add("拉丁文按「字」的宽度断行（宽 150）", markup("abcdefghijklmnopqrstuvwxyz0123456789ABCDEFGHIJ"), 150);
  // Built node by node rather than from markup, to mix an animated view and images of two size
  // kinds with text.
  auto nodes = std::make_shared<RichTextNodes>();
  nodes->addNode(std::string("动画"), RichTextNodes::kText);
  nodes->addNode(std::make_shared<GifLoadingView>(pf::Rect{0, 0, 32, 32}, "loading"), RichTextNodes::kGif);
  nodes->addNode(std::string("与大图"), RichTextNodes::kText);
  nodes->addNode(pf::Image::named("7.png"), RichTextNodes::kImage46);
  nodes->addNode(pf::Image::named("errorPic.png"), RichTextNodes::kImage100);
  add("动画、46 点与 100 点的图（宽 219）", nodes, 219);
  add("窄标签：宽 5，每行一个字", markup("窄标签"), 5);
  return page;
}
