// Builds a seed database of the bundle from SQL text files, so that no
// binary database is kept in the repository.
//
//   juyue_seed_db OUT.sqlite SCHEMA.sql [MORE.sql ...]
//
// The file is made beside OUT under a temporary name and renamed over it
// only when every statement ran, so a failed build never leaves a half-made
// seed in the bundle.
#include <sqlite3.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

namespace {

struct Closer {
  void operator()(sqlite3* db) const { sqlite3_close_v2(db); }
};
struct Free {
  void operator()(char* text) const { sqlite3_free(text); }
};

bool readFile(const std::string& path, std::string& out) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  std::ostringstream text;
  text << in.rdbuf();
  out = text.str();
  return true;
}

bool exec(sqlite3* db, const std::string& sql, const std::string& what) {
  char* raw = nullptr;
  int rc = sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &raw);
  std::unique_ptr<char, Free> message(raw);
  if (rc == SQLITE_OK) return true;
  std::fprintf(stderr, "juyue_seed_db: %s: %s\n", what.c_str(), message ? message.get() : sqlite3_errstr(rc));
  return false;
}

bool build(const std::filesystem::path& target, int count, char** sqlFiles) {
  std::error_code ec;
  std::filesystem::remove(target, ec);
  std::unique_ptr<sqlite3, Closer> db;
  sqlite3* raw = nullptr;
  int rc = sqlite3_open_v2(target.c_str(), &raw, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
  db.reset(raw);
  if (rc != SQLITE_OK) {
    std::fprintf(stderr, "juyue_seed_db: cannot create %s\n", target.c_str());
    return false;
  }
  if (!exec(db.get(), "BEGIN", "begin")) return false;
  for (int i = 0; i < count; ++i) {
    std::string sql;
    if (!readFile(sqlFiles[i], sql)) {
      std::fprintf(stderr, "juyue_seed_db: cannot read %s\n", sqlFiles[i]);
      return false;
    }
    if (!exec(db.get(), sql, sqlFiles[i])) return false;
  }
  if (!exec(db.get(), "COMMIT", "commit")) return false;
  return sqlite3_close(db.release()) == SQLITE_OK;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: juyue_seed_db OUT.sqlite SCHEMA.sql [MORE.sql ...]\n");
    return 2;
  }
  std::filesystem::path out(argv[1]);
  std::error_code ec;
  if (out.has_parent_path()) std::filesystem::create_directories(out.parent_path(), ec);
  std::filesystem::path temporary = out;
  temporary += ".part";
  if (!build(temporary, argc - 2, argv + 2)) {
    std::filesystem::remove(temporary, ec);
    return 1;
  }
  std::filesystem::rename(temporary, out, ec);
  if (ec) {
    std::fprintf(stderr, "juyue_seed_db: cannot move the seed to %s: %s\n", out.c_str(), ec.message().c_str());
    std::filesystem::remove(temporary, ec);
    return 1;
  }
  return 0;
}
