/*
 * Plays the part of a web page without a browser. A load is noted at once, but its start and its
 * finish or failure reach the host from a closure posted to the main run loop, so the caller hears
 * nothing before load returns. generation_ tells the current load from one that was replaced, and
 * alive_ lets closures that outlive the page notice that it is gone. The host is held weakly and
 * locked at each use; without one, loads and navigations are only recorded.
 */
#include "platform/ui/RecordingWebPage.h"

#include <algorithm>

#include "platform/foundation/Files.h"
#include "platform/foundation/RunLoop.h"
#include "platform/net/UrlEncoding.h"
#include "platform/ui/GraphicsContext.h"
#include "platform/ui/URLComponents.h"

namespace pf {

WebPageHost::~WebPageHost() = default;
WebPage::~WebPage() = default;

namespace {

std::string describe(const WebLoad& load) {
  switch (load.kind) {
    case WebLoad::Kind::Request:
      return load.request.url;
    case WebLoad::Kind::HTML:
      return "html " + load.baseURL;
    case WebLoad::Kind::Data:
      return "data " + load.mimeType + " " + (load.request.url.empty() ? load.baseURL : load.request.url);
  }
  return "";
}

// The file a file URL names, without query and fragment, unescaped.
std::optional<std::string> filePath(const std::string& url) {
  auto parts = URLComponents::parse(url);
  // No path means the existence check in load is skipped, so a URL of another scheme cannot fail
  // for a missing file.
  if (!parts || parts->scheme != "file") return std::nullopt;
  return percentDecode(parts->path);
}

}  // namespace

void RecordingWebPage::load(const WebLoad& load) {
  loads_.push_back(load);
  events_.push_back({"load", describe(load)});
  // Each load gets its own number. If loads 1 and 2 come in the same turn, the closure of load 1
  // finds generation_ at 2 and returns without a report.
  const uint64_t generation = ++generation_;
  pending_ = generation;
  std::optional<WebError> error = std::move(failNext_);
  // A moved-from optional still counts as filled, so without the reset the following load would
  // fail too.
  failNext_.reset();
  if (!error && load.kind == WebLoad::Kind::Request) {
    if (auto path = filePath(load.request.url); path && !files::exists(*path)) {
      error = WebError{"NSURLErrorDomain", WebError::kFileDoesNotExist, "The requested file does not exist.",
                       load.request.url};
    }
  }
  std::weak_ptr<int> alive = alive_;
  RunLoop::main().post([this, alive, generation, error] {
    if (alive.expired() || generation != generation_) return;  // gone, or a newer load took over
    // Cleared before the host is called, so isLoading() is already false inside pageDidStartLoad.
    pending_ = 0;
    auto host = host_.lock();
    if (!host) return;
    host->pageDidStartLoad();
    if (error) {
      host->pageDidFailLoad(*error);
    } else {
      host->pageDidFinishLoad();
    }
  });
}

void RecordingWebPage::stopLoading() {
  // The new number makes a closure already posted return early, so a stopped load reports neither
  // finish nor failure.
  ++generation_;
  pending_ = 0;
}

std::string RecordingWebPage::evaluateScript(const std::string& script) {
  events_.push_back({"script", script});
  if (auto once = onceAnswers_.find(script); once != onceAnswers_.end() && !once->second.empty()) {
    // The one-time answers are a queue: they are taken from the front, and once it is empty the
    // standing answer applies.
    std::string result = std::move(once->second.front());
    once->second.pop_front();
    return result;
  }
  if (auto it = answers_.find(script); it != answers_.end()) return it->second;
  if (handler_) return handler_(script);
  return "";
}

void RecordingWebPage::setElementRect(const std::string& id, std::optional<Rect> rect) {
  if (rect) {
    elements_[id] = *rect;
  } else {
    elements_.erase(id);
  }
}

std::optional<Rect> RecordingWebPage::rectOfElement(const std::string& id) {
  auto it = elements_.find(id);
  if (it == elements_.end()) return std::nullopt;
  return it->second;
}

std::vector<std::string> RecordingWebPage::scripts() const {
  std::vector<std::string> out;
  for (auto& e : events_) {
    if (e.kind == "script") out.push_back(e.text);
  }
  return out;
}

std::optional<WebLoad> RecordingWebPage::currentLoad() const {
  if (loads_.empty()) return std::nullopt;
  return loads_.back();
}

void RecordingWebPage::navigate(const std::string& url, NavigationType type) {
  events_.push_back({"navigate", url});
  if (auto host = host_.lock()) host->pageNavigate(HttpRequest::get(url), type);
}

void RecordingWebPage::fetch(const std::string& url) {
  events_.push_back({"fetch", url});
  auto host = host_.lock();
  if (!host) return;
  std::weak_ptr<int> alive = alive_;
  HttpRequest request = HttpRequest::get(url);
  host->pageFetch(request, [this, alive, request](const URLLoadResult& result) {
    // The reply may come after the page is gone, so the token is checked before any member is
    // touched.
    if (alive.expired()) return;
    received_.push_back({request, result});
    events_.push_back({"received", result.ok() ? result.body : "error " + std::to_string(result.error->code)});
  });
}

float RecordingWebPage::contentHeight(float) { return 0; }

void RecordingWebPage::render(GraphicsContext& ctx, const Rect& bounds) {
  auto current = currentLoad();
  if (!current) return;
  std::string note = describe(*current);
  if (current->kind == WebLoad::Kind::HTML) note = "HTML (" + std::to_string(current->content.size()) + " bytes)";
  // A width of 320 gives a band of 300; below 20 the width stays at 0 instead of turning negative.
  Rect band{bounds.x() + 10, bounds.y() + 10, std::max(0.0f, bounds.width() - 20), 44};
  ctx.setFillColor(Color::rgb255(238, 238, 238));
  ctx.fillRect(band);
  ctx.setFillColor(Color::darkGray());
  ctx.drawText(note, band.insetBy(8, 6), Font::systemFont(12), LineBreakMode::CharWrap, TextAlignment::Left, 2);
}

}  // namespace pf
