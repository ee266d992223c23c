#pragma once

#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

#include "platform/ui/Label.h"
#include "platform/ui/TextView.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/WebView.h"
#include "trade/TradeService.h"
#include "widgets/RKLayout.h"

// One micro-news article: its title, the source line with its date, a
// rule and the article's HTML in a web view, the pictures under "/upload"
// fetched from the micro-news server at the page's width. Until the article
// comes a state line says "加载数据中..."; a failed reply, or one without a
// readable article text, says "请求失败" there (opening the article again
// asks again).
class WeiZxDetailController : public pf::ViewController, public TradeServiceDelegate {
 public:
  WeiZxDetailController();
  ~WeiZxDetailController() override;

  // The article's HTML with every picture of the micro-news server's
  // "/upload" folder made full-width and absolute.
  static std::string rewriteUploads(std::string html);

  void setDetailData(const nlohmann::json& item) { detailData_ = item; }
  const nlohmann::json& detailData() const { return detailData_; }

  void viewDidLoad() override;
  void viewWillDisappear(bool animated) override;
  void postRequest();
  void getWeizxContent(bool success, const Message& msg, const Json& row) override;
  void drawView();
  // A read-only text view of (0, 0, W − 20, H − 200) showing the HTML's
  // text, one line a paragraph, in the system font of 14 on white at 0.8
  // alpha, every data detector on. Nothing on these screens shows one.
  std::shared_ptr<pf::TextView> createRichTextView(std::string_view html);
  void doBack();

  const std::shared_ptr<TradeService>& service();
  const std::shared_ptr<pf::Label>& stateLabel() const { return stateLabel_; }
  const std::shared_ptr<RKLayout>& layout() const { return layout_; }
  const std::shared_ptr<pf::WebView>& webView() const { return webView_; }

 private:
  nlohmann::json detailData_ = nlohmann::json::object();
  std::shared_ptr<TradeService> service_;
  std::shared_ptr<RKLayout> layout_;
  std::shared_ptr<pf::WebView> webView_;
  std::shared_ptr<pf::Label> stateLabel_;
};
