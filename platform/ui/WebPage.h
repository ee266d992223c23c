#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/net/HttpRequest.h"
#include "platform/ui/Geometry.h"
#include "platform/ui/URLSchemeHandler.h"

namespace pf {

class GraphicsContext;

// How a navigation came about, as the platform numbers it.
enum class NavigationType { LinkClicked = 0, FormSubmitted, BackForward, Reload, FormResubmitted, Other };

// One thing a web view asks its page to show: a request, an HTML text, or
// bytes with a MIME type and text encoding; text and bytes resolve their
// links against the base URL.
struct WebLoad {
  enum class Kind { Request, HTML, Data };
  Kind kind = Kind::Request;
  HttpRequest request;   // Request; for Data served by a scheme handler, the request it answered
  std::string content;   // HTML or Data
  std::string mimeType;  // Data
  std::string textEncodingName;
  std::string baseURL;  // HTML and Data
};

// The web view as its page sees it. Every call is made on the main thread.
class WebPageHost {
 public:
  virtual ~WebPageHost();
  // A document started, finished or failed loading.
  virtual void pageDidStartLoad() = 0;
  virtual void pageDidFinishLoad() = 0;
  virtual void pageDidFailLoad(const WebError& error) = 0;
  // The document's height changed after it was measured (its script added
  // to it, a picture came in): the web view measures it again.
  virtual void pageContentSizeDidChange() = 0;
  // A new picture of the document came (a page that draws later than it
  // is asked to): the web view draws again.
  virtual void pageNeedsDisplay() {}
  // The document asked for a part of it (in document points) to be shown,
  // as an element's scrollIntoView does: at the top of the view (`toTop`)
  // or scrolled just far enough. The web view scrolls, since the document
  // is drawn whole and its own scrolling moves nothing a person sees.
  virtual void pageAsksToReveal(const Rect& /*documentRect*/, bool /*toTop*/) {}
  // The page wants another document (a link, a script setting the
  // location, a frame): the web view asks its delegate and loads it. Here
  // and in pageFetch the web view sets the request's
  // requestingDocumentURL to the document it gave the page last, whatever
  // the page put there.
  virtual void pageNavigate(const HttpRequest& request, NavigationType type) = 0;
  // A load for the page's own use (a script's request): served by a URL
  // scheme handler, or by the page's files; the result comes back on the
  // main run loop.
  virtual void pageFetch(const HttpRequest& request, std::function<void(const URLLoadResult&)> completion) = 0;
};

// What shows a web view's documents and runs their scripts. The web view
// hands it loads and scripts; it tells the host about its loads and asks
// it for navigations and requests. The platform's own page records what it
// is given (RecordingWebPage); a browser engine can take its place behind
// the same interface.
//
// Rules for a page: every load ends with pageDidStartLoad followed by
// pageDidFinishLoad or pageDidFailLoad, reported on the main run loop
// (after load() returns); evaluateScript runs on the main thread and
// answers the script's result as text ("" for none).
class WebPage {
 public:
  virtual ~WebPage();
  // The host of the page's web view (null when taken off it).
  virtual void attach(std::weak_ptr<WebPageHost> host) = 0;
  virtual void load(const WebLoad& load) = 0;
  virtual void stopLoading() {}
  virtual std::string evaluateScript(const std::string& script) = 0;
  // Draws the document into the web view's content (in content
  // co-ordinates), and its height for scrolling (measured again when the
  // page tells the host it changed).
  virtual void render(GraphicsContext& /*ctx*/, const Rect& /*bounds*/) {}
  virtual float contentHeight(float /*width*/) { return 0; }
  // Whether the page has drawn a document yet (its picture is there to
  // show); a page that draws as it renders has.
  virtual bool hasDrawn() const { return true; }
  // Whether what it shows is the document it was given last, ready for a
  // person: until then a tap would reach the document on its way out, or
  // one whose scripts have not run yet.
  virtual bool drawsCurrentDocument() const { return true; }
  // A tap at a point of the document as it is now (content co-ordinates):
  // true when the page takes typing from then on (the web view then takes
  // the keyboard). Text typed while the web view has the keyboard.
  virtual bool tap(Point /*documentPoint*/) { return false; }
  // Which picture of the document render draws now, as a mark a tap on it
  // carries (tapPicture); 0 where the page draws the document as it is
  // each time it renders (and before a picture).
  virtual uint64_t pictureMark() const { return 0; }
  // A finger comes down on the picture render drew last: its mark, as
  // pictureMark gives it. The page keeps what that picture showed for the
  // tap that follows, however long the finger stays down and however often
  // the document changes meanwhile.
  virtual uint64_t touchPicture() { return pictureMark(); }
  // A person's tap at a point of the picture with that mark: as tap where
  // the document still has at that point what the picture shows there;
  // where something else took that place since the picture was taken, the
  // tap reaches nothing (none). A page that draws as it renders just taps.
  virtual std::optional<bool> tapPicture(Point documentPoint, uint64_t /*mark*/) { return tap(documentPoint); }
  // How a person's tap on the document's way back went (tapWayBack).
  enum class WayBack {
    Taken,    // the page took it
    Refused,  // something else stands there now (as tapPicture's none)
    Inert,    // the document's way back takes no click, or it has none
    Busy,     // the page's script did not take it in time: it never will
  };
  // A person's tap on the document's way back (its element "back"), at a
  // point of the picture with that mark (0: of the document as it is).
  // `answer` is told how it went, at once or later on the main thread.
  // The page must not keep a person waiting for it: where its script does
  // not take the tap within `patience` seconds (real time) the answer is
  // Busy, and the tap is not taken later. A page that draws as it renders
  // taps at once.
  virtual void tapWayBack(Point documentPoint, uint64_t mark, double /*patience*/,
                          std::function<void(WayBack)> answer) {
    answer(tapPicture(documentPoint, mark) ? WayBack::Taken : WayBack::Refused);
  }
  virtual void typeText(const std::string& /*text*/) {}
  // Where the document shows exactly the text (the innermost element whose
  // whole text it is), in content co-ordinates; none when it does not or
  // the page cannot tell (scripted sessions find page text by it).
  virtual std::optional<Rect> rectOfText(const std::string& /*text*/) { return std::nullopt; }
  // Where the document shows the element of that id, in content
  // co-ordinates; none when it has no such element shown or the page
  // cannot tell.
  virtual std::optional<Rect> rectOfElement(const std::string& /*id*/) { return std::nullopt; }
  // Where the document's way back (its element "back") stands, as the page
  // knows it already: asked while laying out, so it must not wait.
  virtual std::optional<Rect> wayBackRect() { return rectOfElement("back"); }
};

}  // namespace pf
