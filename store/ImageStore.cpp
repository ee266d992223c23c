/*
 * Maps a picture record to and from its two columns, encoding the picture on the way out and
 * decoding it on the way in.
 */
#include "store/ImageStore.h"

std::vector<PersistentObject::Column> ImageStore::columns() const {
  std::optional<std::string> png;
  // Without a picture the column is null.
  if (image_) png = image_->pngData();
  return {{"url", Kind::text, url_}, {"image", Kind::bytes, png}};
}

void ImageStore::setColumn(const std::string& name, const std::optional<std::string>& value) {
  if (name == "url") {
    url_ = value.value_or("");
  } else if (name == "image") {
    // Bytes that are no picture read as no picture.
    image_ = value && !value->empty() ? pf::Image::decode(*value) : nullptr;
  }
}

std::shared_ptr<ImageStore> ImageStore::findByUrl(const std::string& url) {
  return ObjectStore::shared().findFirst<ImageStore>("WHERE url = ?", {url});
}
