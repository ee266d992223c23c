#pragma once

#include <string>

// Told when a link view is tapped.
class IMUrlViewDelegate {
 public:
  virtual ~IMUrlViewDelegate() = default;
  virtual void imUrlViewDelegagteGotoLink(const std::string& url) = 0;
};
