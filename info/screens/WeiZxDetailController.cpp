#include "info/screens/WeiZxDetailController.h"

#include "Classes/AppEgine/Core/Other/StringHelper.h"
#include "Classes/AppEgine/Core/Other/TradeCommonUtil.h"
#include "info/InfoDataConvert.h"
#include "info/screens/HtmlParagraphs.h"
#include "info/screens/InfoScreenVersion.h"
#include "info/screens/WeiZXView.h"
#include "platform/foundation/Log.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/Button.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/NavigationItem.h"

namespace {

std::string detailTextOf(const nlohmann::json& item, const char* key) {
  if (!item.is_object()) return "";
  auto it = item.find(key);
  return it != item.end() && it->is_string() ? it->get<std::string>() : "";
}

}  // namespace

WeiZxDetailController::WeiZxDetailController() = default;

WeiZxDetailController::~WeiZxDetailController() {
  if (service_) service_->cancel();
}

const std::shared_ptr<TradeService>& WeiZxDetailController::service() {
  if (!service_) {
    service_ = TradeService::initWithDelegate(std::dynamic_pointer_cast<TradeServiceDelegate>(controllerSelf()));
  }
  return service_;
}

std::string WeiZxDetailController::rewriteUploads(std::string html) {
  static const std::string from = "<img src=\"/upload";
  static const std::string to = std::string("<img width=\"100%\" src=\"") + WeiZXView::kServerBase + "/upload";
  // The search starts over after each replacement; a replacement never
  // holds the searched text again, so this ends.
  for (size_t at = html.find(from); at != std::string::npos; at = html.find(from)) html.replace(at, from.size(), to);
  return html;
}

void WeiZxDetailController::viewDidLoad() {
  setTitle("微资讯-详情");
  std::weak_ptr<WeiZxDetailController> weak = std::static_pointer_cast<WeiZxDetailController>(controllerSelf());
  auto back = pf::Button::make(pf::Button::Type::Custom, pf::Rect{0, 0, 41, 25});
  back->setTitle("返回");
  back->setAccessibilityIdentifier("weizx.detail.back");
  back->addAction(
      [weak](pf::Control&) {
        if (auto screen = weak.lock()) screen->doBack();
      },
      pf::Control::TouchUpInside);
  navigationItem()->setLeftBarButtonItem(pf::BarButtonItem::withCustomView(back));
  view()->setBackgroundColor(pf::Color::white());
  // The list's state line, where the title will be.
  stateLabel_ = std::make_shared<pf::Label>(
      pf::Rect{0, infoscreens::beforeSeven() ? 10.0f : 70.0f, view()->bounds().size.width, 30});
  stateLabel_->setFont(pf::Font::systemFont(16));
  stateLabel_->setTextColor(pf::Color::rgb255(87, 108, 137));
  stateLabel_->setTextAlignment(pf::TextAlignment::Center);
  stateLabel_->setBackgroundColor(TradeCommonUtil::stringToColor("#F9F9F9").value_or(pf::Color::white()));
  stateLabel_->setText(WeiZXView::kLoading);
  stateLabel_->setAccessibilityIdentifier("weizx.detail.state");
  view()->addSubview(stateLabel_);
  postRequest();
}

void WeiZxDetailController::viewWillDisappear(bool) {
  if (service_) service_->cancel();
}

void WeiZxDetailController::postRequest() {
  service()->getWeizxContent(detailTextOf(detailData_, "id"), detailTextOf(detailData_, "title"));
}

void WeiZxDetailController::getWeizxContent(bool success, const Message&, const Json& row) {
  // An article is its text: a reply without one a person can read (a
  // broken feed's "--") is told like a failed one.
  const bool readable = success && row.is_object() && InfoDataConvert::isReadable(detailTextOf(row, "content"));
  if (!readable) {
    if (success) pf::log("[ERROR] micro-news article: no readable text");
    if (stateLabel_) stateLabel_->setText(WeiZXView::kFailed);
    return;
  }
  Json article = row;
  // A title the article lacks is the one its list showed.
  if (!InfoDataConvert::isReadable(detailTextOf(row, "title"))) article["title"] = detailTextOf(detailData_, "title");
  detailData_ = std::move(article);
  if (stateLabel_) stateLabel_->removeFromSuperview();
  drawView();
}

void WeiZxDetailController::drawView() {
  const float w = view()->bounds().size.width;
  const float h = view()->bounds().size.height;
  const bool old = infoscreens::beforeSeven();
  if (layout_) layout_->removeFromSuperview();
  layout_ = std::make_shared<RKLayout>(pf::Rect{0, old ? 10.0f : 70.0f, w, h - 44}, 1, 5);
  layout_->setHorizontalAlign(2);

  auto title = std::make_shared<pf::Label>(pf::Rect{0, 0, w - 20, 40});
  title->setTextAlignment(pf::TextAlignment::Center);
  title->setLineBreakMode(pf::LineBreakMode::WordWrap);
  title->setNumberOfLines(0);
  title->setBackgroundColor(pf::Color::white());
  title->setFont(pf::Font::systemFont(15));
  title->setText(detailTextOf(detailData_, "title"));
  layout_->addSubview(title);

  auto source = std::make_shared<pf::Label>(pf::Rect{0, 0, w, 15});
  source->setTextAlignment(pf::TextAlignment::Center);
  source->setFont(pf::Font::systemFont(12));
  source->setTextColor(pf::Color::gray());
  source->setText("来源：澄川微资讯 " + detailTextOf(detailData_, "publish_date"));
  layout_->addSubview(source);

  auto rule = std::make_shared<pf::View>(pf::Rect{0, 0, w - 10, 1});
  rule->setBackgroundColor(pf::Color::lightGray());
  layout_->addSubview(rule);

  webView_ = std::make_shared<pf::WebView>(pf::Rect{0, 0, w - 10, old ? h - 80 : h - 150});
  webView_->scrollView()->setBounces(false);
  webView_->setAccessibilityIdentifier("weizx.detail.page");
  layout_->addSubview(webView_);
  view()->addSubview(layout_);

  // The article comes from the micro-news server, not the bundle: its base
  // is that server, so it reaches no plug-in of the bundle's pages.
  webView_->loadHTMLString(rewriteUploads(detailTextOf(detailData_, "content")),
                           std::string(WeiZXView::kServerBase) + "/");
}

std::shared_ptr<pf::TextView> WeiZxDetailController::createRichTextView(std::string_view html) {
  const pf::Rect b = view()->bounds();
  auto text = std::make_shared<pf::TextView>(pf::Rect{0, 0, b.width() - 20, b.height() - 200});
  text->setBackgroundColor(pf::Color::white());
  text->setAlpha(0.8f);
  text->setFont(pf::Font::systemFont(14));
  text->setTextAlignment(pf::TextAlignment::Left);  // natural, for a left-to-right text
  text->setTextColor(pf::Color::black());
  text->setEditable(false);
  text->setDataDetectorTypes(~0u);
  text->setScrollEnabled(true);
  // The HTML read as a document: its paragraphs' text. (Systems before 7.0
  // took the markup under a key of the view's own; this text view takes
  // text alone, so both read it the same way.)
  text->setText(StringHelper::combinewithSign("\n", htmlParagraphs(html)));
  return text;
}

void WeiZxDetailController::doBack() {
  if (auto navigation = navigationController()) navigation->popViewController(true);
}
