/*
 * Forwards database operations to a VXSqlSession, adding only the choice of which session does the
 * work and when it is closed. Each data operation ends in a single call of run(), directly or
 * through a fuller overload, and run() hands the chosen session to the operation's lambda under a
 * CallScope. The shorter overloads delegate without touching a session themselves, so one
 * operation never makes more than one. Results come back by value and are complete before a
 * per-call session is closed.
 */
#include "store/VXSqlTemplate.h"

#include <utility>

namespace {

// Closes a per-call session when the call ends, however it ends.
class CallScope {
 public:
  CallScope(std::shared_ptr<VXSqlSession> session, bool perCall) : session_(std::move(session)), perCall_(perCall) {}
  ~CallScope() {
    // Runs once the operation's result has been built, and also while an exception unwinds. A
    // shared session is left open for its other users.
    if (perCall_) session_->closeDB();
  }
  // A copy would call closeDB() a second time on the same session.
  CallScope(const CallScope&) = delete;
  CallScope& operator=(const CallScope&) = delete;
  VXSqlSession& session() { return *session_; }

 private:
  // Keeps a per-call session alive for the length of the scope; the reference from session() must
  // not be used beyond it.
  std::shared_ptr<VXSqlSession> session_;
  bool perCall_;
};

}  // namespace

VXSqlTemplate::VXSqlTemplate(std::string dbName) : dbName_(std::move(dbName)) {}

// dbName_ stays empty here; it is read only when sqlSession_ is null.
VXSqlTemplate::VXSqlTemplate(std::shared_ptr<VXSqlSession> session) : sqlSession_(std::move(session)) {}

std::shared_ptr<VXSqlSession> VXSqlTemplate::getSqlSession() const {
  if (sqlSession_) return sqlSession_;
  // The new session is not stored, so every call gives a different one, and closing a session
  // obtained directly is up to the caller.
  return std::make_shared<VXSqlSession>(dbName_);
}

// Defined ahead of its callers because the auto return type must be deduced before the first use.
template <class Op>
auto VXSqlTemplate::run(Op&& op) const {
  // Both arguments depend on the same pointer, so a session is marked per-call exactly when
  // getSqlSession() has just made it.
  CallScope scope(getSqlSession(), !sqlSession_);
  // The return value is formed before the destructor of scope runs, so the session is still open
  // to the operation while the result is built.
  return op(scope.session());
}

VXSqlStatus VXSqlTemplate::insertTable(const std::string& table, const Json& data) const {
  return run([&](VXSqlSession& s) { return s.insertTable(table, data); });
}

VXSqlStatus VXSqlTemplate::updateTableIdentify(const std::string& table, const Json& data, const std::string& identify,
                                               const std::string& identifyValue) const {
  // The braces make one-element lists that pair the column with its value at index 0: "id" and "7"
  // become {"id"} and {"7"}.
  return updateTable(table, data, VXSqlArgs{identify}, VXSqlArgs{identifyValue});
}

VXSqlStatus VXSqlTemplate::updateTable(const std::string& table, const Json& data, const VXSqlArgs& identifys,
                                       const VXSqlArgs& identifyValues) const {
  return run([&](VXSqlSession& s) { return s.updateTable(table, data, identifys, identifyValues); });
}

VXSqlStatus VXSqlTemplate::deleteTableIdentify(const std::string& table, const std::string& identify,
                                               const std::string& identifyValue) const {
  return deleteTable(table, VXSqlArgs{identify}, VXSqlArgs{identifyValue});
}

VXSqlStatus VXSqlTemplate::deleteTable(const std::string& table, const VXSqlArgs& identifys,
                                       const VXSqlArgs& identifyValues) const {
  return run([&](VXSqlSession& s) { return s.deleteTable(table, identifys, identifyValues); });
}

VXSqlStatus VXSqlTemplate::updateSql(const std::string& sql, const VXSqlArgs& args) const {
  // With per-call sessions, two successive calls run on different session objects, so a BEGIN sent
  // by one cannot be relied on by the next.
  return run([&](VXSqlSession& s) { return s.updateSql(sql, args); });
}

VXSqlStatus VXSqlTemplate::updateSqlBatch(const std::string& sql, const std::vector<VXSqlArgs>& rows) const {
  return run([&](VXSqlSession& s) { return s.updateSqlBatch(sql, rows); });
}

int32_t VXSqlTemplate::queryInt(const std::string& sql, const VXSqlArgs& args) const {
  return run([&](VXSqlSession& s) { return s.queryInt(sql, args); });
}

std::string VXSqlTemplate::queryString(const std::string& sql, const VXSqlArgs& args) const {
  return run([&](VXSqlSession& s) { return s.queryString(sql, args); });
}

std::optional<VXSqlRow> VXSqlTemplate::queryMap(const std::string& sql, const VXSqlArgs& args) const {
  return run([&](VXSqlSession& s) { return s.queryMap(sql, args); });
}

std::optional<VXSqlRows> VXSqlTemplate::query(const std::string& sql, const VXSqlArgs& args) const {
  return run([&](VXSqlSession& s) { return s.query(sql, args); });
}

std::optional<VXSqlRows> VXSqlTemplate::queryRows(const std::string& sql, int32_t rows) const {
  return queryRows(sql, VXSqlArgs{}, rows);
}

std::optional<VXSqlRows> VXSqlTemplate::queryRows(const std::string& sql, const VXSqlArgs& args, int32_t rows) const {
  // The first rows are a window that starts at 0: queryRows(sql, 10) arrives here with empty args
  // and goes on as startIndex 0, rows 10.
  return queryStartIndexRows(sql, args, 0, rows);
}

std::optional<VXSqlRows> VXSqlTemplate::queryStartIndexRows(const std::string& sql, int32_t startIndex,
                                                            int32_t rows) const {
  return queryStartIndexRows(sql, VXSqlArgs{}, startIndex, rows);
}

std::optional<VXSqlRows> VXSqlTemplate::queryStartIndexRows(const std::string& sql, const VXSqlArgs& args,
                                                            int32_t startIndex, int32_t rows) const {
  return run([&](VXSqlSession& s) { return s.queryStartIndexRows(sql, args, startIndex, rows); });
}

DBPage VXSqlTemplate::queryPage(const std::string& sql, int32_t curPage, int32_t rowOfPage) const {
  return queryPage(sql, VXSqlArgs{}, curPage, rowOfPage);
}

DBPage VXSqlTemplate::queryPage(const std::string& sql, const VXSqlArgs& args, int32_t curPage,
                                int32_t rowOfPage) const {
  return run([&](VXSqlSession& s) { return s.queryPage(sql, args, curPage, rowOfPage); });
}

VXSqlStatus VXSqlTemplate::createDBTable(const std::string& table, const Json& prop) const {
  return run([&](VXSqlSession& s) { return s.createDBTable(table, prop); });
}

VXSqlStatus VXSqlTemplate::dropDBTable(const std::string& table) const {
  return run([&](VXSqlSession& s) { return s.dropDBTable(table); });
}

bool VXSqlTemplate::dropDB() const {
  // On a per-call session closeDB() still follows, after the database has been dropped.
  return run([&](VXSqlSession& s) { return s.dropDB(); });
}

bool VXSqlTemplate::isTableExists(const std::string& table) const {
  return run([&](VXSqlSession& s) { return s.isTableExists(table); });
}
