#include "quotes/data/HQDatabaseRecovery.h"

#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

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
  pf::UserDefaults::standard().setValues(
      {{_HQStockPool_::kLastUpdateKey, nullptr}, {_HQStockPool_::kBKBaseLastUpdateKey, nullptr}});
}

// The copy's list written to the store, in the copy's order, with the
// copy's count: a favourite the store holds keeps its row (and last quote),
// one it lacks is named from the file's stock table where it knows it,
// else from the one the pool has loaded (as the favourites page names the
// copy's list; a file made bare holds none yet), else by its code until
// the first quote reply names it, and one the copy lacks goes. False when
// the store took none of it.
bool restoreFavourites(VXSqlSession& session, const std::vector<std::string>& copied, int64_t count) {
  const std::string table = PriceChooseCach::kTableName;
  session.updateSql(HQPoolDB::kCreateTableSQL);
  VXSqlStatus status = session.runInTransaction([&] {
    std::vector<nlohmann::json> rows;
    for (const std::string& key : copied) {
      const size_t colon = key.find(':');
      const std::string market = key.substr(0, colon);
      const std::string code = key.substr(colon + 1);
      auto held =
          session.queryMap("SELECT type, change, stkCode, stkName, curPri, changePer, market, totalMarketCap FROM " +
                               table + " WHERE market=? AND stkCode=?",
                           {market, code});
      if (held) {
        rows.push_back(nlohmann::json(*held));
        continue;
      }
      _HQ_stock_info bean;
      bean.setMarket(market);
      bean.setStkCode(code);
      auto known = session.queryMap("SELECT stk_name, type FROM hq_stk_base WHERE stk_code=? AND market=?",
                                    {bean.stkCode(), bean.market()});
      auto column = [&](const char* name) {
        if (!known) return std::string();
        auto it = known->find(name);
        return it == known->end() ? std::string() : it->second;
      };
      std::string name = column("stk_name");
      std::string type = column("type");
      if (name.empty()) {
        if (auto loaded = _HQStockPool_::getStockByStkCodeMarket(bean.stkCode(), bean.market())) {
          name = loaded->stkName;
          type = loaded->type;
        }
      }
      bean.setStkName(name.empty() ? bean.stkCode() : name);
      bean.setType(type);
      rows.push_back(PriceChooseCach::rowOf(bean));
    }
    if (!session.updateSql("DELETE FROM " + table)) return false;
    for (const nlohmann::json& row : rows) {
      if (!session.insertTable(table, row)) return false;
    }
    return PriceChooseCach::setChangeCount(session, count).ok();
  });
  if (status) {
    pf::log(pf::format("自选股已从备份恢复%d只", static_cast<int>(copied.size())));
  } else {
    pf::log(pf::format("自选股恢复失败(%s)", status.message.c_str()));
  }
  return status.ok();
}

// The store and its copy brought in line, the one that holds the later
// change winning. The copy says which change it holds (its count); one
// without a count was written by an earlier build, and is older than a
// store that is the one last written. `seeded`: the file is the bundle's
// seed (copied, rebuilt, or left as it was by a lost log), which no build
// counted, and an earlier build's copy is then all there is. So it is in a
// file without the favourites table, made bare where there was no room
// for the seed (every build makes the table before its first favourite),
// also once the stock table's retry has stored a table in it.
// Nothing is decided while the store cannot tell its list: until it is,
// the store counts as behind its copy (it may be), whatever it reads
// later, so that its first change brings it in line first.
void settleFavourites(VXSqlSession& session, bool seeded) {
  const bool holdsNone = seeded || !session.isTableExists(PriceChooseCach::kTableName);
  // The store's own statements on this session: the store itself may be
  // what is opening the file just now. A store that tells no list is told
  // by the favourites page, which shows the copy meanwhile.
  if (!session.updateSql(PriceChooseCach::createTableSQL())) {
    if (!PriceChooseCach::readListed(session)) PriceChooseCach::setBehindCopy(true);
    return;
  }
  std::optional<PriceChooseCach::Listed> stored = PriceChooseCach::readListed(session);
  if (!stored) {
    PriceChooseCach::setBehindCopy(true);
    return;
  }
  // A copy whose list does not read says nothing, whatever its count: it
  // is written again from the store below. Over a seed that holds none of
  // the person's, though, what of it still reads is all there is left.
  HQStockFocus::Copied copied = HQStockFocus::readCopy();
  std::optional<std::vector<std::string>> copiedKeys;
  if (copied.whole || (holdsNone && stored->keys.empty() && !copied.keys.empty())) copiedKeys = std::move(copied.keys);
  const std::optional<int64_t> copyCount = HQStockFocus::copiedCount();
  const bool copyNewer = copiedKeys && (copyCount ? *copyCount > stored->count
                                                  : holdsNone && stored->keys.empty() && !copiedKeys->empty());
  if (copyNewer) {
    // A store that takes no write keeps its older list for now: the copy's
    // is shown meanwhile, as when the store cannot be read, and the copy
    // keeps it until the store takes it (a later change, or launch).
    const bool restored =
        restoreFavourites(session, *copiedKeys, copyCount.value_or(PriceChooseCach::nextCount(stored->count)));
    PriceChooseCach::setBehindCopy(!restored);
    if (!restored) return;
    stored = PriceChooseCach::readListed(session);
    if (!stored) return;
  } else {
    PriceChooseCach::setBehindCopy(false);
    // The file of an earlier build: counted from here on, so that the copy
    // written now says which change it holds.
    if (stored->count == 0 && PriceChooseCach::setChangeCount(session, 1)) stored->count = 1;
  }
  if (!copiedKeys || HQStockFocus::copiedCount().value_or(0) != stored->count ||
      pf::UserDefaults::standard().string(HQStockFocus::kStkPoolChoose) != HQStockFocus::copyTextOf(stored->keys)) {
    HQStockFocus::writeCopy(stored->keys, stored->count);
    pf::log("自选股备份已与数据库一致");
  }
}

}  // namespace

void HQDatabaseRecovery::install() {
  VXSqlSession::setRebuildHook(kQuoteDatabase, &HQDatabaseRecovery::recover);
  auto session = HQPoolDB::session();
  if (!session) return;
  if (!pf::files::exists(session->dbPath())) {
    // The stamps told the age of the tables the lost file held: the seed
    // that takes its place holds a few rows, due at once.
    dropPoolStamps();
    // No favourite in the copy: left to the start-up, which copies the
    // seed. With favourites the file was lost: the seed is copied now, so
    // they come back before anything reads them.
    if (HQStockFocus::copiedFocus().empty()) return;
    std::string error;
    if (!DBConnection::copyFromBundleIfNeeded(session->dbName() + ".sqlite", &error)) {
      pf::log("拷贝数据库失败：" + error);
      // Nothing decided: the file may not be lost but out of reach (its
      // folder unreadable), and it is brought in line before its first
      // change.
      PriceChooseCach::setBehindCopy(true);
      return;
    }
  }
  settle();
}

void HQDatabaseRecovery::settle() {
  auto session = HQPoolDB::session();
  // An unusable file (a folder in its place) is told by the favourites
  // page, which shows the copy meanwhile; it may be behind the copy.
  if (!session || !session->openDB()) {
    PriceChooseCach::setBehindCopy(true);
    return;
  }
  // The seed copied just now, or a sound file that lost what was written
  // since the bundle's seed (its write-ahead log lost, or a copy of the
  // main file alone), reads as the seed: its few stock rows must not pass
  // for the table last received. The favourites go by the counts: a file
  // that lost its last changes holds an older count than the copy, and a
  // copy that missed a change an older one than the file.
  const bool seeded = !HQPoolDB::holdsReceived(*session);
  if (seeded) dropPoolStamps();
  settleFavourites(*session, seeded);
}

void HQDatabaseRecovery::recover(VXSqlSession& session) {
  dropPoolStamps();
  settleFavourites(session, true);
}
