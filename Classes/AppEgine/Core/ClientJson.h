#pragma once

#include <memory>
#include <nlohmann/json.hpp>
#include <string>

#include "Classes/AppEgine/Core/IHttpService.h"
#include "platform/ui/AlertView.h"

// The synchronous JSON client: the calling thread waits for the reply.
// GET sends the dictionary's pairs in the query, keys and values
// percent-encoded, after a fixed first pair "1=1"; a failed load shows the
// network alert. POST sends the dictionary as JSON text in the one form
// field "jsonContent" and fails silently. A reply that is not JSON gives
// null either way.
class ClientJson : public IHttpService, public pf::AlertViewDelegate, public std::enable_shared_from_this<ClientJson> {
 public:
  static constexpr const char* kAlertTitle = "网络异常";
  static constexpr const char* kAlertMessage = "无网络或者远程服务器关闭，请联系客服人员。";
  static constexpr const char* kAlertCancel = "取消";

  // "http://<host>:<port><path>?1=1&k=v..." for the dictionary's pairs;
  // a value that is not text is written as its JSON text.
  static std::string getUrl(const Host& host, const std::string& path, const nlohmann::json& dictionary);

  nlohmann::json dictionaryFromServerByGET(const Host& host, const std::string& path,
                                           const nlohmann::json& dictionary) override;
  nlohmann::json dictionaryFromServerByPOST(const Host& host, const std::string& path,
                                            const nlohmann::json& dictionary) override;
};
