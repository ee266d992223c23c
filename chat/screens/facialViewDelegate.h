#pragma once

#include <string>

// Receives the emoticon token chosen on a keyboard, "[face:3]".
class facialViewDelegate {
 public:
  virtual ~facialViewDelegate() = default;
  virtual void selectedFacialView(const std::string& token) = 0;
};
