#pragma once

#include <cstdint>
#include <nlohmann/json.hpp>
#include <string>

// Builds the packets the push client sends and posts each one as
// "NOTIFICATION_FOR_SEND" (the bytes under "pkg", no sender) for the socket
// client. Without a connected client nothing is sent.
class IMHandleService {
 public:
  // The log-in word the push server shares with the client.
  static constexpr const char* kLoginWord = "JYHQPUSH";

  // The bytes of a packet of the type with these attributes.
  std::string prepareIMPkgWithType(int32_t type, const nlohmann::json& data);

  void sendForKeepLive();
  // Logs in with the server's session key; an empty key sends nothing.
  void doLogin(const std::string& sessionKey);
  void doCheckNet();
  // Attributes: ["0", the count N as text, the list of N stock keys
  // (market and code without a separator)].
  void doSubscribe(const nlohmann::json& attrs);
  void doCancelSubscribe();

  // The log-in answer to a session key: the first 8 hexadecimal digits of
  // MD5(key + MD5(word)), lower case.
  static std::string loginAnswer(const std::string& sessionKey);

 private:
  void send(const std::string& bytes);
};
