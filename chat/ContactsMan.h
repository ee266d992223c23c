#pragma once

#include <atomic>
#include <cstddef>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "platform/foundation/AddressBook.h"

class ContactsMan;

class ContactsManDelegate {
 public:
  virtual ~ContactsManDelegate() = default;
  // A scan's results are in place.
  virtual void contactsManScanContactsFinished(ContactsMan&) {}
};

// Reads the device's address book in the background (the process's
// dispatch queue, which the end of the process waits for) and keeps three
// views of it: the people with at least one usable phone number, the same
// people in 27 groups by the first letter of their name ("a" to "z", then
// "#"), and each number with its owner's name. A person is the dictionary
// {"ABRecordID": id, "name": text, "phones": [digits, ...]}.
//
// Each scan builds its own results and hands them over whole on the main
// run loop, so readers on the main thread see the previous or the new
// results, never a mix; a scan superseded by a later one delivers nothing.
// Make it with std::make_shared; everything but the scan itself runs on the
// main thread.
class ContactsMan : public std::enable_shared_from_this<ContactsMan> {
 public:
  static constexpr const char* kInitials = "abcdefghijklmnopqrstuvwxyz#";
  static constexpr size_t kGroupCount = 27;
  static constexpr size_t kMaxSearchResults = 10;

  // What one scan finds.
  struct Results {
    nlohmann::json persons = nlohmann::json::array();
    std::vector<nlohmann::json> groups = std::vector<nlohmann::json>(kGroupCount, nlohmann::json::array());
    std::map<std::string, std::string> phoneNames;  // number → name
  };

  ContactsMan() = default;
  ~ContactsMan();
  ContactsMan(const ContactsMan&) = delete;
  ContactsMan& operator=(const ContactsMan&) = delete;

  // Starts a scan; one still running is cancelled first. Once the process
  // has finished its dispatch queues, none starts.
  void scanContacts();

  void loadAllContacts(nlohmann::json& list) const;
  size_t countOfContacts() const;
  // 0, or nothing, when an index is out of range.
  size_t phoneCountWithIndex(size_t index) const;
  void loadContactInfo(nlohmann::json& person, size_t index) const;
  size_t countOfContactsGroup(size_t group) const;
  size_t phoneCountWithGroup(size_t group, size_t index) const;
  void loadContactInfo(nlohmann::json& person, size_t group, size_t index) const;
  // "" for ""; the name of exactly that number, or nothing.
  std::optional<std::string> queryNameWithPhone(const std::string& phone) const;
  // Appends {"name", "phone"} for numbers that contain the part, stopping
  // once the list holds more than 9.
  void loadContacts(nlohmann::json& list, const std::string& partPhone) const;

  // Last name, one blank, first name; either alone; else "".
  static std::string personName(const pf::AddressBookRecord& record);
  // The record's numbers with their digits only, those that are a valid
  // mobile or landline number.
  static void loadPhones(std::vector<std::string>& phones, const pf::AddressBookRecord& record);

  // The scan thread's half: reads the book into new results; nothing when
  // cancelled on the way.
  struct ScanToken {
    std::atomic<bool> cancelled{false};
  };
  static std::optional<Results> threadForScanContacts(const ScanToken& token);
  // The main thread's half: the results take over, sorted by name, then the
  // delegate is told.
  void mainThreadForScanFinished(Results results);

  void setDelegate(std::weak_ptr<ContactsManDelegate> delegate) { delegate_ = std::move(delegate); }

 private:
  const nlohmann::json* personAt(size_t index) const;
  const nlohmann::json* memberAt(size_t group, size_t index) const;

  std::shared_ptr<ScanToken> threadForScan_;  // the latest scan
  Results results_;
  std::weak_ptr<ContactsManDelegate> delegate_;
};
