#include "platform/ui/WebView.h"

#include <algorithm>
#include <cmath>
#include <mutex>

#include "platform/foundation/Clock.h"
#include "platform/foundation/Files.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/RunLoop.h"
#include "platform/net/UrlEncoding.h"
#include "platform/ui/Button.h"
#include "platform/ui/RecordingWebPage.h"
#include "platform/ui/TapGestureRecognizer.h"
#include "platform/ui/URLComponents.h"
#include "platform/ui/URLSchemeRegistry.h"

namespace pf {

WebViewDelegate::~WebViewDelegate() = default;

namespace {

std::string mimeForPath(const std::string& path) {
  auto ends = [&](const char* ext) {
    std::string e(ext);
    return path.size() >= e.size() && path.compare(path.size() - e.size(), e.size(), e) == 0;
  };
  if (ends(".html") || ends(".htm")) return "text/html";
  if (ends(".js")) return "application/javascript";
  if (ends(".css")) return "text/css";
  if (ends(".json")) return "application/json";
  if (ends(".png")) return "image/png";
  if (ends(".jpg") || ends(".jpeg")) return "image/jpeg";
  if (ends(".txt")) return "text/plain";
  return "application/octet-stream";
}

}  // namespace

// The web view as the page sees it; it outlives neither.
class WebView::Host : public WebPageHost {
 public:
  explicit Host(WebView* view) : view_(view) {}
  void detach() { view_ = nullptr; }
  void pageDidStartLoad() override {
    if (view_) view_->didStart();
  }
  void pageDidFinishLoad() override {
    if (view_) view_->didFinish();
  }
  void pageDidFailLoad(const WebError& error) override {
    if (view_) view_->didFail(error);
  }
  void pageContentSizeDidChange() override {
    if (view_) view_->contentSizeChanged();
  }
  void pageNeedsDisplay() override {
    if (!view_) return;
    view_->canvas_->setNeedsDisplay();
    // Its first picture, or the one of its document, may be it.
    if (view_->waiting_ || view_->waitBackControl()) view_->setNeedsLayout();
    const auto& page = view_->page_;
    if (page && page->hasDrawn() && page->drawsCurrentDocument()) view_->shownURL_ = view_->documentURL_;
    view_->handHeldInput();
  }
  void pageAsksToReveal(const Rect& documentRect, bool toTop) override {
    if (view_) view_->reveal(documentRect, toTop);
  }
  void pageNavigate(const HttpRequest& request, NavigationType type) override {
    if (!view_) return;
    HttpRequest asked = request;
    asked.requestingDocumentURL = view_->documentURL_;
    view_->navigate(asked, type, true);
  }
  void pageFetch(const HttpRequest& request, std::function<void(const URLLoadResult&)> completion) override {
    if (view_) view_->fetch(request, std::move(completion));
  }

 private:
  WebView* view_;
};

// Where the page draws.
class WebView::Canvas : public View {
 public:
  explicit Canvas(WebView* view) : view_(view) {
    setUserInteractionEnabled(false);
    setOpaque(false);
  }
  void detach() { view_ = nullptr; }
  void drawRect(GraphicsContext& ctx, const Rect&) override {
    if (view_ && view_->page_) view_->page_->render(ctx, bounds());
  }

 private:
  WebView* view_;
};

// Taps on the page, noting the picture each one came down on: the one
// shown as the finger went down is the one the person aimed at, whatever
// was drawn before it lifted.
class WebView::PictureTap : public TapGestureRecognizer {
 public:
  explicit PictureTap(WebView* view) : view_(view) {}

 protected:
  void touchesBegan(const TouchSet& touches, const Event& event) override {
    if (const auto& page = view_->page_) {
      view_->touchedDown_ = {uptime(), {}, page->touchPicture(), std::nullopt};
      // The wait view (no document), or the picture of the one going.
      if (view_->holdsInput()) view_->touchedDown_.heldOver = page->hasDrawn() ? view_->shownURL_ : std::string();
    }
    TapGestureRecognizer::touchesBegan(touches, event);
  }

 private:
  WebView* view_;  // which owns it
};

namespace {

// How far the wheel or a finger may scroll a page that has not drawn nor
// told its height yet, beyond the view's height: the offset is kept for
// the page once it is there (and brought within it).
constexpr float kScrollWhileWaiting = 4000;

std::mutex factoryMutex;
std::function<std::shared_ptr<WebPage>()> pageFactory;
std::function<std::shared_ptr<View>(const Rect&)> waitViewFactory;
std::function<std::shared_ptr<View>(const Rect&)> failedViewFactory;

std::shared_ptr<WebPage> defaultPage() {
  std::function<std::shared_ptr<WebPage>()> factory;
  {
    std::lock_guard lock(factoryMutex);
    factory = pageFactory;
  }
  std::shared_ptr<WebPage> page = factory ? factory() : nullptr;
  return page ? page : std::make_shared<RecordingWebPage>();
}

}  // namespace

void WebView::setDefaultPageFactory(std::function<std::shared_ptr<WebPage>()> factory) {
  std::lock_guard lock(factoryMutex);
  pageFactory = std::move(factory);
}

void WebView::setWaitViewFactory(std::function<std::shared_ptr<View>(const Rect& bounds)> factory) {
  std::lock_guard lock(factoryMutex);
  waitViewFactory = std::move(factory);
}

void WebView::setFailedViewFactory(std::function<std::shared_ptr<View>(const Rect& bounds)> factory) {
  std::lock_guard lock(factoryMutex);
  failedViewFactory = std::move(factory);
}

WebView::WebView(const Rect& frame) : View(frame) {
  setBackgroundColor(Color::white());
  scrollView_ = std::make_shared<ScrollView>(bounds());
  scrollView_->setAlwaysBounceVertical(true);
  addSubview(scrollView_);
  canvas_ = std::make_shared<Canvas>(this);
  scrollView_->addSubview(canvas_);
  host_ = std::make_shared<Host>(this);
  page_ = defaultPage();
  page_->attach(host_);
  auto tap = std::make_shared<PictureTap>(this);
  tap->setCancelsTouchesInView(false);
  tap->addAction([this](GestureRecognizer& r) { tapped(r); });
  addGestureRecognizer(tap);
}

void WebView::tapped(GestureRecognizer& recognizer) {
  if (!page_) return;
  const Point at = recognizer.locationInView(canvas_.get());
  // What the finger came down on decides, however soon the page shows
  // after: the wait view shows no page; a picture of another document than
  // the one coming is a page that goes; one of the same document, loaded
  // again, is the person's tap on it.
  std::optional<std::string> heldOver = touchedDown_.heldOver;
  if (!heldOver && holdsInput()) heldOver = page_->hasDrawn() ? shownURL_ : std::string();
  if (heldOver) {
    if (sameDocument(*heldOver, documentURL_)) {
      held_.push_back({false, at});
      handHeldInput();
    }
    return;
  }
  // The second tap of a double tap comes too soon after the first for the
  // person to have seen what that one did: it is made on the same picture.
  const bool second =
      lastTap_ && touchedDown_.time - lastTap_->time <= TapGestureRecognizer::kNextTapSeconds &&
      std::hypot(at.x - lastTap_->point.x, at.y - lastTap_->point.y) <= TapGestureRecognizer::kAllowableMovement;
  const uint64_t picture = second ? lastTap_->picture : touchedDown_.picture;
  lastTap_ = SeenTap{uptime(), at, picture, std::nullopt};
  std::shared_ptr<View> keep = self();
  if (wayBack_ && pageBack_ && pageBack_->superview() && pageBack_->frame().contains(at)) {
    takeWayBack(at, picture);
    return;
  }
  const std::optional<bool> reached = page_->tapPicture(at, picture);
  canvas_->setNeedsDisplay();
  if (!reached) {
    log("web view " + accessibilityIdentifier() + ": a tap on a picture the page no longer matches reached nothing");
    return;
  }
  if (*reached) becomeFirstResponder();
}

void WebView::tapPage(Point documentPoint) {
  std::shared_ptr<View> keep = self();
  if (page_->tap(documentPoint)) becomeFirstResponder();
  canvas_->setNeedsDisplay();
}

bool WebView::holdsInput() const {
  return loaded_ && page_ && (!page_->hasDrawn() || !page_->drawsCurrentDocument() || cannotShow());
}

bool WebView::cannotShow() const {
  if (!loaded_ || !page_ || !ended_) return false;
  const bool shows = page_->hasDrawn() && page_->drawsCurrentDocument();
  if (failed_) return !shows;
  // Its owner's way back is the person's only one where the page shows
  // none of its own (its file empty, or cut short).
  if (!shows || !wayBack_) return false;
  const std::optional<Rect> back = page_->wayBackRect();
  return !back || back->isEmpty();
}

void WebView::takeWayBack(Point documentPoint, uint64_t picture) {
  std::weak_ptr<View> weak = self();
  page_->tapWayBack(documentPoint, picture, kWayBackPatience, [weak](WebPage::WayBack how) {
    auto me = std::static_pointer_cast<WebView>(weak.lock());
    if (!me || how == WebPage::WayBack::Taken) return;
    const std::string who = "web view " + me->accessibilityIdentifier();
    if (how == WebPage::WayBack::Refused) {
      log(who + ": a tap on a picture the page no longer matches reached nothing");
      return;
    }
    // The page does not take the person away: its owner's way does, while
    // the person is still there.
    if (!me->wayBack_ || !me->window() || !me->isShownWithSuperviews()) return;
    log(who +
        (how == WebPage::WayBack::Busy ? ": its page did not take its way back in time"
                                       : ": its page's way back takes no click") +
        ", taken natively");
    const std::function<void()> leave = me->wayBack_;
    leave();
  });
  canvas_->setNeedsDisplay();
}

bool WebView::sameDocument(const std::string& a, const std::string& b) {
  // A text or bytes the application loaded is a document of its own.
  if (a.empty() || b.empty()) return false;
  const auto withoutQuery = [](const std::string& url) {
    const size_t fragment = std::min(url.find('#'), url.size());
    const size_t query = std::min(url.find('?'), fragment);
    return url.substr(0, query) + url.substr(fragment);
  };
  return withoutQuery(a) == withoutQuery(b);
}

void WebView::setWayBack(std::function<void()> leave, std::string title) {
  wayBack_ = std::move(leave);
  wayBackTitle_ = std::move(title);
  setNeedsLayout();
}

std::shared_ptr<View> WebView::waitBackControl() const {
  return waitBack_ && waitBack_->superview() ? waitBack_ : nullptr;
}

void WebView::placeWaitBack() {
  if (!wayBack_ || !holdsInput()) {
    if (waitBack_) waitBack_->removeFromSuperview();
    return;
  }
  if (!waitBack_) {
    waitBack_ = Button::make(Button::Type::Custom);
    waitBack_->setContentHorizontalAlignment(Control::HorizontalAlignment::Left);
    waitBack_->setContentEdgeInsets({0, 12, 0, 0});
    waitBack_->titleLabel()->setFont(Font::systemFont(15));
    std::weak_ptr<View> weak = self();
    waitBack_->addAction(
        [weak](Control&) {
          if (auto me = std::static_pointer_cast<WebView>(weak.lock())) me->tapPageBack();
        },
        Control::TouchUpInside);
  }
  const std::string& own = accessibilityIdentifier();
  waitBack_->setAccessibilityIdentifier(own.empty() ? "wait.back" : own + ".wait.back");
  // Over a picture the page's own way back shows through.
  waitBack_->setTitle(waitView() || failedView() ? std::optional<std::string>(wayBackTitle_) : std::nullopt);
  waitBack_->setFrame(kWayBackPlace);
  if (waitBack_->superview()) {
    bringSubviewToFront(waitBack_.get());
  } else {
    addSubview(waitBack_);
  }
}

void WebView::handHeldInput() {
  if (held_.empty() || handPosted_ || holdsInput()) return;
  // In a task of its own: the page's picture comes while the window draws.
  handPosted_ = true;
  std::weak_ptr<View> weak = self();
  RunLoop::main().post([weak] {
    auto me = std::static_pointer_cast<WebView>(weak.lock());
    if (!me) return;
    me->handPosted_ = false;
    while (!me->held_.empty() && !me->holdsInput()) {
      // A page taken off the screen meanwhile is no longer the person's.
      if (!me->window() || !me->isShownWithSuperviews()) {
        me->held_.clear();
        return;
      }
      const HeldInput input = me->held_.front();
      me->held_.erase(me->held_.begin());
      if (input.wayBack) {
        me->tapPageBack();
      } else {
        me->tapPage(input.documentPoint);
      }
    }
  });
}

std::shared_ptr<View> WebView::pageBackControl() const {
  return pageBack_ && pageBack_->superview() ? pageBack_ : nullptr;
}

bool WebView::tapPageBack() {
  if (holdsInput() && wayBack_) {
    // Leaving waits for no page; nothing held is for it any more.
    held_.clear();
    log("web view " + accessibilityIdentifier() + ": left before its page showed");
    std::shared_ptr<View> keep = self();
    const std::function<void()> leave = wayBack_;
    leave();
    return true;
  }
  if (holdsInput()) {
    held_.push_back({true, {}});
    return true;
  }
  std::optional<Rect> rect = page_ ? page_->wayBackRect() : std::nullopt;
  if (!rect || rect->isEmpty()) return false;
  std::shared_ptr<View> keep = self();
  // The page's own tap reaches the element however far it is scrolled.
  if (wayBack_) {
    takeWayBack(rect->center(), 0);
    return true;
  }
  page_->tap(rect->center());
  canvas_->setNeedsDisplay();
  return true;
}

void WebView::placePageBack() {
  std::optional<Rect> rect = page_ ? page_->wayBackRect() : std::nullopt;
  if (!rect || rect->isEmpty()) {
    if (pageBack_) pageBack_->removeFromSuperview();
    return;
  }
  if (!pageBack_) pageBack_ = std::make_shared<View>();
  const std::string& own = accessibilityIdentifier();
  pageBack_->setAccessibilityIdentifier(own.empty() ? "back" : own + ".back");
  pageBack_->setFrame(*rect);
  if (!pageBack_->superview()) scrollView_->addSubview(pageBack_);
}

std::optional<Rect> WebView::documentRectOfText(const std::string& text) {
  // The page may hold the coming document's text already, but the person
  // still sees the wait view or the picture of the one going.
  if (!page_ || holdsInput()) return std::nullopt;
  std::shared_ptr<View> keep = self();
  return page_->rectOfText(text);
}

std::optional<Rect> WebView::rectOfText(const std::string& text) {
  std::shared_ptr<View> keep = self();
  auto rect = documentRectOfText(text);
  if (!rect) return std::nullopt;
  // Only what is scrolled into view is shown.
  const Rect shown = canvas_->convertRect(*rect, this);
  if (!shown.intersects(bounds())) return std::nullopt;
  return shown.intersection(bounds());
}

void WebView::insertText(const std::string& text) {
  if (!page_) return;
  std::shared_ptr<View> keep = self();
  page_->typeText(text);
  canvas_->setNeedsDisplay();
}

WebView::~WebView() {
  host_->detach();
  static_cast<Canvas&>(*canvas_).detach();
  if (page_) page_->attach({});
}

void WebView::setPage(std::shared_ptr<WebPage> page) {
  if (page_) {
    page_->stopLoading();
    page_->attach({});
  }
  page_ = page ? std::move(page) : defaultPage();
  page_->attach(host_);
  loading_ = 0;
  shownURL_.clear();
  canvas_->setNeedsDisplay();
  setNeedsLayout();
}

std::shared_ptr<RecordingWebPage> WebView::recordingPage() const {
  return std::dynamic_pointer_cast<RecordingWebPage>(page_);
}

void WebView::loadRequest(const HttpRequest& request) {
  HttpRequest own = request;
  own.requestingDocumentURL.clear();  // no page asked
  navigate(own, NavigationType::Other);
}

void WebView::loadHTMLString(const std::string& html, const std::string& baseURL) {
  HttpRequest request = HttpRequest::get(baseURL.empty() ? "about:blank" : baseURL);
  if (auto d = delegate_.lock(); d && !d->shouldStartLoadWithRequest(*this, request, NavigationType::Other)) return;
  request_ = request;
  WebLoad load;
  load.kind = WebLoad::Kind::HTML;
  load.content = html;
  load.baseURL = baseURL;
  startLoad(load);
}

void WebView::loadData(const std::string& data, const std::string& mimeType, const std::string& textEncodingName,
                       const std::string& baseURL) {
  HttpRequest request = HttpRequest::get(baseURL.empty() ? "about:blank" : baseURL);
  if (auto d = delegate_.lock(); d && !d->shouldStartLoadWithRequest(*this, request, NavigationType::Other)) return;
  request_ = request;
  WebLoad load;
  load.kind = WebLoad::Kind::Data;
  load.content = data;
  load.mimeType = mimeType;
  load.textEncodingName = textEncodingName;
  load.baseURL = baseURL;
  startLoad(load);
}

void WebView::reload() {
  if (request_) navigate(*request_, NavigationType::Reload);
}

void WebView::stopLoading() {
  ++generation_;
  if (page_) page_->stopLoading();
  loading_ = 0;
}

void WebView::navigate(const HttpRequest& request, NavigationType type, bool byPage) {
  std::shared_ptr<View> keep = self();
  if (auto d = delegate_.lock(); d && !d->shouldStartLoadWithRequest(*this, request, type)) return;
  request_ = request;
  auto& registry = URLSchemeRegistry::instance();
  if (!registry.canHandle(request)) {
    WebLoad load;
    load.request = request;
    startLoad(load, byPage);
    return;
  }
  // Served inside the application: the answer becomes the document.
  const uint64_t generation = ++generation_;
  std::weak_ptr<View> weak = self();
  registry.load(request, [weak, generation, request, byPage](const URLLoadResult& result) {
    auto me = std::static_pointer_cast<WebView>(weak.lock());
    if (!me || me->generation_ != generation) return;
    if (!result.ok()) {
      me->didStart();
      me->didFail(*result.error);
      return;
    }
    WebLoad load;
    load.kind = WebLoad::Kind::Data;
    load.request = request;
    load.content = result.body;
    load.mimeType = result.response.mimeType;
    load.textEncodingName = result.response.textEncodingName;
    load.baseURL = request.url;
    me->startLoad(load, byPage);
  });
}

void WebView::startLoad(const WebLoad& load, bool byPage) {
  ++generation_;
  appLoad_ = !byPage;
  ended_ = failed_ = false;
  // Only a document fetched by its URL has one; a text or bytes borrow
  // their base URL for links alone.
  const std::string coming = load.kind == WebLoad::Kind::HTML ? std::string() : load.request.url;
  // What a person gave the picture shown is for this document only when it
  // is that one loaded again, while the person stays (a screen that comes
  // back loads its page before it shows).
  if (!sameDocument(shownURL_, coming) || !isShownWithSuperviews()) held_.clear();
  documentURL_ = coming;
  if (pageBack_) pageBack_->removeFromSuperview();  // the next document tells its own
  if (page_) page_->load(load);
  loaded_ = true;
  canvas_->setNeedsDisplay();
  setNeedsLayout();
}

void WebView::didStart() {
  std::shared_ptr<View> keep = self();
  // A tap on the next document the application loads is no second tap of
  // one on this: its picture is of a document going. One the person's tap
  // led to is: the second tap of a double tap lands on what the first did.
  if (appLoad_) lastTap_.reset();
  ++loading_;
  if (auto d = delegate_.lock()) d->webViewDidStartLoad(*this);
}

void WebView::didFinish() {
  std::shared_ptr<View> keep = self();
  loading_ = std::max(0, loading_ - 1);
  ended_ = true;
  failed_ = false;
  setNeedsLayout();
  canvas_->setNeedsDisplay();
  placePageBack();
  if (auto d = delegate_.lock()) d->webViewDidFinishLoad(*this);
}

void WebView::contentSizeChanged() {
  std::shared_ptr<View> keep = self();
  setNeedsLayout();
  canvas_->setNeedsDisplay();
  placePageBack();
}

void WebView::reveal(const Rect& documentRect, bool toTop) {
  std::shared_ptr<View> keep = self();
  // The document may have grown with what it asks to show.
  layoutIfNeeded();
  const float visible = scrollView_->bounds().size.height;
  const float top = documentRect.origin.y, bottom = top + documentRect.size.height;
  float y = scrollView_->contentOffset().y;
  if (toTop || bottom - top > visible) {
    y = top;
  } else if (bottom > y + visible) {
    y = bottom - visible;
  } else if (top < y) {
    y = top;
  }
  y = std::clamp(y, scrollView_->minimumContentOffset().y, scrollView_->maximumContentOffset().y);
  if (y != scrollView_->contentOffset().y) scrollView_->setContentOffset({scrollView_->contentOffset().x, y});
}

void WebView::didFail(const WebError& error) {
  std::shared_ptr<View> keep = self();
  loading_ = std::max(0, loading_ - 1);
  // Cut short by the next load, it is that one's turn.
  if (error.code != WebError::kCancelled) ended_ = failed_ = true;
  setNeedsLayout();
  if (auto d = delegate_.lock()) d->didFailLoadWithError(*this, error);
}

void WebView::fetch(const HttpRequest& pageRequest, std::function<void(const URLLoadResult&)> completion) {
  HttpRequest request = pageRequest;
  request.requestingDocumentURL = documentURL_;
  auto& registry = URLSchemeRegistry::instance();
  if (registry.canHandle(request)) {
    registry.load(request, std::move(completion));
    return;
  }
  // The page's own files; nothing else is reachable from the stand-in.
  URLLoadResult result;
  result.response.url = request.url;
  auto parts = URLComponents::parse(request.url);
  if (parts && parts->scheme == "file") {
    std::string path = percentDecode(parts->path);
    if (auto bytes = files::read(path)) {
      result.response.mimeType = mimeForPath(path);
      result.response.expectedContentLength = static_cast<int64_t>(bytes->size());
      result.body = std::move(*bytes);
    } else {
      result.error =
          WebError{"NSURLErrorDomain", WebError::kFileDoesNotExist, "The requested file does not exist.", request.url};
    }
  } else {
    result.error = WebError{"NSURLErrorDomain", WebError::kUnsupportedURL, "unsupported URL", request.url};
  }
  RunLoop::main().post([result = std::move(result), completion = std::move(completion)] {
    if (completion) completion(result);
  });
}

std::string WebView::stringByEvaluatingJavaScriptFromString(const std::string& script) {
  RunLoop& loop = RunLoop::main();
  if (!loop.isMainThread()) {
    std::string out;
    std::weak_ptr<View> weak = self();
    loop.runOnMainAndWait([&] {
      if (auto me = std::static_pointer_cast<WebView>(weak.lock()))
        out = me->stringByEvaluatingJavaScriptFromString(script);
    });
    return out;
  }
  if (!page_) return "";
  std::shared_ptr<View> keep = self();
  std::string result = page_->evaluateScript(script);
  canvas_->setNeedsDisplay();
  return result;
}

void WebView::layoutSubviews() {
  const Rect b = bounds();
  scrollView_->setFrame(b);
  float h = page_ ? page_->contentHeight(b.width()) : 0;
  waiting_ = loaded_ && page_ && !page_->hasDrawn();
  // Before the page knows its height the wheel and fingers may scroll on.
  const bool wasOpen = scrollView_->contentSize().height == b.height() + kScrollWhileWaiting;
  const bool open = waiting_ && h <= 0;
  const float scrolls = open ? b.height() + kScrollWhileWaiting : std::max(h, b.height());
  scrollView_->setContentSize({b.width(), scrolls});
  canvas_->setFrame({0, 0, b.width(), std::max(h, b.height())});
  if (wasOpen && !open && !scrollView_->isDragging()) {
    // What was scrolled while waiting, within the page now there.
    const Point offset = scrollView_->contentOffset();
    const float y = std::clamp(offset.y, scrollView_->minimumContentOffset().y, scrollView_->maximumContentOffset().y);
    if (y != offset.y) scrollView_->setContentOffset({offset.x, y});
  }
  const bool failed = cannotShow();
  showWaitView(waiting_ || failed, failed);
  placeWaitBack();
}

void WebView::showWaitView(bool show, bool failed) {
  const auto make = [this](std::function<std::shared_ptr<View>(const Rect&)>& made) {
    std::function<std::shared_ptr<View>(const Rect&)> factory;
    {
      std::lock_guard lock(factoryMutex);
      factory = made;
    }
    std::shared_ptr<View> view = factory ? factory(bounds()) : nullptr;
    // The wheel and fingers reach the page under it.
    if (view) view->setUserInteractionEnabled(false);
    return view;
  };
  // Over a page that cannot show, the application's view for it where it
  // has one; else the wait view stays.
  if (show && failed && !failedView_) failedView_ = make(failedViewFactory);
  const bool showFailed = show && failed && failedView_;
  if (show && !showFailed && !waitView_) waitView_ = make(waitViewFactory);
  for (const auto& [cover, on] : {std::pair{waitView_, show && !showFailed}, std::pair{failedView_, showFailed}}) {
    if (!cover) continue;
    if (!on) {
      cover->removeFromSuperview();
      continue;
    }
    cover->setFrame(bounds());
    if (!cover->superview()) addSubview(cover);
  }
}

}  // namespace pf
