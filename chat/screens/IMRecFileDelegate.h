#pragma once

#include <string>

// Told when the user wants to see a received file.
class IMRecFileDelegate {
 public:
  virtual ~IMRecFileDelegate() = default;
  virtual void imRecFileDelegateNeedShow(const std::string& path, const std::string& fileName) = 0;
};
