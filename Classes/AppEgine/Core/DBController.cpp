/*
 * Reads and writes the version row through short-lived DBStatement objects and makes up the sample
 * lists in memory. A DBStatement opens the shared connection when built and closes it when
 * destroyed, so the version methods make no open or close call. When preparing fails, step() does
 * not return SQLITE_ROW, and the readers then behave as they do for an empty table.
 */
#include "Classes/AppEgine/Core/DBController.h"

#include <sqlite3.h>

#include <cctype>
#include <limits>
#include <random>

#include "Classes/AppEgine/Core/DBStatement.h"
#include "platform/foundation/LeadingNumber.h"
#include "platform/foundation/Log.h"

namespace {

// Column i holds version i and parameter i + 1 sets it; the loops below rely on this order in both
// statements.
constexpr const char* kSelectVersion = "SELECT version0,version1,version2,version3 FROM version";
constexpr const char* kUpdateVersion = "UPDATE version SET version0=?,version1=?,version2=?,version3=? WHERE id=1";

// The integer value of a dictionary value: a number truncated, a text by its
// leading number.
int32_t intValueOf(const nlohmann::json& value) {
  if (value.is_number()) {
    double n = value.get<double>();
    // Only NaN differs from itself. It is caught here because converting it to an integer is
    // undefined.
    if (!(n == n)) return 0;
    // Out-of-range conversion is undefined too, so the value is clamped first: 3e9 gives
    // 2147483647, while -2.9 simply truncates to -2.
    if (n >= std::numeric_limits<int32_t>::max()) return std::numeric_limits<int32_t>::max();
    if (n <= std::numeric_limits<int32_t>::min()) return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(n);
  }
  if (value.is_string()) return pf::leadingInteger<int32_t>(value.get_ref<const std::string&>());
  if (value.is_boolean()) return value.get<bool>() ? 1 : 0;
  return 0;
}

std::mt19937& randomEngine() {
  static std::mt19937 engine{std::random_device{}()};
  return engine;
}

// Both ends of the distribution are inclusive, hence `bound - 1`; `bound` must be at least 1.
// randomBelow(13) gives 0 to 12.
int randomBelow(int bound) { return std::uniform_int_distribution<int>(0, bound - 1)(randomEngine()); }

}  // namespace

// The loaders index this pool with values from 0 to 3, so it must keep at least four entries.
const std::vector<std::string>& DBController::avatarPool() {
  static const std::vector<std::string> pool = {
      "https://static.example.com/avatar/sample1.png",
      "https://static.example.com/avatar/sample2.png",
      "https://static.example.com/avatar/sample3.png",
      "https://static.example.com/avatar/sample4.png",
  };
  return pool;
}

void DBController::update() {
  nlohmann::json version = nlohmann::json::object();
  loadDBVersion(version);
}

std::string DBController::getDBVersion() {
  DBStatement statement(kSelectVersion);
  if (statement.step() != SQLITE_ROW) return "";
  return pf::format("%i.%i.%i.%i", statement.getInt32(0), statement.getInt32(1), statement.getInt32(2),
                    statement.getInt32(3));
}

void DBController::loadDBVersion(nlohmann::json& dict) {
  DBStatement statement(kSelectVersion);
  if (statement.step() != SQLITE_ROW) return;
  for (int i = 0; i < 4; ++i) dict[pf::format("version%i", i)] = statement.getInt32(i);
}

void DBController::modifyDBVersionWithString(const std::string& version) {
  DBStatement statement(kUpdateVersion);
  int index = 1;
  size_t start = 0;
  while (index <= 4) {
    // For "5.6" the dot at 1 binds 5 to parameter 1 and moves `start` to 2; no further dot is
    // found, so 6 goes to parameter 2 and the loop ends. Parameters 3 and 4 stay unbound, which
    // SQLite treats as NULL. Without a dot the count passed to substr is huge and is cut at the
    // end of the text.
    size_t dot = version.find('.', start);
    statement.bindInt32(pf::leadingInteger<int32_t>(std::string_view(version).substr(start, dot - start)), index++);
    if (dot == std::string::npos) break;
    start = dot + 1;
  }
  statement.step();
}

void DBController::modifyDBVersionWithDictionary(const nlohmann::json& dict) {
  DBStatement statement(kUpdateVersion);
  for (int i = 0; i < 4; ++i) {
    std::string key = pf::format("version%i", i);
    // The check must precede dict[key], since a const json object may not be indexed by an absent
    // key. A value that is no object binds nothing, so all four columns become NULL.
    if (!dict.is_object() || !dict.contains(key)) break;
    statement.bindInt32(intValueOf(dict[key]), i + 1);
  }
  statement.step();
}

void DBController::loadChats(std::vector<ChatsItem>& chats) {
  for (int i = 1; i <= 8; ++i) {
    ChatsItem item;
    item.userID = static_cast<uint64_t>(i + 9);
    item.userName = pf::format("好友%i", i);
    // Neighbouring ranges overlap: the first chat gets 0 to 12, the second 10 to 22.
    item.latestMsg = pf::format("最新消息 %i", 10 * (i - 1) + randomBelow(13));
    item.avatarUrl = avatarPool()[static_cast<size_t>(randomBelow(4))];
    chats.push_back(std::move(item));
  }
}

void DBController::loadContacts(std::vector<UserInfo>& contacts) {
  for (int i = 0; i < 5; ++i) {
    UserInfo user;
    user.userID = static_cast<uint64_t>(i + 10);
    user.userName = pf::format("好友%i", i + 10);
    // The fifth contact wraps round to the first avatar.
    user.avatarUrl = avatarPool()[static_cast<size_t>(i % 4)];
    contacts.push_back(std::move(user));
  }
}

std::string DBController::getUserNameOf(uint64_t userID) {
  return pf::format("好友%llu", static_cast<unsigned long long>(userID));
}
