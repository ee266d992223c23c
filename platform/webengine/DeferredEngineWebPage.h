#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/ui/WebPage.h"

namespace pf {

// A web view's page for the browser engine made before the engine has
// started, so that a window shows its first frames without waiting for it.
// Until the engine starts (start()) the page keeps, in order, what it is
// given (its host, loads and stops), draws nothing, is 0 high, takes no
// tap and answers every script with "" (as a page with no document does);
// then it makes its engine page (EngineWebPage) and hands it all that was
// kept, in order, and everything after. Where the engine cannot start, the
// platform's recording page takes its place instead. Once the application
// has ended (terminated), or its end is under way (its window's close cut
// the waits for the engine short), nothing starts any more: not the
// engine, not a waiting page's turn, not a page made then. Main thread
// only.
class DeferredEngineWebPage : public WebPage {
 public:
  // A page; once the engine has started, one that has its engine page
  // already.
  static std::shared_ptr<DeferredEngineWebPage> create();
  // Starts the engine, then gives each waiting page its engine page, one
  // at a time; false with the reason when the engine could not start.
  //
  // Making a page takes the main thread a while, and its load starts a web
  // process, which takes the machine's cores a while more: all at once,
  // they stall the window a person is already using. So a page takes over
  // in a later run-loop turn than the one before, and only once that one
  // has loaded what it was given (or had kFirstLoadSeconds), while no
  // finger is down in the key window and no animation plays there (one
  // holds the pages back for kAnimationSeconds at most). A page the window
  // draws (its web view is shown) goes first, held back by nothing.
  static bool start(std::string* why = nullptr);
  static constexpr double kFirstLoadSeconds = 2;
  static constexpr double kAnimationSeconds = 1;
  static bool started();
  // Back to an engine not started and no page waiting (tests; the engine
  // itself, once started, runs on and is used again).
  static void reset();

  // The page that shows the documents (null while the engine has not
  // started, or this page's turn has not come).
  const std::shared_ptr<WebPage>& page() const { return page_; }

  void attach(std::weak_ptr<WebPageHost> host) override;
  void load(const WebLoad& load) override;
  void stopLoading() override;
  std::string evaluateScript(const std::string& script) override;
  void render(GraphicsContext& ctx, const Rect& bounds) override;
  float contentHeight(float width) override;
  bool hasDrawn() const override;
  bool drawsCurrentDocument() const override;
  bool tap(Point documentPoint) override;
  uint64_t pictureMark() const override;
  uint64_t touchPicture() override;
  std::optional<bool> tapPicture(Point documentPoint, uint64_t mark) override;
  void tapWayBack(Point documentPoint, uint64_t mark, double patience, std::function<void(WayBack)> answer) override;
  void typeText(const std::string& text) override;
  std::optional<Rect> rectOfText(const std::string& text) override;
  std::optional<Rect> rectOfElement(const std::string& id) override;
  std::optional<Rect> wayBackRect() override;

 private:
  DeferredEngineWebPage() = default;
  // The next waiting page takes over in a later run-loop turn than this
  // one, so that the window draws a frame between two of them: in the next
  // turn (`atOnce`), or when it is due (looked at again every so often).
  static void beginNext(bool atOnce);
  // Whether the waiting pages that are not shown hold back now.
  static bool holdBack();
  // The page's turn: its engine page (or the recording page) takes over.
  void begin();

  std::weak_ptr<WebPageHost> host_;
  std::vector<std::function<void(WebPage&)>> kept_;
  bool shown_ = false;  // the window drew it while it waited
  std::shared_ptr<WebPage> page_;
};

}  // namespace pf
