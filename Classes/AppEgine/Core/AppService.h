#pragma once

// Common base of the services that AppContextImpl::queryInterface hands out;
// callers cast to the class of the number they asked for.
class AppService {
 public:
  virtual ~AppService() = default;
};
