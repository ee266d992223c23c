#pragma once

#include <optional>
#include <string>

#include "platform/ui/Image.h"
#include "store/ObjectStore.h"

// A remote picture kept by its URL; the picture is stored as PNG bytes.
class ImageStore : public PersistentObject {
 public:
  const std::string& url() const { return url_; }
  void setUrl(std::string url) { url_ = std::move(url); }
  const pf::ImagePtr& image() const { return image_; }
  void setImage(pf::ImagePtr image) { image_ = std::move(image); }

  std::string tableName() const override { return ObjectStore::storedName("ImageStore"); }
  std::vector<Column> columns() const override;
  void setColumn(const std::string& name, const std::optional<std::string>& value) override;

  // The first stored record for the URL (matched as a value, whatever it
  // holds), or null.
  static std::shared_ptr<ImageStore> findByUrl(const std::string& url);

 private:
  std::string url_;
  pf::ImagePtr image_;
};
