#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

// Entries of the stock and sector pools.

// One stock of the pool; every field is a text.
struct _HQ_stock_base {
  std::string stkCode;
  std::string stkName;
  std::string market;
  std::string type;
  std::string pinyin;   // name initials as the server sends them
  std::string onFocus;  // "1" for a favourite
  std::string change;
  std::string changePer;
  std::string curPri;

  bool isOnFocus() const { return onFocus == "1"; }
};

// One sector of the sector table, kept in the quote database: one row per
// entry in the table hq_bk_base, every column a text, the row key in
// SQLite's rowid (0 for an entry never stored).
struct _HQ_bk_base {
  using Row = std::map<std::string, std::string>;

  std::string bkName;
  std::string bkCode;
  std::string bkType;  // "1" for an industry sector
  float lastPri = 0;
  std::string stkList;  // member codes joined by ","
  std::string onFocus;
  int64_t rowid = 0;

  static constexpr const char* kTableName = "hq_bk_base";
  // The columns in order (rowid not included: SQLite keeps it).
  static const std::vector<std::string>& columns();
  static const std::string& createTableSQL();

  // The entry as a row of column texts, and back; missing columns read as
  // "" or 0. The row holds "rowid" only for a stored entry.
  Row toRow() const;
  static _HQ_bk_base fromRow(const Row& row);

  bool isOnFocus() const { return onFocus == "1"; }
  // Toggles the favourite mark; an entry already stored is stored again.
  void changeFocus();

  // How stored entries are written again: installed by the sector pool,
  // which owns the table. Without one, changeFocus changes memory only.
  // Gives back the store it replaces.
  using Store = std::function<void(const _HQ_bk_base&)>;
  static Store setStore(Store store);
};
