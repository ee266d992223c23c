#pragma once

#include <map>
#include <memory>
#include <mutex>
#include <string>

#include "store/VXSqlSession.h"
#include "store/VXSqlTemplate.h"

// The process-wide registry of SQL sessions by database name. With its
// session cache on (the default) every template of one name shares one
// session, so one open connection and one lock per database for the whole
// run; the quote database is the name "HQ" (Documents/HQ.sqlite).
class VXSqlDBManager {
 public:
  static std::shared_ptr<VXSqlDBManager> shareInstance();

  VXSqlDBManager() = default;

  // An empty name means the default name; null when that is empty too.
  std::shared_ptr<VXSqlSession> getSqlSession(const std::string& dbName);
  std::shared_ptr<VXSqlSession> getDefaultSqlSession();
  // A new template on every call: on the shared session with the cache on,
  // with per-call sessions with the cache off.
  std::shared_ptr<VXSqlTemplate> getSqlTemplate(const std::string& dbName);
  std::shared_ptr<VXSqlTemplate> getDefaultSqlTemplate();

  // The process-wide default database name ("SqliteDB" at start).
  static void setDefaultDbName(const std::string& dbName);
  static std::string defaultDbName();

  // Switches the session cache for later requests.
  void isUseDBCache(bool useCache);
  // Forgets one cached session; it closes when its last holder lets go.
  void clearCacheDB(const std::string& dbName);
  // Closes and forgets every cached session (holders reopen on next use).
  void clearAllCacheDB();

 private:
  std::string resolve(const std::string& dbName) const;

  std::mutex mutex_;
  bool isUseCache_ = true;
  std::map<std::string, std::shared_ptr<VXSqlSession>> datasourceMap_;
};
