#include "quotes/data/HQDatabaseRecovery.h"

#include "platform/foundation/Files.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/UserDefaults.h"
#include "quotes/data/HQPoolDB.h"
#include "quotes/data/HQStockFocus.h"
#include "quotes/data/PriceChooseCach.h"
#include "quotes/data/_HQStockPool_.h"

namespace {

constexpr const char* kQuoteDatabase = "HQ";

}  // namespace

void HQDatabaseRecovery::install() {
  VXSqlSession::setRebuildHook(kQuoteDatabase, &HQDatabaseRecovery::recover);
  // A missing file is left to the start-up, which copies the seed.
  auto session = HQPoolDB::session();
  if (!session || !pf::files::exists(session->dbPath())) return;
  session->openDB();
  // User defaults found damaged start again empty, losing the favourites'
  // copy while the store still holds the list: it is written back, so the
  // copy is there should the quote database be damaged later.
  if (!pf::UserDefaults::standard().contains(HQStockFocus::kStkPoolChoose) && !HQStockFocus::getChoooseStks().empty()) {
    HQStockFocus::copyFromStore();
  }
}

void HQDatabaseRecovery::recover(VXSqlSession& session) {
  auto& defaults = pf::UserDefaults::standard();
  defaults.remove(_HQStockPool_::kLastUpdateKey);
  defaults.remove(_HQStockPool_::kBKBaseLastUpdateKey);

  // The store's own statements on this session: the store itself may be
  // what is opening the file just now.
  const std::string table = PriceChooseCach::kTableName;
  if (!session.updateSql(PriceChooseCach::createTableSQL())) return;
  if (session.queryInt("SELECT count(*) FROM " + table) > 0) return;  // the old file still had them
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
