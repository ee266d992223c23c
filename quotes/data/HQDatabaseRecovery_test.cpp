#include "quotes/data/HQDatabaseRecovery.h"

#include <dlfcn.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "Classes/AppEgine/Core/DBConnection.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/Files.h"
#include "platform/foundation/Folders.h"
#include "platform/foundation/UserDefaults.h"
#include "quotes/data/HQPoolDB.h"
#include "quotes/data/HQStockFocus.h"
#include "quotes/data/HQTestSupport.h"
#include "quotes/data/PriceChooseCach.h"
#include "quotes/data/_HQStockPool_.h"
#include "store/VXSqlDBManager.h"

namespace hq_database_recovery_test {

// Every state one file takes on disk while recorded: what a kill right
// after each of its writes leaves. Atomic writes land by renaming a
// finished file over the old one, so each rename onto it is one state.
struct DiskStates {
  std::string path;
  std::vector<std::string> states;
};
std::optional<DiskStates>& recording() {
  static std::optional<DiskStates> recorded;
  return recorded;
}

}  // namespace hq_database_recovery_test

extern "C" int rename(const char* from, const char* to) noexcept {
  using Rename = int (*)(const char*, const char*);
  static const auto real = reinterpret_cast<Rename>(dlsym(RTLD_NEXT, "rename"));
  const int result = real(from, to);
  auto& recorded = hq_database_recovery_test::recording();
  if (result == 0 && to && recorded && recorded->path == to) {
    recorded->states.push_back(pf::files::read(to).value_or(""));
  }
  return result;
}

namespace hq_database_recovery_test {

class HQDatabaseRecoveryTest : public testing::Test {
 protected:
  void SetUp() override {
    reset();
    VXSqlSession::clearRebuildHooks();
  }
  void TearDown() override {
    reset();
    VXSqlSession::clearRebuildHooks();
  }
  static void reset() {
    VXSqlDBManager::shareInstance()->clearAllCacheDB();
    PriceChooseCach::resetInstance();
  }
  static std::string path() { return pf::files::join(pf::Folders::documents(), "HQ.sqlite"); }
  // The user's favourites as the screens store them, and fresh pool stamps.
  static void favourites(const std::vector<_HQ_stock_base>& list) {
    for (_HQ_stock_base entry : list) ASSERT_TRUE(HQStockFocus::changeFocus(entry));
    pf::UserDefaults::standard().setDate(_HQStockPool_::kLastUpdateKey, pf::now());
    pf::UserDefaults::standard().setDate(_HQStockPool_::kBKBaseLastUpdateKey, pf::now());
  }
  // The file replaced by `bytes`: pages nothing can be read from any more,
  // or nothing at all.
  static void damage(const std::string& bytes = std::string(8192, '\x5A')) {
    reset();
    ASSERT_TRUE(pf::files::remove(path()));
    ASSERT_TRUE(pf::files::atomicWrite(path(), bytes));
  }
  static _HQ_stock_base entry(const std::string& market, const std::string& code, const std::string& name) {
    _HQ_stock_base e;
    e.market = market;
    e.stkCode = code;
    e.stkName = name;
    e.type = "2";
    return e;
  }
  // The launch after a kill that took the write-ahead log with it: the main
  // file as it was at its last checkpoint, nothing beside it.
  static void loseTheLog() {
    const std::string alone = path() + ".alone";
    ASSERT_TRUE(pf::files::copy(path(), alone));
    reset();
    for (const char* suffix : {"", "-wal", "-shm"}) pf::files::remove(path() + suffix);
    ASSERT_TRUE(pf::files::move(alone, path()));
  }
  static void loseTheFile() {
    reset();
    for (const char* suffix : {"", "-wal", "-shm"}) pf::files::remove(path() + suffix);
  }
  // A sound file: the stock table received, the favourites as given,
  // everything folded into the main file.
  static void soundFile(const std::vector<_HQ_stock_base>& stocks, const std::vector<_HQ_stock_base>& chosen) {
    loseTheFile();
    ASSERT_TRUE(pf::files::copy(pf::Folders::bundlePath("HQ.sqlite"), path()));
    ASSERT_TRUE(HQPoolDB::saveStkBases(stocks));
    favourites(chosen);
    ASSERT_TRUE(HQPoolDB::closeDatabase());
  }
  static std::string copy() {
    return pf::UserDefaults::standard().string(HQStockFocus::kStkPoolChoose).value_or("<none>");
  }
  static std::string storedKeys() {
    auto listed = PriceChooseCach::instance()->readListed();
    return listed ? HQStockFocus::copyTextOf(listed->keys) : "<unreadable>";
  }
  // Both stores hold `keys` and say the same change.
  static void agree(const std::string& keys) {
    EXPECT_EQ(storedKeys(), keys);
    EXPECT_EQ(copy(), keys);
    auto listed = PriceChooseCach::instance()->readListed();
    ASSERT_TRUE(listed);
    EXPECT_GT(listed->count, 0);
    EXPECT_EQ(HQStockFocus::copiedCount(), listed->count);
  }
  static std::vector<std::string> stored() {
    std::vector<std::string> out;
    for (const auto& bean : PriceChooseCach::instance()->queryChooseHQ())
      out.push_back(bean->market() + ":" + bean->stkCode() + " " + bean->stkName() + " " + bean->type());
    return out;
  }
};

// A file of garbage, and an empty one (which SQLite alone would open as a
// new, empty database), are both damaged; only the garbage is kept aside
// (the empty one holds nothing).
class HQDamagedDatabase : public HQDatabaseRecoveryTest, public testing::WithParamInterface<size_t> {};

INSTANTIATE_TEST_SUITE_P(GarbageOrEmpty, HQDamagedDatabase, testing::Values(8192, 0));

TEST_P(HQDamagedDatabase, ARebuiltDatabaseDropsThePoolStampsAndBringsBackTheFavouritesFromTheCopy) {
  ASSERT_TRUE(pf::files::copy(pf::Folders::bundlePath("HQ.sqlite"), path()));
  favourites({entry("SZ", "000001", "平安银行"), entry("SH", "600008", "首创环保"), entry("HK", "00700", "腾讯控股")});
  damage(std::string(GetParam(), '\x5A'));

  hqtest::LogCapture log;
  HQDatabaseRecovery::install();
  // Found at once, before anything reads the stamps.
  EXPECT_FALSE(pf::UserDefaults::standard().date(_HQStockPool_::kLastUpdateKey));
  EXPECT_FALSE(pf::UserDefaults::standard().date(_HQStockPool_::kBKBaseLastUpdateKey));
  EXPECT_EQ(pf::files::exists(path() + ".corrupt"), GetParam() > 0);
  // In the order the user added them; named from the seed's stock table
  // where it knows them, else by code until a quote names them.
  EXPECT_EQ(stored(), (std::vector<std::string>{"SZ:000001 平安银行 2", "SH:600008 600008 ", "HK:00700 腾讯控股 -2"}));
  EXPECT_EQ(log.count("自选股已从备份恢复3只"), 1u);
  EXPECT_EQ(HQStockFocus::getChoooseStks(), "SZ:000001,SH:600008,HK:00700");

  // A sound file is left alone: no second restore, stamps kept once it
  // holds a received stock table.
  ASSERT_TRUE(HQPoolDB::saveStkBases({entry("SZ", "000001", "平安银行")}));
  reset();
  pf::UserDefaults::standard().setDate(_HQStockPool_::kLastUpdateKey, pf::now());
  HQDatabaseRecovery::install();
  EXPECT_TRUE(pf::UserDefaults::standard().date(_HQStockPool_::kLastUpdateKey));
  EXPECT_EQ(stored().size(), 3u);
}

TEST_F(HQDatabaseRecoveryTest, FavouritesTheOldFileStillYieldsAreKeptAsTheyWere) {
  favourites({entry("SH", "600000", "浦发银行")});
  // The copy says otherwise; the salvaged table is the authority.
  pf::UserDefaults::standard().setString(HQStockFocus::kStkPoolChoose, "SZ:000002");
  reset();
  {
    auto bytes = pf::files::read(path());
    ASSERT_TRUE(bytes);
    bytes->replace(0, 16, "not a database!", 16);  // over SQLite's signature
    ASSERT_TRUE(pf::files::atomicWrite(path(), *bytes));
  }
  HQDatabaseRecovery::install();
  EXPECT_EQ(stored(), (std::vector<std::string>{"SH:600000 浦发银行 2"}));
  EXPECT_FALSE(pf::UserDefaults::standard().date(_HQStockPool_::kLastUpdateKey));
}

// User defaults found damaged start again empty: the favourites' copy is
// written back from the store at the next launch, in the store's order.
TEST_F(HQDatabaseRecoveryTest, ACopyLostWithDamagedUserDefaultsIsWrittenBackFromTheStore) {
  ASSERT_TRUE(pf::files::copy(pf::Folders::bundlePath("HQ.sqlite"), path()));
  favourites({entry("SZ", "000001", "平安银行"), entry("SH", "600000", "浦发银行")});
  auto& defaults = pf::UserDefaults::standard();
  ASSERT_TRUE(pf::files::atomicWrite(defaults.path(), "{\"kStkPoolChoose\": \"SH:60"));
  defaults.reload();
  ASSERT_FALSE(defaults.contains(HQStockFocus::kStkPoolChoose));

  reset();
  HQDatabaseRecovery::install();
  EXPECT_EQ(defaults.string(HQStockFocus::kStkPoolChoose), "SZ:000001,SH:600000");
}

TEST_F(HQDatabaseRecoveryTest, AMissingDatabaseIsLeftForTheStartUpToSeed) {
  HQDatabaseRecovery::install();
  EXPECT_FALSE(pf::files::exists(path())) << "the start-up copies the seed when there is none";
}

// What a launch finds when only the main file is left (its write-ahead log
// lost, or the file copied alone): once the database was closed, the file
// holds everything; otherwise it reads as the seed, and the favourites and
// the pool's refresh come back.
TEST_F(HQDatabaseRecoveryTest, TheMainFileAloneHoldsWhatWasSavedOnceClosedElseReadsAsTheSeed) {
  for (bool closed : {true, false}) {
    SCOPED_TRACE(closed ? "closed" : "not closed");
    reset();
    for (const char* suffix : {"", "-wal", "-shm"}) pf::files::remove(path() + suffix);
    ASSERT_TRUE(pf::files::copy(pf::Folders::bundlePath("HQ.sqlite"), path()));
    ASSERT_TRUE(HQPoolDB::saveStkBases({entry("SH", "600008", "首创环保"), entry("SZ", "000001", "平安银行")}));
    favourites({entry("SZ", "000001", "平安银行"), entry("SH", "600008", "首创环保")});
    if (closed) {
      ASSERT_TRUE(HQPoolDB::closeDatabase());
      EXPECT_EQ(pf::files::size(path() + "-wal").value_or(0), 0u) << "a log that still holds data";
    }
    const std::string alone = path() + ".alone";
    ASSERT_TRUE(pf::files::copy(path(), alone));
    reset();
    for (const char* suffix : {"", "-wal", "-shm"}) pf::files::remove(path() + suffix);
    ASSERT_TRUE(pf::files::move(alone, path()));

    hqtest::LogCapture log;
    HQDatabaseRecovery::install();
    if (closed) {
      EXPECT_EQ(stored(), (std::vector<std::string>{"SZ:000001 平安银行 2", "SH:600008 首创环保 2"}));
      EXPECT_EQ(log.count("自选股已从备份恢复"), 0u);
    } else {
      // From the copy, in the user's order, named from the seed's stock
      // table where it can.
      EXPECT_EQ(stored(), (std::vector<std::string>{"SZ:000001 平安银行 2", "SH:600008 600008 "}));
      EXPECT_EQ(log.count("自选股已从备份恢复2只"), 1u);
    }
    EXPECT_EQ(pf::UserDefaults::standard().date(_HQStockPool_::kLastUpdateKey).has_value(), closed)
        << "the seed's stock table is due at once";
    EXPECT_EQ(HQPoolDB::getStkBaseFromDB().size(), closed ? 25u : 24u) << "the seed's 24 rows and 600008";
  }
}

// The file gone while the copy lists favourites: they come back on the
// bundle's seed, in the order the user added them, not at the next damage.
// An earlier build's copy (no count) too.
TEST_F(HQDatabaseRecoveryTest, AMissingDatabaseWithFavouritesInTheCopyIsSeededAndGetsThemBack) {
  for (bool counted : {true, false}) {
    SCOPED_TRACE(counted ? "counted" : "an earlier build's copy");
    loseTheFile();
    ASSERT_TRUE(pf::files::copy(pf::Folders::bundlePath("HQ.sqlite"), path()));
    favourites(
        {entry("SH", "600008", "首创环保"), entry("HK", "00700", "腾讯控股"), entry("SZ", "000001", "平安银行")});
    if (!counted) pf::UserDefaults::standard().remove(HQStockFocus::kStkPoolChooseCount);
    loseTheFile();
    HQDatabaseRecovery::install();
    EXPECT_EQ(stored(),
              (std::vector<std::string>{"SH:600008 600008 ", "HK:00700 腾讯控股 -2", "SZ:000001 平安银行 2"}));
    EXPECT_EQ(HQPoolDB::getStkBaseFromDB().size(), 24u) << "the seed's stock table";
    agree("SH:600008,HK:00700,SZ:000001");
  }
}

// Storage with no room left for as long as it lives: no file grows (a new
// one can still be made, empty), as on a full disk.
class NoRoom {
 public:
  NoRoom() {
    getrlimit(RLIMIT_FSIZE, &saved_);
    // A write past the limit fails with EFBIG instead of ending the process.
    previous_ = std::signal(SIGXFSZ, SIG_IGN);
    rlimit none = saved_;
    none.rlim_cur = 0;
    setrlimit(RLIMIT_FSIZE, &none);
  }
  ~NoRoom() {
    setrlimit(RLIMIT_FSIZE, &saved_);
    std::signal(SIGXFSZ, previous_);
  }
  NoRoom(const NoRoom&) = delete;
  NoRoom& operator=(const NoRoom&) = delete;

 private:
  rlimit saved_{};
  void (*previous_)(int) = SIG_DFL;
};

// The file lost on storage with no room left: the seed cannot be copied,
// and the file SQLite makes in its place has no favourites table nor room
// for one. That is no empty list: the favourites cannot be read, the
// copy's list is the one known, no change is made on the file, and the
// copy keeps every favourite; with room again, the next launch brings them
// back.
TEST_F(HQDatabaseRecoveryTest, AFileLostOnAFullDiskLeavesTheFavouritesUnreadableUntilThereIsRoom) {
  const auto a = entry("SH", "600000", "浦发银行"), b = entry("SZ", "000001", "平安银行"),
             x = entry("SH", "600008", "首创环保");
  const std::string list = "SH:600000,SZ:000001,SH:600008";
  soundFile({a, b, x}, {a, b, x});
  loseTheFile();
  {
    NoRoom full;
    HQDatabaseRecovery::install();
    EXPECT_FALSE(DBConnection::copyFromBundleIfNeeded("HQ.sqlite")) << "the start-up's seed";
    auto store = PriceChooseCach::instance();
    EXPECT_FALSE(store->readChooseHQ());
    EXPECT_FALSE(store->readChooseKeys());
    EXPECT_EQ(HQStockFocus::copyTextOf(HQStockFocus::knownFocus()), list);
    _HQ_stock_base removed = b;
    removed.onFocus = "1";
    EXPECT_FALSE(HQStockFocus::changeFocus(removed));
    EXPECT_FALSE(store->insertCachChooseHQList(HQStockFocus::copiedBeans())) << "the editor's new order";
    EXPECT_FALSE(HQStockFocus::copyFromStore());
  }
  ASSERT_TRUE(pf::files::exists(path())) << "the file SQLite made";
  EXPECT_EQ(copy(), list);

  // More launches with no room: the empty file each leaves holds nothing,
  // and none is kept aside.
  for (int launch = 0; launch < 3; ++launch) {
    NoRoom full;
    reset();
    HQDatabaseRecovery::install();
    EXPECT_FALSE(PriceChooseCach::instance()->readChooseHQ());
  }
  for (const std::string& name : pf::files::list(pf::Folders::documents())) {
    EXPECT_FALSE(name.starts_with("HQ.sqlite.corrupt")) << name;
  }
  EXPECT_EQ(copy(), list);

  reset();
  HQDatabaseRecovery::install();
  agree(list);
}

// The same with room coming back during the session: the next change is
// taken, on the copy's list (nothing of it lost), into the store and the
// copy, without a launch in between. Each kind of change: a favourite
// added, one removed, the editor's new order.
TEST_F(HQDatabaseRecoveryTest, AChangeAfterRoomComesBackInTheSessionIsTakenOnTheCopysList) {
  const auto a = entry("SH", "600000", "浦发银行"), b = entry("SZ", "000001", "平安银行"),
             x = entry("SH", "600008", "首创环保"), d = entry("SH", "600519", "贵州茅台");
  struct Case {
    const char* what;
    std::function<VXSqlStatus()> change;
    const char* after;
  };
  const Case cases[] = {
      {"added",
       [&] {
         _HQ_stock_base added = d;
         return HQStockFocus::changeFocus(added);
       },
       "SH:600000,SZ:000001,SH:600008,SH:600519"},
      {"removed",
       [&] {
         _HQ_stock_base removed = b;
         removed.onFocus = "1";
         return HQStockFocus::changeFocus(removed);
       },
       "SH:600000,SH:600008"},
      {"reordered",
       [] {
         auto rows = HQStockFocus::copiedBeans();
         std::rotate(rows.begin(), rows.begin() + 2, rows.end());
         VXSqlStatus stored = PriceChooseCach::instance()->insertCachChooseHQList(rows);
         HQStockFocus::copyFromStore();  // as the favourites page does after the commit
         return stored;
       },
       "SH:600008,SH:600000,SZ:000001"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    soundFile({a, b, x, d}, {a, b, x});
    loseTheFile();
    {
      NoRoom full;
      HQDatabaseRecovery::install();
      EXPECT_FALSE(DBConnection::copyFromBundleIfNeeded("HQ.sqlite")) << "the start-up's seed";
      EXPECT_FALSE(PriceChooseCach::instance()->readChooseHQ());
      EXPECT_FALSE(c.change()) << "no room yet";
    }
    EXPECT_EQ(copy(), "SH:600000,SZ:000001,SH:600008");
    EXPECT_TRUE(c.change());
    agree(c.after);
  }
}

// The copy listing a favourite its store lost with its log, and a store
// that cannot be read at launch: nothing can be decided then, and the
// store's list is not taken until it has been brought in line with the
// copy. Once it reads again in the session, the next change is made on the
// copy's list, none of it lost, and both keep it. Each way a person meets
// it, as SQLite meets it (root reads through file modes, so each is made
// the way SQLite sees it): the documents folder read-only (the file opens,
// but no write-ahead log can be made beside it, so nothing reads), the
// file's mode 000 (it does not open: a folder in its place) and the
// folder's mode 000 (nothing in it can be reached, the file seems lost and
// the seed cannot be copied: a file in the folder's place).
TEST_F(HQDatabaseRecoveryTest, AStoreBehindItsCopyThatCannotBeReadAtLaunchTakesTheCopysListOnceItReads) {
  const auto a = entry("SH", "600000", "浦发银行"), b = entry("SZ", "000001", "平安银行"),
             x = entry("SH", "600008", "首创环保"), d = entry("SH", "600031", "东华航空"),
             n = entry("SH", "601318", "中国平安");
  const std::string documents = pf::Folders::documents();
  auto setAside = [](const std::string& at, bool folder) {
    ASSERT_TRUE(pf::files::move(at, at + ".away"));
    ASSERT_TRUE(folder ? pf::files::makeDirs(at) : pf::files::atomicWrite(at, "x"));
  };
  auto putBack = [](const std::string& at) {
    std::filesystem::remove_all(at);
    ASSERT_TRUE(pf::files::move(at + ".away", at));
  };
  struct Way {
    const char* what;
    std::function<void()> fail;
    std::function<void()> mend;
  };
  const Way ways[] = {
      {"documents read-only", [&] { ASSERT_TRUE(pf::files::makeDirs(path() + "-wal")); },
       [&] { std::filesystem::remove_all(path() + "-wal"); }},
      {"the file's mode 000", [&] { setAside(path(), true); }, [&] { putBack(path()); }},
      {"the documents folder's mode 000", [&] { setAside(documents, false); }, [&] { putBack(documents); }},
  };
  const std::string copied = "SH:600000,SZ:000001,SH:600008,SH:600031";
  for (const Way& way : ways) {
    SCOPED_TRACE(way.what);
    soundFile({a, b, x, d, n}, {a, b, x});
    favourites({d});
    loseTheLog();
    ASSERT_EQ(storedKeys(), "SH:600000,SZ:000001,SH:600008") << "one change behind";
    ASSERT_EQ(copy(), copied);
    reset();
    way.fail();

    HQDatabaseRecovery::install();
    EXPECT_FALSE(PriceChooseCach::instance()->readChooseHQ());
    EXPECT_EQ(HQStockFocus::copyTextOf(HQStockFocus::knownFocus()), copied) << "the list shown and marked";
    way.mend();
    _HQ_stock_base added = n;
    EXPECT_TRUE(HQStockFocus::changeFocus(added));
    agree(copied + ",SH:601318");
    for (int launch = 0; launch < 2; ++launch) {
      reset();
      HQDatabaseRecovery::install();
      agree(copied + ",SH:601318");
    }
  }
}

// The quote database lost on a full disk, with a copy an earlier build
// wrote (no count) or one damaged in part (a piece that is no favourite):
// room comes back in the session, and the stock table's retry stores its
// table in the file SQLite made bare (no seed, no favourites table), which
// then no longer reads as the seed. It still holds none of the person's
// favourites: the copy's list comes back as a launch with room would bring
// it, whether the change comes in the session or after a launch.
TEST_F(HQDatabaseRecoveryTest, ACopyWithoutItsCountOrDamagedInPartComesBackIntoTheBareFileRoomLeftInTheSession) {
  const auto a = entry("SH", "600000", "浦发银行"), b = entry("SZ", "000001", "平安银行"),
             x = entry("SH", "600008", "首创环保"), n = entry("SH", "601318", "中国平安");
  const std::vector<_HQ_stock_base> stocks = {a, b, x, n};
  auto& defaults = pf::UserDefaults::standard();
  struct Copy {
    const char* what;
    std::function<void()> make;
  };
  const Copy copies[] = {
      {"an earlier build's copy", [&] { ASSERT_TRUE(defaults.remove(HQStockFocus::kStkPoolChooseCount)); }},
      {"a copy damaged in part",
       [&] { ASSERT_TRUE(defaults.setString(HQStockFocus::kStkPoolChoose, copy() + ",SH:")); }},
  };
  for (const Copy& c : copies) {
    for (bool relaunched : {false, true}) {
      SCOPED_TRACE(std::string(c.what) + (relaunched ? ", the change after a launch" : ", the change in the session"));
      soundFile(stocks, {a, b, x});
      c.make();
      loseTheFile();
      {
        NoRoom full;
        HQDatabaseRecovery::install();
        EXPECT_FALSE(PriceChooseCach::instance()->readChooseHQ());
        _HQStockPool_::init()->upadateStkPoll(stocks);  // shown, not stored
      }
      ASSERT_EQ(HQPoolDB::getStkBaseFromDB().size(), 0u) << "a bare file";
      _HQStockPool_::init()->upadateStkPoll(stocks);  // the retry, with room
      ASSERT_EQ(HQPoolDB::getStkBaseFromDB().size(), stocks.size());
      ASSERT_TRUE(HQPoolDB::holdsReceived(*HQPoolDB::session()));
      if (relaunched) {
        reset();
        HQDatabaseRecovery::install();
      }
      _HQ_stock_base added = n;
      EXPECT_TRUE(HQStockFocus::changeFocus(added));
      agree("SH:600000,SZ:000001,SH:600008,SH:601318");
      for (int launch = 0; launch < 2; ++launch) {
        reset();
        HQDatabaseRecovery::install();
        agree("SH:600000,SZ:000001,SH:600008,SH:601318");
      }
    }
  }
}

// File modes as an unprivileged user meets them: run as root, which reads
// and writes through any mode, the test takes the effective ids of
// "nobody" while this lives, the home handed over to it.
class Unprivileged {
 public:
  static constexpr uid_t kNobody = 65534;
  Unprivileged() {
    if (geteuid() != 0) {
      ok_ = true;
      return;
    }
    const std::string home = pf::Folders::home();
    bool given = ::lchown(home.c_str(), kNobody, kNobody) == 0;
    for (const auto& item : std::filesystem::recursive_directory_iterator(home)) {
      given = given && ::lchown(item.path().c_str(), kNobody, kNobody) == 0;
    }
    dropped_ = given && setegid(kNobody) == 0;
    if (dropped_ && seteuid(kNobody) != 0) {
      (void)setegid(0);
      dropped_ = false;
    }
    ok_ = dropped_;
  }
  ~Unprivileged() {
    if (!dropped_) return;
    if (seteuid(0) != 0 || setegid(0) != 0) std::abort();
  }
  Unprivileged(const Unprivileged&) = delete;
  Unprivileged& operator=(const Unprivileged&) = delete;
  bool ok() const { return ok_; }

 private:
  bool ok_ = false;
  bool dropped_ = false;
};

// Every file and folder under `root`, and `root`, made to take no write
// (as a person's chmod -R a-w), or to take them again (u+w).
void setWritable(const std::string& root, bool writable) {
  namespace fs = std::filesystem;
  const auto write = fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write;
  auto set = [&](const fs::path& at) {
    fs::permissions(at, writable ? fs::perms::owner_write : write,
                    writable ? fs::perm_options::add : fs::perm_options::remove);
  };
  set(root);
  for (const auto& item : fs::recursive_directory_iterator(root)) set(item.path());
}

// The documents folder read-only at launch: the connection SQLite opens
// then takes no write for as long as it lives. Made writable in the
// session, the next change is taken, by a store in line with its copy and
// by one behind it (which takes the copy's list first).
TEST_F(HQDatabaseRecoveryTest, AStoreReadOnlyAtLaunchTakesTheNextChangeOnceItIsWritable) {
  const auto a = entry("SH", "600000", "浦发银行"), b = entry("SZ", "000001", "平安银行"),
             x = entry("SH", "600008", "首创环保"), d = entry("SH", "600031", "东华航空"),
             n = entry("SH", "601318", "中国平安");
  const std::string documents = pf::Folders::documents();
  for (bool behind : {false, true}) {
    SCOPED_TRACE(behind ? "behind its copy" : "in line with its copy");
    soundFile({a, b, x, d, n}, {a, b, x});
    if (behind) {
      favourites({d});
      loseTheLog();
    }
    const std::string list = behind ? "SH:600000,SZ:000001,SH:600008,SH:600031" : "SH:600000,SZ:000001,SH:600008";
    reset();
    {
      Unprivileged user;
      if (!user.ok()) GTEST_SKIP() << "no unprivileged user to take";
      setWritable(documents, false);
      HQDatabaseRecovery::install();
      _HQ_stock_base added = n;
      EXPECT_FALSE(HQStockFocus::changeFocus(added)) << "read-only";
      EXPECT_EQ(copy(), list);
      setWritable(documents, true);
      EXPECT_TRUE(HQStockFocus::changeFocus(added));
      agree(list + ",SH:601318");
      reset();
    }
    for (int launch = 0; launch < 2; ++launch) {
      reset();
      HQDatabaseRecovery::install();
      agree(list + ",SH:601318");
    }
  }
}

// A file that is the one last written is the authority, also when it holds
// no favourite: a removal that reached the store but not the copy (user
// defaults on a full disk) does not bring the stock back at the next
// launch.
TEST_F(HQDatabaseRecoveryTest, AnIntactFileWithoutFavouritesGetsNoneFromTheCopy) {
  ASSERT_TRUE(pf::files::copy(pf::Folders::bundlePath("HQ.sqlite"), path()));
  ASSERT_TRUE(HQPoolDB::saveStkBases({entry("SH", "600008", "首创环保")}));
  favourites({entry("SH", "600008", "首创环保"), entry("SZ", "000001", "平安银行")});
  _HQ_stock_base pingan = entry("SZ", "000001", "平安银行");
  pingan.onFocus = "1";
  ASSERT_TRUE(HQStockFocus::changeFocus(pingan));
  // The last one's removal stored, its copy not written.
  ASSERT_TRUE(PriceChooseCach::instance()->deleteChooseCacheMarketCode("SH", "600008"));
  ASSERT_EQ(pf::UserDefaults::standard().string(HQStockFocus::kStkPoolChoose), "SH:600008");
  ASSERT_TRUE(HQPoolDB::closeDatabase());
  reset();

  hqtest::LogCapture log;
  HQDatabaseRecovery::install();
  EXPECT_TRUE(stored().empty());
  EXPECT_EQ(log.count("自选股已从备份恢复"), 0u);
  EXPECT_TRUE(pf::UserDefaults::standard().date(_HQStockPool_::kLastUpdateKey)) << "a sound file keeps its stamps";
}

// A kill whose write-ahead log is lost takes the store back to its last
// checkpoint; the copy, written after each change, holds the later list
// and says so, and the store takes it: the favourites added and the order
// made since are there, a removal made since does not come back.
TEST_F(HQDatabaseRecoveryTest, ChangesAFileLostWithItsLogComeBackFromTheCopy) {
  const auto a = entry("SH", "600000", "浦发银行"), b = entry("SZ", "000001", "平安银行"),
             x = entry("SH", "600008", "首创环保"), d = entry("SH", "600519", "贵州茅台"),
             e = entry("HK", "00700", "腾讯控股");
  struct Case {
    const char* what;
    std::function<void()> change;
    std::string after;
  };
  const Case cases[] = {
      {"two added, one removed",
       [&] {
         favourites({d, e});
         _HQ_stock_base chosen = x;
         chosen.onFocus = "1";
         ASSERT_TRUE(HQStockFocus::changeFocus(chosen));
       },
       "SH:600000,SZ:000001,SH:600519,HK:00700"},
      // As the editor's commit stores it.
      {"reordered",
       [&] {
         auto beans = PriceChooseCach::instance()->queryChooseHQ();
         ASSERT_TRUE(PriceChooseCach::instance()->insertCachChooseHQList({beans[2], beans[0], beans[1]}));
         ASSERT_TRUE(HQStockFocus::copyFromStore());
       },
       "SH:600008,SH:600000,SZ:000001"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    soundFile({a, b, x, d, e}, {a, b, x});
    PriceChooseCach::instance()->cachChooseHQList({[] {
      auto quoted = std::make_shared<_HQ_stock_info>();
      quoted->setMarket("SH");
      quoted->setStkCode("600000");
      quoted->setStkName("浦发银行");
      quoted->setCurPri(8.5f);
      return quoted;
    }()});
    ASSERT_TRUE(HQPoolDB::closeDatabase());
    c.change();
    loseTheLog();
    ASSERT_EQ(storedKeys(), "SH:600000,SZ:000001,SH:600008") << "the file as it was at the checkpoint";
    reset();

    HQDatabaseRecovery::install();
    agree(c.after);
    // Named as before; the quote a kept row had stays with it.
    for (const auto& bean : PriceChooseCach::instance()->queryChooseHQ()) {
      EXPECT_NE(bean->stkName(), bean->stkCode()) << bean->stkCode();
      if (bean->stkCode() == "600000") {
        EXPECT_FLOAT_EQ(bean->curPri(), 8.5f);
      }
    }
    EXPECT_TRUE(pf::UserDefaults::standard().date(_HQStockPool_::kLastUpdateKey)) << "a received stock table";
    // The next launch finds both in line.
    reset();
    HQDatabaseRecovery::install();
    agree(c.after);
  }
}

// A removal that reached the store and not the copy (killed between the two
// writes, or user defaults that took no write): the next launch writes the
// copy from the store, so a later loss of the file does not bring the stock
// back.
TEST_F(HQDatabaseRecoveryTest, ARemovalTheCopyMissedStaysRemovedOnceTheFileIsLost) {
  const auto a = entry("SH", "600000", "浦发银行"), b = entry("SZ", "000001", "平安银行");
  const std::string preferences = pf::files::join(pf::Folders::library(), "Preferences");
  for (bool readOnly : {false, true}) {
    SCOPED_TRACE(readOnly ? "user defaults took no write" : "killed between the two writes");
    soundFile({a, b}, {a, b});
    if (readOnly) {
      // A file in the folder's place: no write reaches the key-value store.
      ASSERT_TRUE(pf::files::move(preferences, preferences + ".away"));
      ASSERT_TRUE(pf::files::atomicWrite(preferences, "x"));
      _HQ_stock_base chosen = b;
      chosen.onFocus = "1";
      ASSERT_TRUE(HQStockFocus::changeFocus(chosen));
      ASSERT_TRUE(pf::files::remove(preferences));
      ASSERT_TRUE(pf::files::move(preferences + ".away", preferences));
    } else {
      ASSERT_TRUE(PriceChooseCach::instance()->deleteChooseCacheMarketCode("SZ", "000001"));
    }
    pf::UserDefaults::standard().reload();
    ASSERT_EQ(copy(), "SH:600000,SZ:000001");
    ASSERT_TRUE(HQPoolDB::closeDatabase());
    reset();

    HQDatabaseRecovery::install();
    agree("SH:600000");
    loseTheFile();
    HQDatabaseRecovery::install();
    agree("SH:600000");
  }
}

// An earlier build wrote no count, and its copy newest first: with a sound
// store the copy is the older and is written again in the store's order,
// which a later loss of the file then restores.
TEST_F(HQDatabaseRecoveryTest, AnEarlierBuildsCopyIsWrittenAgainInTheStoresOrder) {
  const auto a = entry("SH", "600000", "浦发银行"), b = entry("SZ", "000001", "平安银行"),
             c = entry("SH", "600008", "首创环保");
  soundFile({a, b, c}, {a, b, c});
  ASSERT_TRUE(HQPoolDB::session()->updateSql(std::string("DROP TABLE ") + PriceChooseCach::kCountTableName));
  ASSERT_TRUE(HQPoolDB::closeDatabase());
  auto& defaults = pf::UserDefaults::standard();
  defaults.setString(HQStockFocus::kStkPoolChoose, "SH:600008,SZ:000001,SH:600000");
  defaults.remove(HQStockFocus::kStkPoolChooseCount);
  reset();

  HQDatabaseRecovery::install();
  agree("SH:600000,SZ:000001,SH:600008");
  loseTheFile();
  HQDatabaseRecovery::install();
  agree("SH:600000,SZ:000001,SH:600008");
}

// A kill at any write of the copy, then the log lost: the store goes back
// to its checkpoint, and the list the copy holds on disk stands, the
// person's change once the copy holds it. A copy that held the new list
// under the old count would tie with the store, which would win with the
// old list.
TEST_F(HQDatabaseRecoveryTest, AKillAtAnyWriteOfTheCopyThenTheLogLostLeavesTheListTheCopyHolds) {
  const auto a = entry("SH", "600000", "浦发银行"), b = entry("SZ", "000001", "平安银行"),
             x = entry("SH", "600008", "首创环保"), d = entry("SH", "600519", "贵州茅台");
  auto toggled = [](_HQ_stock_base e, const char* mark) {
    e.onFocus = mark;
    ASSERT_TRUE(HQStockFocus::changeFocus(e));
  };
  struct Case {
    const char* what;
    std::function<void()> change;
    std::string after;
  };
  const Case cases[] = {
      {"added in the search", [&] { toggled(d, ""); }, "SH:600000,SZ:000001,SH:600008,SH:600519"},
      {"removed in the search", [&] { toggled(x, "1"); }, "SH:600000,SZ:000001"},
      {"deleted in the editor", [&] { ASSERT_TRUE(HQStockFocus::removeFocus("SZ", "000001")); }, "SH:600000,SH:600008"},
  };
  const std::string defaultsPath = pf::UserDefaults::standard().path();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    soundFile({a, b, x, d}, {a, b, x});
    recording() = DiskStates{defaultsPath, {}};
    c.change();
    std::vector<std::string> states = std::move(recording()->states);
    recording().reset();
    ASSERT_FALSE(states.empty());
    EXPECT_EQ(nlohmann::json::parse(states.back()).value(HQStockFocus::kStkPoolChoose, ""), c.after);
    // The main file as the change left it: its checkpoint, before it.
    const std::string checkpoint = path() + ".checkpoint";
    ASSERT_TRUE(pf::files::copy(path(), checkpoint));

    for (size_t at = 0; at < states.size(); ++at) {
      SCOPED_TRACE("killed after write " + std::to_string(at + 1) + " of " + std::to_string(states.size()));
      loseTheFile();
      ASSERT_TRUE(pf::files::copy(checkpoint, path()));
      ASSERT_TRUE(pf::files::atomicWrite(defaultsPath, states[at]));
      pf::UserDefaults::standard().reload();
      const std::string held = copy();

      HQDatabaseRecovery::install();
      agree(held);
    }
    pf::files::remove(checkpoint);
  }
}

// A copy whose list does not read says nothing of the favourites, whatever
// its count: the store's list stays and the copy is written from it.
TEST_F(HQDatabaseRecoveryTest, ACopyWhoseListDoesNotReadIsWrittenFromTheStoreWhateverItsCount) {
  const auto a = entry("SH", "600000", "浦发银行"), b = entry("SZ", "000001", "平安银行"),
             x = entry("SH", "600008", "首创环保");
  const nlohmann::json copies[] = {"garbage", "SH:600519,garbage", "SH:600519,,SZ:000002",
                                   nlohmann::json::array({"SH:600519"}), 5};
  for (const nlohmann::json& damaged : copies) {
    SCOPED_TRACE(damaged.dump());
    soundFile({a, b, x}, {a, b, x});
    ASSERT_TRUE(pf::UserDefaults::standard().setValues(
        {{HQStockFocus::kStkPoolChoose, damaged}, {HQStockFocus::kStkPoolChooseCount, 1000}}));
    reset();

    hqtest::LogCapture log;
    HQDatabaseRecovery::install();
    agree("SH:600000,SZ:000001,SH:600008");
    EXPECT_EQ(log.count("自选股已从备份恢复"), 0u);
  }
}

// The file lost and the copy damaged in part: over the seed, which holds
// none of the person's favourites, the pieces of the copy that still read
// come back rather than none.
TEST_F(HQDatabaseRecoveryTest, AFileLostWithACopyDamagedInPartKeepsWhatOfTheCopyReads) {
  loseTheFile();
  ASSERT_TRUE(pf::files::copy(pf::Folders::bundlePath("HQ.sqlite"), path()));
  favourites({entry("SH", "600008", "首创环保"), entry("SZ", "000001", "平安银行")});
  ASSERT_TRUE(pf::UserDefaults::standard().setString(HQStockFocus::kStkPoolChoose, "SH:600008,garbage,SZ:000001"));
  loseTheFile();

  HQDatabaseRecovery::install();
  agree("SH:600008,SZ:000001");
}

// A count at the top of its range stays there: the copy keeps saying which
// change it holds, and a store that lost its last changes still takes the
// copy's list.
TEST_F(HQDatabaseRecoveryTest, ACountAtTheTopOfItsRangeKeepsTheCopyNewerThanTheStoreItFollowed) {
  const auto a = entry("SH", "600000", "浦发银行"), b = entry("SZ", "000001", "平安银行"),
             x = entry("SH", "600008", "首创环保"), d = entry("SH", "600519", "贵州茅台");
  constexpr int64_t kTop = std::numeric_limits<int64_t>::max();
  soundFile({a, b, x, d}, {a, b});
  ASSERT_TRUE(PriceChooseCach::setChangeCount(*HQPoolDB::session(), kTop - 1));
  ASSERT_TRUE(HQStockFocus::copyFromStore());
  ASSERT_TRUE(HQPoolDB::closeDatabase());
  for (_HQ_stock_base added : {x, d}) ASSERT_TRUE(HQStockFocus::changeFocus(added));
  EXPECT_EQ(HQStockFocus::copiedCount(), kTop);
  loseTheLog();

  HQDatabaseRecovery::install();
  agree("SH:600000,SZ:000001,SH:600008,SH:600519");
  EXPECT_EQ(HQStockFocus::copiedCount(), kTop);
  ASSERT_TRUE(HQStockFocus::removeFocus("SZ", "000001"));
  agree("SH:600000,SH:600008,SH:600519");
}

// Storage that takes no write, and a copy newer than the store (its log
// lost): until the store takes the copy's list, the store reads as
// unreadable, so the newer list is what is shown and marked, no change is
// made on the older one, and the copy is not written from it. Once
// writable, the next change is made on the newer list, in the session,
// and the next launch finds both in line.
TEST_F(HQDatabaseRecoveryTest, AStoreThatTakesNoWriteGivesWayToTheNewerCopyUntilItTakesIt) {
  const auto a = entry("SH", "600000", "浦发银行"), b = entry("SZ", "000001", "平安银行"),
             x = entry("SH", "600008", "首创环保"), d = entry("SH", "600519", "贵州茅台"),
             e = entry("HK", "00700", "腾讯控股");
  soundFile({a, b, x, d, e}, {a, b, x});
  favourites({d, e});
  _HQ_stock_base chosen = x;
  chosen.onFocus = "1";
  ASSERT_TRUE(HQStockFocus::changeFocus(chosen));
  loseTheLog();
  const char* refusals[] = {"INSERT", "DELETE"};
  for (const char* when : refusals) {
    ASSERT_TRUE(HQPoolDB::session()->updateSql(std::string("CREATE TRIGGER refuse_") + when + " BEFORE " + when +
                                               " ON " + PriceChooseCach::kTableName +
                                               " BEGIN SELECT RAISE(ABORT, 'read-only'); END"));
  }
  reset();

  const std::string newer = "SH:600000,SZ:000001,SH:600519,HK:00700";
  HQDatabaseRecovery::install();
  auto store = PriceChooseCach::instance();
  EXPECT_FALSE(store->readChooseHQ());
  EXPECT_EQ(HQStockFocus::copyTextOf(HQStockFocus::knownFocus()), newer);
  std::vector<std::string> shown;
  for (const auto& bean : HQStockFocus::copiedBeans()) shown.push_back(bean->market() + ":" + bean->stkCode());
  EXPECT_EQ(shown, (std::vector<std::string>{"SH:600000", "SZ:000001", "SH:600519", "HK:00700"}));
  _HQ_stock_base added = x;
  EXPECT_FALSE(HQStockFocus::changeFocus(added));
  EXPECT_FALSE(HQStockFocus::removeFocus("SZ", "000001"));
  EXPECT_FALSE(store->insertCachChooseHQList(HQStockFocus::copiedBeans())) << "the editor's new order";
  EXPECT_FALSE(HQStockFocus::copyFromStore());
  EXPECT_EQ(copy(), newer);

  for (const char* when : refusals) {
    ASSERT_TRUE(HQPoolDB::session()->updateSql(std::string("DROP TRIGGER refuse_") + when));
  }
  EXPECT_TRUE(HQStockFocus::changeFocus(added));
  agree(newer + ",SH:600008");
  reset();
  HQDatabaseRecovery::install();
  agree(newer + ",SH:600008");
}

// The stock table's stamps belong to the file that held the table: a
// launch that finds the file gone asks for the table again, with or
// without favourites, rather than searching the seed's few rows until the
// stamp falls due.
TEST_F(HQDatabaseRecoveryTest, AFileLostTakesTheStockTablesStampsWithIt) {
  const auto a = entry("SH", "600000", "浦发银行"), x = entry("SH", "600008", "首创环保");
  for (bool chosen : {false, true}) {
    SCOPED_TRACE(chosen ? "favourites" : "no favourite");
    soundFile({a, x}, chosen ? std::vector<_HQ_stock_base>{x} : std::vector<_HQ_stock_base>{});
    ASSERT_FALSE(_HQStockPool_::init()->needUpdate());
    loseTheFile();

    HQDatabaseRecovery::install();
    ASSERT_TRUE(DBConnection::copyFromBundleIfNeeded("HQ.sqlite"));  // the start-up's seed
    EXPECT_TRUE(_HQStockPool_::init()->needUpdate());
    EXPECT_EQ(HQPoolDB::getStkBaseFromDB().size(), 24u) << "the seed's rows";
  }
}

}  // namespace hq_database_recovery_test
