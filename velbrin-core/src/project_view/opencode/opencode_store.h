#pragma once

// OpenCode's SQLite database (sessions, messages, parts) and its models file, read only: the
// sessions of a project, and the status of the session a terminal pane runs.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "project_view/session_activity.h"
#include "project_view/session_source.h"

namespace velbrin::project_view {

struct OpenCodePaths {
  std::filesystem::path db_path;
  std::filesystem::path models_path;
  friend bool operator==(const OpenCodePaths&, const OpenCodePaths&) = default;
};

// The variables that place OpenCode's files; an empty value counts as unset.
struct OpenCodeEnvironment {
  std::optional<std::string> xdg_data_home;
  std::optional<std::string> xdg_cache_home;
  std::optional<std::string> opencode_db;
  std::optional<std::string> opencode_models_path;
  std::optional<std::filesystem::path> profile_dir;
  static OpenCodeEnvironment current(const std::optional<std::filesystem::path>& profile_dir);
};

OpenCodePaths opencode_paths(const OpenCodeEnvironment& env);

// Trailing "/" and "\" removed, then "\" as "/"; case kept (the queries compare lower-cased).
std::string normalize_project_path(std::string_view path);

struct OpenCodeSessionStatus {
  std::optional<std::uint64_t> used_tokens;
  std::uint64_t limit_tokens = 0;
  std::string session_id;
  std::optional<std::string> model;
  std::optional<std::string> effort;
  std::optional<SessionActivity> activity;
  std::uint64_t updated_at_ms = 0;
  friend bool operator==(const OpenCodeSessionStatus&, const OpenCodeSessionStatus&) = default;
};

// The pane's session is chosen by its terminal title ("OC | <title>"), else its known id, else
// the first top-level session created after the launch.
std::optional<OpenCodeSessionStatus> load_opencode_session_status(const OpenCodePaths& paths,
                                                                  std::string_view project_path,
                                                                  std::string_view session_id,
                                                                  std::string_view title_hint,
                                                                  std::uint64_t not_before_ms);

class OpenCodeSource final : public AgentSessionSource {
 public:
  explicit OpenCodeSource(OpenCodePaths paths) : paths_(std::move(paths)) {}
  bool find_cli() const override;
  // Empty without a database; a database that cannot be opened or queried is a parse error.
  SessionList list_sessions(std::string_view project_path) const override;
  AgentKind kind() const override { return AgentKind::OpenCode; }

 private:
  OpenCodePaths paths_;
};

}  // namespace velbrin::project_view
