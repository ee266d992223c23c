/*
 * Runs the SQLite session against real files and checks what it reads back. Most cases share a
 * fixture that creates one table before the test body starts; the two rebuild cases prepare a file
 * first and open their own sessions on it. Writes go in as raw SQL, through the statement builders
 * or as a batch, and come back as text through the session's query calls. The transaction cases
 * rest on the session's lock being held from begin to commit or rollback. Rebuild hooks and the
 * bundle folder outlive a session, so the cases that set them put them back before they end.
 */
#include "store/VXSqlSession.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <chrono>
#include <future>
#include <latch>
#include <stdexcept>
#include <thread>

#include "platform/foundation/Files.h"
#include "platform/foundation/Folders.h"
#include "platform/foundation/Log.h"

namespace vx_sql_session_test {

using Json = nlohmann::json;

// A session on a real file in the test's temporary home, with a favourites
// table shaped like the quote database's.
class VXSqlSessionTest : public testing::Test {
 protected:
  // This first statement also opens the file. The table is created without "if not exists", so a
  // file left over from another test would fail here. The key columns carry no NOT NULL, and
  // SQLite accepts NULL in such a key, which the missing-argument case needs.
  void SetUp() override {
    ASSERT_TRUE(
        session.updateSql("create table fav (stkCode TEXT, stkName TEXT, market TEXT, curPri TEXT, "
                          "primary key (market, stkCode))"));
  }
  // The table name is spliced into the text because SQL cannot bind an identifier, so pass literal
  // names only. A failed query also counts as 0, so a zero does not prove that the table exists.
  int32_t count(const std::string& table = "fav") { return session.queryInt("select count(*) from " + table); }

  // Built anew for each test, as GoogleTest makes one fixture object per test.
  VXSqlSession session{"Test"};
};

TEST_F(VXSqlSessionTest, RowsAreTextsUnderLowerCaseKeysWithNullAsEmpty) {
  // The literal NULL fills stkName, so the three arguments land in stkCode, market and curPri.
  ASSERT_TRUE(session.updateSql("insert into fav values (?, NULL, ?, ?)", {"600000", "SH", " \n"}));
  // The number goes into a TEXT column, whose affinity stores it as the text "10.5".
  ASSERT_TRUE(session.updateSql("insert into fav (stkCode, market, curPri) values (?, 'SZ', 10.5)", {"000001"}));

  // Sorting by market puts SH before SZ, which fixes the row order the checks below index by.
  auto rows = session.query("select * from fav order by market");
  ASSERT_TRUE(rows.has_value());
  ASSERT_EQ(rows->size(), 2u);
  const VXSqlRow& first = rows->at(0);
  EXPECT_EQ(first.at("stkcode"), "600000");
  EXPECT_EQ(first.at("stkname"), "") << "NULL reads as the empty text";
  EXPECT_EQ(first.at("curpri"), "") << "a blank value is stored as the empty text";
  EXPECT_EQ(rows->at(1).at("curpri"), "10.5");
  EXPECT_EQ(session.dbPath(), pf::files::join(pf::Folders::documents(), "Test.sqlite"));
  EXPECT_TRUE(pf::files::exists(session.dbPath()));

  EXPECT_EQ(session.queryString("select stkName from fav where market = 'SH'"), "");
  // SQLite turns the text "10.5" into an integer by its leading digits, hence 10.
  EXPECT_EQ(session.queryInt("select curPri from fav where market = ?", {"SZ"}), 10);
  // The alias, not the column's own name, decides the key: "Code" comes back as "code".
  auto map = session.queryMap("select stkCode AS Code, market from fav order by market desc");
  ASSERT_TRUE(map.has_value());
  EXPECT_EQ(*map, (VXSqlRow{{"code", "000001"}, {"market", "SZ"}}));
}

TEST_F(VXSqlSessionTest, EmptyResults) {
  // No rows.
  EXPECT_EQ(session.query("select * from fav"), VXSqlRows{});
  // query tells "no rows" (an empty list) from "could not run" (nothing); queryMap answers nothing
  // for both.
  EXPECT_FALSE(session.queryMap("select * from fav").has_value());
  EXPECT_EQ(session.queryInt("select curPri from fav"), 0);
  EXPECT_EQ(session.queryString("select curPri from fav"), "");
  // No statement at all.
  EXPECT_FALSE(session.query(" ").has_value());
  EXPECT_FALSE(session.queryMap("").has_value());
  EXPECT_EQ(session.queryInt(""), 0);
  EXPECT_EQ(session.queryString("\n"), "");
  // Queries hide the missing statement behind an empty result, while a write has to report it as a
  // misuse.
  EXPECT_EQ(session.updateSql("").code, SQLITE_MISUSE);
  DBPage page = session.queryPage("", 1, 10);
  EXPECT_EQ(page.totalRows(), 0);
  EXPECT_TRUE(page.data().empty());
  // A statement that does not compile.
  EXPECT_FALSE(session.query("select * from nowhere").has_value());
  VXSqlStatus status = session.updateSql("insert into nowhere values (1)");
  EXPECT_EQ(status.code, SQLITE_ERROR);
  // The message must carry SQLite's own text, which names the table it did not find.
  EXPECT_NE(status.message.find("nowhere"), std::string::npos) << status.message;
}

TEST_F(VXSqlSessionTest, ArgumentsBindInOrderMissingOnesAreNull) {
  // Two arguments for four placeholders leave market and curPri NULL.
  ASSERT_TRUE(session.updateSql("insert into fav values (?, ?, ?, ?)", {"600000", "浦发银行"}));
  // The third argument has no placeholder; it is ignored and the insert still succeeds.
  ASSERT_TRUE(session.updateSql("insert into fav (stkCode, market) values (?, ?)", {"000001", "SZ", "extra"}));
  // Tested in SQL because a NULL and an empty text both read back as "".
  EXPECT_EQ(session.queryInt("select count(*) from fav where market is null and curPri is null"), 1);
  EXPECT_EQ(session.queryString("select stkName from fav where stkCode = ?", {"600000"}), "浦发银行");
  EXPECT_EQ(session.queryString("select market from fav where stkCode = ?", {"000001"}), "SZ");
}

TEST_F(VXSqlSessionTest, BuildersWriteByKeyAndRefuseWholeTableChanges) {
  ASSERT_TRUE(session.insertTable("fav", Json{{"stkCode", "600000"}, {"market", "SH"}, {"stkName", "A"}}));
  ASSERT_TRUE(session.insertTable("fav", Json{{"stkCode", "000001"}, {"market", "SZ"}, {"stkName", "B"}}));
  // Same primary key: the row is replaced.
  ASSERT_TRUE(session.insertTable("fav", Json{{"stkCode", "600000"}, {"market", "SH"}, {"stkName", "A2"}}));
  // Three inserts leave two rows, since the third has the key (SH, 600000) of the first.
  EXPECT_EQ(count(), 2);
  EXPECT_EQ(session.queryString("select stkName from fav where market = 'SH'"), "A2");

  // Columns and values pair up by position: market with SZ, stkCode with 000001. The JSON number
  // is written as the text "10.5".
  ASSERT_TRUE(session.updateTable("fav", Json{{"curPri", 10.5}}, {"market", "stkCode"}, {"SZ", "000001"}));
  EXPECT_EQ(session.queryString("select curPri from fav where market = 'SZ'"), "10.5");
  // The SH row was never given a price, so "" here shows that the update stayed within its
  // condition.
  EXPECT_EQ(session.queryString("select curPri from fav where market = 'SH'"), "");

  // Refused: these would have become "where 1 = 1".
  EXPECT_EQ(session.updateTable("fav", Json{{"curPri", "0"}}, {}, {}).code, SQLITE_MISUSE);
  // Two key columns with one value: the lists must match in length, or the change is refused
  // before any row is touched.
  EXPECT_EQ(session.updateTable("fav", Json{{"curPri", "0"}}, {"market", "stkCode"}, {"SZ"}).code, SQLITE_MISUSE);
  EXPECT_EQ(session.deleteTable("fav", {}, {}).code, SQLITE_MISUSE);
  EXPECT_EQ(session.deleteTableIdentify("fav", "", "SH").code, SQLITE_MISUSE);
  EXPECT_EQ(count(), 2);
  EXPECT_EQ(session.queryString("select curPri from fav where market = 'SZ'"), "10.5");

  ASSERT_TRUE(session.deleteTableIdentify("fav", "market", "SH"));
  EXPECT_EQ(count(), 1);
  // One row is left after the delete, so the query below needs no condition to find it.
  ASSERT_TRUE(session.updateTableIdentify("fav", Json{{"stkName", "B2"}}, "stkCode", "000001"));
  EXPECT_EQ(session.queryString("select stkName from fav"), "B2");
}

// A stock code that carries SQL travels as a bound value: stored verbatim,
// compared verbatim, and nothing it says is executed.
TEST_F(VXSqlSessionTest, InjectionThroughAStockCodeIsStoredVerbatimAndHarmless) {
  const std::string attacks[] = {
      "600000'; DROP TABLE fav; --",
      "' OR '1'='1",
      "x\"); DELETE FROM fav; --",
  };
  ASSERT_TRUE(session.insertTable("fav", Json{{"stkCode", "000001"}, {"market", "SZ"}}));
  for (const auto& code : attacks) {
    ASSERT_TRUE(session.insertTable("fav", Json{{"stkCode", code}, {"market", "SH"}, {"stkName", code}}));
  }
  // The plain row plus one for each of the three codes.
  EXPECT_EQ(count(), 4);
  for (const auto& code : attacks) {
    auto row = session.queryMap("select * from fav where stkCode = ?", {code});
    ASSERT_TRUE(row.has_value()) << code;
    EXPECT_EQ(row->at("stkcode"), code);
    EXPECT_EQ(row->at("stkname"), code);
  }
  // Deleting by the attacking code removes that one row only.
  ASSERT_TRUE(session.deleteTable("fav", {"market", "stkCode"}, {"SH", "' OR '1'='1"}));
  EXPECT_EQ(count(), 3);
  // The row with this code was just deleted, so the update matches nothing and still succeeds.
  // Were the quote executed, the condition would hold for all three remaining rows and the count
  // below would be 3.
  ASSERT_TRUE(session.updateTable("fav", Json{{"stkName", "n"}}, {"stkCode"}, {"' OR '1'='1"}));
  EXPECT_EQ(session.queryInt("select count(*) from fav where stkName = 'n'"), 0);
  // A table name cannot carry SQL either.
  EXPECT_FALSE(session.isTableExists("fav); DROP TABLE fav; --"));
  // A name that has to stand in the statement's text cannot be bound, so one that is no plain
  // identifier is refused.
  EXPECT_EQ(session.dropDBTable("fav; --").code, SQLITE_MISUSE);
  EXPECT_TRUE(session.isTableExists("fav"));
  EXPECT_EQ(count(), 3);
}

TEST_F(VXSqlSessionTest, CreateAndDropReportSqliteStatus) {
  ASSERT_TRUE(session.createDBTable("quotes", Json{{"ID", "INTEGER PRIMARY KEY AUTOINCREMENT"}, {"stkCode", "TEXT"}}));
  // Success here says only that the table exists: the different column list is not applied to it.
  EXPECT_TRUE(session.createDBTable("quotes", Json{{"other", "TEXT"}})) << "an existing table is kept";
  EXPECT_TRUE(session.isTableExists("quotes"));
  // SQLite allows one primary key per table, so the statement is well formed for the builder and
  // fails only in SQLite.
  VXSqlStatus bad = session.createDBTable("twice", Json{{"a", "INTEGER PRIMARY KEY"}, {"b", "INTEGER PRIMARY KEY"}});
  EXPECT_EQ(bad.code, SQLITE_ERROR);
  EXPECT_FALSE(bad.message.empty());
  EXPECT_FALSE(session.isTableExists("twice"));

  ASSERT_TRUE(session.dropDBTable("quotes"));
  EXPECT_FALSE(session.isTableExists("quotes"));
  EXPECT_FALSE(session.isTableExists(""));

  // A database that cannot be opened: the failure reaches the caller.
  ASSERT_TRUE(pf::files::makeDirs(pf::files::join(pf::Folders::documents(), "Blocked.sqlite")));
  // A folder now stands where the database file would be. Constructing the session opens nothing,
  // so the failure first shows at openDB.
  VXSqlSession blocked("Blocked");
  EXPECT_FALSE(blocked.openDB());
  EXPECT_EQ(blocked.createDBTable("t", Json{{"a", "TEXT"}}).code, SQLITE_CANTOPEN);
  EXPECT_EQ(blocked.dropDBTable("t").code, SQLITE_CANTOPEN);
  EXPECT_FALSE(blocked.query("select 1").has_value());
}

TEST_F(VXSqlSessionTest, PagedQueryCountsAndReadsOnePage) {
  ASSERT_TRUE(session.runInTransaction([&] {
    // Every fifth code (0, 5, 10, 15, 20) goes to SZ, which leaves 20 rows for SH. The lambda
    // answers false instead of asserting, because GoogleTest's ASSERT macros return void.
    for (int i = 0; i < 25; ++i) {
      if (!session.insertTable("fav", Json{{"stkCode", pf::format("%06d", i)}, {"market", i % 5 ? "SH" : "SZ"}})) {
        return false;
      }
    }
    return true;
  }));
  // The placeholder stands before the ORDER BY, so the count, which drops that clause, still takes
  // the same argument.
  const std::string sql = "select stkCode from fav where market = ? ORDER BY stkCode desc";

  // 20 rows at 8 a page make 3 pages. Page one holds 24 to 21 and 19 to 16, as 20 and 15 belong to
  // SZ, so page two starts at 14.
  DBPage page = session.queryPage(sql, {"SH"}, 2, 8);
  EXPECT_EQ(page.totalRows(), 20);
  EXPECT_EQ(page.totalPages(), 3);
  ASSERT_EQ(page.data().size(), 8u);
  EXPECT_EQ(page.data().front().at("stkcode"), "000014") << "ordered, second page";

  // Two full pages take 16 of the 20 rows, leaving 4.
  DBPage last = session.queryPage(sql, {"SH"}, 3, 8);
  EXPECT_EQ(last.data().size(), 4u);
  // A page past the end keeps the total and has no rows.
  DBPage beyond = session.queryPage(sql, {"SH"}, 4, 8);
  EXPECT_EQ(beyond.totalRows(), 20);
  EXPECT_TRUE(beyond.data().empty());
  // Zero for the page and for its size falls back to page 1 with 10 rows.
  DBPage defaults = session.queryPage("select * from fav", 0, 0);
  EXPECT_EQ(defaults.currentPage(), 1);
  EXPECT_EQ(defaults.data().size(), 10u);

  // The start index counts from 0, so 3 skips codes 000000 to 000002.
  auto rows = session.queryStartIndexRows("select stkCode from fav order by stkCode", 3, 2);
  ASSERT_TRUE(rows.has_value());
  EXPECT_EQ(*rows, (VXSqlRows{{{"stkcode", "000003"}}, {{"stkcode", "000004"}}}));
  EXPECT_EQ(session.queryRows("select * from fav", 4)->size(), 4u);
}

TEST_F(VXSqlSessionTest, BatchWritesPrepareOnceAndStopAtTheFirstFailure) {
  const std::string insert = "insert into fav (stkCode, market, stkName) values (?, ?, ?)";
  ASSERT_TRUE(session.updateSqlBatch(insert, {{"600000", "SH", "A"}, {"000001", "SZ"}, {"00700", "HK", "C"}}));
  EXPECT_EQ(count(), 3);
  // A statement that is reset keeps its bindings in SQLite, so the short second row would inherit
  // the "A" of the first unless they are cleared.
  EXPECT_EQ(session.queryInt("select count(*) from fav where stkName is null"), 1) << "missing arguments are NULL";

  // The second row repeats a key of the first: reported, and in a
  // transaction nothing of the batch stays.
  ASSERT_TRUE(session.updateSql("create table once (code TEXT PRIMARY KEY)"));
  // Kept outside the lambda because the transaction reports a status of its own, not that of the
  // failed batch.
  VXSqlStatus failed;
  EXPECT_FALSE(session.runInTransaction([&] {
    failed = session.updateSqlBatch("insert into once values (?)", {{"a"}, {"a"}, {"b"}});
    return failed.ok();
  }));
  EXPECT_EQ(failed.code, SQLITE_CONSTRAINT);
  // The first "a" had already been inserted when the second failed; the rollback takes it out.
  EXPECT_EQ(count("once"), 0);
  EXPECT_EQ(session.updateSqlBatch(" ", {{"a"}}).code, SQLITE_MISUSE);
}

TEST_F(VXSqlSessionTest, TransactionsRollBackOnFailure) {
  ASSERT_TRUE(session.insertTable("fav", Json{{"stkCode", "1"}, {"market", "SH"}}));

  // The second insert breaks a constraint: the work gives up, nothing stays.
  ASSERT_TRUE(session.updateSql("create table strict (code TEXT NOT NULL)"));
  VXSqlStatus status = session.runInTransaction([&] {
    return session.insertTable("fav", Json{{"stkCode", "2"}, {"market", "SH"}}).ok() &&
           session.updateSql("insert into strict values (NULL)").ok();
  });
  // Work that answers false is reported as an abort, whatever error made it give up.
  EXPECT_EQ(status.code, SQLITE_ABORT);
  EXPECT_EQ(count(), 1);

  // An exception rolls back too and goes on to the caller.
  EXPECT_THROW(session.runInTransaction([&]() -> bool {
    session.insertTable("fav", Json{{"stkCode", "3"}, {"market", "SH"}});
    // The lambda has no return statement, so its bool result type is spelled out above.
    throw std::runtime_error("stop");
  }),
               std::runtime_error);
  EXPECT_EQ(count(), 1);

  // By hand: begin, write, roll back.
  ASSERT_TRUE(session.beginTrans());
  // Runs on the thread that holds the transaction; the lock is recursive, so it does not block
  // itself.
  ASSERT_TRUE(session.insertTable("fav", Json{{"stkCode", "4"}, {"market", "SH"}}));
  ASSERT_TRUE(session.rollbackTrans());
  EXPECT_EQ(count(), 1);
  EXPECT_EQ(session.commitTrans().code, SQLITE_MISUSE) << "no transaction is open";
  EXPECT_EQ(session.rollbackTrans().code, SQLITE_MISUSE);

  ASSERT_TRUE(session.beginTrans());
  ASSERT_TRUE(session.insertTable("fav", Json{{"stkCode", "5"}, {"market", "SH"}}));
  ASSERT_TRUE(session.commitTrans());
  EXPECT_EQ(count(), 2);
}

// Another thread's statement waits for the transaction to end instead of
// joining it, so a rollback never takes that thread's write with it.
TEST_F(VXSqlSessionTest, OtherThreadsStayOutOfAnOpenTransaction) {
  ASSERT_TRUE(session.beginTrans());
  ASSERT_TRUE(session.insertTable("fav", Json{{"stkCode", "mine"}, {"market", "SH"}}));
  std::latch started(1);
  // Forced onto its own thread: a deferred task would run only at get, and the wait below would
  // not report a timeout.
  auto theirs = std::async(std::launch::async, [&] {
    started.count_down();
    return session.insertTable("fav", Json{{"stkCode", "theirs"}, {"market", "SH"}}).ok();
  });
  // Ensures the thread is running, so that the 300 ms below are not spent waiting for it to start.
  started.wait();
  // Without the session's lock the write lands in the open transaction at
  // once (and the rollback below takes it along).
  EXPECT_EQ(theirs.wait_for(std::chrono::milliseconds(300)), std::future_status::timeout)
      << "another thread wrote inside the open transaction";
  // Must come before get: the other insert waits for the lock this thread holds, so the reverse
  // order would hang.
  ASSERT_TRUE(session.rollbackTrans());
  EXPECT_TRUE(theirs.get());
  EXPECT_EQ(session.queryString("select group_concat(stkCode) from fav"), "theirs");
}

TEST_F(VXSqlSessionTest, ConcurrentWritersOnOneSessionAreSerialised) {
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t) {
    threads.emplace_back([this, t] {
      for (int i = 0; i < 25; ++i) {
        // The market is the thread's number, so equal codes from different threads do not replace
        // each other: 4 times 25 gives 100 rows.
        session.insertTable("fav", Json{{"stkCode", std::to_string(i)}, {"market", std::to_string(t)}});
        session.queryInt("select count(*) from fav");
      }
    });
  }
  for (auto& thread : threads) thread.join();
  EXPECT_EQ(count(), 100);
}

TEST_F(VXSqlSessionTest, ConnectionSettings) {
  // Both settings belong to the connection, not to the file, so they are read through the session
  // itself. The timeout is in milliseconds.
  EXPECT_EQ(session.queryInt("PRAGMA busy_timeout"), 5000) << "a second connection waits for locks";
  EXPECT_EQ(session.queryInt("PRAGMA temp_store"), 2);
}

TEST_F(VXSqlSessionTest, CloseReopenAndDrop) {
  ASSERT_TRUE(session.insertTable("fav", Json{{"stkCode", "1"}, {"market", "SH"}}));
  EXPECT_TRUE(session.isDBOpen());
  EXPECT_TRUE(session.closeDB());
  EXPECT_FALSE(session.isDBOpen());
  EXPECT_EQ(count(), 1) << "the next statement reopens the file";

  EXPECT_TRUE(session.dropDB());
  EXPECT_FALSE(pf::files::exists(session.dbPath()));
  EXPECT_FALSE(session.dropDB()) << "no file to drop";
  // This lookup opens the session again, which creates the file anew without the old table.
  EXPECT_FALSE(session.isTableExists("fav")) << "a new, empty file";

  // A blank name counts as empty and gets the default.
  VXSqlSession unnamed(" ");
  EXPECT_EQ(unnamed.dbName(), "SqliteDB");
  EXPECT_TRUE(unnamed.updateSql("create table t (a)"));
  EXPECT_TRUE(pf::files::exists(pf::files::join(pf::Folders::documents(), "SqliteDB.sqlite")));
}

// A damaged file is replaced, then its database's hook runs on the new file
// before the statement that found the damage goes on: what it puts right is
// there for that very statement.
TEST(VXSqlSessionRebuildTest, TheDatabasesHookRunsOnceOnTheNewFileBeforeTheStatementGoesOn) {
  const std::string path = pf::files::join(pf::Folders::documents(), "Hooked.sqlite");
  // 8192 equal bytes carry no SQLite header, so the file is no database.
  ASSERT_TRUE(pf::files::atomicWrite(path, std::string(8192, '\x5A')));
  int calls = 0;
  VXSqlSession::setRebuildHook("Other", [](VXSqlSession&) { FAIL() << "another database's hook"; });
  // The hook must be set before the first statement, which is what opens the file and finds the
  // damage.
  VXSqlSession::setRebuildHook("Hooked", [&calls](VXSqlSession& rebuilt) {
    ++calls;
    EXPECT_EQ(rebuilt.dbName(), "Hooked");
    // Runs while the opening statement still holds the session's lock, which works because the
    // lock is recursive and the thread is the same.
    EXPECT_TRUE(rebuilt.updateSql("create table kept (what TEXT)"));
    EXPECT_TRUE(rebuilt.updateSql("insert into kept values ('restored')"));
  });
  {
    VXSqlSession session("Hooked");
    // One call opens the file, replaces it, runs the hook and then reads the row the hook wrote.
    EXPECT_EQ(session.queryString("select what from kept"), "restored");
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(pf::files::exists(path + ".corrupt"));
  }
  VXSqlSession again("Hooked");  // a sound file: no hook
  EXPECT_EQ(again.queryInt("select count(*) from kept"), 1);
  EXPECT_EQ(calls, 1);
  // The hook refers to the local counter, so it must not outlive this test.
  VXSqlSession::clearRebuildHooks();
}

// A database the bundle seeds began as a copy of the seed, so an empty file
// of it has lost what it held and is rebuilt like a damaged one (with no
// byte to keep, nothing is put aside); an empty file of a database without
// a seed, or one SQLite creates, is new.
TEST(VXSqlSessionRebuildTest, AnEmptyFileOfASeededDatabaseIsDamaged) {
  // Remembered so that the last line can put it back for later tests.
  const std::string bundle = pf::Folders::bundle();
  const std::string ownBundle = pf::files::join(pf::Folders::tmp(), "seeds");
  ASSERT_TRUE(pf::files::makeDirs(ownBundle));
  {
    sqlite3* raw = nullptr;
    ASSERT_EQ(sqlite3_open(pf::files::join(ownBundle, "Seeded.sqlite").c_str(), &raw), SQLITE_OK);
    // Closes the seed at the end of this block, before the folder becomes the bundle and the file
    // is copied from.
    std::unique_ptr<sqlite3, int (*)(sqlite3*)> seed(raw, &sqlite3_close);
    ASSERT_EQ(sqlite3_exec(raw, "create table seeded (what TEXT); insert into seeded values ('seed')", nullptr, nullptr,
                           nullptr),
              SQLITE_OK);
  }
  pf::Folders::setBundle(ownBundle);
  // One start condition and its outcome: whether a file of no bytes is in place, and whether
  // opening must bring in the seed and run the hook.
  struct Case {
    const char* name;
    bool emptyFileThere;
    bool rebuilt;
  };
  const Case cases[] = {
      {"Seeded", true, true},
      {"Seeded", false, false},  // no file: SQLite makes a new one (the start-up copies the seed)
      {"Unseeded", true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.name) + (c.emptyFileThere ? " empty file" : " no file"));
    const std::string path = pf::files::join(pf::Folders::documents(), std::string(c.name) + ".sqlite");
    // The first two cases share a name, so the file of the first would otherwise be found by the
    // second.
    for (const char* suffix : {"", ".corrupt"}) pf::files::remove(path + suffix);
    if (c.emptyFileThere) {
      ASSERT_TRUE(pf::files::atomicWrite(path, ""));
    }
    int hooked = 0;
    VXSqlSession::setRebuildHook(c.name, [&hooked](VXSqlSession&) { ++hooked; });
    {
      VXSqlSession session(c.name);
      EXPECT_EQ(session.isTableExists("seeded"), c.rebuilt);
      // Without a rebuild the table is missing, the query fails, and a failed query reads as "".
      EXPECT_EQ(session.queryString("select what from seeded"), c.rebuilt ? "seed" : "");
      EXPECT_TRUE(session.updateSql("create table if not exists mine (a)"));
    }
    EXPECT_EQ(hooked, c.rebuilt ? 1 : 0);
    EXPECT_FALSE(pf::files::exists(path + ".corrupt"));
    // If this opening rebuilt the file again, "mine" would be gone and the hook count would rise.
    VXSqlSession again(c.name);  // a file that holds a table now is sound
    EXPECT_TRUE(again.isTableExists("mine"));
    EXPECT_EQ(hooked, c.rebuilt ? 1 : 0);
    // Each hook refers to the counter of its own loop pass, so it is removed before that counter
    // goes.
    VXSqlSession::clearRebuildHooks();
  }
  pf::Folders::setBundle(bundle);
}

}  // namespace vx_sql_session_test
