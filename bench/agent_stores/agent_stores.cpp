// The agent dock polls a project's Claude Code sessions: list a project of 2,000 transcripts
// (about 50 KB each) and summarise the newest. The list is read afresh on every poll, so it must
// stay well under 100 ms; the first round runs right after the files are written (no reader
// cache of ours can help it), the later rounds show the steady cost.

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <string>

#include <fmt/format.h>

#include "project_view/claude_code/claude_context.h"
#include "project_view/claude_code/claude_store.h"
#include "project_view/claude_code/claude_transcript.h"

namespace {

namespace fs = std::filesystem;
using namespace velbrin::project_view;

constexpr int kTranscripts = 2000;
constexpr std::size_t kTranscriptBytes = 50 * 1024;

std::string transcript_text(int index) {
  std::string text = fmt::format(
      R"({{"type":"user","timestamp":"2025-05-01T10:00:00Z","message":{{"role":"user","content":"task number {} for the bench"}}}})"
      "\n",
      index);
  int turn = 0;
  while (text.size() < kTranscriptBytes) {
    text += fmt::format(
        R"({{"type":"assistant","timestamp":"2025-05-01T10:{:02}:00Z","message":{{"model":"claude-sonnet-4-5","content":[{{"type":"tool_use","id":"t{}","name":"Read","input":{{"file_path":"/work/bench/src/file_{}.cpp"}}}}],"usage":{{"input_tokens":{},"cache_read_input_tokens":900}}}}}})"
        "\n",
        turn % 60, turn, turn, 1000 + turn);
    text += fmt::format(
        R"({{"type":"user","message":{{"role":"user","content":[{{"type":"tool_result","tool_use_id":"t{}","is_error":false}}]}},"toolUseResult":{{}}}})"
        "\n",
        turn);
    ++turn;
  }
  return text;
}

double milliseconds_since(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

}  // namespace

int main() {
  std::string pattern = (fs::temp_directory_path() / "velbrin-bench-XXXXXX").string();
  if (::mkdtemp(pattern.data()) == nullptr) return 1;
  const fs::path root(pattern);
  const fs::path project = root / ".claude" / "projects" / claude_project_dir_name("/work/bench");
  fs::create_directories(project);
  for (int index = 0; index < kTranscripts; ++index) {
    std::ofstream(project / fmt::format("session-{:04}.jsonl", index), std::ios::binary)
        << transcript_text(index);
  }
  const ClaudeCodeSource source(root / ".claude" / "projects");
  for (int round = 0; round < 3; ++round) {
    auto start = std::chrono::steady_clock::now();
    const SessionList sessions = source.list_sessions("/work/bench");
    const double list_ms = milliseconds_since(start);
    if (!sessions || sessions->empty()) return 1;
    start = std::chrono::steady_clock::now();
    const fs::path newest = project / (sessions->front().id + ".jsonl");
    const auto activity = read_claude_transcript(newest);
    const auto model = claude_tail_model(newest);
    const auto tokens = claude_tail_context_tokens(newest, model.value_or(""));
    const auto turn = claude_tail_turn_state(newest);
    const double summary_ms = milliseconds_since(start);
    fmt::print(
        "agent_stores_claude_list{}: {:.1f} ms for {} transcripts ({:.0f} sessions/s); summary {:.2f} ms{}\n",
        round == 0 ? "_first" : "", list_ms, sessions->size(), sessions->size() / (list_ms / 1000),
        summary_ms, activity && tokens && turn ? "" : " (incomplete)");
  }
  std::error_code ignored;
  fs::remove_all(root, ignored);
  return 0;
}
