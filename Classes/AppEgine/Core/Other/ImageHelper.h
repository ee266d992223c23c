#pragma once

#include <functional>
#include <string>

#include "platform/ui/Geometry.h"
#include "platform/ui/Image.h"

// Images by name (current theme first, then the bundle), scaling, and
// images as files in the Documents folder.
class ImageHelper {
 public:
  // The theme manager answers images of the current theme; it installs
  // itself here at start-up (an empty function: no theme).
  using ThemeImageSource = std::function<pf::ImagePtr(const std::string& name)>;
  static void setThemeImageSource(ThemeImageSource source);

  // The remote image store answers pictures by URL (memory, its table, then
  // a download); it installs itself here when it is made.
  using RemoteImageSource = std::function<pf::ImagePtr(const std::string& url)>;
  static void setRemoteImageSource(RemoteImageSource source);
  // The picture at the URL through the remote image store; nothing when
  // there is no store or no picture.
  static pf::ImagePtr remoteImageWithUrl(const std::string& url);

  // The current theme's image of that name, else the bundle image of that
  // name, else nothing.
  static pf::ImagePtr localImage(const std::string& name);
  // The image drawn into a new image of exactly that size, scale 1 (the
  // aspect ratio is not kept); nothing for no image or an empty size.
  static pf::ImagePtr imageWithImageSimple(const pf::ImagePtr& image, pf::Size size);
  // PNG when the path's extension is exactly "png", else JPEG at quality
  // 0.5, written atomically; false for no image, an empty path, no data or
  // a failed write.
  static bool writeImage(const pf::ImagePtr& image, const std::string& path);
  // Writes the image under the name into the Documents folder and logs the
  // outcome with the byte length of its PNG form.
  static void saveImage(const pf::ImagePtr& image, const std::string& name);
  // The image in the Documents folder file of that name; nothing when there
  // is none.
  static pf::ImagePtr getImageFromDocumentByImgName(const std::string& name);
  // The home folder followed by "Documents".
  static std::string documentFolderPath();
};
