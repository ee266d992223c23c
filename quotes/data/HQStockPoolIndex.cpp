#include "quotes/data/HQStockPoolIndex.h"

#include <string.h>

#include <limits>

namespace {

constexpr uint32_t kNone = std::numeric_limits<uint32_t>::max();

// The first `word` in text[from, size), or npos; `word` is not empty. The
// first byte is found with memchr, which beats a general search on short
// words whose hits lie close together.
size_t findFrom(const char* text, size_t size, size_t from, std::string_view word) {
  if (word.size() > size) return std::string_view::npos;
  const size_t last = size - word.size();
  while (from <= last) {
    const void* hit = memchr(text + from, word[0], last - from + 1);
    if (!hit) return std::string_view::npos;
    size_t at = static_cast<size_t>(static_cast<const char*>(hit) - text);
    if (memcmp(text + at + 1, word.data() + 1, word.size() - 1) == 0) return at;
    from = at + 1;
  }
  return std::string_view::npos;
}

bool indexContains(std::string_view field, std::string_view word) {
  return findFrom(field.data(), field.size(), 0, word) != std::string_view::npos;
}

}  // namespace

void HQStockPoolIndex::Column::add(std::string_view value) {
  starts.push_back(static_cast<uint32_t>(text.size()));
  text.append(value);
  text.push_back('\0');
}

std::string_view HQStockPoolIndex::Column::field(uint32_t position) const {
  return std::string_view(text).substr(starts[position], starts[position + 1] - starts[position] - 1);
}

void HQStockPoolIndex::Column::mark(std::string_view word, std::vector<uint8_t>& matched) const {
  // Fields end in NUL and the word holds none, so a hit never spans two
  // entries. Hits come in text order: the entry is found by walking on from
  // the previous one, and the scan goes on at the next entry.
  size_t at = 0;
  uint32_t entry = 0;
  while ((at = findFrom(text.data(), text.size(), at, word)) != std::string_view::npos) {
    while (starts[entry + 1] <= at) ++entry;
    matched[entry] = 1;
    at = starts[entry + 1];
  }
}

std::string HQStockPoolIndex::keyOf(std::string_view market, std::string_view code) {
  // The market's length first, so no market and code can run together into
  // another pair's key.
  std::string key = std::to_string(market.size());
  key.push_back(':');
  key.append(market);
  key.append(code);
  return key;
}

HQStockPoolIndex::HQStockPoolIndex(const Entries& entries) : count_(static_cast<uint32_t>(entries.size())) {
  size_t bytes = 0;
  for (const auto& entry : entries) bytes += entry->stkName.size() + 1;
  names_.text.reserve(bytes);
  codes_.text.reserve(entries.size() * 8);
  pinyins_.text.reserve(entries.size() * 6);
  for (Column* column : {&codes_, &names_, &pinyins_}) column->starts.reserve(entries.size() + 1);
  hongKong_.reserve(entries.size());
  nextByKey_.assign(entries.size(), kNone);
  firstByKey_.reserve(entries.size());

  std::unordered_map<std::string, uint32_t> lastByKey;  // the chain's end, for keys seen twice
  for (uint32_t i = 0; i < count_; ++i) {
    const _HQ_stock_base& entry = *entries[i];
    bool hongKong = entry.market == "HK";
    hongKong_.push_back(hongKong);
    codes_.add(entry.stkCode);
    names_.add(entry.stkName);
    pinyins_.add(hongKong ? std::string_view() : std::string_view(entry.pinyin));
    std::string key = keyOf(entry.market, entry.stkCode);
    auto [first, inserted] = firstByKey_.try_emplace(key, i);
    if (inserted) continue;
    // A key seen before (a reply may list a security twice): chain it.
    auto last = lastByKey.try_emplace(std::move(key), first->second).first;
    nextByKey_[last->second] = i;
    last->second = i;
  }
  for (Column* column : {&codes_, &names_, &pinyins_}) {
    column->starts.push_back(static_cast<uint32_t>(column->text.size()));
  }
}

bool HQStockPoolIndex::matches(uint32_t position, std::string_view word, std::string_view pinyinWord) const {
  return indexContains(codes_.field(position), word) || indexContains(names_.field(position), word) ||
         (!pinyinWord.empty() && indexContains(pinyins_.field(position), pinyinWord));
}

std::vector<uint32_t> HQStockPoolIndex::match(std::string_view word, std::string_view pinyinWord) const {
  std::vector<uint32_t> positions;
  if (word.empty() || count_ == 0) return positions;
  std::lock_guard lock(lastMutex_);
  // Typing on: whatever contains the longer words contains the shorter ones.
  bool pinyinTypedOn = lastPinyinWord_.empty()
                           ? pinyinWord.empty()
                           : pinyinWord.empty() || pinyinWord.find(lastPinyinWord_) != std::string_view::npos;
  bool typedOn = !lastWord_.empty() && word.find(lastWord_) != std::string_view::npos && pinyinTypedOn;
  if (typedOn) {
    for (uint32_t at : lastMatches_) {
      if (matches(at, word, pinyinWord)) positions.push_back(at);
    }
  } else if (word.find('\0') == std::string_view::npos && pinyinWord.find('\0') == std::string_view::npos) {
    std::vector<uint8_t> matched(count_, 0);
    codes_.mark(word, matched);
    names_.mark(word, matched);
    if (!pinyinWord.empty()) pinyins_.mark(pinyinWord, matched);
    for (uint32_t i = 0; i < count_; ++i) {
      if (matched[i]) positions.push_back(i);
    }
  } else {
    // A NUL in the word would match across the separators: test each
    // entry's fields on their own.
    for (uint32_t i = 0; i < count_; ++i) {
      if (matches(i, word, pinyinWord)) positions.push_back(i);
    }
  }
  lastWord_.assign(word);
  lastPinyinWord_.assign(pinyinWord);
  lastMatches_ = positions;
  return positions;
}

std::optional<uint32_t> HQStockPoolIndex::find(std::string_view market, std::string_view code) const {
  auto it = firstByKey_.find(keyOf(market, code));
  if (it == firstByKey_.end()) return std::nullopt;
  return it->second;
}

std::optional<uint32_t> HQStockPoolIndex::nextWithSameKey(uint32_t position) const {
  if (position >= nextByKey_.size() || nextByKey_[position] == kNone) return std::nullopt;
  return nextByKey_[position];
}
