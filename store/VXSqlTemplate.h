#pragma once

#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "store/DBPage.h"
#include "store/VXSqlSession.h"
#include "store/VXSqlTypes.h"

// What the rest of the system holds to reach a database: every data
// operation of VXSqlSession, run either on a session of its own (shared and
// kept open) or on a fresh session opened for the one call and closed right
// after it.
class VXSqlTemplate {
 public:
  using Json = nlohmann::json;

  // Per-call sessions on the database `dbName`.
  explicit VXSqlTemplate(std::string dbName);
  // Every call on `session`, which the template keeps and never closes.
  explicit VXSqlTemplate(std::shared_ptr<VXSqlSession> session);

  // The template's own session, or a new closed one on its name.
  std::shared_ptr<VXSqlSession> getSqlSession() const;

  VXSqlStatus insertTable(const std::string& table, const Json& data) const;
  VXSqlStatus updateTableIdentify(const std::string& table, const Json& data, const std::string& identify,
                                  const std::string& identifyValue) const;
  VXSqlStatus updateTable(const std::string& table, const Json& data, const VXSqlArgs& identifys,
                          const VXSqlArgs& identifyValues) const;
  VXSqlStatus deleteTableIdentify(const std::string& table, const std::string& identify,
                                  const std::string& identifyValue) const;
  VXSqlStatus deleteTable(const std::string& table, const VXSqlArgs& identifys, const VXSqlArgs& identifyValues) const;
  VXSqlStatus updateSql(const std::string& sql, const VXSqlArgs& args = {}) const;
  VXSqlStatus updateSqlBatch(const std::string& sql, const std::vector<VXSqlArgs>& rows) const;
  int32_t queryInt(const std::string& sql, const VXSqlArgs& args = {}) const;
  std::string queryString(const std::string& sql, const VXSqlArgs& args = {}) const;
  std::optional<VXSqlRow> queryMap(const std::string& sql, const VXSqlArgs& args = {}) const;
  std::optional<VXSqlRows> query(const std::string& sql, const VXSqlArgs& args = {}) const;
  std::optional<VXSqlRows> queryRows(const std::string& sql, int32_t rows) const;
  std::optional<VXSqlRows> queryRows(const std::string& sql, const VXSqlArgs& args, int32_t rows) const;
  std::optional<VXSqlRows> queryStartIndexRows(const std::string& sql, int32_t startIndex, int32_t rows) const;
  std::optional<VXSqlRows> queryStartIndexRows(const std::string& sql, const VXSqlArgs& args, int32_t startIndex,
                                               int32_t rows) const;
  DBPage queryPage(const std::string& sql, int32_t curPage, int32_t rowOfPage) const;
  DBPage queryPage(const std::string& sql, const VXSqlArgs& args, int32_t curPage, int32_t rowOfPage) const;
  VXSqlStatus createDBTable(const std::string& table, const Json& prop) const;
  VXSqlStatus dropDBTable(const std::string& table) const;
  bool dropDB() const;
  bool isTableExists(const std::string& table) const;

 private:
  // Runs `op` on the session; a per-call session is closed afterwards, also
  // when `op` throws.
  template <class Op>
  auto run(Op&& op) const;

  std::string dbName_;
  std::shared_ptr<VXSqlSession> sqlSession_;
};
