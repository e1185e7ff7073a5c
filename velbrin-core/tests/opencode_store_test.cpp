/*
 * Builds small OpenCode SQLite databases in temporary folders and checks what the session list and
 * the session status read back. The OpenCodeStore fixture writes the schema and one set of rows,
 * closes its connection and hands over the paths; the code under test then opens the file by
 * itself. The shared rows hold awkward data such as blank titles, negative times and a message
 * that is not JSON. Several tests depend on their exact numbers, so a changed row can move results
 * far from it.
 */
#include "project_view/opencode/opencode_store.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <fstream>
#include <utility>

#include "testing/opencode_store_fixture.h"
#include "testing/temp_folder.h"

namespace velbrin::project_view {
namespace {

namespace fs = std::filesystem;
using testing_support::TempFolder;

// Update times decide the order in the tests below: s-child 9500, s-placeholder 9200, s-new 9000,
// s-old 2000, s-dir 50, s-neg -10. The messages and parts belong to s-new, so the other sessions
// have no activity to read.
constexpr const char* kRows = R"sql(
INSERT INTO project VALUES ('p1', 'C:\Work\App'), ('p2', '/elsewhere');
INSERT INTO session VALUES
  ('s-old', NULL, 'Fix the parser', 1000, 2000, NULL, 'p1', '/x'),
  ('s-new', NULL, 'Refactor storage layer', 5000, 9000,
   '{"id":"gpt-x","providerID":"acme","variant":"high"}', 'p1', '/x'),
  ('s-child', 's-new', 'Child session - 1', 6000, 9500, NULL, 'p1', '/x'),
  ('s-placeholder', NULL, 'New session - 2025', 7000, 9200, NULL, 'p1', '/x'),
  ('s-dir', NULL, 'By directory', 100, 50, NULL, 'p2', 'C:\Work\APP'),
  ('s-neg', NULL, '   ', -5, -10, NULL, 'p1', '/x');
INSERT INTO message VALUES
  ('m1', 's-new', '{"role":"user"}', 1),
  ('m2', 's-new', '{"role":"assistant","providerID":"acme","modelID":"gpt-x","tokens":{"input":100,"output":20,"reasoning":5,"cache":{"read":7,"write":-1}}}', 2),
  ('m3', 's-new', '{"role":"assistant","tokens":{"input":999,"output":0}}', 3),
  ('m4', 's-new', 'not json', 4);
INSERT INTO part VALUES
  ('a1', 's-new', 'm1', '{"type":"text","text":"  /compact  "}', 1, 10),
  ('a2', 's-new', 'm1', '{"type":"text","text":"  make   the build\nfaster  "}', 1, 20),
  ('a3', 's-new', 'm1', '{"type":"text","text":"hidden","synthetic":true}', 1, 30),
  ('a4', 's-new', 'm2', '{"type":"tool","tool":"bash","state":{"input":{"command":"git   status\n--short","description":" "}}}', 2, 40);
)sql";

// Holds a database that lives as long as the fixture. The constructor uses EXPECT because the
// fatal ASSERT macros return from the function, which a constructor does not allow.
struct OpenCodeStore {
  // Must stay declared before paths: members are initialized in declaration order, and paths is
  // built from folder.path().
  TempFolder folder;
  OpenCodePaths paths{folder.path() / "opencode.db", folder.path() / "models.json"};
  explicit OpenCodeStore(const char* rows = kRows) {
    sqlite3* db = nullptr;
    EXPECT_EQ(sqlite3_open(paths.db_path.c_str(), &db), SQLITE_OK);
    char* error = nullptr;
    EXPECT_EQ(sqlite3_exec(db, testing_support::kOpenCodeSchemaSql, nullptr, nullptr, &error), SQLITE_OK)
        << (error ? error : "");
    // Clearing the pointer together with the free keeps a first message from being freed again
    // below; sqlite3_free accepts null.
    sqlite3_free(std::exchange(error, nullptr));
    EXPECT_EQ(sqlite3_exec(db, rows, nullptr, nullptr, &error), SQLITE_OK) << (error ? error : "");
    sqlite3_free(error);
    sqlite3_close(db);
  }
};

TEST(OpenCodePaths, FromVariablesAndProfile) {
  OpenCodeEnvironment env;
  env.profile_dir = fs::path("/home/u");
  EXPECT_EQ(opencode_paths(env), (OpenCodePaths{"/home/u/.local/share/opencode/opencode.db",
                                                "/home/u/.cache/opencode/models.json"}));
  // An empty cache variable counts as unset, so the models path still comes from the profile. The
  // relative database name is placed in the opencode folder under the data home.
  env.xdg_data_home = "/data";
  env.xdg_cache_home = "";
  env.opencode_db = "custom.db";
  EXPECT_EQ(opencode_paths(env).db_path, fs::path("/data/opencode/custom.db"));
  EXPECT_EQ(opencode_paths(env).models_path, fs::path("/home/u/.cache/opencode/models.json"));
  // An absolute database path replaces the data home altogether, while the models path is taken as
  // given, even a relative one.
  env.opencode_db = "/abs/o.db";
  env.opencode_models_path = "m.json";
  EXPECT_EQ(opencode_paths(env), (OpenCodePaths{"/abs/o.db", "m.json"}));
  // Backslashes turn into slashes and trailing separators go, but the letter case stays; ignoring
  // case is left to the comparison. A path of separators alone becomes empty.
  EXPECT_EQ(normalize_project_path("C:\\Work\\App\\/"), "C:/Work/App");
  EXPECT_EQ(normalize_project_path("//"), "");
}

TEST(OpenCodeSource, ListsTheProjectsSessions) {
  OpenCodeStore store;
  // The folder differs from the stored C:\Work\App in case, separators and a trailing slash, and
  // still has to match.
  const SessionList sessions = OpenCodeSource(store.paths).list_sessions("c:/work/app/");
  ASSERT_TRUE(sessions);
  std::vector<std::string> ids;
  for (const SessionMeta& meta : *sessions) ids.push_back(meta.id);
  // Newest update first; a session started in the folder is listed whatever its project.
  EXPECT_EQ(ids, (std::vector<std::string>{"s-child", "s-placeholder", "s-new", "s-old", "s-dir", "s-neg"}));
  // A title of blanks comes back empty, and the stored times -5 and -10 come back as 0 since the
  // fields are unsigned in meaning.
  EXPECT_EQ(sessions->back(), (SessionMeta{AgentKind::OpenCode, "s-neg", "", 0, 0, 0}));
  EXPECT_EQ((*sessions)[2].title, "Refactor storage layer");
  // A missing database means that there are no sessions, which is a success with an empty list. A
  // file that exists but cannot be read as a database is an error instead, as a later test shows.
  EXPECT_TRUE(
      OpenCodeSource(OpenCodePaths{store.folder.path() / "missing.db", {}}).list_sessions("/a")->empty());
  EXPECT_TRUE(
      OpenCodeSource(OpenCodePaths{store.folder.path(), {}}).list_sessions("/a")->empty());  // a folder
}

// Outside git OpenCode files every session under the project with worktree "/"; in a
// repository's subfolder under the repository's root; each records the folder it started in.
constexpr const char* kFolderRows = R"sql(
INSERT INTO project VALUES ('global', '/'), ('repo', '/r');
INSERT INTO session VALUES
  ('loose', NULL, 'Outside git', 1, 10, NULL, 'global', '/notes'),
  ('other-loose', NULL, 'Elsewhere', 1, 20, NULL, 'global', '/tmp/x'),
  ('root', NULL, 'At the root', 1, 30, NULL, 'repo', '/r'),
  ('sub', NULL, 'In a subfolder', 1, 40, NULL, 'repo', '/r/web'),
  ('deeper', NULL, 'Deeper', 1, 50, NULL, 'repo', '/r/web/src');
)sql";

TEST(OpenCodeSource, MatchesTheFolderASessionStartedIn) {
  OpenCodeStore store(kFolderRows);
  struct Case {
    std::string_view folder;
    std::vector<std::string> ids;
    std::string_view status;
  };
  // For /r the project's worktree matches, which brings in its subfolder sessions too. For /r/web
  // the starting folder must be equal, so /r/web/src stays out. The worktree "/" of the global
  // project matches nothing, or asking for "/" would list unrelated folders.
  const Case cases[] = {
      {"/notes", {"loose"}, "loose"},
      {"/r/web/", {"sub"}, "sub"},
      {"/r", {"deeper", "sub", "root"}, "deeper"},
      {"/", {}, ""},
      {"/r/docs", {}, ""},
  };
  for (const Case& c : cases) {
    const SessionList sessions = OpenCodeSource(store.paths).list_sessions(c.folder);
    ASSERT_TRUE(sessions) << c.folder;
    std::vector<std::string> ids;
    for (const SessionMeta& meta : *sessions) ids.push_back(meta.id);
    EXPECT_EQ(ids, c.ids) << c.folder;
    // With no id, no title hint and a launch time of 0, the newest listed session is chosen: for
    // /r that is deeper, updated at 50.
    const auto status = load_opencode_session_status(store.paths, c.folder, "", "", 0);
    EXPECT_EQ(status ? status->session_id : "", c.status) << c.folder;
  }
}

TEST(OpenCodeSource, UnreadableDatabaseIsAParseError) {
  TempFolder folder;
  // The file needs some content, because SQLite takes a file of zero length for a new, empty
  // database and would report no error.
  std::ofstream(folder.path() / "opencode.db") << std::string(4096, 'x');
  const SessionList list =
      OpenCodeSource(OpenCodePaths{folder.path() / "opencode.db", {}}).list_sessions("/a");
  ASSERT_FALSE(list);
  ASSERT_TRUE(std::holds_alternative<source_error::Parse>(list.error()));
  EXPECT_EQ(session_source_error_text(list.error()), "parse error: file is not a database");
}

TEST(OpenCodeStatus, ReadsTokensActivityAndModel) {
  OpenCodeStore store;
  // The temporary stream is destroyed at the end of this statement, so the JSON is flushed and
  // closed before the status is loaded.
  std::ofstream(store.paths.models_path)
      << R"({"acme":{"provider":{"models":{"gpt-x":{"name":"GPT X","limit":{"context":400000}}}}}})";
  const auto status = load_opencode_session_status(store.paths, "C:\\Work\\App\\", "s-new", "", 0);
  ASSERT_TRUE(status);
  EXPECT_EQ(status->session_id, "s-new");
  // The sum is 100 input + 20 output + 5 reasoning + 7 cache read = 132. The newest message, m4,
  // is not JSON and is passed over as well.
  EXPECT_EQ(status->used_tokens, 132u);  // m3 has no output; the negative cache write counts 0
  EXPECT_EQ(status->model, "GPT X");
  EXPECT_EQ(status->limit_tokens, 400000u);
  EXPECT_EQ(status->effort, "high");
  EXPECT_EQ(status->updated_at_ms, 9000u);
  ASSERT_TRUE(status->activity);
  EXPECT_EQ(status->activity->summary, "Refactor storage layer");
  // The description of the tool call is a single blank, so the command is shown in its place, with
  // the line feed and the run of blanks each reduced to one blank.
  EXPECT_EQ(status->activity->action, "Bash \u00b7 git status --short");
  // Part a3 is newer but marked synthetic, so the text comes from a2.
  EXPECT_EQ(status->activity->task, "make the build faster");
  // Without the models file the model id stands in for the name and the limit is 0. A table kept
  // from the first load would still give GPT X here.
  fs::remove(store.paths.models_path);
  const auto bare = load_opencode_session_status(store.paths, "c:/work/app", "s-new", "", 0);
  EXPECT_EQ(bare->model, "gpt-x");
  EXPECT_EQ(bare->limit_tokens, 0u);
}

TEST(OpenCodeStatus, ChoosesTheSession) {
  OpenCodeStore store;
  struct Case {
    const char* name;
    std::string session_id;
    std::string title_hint;
    std::uint64_t not_before_ms;
    std::optional<std::string> chosen;
  };
  // A cut title matches by what stands before the dots. With nothing before them any usable title
  // fits, and the newest is s-new at 9000; had that hint been ignored, the launch time would have
  // picked s-placeholder at 9200, as in the row after it. The child is newer than both but is
  // chosen by its id alone.
  const Case cases[] = {
      {"full title", "", "OC | Fix the parser", 0, "s-old"},
      {"cut title", "", "OC | Refactor sto...", 0, "s-new"},
      {"only dots", "", "OC | ...", 0, "s-new"},
      {"placeholder titles never match", "", "OC | New session - 2025", 0,
       "s-placeholder"},  // by launch time
      {"hint without prefix ignored, launch time", "", "Fix the parser", 3000, "s-placeholder"},
      {"child only by id", "s-child", "", 0, "s-child"},
      {"directory match", "", "OC | By directory", 0, "s-dir"},
      {"launch after every session", "", "", 100000, std::nullopt},
  };
  for (const Case& c : cases) {
    const auto status =
        load_opencode_session_status(store.paths, "c:/work/app", c.session_id, c.title_hint, c.not_before_ms);
    EXPECT_EQ(status ? std::optional(status->session_id) : std::nullopt, c.chosen) << c.name;
  }
  const auto placeholder = load_opencode_session_status(store.paths, "c:/work/app", "s-placeholder", "", 0);
  ASSERT_TRUE(placeholder);
  // This session has no messages, and its placeholder title does not serve as a summary, so no
  // activity is left to report.
  EXPECT_EQ(placeholder->activity, std::nullopt);
  const auto negative = load_opencode_session_status(store.paths, "c:/work/app", "s-neg", "", 0);
  EXPECT_EQ(negative->updated_at_ms, 0u);
}

// The status for s-new fails although the broken row is a different session of the same project,
// while the list drops that row and keeps the other six.
TEST(OpenCodeStatus, NullTitleFailsTheStatusButNotTheList) {
  OpenCodeStore store;
  sqlite3* db = nullptr;
  sqlite3_open(store.paths.db_path.c_str(), &db);
  sqlite3_exec(db, "INSERT INTO session VALUES ('s-null', NULL, NULL, 1, 1, NULL, 'p1', '/x')", nullptr,
               nullptr, nullptr);
  sqlite3_close(db);
  EXPECT_EQ(load_opencode_session_status(store.paths, "c:/work/app", "s-new", "", 0), std::nullopt);
  EXPECT_EQ(OpenCodeSource(store.paths).list_sessions("c:/work/app")->size(), 6u);  // all but s-null
}

}  // namespace
}  // namespace velbrin::project_view
