#pragma once

#include <cstdint>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "Classes/AppEgine/Core/ChatsItem.h"
#include "Classes/AppEgine/Core/UserInfo.h"

// The sample database's queries: the version row (id 1 of the table
// `version`) and made-up chat and contact lists for the sample chat client.
// Each operation opens the database, runs one statement and closes it again.
class DBController {
 public:
  // Loads the version row into a dictionary that is not used further.
  static void update();
  // "v0.v1.v2.v3" of the first version row, or "" without one.
  static std::string getDBVersion();
  // Sets "version0" to "version3" to the four numbers of the first row;
  // nothing without a row.
  static void loadDBVersion(nlohmann::json& dict);
  // "1.2.3.4": the integer value of each of the first four pieces is
  // stored in the row with id 1; missing pieces store NULL.
  static void modifyDBVersionWithString(const std::string& version);
  // The values under "version0".."version3", up to the first missing key.
  static void modifyDBVersionWithDictionary(const nlohmann::json& dict);
  static void clearDB() {}

  // Appends eight sample conversations (user ids 10 to 17).
  static void loadChats(std::vector<ChatsItem>& chats);
  // Appends five sample contacts (user ids 10 to 14).
  static void loadContacts(std::vector<UserInfo>& contacts);
  static std::string getUserNameOf(uint64_t userID);

  // The four sample avatar addresses.
  static const std::vector<std::string>& avatarPool();
};
