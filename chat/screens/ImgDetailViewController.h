#pragma once

#include <memory>
#include <string>

#include "platform/net/HttpClient.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/WebView.h"
#include "widgets/CenterWaitView.h"

// The full-screen viewer of what a chat message carries: a received image,
// a received file (a ".txt" or ".html" one read as GBK HTML, any other by
// its file URL) or a web address (one ending in "txt" or "html" fetched as
// GBK bytes through the HTTP client, any other loaded as a page). A wait
// view covers it while loading; a failed load shows the reason with
// "知道了" and leaves the screen.
class ImgDetailViewController : public pf::ViewController, public pf::WebViewDelegate, public pf::AlertViewDelegate {
 public:
  static constexpr const char* kBackId = "chat.detail.back";
  static constexpr const char* kWaitTitle = "加载中，请稍后...";

  // initWithImgPath:isDownload: (the flag is not looked at).
  static std::shared_ptr<ImgDetailViewController> initWithImgPath(const std::string& path, bool isDownload);
  // initWithFilePath:
  static std::shared_ptr<ImgDetailViewController> initWithFilePath(const std::string& path);
  // initWithUrl:
  static std::shared_ptr<ImgDetailViewController> initWithUrl(const std::string& url);
  ~ImgDetailViewController() override;

  void viewWillAppear(bool animated) override;
  void viewDidLayoutSubviews() override;
  void webViewDidFinishLoad(pf::WebView& view) override;
  void didFailLoadWithError(pf::WebView& view, const pf::WebError& error) override;
  void doBack();

  const std::string& path() const { return path_; }
  bool isImg() const { return isImg_; }
  bool isUrl() const { return isUrl_; }
  const std::shared_ptr<CenterWaitView>& wait() const { return wait_; }
  const std::shared_ptr<pf::WebView>& webView() const { return webView_; }
  const std::shared_ptr<pf::HttpTask>& request() const { return request_; }

 private:
  void load();
  void failed(const std::string& description);

  std::string path_;
  bool isImg_ = false;
  bool isUrl_ = false;
  std::shared_ptr<CenterWaitView> wait_;
  std::shared_ptr<pf::WebView> webView_;
  std::shared_ptr<pf::HttpTask> request_;
};
