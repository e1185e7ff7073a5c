#pragma once

// A read-only SQLite connection and its prepared statements, closed when they go out of scope.

#include <sqlite3.h>

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "base/expected.h"

namespace velbrin::project_view {

class SqliteStatement {
 public:
  SqliteStatement(const SqliteStatement&) = delete;
  SqliteStatement& operator=(const SqliteStatement&) = delete;
  SqliteStatement(SqliteStatement&& other) noexcept : statement_(std::exchange(other.statement_, nullptr)) {}
  ~SqliteStatement() { sqlite3_finalize(statement_); }

  enum class Step { Row, Done, Failed };
  Step step();
  // None for NULL (and for a value of another type that SQLite cannot give as asked).
  std::optional<std::string> text(int column) const;
  std::optional<std::int64_t> integer(int column) const;

 private:
  friend class SqliteReader;
  explicit SqliteStatement(sqlite3_stmt* statement) : statement_(statement) {}
  sqlite3_stmt* statement_ = nullptr;
};

class SqliteReader {
 public:
  // Opens the file read-only (never created, never written); a failure carries SQLite's text.
  static expected<SqliteReader, std::string> open(const std::filesystem::path& path);
  SqliteReader(const SqliteReader&) = delete;
  SqliteReader& operator=(const SqliteReader&) = delete;
  SqliteReader(SqliteReader&& other) noexcept : db_(std::exchange(other.db_, nullptr)) {}
  ~SqliteReader() { sqlite3_close(db_); }

  void set_busy_timeout(int milliseconds) { sqlite3_busy_timeout(db_, milliseconds); }
  // The statement with its one text parameter bound.
  expected<SqliteStatement, std::string> query(std::string_view sql, std::string_view parameter);

 private:
  explicit SqliteReader(sqlite3* db) : db_(db) {}
  sqlite3* db_ = nullptr;
};

}  // namespace velbrin::project_view
