#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "quotes/data/HQPoolBeans.h"

// A search index over one stock table, built once with the table (off the
// main thread for a server reply) and read-only after that: the codes,
// names and pinyin initials each laid end to end in one text, so that a
// search keystroke is three scans of contiguous memory instead of a walk
// over every entry, and the entries by market and code. A word that
// extends the previous one (typing on) is tested only against the previous
// word's matches. It copies what it indexes: the entries' codes, names,
// markets and pinyin must not change while the table is in use (only their
// favourite marks do).
class HQStockPoolIndex {
 public:
  using Entries = std::vector<std::shared_ptr<_HQ_stock_base>>;

  HQStockPoolIndex() = default;
  explicit HQStockPoolIndex(const Entries& entries);

  size_t size() const { return count_; }

  // Positions, in table order, of the entries whose code or name contains
  // `word`, or, for entries whose market is not "HK", whose pinyin contains
  // `pinyinWord`. Containment is a case-sensitive byte test; an empty word
  // matches nothing.
  std::vector<uint32_t> match(std::string_view word, std::string_view pinyinWord) const;

  // Whether the entry at a position is of Hong Kong.
  bool isHongKong(uint32_t position) const { return hongKong_[position] != 0; }

  // The first position of an entry with this market and code.
  std::optional<uint32_t> find(std::string_view market, std::string_view code) const;
  // The position after `position` with the same market and code, if any.
  std::optional<uint32_t> nextWithSameKey(uint32_t position) const;

 private:
  // One field of every entry, each followed by a NUL.
  struct Column {
    std::string text;
    std::vector<uint32_t> starts;  // count_ + 1 offsets; the last is text.size()

    void add(std::string_view field);
    std::string_view field(uint32_t position) const;
    // Marks every entry whose field contains `word` (not empty, no NUL).
    void mark(std::string_view word, std::vector<uint8_t>& matched) const;
  };

  bool matches(uint32_t position, std::string_view word, std::string_view pinyinWord) const;

  static std::string keyOf(std::string_view market, std::string_view code);

  uint32_t count_ = 0;
  Column codes_;
  Column names_;
  Column pinyins_;  // empty for Hong Kong entries
  std::vector<uint8_t> hongKong_;
  std::unordered_map<std::string, uint32_t> firstByKey_;
  std::vector<uint32_t> nextByKey_;  // kNone ends a chain

  // The previous search, for a word typed on.
  mutable std::mutex lastMutex_;
  mutable std::string lastWord_;
  mutable std::string lastPinyinWord_;
  mutable std::vector<uint32_t> lastMatches_;
};
