#include "helper_program/dock_stats.h"

#include <filesystem>
#include <fstream>
#include <sstream>

#include "base/utf8.h"
#include "git_info/git_probe.h"
#include "helper_program/child_output.h"
#include "helper_program/codex_dock_stats.h"
#include "project_view/claude_code/claude_context.h"
#include "project_view/claude_code/claude_settings.h"
#include "project_view/claude_code/claude_store.h"
#include "project_view/claude_code/claude_transcript.h"
#include "project_view/codex/codex_store.h"

namespace velbrin::helper_program {
namespace {

namespace fs = std::filesystem;

std::optional<std::string> run_git(const std::vector<std::string>& args) {
  std::vector<std::string> argv{"git"};
  argv.insert(argv.end(), args.begin(), args.end());
  auto output = successful_output(argv);
  if (!output) return std::nullopt;
  return utf8_lossy(*output);
}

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
  std::error_code error;
  const bool exists = fs::exists(transcript, error);
  std::optional<std::string> model = exists ? project_view::claude_tail_model(transcript) : std::nullopt;
  if (!model && !request.model.empty()) model = request.model;
  if (!model) {
    if (auto state = file_text(home / ".claude.json")) {
      model = project_view::claude_project_model(*state, request.project_path);
    }
  }
  const std::string model_name = model.value_or("");
  if (!exists) {
    stats.used_tokens = 0;
    stats.limit_tokens = project_view::claude_context_window_tokens(model_name);
    return;
  }
  if (auto tokens = project_view::claude_tail_context_tokens(transcript, model_name)) {
    stats.used_tokens = tokens->used;
    stats.limit_tokens = tokens->window;
  }
}

}  // namespace

helper_wire::DockStatsWire dock_stats(const helper_wire::request::DockStats& request, const std::string& home,
                                      const std::optional<std::string>& codex_home_variable) {
  helper_wire::DockStatsWire stats;
  stats.git = git_info::probe_git_repo(request.project_path, run_git);
  auto tool = request.params.find("tool");
  const std::string agent = tool == request.params.end() ? "" : tool->second;
  // OpenCode keeps its sessions in an SQLite database, which this program does not read; the
  // account usage windows need a TLS client it does not carry.
  if (agent == "codex") {
    if (const auto codex_home = project_view::codex_home_dir(codex_home_variable, fs::path(home))) {
      add_codex_dock_stats(*codex_home, request.project_path, request.session_id, request.params, stats);
    }
  } else if (agent != "opencode") {
    claude_tokens(request, home, stats);
  }
  return stats;
}

}  // namespace velbrin::helper_program
