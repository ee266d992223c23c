#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

// The device's address book: people with a record id, first and last name
// and phone values. Here the book is what tests put in it, else the
// contacts file "Library/AddressBook/contacts.json" under the home folder:
//   [{"id": 1, "firstName": "San", "lastName": "Zhang", "phones": ["138-1234-5678"]}]
// A missing or unreadable file is an empty book. The access prompt is
// answered by a setting (granted unless set otherwise). Safe from any
// thread.
namespace pf {

struct AddressBookRecord {
  int32_t recordId = 0;
  std::optional<std::string> firstName;  // absent when not given or empty
  std::optional<std::string> lastName;
  std::vector<std::string> phones;  // the phone values as written
};

class AddressBook {
 public:
  // Opens the book. Opened without asking, its people can be read at once
  // (the way of systems before 6.0); otherwise ask with requestAccess first.
  static AddressBook open(bool askForAccess);

  // Asks the user; the answer comes back on the asking thread. Refused,
  // the book reads as empty.
  void requestAccess(const std::function<void(bool granted)>& completion);
  // Every person, in the book's order.
  std::vector<AddressBookRecord> allPeople() const;

  static std::string contactsFilePath();
  // Tests fill the book; nothing goes back to the contacts file.
  static void setRecords(std::optional<std::vector<AddressBookRecord>> records);
  // The access prompt, run on the asking thread; it may wait (a person who
  // has not answered yet). Empty: access granted at once.
  static void setAccessPrompt(std::function<bool()> prompt);
  // Back to the contacts file and a granting prompt.
  static void reset();

 private:
  bool readable_ = true;
};

}  // namespace pf
