#pragma once

#include <nlohmann/json.hpp>
#include <string>

class Host;

// A synchronous JSON client: a request to a path on a host with a
// dictionary of parameters (or null), answered by the parsed reply, or null
// when there is none.
class IHttpService {
 public:
  virtual ~IHttpService() = default;
  virtual nlohmann::json dictionaryFromServerByGET(const Host& host, const std::string& path,
                                                   const nlohmann::json& dictionary) = 0;
  virtual nlohmann::json dictionaryFromServerByPOST(const Host& host, const std::string& path,
                                                    const nlohmann::json& dictionary) = 0;
};
