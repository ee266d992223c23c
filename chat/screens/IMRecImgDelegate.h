#pragma once

#include <string>

// Told when the user wants to see a received image.
class IMRecImgDelegate {
 public:
  virtual ~IMRecImgDelegate() = default;
  virtual void imRecImgDelegateNeedShow(const std::string& path) = 0;
};
