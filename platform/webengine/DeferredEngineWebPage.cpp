#include "platform/webengine/DeferredEngineWebPage.h"

#include "platform/foundation/Log.h"
#include "platform/foundation/RunLoop.h"
#include "platform/ui/RecordingWebPage.h"
#include "platform/webengine/EngineWebPage.h"
#include "platform/webengine/WebEngine.h"

namespace pf {

namespace {

enum class EngineState { Waiting, Started, Failed };

EngineState& state() {
  static EngineState s = EngineState::Waiting;
  return s;
}

// The pages made while the engine was not there yet.
std::vector<std::weak_ptr<DeferredEngineWebPage>>& waiting() {
  static std::vector<std::weak_ptr<DeferredEngineWebPage>> pages;
  return pages;
}

}  // namespace

std::shared_ptr<DeferredEngineWebPage> DeferredEngineWebPage::create() {
  std::shared_ptr<DeferredEngineWebPage> page(new DeferredEngineWebPage());
  if (state() == EngineState::Waiting) {
    waiting().push_back(page);
  } else {
    page->begin();
  }
  return page;
}

bool DeferredEngineWebPage::started() { return state() == EngineState::Started; }

bool DeferredEngineWebPage::start(std::string* why) {
  if (state() == EngineState::Waiting) {
    std::string failure;
    state() = WebEngine::shared(&failure) ? EngineState::Started : EngineState::Failed;
    if (state() == EngineState::Failed) log("webengine: web pages without the engine: " + failure);
    beginNextInALaterTurn();
  }
  if (state() == EngineState::Failed && why) WebEngine::shared(why);
  return state() == EngineState::Started;
}

void DeferredEngineWebPage::beginNextInALaterTurn() {
  // Posted from a turn's task, it runs in the next turn, after that
  // turn's frame.
  RunLoop::main().post([] {
    auto& pages = waiting();
    while (!pages.empty()) {
      auto page = pages.front().lock();
      pages.erase(pages.begin());
      if (!page) continue;
      page->begin();
      beginNextInALaterTurn();
      return;
    }
  });
}

void DeferredEngineWebPage::begin() {
  if (page_) return;
  std::shared_ptr<WebPage> page;
  if (state() == EngineState::Started) page = EngineWebPage::create();
  if (!page) page = std::make_shared<RecordingWebPage>();
  page_ = std::move(page);
  page_->attach(host_);
  auto kept = std::move(kept_);
  kept_.clear();
  for (auto& step : kept) step(*page_);
}

void DeferredEngineWebPage::attach(std::weak_ptr<WebPageHost> host) {
  host_ = host;
  if (page_) page_->attach(std::move(host));
}

void DeferredEngineWebPage::load(const WebLoad& load) {
  if (page_) {
    page_->load(load);
  } else {
    kept_.push_back([load](WebPage& page) { page.load(load); });
  }
}

void DeferredEngineWebPage::stopLoading() {
  if (page_) {
    page_->stopLoading();
  } else {
    kept_.push_back([](WebPage& page) { page.stopLoading(); });
  }
}

std::string DeferredEngineWebPage::evaluateScript(const std::string& script) {
  return page_ ? page_->evaluateScript(script) : "";
}

void DeferredEngineWebPage::render(GraphicsContext& ctx, const Rect& bounds) {
  if (page_) page_->render(ctx, bounds);
}

float DeferredEngineWebPage::contentHeight(float width) { return page_ ? page_->contentHeight(width) : 0; }

bool DeferredEngineWebPage::hasDrawn() const { return page_ && page_->hasDrawn(); }

bool DeferredEngineWebPage::tap(Point documentPoint) { return page_ && page_->tap(documentPoint); }

void DeferredEngineWebPage::typeText(const std::string& text) {
  if (page_) page_->typeText(text);
}

std::optional<Rect> DeferredEngineWebPage::rectOfText(const std::string& text) {
  return page_ ? page_->rectOfText(text) : std::nullopt;
}

std::optional<Rect> DeferredEngineWebPage::rectOfElement(const std::string& id) {
  return page_ ? page_->rectOfElement(id) : std::nullopt;
}

std::optional<Rect> DeferredEngineWebPage::wayBackRect() { return page_ ? page_->wayBackRect() : std::nullopt; }

}  // namespace pf
