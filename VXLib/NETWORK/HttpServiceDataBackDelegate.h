#pragma once

#include <nlohmann/json.hpp>
#include <string>

// The back delegate of a request on the shared queue. `data` is the reply as
// asked for: a text (reply type 0), the raw bytes as a JSON binary value
// (type 1), the parsed dictionary or list (type 2), or null when the request
// failed or the reply was unusable. `name` is the request name, `userInfo`
// the caller's info dictionary. Called on the main thread, never for a
// cancelled request.
class HttpServiceDataBackDelegate {
 public:
  virtual ~HttpServiceDataBackDelegate() = default;
  virtual void httpServiceDataDidBack(const nlohmann::json& data, const std::string& name,
                                      const nlohmann::json& userInfo) = 0;
};
