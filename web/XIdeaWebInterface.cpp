/*
 * Answers calls that pages make on native objects by name. The first instance() creates the
 * registry together with the URL handler that it registers with the platform, and later calls
 * share that one registry. Screens add and remove objects in a locked table; invoke() looks the
 * object up, turns the page's method name and argument count into an operation name, runs it and
 * returns a JSON body. One lock covers the registry's creation and removal, another the table.
 */
#include "web/XIdeaWebInterface.h"

#include "platform/foundation/Json.h"
#include "platform/ui/URLSchemeRegistry.h"
#include "web/InvokeURLProtocel.h"

namespace {
std::mutex& classMutex() {
  static std::mutex m;
  return m;
}
std::shared_ptr<XIdeaWebInterface>& sharedInterface() {
  static std::shared_ptr<XIdeaWebInterface> s;
  return s;
}
}  // namespace

std::shared_ptr<XIdeaWebInterface> XIdeaWebInterface::instance() {
  std::lock_guard lock(classMutex());
  if (!sharedInterface()) {
    auto registry = std::make_shared<XIdeaWebInterface>();
    registry->handler_ = std::make_shared<InvokeURLProtocel>();
    pf::URLSchemeRegistry::instance().registerHandler(registry->handler_);
    sharedInterface() = registry;
  }
  return sharedInterface();
}

void XIdeaWebInterface::unregisterClass() {
  // The lock spans both steps, so a concurrent instance() cannot register a second handler before
  // the old one is gone.
  std::lock_guard lock(classMutex());
  if (!sharedInterface()) return;
  pf::URLSchemeRegistry::instance().unregisterHandler(sharedInterface()->handler_.get());
  sharedInterface().reset();
}

void XIdeaWebInterface::registor(const std::string& name, std::shared_ptr<JSInvokable> object) {
  std::lock_guard lock(mutex_);
  if (object) {
    interfaceObject_[name] = std::move(object);
  } else {
    interfaceObject_.erase(name);
  }
}

void XIdeaWebInterface::unregistor(const std::string& name) {
  std::lock_guard lock(mutex_);
  interfaceObject_.erase(name);
}

std::shared_ptr<JSInvokable> XIdeaWebInterface::objectNamed(const std::string& name) const {
  std::lock_guard lock(mutex_);
  auto it = interfaceObject_.find(name);
  return it == interfaceObject_.end() ? nullptr : it->second;
}

std::string XIdeaWebInterface::errorBody(const std::string& objectName, const std::string& methodName) {
  // Written by the JSON writer, so a name with quotes still gives JSON.
  return nlohmann::json{{"error", "method not found:" + objectName + "." + methodName}}.dump(
      -1, ' ', false, nlohmann::json::error_handler_t::replace);
}

// For a method "open": no argument gives "open", two give "open:msgData:", and one or three give
// "open:".
std::string XIdeaWebInterface::composeSelector(const std::string& methodName, size_t argumentCount) {
  if (argumentCount == 0) return methodName;
  if (argumentCount == 2) return methodName + ":msgData:";
  return methodName + ":";
}

std::string XIdeaWebInterface::invoke(const std::string& objectName, const std::string& methodName,
                                      std::string_view arguments) {
  // The table's lock is released once the lookup returns, so the operation may itself register or
  // remove names; the shared pointer keeps the object alive meanwhile.
  auto object = objectNamed(objectName);
  // Arguments are a JSON array; anything else counts as none.
  nlohmann::json args = pf::parseJson(arguments);
  if (args.is_discarded() || !args.is_array()) args = nlohmann::json::array();
  nlohmann::json result;
  if (!object || !object->invokeOperation(composeSelector(methodName, args.size()), args, result)) {
    return errorBody(objectName, methodName);
  }
  nlohmann::json body = nlohmann::json::object();
  if (!result.is_null()) body["result"] = std::move(result);
  return body.dump(2, ' ', false, nlohmann::json::error_handler_t::replace);
}
