/*
 * Hands a picture request to the shared loader, first giving it a disk cache path if it has none,
 * so even the first picture can use the cache.
 */
#include "info/screens/InfoWebImages.h"

#include "Classes/AppEgine/Core/Other/FileManager.h"
#include "platform/ui/WebImageLoader.h"

namespace infoscreens {

void loadWebImage(const std::shared_ptr<pf::ImageView>& view, const std::string& url) {
  pf::WebImageLoader& loader = pf::WebImageLoader::shared();
  if (!loader.hasDiskCache()) {
    loader.setDiskCachePath([](const std::string& address) { return FileManager::picturePathOfUrl(address); });
  }
  loader.setImageWithURL(view, url);
}

}  // namespace infoscreens
