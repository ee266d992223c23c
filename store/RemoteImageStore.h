#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/net/HttpClient.h"
#include "platform/ui/Image.h"
#include "store/RemoteImgDelegate.h"

// Pictures by URL with two cache levels: memory, then the ImageStore table;
// a URL missing from both is fetched, and the one delegate waiting for it
// is told. Only a 2xx reply that decodes counts as a picture; anything
// else is a failure. Main thread only (replies arrive on the run loop).
class RemoteImageStore : public std::enable_shared_from_this<RemoteImageStore> {
 public:
  // The one store, made on first use; it answers ImageHelper's remote
  // pictures from then on.
  static std::shared_ptr<RemoteImageStore> share();
  // Tests: the next share() makes a fresh store.
  static void reset();

  RemoteImageStore();
  // Cancels the requests still running.
  ~RemoteImageStore();

  // The picture when memory or the table has it; else null, with a request
  // started and the delegate (held weakly) registered for the URL in place
  // of an earlier one.
  pf::ImagePtr getImageFromUrl(const std::string& url, std::weak_ptr<RemoteImgDelegate> delegate);
  void didFinishRequestImage(const std::string& url, const pf::HttpResponse& response);
  void didFailRequestImage(const std::string& url, const std::string& error);
  void clearCache() { imgCache_.clear(); }

  // Memory, the table, then a download made while waiting; the picture is
  // kept in both levels.
  pf::ImagePtr remoteImageWithUrl(const std::string& url);

  const std::map<std::string, pf::ImagePtr>& imgCache() const { return imgCache_; }
  void setImgCache(std::map<std::string, pf::ImagePtr> cache) { imgCache_ = std::move(cache); }
  size_t pendingRequests() const { return tasks_.size(); }

 private:
  pf::ImagePtr fromTable(const std::string& url);
  void keep(const std::string& url, const pf::ImagePtr& image);

  std::map<std::string, pf::ImagePtr> imgCache_;
  std::map<std::string, std::weak_ptr<RemoteImgDelegate>> delegates_;
  std::vector<std::shared_ptr<pf::HttpTask>> tasks_;
};
