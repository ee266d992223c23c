/*
 * Looks up images through two replaceable callbacks and moves images to and from files. The
 * callbacks sit in function-local statics, one per process, so installing a new one affects later
 * lookups everywhere. Saving goes through writeImage, which picks the format from the path; saving
 * and loading by name share documentFolderPath, so a name that was saved can be loaded again.
 */
#include "Classes/AppEgine/Core/Other/ImageHelper.h"

#include <mutex>

#include "platform/foundation/Files.h"
#include "platform/foundation/Folders.h"
#include "platform/foundation/Log.h"
#include "platform/ui/ImageContext.h"

namespace {

std::mutex themeMutex;
// Built on first use, so a source can be installed even while other static objects are being
// initialised. Hold themeMutex while using the reference.
ImageHelper::ThemeImageSource& themeSource() {
  static ImageHelper::ThemeImageSource source;
  return source;
}

ImageHelper::RemoteImageSource& remoteSource() {
  static ImageHelper::RemoteImageSource source;
  return source;
}

}  // namespace

void ImageHelper::setRemoteImageSource(RemoteImageSource source) { remoteSource() = std::move(source); }

pf::ImagePtr ImageHelper::remoteImageWithUrl(const std::string& url) {
  RemoteImageSource source = remoteSource();
  // An empty std::function throws when called, hence the test.
  return source ? source(url) : nullptr;
}

void ImageHelper::setThemeImageSource(ThemeImageSource source) {
  std::lock_guard lock(themeMutex);
  themeSource() = std::move(source);
}

pf::ImagePtr ImageHelper::localImage(const std::string& name) {
  ThemeImageSource source;
  {
    // Only the copy is made under the lock. The callback runs after its release, so it may itself
    // call localImage or setThemeImageSource without a deadlock.
    std::lock_guard lock(themeMutex);
    source = themeSource();
  }
  if (source) {
    // A null answer means the theme lacks this image, and the bundle is asked instead.
    if (pf::ImagePtr themed = source(name)) return themed;
  }
  return pf::Image::named(name);
}

pf::ImagePtr ImageHelper::imageWithImageSimple(const pf::ImagePtr& image, pf::Size size) {
  if (!image || size.width <= 0 || size.height <= 0) return nullptr;
  pf::ImageContext context(size, false, 1);
  context.drawImage(image, pf::Rect{{0, 0}, size});
  return context.image();
}

bool ImageHelper::writeImage(const pf::ImagePtr& image, const std::string& path) {
  if (!image || path.empty()) return false;
  // Searching for the dot and the slash together finds the extension of the last component only:
  // "x.png/photo" stops at the slash and is written as JPEG.
  const size_t dot = path.find_last_of("./");
  const bool png = dot != std::string::npos && path[dot] == '.' && path.compare(dot + 1, std::string::npos, "png") == 0;
  const std::string data = png ? image->pngData() : image->jpegData(0.5f);
  // Stops before the write, so a failed encoding does not replace an existing file with an empty
  // one.
  if (data.empty()) return false;
  return pf::files::atomicWrite(path, data);
}

void ImageHelper::saveImage(const pf::ImagePtr& image, const std::string& name) {
  const bool saved = writeImage(image, pf::files::join(documentFolderPath(), name));
  // Encodes the image again just for the log; for a name not ending in ".png" the number is
  // therefore not the size of the JPEG written. No image logs a failure with length 0.
  const unsigned length = image ? static_cast<unsigned>(image->pngData().size()) : 0u;
  pf::log(saved ? pf::format("保存成功,%u", length) : pf::format("保存失败！,%u", length));
}

pf::ImagePtr ImageHelper::getImageFromDocumentByImgName(const std::string& name) {
  if (name.empty()) return nullptr;
  return pf::Image::fromFile(pf::files::join(documentFolderPath(), name));
}

std::string ImageHelper::documentFolderPath() { return pf::files::join(pf::Folders::home(), "Documents"); }
