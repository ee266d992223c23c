#pragma once

#include <nlohmann/json.hpp>

#include "web/HTMLBasePlugin.h"

// The page plug-ins that any web module reaches through
// "js-invoke://external:callFunction@[id, data]": each reads its named
// values from the data (a JSON text), answers a value or nothing, keeps
// page state in the user defaults, and sends module messages on the main
// run loop (it runs on the URL-loading thread).

// The public IP address and the device identifier, "ip|identifier"; waits
// for the lookup (8 s at most; "0.0.0.0" on any failure).
class GetMacIpPlugin : public HTMLBasePlugin {
 public:
  nlohmann::json callPlugin(const nlohmann::json& call) override;
};

// Opens "url" outside the application when it is not blank.
class ReadAgreementPlugin : public HTMLBasePlugin {
 public:
  nlohmann::json callPlugin(const nlohmann::json& call) override;
};

// Hides the tab bar ("close", "1002").
class HideBarPlugin : public HTMLBasePlugin {
 public:
  nlohmann::json callPlugin(const nlohmann::json& call) override;
};

// Stores "value" as the user-defaults item "key".
class SetIsActivedPlugin : public HTMLBasePlugin {
 public:
  nlohmann::json callPlugin(const nlohmann::json& call) override;
};

// The user-defaults item "key", or nothing.
class GetIsActivedPlugin : public HTMLBasePlugin {
 public:
  nlohmann::json callPlugin(const nlohmann::json& call) override;
};

// Switches to the first screen ("index", "50002").
class SwitchPagePlugin : public HTMLBasePlugin {
 public:
  nlohmann::json callPlugin(const nlohmann::json& call) override;
};

// Sends the module message of a list [module, child module, id, data]; the
// data goes as its JSON text. A list of fewer than four elements sends
// nothing.
class SendMessagePlugin : public HTMLBasePlugin {
 public:
  nlohmann::json callPlugin(const nlohmann::json& call) override;
};

// Sets "value" under "key" in the user-defaults dictionary "htmlData"
// (no value removes the key).
class SetStoragePlugin : public HTMLBasePlugin {
 public:
  static constexpr const char* kItem = "htmlData";
  nlohmann::json callPlugin(const nlohmann::json& call) override;
};

// The value under "key" in "htmlData"; "" when there is none.
class GetStoragePlugin : public HTMLBasePlugin {
 public:
  nlohmann::json callPlugin(const nlohmann::json& call) override;
};

// The device hardware id, also stored as the item "hardID"; nothing when
// none can be read.
class GetHarIdPlugin : public HTMLBasePlugin {
 public:
  nlohmann::json callPlugin(const nlohmann::json& call) override;
};
