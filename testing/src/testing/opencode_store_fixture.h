#pragma once

// An OpenCode store under a home folder, laid out as OpenCode keeps it and as the desktop's
// reader reads it: the project "/srv/app" with two sessions ("s-old" without messages; "s-new",
// the newer, with token use, a model of the models file, a task and a tool call).

#include <sqlite3.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace velbrin::testing_support {

inline constexpr const char* kOpenCodeFixtureProject = "/srv/app";

// The tables of OpenCode's store that the reader reads.
inline constexpr const char* kOpenCodeSchemaSql = R"sql(
CREATE TABLE project (id TEXT PRIMARY KEY, worktree TEXT);
CREATE TABLE session (id TEXT PRIMARY KEY, parent_id TEXT, title TEXT, time_created INTEGER, time_updated INTEGER,
                      model TEXT, project_id TEXT, directory TEXT);
CREATE TABLE message (id TEXT PRIMARY KEY, session_id TEXT, data TEXT, time_created INTEGER);
CREATE TABLE part (id TEXT PRIMARY KEY, session_id TEXT, message_id TEXT, data TEXT, time_created INTEGER,
                   time_updated INTEGER);
)sql";

inline constexpr const char* kOpenCodeFixtureRows = R"sql(
INSERT INTO project VALUES ('p1', '/srv/app');
INSERT INTO session VALUES
  ('s-old', NULL, 'Fix the parser', 1000, 2000, NULL, 'p1', '/srv/app'),
  ('s-new', NULL, 'Refactor storage layer', 5000, 9000,
   '{"id":"gpt-x","providerID":"acme","variant":"high"}', 'p1', '/srv/app');
INSERT INTO message VALUES
  ('m1', 's-new', '{"role":"user"}', 1),
  ('m2', 's-new', '{"role":"assistant","providerID":"acme","modelID":"gpt-x","tokens":{"input":100,"output":20,"reasoning":5,"cache":{"read":7,"write":3}}}', 2);
INSERT INTO part VALUES
  ('a1', 's-new', 'm1', '{"type":"text","text":"  make   the build\nfaster  "}', 1, 20),
  ('a2', 's-new', 'm2', '{"type":"tool","tool":"bash","state":{"input":{"command":"git   status\n--short"}}}', 2, 40);
)sql";

// The database and the models file at their default places under `home`; the error text of
// SQLite, empty when all went well.
inline std::string write_opencode_store(const std::filesystem::path& home) {
  const std::filesystem::path db_path = home / ".local/share/opencode/opencode.db";
  std::filesystem::create_directories(db_path.parent_path());
  sqlite3* db = nullptr;
  if (sqlite3_open(db_path.c_str(), &db) != SQLITE_OK) {
    sqlite3_close(db);
    return "cannot create " + db_path.string();
  }
  char* error = nullptr;
  std::string message;
  if (sqlite3_exec(db, kOpenCodeSchemaSql, nullptr, nullptr, &error) != SQLITE_OK ||
      sqlite3_exec(db, kOpenCodeFixtureRows, nullptr, nullptr, &error) != SQLITE_OK)
    message = error ? error : "sqlite3_exec failed";
  sqlite3_free(error);
  sqlite3_close(db);
  const std::filesystem::path models = home / ".cache/opencode/models.json";
  std::filesystem::create_directories(models.parent_path());
  std::ofstream(models) << R"({"acme":{"models":{"gpt-x":{"name":"GPT X","limit":{"context":400000}}}}})";
  return message;
}

}  // namespace velbrin::testing_support
