/*
 * Reads OpenCode's database and models file to list a folder's sessions and to describe the one a
 * terminal pane runs. opencode_paths turns the environment into file locations, and both entry
 * points normalize the project path and run the same folder query with different columns. For a
 * status, one session is chosen from the rows, then its messages give the token count, its parts
 * the current action and task, and the models file the display name and context size. Each call
 * opens its own connection, so no state is kept between calls beyond the paths.
 */
#include "project_view/opencode/opencode_store.h"

#include <fmt/format.h>
#include <utf8proc.h>

#include <cstdlib>
#include <system_error>
#include <vector>

#include "base/saturating.h"
#include "base/unicode_text.h"
#include "base/utf8.h"
#include "project_view/display_text.h"
#include "project_view/file_windows.h"
#include "project_view/json_members.h"
#include "project_view/opencode/opencode_db.h"

namespace velbrin::project_view {
namespace {

namespace fs = std::filesystem;

// OpenCode files a session under the project of its git repository (worktree "/" outside git)
// and records the folder it was started in as its directory: a folder's sessions are those
// started there, and at a repository's root also every session of that repository.
constexpr std::string_view kFolderSessionsSql =
    "SELECT {} FROM session s JOIN project p ON s.project_id = p.id WHERE "
    "LOWER(REPLACE(s.directory, '\\', '/')) = LOWER(?1) OR "
    "(p.worktree <> '/' AND LOWER(REPLACE(p.worktree, '\\', '/')) = LOWER(?1)) ORDER BY s.time_updated "
    "DESC{}";
// status_sessions reads these columns by position, so a change of order here must be made there
// too.
constexpr std::string_view kStatusColumns =
    "s.id, s.parent_id, s.title, s.time_created, s.time_updated, s.model";
// list_sessions reads these by position, in this order.
constexpr std::string_view kListColumns = "s.id, s.title, s.time_created, s.time_updated";
// Newest first, so token_message can stop at the first message that fits; the limit bounds how far
// back it looks.
constexpr std::string_view kMessagesSql =
    "SELECT data FROM message WHERE session_id = ?1 ORDER BY time_created DESC, id DESC LIMIT 128";
// Column 0 is the part and column 1 the message it belongs to, which read_activity needs for the
// role.
constexpr std::string_view kPartsSql =
    "SELECT p.data, m.data FROM part p JOIN message m ON m.id = p.message_id WHERE p.session_id = ?1 ORDER "
    "BY "
    "p.time_updated DESC, p.time_created DESC, p.id DESC LIMIT 256";
constexpr int kStatusBusyTimeoutMs = 250;
// Subtracted from the launch time in choose_session, so a session stamped slightly before it still
// counts.
constexpr std::int64_t kLaunchSlackMs = 5000;
// The models file lists every provider's models; a few megabytes at most.
constexpr std::uintmax_t kModelsFileLimit = 64u << 20;
constexpr std::string_view kTitlePrefix = "OC | ";
// The order is the priority: tool_action shows the first of these keys that holds text, so a
// description wins over a command.
constexpr std::string_view kToolInputKeys[] = {"description", "filePath", "file_path", "path",  "command",
                                               "query",       "pattern",  "url",       "prompt"};

// Only the constants of this file are put into the text; the project path is bound as ?1. Any
// other brace in the template would be read by fmt as a placeholder.
std::string folder_sessions_sql(std::string_view columns, std::string_view limit) {
  return fmt::format(fmt::runtime(kFolderSessionsSql), columns, limit);
}

struct SessionRow {
  std::string id;
  std::optional<std::string> parent_id;
  std::string title;
  std::int64_t time_created = 0;
  std::int64_t time_updated = 0;
  std::optional<std::string> model;
};

struct TokenMessage {
  std::uint64_t total = 0;
  std::optional<std::string> provider_id;
  std::optional<std::string> model_id;
};

// A value that is not valid UTF-8 counts as unset, just like an empty one.
std::optional<std::string> nonempty_variable(const char* name) {
  const char* value = std::getenv(name);
  if (value == nullptr || value[0] == '\0' || !is_valid_utf8(value)) return std::nullopt;
  return std::string(value);
}

// The error_code overload makes a missing or unreachable path plain false instead of an exception.
bool is_database_file(const fs::path& path) {
  std::error_code error;
  return fs::is_regular_file(path, error);
}

// Such a title says nothing about the session, so it is neither matched against a terminal title
// nor shown as a summary.
bool is_placeholder_title(std::string_view title) {
  return title.starts_with("New session - ") || title.starts_with("Child session - ");
}

// Reads at most the 64 most recently updated sessions of the folder, so choose_session can't find
// an older one, even by id. An empty vector means no sessions, while nullopt means the query
// failed.
std::optional<std::vector<SessionRow>> status_sessions(SqliteReader& db, const std::string& project) {
  auto statement = db.query(folder_sessions_sql(kStatusColumns, " LIMIT 64"), project);
  if (!statement) return std::nullopt;
  std::vector<SessionRow> rows;
  while (true) {
    const SqliteStatement::Step step = statement->step();
    if (step == SqliteStatement::Step::Done) return rows;
    if (step == SqliteStatement::Step::Failed) return std::nullopt;
    SessionRow row;
    auto id = statement->text(0);
    auto title = statement->text(2);
    auto created = statement->integer(3);
    auto updated = statement->integer(4);
    // One row without these values gives up the whole result, whereas list_sessions merely skips
    // such a row. The parent and the model may be NULL.
    if (!id || !title || !created || !updated) return std::nullopt;
    row.id = std::move(*id);
    row.parent_id = statement->text(1);
    row.title = std::move(*title);
    row.time_created = *created;
    row.time_updated = *updated;
    row.model = statement->text(5);
    rows.push_back(std::move(row));
  }
}

// Tries the title, then the id, then the launch time, and falls through to the next when one finds
// nothing. The result points into rows, which must outlive it.
const SessionRow* choose_session(const std::vector<SessionRow>& rows, std::string_view session_id,
                                 std::string_view title_hint, std::uint64_t not_before_ms) {
  if (title_hint.starts_with(kTitlePrefix)) {
    std::string_view wanted = title_hint.substr(kTitlePrefix.size());
    // A title ending in "..." may have been shortened, so it also matches by prefix: "OC | Fix the
    // lo..." gives the prefix "Fix the lo", which matches a session titled "Fix the login page".
    // The exact comparison still covers a title that really ends in dots.
    const bool cut = wanted.size() >= 3 && wanted.ends_with("...");
    const std::string_view prefix = cut ? wanted.substr(0, wanted.size() - 3) : wanted;
    for (const SessionRow& row : rows) {
      if (row.parent_id || row.title.empty() || is_placeholder_title(row.title)) continue;
      if (row.title == wanted || (cut && row.title.starts_with(prefix))) return &row;
    }
  }
  if (!session_id.empty()) {
    // Child sessions are not excluded here, unlike in the other two searches, so a known id can
    // select one.
    for (const SessionRow& row : rows) {
      if (row.id == session_id) return &row;
    }
  }
  // The comparison keeps the unsigned subtraction from wrapping: a launch at 12000 gives a floor
  // of 7000, one at 3000 gives 0.
  const std::uint64_t floor =
      not_before_ms > static_cast<std::uint64_t>(kLaunchSlackMs) ? not_before_ms - kLaunchSlackMs : 0;
  // Rows come by latest update, so among several sessions created since the floor the most
  // recently updated one is taken. The check for a negative time must precede the cast, which
  // would turn it into a huge value that passes.
  for (const SessionRow& row : rows) {
    if (!row.parent_id && row.time_created >= 0 && static_cast<std::uint64_t>(row.time_created) >= floor)
      return &row;
  }
  return nullptr;
}

// Zero stands for a missing member as well as for a negative, fractional or non-numeric one.
std::uint64_t unsigned_member(const Json& object, std::string_view key) {
  const Json* value = json_member(object, key);
  return value && value->is_number_unsigned() ? value->get<std::uint64_t>() : 0;
}

// Takes the counts of the newest assistant message that has output tokens; they are not summed
// over the session. A message that does not parse has no role and is skipped like one from the
// user.
std::optional<TokenMessage> token_message(SqliteReader& db, const std::string& session) {
  auto statement = db.query(kMessagesSql, session);
  if (!statement) return std::nullopt;
  while (statement->step() == SqliteStatement::Step::Row) {
    const std::optional<std::string> data = statement->text(0);
    if (!data) continue;
    const Json message = parse_json_line(*data);
    if (json_string_member(message, "role") != "assistant") continue;
    const Json* tokens = json_member(message, "tokens");
    if (!tokens || unsigned_member(*tokens, "output") == 0) continue;
    std::uint64_t total = 0;
    for (std::string_view key : {"input", "output", "reasoning"})
      total = saturating_add(total, unsigned_member(*tokens, key));
    // Cached tokens are counted on top of the input: input 100, output 20, reasoning 5, cache read
    // 800 and cache write 50 give 975. Saturating addition keeps huge values from wrapping to a
    // small total.
    if (const Json* cache = json_member(*tokens, "cache")) {
      total = saturating_add(total, unsigned_member(*cache, "read"));
      total = saturating_add(total, unsigned_member(*cache, "write"));
    }
    return TokenMessage{total, json_string_member(message, "providerID"),
                        json_string_member(message, "modelID")};
  }
  return std::nullopt;
}

std::string upper_first(std::string_view name) {
  if (name.empty()) return {};
  std::size_t at = 0;
  // next_utf8_character moves the index past the first character, so the rest is appended from
  // there and a first letter of several bytes stays whole.
  const char32_t first = next_utf8_character(name, at);
  std::string result;
  append_utf8(result, static_cast<char32_t>(utf8proc_toupper(static_cast<utf8proc_int32_t>(first))));
  result.append(name.substr(at));
  return result;
}

// Gives the capitalized tool name alone, or followed by a preview of its most telling input. Keys
// with blank or non-string values are passed over for the next one.
std::string tool_action(const Json& part, const std::string& tool) {
  std::string action = upper_first(tool);
  const Json* state = json_member(part, "state");
  const Json* input = state ? json_member(*state, "input") : nullptr;
  if (!input) return action;
  for (std::string_view key : kToolInputKeys) {
    const std::optional<std::string> value = json_string_member(*input, key);
    if (!value) continue;
    const std::string_view trimmed = trim_unicode_white_space(*value);
    if (trimmed.empty()) continue;
    return action + " \u00b7 " + collapsed_preview(trimmed, 96);
  }
  return action;
}

bool is_true(const Json& part, std::string_view key) {
  const Json* value = json_member(part, key);
  return value && value->is_boolean() && value->get<bool>();
}

// Walks the parts from the latest update back and fills each field from the first part that suits
// it, so action and task may come from different messages. A field stays empty if the fetched
// parts hold nothing for it, or if a step fails before it is found.
void read_activity(SqliteReader& db, const std::string& session, SessionActivity& activity) {
  auto statement = db.query(kPartsSql, session);
  if (!statement) return;
  // The fields are tested before the step, so no further row is fetched once both are filled.
  while ((!activity.action || !activity.task) && statement->step() == SqliteStatement::Step::Row) {
    const std::optional<std::string> data = statement->text(0);
    if (!data) continue;
    const Json part = parse_json_line(*data);
    if (part.is_discarded()) continue;
    if (!activity.action && json_has_type(part, "tool")) {
      if (auto tool = json_string_member(part, "tool")) activity.action = tool_action(part, *tool);
    }
    if (!activity.task && json_has_type(part, "text") && !is_true(part, "synthetic") &&
        !is_true(part, "ignored")) {
      const std::optional<std::string> message_data = statement->text(1);
      // Without message data this is a null value, which has no role, so the text is not taken for
      // the user's.
      const Json message = message_data ? parse_json_line(*message_data) : Json();
      const std::optional<std::string> text = json_string_member(part, "text");
      if (json_string_member(message, "role") == "user" && text) {
        const std::string_view trimmed = trim_unicode_white_space(*text);
        // Text that starts with "/" is passed over, and the search goes on to older prompts.
        if (!trimmed.empty() && trimmed.front() != '/') activity.task = collapsed_preview(trimmed, 160);
      }
    }
  }
}

// The display name and context window of a provider's model, from the models file.
void read_model_facts(const fs::path& models_path, const std::string& provider, const std::string& model_id,
                      OpenCodeSessionStatus& status) {
  // Set first, so the bare id remains as the name whenever the file or one of the lookups below
  // fails.
  status.model = model_id;
  const std::optional<std::string> text = read_bounded_file(models_path, kModelsFileLimit);
  if (!text) return;
  const Json root = Json::parse(*text, nullptr, false);
  const Json* entry = json_member(root, provider);
  if (!entry) return;
  // The models may sit one level deeper, in a "provider" object; when there is one, it replaces
  // the outer entry for the rest of the lookup.
  if (const Json* nested = json_member(*entry, "provider")) entry = nested;
  const Json* models = json_member(*entry, "models");
  const Json* model = models ? json_member(*models, model_id) : nullptr;
  if (!model) return;
  if (auto name = json_string_member(*model, "name")) status.model = std::move(name);
  if (const Json* limit = json_member(*model, "limit"))
    status.limit_tokens = unsigned_member(*limit, "context");
}

}  // namespace

OpenCodeEnvironment OpenCodeEnvironment::current(const std::optional<fs::path>& profile_dir) {
  // The values are matched to the fields by position, so they must follow the order in which the
  // struct declares them.
  return {nonempty_variable("XDG_DATA_HOME"), nonempty_variable("XDG_CACHE_HOME"),
          nonempty_variable("OPENCODE_DB"), nonempty_variable("OPENCODE_MODELS_PATH"), profile_dir};
}

// With a profile of /home/u and no variables set, the database is
// /home/u/.local/share/opencode/opencode.db and the models file
// /home/u/.cache/opencode/models.json. With neither a profile nor the XDG variables, both paths
// are relative.
OpenCodePaths opencode_paths(const OpenCodeEnvironment& env) {
  auto counts = [](const std::optional<std::string>& value) { return value && !value->empty(); };
  const fs::path profile = env.profile_dir.value_or(fs::path());
  const fs::path data_base = counts(env.xdg_data_home) ? fs::path(*env.xdg_data_home)
                             : env.profile_dir         ? profile / ".local" / "share"
                                                       : fs::path();
  const fs::path data = data_base / "opencode";
  OpenCodePaths paths;
  if (counts(env.opencode_db)) {
    const fs::path db(*env.opencode_db);
    // A relative value is taken from the data folder, not the working directory: "dev.db" becomes
    // dev.db beside the default database.
    paths.db_path = db.is_absolute() ? db : data / db;
  } else {
    paths.db_path = data / "opencode.db";
  }
  if (counts(env.opencode_models_path)) {
    paths.models_path = fs::path(*env.opencode_models_path);
  } else {
    const fs::path cache_base = counts(env.xdg_cache_home) ? fs::path(*env.xdg_cache_home)
                                : env.profile_dir          ? profile / ".cache"
                                                           : fs::path();
    paths.models_path = cache_base / "opencode" / "models.json";
  }
  return paths;
}

// For example, "C:\work\app\" becomes "C:/work/app". A path made of separators only becomes empty.
std::string normalize_project_path(std::string_view path) {
  while (!path.empty() && (path.back() == '/' || path.back() == '\\')) path.remove_suffix(1);
  std::string normalized(path);
  for (char& c : normalized) {
    if (c == '\\') c = '/';
  }
  return normalized;
}

// Returns nothing when the database can't be read or no session fits. Once a session is chosen
// there is always a status, and details that can't be found keep their defaults.
std::optional<OpenCodeSessionStatus> load_opencode_session_status(const OpenCodePaths& paths,
                                                                  std::string_view project_path,
                                                                  std::string_view session_id,
                                                                  std::string_view title_hint,
                                                                  std::uint64_t not_before_ms) {
  if (!is_database_file(paths.db_path)) return std::nullopt;
  auto db = SqliteReader::open(paths.db_path);
  if (!db) return std::nullopt;
  // Set before the first query, so a lock held by a writer is waited out only briefly.
  db->set_busy_timeout(kStatusBusyTimeoutMs);
  const std::optional<std::vector<SessionRow>> rows =
      status_sessions(*db, normalize_project_path(project_path));
  if (!rows) return std::nullopt;
  // Points into rows, which therefore has to stay alive and unchanged to the end of the function.
  const SessionRow* chosen = choose_session(*rows, session_id, title_hint, not_before_ms);
  if (!chosen) return std::nullopt;

  OpenCodeSessionStatus status;
  status.session_id = chosen->id;
  status.updated_at_ms = chosen->time_updated > 0 ? static_cast<std::uint64_t>(chosen->time_updated) : 0;
  const std::optional<TokenMessage> tokens = token_message(*db, chosen->id);
  if (tokens) status.used_tokens = tokens->total;

  SessionActivity activity;
  read_activity(*db, chosen->id, activity);
  if (!chosen->title.empty() && !is_placeholder_title(chosen->title)) {
    activity.summary = collapsed_preview(chosen->title, 80);
  }
  if (activity.summary || activity.task || activity.action) status.activity = std::move(activity);

  const Json session_model = chosen->model ? parse_json_line(*chosen->model) : Json();
  // The model that wrote the last counted answer goes before the one stored with the session; id
  // and provider fall back separately.
  std::optional<std::string> model_id = tokens ? tokens->model_id : std::nullopt;
  if (!model_id) model_id = json_string_member(session_model, "id");
  std::optional<std::string> provider = tokens ? tokens->provider_id : std::nullopt;
  if (!provider) provider = json_string_member(session_model, "providerID");
  status.effort = json_string_member(session_model, "variant");
  if (model_id && provider) {
    read_model_facts(paths.models_path, *provider, *model_id, status);
  } else if (model_id) {
    // Without a provider the models file can't be searched, so the id itself is shown.
    status.model = model_id;
  }
  return status;
}

bool OpenCodeSource::find_cli() const { return find_agent_cli(agent_program(AgentKind::OpenCode)); }

// A missing database is an empty list, not an error, since nothing has been stored there yet.
SessionList OpenCodeSource::list_sessions(std::string_view project_path) const {
  std::vector<SessionMeta> sessions;
  if (!is_database_file(paths_.db_path)) return sessions;
  auto db = SqliteReader::open(paths_.db_path);
  if (!db) return fail(SessionSourceError{source_error::Parse{db.error()}});
  auto statement = db->query(folder_sessions_sql(kListColumns, ""), normalize_project_path(project_path));
  if (!statement) return fail(SessionSourceError{source_error::Parse{statement.error()}});
  while (statement->step() == SqliteStatement::Step::Row) {
    auto id = statement->text(0);
    auto title = statement->text(1);
    auto created = statement->integer(2);
    auto updated = statement->integer(3);
    if (!id || !title || !created || !updated) continue;
    SessionMeta meta;
    meta.tool = AgentKind::OpenCode;
    // Must run before the id is moved out below, because an untitled session shows its id as the
    // title.
    meta.title = title->empty() ? *id : prompt_preview(*title);
    meta.id = std::move(*id);
    meta.started_at_ms = session_time_ms(*created);
    meta.updated_at_ms = session_time_ms(*updated);
    sessions.push_back(std::move(meta));
  }
  return sessions;
}

}  // namespace velbrin::project_view
