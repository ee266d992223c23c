#include "quotes/data/HQDatabaseRecovery.h"

#include "Classes/AppEgine/Core/DBConnection.h"
#include "platform/foundation/Files.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/UserDefaults.h"
#include "quotes/data/HQPoolDB.h"
#include "quotes/data/HQStockFocus.h"
#include "quotes/data/PriceChooseCach.h"
#include "quotes/data/_HQStockPool_.h"

namespace {

constexpr const char* kQuoteDatabase = "HQ";

void dropPoolStamps() {
  auto& defaults = pf::UserDefaults::standard();
  defaults.remove(_HQStockPool_::kLastUpdateKey);
  defaults.remove(_HQStockPool_::kBKBaseLastUpdateKey);
}

// The favourites of the copy, in its order, written to the store of a file
// that was replaced, unless that holds some already.
void restoreFavourites(VXSqlSession& session) {
  // The store's own statements on this session: the store itself may be
  // what is opening the file just now.
  const std::string table = PriceChooseCach::kTableName;
  if (!session.updateSql(PriceChooseCach::createTableSQL())) return;
  if (session.queryInt("SELECT count(*) FROM " + table) > 0) return;  // the file still has them
  const std::vector<std::string> copied = HQStockFocus::copiedFocus();
  if (copied.empty()) return;
  session.updateSql(HQPoolDB::kCreateTableSQL);
  int restored = 0;
  VXSqlStatus status = session.runInTransaction([&] {
    for (const std::string& key : copied) {
      const size_t colon = key.find(':');
      _HQ_stock_info bean;
      bean.setMarket(key.substr(0, colon));
      bean.setStkCode(key.substr(colon + 1));
      auto known = session.queryMap("SELECT stk_name, type FROM hq_stk_base WHERE stk_code=? AND market=?",
                                    {bean.stkCode(), bean.market()});
      auto column = [&](const char* name) {
        if (!known) return std::string();
        auto it = known->find(name);
        return it == known->end() ? std::string() : it->second;
      };
      const std::string name = column("stk_name");
      bean.setStkName(name.empty() ? bean.stkCode() : name);
      bean.setType(column("type"));
      if (!session.insertTable(table, PriceChooseCach::rowOf(bean))) return false;
      ++restored;
    }
    return true;
  });
  if (status) {
    pf::log(pf::format("自选股已从备份恢复%d只", restored));
  } else {
    pf::log(pf::format("自选股恢复失败(%s)", status.message.c_str()));
  }
}

}  // namespace

void HQDatabaseRecovery::install() {
  VXSqlSession::setRebuildHook(kQuoteDatabase, &HQDatabaseRecovery::recover);
  auto session = HQPoolDB::session();
  if (!session) return;
  if (!pf::files::exists(session->dbPath())) {
    // No file and no favourite: a first launch, left to the start-up, which
    // copies the seed. With favourites in the copy the file was lost: the
    // seed is copied now, so they come back before anything reads them.
    if (HQStockFocus::copiedFocus().empty()) return;
    std::string error;
    if (!DBConnection::copyFromBundleIfNeeded(session->dbName() + ".sqlite", &error)) {
      pf::log("拷贝数据库失败：" + error);
      return;
    }
  }
  // An unusable file (a folder in its place) is told by the favourites
  // page, which shows the copy meanwhile.
  if (!session->openDB()) return;
  // The seed copied just now, or a sound file that lost what was written
  // since the bundle's seed (its write-ahead log lost, or a copy of the
  // main file alone), reads as the seed: its few stock rows must not pass
  // for the table last received, and the favourites come back from the
  // copy. Only then (and when a damaged file is rebuilt, by the hook): a
  // file that is the one last written is the authority even with no
  // favourite in it, so a removal the copy missed brings nothing back.
  if (!HQPoolDB::holdsReceived(*session)) {
    dropPoolStamps();
    restoreFavourites(*session);
  }
  // User defaults found damaged start again empty, losing the favourites'
  // copy while the store still holds the list: it is written back, so the
  // copy is there should the quote database be damaged later.
  if (!pf::UserDefaults::standard().contains(HQStockFocus::kStkPoolChoose) &&
      !HQStockFocus::readChoooseStks().value_or("").empty()) {
    HQStockFocus::copyFromStore();
  }
}

void HQDatabaseRecovery::recover(VXSqlSession& session) {
  dropPoolStamps();
  restoreFavourites(session);
}
