/*
 * Answers who is in the address book, from records set in memory or else from the contacts file,
 * which is read afresh at each allPeople() call. The records and the access prompt are shared by
 * all books, in one settings object behind a mutex. The right to read belongs to each book
 * instead: open() sets it and requestAccess() overwrites it with the answer.
 */
#include "platform/foundation/AddressBook.h"

#include <mutex>

#include "platform/foundation/Files.h"
#include "platform/foundation/Folders.h"
#include "platform/foundation/Json.h"
#include "platform/foundation/Log.h"

namespace pf {

namespace {

struct BookSettings {
  std::mutex mutex;
  std::optional<std::vector<AddressBookRecord>> records;
  std::function<bool()> prompt;
};

BookSettings& bookSettings() {
  static BookSettings s;
  return s;
}

std::optional<std::string> nameOf(const nlohmann::json& person, const char* key) {
  auto it = person.find(key);
  // The type test has to come before get_ref, which throws on a value that is not a string; a
  // number under the key thus counts as no name.
  if (it == person.end() || !it->is_string() || it->get_ref<const std::string&>().empty()) return std::nullopt;
  return it->get<std::string>();
}

std::vector<AddressBookRecord> readContactsFile() {
  std::vector<AddressBookRecord> out;
  auto text = files::read(AddressBook::contactsFilePath());
  if (!text) return out;
  nlohmann::json people = parseJson(*text);
  if (!people.is_array()) {
    log("AddressBook: " + AddressBook::contactsFilePath() + " is no list of people");
    return out;
  }
  for (auto& person : people) {
    if (!person.is_object()) continue;
    AddressBookRecord record;
    // A person without an integer id is kept with record id 0, so several people can share that
    // id.
    if (auto id = person.find("id"); id != person.end() && id->is_number_integer()) {
      record.recordId = static_cast<int32_t>(id->get<int64_t>());
    }
    record.firstName = nameOf(person, "firstName");
    record.lastName = nameOf(person, "lastName");
    if (auto phones = person.find("phones"); phones != person.end() && phones->is_array()) {
      for (auto& phone : *phones) {
        if (phone.is_string()) record.phones.push_back(phone.get<std::string>());
      }
    }
    out.push_back(std::move(record));
  }
  return out;
}

}  // namespace

AddressBook AddressBook::open(bool askForAccess) {
  AddressBook book;
  // Asked for, access counts only once it is granted.
  book.readable_ = !askForAccess;
  return book;
}

void AddressBook::requestAccess(const std::function<void(bool granted)>& completion) {
  std::function<bool()> prompt;
  {
    std::lock_guard lock(bookSettings().mutex);
    // Copied out so that the prompt runs without the lock: it may wait long for its answer, and
    // one that called setRecords() under the lock would deadlock on this non-recursive mutex.
    prompt = bookSettings().prompt;
  }
  const bool granted = prompt ? prompt() : true;
  readable_ = granted;
  if (completion) completion(granted);
}

std::vector<AddressBookRecord> AddressBook::allPeople() const {
  if (!readable_) return {};
  {
    std::lock_guard lock(bookSettings().mutex);
    // An empty list that was set still counts as the book; only nullopt leads on to the file.
    if (bookSettings().records) return *bookSettings().records;
  }
  return readContactsFile();
}

std::string AddressBook::contactsFilePath() {
  return files::join(files::join(Folders::library(), "AddressBook"), "contacts.json");
}

void AddressBook::setRecords(std::optional<std::vector<AddressBookRecord>> records) {
  std::lock_guard lock(bookSettings().mutex);
  bookSettings().records = std::move(records);
}

void AddressBook::setAccessPrompt(std::function<bool()> prompt) {
  std::lock_guard lock(bookSettings().mutex);
  bookSettings().prompt = std::move(prompt);
}

void AddressBook::reset() {
  // Each setter takes the mutex itself, so holding it across both calls here would deadlock.
  setRecords(std::nullopt);
  setAccessPrompt({});
}

}  // namespace pf
