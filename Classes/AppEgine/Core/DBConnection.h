#pragma once

#include <memory>
#include <string>

struct sqlite3;

// The one connection of the engine core's sample database
// ("HarborMVC.sqlite" in the documents folder, copied from the bundle on
// first launch). Statements hold the connection they were prepared on, so
// closing it here while a statement lives only forgets it: the connection
// goes when its last statement does.
class DBConnection {
 public:
  static constexpr const char* kDatabaseName = "HarborMVC.sqlite";

  // True when the file is in the documents folder already; otherwise copies
  // it there from the bundle and answers whether that worked.
  static bool createCopyOfDatabaseIfNeeded();
  // The same for any bundle file: true when Documents/<fileName> exists or
  // was copied there. The copy is made under a temporary name and renamed
  // into place, so an interrupted copy never passes for the file; on
  // failure `error` (when given) says why.
  static bool copyFromBundleIfNeeded(const std::string& fileName, std::string* error = nullptr);
  // The shared connection, opening Documents/<fileName> when there is none;
  // null when the open failed.
  static std::shared_ptr<sqlite3> openDatabase(const std::string& fileName);
  static void closeDatabase();
  // The shared connection waits this long for a lock another connection
  // holds before a statement fails as busy.
  static constexpr int kBusyTimeoutMs = 5000;

  // "BEGIN" on the shared connection; an error shows at the commit.
  static void beginTransaction();
  // "COMMIT" on the shared connection; false (and a log line) when it
  // failed, and then the transaction is still open.
  static bool commitTransaction();
  // Executes the statements; a failure is logged.
  static void runSQLMore(const std::string& sql);
};
