#include "chat/ContactsMan.h"

#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <cstdlib>
#include <mutex>
#include <thread>

#include "platform/foundation/Device.h"
#include "platform/foundation/Dispatch.h"
#include "platform/foundation/Files.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/RunLoop.h"

namespace contacts_man_test {

using Texts = std::vector<std::string>;
using Json = nlohmann::json;

class RecordingDelegate : public ContactsManDelegate {
 public:
  void contactsManScanContactsFinished(ContactsMan& man) override {
    ++calls;
    counts.push_back(man.countOfContacts());
  }
  int calls = 0;
  std::vector<size_t> counts;
};

pf::AddressBookRecord person(int32_t id, std::optional<std::string> first, std::optional<std::string> last,
                             Texts phones) {
  return {id, std::move(first), std::move(last), std::move(phones)};
}

class ContactsManTest : public ::testing::Test {
 protected:
  void SetUp() override {
    pf::setLogSink([this](std::string_view line) {
      std::lock_guard lock(logMutex);
      logs.emplace_back(line);
    });
    man->setDelegate(delegate);
  }
  void TearDown() override {
    pf::AddressBook::reset();
    pf::Device::reset();
    pf::setLogSink({});
  }
  // Waits for the scan threads' work to reach the main run loop.
  void scanAndWait(int calls = 1) {
    man->scanContacts();
    ASSERT_TRUE(pf::RunLoop::main().runUntil([&] { return delegate->calls >= calls; }, 20));
  }
  size_t logCount(const std::string& line) {
    std::lock_guard lock(logMutex);
    return std::count(logs.begin(), logs.end(), line);
  }
  Texts namesInGroup(size_t group) {
    Texts out;
    for (size_t i = 0; i < man->countOfContactsGroup(group); ++i) {
      Json p;
      man->loadContactInfo(p, group, i);
      out.push_back(p["name"]);
    }
    return out;
  }

  std::shared_ptr<ContactsMan> man = std::make_shared<ContactsMan>();
  std::shared_ptr<RecordingDelegate> delegate = std::make_shared<RecordingDelegate>();
  std::mutex logMutex;
  Texts logs;
};

TEST_F(ContactsManTest, NamesNumbersAndGroupsFromTheBook) {
  pf::AddressBook::setRecords(std::vector<pf::AddressBookRecord>{
      person(1, "San", "Zhang", {"138-1234-5678", "1234-5678", "(010) 1234-5678"}),
      person(2, std::nullopt, std::nullopt, {"139 0000 0000"}),
      person(3, "9lives", std::nullopt, {"1234567"}),
      person(4, "Bob", std::nullopt, {"abc", "(010) 1234-5678"}),
      person(5, std::nullopt, "Adam", {"13500000000"}),
      person(6, "五", "王", {"13600000000"}),
      person(7, "alice", std::nullopt, {"13700000000"}),
  });
  scanAndWait();
  EXPECT_EQ(delegate->counts, std::vector<size_t>{6});
  EXPECT_EQ(logCount("起线程扫描通讯录"), 1u);
  EXPECT_EQ(logCount("通讯录扫描完成"), 1u);

  Json all = Json::array();
  man->loadAllContacts(all);
  Texts names;
  for (auto& p : all) names.push_back(p["name"]);
  EXPECT_EQ(names, (Texts{"", "9lives", "Adam", "Zhang San", "alice", "王 五"}))
      << "a person without numbers is left out";

  Json zhang = {{"stale", true}};
  man->loadContactInfo(zhang, 3);
  EXPECT_EQ(zhang, (Json{{"ABRecordID", 1}, {"name", "Zhang San"}, {"phones", {"13812345678", "12345678"}}}));
  EXPECT_EQ(man->phoneCountWithIndex(3), 2u);

  EXPECT_EQ(namesInGroup(0), (Texts{"Adam", "alice"}));
  EXPECT_EQ(namesInGroup(25), Texts{"Zhang San"});
  EXPECT_EQ(namesInGroup(22), Texts{"王 五"});
  EXPECT_EQ(namesInGroup(26), (Texts{"", "9lives"})) << "no name and a leading digit go to #";
  EXPECT_EQ(man->phoneCountWithGroup(25, 0), 2u);

  EXPECT_EQ(man->queryNameWithPhone(""), "");
  EXPECT_EQ(man->queryNameWithPhone("13812345678"), "Zhang San");
  EXPECT_EQ(man->queryNameWithPhone("01012345678"), std::nullopt) << "dropped";
  EXPECT_EQ(man->queryNameWithPhone("13900000000"), "");
  EXPECT_EQ(man->queryNameWithPhone("1381234567"), std::nullopt) << "whole numbers only";

  // Readers check their indexes.
  const size_t count = man->countOfContacts();
  EXPECT_EQ(man->phoneCountWithIndex(count), 0u);
  Json untouched = {{"kept", 1}};
  man->loadContactInfo(untouched, count);
  man->loadContactInfo(untouched, 27, 0);
  man->loadContactInfo(untouched, 0, 2);
  EXPECT_EQ(untouched, (Json{{"kept", 1}}));
  EXPECT_EQ(man->countOfContactsGroup(27), 0u);
  EXPECT_EQ(man->phoneCountWithGroup(0, 2), 0u);
  EXPECT_EQ(man->phoneCountWithGroup(99, 0), 0u);
}

TEST_F(ContactsManTest, SearchByPartOfANumberGivesAtMostTen) {
  std::vector<pf::AddressBookRecord> book;
  for (int i = 0; i < 15; ++i)
    book.push_back(person(i, pf::format("P%d", i), std::nullopt, {"1385550" + pf::format("%04d", i)}));
  book.push_back(person(99, "Other", std::nullopt, {"13900000000"}));
  pf::AddressBook::setRecords(book);
  scanAndWait();

  Json found = Json::array();
  man->loadContacts(found, "555");
  EXPECT_EQ(found.size(), 10u);
  EXPECT_EQ(found[0], (Json{{"name", "P0"}, {"phone", "13855500000"}}));
  Json one = Json::array();
  man->loadContacts(one, "139");
  EXPECT_EQ(one, Json::array({{{"name", "Other"}, {"phone", "13900000000"}}}));
  Json none = Json::array();
  man->loadContacts(none, "");
  EXPECT_TRUE(none.empty());
}

TEST_F(ContactsManTest, ASecondScanWhileTheFirstIsHeldDeliversOnceWithItsOwnResults) {
  std::mutex mutex;
  std::condition_variable released;
  bool release = false;
  int prompts = 0;
  // The first scan waits at the access prompt until the test answers it.
  pf::AddressBook::setAccessPrompt([&] {
    std::unique_lock lock(mutex);
    if (++prompts == 1) released.wait(lock, [&] { return release; });
    return true;
  });
  pf::AddressBook::setRecords(std::vector<pf::AddressBookRecord>{person(1, "First", std::nullopt, {"13800000001"})});
  man->scanContacts();
  ASSERT_TRUE(pf::RunLoop::main().runUntil(
      [&] {
        std::lock_guard lock(mutex);
        return prompts == 1;
      },
      20));

  pf::AddressBook::setRecords(std::vector<pf::AddressBookRecord>{person(1, "Second", std::nullopt, {"13800000001"}),
                                                                 person(2, "Two", std::nullopt, {"13800000002"})});
  scanAndWait();
  {
    std::lock_guard lock(mutex);
    release = true;
  }
  released.notify_all();
  ASSERT_TRUE(pf::RunLoop::main().runUntil([&] { return logCount("通讯录扫描已取消") == 1; }, 20));
  pf::RunLoop::main().drain();

  EXPECT_EQ(delegate->calls, 1);
  EXPECT_EQ(delegate->counts, std::vector<size_t>{2});
  EXPECT_EQ(man->queryNameWithPhone("13800000001"), "Second");
}

TEST_F(ContactsManTest, AccessRefusedReadsAnEmptyBookAndOldSystemsAreNotAsked) {
  pf::AddressBook::setRecords(std::vector<pf::AddressBookRecord>{person(1, "A", std::nullopt, {"13800000001"})});
  int prompts = 0;
  pf::AddressBook::setAccessPrompt([&] {
    ++prompts;
    return false;
  });
  scanAndWait();
  EXPECT_EQ(delegate->counts, std::vector<size_t>{0});
  EXPECT_EQ(prompts, 1);

  pf::Device::setSystemVersion("5.1");
  scanAndWait(2);
  EXPECT_EQ(delegate->counts, (std::vector<size_t>{0, 1}));
  EXPECT_EQ(prompts, 1);
}

TEST_F(ContactsManTest, TheBookFromTheContactsFileUnderTheHome) {
  const std::string path = pf::AddressBook::contactsFilePath();
  ASSERT_TRUE(pf::files::makeDirs(path.substr(0, path.rfind('/'))));
  ASSERT_TRUE(pf::files::atomicWrite(
      path, R"([{"id": 3, "firstName": "San", "lastName": "Zhang", "phones": ["138-1234-5678"]}])"));
  scanAndWait();
  EXPECT_EQ(man->queryNameWithPhone("13812345678"), "Zhang San");

  EXPECT_EQ(ContactsMan::personName(person(0, "San", std::nullopt, {})), "San");
  EXPECT_EQ(ContactsMan::personName(person(0, std::nullopt, "Zhang", {})), "Zhang");
}

// Exits 0 when the end of the process waited for the scan reading the book,
// its results still reached the main loop, and no scan started after it.
[[noreturn]] void finishAllWhileAScanRuns() {
  std::mutex mutex;
  Texts logs;
  pf::setLogSink([&](std::string_view line) {
    std::lock_guard lock(mutex);
    logs.emplace_back(line);
  });
  auto logged = [&](const std::string& line) {
    std::lock_guard lock(mutex);
    return std::count(logs.begin(), logs.end(), line);
  };
  pf::DispatchQueue& queue = pf::DispatchQueue::global();
  std::atomic<bool> probeQueued{false};
  std::atomic<bool> asked{false};
  // The scan holds at the access prompt until the end has begun: the end
  // drops the barrier queued behind the running scan.
  pf::AddressBook::setAccessPrompt([&] {
    asked = true;
    while (!probeQueued) std::this_thread::yield();
    while (queue.pendingCount() > 0) std::this_thread::yield();
    return true;
  });
  pf::AddressBook::setRecords(std::vector<pf::AddressBookRecord>{person(1, "A", std::nullopt, {"13800000001"})});
  auto man = std::make_shared<ContactsMan>();
  auto delegate = std::make_shared<RecordingDelegate>();
  man->setDelegate(delegate);
  man->scanContacts();
  queue.barrierAsync([] {});
  probeQueued = true;
  while (!asked) std::this_thread::yield();

  pf::DispatchQueue::finishAll();
  const bool waited = logged("通讯录扫描完成") == 1;
  pf::RunLoop::main().drain();
  const bool delivered = delegate->counts == std::vector<size_t>{1};
  man->scanContacts();
  const bool refused = logged("起线程扫描通讯录") == 1;
  std::_Exit(waited && refused && delivered ? 0 : 1);
}

// The process's end cannot be undone, so it is tried in a child.
TEST(ContactsManDeathTest, TheEndOfTheProcessWaitsForARunningScanAndStartsNoOther) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(finishAllWhileAScanRuns(), ::testing::ExitedWithCode(0), "");
}

}  // namespace contacts_man_test
