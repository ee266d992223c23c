#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/net/HttpClient.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"

namespace pf {

// Loads pictures from web addresses for image views: from memory, then
// from a disk cache the application provides, then over HTTP. Only a
// reply with a 2xx status whose body decodes as a picture is kept (in
// memory and on disk) and shown; anything else gives no picture. One
// address is fetched once however many ask for it meanwhile. Completions
// come on the main run loop, never inside the call. Main thread only.
class WebImageLoader {
 public:
  // Where the pictures of addresses are kept on disk: the file of an
  // address. Without one, pictures are kept in memory only.
  using DiskCachePath = std::function<std::string(const std::string& url)>;
  using Completion = std::function<void(const ImagePtr& image)>;

  static WebImageLoader& shared();

  void setDiskCachePath(DiskCachePath pathOf) { pathOf_ = std::move(pathOf); }
  bool hasDiskCache() const { return static_cast<bool>(pathOf_); }

  // The picture of the address, or null, on the main run loop.
  void load(const std::string& url, Completion completion);
  // Shows the picture of the address in the view once it is there, unless
  // the view was given another address (or has gone) meanwhile; the view
  // keeps what it shows until then (no placeholder).
  void setImageWithURL(const std::shared_ptr<ImageView>& view, const std::string& url);
  // The picture kept in memory for the address, or null.
  ImagePtr cachedImage(const std::string& url) const;

  // Forgets the memory cache and drops running fetches without calling
  // their completions (tests start clean with it).
  void reset();

 private:
  void finish(const std::string& url, const ImagePtr& image);

  DiskCachePath pathOf_;
  std::map<std::string, ImagePtr> memory_;
  std::map<std::string, std::vector<Completion>> waiting_;
  std::map<std::string, std::shared_ptr<HttpTask>> tasks_;
  std::map<const ImageView*, std::string> wanted_;
};

}  // namespace pf
