#include "platform/webengine/DeferredEngineWebPage.h"

#include <algorithm>

#include "platform/foundation/Log.h"
#include "platform/foundation/RunLoop.h"
#include "platform/glib/GLibEventSource.h"
#include "platform/ui/Application.h"
#include "platform/ui/DisplayCycle.h"
#include "platform/ui/RecordingWebPage.h"
#include "platform/ui/Window.h"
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

// Once the application has ended, or its end is under way (a close cut
// the waits for the engine short), nothing starts: not the engine, not a
// page's turn (whose load would start a web process after the end).
bool ended() { return Application::shared().isTerminated() || GLibNestedWait::cutShort(); }

// How often a page held back looks again.
constexpr double kLookAgainSeconds = 0.05;

struct Pacing {
  bool asked = false;           // a turn is asked for already
  TimerRef later;               // or a look later
  std::weak_ptr<WebPage> last;  // the page that took over last
  double lastAt = 0;
  double animatedSince = -1;  // when the animations holding back began
};

Pacing& pacing() {
  static Pacing p;
  return p;
}

}  // namespace

std::shared_ptr<DeferredEngineWebPage> DeferredEngineWebPage::create() {
  std::shared_ptr<DeferredEngineWebPage> page(new DeferredEngineWebPage());
  if (state() == EngineState::Waiting || ended()) {
    waiting().push_back(page);
  } else {
    page->begin();
  }
  return page;
}

bool DeferredEngineWebPage::started() { return state() == EngineState::Started; }

void DeferredEngineWebPage::reset() {
  state() = EngineState::Waiting;
  waiting().clear();
  Pacing& p = pacing();
  if (p.later) p.later->invalidate();
  p = Pacing{};
}

bool DeferredEngineWebPage::start(std::string* why) {
  if (state() == EngineState::Waiting && ended()) {
    if (why) *why = WebEngine::kEndedReason;
    return false;
  }
  if (state() == EngineState::Waiting) {
    std::string failure;
    const bool made = WebEngine::shared(&failure) != nullptr;
    if (!made && ended()) {
      // The window was closed while the engine started: nothing started.
      if (why) *why = WebEngine::kEndedReason;
      return false;
    }
    state() = made ? EngineState::Started : EngineState::Failed;
    if (state() == EngineState::Failed) log("webengine: web pages without the engine: " + failure);
    beginNext(true);
  }
  if (state() == EngineState::Failed && why) WebEngine::shared(why);
  return state() == EngineState::Started;
}

bool DeferredEngineWebPage::holdBack() {
  if (state() != EngineState::Started) return false;  // the recording pages cost nothing
  Pacing& p = pacing();
  auto last = std::dynamic_pointer_cast<EngineWebPage>(p.last.lock());
  if (last && last->isLoading() && uptime() - p.lastAt < kFirstLoadSeconds) return true;
  auto window = Window::keyWindow();
  if (window && window->activeTouchCount() > 0) {
    p.animatedSince = -1;  // what plays once the finger lifts is counted from then
    return true;
  }
  if (window && animationsPlaying(*window)) {
    if (p.animatedSince < 0) p.animatedSince = uptime();
    return uptime() - p.animatedSince < kAnimationSeconds;
  }
  p.animatedSince = -1;
  return false;
}

void DeferredEngineWebPage::beginNext(bool atOnce) {
  Pacing& p = pacing();
  if (p.asked) return;
  if (p.later && p.later->isValid()) {
    if (!atOnce) return;
    p.later->invalidate();
  }
  const auto turn = [] {
    Pacing& p = pacing();
    p.asked = false;
    p.later.reset();
    if (ended()) return;
    auto& pages = waiting();
    std::erase_if(pages, [](const auto& page) { return page.expired(); });
    if (pages.empty()) return;
    auto next = std::find_if(pages.begin(), pages.end(), [](const auto& page) { return page.lock()->shown_; });
    if (next == pages.end()) {
      if (holdBack()) {
        beginNext(false);
        return;
      }
      next = pages.begin();
    }
    auto page = next->lock();
    pages.erase(next);
    page->begin();
    p.last = page->page_;
    p.lastAt = uptime();
    beginNext(true);
  };
  if (atOnce) {
    // Posted from a turn's task, it runs in the next turn, after that
    // turn's frame.
    p.asked = true;
    RunLoop::main().post(turn);
  } else {
    p.later = RunLoop::main().scheduleTimer(kLookAgainSeconds, false, turn);
  }
}

void DeferredEngineWebPage::begin() {
  if (page_) return;
  // The engine's page and its first load start processes of the engine:
  // none once the application ends, nor in the middle of its end.
  GLibNestedWait::startUnlessCutShort([this] {
    std::shared_ptr<WebPage> page;
    if (state() == EngineState::Started) page = EngineWebPage::create();
    if (!page) page = std::make_shared<RecordingWebPage>();
    page_ = std::move(page);
    page_->attach(host_);
    auto kept = std::move(kept_);
    kept_.clear();
    for (auto& step : kept) step(*page_);
  });
}

void DeferredEngineWebPage::attach(std::weak_ptr<WebPageHost> host) {
  host_ = host;
  if (page_) page_->attach(std::move(host));
}

void DeferredEngineWebPage::load(const WebLoad& load) {
  if (page_) {
    GLibNestedWait::startUnlessCutShort([&] { page_->load(load); });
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
  } else if (!shown_) {
    // On the window while it waits: it goes next, whatever the others do.
    shown_ = true;
    if (state() == EngineState::Started) beginNext(true);
  }
}

float DeferredEngineWebPage::contentHeight(float width) { return page_ ? page_->contentHeight(width) : 0; }

bool DeferredEngineWebPage::hasDrawn() const { return page_ && page_->hasDrawn(); }

bool DeferredEngineWebPage::drawsCurrentDocument() const {
  return page_ ? page_->drawsCurrentDocument() : kept_.empty();
}

bool DeferredEngineWebPage::tap(Point documentPoint) { return page_ && page_->tap(documentPoint); }

uint64_t DeferredEngineWebPage::pictureMark() const { return page_ ? page_->pictureMark() : 0; }

uint64_t DeferredEngineWebPage::touchPicture() { return page_ ? page_->touchPicture() : 0; }

std::optional<bool> DeferredEngineWebPage::tapPicture(Point documentPoint, uint64_t mark) {
  if (!page_) return false;
  return page_->tapPicture(documentPoint, mark);
}

void DeferredEngineWebPage::tapWayBack(Point documentPoint, uint64_t mark, double patience,
                                       std::function<void(WayBack)> answer) {
  if (!page_) return answer(WayBack::Inert);
  page_->tapWayBack(documentPoint, mark, patience, std::move(answer));
}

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
