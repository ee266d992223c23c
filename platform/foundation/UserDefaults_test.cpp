/*
 * Exercises the defaults store against real files in the home folder: round trips of each kind,
 * conversions between kinds, a change of home, malformed and unreadable files, failed writes and
 * concurrent use. Most tests change a store and then look at the file itself, through onDisk() or
 * a second UserDefaults on the same path, because the first store would answer from memory even if
 * nothing had been written. Two helpers set up conditions for as long as they live: one collects
 * log lines, the other uses up the file descriptors.
 */
#include "platform/foundation/UserDefaults.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

#include <optional>
#include <thread>
#include <vector>

#include "platform/foundation/Files.h"
#include "platform/foundation/Folders.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/PropertyList.h"
#include "platform/testing/TestHome.h"

namespace pf {
namespace user_defaults_test {

using nlohmann::json;

// Collects log lines while it lives and puts the earlier sink back when it goes. The installed
// sink points at this object, so it must not outlive it.
class LogCapture {
 public:
  LogCapture() {
    previous_ = setLogSink([this](std::string_view line) { lines.emplace_back(line); });
  }
  ~LogCapture() { setLogSink(previous_); }
  std::vector<std::string> lines;

 private:
  LogSink previous_;
};

// Takes every free file descriptor (under a lowered limit), so that opening
// a file fails with EMFILE until it goes.
class NoFreeDescriptors {
 public:
  NoFreeDescriptors() {
    getrlimit(RLIMIT_NOFILE, &saved_);
    rlimit lowered = saved_;
    // Lowering the soft limit keeps the loop below short; the minimum means a limit already under
    // 1024 is never raised.
    lowered.rlim_cur = std::min<rlim_t>(saved_.rlim_cur, 1024);
    setrlimit(RLIMIT_NOFILE, &lowered);
    // Runs until open() fails, which is the state the test needs: from then on no descriptor is
    // left for anyone in the process.
    for (int fd; (fd = ::open("/dev/null", O_RDONLY | O_CLOEXEC)) >= 0;) held_.push_back(fd);
  }
  ~NoFreeDescriptors() {
    for (int fd : held_) ::close(fd);
    setrlimit(RLIMIT_NOFILE, &saved_);
  }

 private:
  rlimit saved_{};
  std::vector<int> held_;
};

// Reads the file without going through a store. A file that cannot be read parses as null, so the
// comparison after it fails instead of the parse throwing.
json onDisk(const std::string& path) { return json::parse(files::read(path).value_or("null")); }

TEST(UserDefaults, EveryKindIsOnDiskAtOnceAndReadsBackTheSame) {
  auto& defaults = UserDefaults::standard();
  // The length is given because the text starts with a zero byte, where a plain C string would
  // end: 2 bytes, 13 characters and 1 last byte make 16.
  const std::string archive("\x00\x01keyed archive\xFF", 16);
  json list = {"600000:1", "000001:2"};
  json dict = {{"login_state", "1"}, {"nested", {{"a", {1, 2.5, true}}}}};

  EXPECT_TRUE(defaults.setString("fistLanuch", "first"));
  EXPECT_TRUE(defaults.setBool("everLaunched", true));
  EXPECT_TRUE(defaults.setInteger("isActived", 3));
  EXPECT_TRUE(defaults.setNumber("MMLastLongitude", 121.4737));
  EXPECT_TRUE(defaults.setDate("HQSTOCKPOOL_LASTUPDATE", 1425261600.123));
  EXPECT_TRUE(defaults.setData("userInfo", archive));
  EXPECT_TRUE(defaults.set("kStkPoolChoose", list));
  EXPECT_TRUE(defaults.set("htmlData", dict));

  // What another process would see: load the file afresh.
  UserDefaults reread(defaults.path());
  // The same checks run on the store that wrote the values and on the one that loaded them, so a
  // kind that only survives in memory is caught.
  for (UserDefaults* d : {&defaults, &reread}) {
    EXPECT_EQ(d->string("fistLanuch"), "first");
    EXPECT_TRUE(d->boolValue("everLaunched"));
    EXPECT_EQ(d->integer("isActived"), 3);
    // Compared exactly: the decimal text in the file must give back the same double.
    EXPECT_EQ(d->number("MMLastLongitude"), 121.4737);
    EXPECT_EQ(d->date("HQSTOCKPOOL_LASTUPDATE"), 1425261600.123);
    EXPECT_EQ(d->data("userInfo"), archive);
    EXPECT_EQ(d->object("kStkPoolChoose"), list);
    EXPECT_EQ(d->object("htmlData"), dict);
  }
  EXPECT_EQ(reread.dictionaryRepresentation(), defaults.dictionaryRepresentation());
  EXPECT_EQ(defaults.path(), files::join(Folders::library(), "Preferences/juyue.json"));

  // Kinds do not pass for one another.
  EXPECT_FALSE(defaults.string("isActived").has_value());
  EXPECT_FALSE(defaults.data("fistLanuch").has_value());
  EXPECT_FALSE(defaults.date("userInfo").has_value());

  EXPECT_TRUE(defaults.remove("userInfo"));
  EXPECT_TRUE(defaults.set("htmlData", nullptr));  // null removes too
  // Read again from disk, since a removal has to reach the file and not just the copy in memory.
  json disk = onDisk(defaults.path());
  EXPECT_FALSE(disk.contains("userInfo"));
  EXPECT_FALSE(disk.contains("htmlData"));
  EXPECT_EQ(disk["fistLanuch"], "first");
  EXPECT_TRUE(defaults.object("userInfo").is_null());
  EXPECT_FALSE(defaults.contains("htmlData"));

  // Several keys at once, a null among them removing its key.
  EXPECT_TRUE(
      defaults.setValues({{"kStkPoolChoose", "SH:600000"}, {"kStkPoolChooseCount", 7}, {"isActived", nullptr}}));
  disk = onDisk(defaults.path());
  EXPECT_EQ(disk["kStkPoolChoose"], "SH:600000");
  EXPECT_EQ(disk["kStkPoolChooseCount"], 7);
  EXPECT_FALSE(disk.contains("isActived"));
  EXPECT_EQ(disk["fistLanuch"], "first");
  // A list is refused as a whole, and the next line checks that the earlier value is untouched.
  EXPECT_FALSE(defaults.setValues(json::array({"kStkPoolChoose", "x"})));
  EXPECT_EQ(defaults.string("kStkPoolChoose"), "SH:600000");
}

// Each row stores one value and reads it as a flag, an integer and a double. "YES" is a true flag
// but has no leading number, so it reads as 0; 0.5 is true although its integer is 0; 1e300
// saturates as an integer and stays itself as a double.
TEST(UserDefaults, ReadsFlagsAndNumbersAsThePlatformDid) {
  auto& d = UserDefaults::standard();
  struct Case {
    json value;
    bool flag;
    int64_t integer;
    double number;
  } cases[] = {
      {nullptr, false, 0, 0},
      {true, true, 1, 1},
      {false, false, 0, 0},
      {0, false, 0, 0},
      {2, true, 2, 2},
      {0.5, true, 0, 0.5},
      {-3.9, true, -3, -3.9},
      {"YES", true, 0, 0},
      {"true", true, 0, 0},
      {"NO", false, 0, 0},
      {"  007", true, 7, 7},
      {"-0", false, 0, -0.0},
      {"12abc", true, 12, 12},
      {"abc", false, 0, 0},
      {"", false, 0, 0},
      {"1.5", true, 1, 1.5},
      {1e300, true, INT64_MAX, 1e300},
      {json::array({1}), false, 0, 0},
  };
  for (const auto& c : cases) {
    // Each row overwrites the same key; the null row removes it, so its expectations are those of
    // an absent key.
    ASSERT_TRUE(d.set("k", c.value));
    EXPECT_EQ(d.boolValue("k"), c.flag) << c.value;
    EXPECT_EQ(d.integer("k"), c.integer) << c.value;
    EXPECT_EQ(d.number("k"), c.number) << c.value;
  }
  EXPECT_FALSE(d.boolValue("never-set"));
  EXPECT_TRUE(d.object("never-set").is_null());
}

TEST(UserDefaults, EachHomeHasItsOwnStore) {
  std::string first = Folders::home();
  ASSERT_TRUE(UserDefaults::standard().setString("phone", "13912345678"));

  std::string second = testing::makeTempHome();
  Folders::setHome(second);
  // setHome() is followed by no explicit load: this call to standard() sees the new path and swaps
  // in the second home's store.
  EXPECT_FALSE(UserDefaults::standard().contains("phone"));
  ASSERT_TRUE(UserDefaults::standard().setString("phone", "13800000000"));

  Folders::setHome(first);
  // Going back loads the first home's file again, so the value can only come from disk.
  EXPECT_EQ(UserDefaults::standard().string("phone"), "13912345678");
  files::remove(second);
}

TEST(UserDefaults, MalformedFileIsReportedKeptAndReplacedByAnEmptyStore) {
  LogCapture log;
  // Asking for the path loads the store before the broken file is there, so the reload() below is
  // the one load that meets it and a single line is logged.
  std::string path = UserDefaults::standard().path();
  const std::string broken = "{\"userInfo\": {\"$data\": \"AAE";  // cut off mid-write
  ASSERT_TRUE(files::atomicWrite(path, broken));

  UserDefaults::standard().reload();
  EXPECT_EQ(UserDefaults::standard().dictionaryRepresentation(), json::object());
  ASSERT_EQ(log.lines.size(), 1u);
  EXPECT_NE(log.lines[0].find(path), std::string::npos);
  EXPECT_EQ(files::read(path + ".corrupt"), broken);

  // The store works on; its next write replaces the bad file, the copy stays.
  ASSERT_TRUE(UserDefaults::standard().setString("fistLanuch", "first"));
  EXPECT_EQ(onDisk(path), (json{{"fistLanuch", "first"}}));
  EXPECT_EQ(files::read(path + ".corrupt"), broken);

  // Valid JSON that is not a dictionary is just as unusable; the first copy
  // is not overwritten.
  ASSERT_TRUE(files::atomicWrite(path, "[1, 2]"));
  // The constructor loads at once, so creating the store is enough to trigger the report and the
  // second copy.
  UserDefaults fresh(path);
  EXPECT_EQ(fresh.dictionaryRepresentation(), json::object());
  EXPECT_EQ(files::read(path + ".corrupt.1"), "[1, 2]");
  EXPECT_EQ(files::read(path + ".corrupt"), broken);
  EXPECT_EQ(log.lines.size(), 2u);

  // So is a dictionary nested too deep to be handled without overflowing
  // the stack.
  const std::string deep = "{\"a\":" + std::string(100'000, '[') + std::string(100'000, ']') + "}";
  ASSERT_TRUE(files::atomicWrite(path, deep));
  // The 100,000 nested lists are turned away by the depth check, and the file is then treated like
  // any other malformed one.
  UserDefaults deepStore(path);
  EXPECT_EQ(deepStore.dictionaryRepresentation(), json::object());
  EXPECT_EQ(files::read(path + ".corrupt.2"), deep);
  ASSERT_EQ(log.lines.size(), 3u);
  EXPECT_NE(log.lines[2].find("nested too deep"), std::string::npos);
}

TEST(UserDefaults, FileThatCannotBeReadForAWhileKeepsItsKeys) {
#if defined(__SANITIZE_ADDRESS__)
  // The sanitizers' own checks need file descriptors while none are left.
  GTEST_SKIP() << "runs out of file descriptors, which the sanitizer runtime needs";
#endif
  LogCapture log;
  std::string path = files::join(Folders::documents(), "kept.json");
  const std::string stored = R"({"userInfo": "u1", "fistLanuch": "no", "old": 1})";
  ASSERT_TRUE(files::atomicWrite(path, stored));

  // Optional, so that the store can be built while no descriptor is free and still be used after
  // they are released.
  std::optional<UserDefaults> defaults;
  {
    NoFreeDescriptors exhausted;
    defaults.emplace(path);
    // The change triggers a new attempt to read the file, which fails as well, so nothing is
    // written and the setter returns false.
    EXPECT_FALSE(defaults->setString("theme", "dark"));
  }
  EXPECT_EQ(files::read(path), stored);
  EXPECT_FALSE(files::exists(path + ".corrupt"));
  ASSERT_FALSE(log.lines.empty());
  // Only the first line is checked, because the constructor and the setter each report their
  // failed read.
  EXPECT_NE(log.lines[0].find("cannot be read"), std::string::npos) << log.lines[0];
  EXPECT_EQ(defaults->string("theme"), "dark");

  // Once the file reads again, the changes made meanwhile go on top of it.
  EXPECT_TRUE(defaults->remove("old"));
  // The file's three keys are loaded, then the held changes are replayed: "theme" is added and the
  // null for "old" removes it, leaving three.
  EXPECT_EQ(onDisk(path), (json{{"userInfo", "u1"}, {"fistLanuch", "no"}, {"theme", "dark"}}));
  EXPECT_EQ(defaults->string("userInfo"), "u1");
  EXPECT_TRUE(defaults->setString("last", "x"));
  EXPECT_EQ(onDisk(path).size(), 4u);
}

TEST(UserDefaults, FailedWriteIsReportedAndTheValueKept) {
  LogCapture log;
  std::string blocker = files::join(Folders::tmp(), "a-file");
  ASSERT_TRUE(files::atomicWrite(blocker, "x"));
  UserDefaults d(files::join(blocker, "defaults.json"));  // its folder cannot exist
  EXPECT_FALSE(d.setString("k", "v"));
  EXPECT_EQ(d.string("k"), "v");
  // A path that does not exist loads as an empty store without a message, so the single line is
  // the failed write's.
  EXPECT_EQ(log.lines.size(), 1u);
}

TEST(UserDefaults, TextThatIsNotUtf8DoesNotBreakTheFile) {
  auto& d = UserDefaults::standard();
  // The literal is split because b is a hexadecimal digit and would otherwise be taken into the
  // \xFF escape.
  EXPECT_TRUE(d.setString("bad",
                          "a\xFF"
                          "b"));
  EXPECT_TRUE(d.setString("good", "股票"));
  // The replacement is made in the text written out, not in memory, so only a store loaded from
  // the file shows it.
  UserDefaults reread(d.path());
  EXPECT_EQ(reread.string("bad"),
            "a\xEF\xBF\xBD"
            "b");
  EXPECT_EQ(reread.string("good"), "股票");
}

TEST(UserDefaults, WorkerThreadsReadAndWriteSafely) {
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t) {
    threads.emplace_back([t] {
      // Called inside each thread, so finding and loading the shared store is put under contention
      // too.
      auto& d = UserDefaults::standard();
      for (int i = 0; i < 25; ++i) {
        d.setInteger(pf::format("t%d", t), i);
        (void)d.dictionaryRepresentation();
        (void)d.integer(pf::format("t%d", (t + 1) % 4));
      }
    });
  }
  for (auto& t : threads) t.join();
  json disk = onDisk(UserDefaults::standard().path());
  // Each write carries the whole store and writes follow the order of the changes, so the last one
  // on disk holds the final value, 24, of all four keys.
  for (int t = 0; t < 4; ++t) EXPECT_EQ(disk[pf::format("t%d", t)], 24);
}

}  // namespace user_defaults_test
}  // namespace pf
