#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/net/HttpRequest.h"
#include "platform/ui/GestureRecognizer.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/WebPage.h"

namespace pf {

class WebView;

// What a web view asks and tells; all optional, held weakly.
class WebViewDelegate {
 public:
  virtual ~WebViewDelegate();
  // Asked before each document load (the application's own loads and the
  // page's navigations); no vetoes it: nothing loads and nothing more is
  // told.
  virtual bool shouldStartLoadWithRequest(WebView& /*view*/, const HttpRequest& /*request*/, NavigationType /*type*/) {
    return true;
  }
  virtual void webViewDidStartLoad(WebView& /*view*/) {}
  virtual void webViewDidFinishLoad(WebView& /*view*/) {}
  virtual void didFailLoadWithError(WebView& /*view*/, const WebError& /*error*/) {}
};

// Shows web documents through a page (see WebPage): the platform's
// RecordingWebPage unless another page is set.
//
// Loads: loadRequest (file URLs of bundle pages, with query and fragment;
// remote URLs), loadHTMLString with a base URL, and loadData with a MIME
// type and a text encoding. Each asks the delegate
// shouldStartLoadWithRequest first (for text and bytes, with a request of
// the base URL, "about:blank" without one). A request that a registered
// URL scheme handler takes (URLSchemeRegistry) is answered by the handler
// on the URL-loading thread and its answer goes to the page as bytes of
// the answer's MIME type; other requests go to the page. The page's
// reports reach the delegate: webViewDidStartLoad, then
// webViewDidFinishLoad or didFailLoadWithError, on the main run loop.
// The page's own navigations take the same road; its requests for its own
// use (pageFetch) go to the scheme handlers or, for file URLs, to the file,
// and come back to the page. The page's navigations and requests carry the
// URL of the document shown (requestingDocumentURL, set here whatever the
// page gave); the application's own loads carry none.
//
// The document scrolls in scrollView(), whose content is as tall as the
// page says (WebPage::contentHeight): measured when a load finishes and
// again whenever the page tells of a change in its height.
//
// Scripts: stringByEvaluatingJavaScriptFromString hands the script to the
// page and answers its result; called from another thread it runs on the
// main thread while the caller waits.
//
// The page's height and picture come from the page when it has them
// (WebPage::contentHeight answers at once; pageNeedsDisplay brings a new
// picture): laying out and drawing a web view never waits for its page.
// Once a document is loaded, until the page has drawn one, the wait view
// (setWaitViewFactory) covers the view; the wheel and fingers still scroll
// it meanwhile, and the page comes scrolled as far as they took it (within
// the page).
//
// Until its page shows the document it was given last, drawn (see
// WebPage::drawsCurrentDocument: the page starting, or a document loading
// in place of the one shown), the page takes no input. A tap on the
// picture of the document on its way out, when the one coming is the same
// document loaded again (the same URL but for its query, as a screen that
// reloads its page on each appearance gives it), is held and handed to
// the new one in order once it shows, while this view is still shown: the
// person would otherwise have to tap again. A tap on the wait view reaches
// nothing (the person saw no page), and no held tap reaches another
// document or outlives the person's stay: a load of another one, or one
// while this view is not shown, drops them. What the finger came down on
// decides, even where the new document shows before it lifts.
//
// A tap acts on what the person saw. Once the page shows its document, a
// tap is made on the picture this view had drawn as the finger went down
// (WebPage::pictureMark), and the second tap of a double tap (within
// TapGestureRecognizer's time and movement of the first) on the picture
// the first was made on, unless the application loaded another document
// between them: it comes too soon for the person to have seen what the
// first did (also where the first led the page to another document). The page asks the person's question of it (is what
// I tapped still under my finger? WebPage::tapPicture): where the page
// changed after an earlier tap and has not drawn that yet, and another
// control took the place tapped (the button tapped gone, another in its
// place, or its text changed), the tap reaches nothing, and it is not
// held: the person taps again on what they now see. A control that moved
// but is still under the finger, and changes elsewhere on the page, keep
// the tap, however far the picture lags behind.
//
// Leaving is never held. While the page does not show its document, the
// way back its owner gives (setWayBack) is taken at once by tapPageBack,
// and a control of the view's own, identified "<this view's
// identifier>.wait.back" ("wait.back"), stands where the page's way back
// stands, over the wait view too; without one, a tap on the page's way
// back is held as the taps are. Nor does leaving wait on the page: a tap
// on the page's way back that its page does not take within
// kWayBackPatience (its script busy), or that its way back takes no
// click, takes the owner's way back (WebPage::tapWayBack).
//
// A page cannot show its document when its load failed (not cut short by
// another) and it shows no other, when its web process ended, or when it
// finished without a way back of its own while its owner gives one (its
// file empty or cut short): it is covered as while it waits, by the
// application's view for it (setFailedViewFactory) where there is one,
// and its input is held as then, with the owner's way back standing.
//
// A document's element with the id "back" is its way back: once the
// document loaded, and whenever it changed in height, the web view puts a
// clear view of its own over that element (in the scrolled content),
// identified "<this view's identifier>.back" ("back" when this view has
// none), as screens identify their back controls. A tap on it is a tap on
// the element, so the desktop window's Escape and scripts reach the page's
// way back.
class WebView : public View {
 public:
  explicit WebView(const Rect& frame = {});
  ~WebView() override;

  std::shared_ptr<WebViewDelegate> delegate() const { return delegate_.lock(); }
  void setDelegate(std::weak_ptr<WebViewDelegate> delegate) { delegate_ = std::move(delegate); }
  const std::shared_ptr<WebPage>& page() const { return page_; }
  // Null gives the default page.
  void setPage(std::shared_ptr<WebPage> page);
  // What makes the default page of new web views (the application sets a
  // browser engine's); the platform's RecordingWebPage when unset or when
  // it makes none.
  static void setDefaultPageFactory(std::function<std::shared_ptr<WebPage>()> factory);
  // What makes the view shown over a web view's page until the page has
  // drawn a document (the application's wait view); made for the web
  // view's bounds. Unset: nothing covers it.
  static void setWaitViewFactory(std::function<std::shared_ptr<View>(const Rect& bounds)> factory);
  // What makes the view shown in its place over a page that cannot show
  // its document (see above); unset: the wait view.
  static void setFailedViewFactory(std::function<std::shared_ptr<View>(const Rect& bounds)> factory);
  // That view, while it shows.
  std::shared_ptr<View> waitView() const { return waitView_ && waitView_->superview() ? waitView_ : nullptr; }
  // The view over a page that cannot show, while it shows.
  std::shared_ptr<View> failedView() const { return failedView_ && failedView_->superview() ? failedView_ : nullptr; }
  // The platform's page, when it is the one in use (null otherwise).
  std::shared_ptr<class RecordingWebPage> recordingPage() const;

  void loadRequest(const HttpRequest& request);
  void loadHTMLString(const std::string& html, const std::string& baseURL);
  void loadData(const std::string& data, const std::string& mimeType, const std::string& textEncodingName,
                const std::string& baseURL);
  void reload();
  void stopLoading();
  bool isLoading() const { return loading_ > 0; }
  // The request of the document loaded last.
  const std::optional<HttpRequest>& request() const { return request_; }
  // The URL of the document handed to the page last: its request's URL, or
  // the URL a scheme handler answered; "" for an HTML text or bytes the
  // application loaded (whatever their base URL) and before any load.
  const std::string& documentURL() const { return documentURL_; }

  std::string stringByEvaluatingJavaScriptFromString(const std::string& script);

  const std::shared_ptr<ScrollView>& scrollView() const { return scrollView_; }
  bool scalesPageToFit() const { return scalesPageToFit_; }
  void setScalesPageToFit(bool scales) { scalesPageToFit_ = scales; }

  void layoutSubviews() override;

  // A tap on the document takes the keyboard, whose text goes to the page.
  bool canBecomeFirstResponder() const override { return true; }
  void insertText(const std::string& text);
  // Where the page shows exactly the text, in this view's co-ordinates
  // (WebPage::rectOfText as scrolled, the part within the view); none
  // when it is scrolled out of view, and while the page does not show the
  // document it was given last (holdsInput: under the wait view, or a
  // picture of the document on its way out), whose text no person sees.
  std::optional<Rect> rectOfText(const std::string& text);
  // The same in the document's co-ordinates (the scroll view's content),
  // wherever it is scrolled.
  std::optional<Rect> documentRectOfText(const std::string& text);
  // The view over the document's way back, while it has one (see above).
  std::shared_ptr<View> pageBackControl() const;
  // Taps the document's way back, however far it is scrolled (out of view
  // included); false when it has none. Held while holdsInput(), and true.
  bool tapPageBack();
  // Whether input for the page is held now (see above).
  bool holdsInput() const;
  // Where the page's own way back leads, taken natively while the page
  // does not show its document; `title` labels the control at the place
  // of the page's way back over the wait view (over a picture it is
  // clear). Empty: the page's way back waits for the page.
  void setWayBack(std::function<void()> leave, std::string title = {});
  // That control, while it stands.
  std::shared_ptr<View> waitBackControl() const;
  // Where the page's way back stands in a module's page (its title bar's
  // first item), in the web view.
  static constexpr Rect kWayBackPlace{0, 0, 88, 44};
  // How long, in real time, a page may take to take a tap on its way back
  // before the way its owner gives is taken instead.
  static constexpr double kWayBackPatience = 0.6;

 private:
  class Host;
  class Canvas;
  class PictureTap;
  friend class Host;
  void navigate(const HttpRequest& request, NavigationType type, bool byPage = false);
  void startLoad(const WebLoad& load, bool byPage = false);
  // A tap on the document's way back (see above).
  void takeWayBack(Point documentPoint, uint64_t picture);
  // Whether the page cannot show the document handed to it last as a
  // person could use it (see above).
  bool cannotShow() const;
  void didStart();
  void didFinish();
  void didFail(const WebError& error);
  void contentSizeChanged();
  void reveal(const Rect& documentRect, bool toTop);
  void fetch(const HttpRequest& request, std::function<void(const URLLoadResult&)> completion);
  void tapped(GestureRecognizer& recognizer);
  void tapPage(Point documentPoint);
  // Hands what was held to the page, in a later task, once it takes it.
  void handHeldInput();
  void placePageBack();
  void showWaitView(bool show, bool failed);
  void placeWaitBack();
  // Whether `a` and `b` load the same document (URLs equal but for the
  // query).
  static bool sameDocument(const std::string& a, const std::string& b);

  std::weak_ptr<WebViewDelegate> delegate_;
  std::shared_ptr<WebPage> page_;
  std::shared_ptr<Host> host_;
  std::shared_ptr<ScrollView> scrollView_;
  std::shared_ptr<View> canvas_;
  std::shared_ptr<View> pageBack_;
  std::shared_ptr<View> waitView_;
  struct HeldInput {
    bool wayBack = false;
    Point documentPoint;  // a tap
  };
  std::vector<HeldInput> held_;
  // A tap on the page's picture: when, where (in the document), and on
  // which picture (WebPage::pictureMark). The last one taken, and the
  // finger that went down last (when, and the picture shown then).
  struct SeenTap {
    double time = 0;
    Point point;
    uint64_t picture = 0;
    // Set where the page held input as the finger went down: the URL of
    // the document whose picture showed ("" for the wait view).
    std::optional<std::string> heldOver;
  };
  std::optional<SeenTap> lastTap_;
  SeenTap touchedDown_;
  std::function<void()> wayBack_;
  std::string wayBackTitle_;
  std::shared_ptr<class Button> waitBack_;
  std::string shownURL_;  // the document whose picture the page showed last
  bool handPosted_ = false;
  bool loaded_ = false;   // a document was handed to the page
  bool waiting_ = false;  // and the page has drawn none yet
  // The document handed to the page last: whether the application loaded
  // it (not a navigation of the page's own), whether it ended, and whether
  // it failed (not cut short by another).
  bool appLoad_ = true;
  bool ended_ = false;
  bool failed_ = false;
  std::shared_ptr<View> failedView_;
  std::optional<HttpRequest> request_;
  std::string documentURL_;
  int loading_ = 0;
  uint64_t generation_ = 0;
  bool scalesPageToFit_ = false;
};

}  // namespace pf
