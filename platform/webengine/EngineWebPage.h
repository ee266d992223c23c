#pragma once

#include <memory>
#include <string>

#include "platform/ui/Image.h"
#include "platform/ui/WebPage.h"

typedef struct _WebKitWebView WebKitWebView;

namespace pf {

// A web view's page shown by the browser engine (WebKitGTK, offscreen).
//
// Loads: requests (file URLs of bundle pages with query and fragment;
// remote URLs, sent through the host table), HTML with a base URL, bytes
// with a MIME type and text encoding (their base URL, too, through the
// host table). Every request a document makes
// (pictures, scripts, styles, frames, XHR) goes through the host table too,
// as it is at the document's load. Each document reports to the host
// once it started and then exactly once more: finished or failed. A
// document that a newer load or stopLoading interrupts after it started
// fails with kCancelled. Only the top document reports; frames inside it
// load on their own and report nothing. The engine tells of a load late
// (its start, or its cancel, may come after the next load was made): what
// it tells counts for the document of that load only. A document that
// fails before the engine shows it leaves the one before on show, live:
// where that one was drawn, it is the page shown again (it takes taps,
// tells its height and way back), as the person sees it. The page's own
// move to a fragment of the document shown (a one-page application's
// route), which the host lets through, is no new document: nothing is
// reported for it, and what the document told holds; nor is a load of
// the host's that differs from the document shown only by its fragment
// (the engine moves within the document). When the web process ends, its
// documents are gone: the document asked for last fails (also one that
// had finished) and nothing it showed is shown again.
//
// Navigations the page makes itself (links, forms, scripts setting the
// location, back and forward, reload, target windows) are held and asked of
// the host (pageNavigate, with their navigation type); the engine goes on
// with one only when the host loads it, and drops it otherwise. Server
// redirects follow without asking, and so do the loads a document makes
// while it loads (its frames; the engine does not tell a frame's
// navigation from the top document's, so a script that sends the top
// document elsewhere before it finished loading is not asked either). In a
// page loaded from a file URL, a frame from the network that moves itself
// with no person's gesture (an advert that turns) goes on unasked as well:
// such a frame cannot move the top document, and the page's document stays
// what it was (requesting_document::startedByForeignFrame).
//
// URL schemes of the URLSchemeRegistry are served to documents loaded from
// file URLs (the bundle's pages) only: documents from the network, and
// text or bytes given with any base URL, are refused, whatever their base.
// A request that a frame of another origin inside such a page sends reaches
// the handler with that frame as its requestingDocumentURL. No document of
// a page, whatever its frame, reads a file outside the bundle folder
// (Folders::bundle) other than the page's own top document
// (page_files::mayLoad).
//
// The document reports its height and where its way back (the element
// "back") stands once it is parsed and whenever they change (its script
// adds to it, a picture comes in); the host is told
// (pageContentSizeDidChange) and measures again. render draws the last
// picture the engine delivered and, when the document may have changed
// since, asks for a new one, which arrives later (pageNeedsDisplay): the
// layout and draw path never waits for the engine. Only a picture of the
// document loaded last, asked for once it had told its height (or
// finished loading), is kept: before, the engine may picture it blank or
// still show the one before, whose picture stays meanwhile
// (drawsCurrentDocument is false). A document that failed before it told
// its height has drawn nothing of its own and is never shown. What a
// document reports counts only once the engine shows it: the one on its
// way out may still report after the next one started.
// Any change of the document (its tree, attributes or texts, a box
// resized, something in it loaded) asks for a new one. As the engine takes
// a picture the document keeps what stood where (before it was taken and,
// where it changed meanwhile, after); a tap on that picture (tapPicture,
// with pictureMark as it was drawn) asks what the person would: is what I
// tapped still under my finger? It reaches the document, checked and
// clicked in one script, unless another control took the place tapped, the
// one tapped changed its text, or the picture may show either of two
// there; a control that moved but is still under the finger, and changes
// elsewhere, keep the tap. rectOfText finds text as the
// picture drawn last shows it, where the document still has it and a tap
// amid it would reach it by that same question: a text the page has not
// drawn yet, has drawn elsewhere, or that something came over is not
// shown.
//
// Every report and navigation question reaches the host on the main run
// loop. A person's input (tap, tapPicture, tapWayBack, typeText) is sent
// to the page and never waited for: the page takes it in order, as its
// script comes to it. evaluateScript (and rectOfText, rectOfElement, which
// run scripts) waits for the engine on the main thread, within a bound;
// meanwhile only the engine's own events run (the run loop's tasks and
// timers wait). A page whose script has left one unanswered for 2 s is
// busy (its script does not return): nothing is waited for there until
// it answers again.
class EngineWebPage : public WebPage {
 public:
  // A page, or null when the engine cannot start (no display), with the
  // reason in `why`. Main thread only.
  static std::shared_ptr<EngineWebPage> create(std::string* why = nullptr);
  // The page that shows the engine's view, if it is one of ours.
  static EngineWebPage* forView(WebKitWebView* view);
  ~EngineWebPage() override;

  void attach(std::weak_ptr<WebPageHost> host) override;
  void load(const WebLoad& load) override;
  void stopLoading() override;
  // The result as JavaScript's String() gives it; "" for undefined, null,
  // a thrown error, or no answer within scriptTimeout() (or before the
  // application's end cut the wait short; at once while the page is busy). Before a first
  // document has come in, "" at once and nothing runs: the engine's empty
  // document is replaced by that one, and what a script did there with it.
  std::string evaluateScript(const std::string& script) override;
  void render(GraphicsContext& ctx, const Rect& bounds) override;
  float contentHeight(float width) override;
  bool hasDrawn() const override;
  bool drawsCurrentDocument() const override;
  std::optional<Rect> wayBackRect() override;
  uint64_t pictureMark() const override;
  uint64_t touchPicture() override;
  // Whether the document asked for last is still on its way: it has not
  // finished, failed or been stopped yet.
  bool isLoading() const;

  void setScriptTimeout(double seconds);
  double scriptTimeout() const;

  // The URL of the document shown, as the engine has it ("" before any).
  std::string documentURL() const;
  // Whether the document shown may use the application's URL schemes.
  bool mayUseAppSchemes() const;
  // The last picture of the document the engine delivered (null before
  // one).
  ImagePtr snapshot() const;
  // How many pictures' states the document keeps for taps (a look at its
  // memory; 0 before any document).
  int picturesKept();
  // Whether that picture shows the document as it is: no new one is to be
  // asked for or under way (true before any document).
  bool pictureIsCurrent() const;

  // A person's finger and keyboard on the page: a click at a point of the
  // document (points from its top left), and text typed into what has the
  // focus.
  bool tap(Point documentPoint) override;
  std::optional<bool> tapPicture(Point documentPoint, uint64_t mark) override;
  void tapWayBack(Point documentPoint, uint64_t mark, double patience, std::function<void(WayBack)> answer) override;
  void typeText(const std::string& text) override;
  std::optional<Rect> rectOfText(const std::string& text) override;
  std::optional<Rect> rectOfElement(const std::string& id) override;

  struct Impl;

 private:
  EngineWebPage();
  std::unique_ptr<Impl> impl_;
};

}  // namespace pf
