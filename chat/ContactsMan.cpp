/*
 * Reads the address book on a background queue and serves the result as a name-sorted list, as
 * groups by initial and as a map from phone to name. A scan builds its own Results and posts them
 * to the main run loop, where they replace the former ones, are sorted, and are announced to the
 * delegate. A token per scan lets a newer scan or the destructor stop an older one. The query
 * methods take no lock, so they belong on the main run loop.
 */
#include "chat/ContactsMan.h"

#include <algorithm>

#include "Classes/AppEgine/Core/Other/NSStringTool.h"
#include "Classes/AppEgine/Core/Other/PinyinQuery.h"
#include "Classes/AppEgine/Core/Other/UIDeviceCustom.h"
#include "platform/foundation/Dispatch.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/RunLoop.h"

namespace {

// Ascending by "name", comparing the texts code point by code point.
void sortByName(nlohmann::json& people) {
  // Bytes compare as unsigned, which in UTF-8 is code point order. Being stable, the sort keeps
  // equal names in the book's order. Each entry must have a text "name"; the scan writes one even
  // for a nameless person.
  std::stable_sort(people.begin(), people.end(), [](const nlohmann::json& a, const nlohmann::json& b) {
    return a["name"].get_ref<const std::string&>() < b["name"].get_ref<const std::string&>();
  });
}

void replaceContents(nlohmann::json& target, const nlohmann::json* source) {
  // An index out of range arrives here as null and leaves the caller's value untouched.
  if (!source) return;
  target = *source;
}

size_t phoneCountOf(const nlohmann::json* person) { return person ? (*person)["phones"].size() : 0; }

}  // namespace

// Does not wait for a running scan, which stops at its next look at the token; results already
// posted find the weak reference expired.
ContactsMan::~ContactsMan() {
  if (threadForScan_) threadForScan_->cancelled = true;
}

void ContactsMan::scanContacts() {
  if (threadForScan_) threadForScan_->cancelled = true;
  auto token = std::make_shared<ScanToken>();
  threadForScan_ = token;
  // The scanner has to be owned by a shared_ptr; otherwise this reference is empty and the results
  // are dropped.
  std::weak_ptr<ContactsMan> weak = weak_from_this();
  // The task touches only its own results and its token, so it may outlive
  // the scanner; what it finds goes to the main run loop whole. It runs on
  // the process's queue, which the end of the process waits for: a scan
  // still reading the book must not run on while the statics it logs
  // through are destroyed. After that end no scan starts.
  pf::DispatchQueue::global().async([token, weak] {
    auto results = threadForScanContacts(*token);
    if (!results) {
      pf::log("通讯录扫描已取消");
      return;
    }
    pf::RunLoop::main().post([token, weak, results = std::move(*results)]() mutable {
      auto self = weak.lock();
      // Checked again here because the scanner may have gone, or a newer scan begun, between the
      // post and this call.
      if (!self || token->cancelled || self->threadForScan_ != token) return;
      self->mainThreadForScanFinished(std::move(results));
    });
  });
}

std::optional<ContactsMan::Results> ContactsMan::threadForScanContacts(const ScanToken& token) {
  pf::log("起线程扫描通讯录");
  const bool ask = UIDeviceCustom::systemVersionID() >= 60000;
  pf::AddressBook book = pf::AddressBook::open(ask);
  // The answer is not looked at: refused, the book reads as empty.
  if (ask) book.requestAccess({});
  if (token.cancelled) return std::nullopt;

  Results results;
  for (const auto& record : book.allPeople()) {
    if (token.cancelled) return std::nullopt;
    const std::string name = personName(record);
    std::vector<std::string> phones;
    loadPhones(phones, record);
    // Two people with the same number leave the later record's name in the map.
    for (const auto& phone : phones) results.phoneNames[phone] = name;
    // People without a valid number appear in no list or group.
    if (phones.empty()) continue;
    nlohmann::json person = {{"ABRecordID", record.recordId}, {"name", name}, {"phones", phones}};
    const char initial = PinyinQuery::firstLetterOfName(name);
    // An initial of 'c' gives group 2; whatever is not a to z goes into the last group.
    const size_t group = initial >= 'a' && initial <= 'z' ? static_cast<size_t>(initial - 'a') : kGroupCount - 1;
    // The group takes a copy first, since the next line moves the person away.
    results.groups[group].push_back(person);
    results.persons.push_back(std::move(person));
  }
  if (token.cancelled) return std::nullopt;
  pf::log("通讯录扫描完成");
  return results;
}

void ContactsMan::mainThreadForScanFinished(Results results) {
  results_ = std::move(results);
  sortByName(results_.persons);
  for (auto& group : results_.groups) sortByName(group);
  // Called last, so the delegate can query the new, sorted results at once.
  if (auto delegate = delegate_.lock()) delegate->contactsManScanContactsFinished(*this);
}

std::string ContactsMan::personName(const pf::AddressBookRecord& record) {
  const auto& first = record.firstName;
  const auto& last = record.lastName;
  // Last name first: first "Ann" and last "Lee" give "Lee Ann".
  if (first && last) return *last + " " + *first;
  if (first) return *first;
  if (last) return *last;
  return "";
}

void ContactsMan::loadPhones(std::vector<std::string>& phones, const pf::AddressBookRecord& record) {
  for (const auto& value : record.phones) {
    std::string digits;
    // Digits alone are kept before the check, so "138-0013" becomes "1380013" and a "+86" prefix
    // stays as 86. Lookups by phone therefore need bare digits too.
    std::copy_if(value.begin(), value.end(), std::back_inserter(digits), [](char c) { return c >= '0' && c <= '9'; });
    if (!digits.empty() && (NSStringTool::validateMobilePhone(digits) || NSStringTool::validateTelePhone(digits))) {
      phones.push_back(std::move(digits));
    }
  }
}

const nlohmann::json* ContactsMan::personAt(size_t index) const {
  // The pointer looks into results_ and is good only until the next scan's results replace them.
  return index < results_.persons.size() ? &results_.persons[index] : nullptr;
}

const nlohmann::json* ContactsMan::memberAt(size_t group, size_t index) const {
  if (group >= results_.groups.size() || index >= results_.groups[group].size()) return nullptr;
  return &results_.groups[group][index];
}

void ContactsMan::loadAllContacts(nlohmann::json& list) const {
  // An existing array is added to, not cleared; any other value is replaced by a new array.
  if (!list.is_array()) list = nlohmann::json::array();
  for (const auto& person : results_.persons) list.push_back(person);
}

size_t ContactsMan::countOfContacts() const { return results_.persons.size(); }

size_t ContactsMan::phoneCountWithIndex(size_t index) const { return phoneCountOf(personAt(index)); }

void ContactsMan::loadContactInfo(nlohmann::json& person, size_t index) const {
  replaceContents(person, personAt(index));
}

size_t ContactsMan::countOfContactsGroup(size_t group) const {
  return group < results_.groups.size() ? results_.groups[group].size() : 0;
}

size_t ContactsMan::phoneCountWithGroup(size_t group, size_t index) const {
  return phoneCountOf(memberAt(group, index));
}

void ContactsMan::loadContactInfo(nlohmann::json& person, size_t group, size_t index) const {
  replaceContents(person, memberAt(group, index));
}

std::optional<std::string> ContactsMan::queryNameWithPhone(const std::string& phone) const {
  // An empty phone gives an empty name, while an unknown one gives no value, so callers can tell
  // them apart.
  if (phone.empty()) return std::string();
  auto it = results_.phoneNames.find(phone);
  if (it == results_.phoneNames.end()) return std::nullopt;
  return it->second;
}

void ContactsMan::loadContacts(nlohmann::json& list, const std::string& partPhone) const {
  // Returns before the list is touched, so an empty search does not even turn it into an array.
  if (partPhone.empty()) return;
  if (!list.is_array()) list = nlohmann::json::array();
  for (const auto& [phone, name] : results_.phoneNames) {
    if (phone.find(partPhone) == std::string::npos) continue;
    list.push_back({{"name", name}, {"phone", phone}});
    // The limit counts entries the caller's list already held, not just the matches added here.
    if (list.size() >= kMaxSearchResults) return;
  }
}
