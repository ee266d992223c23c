#pragma once

#include <string>

#include "platform/ui/Image.h"

// Told once when the picture for a URL has arrived or could not be had.
class RemoteImgDelegate {
 public:
  virtual ~RemoteImgDelegate() = default;
  virtual void loadSuccessWithImg(const pf::ImagePtr& image, const std::string& key) = 0;
  virtual void loadFailWithErr(const std::string& error, const std::string& key) = 0;
};
