/*
 * Runs the object store against real SQLite files, through a small record class and, where the
 * stored form matters, through plain SQLite calls. The tests cover the naming rule, the table
 * layout, the life of a key from save to delete, object identity, bound criteria and the widening
 * of an old table. Most work on the shared store, while the last one opens a store on its own
 * file. Whether a test keeps or drops the returned shared_ptr matters, since the store holds
 * objects only weakly.
 */
#include "store/ObjectStore.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include "platform/foundation/Files.h"
#include "platform/foundation/Folders.h"
#include "store/PersistentRecord.h"

namespace object_store_test {

// A record with two text fields and an integer one. The tests expect its names in stored form:
// table note_record with the columns owner_id, note_text and is_pinned.
class NoteRecord : public PersistentRecord<NoteRecord> {
 public:
  static constexpr const char* kClassName = "NoteRecord";
  static const std::vector<Field>& fields() {
    static const std::vector<Field> list = {
        {"ownerId", &NoteRecord::ownerId}, {"noteText", &NoteRecord::noteText}, {"isPinned", &NoteRecord::isPinned}};
    return list;
  }
  std::string ownerId;
  std::string noteText;
  int32_t isPinned = 0;
};

// Saves a new note and hands over its only strong pointer. A caller that ignores the result leaves
// just the row, so the next find has to build the object from the database.
std::shared_ptr<NoteRecord> saved(const std::string& owner, const std::string& text, int32_t pinned = 0) {
  auto note = std::make_shared<NoteRecord>();
  note->ownerId = owner;
  note->noteText = text;
  note->isPinned = pinned;
  EXPECT_TRUE(note->save());
  return note;
}

// What SQLite itself says about a table: column name → declared type.
std::vector<std::pair<std::string, std::string>> schemaOf(const std::string& path, const std::string& table) {
  sqlite3* db = nullptr;
  std::vector<std::pair<std::string, std::string>> out;
  // A separate read-only connection, so the layout is read from the file and not from what
  // ObjectStore believes about it.
  if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
    sqlite3_stmt* st = nullptr;
    std::string sql = "PRAGMA table_info(" + table + ")";
    sqlite3_prepare_v2(db, sql.c_str(), -1, &st, nullptr);
    // st stays null when the statement cannot be prepared; the list is then empty and the
    // comparison fails instead of crashing.
    while (st && sqlite3_step(st) == SQLITE_ROW) {
      out.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(st, 1)),
                       reinterpret_cast<const char*>(sqlite3_column_text(st, 2)));
    }
    sqlite3_finalize(st);
  }
  sqlite3_close(db);
  return out;
}

TEST(ObjectStoreNames, TablesAndColumnsFollowTheNamingRule) {
  const std::pair<const char*, const char*> cases[] = {
      {"IMChartInfo", "i_m_chart_info"}, {"isOnline", "is_online"},     {"ownerId", "owner_id"},  {"x", "x"},
      {"GroupUser", "group_user"},       {"ImageStore", "image_store"}, {"fileName", "file_name"}};
  for (auto [name, stored] : cases) EXPECT_EQ(ObjectStore::storedName(name), stored) << name;

  EXPECT_EQ(ObjectStore::databaseFileName("Ju Yue"), "juyue.sqlite3");
  EXPECT_EQ(ObjectStore::shared().path(), pf::files::join(pf::Folders::documents(), "juyue.sqlite3"));
}

TEST(ObjectStoreRecords, AreRowsOfATableWithTextAndIntegerColumns) {
  auto note = std::make_shared<NoteRecord>();
  EXPECT_EQ(note->pk(), -1);
  EXPECT_FALSE(note->existsInDB());
  note->noteText = "first";
  ASSERT_TRUE(note->save());
  EXPECT_GT(note->pk(), 0);
  const int64_t pk = note->pk();

  using Schema = std::vector<std::pair<std::string, std::string>>;
  EXPECT_EQ(schemaOf(ObjectStore::shared().path(), "note_record"),
            (Schema{{"pk", "INTEGER"}, {"owner_id", "TEXT"}, {"note_text", "TEXT"}, {"is_pinned", "INTEGER"}}));

  // A second save replaces the row.
  note->isPinned = 7;
  ASSERT_TRUE(note->save());
  EXPECT_EQ(note->pk(), pk);
  // One row after two saves shows that the second did not insert. This count and the 0 below hold
  // only if the table has no notes when the test starts.
  EXPECT_EQ(ObjectStore::shared().count<NoteRecord>(), 1);

  ASSERT_TRUE(note->deleteObject());
  EXPECT_EQ(note->pk(), -1);
  EXPECT_EQ(ObjectStore::shared().count<NoteRecord>(), 0);
  EXPECT_EQ(NoteRecord::findByPK(pk), nullptr);
}

TEST(ObjectStoreRecords, ARowLoadedTwiceIsOneObjectWhileItLives) {
  auto a = saved("1", "a");
  // The result is dropped, so this note lives on only as a row, while a stays loaded.
  saved("1", "b");
  EXPECT_EQ(NoteRecord::findByPK(a->pk()), a) << "the object saved is the one found";

  // The found objects die at the end of this statement and only the key is kept, so the next find
  // builds a new object.
  const int64_t bPk = NoteRecord::findByCriteria("WHERE note_text = ?", {"b"}).at(0)->pk();
  auto once = NoteRecord::findByPK(bPk);
  auto twice = NoteRecord::findFirstByCriteria("WHERE owner_id = ? AND note_text = ?", {"1", "b"});
  EXPECT_EQ(once, twice);
  // Not saved, so only the object in memory holds this text. The next find sees it because once
  // and twice keep that object alive.
  once->noteText = "changed in memory";
  EXPECT_EQ(NoteRecord::findByPK(bPk)->noteText, "changed in memory");

  // Once nobody holds it, the row is read afresh.
  once.reset();
  // Both pointers have to go: one left over would keep the object loaded, and the find would
  // return the changed text instead of the stored "b".
  twice.reset();
  EXPECT_EQ(NoteRecord::findByPK(bPk)->noteText, "b");
}

TEST(ObjectStoreCriteria, BindEveryValueAndKeepTheOrderOfFirstSave) {
  // The owners "10" and "010" are equal as numbers but not as texts, and the apostrophe in
  // "o'clock" would break a statement that had the value written into it.
  saved("10", "ten");
  saved("010", "o'clock");
  saved("10", "ten again", 1);

  auto texts = [](const std::vector<std::shared_ptr<NoteRecord>>& notes) {
    std::vector<std::string> out;
    for (auto& n : notes) out.push_back(n->noteText);
    return out;
  };
  using Texts = std::vector<std::string>;
  EXPECT_EQ(texts(NoteRecord::findByCriteria("WHERE owner_id = ?", {"10"})), (Texts{"ten", "ten again"}));
  EXPECT_EQ(texts(NoteRecord::findByCriteria("WHERE owner_id = ?", {"010"})), (Texts{"o'clock"}))
      << "ids compare as texts";
  EXPECT_EQ(texts(NoteRecord::findByCriteria("WHERE note_text = ?", {"o'clock"})), (Texts{"o'clock"}));
  // The whole text, quotes included, is compared with owner_id and matches no owner.
  EXPECT_EQ(texts(NoteRecord::findByCriteria("WHERE owner_id = ?", {"x' OR '1'='1"})), Texts{});
  // The text "1" finds the integer 1, because SQLite converts it for a column declared INTEGER.
  EXPECT_EQ(texts(NoteRecord::findByCriteria("WHERE is_pinned = ?", {"1"})), (Texts{"ten again"}));
  EXPECT_EQ(texts(NoteRecord::findByCriteria("")), (Texts{"ten", "o'clock", "ten again"}));

  // A criteria that SQLite refuses, or values that do not fit it, find nothing.
  EXPECT_EQ(texts(NoteRecord::findByCriteria("WHERE no_such_column = ?", {"1"})), Texts{});
  // One ? and no value: the counts differ, so the query is not run at all.
  EXPECT_EQ(texts(NoteRecord::findByCriteria("WHERE owner_id = ?", {})), Texts{});
  EXPECT_EQ(NoteRecord::findFirstByCriteria("WHERE owner_id = ?", {"nobody"}), nullptr);
}

TEST(ObjectStoreRecords, ATableOfAnOlderBuildGetsTheMissingColumn) {
  const std::string path = pf::files::join(pf::Folders::documents(), "old.sqlite3");
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
  // The layout lacks is_pinned and already holds one row, so the test shows both that the column
  // is added and that old data stays.
  sqlite3_exec(db,
               "CREATE TABLE note_record (pk INTEGER PRIMARY KEY AUTOINCREMENT, owner_id TEXT, note_text TEXT);"
               "INSERT INTO note_record (owner_id, note_text) VALUES ('1', 'kept');",
               nullptr, nullptr, nullptr);
  sqlite3_close(db);

  ObjectStore store(path);
  // A local variable without a shared_ptr, so the store does not record it on saving, and all()
  // below builds both objects from their rows.
  NoteRecord note;
  note.noteText = "new";
  note.isPinned = 1;
  // The first use of the table in this store: is_pinned is added before the insert, which would
  // otherwise name an unknown column.
  ASSERT_TRUE(store.save(note));
  auto all = store.all<NoteRecord>();
  ASSERT_EQ(all.size(), 2u);
  EXPECT_EQ(all[0]->noteText, "kept");
  // The old row has NULL in the added column, which must read as 0. It comes first because its key
  // is the lower one.
  EXPECT_EQ(all[0]->isPinned, 0);
  EXPECT_EQ(all[1]->isPinned, 1);
}

}  // namespace object_store_test
