/*
 * Hands out SQL sessions and templates by database name. A request first resolves its name,
 * falling back to the process-wide default, and then takes the session from the map or makes a new
 * one, depending on the cache switch. The default name has its own mutex, and names are resolved
 * before mutex_ is taken, so the two locks never nest.
 */
#include "store/VXSqlDBManager.h"

#include "Classes/AppEgine/Core/Other/TextTrim.h"

namespace {

std::mutex& defaultNameMutex() {
  static std::mutex mutex;
  return mutex;
}

std::string& defaultName() {
  static std::string name = "SqliteDB";
  return name;
}

}  // namespace

std::shared_ptr<VXSqlDBManager> VXSqlDBManager::shareInstance() {
  static const std::shared_ptr<VXSqlDBManager> instance = std::make_shared<VXSqlDBManager>();
  return instance;
}

void VXSqlDBManager::setDefaultDbName(const std::string& dbName) {
  std::lock_guard lock(defaultNameMutex());
  defaultName() = dbName;
}

std::string VXSqlDBManager::defaultDbName() {
  std::lock_guard lock(defaultNameMutex());
  return defaultName();
}

// A name that is not blank comes back untrimmed, so "HQ" and "HQ " are different sessions.
std::string VXSqlDBManager::resolve(const std::string& dbName) const {
  if (!TextTrim::isBlank(dbName)) return dbName;
  std::string fallback = defaultDbName();
  return TextTrim::isBlank(fallback) ? std::string() : fallback;
}

std::shared_ptr<VXSqlSession> VXSqlDBManager::getSqlSession(const std::string& dbName) {
  std::string name = resolve(dbName);
  if (name.empty()) return nullptr;
  std::lock_guard lock(mutex_);
  if (!isUseCache_) return std::make_shared<VXSqlSession>(name);
  // The first request for a name inserts a null pointer, which the next line fills under the same
  // lock, so racing threads get one session.
  auto& session = datasourceMap_[name];
  if (!session) session = std::make_shared<VXSqlSession>(name);
  return session;
}

std::shared_ptr<VXSqlSession> VXSqlDBManager::getDefaultSqlSession() { return getSqlSession(defaultDbName()); }

std::shared_ptr<VXSqlTemplate> VXSqlDBManager::getSqlTemplate(const std::string& dbName) {
  std::string name = resolve(dbName);
  if (name.empty()) return nullptr;
  // The flag is copied and the lock released because getSqlSession locks mutex_ again, and a
  // std::mutex cannot be locked twice by one thread.
  bool useCache;
  {
    std::lock_guard lock(mutex_);
    useCache = isUseCache_;
  }
  if (!useCache) return std::make_shared<VXSqlTemplate>(name);
  return std::make_shared<VXSqlTemplate>(getSqlSession(name));
}

std::shared_ptr<VXSqlTemplate> VXSqlDBManager::getDefaultSqlTemplate() { return getSqlTemplate(defaultDbName()); }

void VXSqlDBManager::isUseDBCache(bool useCache) {
  std::lock_guard lock(mutex_);
  isUseCache_ = useCache;
}

void VXSqlDBManager::clearCacheDB(const std::string& dbName) {
  std::string name = resolve(dbName);
  std::lock_guard lock(mutex_);
  if (!name.empty()) datasourceMap_.erase(name);
}

void VXSqlDBManager::clearAllCacheDB() {
  std::map<std::string, std::shared_ptr<VXSqlSession>> sessions;
  {
    std::lock_guard lock(mutex_);
    // Requests arriving during the closing find an empty map and get new sessions.
    sessions.swap(datasourceMap_);
  }
  // Closed outside the manager's lock: a close waits for the session's own
  // lock, which a running statement or transaction may hold.
  for (auto& [name, session] : sessions) session->closeDB();
}
