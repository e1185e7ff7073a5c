/*
 * Gathers one answer about a project: its git state first, then the figures of the agent the
 * request names. Where to look and how to fetch come in through DockStatsPlaces, so dock_stats
 * itself reads no environment variables. Each agent branch adds to the same stats record, and
 * whatever cannot be found is left unset rather than failing the request.
 */
#include "helper_program/dock_stats.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "base/utf8.h"
#include "git_info/git_probe.h"
#include "helper_program/child_output.h"
#include "helper_program/codex_dock_stats.h"
#include "helper_program/curl_transport.h"
#include "helper_program/opencode_dock_stats.h"
#include "helper_program/session_lists.h"
#include "helper_program/usage_windows.h"
#include "project_view/claude_code/claude_context.h"
#include "project_view/claude_code/claude_settings.h"
#include "project_view/claude_code/claude_store.h"
#include "project_view/claude_code/claude_transcript.h"
#include "project_view/claude_process_session.h"
#include "project_view/codex/codex_store.h"

namespace velbrin::helper_program {
namespace {

namespace fs = std::filesystem;

std::optional<std::string> run_git(const std::vector<std::string>& args) {
  std::vector<std::string> argv{"git"};
  argv.insert(argv.end(), args.begin(), args.end());
  auto output = successful_output(argv);
  if (!output) return std::nullopt;
  // Git can print paths and names in any encoding, so invalid bytes are replaced before the text
  // goes into the answer.
  return utf8_lossy(*output);
}

std::optional<std::string> environment_variable(const char* name) {
  const char* value = std::getenv(name);
  return value ? std::optional<std::string>(value) : std::nullopt;
}

// A file that cannot be opened gives nullopt, while an empty file gives an empty string.
std::optional<std::string> file_text(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// Tokens in use against the context window of the session's model: the model written in the
// transcript, else the request's, else the one the user's state names for the project.
void claude_tokens(const helper_wire::request::DockStats& request, const fs::path& home,
                   helper_wire::DockStatsWire& stats) {
  if (request.session_id.empty()) return;
  const fs::path transcript =
      project_view::claude_transcript_file(home / ".claude", request.project_path, request.session_id);
  // With the error code overload, a path that cannot be examined counts as missing instead of
  // throwing.
  std::error_code error;
  const bool exists = fs::exists(transcript, error);
  std::optional<std::string> model = exists ? project_view::claude_tail_model(transcript) : std::nullopt;
  // An empty model in the request means none was given, so the lookup goes on to the state file.
  if (!model && !request.model.empty()) model = request.model;
  if (!model) {
    if (auto state = file_text(home / ".claude.json")) {
      model = project_view::claude_project_model(*state, request.project_path);
    }
  }
  const std::string model_name = model.value_or("");
  if (!exists) {
    // Without a transcript there is no use to count, so the answer is 0 against the model's whole
    // window.
    stats.used_tokens = 0;
    stats.limit_tokens = project_view::claude_context_window_tokens(model_name);
    return;
  }
  // A transcript that yields no token count leaves both fields unset, which differs from the 0
  // above.
  if (auto tokens = project_view::claude_tail_context_tokens(transcript, model_name)) {
    stats.used_tokens = tokens->used;
    stats.limit_tokens = tokens->window;
  }
}

}  // namespace

DockStatsPlaces DockStatsPlaces::current() {
  const std::string home = helper_home();
  return DockStatsPlaces{
      home, environment_variable("CODEX_HOME"), environment_variable("CLAUDE_CONFIG_DIR"),
      project_view::opencode_paths(project_view::OpenCodeEnvironment::current(fs::path(home))), curl_fetch};
}

helper_wire::DockStatsWire dock_stats(const helper_wire::request::DockStats& request,
                                      const DockStatsPlaces& places) {
  helper_wire::DockStatsWire stats;
  stats.git = git_info::probe_git_repo(request.project_path, run_git);
  auto tool = request.params.find("tool");
  const std::string agent = tool == request.params.end() ? "" : tool->second;
  const auto skip = request.params.find("skip_subscription");
  // Only the exact value "1" turns the usage lookup off; a missing parameter or any other value
  // leaves it on.
  const bool wants_usage = skip == request.params.end() || skip->second != "1";
  const fs::path home(places.home);
  if (agent == "opencode") {
    add_opencode_dock_stats(places.opencode, request.project_path, request.session_id, request.params, stats);
  } else if (agent == "codex") {
    // The Codex home may be undetermined. The session figures are then skipped, but the usage step
    // still runs and receives the empty value.
    const auto codex_home = project_view::codex_home_dir(places.codex_home_variable, home);
    if (codex_home)
      add_codex_dock_stats(*codex_home, request.project_path, request.session_id, request.params, stats);
    if (wants_usage) add_codex_usage_windows(codex_home, places.fetch, stats);
  } else {
    // Also the default: a request with no tool, or one not matched above, is answered as Claude.
    claude_tokens(request, home, stats);
    if (wants_usage) {
      add_claude_usage_windows(project_view::claude_config_dir(places.claude_config_variable, home),
                               places.fetch, stats);
    }
  }
  return stats;
}

}  // namespace velbrin::helper_program
