/*
 * Wraps SQLite's C handles in move-only owners: SqliteReader::open yields a connection, query
 * prepares and binds a statement on it, and step then moves that statement from row to row for
 * text and integer to read. A statement has to be destroyed before its reader, because
 * sqlite3_close refuses to close a connection that still has statements.
 */
#include "project_view/opencode/opencode_db.h"

namespace velbrin::project_view {

SqliteStatement::Step SqliteStatement::step() {
  const int result = sqlite3_step(statement_);
  if (result == SQLITE_ROW) return Step::Row;
  // Every other result, a database still locked after the busy timeout included, ends as Failed.
  return result == SQLITE_DONE ? Step::Done : Step::Failed;
}

std::optional<std::string> SqliteStatement::text(int column) const {
  // The type is checked first because sqlite3_column_text would convert a number to text instead
  // of refusing it.
  if (sqlite3_column_type(statement_, column) != SQLITE_TEXT) return std::nullopt;
  const auto* bytes = sqlite3_column_text(statement_, column);
  const int size = sqlite3_column_bytes(statement_, column);
  if (bytes == nullptr) return std::string();
  return std::string(reinterpret_cast<const char*>(bytes), static_cast<std::size_t>(size));
}

std::optional<std::int64_t> SqliteStatement::integer(int column) const {
  if (sqlite3_column_type(statement_, column) != SQLITE_INTEGER) return std::nullopt;
  return sqlite3_column_int64(statement_, column);
}

expected<SqliteReader, std::string> SqliteReader::open(const std::filesystem::path& path) {
  sqlite3* db = nullptr;
  // A plain file name (no URI parsing), read-only, one connection per thread.
  const int result = sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX, nullptr);
  if (result != SQLITE_OK) {
    // The message is copied before the close, which frees the handle that holds it.
    std::string message = db != nullptr ? sqlite3_errmsg(db) : sqlite3_errstr(result);
    sqlite3_close(db);
    return fail(std::move(message));
  }
  return SqliteReader(db);
}

expected<SqliteStatement, std::string> SqliteReader::query(std::string_view sql, std::string_view parameter) {
  sqlite3_stmt* statement = nullptr;
  if (sqlite3_prepare_v2(db_, sql.data(), static_cast<int>(sql.size()), &statement, nullptr) != SQLITE_OK) {
    std::string message = sqlite3_errmsg(db_);
    sqlite3_finalize(statement);
    return fail(std::move(message));
  }
  SqliteStatement owned(statement);
  // SQLITE_TRANSIENT makes SQLite copy the parameter, so the caller's text need not outlive this
  // call.
  if (sqlite3_bind_text(statement, 1, parameter.data(), static_cast<int>(parameter.size()),
                        SQLITE_TRANSIENT) != SQLITE_OK) {
    return fail(std::string(sqlite3_errmsg(db_)));
  }
  return owned;
}

}  // namespace velbrin::project_view
