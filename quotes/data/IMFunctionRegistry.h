#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>

#include "quotes/data/IMBaseFunction.h"

// Push reply handlers by class name ("HQFunction" and the packet type). The
// shared registry holds the quote handlers from its first use.
class IMFunctionRegistry {
 public:
  using Factory = std::function<std::unique_ptr<IMBaseFunction>()>;

  static IMFunctionRegistry& shared();

  void registerFunction(const std::string& className, Factory factory);
  // A new handler, or null when no class has the name.
  std::unique_ptr<IMBaseFunction> make(const std::string& className) const;

 private:
  std::map<std::string, Factory> factories_;
};
