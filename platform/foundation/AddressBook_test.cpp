/*
 * Checks the address book against its two sources, the contacts file and records set in memory,
 * and against both answers of the access prompt. Records and prompt are process-wide, so the
 * fixture resets them after each test. The first test also needs a home folder that has no
 * contacts file when it starts.
 */
#include "platform/foundation/AddressBook.h"

#include <gtest/gtest.h>

#include "platform/foundation/Files.h"

namespace address_book_test {

class AddressBookTest : public ::testing::Test {
 protected:
  void TearDown() override { pf::AddressBook::reset(); }
};

TEST_F(AddressBookTest, ReadsTheContactsFileAndSkipsWhatIsNoPerson) {
  EXPECT_TRUE(pf::AddressBook::open(false).allPeople().empty()) << "no file, no people";
  const std::string path = pf::AddressBook::contactsFilePath();
  ASSERT_TRUE(pf::files::makeDirs(path.substr(0, path.rfind('/'))));
  // Three entries give two people: the bare string is skipped, while the last object stays a
  // person despite its empty name and a "phones" that is no list. The number 5 is dropped from the
  // first one's phones.
  ASSERT_TRUE(pf::files::atomicWrite(path, R"([
    {"id": 7, "firstName": "San", "lastName": "Zhang", "phones": ["138-1234-5678", 5, "1234-5678"]},
    "not a person",
    {"id": 8, "firstName": "", "phones": "none"}
  ])"));
  auto people = pf::AddressBook::open(false).allPeople();
  ASSERT_EQ(people.size(), 2u);
  EXPECT_EQ(people[0].recordId, 7);
  EXPECT_EQ(people[0].lastName, "Zhang");
  EXPECT_EQ(people[0].phones, (std::vector<std::string>{"138-1234-5678", "1234-5678"}));
  EXPECT_EQ(people[1].firstName, std::nullopt);
  EXPECT_TRUE(people[1].phones.empty());

  // The file was good a moment ago, so this also shows that nothing of an earlier read is kept.
  ASSERT_TRUE(pf::files::atomicWrite(path, "{broken"));
  EXPECT_TRUE(pf::AddressBook::open(false).allPeople().empty());
}

TEST_F(AddressBookTest, AskedForTheBookReadsOnlyOnceAccessIsGranted) {
  pf::AddressBook::setRecords(std::vector<pf::AddressBookRecord>{{1, "A", std::nullopt, {"1"}}});
  auto asked = pf::AddressBook::open(true);
  EXPECT_TRUE(asked.allPeople().empty());
  bool answer = false;
  asked.requestAccess([&](bool granted) { answer = granted; });
  // The completion has already run when requestAccess() returns, so the answer can be checked at
  // once.
  EXPECT_TRUE(answer);
  EXPECT_EQ(asked.allPeople().size(), 1u);

  pf::AddressBook::setAccessPrompt([] { return false; });
  auto refused = pf::AddressBook::open(true);
  refused.requestAccess([&](bool granted) { answer = granted; });
  EXPECT_FALSE(answer);
  EXPECT_TRUE(refused.allPeople().empty());
  EXPECT_EQ(pf::AddressBook::open(false).allPeople().size(), 1u) << "the old way never asks";
}

}  // namespace address_book_test
