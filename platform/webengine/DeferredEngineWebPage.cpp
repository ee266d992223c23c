#include "platform/webengine/DeferredEngineWebPage.h"

#include <algorithm>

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
    // In steps, the pages on the screen first: making a page starts a web
    // process of the engine's and its load, which a person dragging meanwhile
    // would feel all at once.
    RunLoop::main().post(beginNext);
  }
  if (state() == EngineState::Failed && why) WebEngine::shared(why);
  return state() == EngineState::Started;
}

void DeferredEngineWebPage::beginNext() {
  auto& pages = waiting();
  pages.erase(std::remove_if(pages.begin(), pages.end(), [](const auto& weak) { return weak.expired(); }), pages.end());
  if (pages.empty()) return;
  if (state() == EngineState::Failed) {
    // The recording pages take over at once.
    auto all = std::move(pages);
    pages.clear();
    for (auto& weak : all) {
      if (auto page = weak.lock()) page->begin();
    }
    return;
  }
  auto next = std::find_if(pages.begin(), pages.end(), [](const auto& weak) {
    auto page = weak.lock();
    return page && page->wanted_;
  });
  const bool wanted = next != pages.end();
  if (!wanted) next = pages.begin();
  auto page = next->lock();
  pages.erase(next);
  if (page) page->begin();
  // A page off the screen leaves the engine a while to start it before
  // the next is made.
  if (wanted) {
    RunLoop::main().post(beginNext);
  } else {
    RunLoop::main().scheduleTimer(kBetweenPages, false, beginNext);
  }
}

void DeferredEngineWebPage::begin() {
  if (page_) return;
  std::shared_ptr<WebPage> page;
  if (state() == EngineState::Started) page = EngineWebPage::create();
  if (!page) page = std::make_shared<RecordingWebPage>();
  page_ = std::move(page);
  page_->attach(host_);
  if (visible_) page_->setVisibleRect(*visible_);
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
  if (page_) {
    page_->render(ctx, bounds);
  } else if (!wanted_) {
    // Drawn: it is on the screen, and its turn comes next.
    wanted_ = true;
    if (state() == EngineState::Started) {
      RunLoop::main().post([me = this] {
        auto& pages = waiting();
        for (auto it = pages.begin(); it != pages.end(); ++it) {
          auto page = it->lock();
          if (page.get() != me) continue;
          pages.erase(it);
          page->begin();
          return;
        }
      });
    }
  }
}

float DeferredEngineWebPage::contentHeight(float width) { return page_ ? page_->contentHeight(width) : 0; }

void DeferredEngineWebPage::setVisibleRect(const Rect& visible) {
  visible_ = visible;
  if (page_) page_->setVisibleRect(visible);
}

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
