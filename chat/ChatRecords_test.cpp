/*
 * Runs the chat record classes against the real object store and the documents folder. The tests
 * save records, drop their references and look the rows up again, so that values are judged by
 * what was stored; the file tests also place small files on disk and check which of them survive.
 * Row counts and the folder listing expect each test to begin with an empty store and folder.
 */
#include <gtest/gtest.h>
#include <sqlite3.h>

#include "chat/ApplyForFriend.h"
#include "chat/ApplyForRoom.h"
#include "chat/FileRecBean.h"
#include "chat/GroupUser.h"
#include "chat/IMChartInfo.h"
#include "chat/IMGroupInfo.h"
#include "chat/OftenGroupUser.h"
#include "platform/foundation/Files.h"
#include "platform/foundation/Folders.h"

namespace chat_records_test {

// The column names SQLite reports for a table of the object store's file.
std::vector<std::string> columnsOf(const std::string& table) {
  // Opens its own read-only connection, so it sees what has reached the file and never creates
  // one. A failed open or an unknown table gives an empty list, which then fails the comparison in
  // the caller.
  sqlite3* db = nullptr;
  std::vector<std::string> out;
  if (sqlite3_open_v2(ObjectStore::shared().path().c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
    sqlite3_stmt* st = nullptr;
    // A table name cannot be bound as a parameter here, so it is joined into the text; callers
    // pass fixed names.
    std::string sql = "PRAGMA table_info(" + table + ")";
    sqlite3_prepare_v2(db, sql.c_str(), -1, &st, nullptr);
    while (st && sqlite3_step(st) == SQLITE_ROW) {
      // In a table_info row, column 1 is the name and column 2 the declared type, giving texts
      // such as "pk INTEGER".
      out.push_back(std::string(reinterpret_cast<const char*>(sqlite3_column_text(st, 1))) + " " +
                    reinterpret_cast<const char*>(sqlite3_column_text(st, 2)));
    }
    sqlite3_finalize(st);
  }
  // Also needed after a failed open, which can still leave a handle; closing null does nothing.
  sqlite3_close(db);
  return out;
}

using Texts = std::vector<std::string>;

TEST(ChatRecordTables, EachClassHasItsTableAndAColumnPerField) {
  // One blank record of each class is saved first, so that its table is there when the schema is
  // read.
  IMGroupInfo().save();
  GroupUser().save();
  IMChartInfo().save();
  FileRecBean().save();
  ApplyForFriend().save();
  ApplyForRoom().save();
  OftenGroupUser().save();
  EXPECT_EQ(pf::files::list(pf::Folders::documents()), Texts{"juyue.sqlite3"});

  const std::pair<const char*, Texts> tables[] = {
      {"i_m_group_info",
       {"pk INTEGER", "owner_id TEXT", "group_id TEXT", "group_name TEXT", "is_change INTEGER", "group_type INTEGER"}},
      {"group_user",
       {"pk INTEGER", "owner_id TEXT", "user_id TEXT", "user_name TEXT", "group_id TEXT", "user_type INTEGER",
        "is_online INTEGER", "user_face TEXT", "sex TEXT", "phone TEXT", "mobile TEXT", "email TEXT"}},
      {"i_m_chart_info",
       {"pk INTEGER", "owner_id TEXT", "source_id TEXT", "target_id TEXT", "content TEXT", "ctype TEXT",
        "send_time TEXT", "msg_type TEXT", "room_id TEXT"}},
      {"file_rec_bean",
       {"pk INTEGER", "owner_id TEXT", "source_id TEXT", "target_id TEXT", "abs_url TEXT", "file_name TEXT",
        "file_size TEXT", "target_type TEXT", "file_type TEXT", "room_id TEXT", "send_time TEXT", "down_flag TEXT"}},
      {"apply_for_friend",
       {"pk INTEGER", "source_id TEXT", "source_name TEXT", "friend_id TEXT", "content TEXT", "group_id TEXT",
        "read INTEGER", "handed INTEGER", "owner_id TEXT"}},
      {"apply_for_room",
       {"pk INTEGER", "target_id TEXT", "target_name TEXT", "room_id TEXT", "room_name TEXT", "content TEXT",
        "read INTEGER", "handed INTEGER", "owner_id TEXT"}},
      {"often_group_user", {"pk INTEGER", "owner_id TEXT", "user_id TEXT", "x INTEGER", "y INTEGER"}},
  };
  for (auto& [table, columns] : tables) EXPECT_EQ(columnsOf(table), columns) << table;
}

TEST(ChatRecordTables, AMemberKeepsEveryFieldThroughItsRow) {
  auto member = std::make_shared<GroupUser>();
  // A pk of -1 marks a record without a row; saving replaces it with a positive one.
  EXPECT_EQ(member->pk(), -1);
  member->ownerId = "10";
  member->userId = "20";
  member->userName = "O'Brien";
  member->userType = 2;
  member->isOnline = 3;
  member->userFace = "f1";
  ASSERT_TRUE(member->save());
  EXPECT_GT(member->pk(), 0);
  const int64_t pk = member->pk();
  // Were this reference kept, the lookup could hand back the same object and prove nothing about
  // the row.
  member.reset();

  // The name is bound to the placeholder, so its apostrophe cannot end an SQL text early.
  auto back = GroupUser::findFirstByCriteria("WHERE user_name = ?", {"O'Brien"});
  ASSERT_TRUE(back);
  EXPECT_EQ(back->pk(), pk);
  EXPECT_EQ(back->userType, 2);
  EXPECT_EQ(back->isOnline, 3);
  EXPECT_EQ(back->userFace, "f1");
  EXPECT_EQ(GroupUser::findByPK(pk), back) << "a row read twice is one object";
  // Owner ids compare as text; as numbers, 010 and 10 would be equal.
  EXPECT_EQ(GroupUser::findFirstByCriteria("WHERE owner_id = ?", {"010"}), nullptr) << "owner 010 is not owner 10";
}

TEST(GroupUserTexts, PresenceTypeAndServerStates) {
  // Values outside 0 to 3 have an empty text rather than a fallback label.
  const std::pair<int32_t, const char*> presence[] = {{0, "离线"}, {1, "在线"}, {2, "忙碌"},
                                                      {3, "隐身"}, {4, ""},     {-1, ""}};
  for (auto [value, text] : presence) {
    GroupUser member;
    member.isOnline = value;
    EXPECT_EQ(member.getOnlineStatus(), text) << value;
  }
  const std::pair<int32_t, const char*> types[] = {{0, "客户"}, {1, "客服"}, {2, "投资顾问"}, {3, ""}};
  for (auto [value, text] : types) {
    GroupUser member;
    member.userType = value;
    EXPECT_EQ(member.getTypeInfo(), text) << value;
  }
  // Server states -1 to 2 move up by one, and others fall to 0: 2 gives 3, but 3 gives 0, not 4.
  const std::pair<int32_t, int32_t> states[] = {{-1, 0}, {0, 1}, {1, 2}, {2, 3}, {3, 0}, {4, 0}};
  for (auto [server, local] : states) EXPECT_EQ(GroupUser::convertToLocalState(server), local) << server;
}

TEST(FileRecBeanTexts, SizeForDisplay) {
  // A unit starts only above its limit: 1536 / 1024 is 1.50KB, while exactly 1024 stays in bytes
  // and exactly 1048576 stays in KB. Texts that are no usable number, "nan" included, count as 0.
  const std::pair<const char*, const char*> cases[] = {{"2097152", "2.00MB"},
                                                       {"1536", "1.50KB"},
                                                       {"1048576", "1024.00KB"},
                                                       {"1024", "1024B"},
                                                       {"0", "0B"},
                                                       {"abc", "0B"},
                                                       {"", "0B"},
                                                       {"nan", "0B"}};
  for (auto [size, text] : cases) {
    FileRecBean file;
    file.fileSize = size;
    EXPECT_EQ(file.fileSizeDescription(), text) << size;
  }
}

// Makes a record flagged as downloaded, with a row only if store is true. It puts no file on disk;
// tests that need one write it themselves.
std::shared_ptr<FileRecBean> downloadedFile(const std::string& owner, const std::string& name, bool store) {
  auto file = std::make_shared<FileRecBean>();
  file->ownerId = owner;
  file->fileName = name;
  file->downFlag = "1";
  if (store) {
    EXPECT_TRUE(file->save());
  }
  return file;
}

TEST(FileRecBeanPaths, PlainNamesOnlyMakeAPath) {
  const std::string docs = pf::Folders::documents();
  FileRecBean fresh;
  fresh.ownerId = "u1";
  fresh.fileName = "a.png";
  EXPECT_EQ(fresh.getUserFolder(), pf::files::join(docs, "u1"));
  EXPECT_EQ(fresh.getImgABSPath(), pf::files::join(pf::files::join(docs, "u1"), "a.png"));
  // The image path needs only plain names, while the file path also needs a stored row.
  EXPECT_EQ(fresh.getFileABSPath(), std::nullopt) << "not stored";

  // Pairs of owner and file name, since either can leave the folder. With an empty owner,
  // "juyue.sqlite3" would name the object store's own file in the documents folder, as would
  // "../juyue.sqlite3" under u1.
  const std::pair<const char*, const char*> unsafe[] = {
      {"u1", "../juyue.sqlite3"}, {"u1", ".."}, {"u1", "."}, {"u1", "a/b"}, {"u1", ""}, {"..", "a.png"},
      {"", "juyue.sqlite3"},      {"a/..", "x"}};
  for (auto [owner, name] : unsafe) {
    FileRecBean file;
    file.ownerId = owner;
    file.fileName = name;
    EXPECT_EQ(file.getImgABSPath(), std::nullopt) << owner << " / " << name;
  }
}

TEST(FileRecBeanFiles, DeleteFileRemovesOnlyADownloadedStoredFile) {
  const std::string folder = pf::files::join(pf::Folders::documents(), "u1");
  ASSERT_TRUE(pf::files::makeDirs(folder));
  // One file per case below: stored and downloaded, downloaded without a row, and stored but not
  // downloaded.
  for (const char* name : {"stored.png", "unsaved.png", "waiting.png"}) {
    ASSERT_TRUE(pf::files::atomicWrite(pf::files::join(folder, name), "x"));
  }

  auto stored = downloadedFile("u1", "stored.png", true);
  stored->deleteFile();
  EXPECT_FALSE(pf::files::exists(pf::files::join(folder, "stored.png")));
  EXPECT_EQ(stored->downFlag, "0");
  // Released so that the next lookup has to show the flag from the row.
  stored.reset();
  EXPECT_EQ(FileRecBean::getFileRecByTitle("stored.png")->downFlag, "0") << "the flag is stored";

  auto unsaved = downloadedFile("u1", "unsaved.png", false);
  unsaved->deleteFile();
  EXPECT_TRUE(pf::files::exists(pf::files::join(folder, "unsaved.png"))) << "no path without a row";
  EXPECT_EQ(unsaved->downFlag, "0");
  // The one row is that of stored.png: deleteFile removes the file but keeps the record, and it
  // adds no row for the unsaved one.
  EXPECT_EQ(ObjectStore::shared().count<FileRecBean>(), 1);

  auto waiting = downloadedFile("u1", "waiting.png", true);
  // The flag changes only in memory after the save, and deleteFile goes by the object's value, so
  // the file stays.
  waiting->downFlag = "0";
  waiting->deleteFile();
  EXPECT_TRUE(pf::files::exists(pf::files::join(folder, "waiting.png")));

  // A peer's name that climbs out of the owner's folder removes nothing.
  const std::string victim = pf::files::join(pf::Folders::documents(), "victim.txt");
  ASSERT_TRUE(pf::files::atomicWrite(victim, "keep"));
  // Joined to the u1 folder, this name would lead to victim.txt one level up. The file has to
  // stay, yet the flag is still cleared.
  auto climbing = downloadedFile("u1", "../victim.txt", true);
  climbing->deleteFile();
  EXPECT_TRUE(pf::files::exists(victim));
  EXPECT_EQ(climbing->downFlag, "0");

  auto fresh = std::make_shared<FileRecBean>();
  // Sets the flag in memory without creating a row for an unsaved record.
  fresh->doneDownload();
  EXPECT_TRUE(fresh->isDownload());
  EXPECT_FALSE(fresh->existsInDB());
  waiting->doneDownload();
  const int32_t waitingId = static_cast<int32_t>(waiting->pk());
  waiting.reset();
  EXPECT_TRUE(FileRecBean::getFileRecByFileId(waitingId)->isDownload());
  // Three records were saved in this test, so no row has this id.
  EXPECT_EQ(FileRecBean::getFileRecByFileId(9999), nullptr);
}

TEST(FileRecBeanLookups, ByTitleInLowerCaseAndByFlags) {
  auto lower = downloadedFile("u1", "report q3.pdf", true);
  auto capitals = downloadedFile("u1", "Report Q3.PDF", true);
  auto apostrophe = downloadedFile("u1", "it's.png", true);
  // The lower-case row is expected although another row matches these capitals exactly. The
  // comparison is by object, which works because the three records are still held here.
  EXPECT_EQ(FileRecBean::getFileRecByTitle("Report Q3.PDF"), lower);
  EXPECT_EQ(FileRecBean::getFileRecByTitle("IT'S.png"), apostrophe);
  EXPECT_EQ(FileRecBean::getFileRecByTitle("none"), nullptr);

  FileRecBean file;
  EXPECT_FALSE(file.isRoomFile() || file.isImage() || file.isDownload());
  // Both flags are texts where "1" means yes; a new record has neither.
  file.targetType = file.fileType = "1";
  EXPECT_TRUE(file.isRoomFile() && file.isImage());
}

TEST(SysApplications, ReadAndHandledFlagsSaveOnlyStoredRecords) {
  ApplyForFriend unsaved;
  unsaved.doRead();
  unsaved.doHanded();
  EXPECT_TRUE(unsaved.isRead() && unsaved.isHanded());
  // The table test saves an ApplyForFriend too, so this zero also relies on the store starting
  // empty.
  EXPECT_EQ(ObjectStore::shared().count<ApplyForFriend>(), 0) << "doRead of an unsaved record writes no row";

  auto room = std::make_shared<ApplyForRoom>();
  room->roomName = "r";
  ASSERT_TRUE(room->save());
  // No save follows: doRead itself has to write the flag for a stored record, as the lookup below
  // confirms.
  room->doRead();
  const int64_t pk = room->pk();
  room.reset();
  auto back = ApplyForRoom::findByPK(pk);
  EXPECT_TRUE(back->isRead());
  EXPECT_FALSE(back->isHanded());
  // Only the value 1 means read, so 2 does not count as a later stage of it.
  back->read = 2;
  EXPECT_FALSE(back->isRead());
}

}  // namespace chat_records_test
