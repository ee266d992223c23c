#include "Classes/AppEgine/Core/DBController.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <set>
#include <string>
#include <vector>

#include "Classes/AppEgine/Core/DBConnection.h"
#include "Classes/AppEgine/Core/DBStatement.h"
#include "platform/foundation/Files.h"
#include "platform/foundation/Folders.h"
#include "platform/foundation/Log.h"

namespace db_controller_test {

// The sample database copied from the bundle into the test's home.
class DBControllerTest : public testing::Test {
 protected:
  void SetUp() override {
    pf::setLogSink([this](std::string_view line) { logged.emplace_back(line); });
    ASSERT_TRUE(DBConnection::createCopyOfDatabaseIfNeeded());
  }
  // The sink captures `this`, so it has to be removed before the fixture is destroyed.
  void TearDown() override { pf::setLogSink(nullptr); }

  // runSQLMore works on the shared connection only while one is open.
  static void run(const std::string& sql) {
    auto db = DBConnection::openDatabase(DBConnection::kDatabaseName);
    DBConnection::runSQLMore(sql);
    // This empties the shared slot only; `db` still holds the handle until the function returns.
    DBConnection::closeDatabase();
  }
  static std::string path() { return pf::files::join(pf::Folders::documents(), DBConnection::kDatabaseName); }
  // Column types of the version row, to tell NULL from 0.
  static std::string versionTypes() {
    // getInt32 reads NULL as 0, so the stored types are compared instead. They are joined without
    // a separator: two numbers and two NULLs give "integerintegernullnull".
    DBStatement statement(
        "SELECT typeof(version0)||typeof(version1)||typeof(version2)||typeof(version3) "
        "FROM version WHERE id=1");
    statement.step();
    return statement.getString(0);
  }

  std::vector<std::string> logged;
};

TEST_F(DBControllerTest, CopiesTheSeedOnceAndReadsItsVersion) {
  EXPECT_TRUE(pf::files::exists(path()));
  EXPECT_EQ(DBController::getDBVersion(), "1.0.0.0");
  // A second call finds the file and copies nothing over the changes.
  DBController::modifyDBVersionWithString("1.2.3.4");
  // Had this call copied again, the version below would be back at 1.0.0.0.
  EXPECT_TRUE(DBConnection::createCopyOfDatabaseIfNeeded());
  EXPECT_EQ(DBController::getDBVersion(), "1.2.3.4");

  nlohmann::json version = nlohmann::json::object();
  DBController::loadDBVersion(version);
  EXPECT_EQ(version, (nlohmann::json{{"version0", 1}, {"version1", 2}, {"version2", 3}, {"version3", 4}}));
}

TEST_F(DBControllerTest, ModifyingTheVersion) {
  DBController::modifyDBVersionWithString("5.6");
  EXPECT_EQ(versionTypes(), "integerintegernullnull") << "pieces that are missing store NULL";
  EXPECT_EQ(DBController::getDBVersion(), "5.6.0.0");

  // Covers a leading space, trailing text, a sign and a fifth piece, which is dropped because the
  // loop ends after four.
  DBController::modifyDBVersionWithString(" 7x.-8.9.10.11");
  EXPECT_EQ(DBController::getDBVersion(), "7.-8.9.10");

  // "2" is parsed as text and 3 taken as a number. The missing version2 ends the loop, so the 9 is
  // not stored.
  DBController::modifyDBVersionWithDictionary({{"version0", "2"}, {"version1", 3}, {"version3", 9}});
  EXPECT_EQ(versionTypes(), "integerintegernullnull") << "stops at the first missing key";
  EXPECT_EQ(DBController::getDBVersion(), "2.3.0.0");
}

TEST_F(DBControllerTest, EmptyVersionTableAndFailures) {
  // The table remains but has no row, so step() gives SQLITE_DONE and `version` is left untouched.
  run("DELETE FROM version");
  EXPECT_EQ(DBController::getDBVersion(), "");
  nlohmann::json version = nlohmann::json::object();
  DBController::loadDBVersion(version);
  EXPECT_TRUE(version.empty());

  logged.clear();
  run("DELETE FROM nowhere");
  DBConnection::runSQLMore("SELECT 1");  // nothing open: logged, not run
  ASSERT_EQ(logged.size(), 2u);
  // rfind with position 0 tests for a prefix; the rest is SQLite's own wording and is not pinned
  // down.
  EXPECT_EQ(logged[0].rfind("数据库执行错误(", 0), 0u) << logged[0];
  EXPECT_EQ(logged[1], "数据库执行错误(database not open)");

  logged.clear();
  // The constructor logs the failure once. The step and the read after it add no line, hence the
  // count of one.
  DBStatement broken("SELEC nothing");
  EXPECT_NE(broken.step(), SQLITE_ROW);
  EXPECT_EQ(broken.getString(0), "");
  ASSERT_EQ(logged.size(), 1u);
  EXPECT_EQ(logged[0].rfind("Failed to prepare statement 'SELEC nothing' (", 0), 0u) << logged[0];
}

// One statement ending closes the shared connection; a statement still
// alive keeps the connection it was prepared on.
TEST_F(DBControllerTest, AStatementOutlivesTheCloseOfAnother) {
  DBStatement outer("SELECT version0 FROM version");
  { DBStatement inner("SELECT 1"); }
  // `inner` used the same connection and emptied the shared slot when it ended; `outer` can still
  // step because it holds its own reference.
  ASSERT_EQ(outer.step(), SQLITE_ROW);
  EXPECT_EQ(outer.getInt32(0), 1);
  EXPECT_EQ(outer.getInt32(7), 0) << "a column out of range reads as 0";
  EXPECT_EQ(outer.step(), SQLITE_DONE);
  EXPECT_EQ(outer.getString(0), "") << "no current row";
}

TEST_F(DBControllerTest, StatementValuesRoundTrip) {
  run("CREATE TABLE kinds (t TEXT, i INTEGER, l INTEGER, d REAL, b INTEGER, x BLOB)");
  {
    // The block ends the insert and closes its connection, so the select below reads the values
    // back through a newly opened one.
    DBStatement insert("INSERT INTO kinds VALUES (?,?,?,?,?,?)");
    insert.bindString("好友", 1);
    insert.bindInt32(-7, 2);
    // Needs more than 32 bits, so a narrowing anywhere on the way would show.
    insert.bindInt64(int64_t{1} << 40, 3);
    insert.bindDouble(2.5, 4);
    insert.bindBool(true, 5);
    // The explicit length keeps the zero byte and what follows it; a plain C string would end
    // after "a".
    insert.bindData(std::string("a\0b", 3), 6);
    EXPECT_EQ(insert.step(), SQLITE_DONE);
  }
  DBStatement select("SELECT * FROM kinds");
  ASSERT_EQ(select.step(), SQLITE_ROW);
  EXPECT_EQ(select.getString(0), "好友");
  EXPECT_EQ(select.getInt32(1), -7);
  EXPECT_EQ(select.getInt64(2), int64_t{1} << 40);
  EXPECT_EQ(select.getDouble(3), 2.5);
  EXPECT_TRUE(select.getBool(4));
  EXPECT_EQ(select.getData(5), std::string("a\0b", 3));
}

TEST(DBControllerSampleTest, SampleChatsAndContacts) {
  std::vector<UserInfo> contacts;
  DBController::loadContacts(contacts);
  ASSERT_EQ(contacts.size(), 5u);
  for (size_t i = 0; i < contacts.size(); ++i) {
    EXPECT_EQ(contacts[i].userID, i + 10);
    EXPECT_EQ(contacts[i].userName, "好友" + std::to_string(i + 10));
    EXPECT_EQ(contacts[i].avatarUrl, DBController::avatarPool()[i % 4]);
  }

  // Starts with one element to show that loadChats appends, so the samples sit at indexes 1 to 8.
  std::vector<ChatsItem> chats(1);
  DBController::loadChats(chats);
  ASSERT_EQ(chats.size(), 9u) << "appended";
  std::set<std::string> pool(DBController::avatarPool().begin(), DBController::avatarPool().end());
  for (int i = 1; i <= 8; ++i) {
    const ChatsItem& item = chats[static_cast<size_t>(i)];
    EXPECT_EQ(item.userID, static_cast<uint64_t>(i + 9));
    EXPECT_EQ(item.userName, "好友" + std::to_string(i));
    int number = std::stoi(item.latestMsg.substr(std::string("最新消息 ").size()));
    // With i = 3 the number lies between 20 and 32, both included.
    EXPECT_GE(number, 10 * (i - 1));
    EXPECT_LE(number, 10 * (i - 1) + 12);
    EXPECT_TRUE(pool.count(item.avatarUrl));
  }
  // The largest 64-bit value; formatted as signed it would come out as -1.
  EXPECT_EQ(DBController::getUserNameOf(18446744073709551615ull), "好友18446744073709551615");
}

TEST_F(DBControllerTest, SharedConnectionWaitsForLocksAndReportsAFailedCommit) {
  auto db = DBConnection::openDatabase(DBConnection::kDatabaseName);
  ASSERT_TRUE(db);
  {
    DBStatement timeout("PRAGMA busy_timeout");
    ASSERT_EQ(timeout.step(), SQLITE_ROW);
    EXPECT_EQ(timeout.getInt32(0), DBConnection::kBusyTimeoutMs) << "another connection's lock fails at once";
  }
  // The destructor of `timeout` emptied the shared slot, so it has to be filled again before
  // runSQLMore can work.
  db = DBConnection::openDatabase(DBConnection::kDatabaseName);
  // A deferred foreign key is checked at the commit, which then fails.
  DBConnection::runSQLMore(
      "PRAGMA foreign_keys=ON;"
      "CREATE TABLE parent (id INTEGER PRIMARY KEY);"
      "CREATE TABLE child (pid INTEGER REFERENCES parent(id) DEFERRABLE INITIALLY DEFERRED);");
  // Drops whatever the set-up logged, so that the count below covers only the transaction.
  logged.clear();
  DBConnection::beginTransaction();
  // No parent 7 exists, yet the insert passes because the key is deferred; the only logged line
  // comes from the commit.
  DBConnection::runSQLMore("INSERT INTO child VALUES (7)");
  EXPECT_FALSE(DBConnection::commitTransaction());
  ASSERT_EQ(logged.size(), 1u);
  EXPECT_EQ(logged[0].rfind("数据库执行错误(", 0), 0u) << logged[0];
  // The failed commit leaves the transaction open, and SQLite refuses a BEGIN inside another one.
  DBConnection::runSQLMore("ROLLBACK");

  DBConnection::beginTransaction();
  DBConnection::runSQLMore("INSERT INTO parent VALUES (7); INSERT INTO child VALUES (7)");
  EXPECT_TRUE(DBConnection::commitTransaction());
  DBConnection::closeDatabase();
}

TEST(DBConnectionTest, MissingSeedAndFailedOpen) {
  // The bundle now points at a folder without the seed, so the copy has no source. This test does
  // without the fixture, whose SetUp requires a successful copy.
  pf::Folders::setBundle(pf::Folders::tmp());
  EXPECT_FALSE(DBConnection::createCopyOfDatabaseIfNeeded());
  EXPECT_FALSE(pf::files::exists(pf::files::join(pf::Folders::documents(), DBConnection::kDatabaseName)));

  std::vector<std::string> logged;
  pf::setLogSink([&](std::string_view line) { logged.emplace_back(line); });
  // SQLite cannot open a directory as a database file, which makes the open fail. No shared
  // connection may exist at this point, or openDatabase would return that one whatever the name.
  ASSERT_TRUE(pf::files::makeDirs(pf::files::join(pf::Folders::documents(), "dir.sqlite")));
  EXPECT_EQ(DBConnection::openDatabase("dir.sqlite"), nullptr);
  // The sink refers to the local `logged` and must not outlive it.
  pf::setLogSink(nullptr);
  ASSERT_EQ(logged.size(), 1u);
  EXPECT_EQ(logged[0].rfind("数据库打开失败(", 0), 0u) << logged[0];
}

}  // namespace db_controller_test
