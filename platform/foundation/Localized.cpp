#include "platform/foundation/Localized.h"

#include <mutex>

#include "platform/foundation/Files.h"
#include "platform/foundation/Folders.h"
#include "platform/foundation/Log.h"

namespace pf {
namespace {

using Table = std::map<std::string, std::string>;

std::mutex& cacheMutex() {
  static std::mutex mutex;
  return mutex;
}

std::map<std::string, Table>& cache() {
  static std::map<std::string, Table> tables;
  return tables;
}

class LocalizedReader {
 public:
  explicit LocalizedReader(std::string_view text) : text_(text) {}

  // Skips blanks and both comment forms; false on an unclosed comment.
  bool skip() {
    while (pos_ < text_.size()) {
      char c = text_[pos_];
      if (c == ' ' || c == '\t' || c == '\r' || c == '\n') {
        ++pos_;
      } else if (text_.substr(pos_, 2) == "/*") {
        size_t end = text_.find("*/", pos_ + 2);
        if (end == std::string_view::npos) return false;
        pos_ = end + 2;
      } else if (text_.substr(pos_, 2) == "//") {
        size_t end = text_.find('\n', pos_);
        pos_ = end == std::string_view::npos ? text_.size() : end + 1;
      } else {
        break;
      }
    }
    return true;
  }
  bool atEnd() const { return pos_ >= text_.size(); }
  bool take(char c) {
    if (pos_ < text_.size() && text_[pos_] == c) {
      ++pos_;
      return true;
    }
    return false;
  }
  std::optional<std::string> quoted() {
    if (!take('"')) return std::nullopt;
    std::string out;
    while (pos_ < text_.size()) {
      char c = text_[pos_++];
      if (c == '"') return out;
      if (c != '\\') {
        out += c;
        continue;
      }
      if (pos_ >= text_.size()) return std::nullopt;
      char e = text_[pos_++];
      switch (e) {
        case 'n':
          out += '\n';
          break;
        case 't':
          out += '\t';
          break;
        case 'r':
          out += '\r';
          break;
        default:
          out += e;
          break;  // \" \\ and anything else as itself
      }
    }
    return std::nullopt;
  }

 private:
  std::string_view text_;
  size_t pos_ = 0;
};

}  // namespace

namespace strings {

std::optional<Table> parse(std::string_view text) {
  Table table;
  LocalizedReader r(text);
  while (true) {
    if (!r.skip()) return std::nullopt;
    if (r.atEnd()) return table;
    auto key = r.quoted();
    if (!key || !r.skip() || !r.take('=') || !r.skip()) return std::nullopt;
    auto value = r.quoted();
    if (!value || !r.skip() || !r.take(';')) return std::nullopt;
    table[*key] = *value;
  }
}

void clearCache() {
  std::lock_guard lock(cacheMutex());
  cache().clear();
}

}  // namespace strings

std::string localizedString(const std::string& key, const std::string& table) {
  std::lock_guard lock(cacheMutex());
  auto it = cache().find(table);
  if (it == cache().end()) {
    Table entries;
    std::string path = Folders::bundlePath(table + ".strings");
    if (auto text = files::read(path)) {
      if (auto parsed = strings::parse(*text)) {
        entries = std::move(*parsed);
      } else {
        log("string table " + path + " does not parse; its keys are shown");
      }
    }
    it = cache().emplace(table, std::move(entries)).first;
  }
  auto entry = it->second.find(key);
  return entry == it->second.end() ? key : entry->second;
}

}  // namespace pf
