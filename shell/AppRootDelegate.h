#pragma once

#include <string>

// Something that can be asked to show a message; the application delegate
// is one, though nothing asks it.
class AppRootDelegate {
 public:
  virtual ~AppRootDelegate() = default;
  virtual void alertMsg(const std::string& message) = 0;
};
