/*
 * Every ask takes one path: a hit in memory or on disk posts its completion, and a miss queues it
 * in waiting_ until finish stores the picture and answers the queue in the order of asking. Image
 * views go through the same load, and wanted_ decides on arrival whether the picture still belongs
 * in the view.
 */
#include "platform/ui/WebImageLoader.h"

#include "platform/foundation/Files.h"
#include "platform/foundation/RunLoop.h"

namespace pf {

WebImageLoader& WebImageLoader::shared() {
  static WebImageLoader loader;
  return loader;
}

ImagePtr WebImageLoader::cachedImage(const std::string& url) const {
  auto it = memory_.find(url);
  return it == memory_.end() ? nullptr : it->second;
}

void WebImageLoader::load(const std::string& url, Completion completion) {
  if (ImagePtr image = cachedImage(url)) {
    RunLoop::main().post([image, completion = std::move(completion)] {
      if (completion) completion(image);
    });
    return;
  }
  if (pathOf_) {
    const std::string path = pathOf_(url);
    if (!path.empty() && files::exists(path)) {
      // A file that does not decode falls through to the fetch, whose good reply overwrites it.
      if (ImagePtr image = Image::fromFile(path)) {
        memory_[url] = image;
        RunLoop::main().post([image, completion = std::move(completion)] {
          if (completion) completion(image);
        });
        return;
      }
    }
  }
  waiting_[url].push_back(std::move(completion));
  // Queued first, so an ask that joins a running fetch is answered by it too.
  if (tasks_.count(url)) return;
  tasks_[url] = HttpClient::shared().send(HttpRequest::get(url), [this, url](const HttpResult& result) {
    ImagePtr image;
    if (result.finished() && result.response.status >= 200 && result.response.status < 300) {
      image = Image::decode(result.response.body);
      if (image && pathOf_) {
        const std::string path = pathOf_(url);
        if (!path.empty()) files::atomicWrite(path, result.response.body);
      }
    }
    finish(url, image);
  });
}

void WebImageLoader::finish(const std::string& url, const ImagePtr& image) {
  tasks_.erase(url);
  if (image) memory_[url] = image;
  auto it = waiting_.find(url);
  if (it == waiting_.end()) return;
  // The list is taken out of the map before the calls, so a completion may ask for the same
  // address again: after a failure that starts a new fetch.
  std::vector<Completion> completions = std::move(it->second);
  waiting_.erase(it);
  for (auto& completion : completions) {
    if (completion) completion(image);
  }
}

void WebImageLoader::setImageWithURL(const std::shared_ptr<ImageView>& view, const std::string& url) {
  if (!view) return;
  const ImageView* key = view.get();
  wanted_[key] = url;
  std::weak_ptr<ImageView> weak = view;
  load(url, [this, weak, key, url](const ImagePtr& image) {
    auto it = wanted_.find(key);
    // Asked for A and then B, the view has B here when A arrives, so A is dropped and B's entry
    // stays.
    if (it == wanted_.end() || it->second != url) return;
    auto v = weak.lock();
    wanted_.erase(it);
    if (v && image) v->setImage(image);
  });
}

void WebImageLoader::reset() {
  for (auto& [url, task] : tasks_) {
    if (task) task->cancel();
  }
  tasks_.clear();
  waiting_.clear();
  memory_.clear();
  wanted_.clear();
}

}  // namespace pf
