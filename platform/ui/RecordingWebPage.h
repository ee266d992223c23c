#pragma once

#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/ui/WebPage.h"

namespace pf {

// The platform's own page: it keeps, in order, every load and script the
// web view gives it, answers scripts from one-time results (each taken by
// the next evaluation of its script, in the order given), then a table of
// standing results (or a function, else ""), and lets a test or a demo
// act as the page: navigate to a URL, fetch one (the way a page's script
// calls "js-invoke" URLs) and read what came back.
//
// Loads finish on the next run-loop turn (start, then finish): file URLs
// (query and fragment ignored) finish when the file exists and fail with
// kFileDoesNotExist when it does not; other URLs, HTML texts and bytes
// finish (the stand-in fetches nothing from the network). failNextLoad
// makes the next load fail with the given error. A load started before
// the previous one finished stops it (the previous one reports nothing
// more).
//
// It draws the document's address or a note of its kind in a grey band,
// so snapshots show what the web view holds. Where it shows elements is
// what a test says.
class RecordingWebPage : public WebPage {
 public:
  struct Event {
    std::string kind;  // "load", "script", "navigate", "fetch", "received"
    std::string text;  // the URL, the script, or (received) the body
    friend bool operator==(const Event&, const Event&) = default;
  };
  struct Received {
    HttpRequest request;
    URLLoadResult result;
  };

  void attach(std::weak_ptr<WebPageHost> host) override { host_ = std::move(host); }
  void load(const WebLoad& load) override;
  void stopLoading() override;
  std::string evaluateScript(const std::string& script) override;
  void render(GraphicsContext& ctx, const Rect& bounds) override;
  float contentHeight(float width) override;

  // Scripted results.
  void answer(const std::string& script, std::string result) { answers_[script] = std::move(result); }
  // What a page's queue hands over once (the next evaluation of the script
  // takes it; later ones get the standing answer again).
  void answerOnce(const std::string& script, std::string result) { onceAnswers_[script].push_back(std::move(result)); }
  void setScriptHandler(std::function<std::string(const std::string&)> handler) { handler_ = std::move(handler); }
  void failNextLoad(WebError error) { failNext_ = std::move(error); }
  // Where the document shows an element (none: it has no such element).
  void setElementRect(const std::string& id, std::optional<Rect> rect);
  std::optional<Rect> rectOfElement(const std::string& id) override;

  // Acting as the page.
  void navigate(const std::string& url, NavigationType type = NavigationType::LinkClicked);
  void fetch(const std::string& url);

  const std::vector<Event>& events() const { return events_; }
  const std::vector<WebLoad>& loads() const { return loads_; }
  std::vector<std::string> scripts() const;
  const std::vector<Received>& received() const { return received_; }
  std::optional<WebLoad> currentLoad() const;
  bool isLoading() const { return pending_ != 0; }

 private:
  std::weak_ptr<WebPageHost> host_;
  std::vector<Event> events_;
  std::vector<WebLoad> loads_;
  std::vector<Received> received_;
  std::map<std::string, std::string> answers_;
  std::map<std::string, std::deque<std::string>> onceAnswers_;
  std::function<std::string(const std::string&)> handler_;
  std::optional<WebError> failNext_;
  std::map<std::string, Rect> elements_;
  uint64_t generation_ = 0;
  uint64_t pending_ = 0;
  std::shared_ptr<int> alive_ = std::make_shared<int>(0);
};

}  // namespace pf
