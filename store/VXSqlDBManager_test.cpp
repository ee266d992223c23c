/*
 * Exercises the manager against real database files: sharing of sessions by name, the default
 * name, the uncached mode and clearing. Sessions are compared by pointer, since identity is what
 * decides whether two callers share a connection and a lock. Several threads ask at once to check
 * that a first request creates a single object.
 */
#include "store/VXSqlDBManager.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <thread>

#include "platform/foundation/Files.h"
#include "platform/foundation/Folders.h"

namespace vx_sql_db_manager_test {

using Json = nlohmann::json;

// Each test uses its own manager so that cached sessions of one test never
// meet another's temporary home; shareInstance is checked on its own.
class VXSqlDBManagerTest : public testing::Test {
 protected:
  // The default name is static and outlives the fixture's manager, so a test that changes it would
  // affect the next one.
  void TearDown() override { VXSqlDBManager::setDefaultDbName("SqliteDB"); }
  VXSqlDBManager manager;
};

TEST_F(VXSqlDBManagerTest, TemplatesOfOneNameShareOneSession) {
  auto first = manager.getSqlTemplate("HQ");
  auto second = manager.getSqlTemplate("HQ");
  ASSERT_TRUE(first && second);
  EXPECT_NE(first, second);
  EXPECT_EQ(first->getSqlSession(), second->getSqlSession());
  EXPECT_EQ(first->getSqlSession(), manager.getSqlSession("HQ"));
  EXPECT_NE(first->getSqlSession(), manager.getSqlSession("Other"));

  ASSERT_TRUE(first->createDBTable("t", Json{{"a", "TEXT"}}));
  ASSERT_TRUE(second->insertTable("t", Json{{"a", "x"}}));
  // The row written through the second template is read back through the first.
  EXPECT_EQ(first->queryString("select a from t"), "x");
  EXPECT_TRUE(first->getSqlSession()->isDBOpen()) << "a shared session stays open";
  EXPECT_TRUE(pf::files::exists(pf::files::join(pf::Folders::documents(), "HQ.sqlite")));

  // Threads asking for the first time still meet on one session.
  std::vector<std::shared_ptr<VXSqlSession>> seen(8);
  std::vector<std::thread> threads;
  // Each thread takes its own copy of i and writes only its own slot of a vector sized beforehand,
  // so the results need no lock.
  for (size_t i = 0; i < seen.size(); ++i) threads.emplace_back([&, i] { seen[i] = manager.getSqlSession("Race"); });
  for (auto& thread : threads) thread.join();
  for (const auto& session : seen) EXPECT_EQ(session, seen.front());
}

TEST_F(VXSqlDBManagerTest, EmptyNamesUseTheDefault) {
  auto session = manager.getSqlSession("");
  ASSERT_TRUE(session);
  EXPECT_EQ(session->dbName(), "SqliteDB");
  EXPECT_EQ(manager.getDefaultSqlTemplate()->getSqlSession(), session);

  VXSqlDBManager::setDefaultDbName("Main");
  // A single blank counts as an empty name and follows the default just changed to "Main".
  EXPECT_EQ(manager.getSqlSession(" ")->dbName(), "Main");
  VXSqlDBManager::setDefaultDbName("");
  EXPECT_EQ(manager.getSqlSession(""), nullptr);
  EXPECT_EQ(manager.getSqlTemplate(""), nullptr);
  // A request with its own name does not need a default.
  EXPECT_TRUE(manager.getSqlTemplate("HQ"));
}

TEST_F(VXSqlDBManagerTest, WithoutTheCacheEveryCallHasItsOwnConnection) {
  manager.isUseDBCache(false);
  EXPECT_NE(manager.getSqlSession("HQ"), manager.getSqlSession("HQ"));
  auto perCall = manager.getSqlTemplate("HQ");
  EXPECT_NE(perCall->getSqlSession(), perCall->getSqlSession());

  ASSERT_TRUE(perCall->createDBTable("t", Json{{"a", "TEXT"}}));
  // An exclusive lock lasts as long as its connection: a per-call session
  // that stayed open would block the next call's write.
  ASSERT_TRUE(perCall->updateSql("PRAGMA locking_mode = EXCLUSIVE"));
  ASSERT_TRUE(perCall->insertTable("t", Json{{"a", "1"}}));
  ASSERT_TRUE(perCall->insertTable("t", Json{{"a", "2"}}));
  EXPECT_EQ(perCall->queryInt("select count(*) from t"), 2);
  // Page 2 with one row per page skips the row "1" and holds only "2".
  DBPage page = perCall->queryPage("select * from t order by a", 2, 1);
  ASSERT_EQ(page.data().size(), 1u);
  EXPECT_EQ(page.data().front().at("a"), "2");
}

TEST_F(VXSqlDBManagerTest, ClearingTheCache) {
  auto held = manager.getSqlTemplate("HQ");
  ASSERT_TRUE(held->updateSql("create table t (a)"));
  auto session = held->getSqlSession();
  EXPECT_TRUE(session->isDBOpen());

  manager.clearAllCacheDB();
  EXPECT_FALSE(session->isDBOpen());
  // The map was emptied, so this request creates and caches a second session while the template
  // keeps the first.
  EXPECT_NE(manager.getSqlSession("HQ"), session);
  EXPECT_EQ(held->queryInt("select count(*) from t"), 0) << "the holder reopens at its next statement";
  // A count of 0 is also what a session's queryInt gives when its statement fails, so this check
  // is what shows the reopening.
  EXPECT_TRUE(session->isDBOpen());

  auto cached = manager.getSqlSession("HQ");
  // Opened explicitly because creating a session does not open its file.
  ASSERT_TRUE(cached->openDB());
  manager.clearCacheDB("HQ");
  EXPECT_TRUE(cached->isDBOpen()) << "forgotten, not closed: a holder may still use it";
  // The local pointer keeps the old session alive, so the new one cannot reuse its address.
  EXPECT_NE(manager.getSqlSession("HQ"), cached);
}

TEST(VXSqlDBManagerInstanceTest, OneProcessWideManager) {
  std::shared_ptr<VXSqlDBManager> seen[4];
  std::thread threads[4];
  // The threads may all arrive before the instance exists; C++ lets one initialise a function's
  // static while the others wait.
  for (int i = 0; i < 4; ++i) threads[i] = std::thread([&, i] { seen[i] = VXSqlDBManager::shareInstance(); });
  for (auto& thread : threads) thread.join();
  for (const auto& manager : seen) EXPECT_EQ(manager, VXSqlDBManager::shareInstance());
}

}  // namespace vx_sql_db_manager_test
