#pragma once

#include <nlohmann/json.hpp>
#include <string>

// A native object that pages may call through "js-invoke" URLs. The
// invoker composes the operation's name from the page's name and the
// argument count ("callFunction:msgData:" for two arguments, "sendMessage:"
// for one or three and more, the bare name for none) and hands over the
// parsed argument list; the object serves only the operations it names.
class JSInvokable {
 public:
  virtual ~JSInvokable() = default;
  // False when the object has no operation of that name (the page gets the
  // error body); otherwise `result` holds the answer, null for none.
  virtual bool invokeOperation(const std::string& selector, const nlohmann::json& arguments,
                               nlohmann::json& result) = 0;
};
