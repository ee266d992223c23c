#pragma once

#include <string_view>

// The base of the sample chat client's data-source and delegate protocols.
// Every operation is optional: a screen calls one only when the receiver
// answers it, named by its selector text ("chatsVC:loadChats:"), because
// leaving an operation out changes what the screen does (no list, no
// picture and no download, no title).
class ChatClientProtocol {
 public:
  virtual ~ChatClientProtocol() = default;
  virtual bool answers(std::string_view /*selector*/) const { return false; }
};
