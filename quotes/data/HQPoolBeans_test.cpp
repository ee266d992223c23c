/*
 * Checks that a sector entry survives the trip through its row of texts, and that toggling the
 * mark reaches the store only for an entry with a row id. The store is shared by the process, so
 * the second test installs a recorder and restores the former store when it ends.
 */
#include "quotes/data/HQPoolBeans.h"

#include <gtest/gtest.h>

#include <utility>

TEST(HQBkBase, ColumnsRoundTrip) {
  _HQ_bk_base entry;
  entry.bkName = "银行";
  entry.bkCode = "BK0475";
  entry.bkType = std::string("1");  // (GCC 12 misreads a one-letter literal here)
  entry.lastPri = 1520.3f;
  entry.stkList = "600000,600001";
  entry.onFocus = std::string("1");
  _HQ_bk_base::Row row = entry.toRow();
  EXPECT_EQ(row.at("bk_code"), "BK0475");
  EXPECT_EQ(row.at("bk_type"), "1");
  EXPECT_EQ(row.at("last_pri"), "1520.3");
  EXPECT_EQ(row.count("rowid"), 0u);
  for (const std::string& column : _HQ_bk_base::columns()) EXPECT_EQ(row.count(column), 1u) << column;

  // Added by hand, as toRow() leaves the key out while rowid is 0.
  row["rowid"] = "7";
  _HQ_bk_base back = _HQ_bk_base::fromRow(row);
  EXPECT_EQ(back.bkName, "银行");
  EXPECT_EQ(back.bkCode, "BK0475");
  EXPECT_EQ(back.bkType, "1");
  // Compared exactly: the short text "1520.3" must parse back to the very same float.
  EXPECT_EQ(back.lastPri, 1520.3f);
  EXPECT_EQ(back.stkList, "600000,600001");
  EXPECT_TRUE(back.isOnFocus());
  EXPECT_EQ(back.rowid, 7);

  _HQ_bk_base empty = _HQ_bk_base::fromRow({});
  EXPECT_EQ(empty.bkCode, "");
  EXPECT_EQ(empty.lastPri, 0.0f);
  EXPECT_EQ(empty.rowid, 0);
}

TEST(HQBkBase, ChangeFocusStoresOnlyStoredEntries) {
  std::vector<_HQ_bk_base> stored;
  // The process's own store (the sector pool's, once a pool was used) is
  // put back for the tests that follow.
  struct Restore {
    _HQ_bk_base::Store previous;
    // Runs even when an ASSERT leaves the test early. As restore is declared after stored, it is
    // destroyed first, and the recorder is uninstalled before the vector it refers to goes away.
    ~Restore() { _HQ_bk_base::setStore(std::move(previous)); }
  } restore{_HQ_bk_base::setStore([&](const _HQ_bk_base& entry) { stored.push_back(entry); })};

  _HQ_bk_base fresh;
  fresh.onFocus = std::string("1");
  fresh.changeFocus();
  EXPECT_EQ(fresh.onFocus, "");
  // The mark was toggled, but rowid is 0, so the recorder was not called.
  EXPECT_TRUE(stored.empty());

  _HQ_bk_base kept;
  kept.rowid = 3;
  kept.changeFocus();
  EXPECT_TRUE(kept.isOnFocus());
  ASSERT_EQ(stored.size(), 1u);
  EXPECT_EQ(stored[0].rowid, 3);
  EXPECT_EQ(stored[0].onFocus, "1");
  kept.changeFocus();
  EXPECT_EQ(stored.back().onFocus, "");

  _HQ_bk_base::setStore(nullptr);
  // The mark goes from "" back to "1" with no store installed, so the recorder's count stays at
  // the two earlier calls.
  kept.changeFocus();
  EXPECT_EQ(stored.size(), 2u);
  EXPECT_TRUE(kept.isOnFocus());
}

TEST(HQPoolBeans, StockFocusMark) {
  _HQ_stock_base stock;
  EXPECT_FALSE(stock.isOnFocus());
  // Just the exact text "1" marks a favourite; "0" and "" do not.
  stock.onFocus = std::string("0");
  EXPECT_FALSE(stock.isOnFocus());
  stock.onFocus = std::string("1");
  EXPECT_TRUE(stock.isOnFocus());
}
