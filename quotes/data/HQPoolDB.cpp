#include "quotes/data/HQPoolDB.h"

#include <sqlite3.h>

#include <exception>

#include "platform/foundation/DateTime.h"
#include "platform/foundation/Log.h"
#include "store/VXSqlDBManager.h"

namespace {

std::string rowColumn(const VXSqlRow& row, const char* name) {
  auto it = row.find(name);
  return it == row.end() ? std::string() : it->second;
}

// The quote database keeps its changes in a write-ahead log, synced at
// checkpoints rather than at every commit: replacing the whole stock table
// then costs one short append instead of a journal written and synced
// twice. A power cut can lose the last commits but never corrupts the file,
// and everything in it is either fetched again from the quote server (whose
// refresh is due again when the table comes back empty) or a favourite the
// user can mark again. The mode stays with the file; the sync level belongs
// to the connection, so both are set before each write. A database busy
// elsewhere keeps its mode for now, which is harmless.
void preferWriteAheadLog(VXSqlSession& session) {
  session.queryString("PRAGMA journal_mode=WAL");
  session.updateSql("PRAGMA synchronous=NORMAL");
}

}  // namespace

std::shared_ptr<VXSqlSession> HQPoolDB::session() { return VXSqlDBManager::shareInstance()->getSqlSession("HQ"); }

bool HQPoolDB::closeDatabase() {
  auto db = session();
  // The last connection's close checkpoints the whole log and removes it.
  return !db || db->closeDB();
}

// The seed leaves the header's user version at 0; nothing else uses it.
VXSqlStatus HQPoolDB::markReceived(VXSqlSession& session) { return session.updateSql("PRAGMA user_version=1"); }

bool HQPoolDB::holdsReceived(VXSqlSession& session) { return session.queryInt("PRAGMA user_version") != 0; }

std::vector<_HQ_stock_base> HQPoolDB::getStkBaseFromDB() {
  std::vector<_HQ_stock_base> list;
  auto db = session();
  if (!db || !db->openDB()) return list;
  if (VXSqlStatus created = db->updateSql(kCreateTableSQL); !created) pf::log("get创建表失败！" + created.message);
  std::optional<VXSqlRows> rows = db->query("SELECT * FROM hq_stk_base WHERE 1=1 ");
  if (!rows) return list;
  list.reserve(rows->size());
  for (const VXSqlRow& row : *rows) {
    _HQ_stock_base entry;
    entry.stkCode = rowColumn(row, "stk_code");
    entry.stkName = rowColumn(row, "stk_name");
    entry.market = rowColumn(row, "market");
    entry.type = rowColumn(row, "type");
    entry.pinyin = rowColumn(row, "pinyin");
    entry.onFocus = rowColumn(row, "on_focus");
    list.push_back(std::move(entry));
  }
  return list;
}

VXSqlStatus HQPoolDB::saveStkBases(const std::vector<_HQ_stock_base>& list) {
  auto db = session();
  if (!db || !db->openDB()) return {SQLITE_CANTOPEN, "cannot open the quote database"};
  try {
    if (VXSqlStatus created = db->updateSql(kCreateTableSQL); !created) {
      pf::log("save创建表失败！" + created.message);
      return created;
    }
    preferWriteAheadLog(*db);
    std::vector<VXSqlArgs> rows;
    rows.reserve(list.size());
    for (const _HQ_stock_base& entry : list) {
      VXSqlArgs args{entry.stkCode, entry.stkName, entry.market, entry.type, entry.pinyin};
      // A missing argument binds NULL: no mark is stored as NULL.
      if (!entry.onFocus.empty()) args.push_back(entry.onFocus);
      rows.push_back(std::move(args));
    }
    VXSqlStatus written;
    VXSqlStatus status = db->runInTransaction([&] {
      pf::log("save启动行情码表更新事物");
      written = db->updateSqlBatch(kSaveSQL, rows);
      if (written) written = markReceived(*db);
      return written.ok();
    });
    if (!written.ok()) status = written;
    if (status) {
      pf::log("save行情码表更新完成");
    } else {
      pf::log("save行情码表更新失败！" + status.message);
    }
    return status;
  } catch (const std::exception& e) {
    // The transaction was rolled back: the table is as it was.
    pf::log(e.what());
    return {SQLITE_ERROR, e.what()};
  }
}

VXSqlStatus HQPoolDB::addOrUpdateStks(const std::vector<_HQ_stock_base>& list) {
  if (list.empty()) return {};
  pf::log("开始:" + pf::formatNow("yyyy-MM-dd HH:mm:ss"));
  VXSqlStatus status = saveStkBases(list);
  pf::log("结束:" + pf::formatNow("yyyy-MM-dd HH:mm:ss"));
  return status;
}
