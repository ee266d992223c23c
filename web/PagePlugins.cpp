/*
 * Answers calls that pages make to the native side. A call's data text is parsed by params into
 * named values, and text and value then read these with a fixed result for a missing key. Work on
 * screens and opened URLs is posted to the main run loop while the plug-in answers null at once,
 * so that null does not say the work is done. Page state goes through StorageUtil, either as an
 * item of its own or as an entry of the dictionary kItem.
 */
#include "web/PagePlugins.h"

#include "Classes/AppEgine/Core/AppContextImpl.h"
#include "Classes/AppEgine/Core/Other/StringHelper.h"
#include "Classes/AppEgine/Core/Other/TradeCommonUtil.h"
#include "platform/foundation/RunLoop.h"
#include "platform/ui/Application.h"
#include "store/StorageUtil.h"
#include "web/DeviceHardwareID.h"
#include "web/ExternalJSBridge.h"
#include "web/PublicIPLookup.h"

namespace {

// The named values of the page's data text; an empty object when it holds
// none.
nlohmann::json params(const nlohmann::json& call) {
  // find on a call that is no object gives end(), so a null or list call also ends in the empty
  // object and callers need no check of their own.
  auto it = call.find("params");
  if (it == call.end() || !it->is_string()) return nlohmann::json::object();
  nlohmann::json values = TradeCommonUtil::parseJson(it->get_ref<const std::string&>());
  return values.is_object() ? values : nlohmann::json::object();
}

// A missing or null value reads as "", and a number or flag as its JSON text: 5 gives "5", true
// gives "true".
std::string text(const nlohmann::json& values, const char* key) {
  auto it = values.find(key);
  if (it == values.end() || it->is_null()) return "";
  return it->is_string() ? it->get<std::string>() : it->dump();
}

// Keeps the JSON type, unlike text. A missing key and a stored null both give null, which
// SetStoragePlugin takes as the order to remove.
nlohmann::json value(const nlohmann::json& values, const char* key) {
  auto it = values.find(key);
  return it == values.end() ? nlohmann::json() : *it;
}

// Screens change on the main thread only.
void sendOnMain(Message message) {
  // The closure owns the message, since the plug-in's local one is gone by the time the main loop
  // runs it.
  pf::RunLoop::main().post([message = std::move(message)] { AppContextImpl::instance()->sendModuleMessage(message); });
}

void openOutside(const std::string& url) {
  if (StringHelper::isEmpty(url)) return;
  pf::RunLoop::main().post([url] { pf::Application::shared().openURL(url); });
}

}  // namespace

nlohmann::json GetMacIpPlugin::callPlugin(const nlohmann::json&) {
  return PublicIPLookup::fetchBlocking() + "|" + StringHelper::getCurrentMAC();
}

nlohmann::json ReadAgreementPlugin::callPlugin(const nlohmann::json& call) {
  openOutside(text(params(call), "url"));
  return nullptr;
}

nlohmann::json HideBarPlugin::callPlugin(const nlohmann::json&) {
  Message m;
  m.MessageWithModuleName("", "", "close", "1002");
  sendOnMain(std::move(m));
  return nullptr;
}

nlohmann::json SetIsActivedPlugin::callPlugin(const nlohmann::json& call) {
  auto values = params(call);
  const std::string key = text(values, "key");
  if (key.empty()) return nullptr;  // the store refuses an empty key anyway
  StorageUtil::setItemWithKey(key, value(values, "value"));
  return nullptr;
}

nlohmann::json GetIsActivedPlugin::callPlugin(const nlohmann::json& call) {
  const std::string key = text(params(call), "key");
  if (key.empty()) return nullptr;
  return StorageUtil::getItemByKey(key);
}

nlohmann::json SwitchPagePlugin::callPlugin(const nlohmann::json&) {
  Message m;
  m.MessageWithModuleName("index", "", "", "50002");
  sendOnMain(std::move(m));
  return nullptr;
}

nlohmann::json SendMessagePlugin::callPlugin(const nlohmann::json& list) {
  // The size check comes before the indexing, as reading past the end of a const JSON list is
  // undefined.
  if (!list.is_array() || list.size() < 4) return nullptr;
  auto textOf = [](const nlohmann::json& v) {
    return v.is_string() ? v.get<std::string>() : v.is_null() ? std::string() : v.dump();
  };
  // A text as data travels as it is (the JSON helper takes only
  // dictionaries and lists).
  const nlohmann::json& data = list[3];
  const std::string message = data.is_string() ? data.get<std::string>() : TradeCommonUtil::stringify(data);
  Message m;
  // The data goes third and the id last, so the list's last two elements change places: ["a", "b",
  // "7", "x"] is sent as "a", "b", "x", "7".
  m.MessageWithModuleName(textOf(list[0]), textOf(list[1]), message, textOf(list[2]));
  sendOnMain(std::move(m));
  return nullptr;
}

nlohmann::json SetStoragePlugin::callPlugin(const nlohmann::json& call) {
  auto values = params(call);
  const std::string key = text(values, "key");
  nlohmann::json stored = StorageUtil::getItemByKey(kItem);
  // A stored item that is no object counts as empty, and the write below replaces it.
  nlohmann::json data = stored.is_object() ? stored : nlohmann::json::object();
  nlohmann::json v = value(values, "value");
  if (v.is_null()) {
    data.erase(key);
  } else {
    data[key] = std::move(v);
  }
  StorageUtil::setItemWithKey(kItem, data);
  return nullptr;
}

nlohmann::json GetStoragePlugin::callPlugin(const nlohmann::json& call) {
  const std::string key = text(params(call), "key");
  nlohmann::json stored = StorageUtil::getItemByKey(SetStoragePlugin::kItem);
  if (!stored.is_object()) return "";
  auto it = stored.find(key);
  return it == stored.end() || it->is_null() ? nlohmann::json("") : *it;
}

nlohmann::json GetHarIdPlugin::callPlugin(const nlohmann::json&) {
  auto id = DeviceHardwareID::current();
  // Without an id the method leaves before the write, so an earlier "hardID" stays.
  if (!id) return nullptr;
  StorageUtil::setItemWithKey("hardID", *id);
  return *id;
}
