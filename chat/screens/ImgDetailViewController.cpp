/*
 * Shows an image, a file or a web address in a web view under a title bar with a back button. The
 * factory methods only set a path and flags; viewWillAppear builds the views and then calls load,
 * which picks the way to fetch from those flags and the extension. Text content is handed over as
 * bytes, while the rest is loaded by request. A finished load ends the wait view, and a failure
 * also shows an alert and leaves the screen.
 */
#include "chat/screens/ImgDetailViewController.h"

#include "Classes/AppEgine/Core/Other/ImageHelper.h"
#include "chat/screens/TopLayoutGuide.h"
#include "platform/foundation/Files.h"
#include "platform/foundation/Log.h"
#include "platform/net/UrlEncoding.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Button.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Screen.h"

namespace {

// What follows the last "." (the whole text when there is none).
std::string extensionOf(const std::string& path) {
  const size_t dot = path.rfind('.');
  return dot == std::string::npos ? path : path.substr(dot + 1);
}

// The match is exact and case-sensitive: "TXT" does not count, nor does "page.html?id=1", whose
// extension comes out as "html?id=1".
bool isTextKind(const std::string& path) {
  const std::string e = extensionOf(path);
  return e == "txt" || e == "html";
}

// The path is escaped because characters such as spaces can't stand unescaped in a URL.
pf::HttpRequest fileRequest(const std::string& path) { return pf::HttpRequest::get("file://" + pf::escapeUrl(path)); }

}  // namespace

std::shared_ptr<ImgDetailViewController> ImgDetailViewController::initWithImgPath(const std::string& path,
                                                                                  bool /*isDownload*/) {
  auto c = std::make_shared<ImgDetailViewController>();
  c->path_ = path;
  c->isImg_ = true;
  return c;
}

std::shared_ptr<ImgDetailViewController> ImgDetailViewController::initWithFilePath(const std::string& path) {
  auto c = std::make_shared<ImgDetailViewController>();
  c->path_ = path;
  return c;
}

std::shared_ptr<ImgDetailViewController> ImgDetailViewController::initWithUrl(const std::string& url) {
  auto c = std::make_shared<ImgDetailViewController>();
  c->path_ = url;
  c->isUrl_ = true;
  return c;
}

ImgDetailViewController::~ImgDetailViewController() {
  if (request_) request_->cancel();
}

// Runs at each appearance, so the views are built anew and the content is loaded again every time.
void ImgDetailViewController::viewWillAppear(bool /*animated*/) {
  auto root = view();
  const float screenHeight = pf::Screen::bounds().size.height;
  root->setFrame({0, 0, root->bounds().size.width, screenHeight - 20});
  // Iterates over a copy, since removing a subview changes the list being walked.
  for (const auto& sub : std::vector(root->subviews())) sub->removeFromSuperview();
  const float width = root->bounds().size.width;

  auto bar = std::make_shared<pf::View>(pf::Rect{0, 0, width, 44});
  bar->setBackgroundColor(pf::Color::clear());
  auto barImage = std::make_shared<pf::ImageView>(bar->bounds());
  barImage->setImage(ImageHelper::localImage("tool_bg_down.png"));
  bar->addSubview(barImage);
  auto title = std::make_shared<pf::Label>(pf::Rect{40, 11, 240, 22});
  title->setBackgroundColor(pf::Color::clear());
  title->setFont(pf::Font::boldSystemFont(16));
  title->setTextAlignment(pf::TextAlignment::Center);
  title->setText("查看");
  title->setTextColor(pf::Color(0.88235295f, 0, 0));
  bar->addSubview(title);
  auto back = pf::Button::make(pf::Button::Type::Custom, {8, 10, 28, 28});
  back->setImage(ImageHelper::localImage("but_back.png"));
  back->setAccessibilityIdentifier(kBackId);
  back->addTarget<ImgDetailViewController>(
      selfAs<ImgDetailViewController>(), [](ImgDetailViewController& c, pf::Control&) { c.doBack(); },
      pf::Control::TouchUpInside);
  bar->addSubview(back);
  root->addSubview(bar);

  // Fills what the bar leaves: with a screen height of 480 the root is 460 high, and the web view
  // starts at 44 and is 416 high, ending at 460.
  webView_ = std::make_shared<pf::WebView>(pf::Rect{0, 44, width, screenHeight - 44 - 20});
  webView_->setScalesPageToFit(true);
  webView_->setUserInteractionEnabled(true);
  webView_->setDelegate(weakSelfAs<pf::WebViewDelegate>());
  root->addSubview(webView_);

  wait_ = std::make_shared<CenterWaitView>(kWaitTitle, root);
  // Added after the web view so that it lies on top of it.
  root->addSubview(wait_);
  wait_->beginAnimation();
  // Must come last: a file that can't be read makes load call failed at once, and both use the
  // views created above.
  load();
}

void ImgDetailViewController::load() {
  // The image flag is tested first, so an image path goes to the web view whatever its extension.
  if (isImg_) {
    webView_->loadRequest(fileRequest(path_));
  } else if (isUrl_ && isTextKind(path_)) {
    // Fetched through the HTTP client, so the screen keeps running while
    // the wait view is up.
    if (request_) request_->cancel();
    // The reply may arrive after the screen has gone, so the callback holds it weakly and gives up
    // if it can't be locked.
    std::weak_ptr<ImgDetailViewController> weak = selfAs<ImgDetailViewController>();
    request_ = pf::HttpClient::shared().send(pf::HttpRequest::get(path_), [weak](const pf::HttpResult& result) {
      auto self = weak.lock();
      if (!self) return;
      self->request_.reset();
      if (!result.finished()) return self->failed(result.error->message);
      // An HTTP error such as 404 still counts as a finished exchange, so the status is checked
      // separately to keep an error page from being shown as the content.
      if (result.response.status < 200 || result.response.status >= 300) {
        return self->failed(pf::format("HTTP %d", result.response.status));
      }
      // The bytes are declared as GBK HTML for "txt" as well as "html"; the reply's own headers
      // are not consulted.
      if (self->webView_) self->webView_->loadData(result.response.body, "text/html", "GBK", "");
    });
  } else if (isUrl_) {
    webView_->loadRequest(pf::HttpRequest::get(path_));
  } else if (isTextKind(path_)) {
    auto bytes = pf::files::read(path_);
    if (!bytes) return failed("文件不存在");
    webView_->loadData(*bytes, "text/html", "GBK", "");
  } else {
    pf::log(path_);
    webView_->loadRequest(fileRequest(path_));
  }
}

void ImgDetailViewController::viewDidLayoutSubviews() {
  // The view runs under the navigation bar: its content starts below the
  // bar (the length of the top layout guide).
  const float guide = topLayoutGuideLength(*this);
  auto root = view();
  pf::Rect bounds = root->bounds();
  // With a guide of 64 the origin becomes -64, so content at y = 0 appears 64 points down. The
  // value is set outright, not added, so repeated layout passes don't shift it further.
  bounds.origin.y = -guide;
  root->setBounds(bounds);
  root->setBackgroundColor(pf::Color::white());
}

void ImgDetailViewController::webViewDidFinishLoad(pf::WebView& /*view*/) {
  if (wait_) wait_->endAnimation();
}

void ImgDetailViewController::didFailLoadWithError(pf::WebView& /*view*/, const pf::WebError& error) {
  failed(error.description);
}

// The common end for an unreadable file, a failed request, a bad status and a web view error. The
// wait view is stopped before the alert appears, and the screen is then popped.
void ImgDetailViewController::failed(const std::string& description) {
  if (wait_) wait_->endAnimation();
  pf::AlertView::make("", description, {}, std::string("知道了"))->show();
  doBack();
}

void ImgDetailViewController::doBack() {
  // Without a navigation controller this does nothing and the screen stays.
  if (auto nav = navigationController()) nav->popViewController(true);
}
