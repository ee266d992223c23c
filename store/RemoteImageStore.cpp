/*
 * Looks a picture up in the memory map, then in the ImageStore table, and only then over HTTP,
 * either with a delegate told later or while the caller waits. An asynchronous reply goes from the
 * completion lambda to didFinishRequestImage or didFailRequestImage, and both take the delegate
 * out of delegates_ before calling it. Both download paths save a decoded picture in the table and
 * in memory, so later lookups need no request.
 */
#include "store/RemoteImageStore.h"

#include <algorithm>

#include "Classes/AppEgine/Core/Other/ImageHelper.h"
#include "platform/foundation/Log.h"
#include "store/ImageStore.h"

namespace {

// Returned by reference so that share() can fill the pointer and reset() can empty it.
std::shared_ptr<RemoteImageStore>& instance() {
  static std::shared_ptr<RemoteImageStore> store;
  return store;
}

// A picture only from a successful reply whose bytes decode.
pf::ImagePtr pictureOf(const pf::HttpResponse& response) {
  if (response.status < 200 || response.status > 299) return nullptr;
  return pf::Image::decode(response.body);
}

}  // namespace

std::shared_ptr<RemoteImageStore> RemoteImageStore::share() {
  auto& store = instance();
  if (!store) {
    store = std::make_shared<RemoteImageStore>();
    // ImageHelper keeps this lambda; a weak pointer stops it from keeping the store alive, and a
    // store that is gone answers null.
    std::weak_ptr<RemoteImageStore> weak = store;
    ImageHelper::setRemoteImageSource([weak](const std::string& url) -> pf::ImagePtr {
      auto s = weak.lock();
      return s ? s->remoteImageWithUrl(url) : nullptr;
    });
  }
  return store;
}

void RemoteImageStore::reset() {
  instance().reset();
  ImageHelper::setRemoteImageSource({});
}

RemoteImageStore::RemoteImageStore() = default;

RemoteImageStore::~RemoteImageStore() {
  for (auto& task : tasks_) task->cancel();
}

pf::ImagePtr RemoteImageStore::fromTable(const std::string& url) {
  auto record = ImageStore::findByUrl(url);
  // A record without a picture counts as a miss, so the URL is fetched again.
  if (!record || !record->image()) return nullptr;
  imgCache_[url] = record->image();
  return record->image();
}

void RemoteImageStore::keep(const std::string& url, const pf::ImagePtr& image) {
  auto record = ImageStore::findByUrl(url);
  // With two requests for one URL, the second reply finds the first one's record and adds no other
  // row.
  if (!record || !record->image()) {
    ImageStore fresh;
    fresh.setUrl(url);
    fresh.setImage(image);
    ObjectStore::shared().save(fresh);
  }
  imgCache_[url] = image;
}

pf::ImagePtr RemoteImageStore::getImageFromUrl(const std::string& url, std::weak_ptr<RemoteImgDelegate> delegate) {
  if (auto it = imgCache_.find(url); it != imgCache_.end() && it->second) return it->second;
  if (auto image = fromTable(url)) return image;
  // Registered before sending. With two calls for one URL the later delegate takes the entry, the
  // first reply tells it, and the second reply finds no entry.
  delegates_[url] = std::move(delegate);
  std::weak_ptr<RemoteImageStore> weak = weak_from_this();
  // The callback must find its own task, which exists only once send() has returned, so the holder
  // is filled afterwards. It is weak so that task and callback do not own each other.
  auto holder = std::make_shared<std::weak_ptr<pf::HttpTask>>();
  auto task = pf::HttpClient::shared().send(pf::HttpRequest::get(url), [weak, url, holder](const pf::HttpResult& r) {
    auto self = weak.lock();
    if (!self) return;
    auto done = holder->lock();
    // Removed before the delegate is told, so pendingRequests() no longer counts this one by then.
    std::erase_if(self->tasks_, [&](auto& t) { return t == done; });
    if (r.error) {
      self->didFailRequestImage(url, r.error->message);
    } else {
      self->didFinishRequestImage(url, r.response);
    }
  });
  *holder = task;
  tasks_.push_back(task);
  return nullptr;
}

void RemoteImageStore::didFinishRequestImage(const std::string& url, const pf::HttpResponse& response) {
  pf::ImagePtr image = pictureOf(response);
  if (!image) {
    // An error page or bytes that are no picture: the waiting delegate
    // hears of the failure instead of waiting for ever.
    didFailRequestImage(url, response.status >= 200 && response.status <= 299
                                 ? "the reply is no picture"
                                 : "HTTP status " + std::to_string(response.status));
    return;
  }
  keep(url, image);
  auto it = delegates_.find(url);
  if (it == delegates_.end()) return;
  auto delegate = it->second.lock();
  // Erased before the call, so a delegate that asks for the same URL again from inside it keeps
  // its new registration.
  delegates_.erase(it);
  if (delegate) delegate->loadSuccessWithImg(image, url);
}

void RemoteImageStore::didFailRequestImage(const std::string& url, const std::string& error) {
  pf::log("Error Download Image: " + error);
  auto it = delegates_.find(url);
  if (it == delegates_.end()) return;
  auto delegate = it->second.lock();
  delegates_.erase(it);
  if (delegate) delegate->loadFailWithErr(error, url);
}

pf::ImagePtr RemoteImageStore::remoteImageWithUrl(const std::string& url) {
  if (auto it = imgCache_.find(url); it != imgCache_.end() && it->second) return it->second;
  if (auto image = fromTable(url)) return image;
  pf::ImagePtr image = pictureOf(pf::HttpClient::shared().sendBlocking(pf::HttpRequest::get(url)).response);
  if (!image) return nullptr;
  imgCache_[url] = image;
  ImageStore record;
  record.setUrl(url);
  record.setImage(image);
  ObjectStore::shared().save(record);
  return image;
}
