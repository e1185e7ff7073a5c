/*
 * Builds the help text from a fixed table of forms and summaries, wrapping each string to the
 * column limit. `usage_text` walks the table in order and hands each string to `append_wrapped`,
 * which breaks lines only between the words that `words_of` finds. Those words are views into the
 * table's constant strings.
 */
#include "cli/usage_text.h"

#include <array>
#include <string_view>
#include <vector>

#include "cli/mode_usage.h"

namespace velbrin::cli {
namespace {

constexpr std::size_t kWidth = 100;

struct HelpEntry {
  std::string_view form;
  std::string_view summary;
};

constexpr HelpEntry entry(const ModeUsage& usage) { return {usage.form, usage.summary}; }

// The size is spelled out: one entry too many fails to compile, but one too few leaves an empty
// entry that prints as two lines of spaces.
constexpr std::array<HelpEntry, 10> kEntries = {
    entry(kIsolatedUsage),
    entry(kManagerMcpUsage),
    entry(kCollectionUsage),
    HelpEntry{"--manager-session-probe",
              "Runs programs on pseudo-terminals of its own, driven by one JSON request a line."},
    entry(kBridgeMcpUsage),
    entry(kExecutorUsage),
    HelpEntry{"--agent-bridge-attach",
              "Relays an agent's standard input and output to the running window's agent bridge."},
    HelpEntry{"--computer-use-mcp", "Serves the computer-use tools over standard input and output."},
    HelpEntry{"--help", "Prints this text."},
    HelpEntry{"--version", "Prints the version."},
};

// The words of `text`: split at its spaces, but not inside a placeholder ("<Manager ID>").
std::vector<std::string_view> words_of(std::string_view text) {
  std::vector<std::string_view> words;
  std::size_t start = 0;
  bool in_placeholder = false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    // The flag drops at the '>' itself, so the next space splits again: "--manager-id <Manager ID>
    // x" gives three words.
    if (text[i] == '<' || text[i] == '>') in_placeholder = text[i] == '<';
    if (text[i] == ' ' && !in_placeholder) {
      words.push_back(text.substr(start, i - start));
      start = i + 1;
    }
  }
  words.push_back(text.substr(start));
  return words;
}

// `text` in lines of at most kWidth columns where its words allow: the first line indented by
// `first`, the others by `next`.
void append_wrapped(std::string& out, std::string_view text, std::size_t first, std::size_t next) {
  out.append(first, ' ');
  std::size_t column = first;
  bool line_empty = true;
  for (const std::string_view word : words_of(text)) {
    // The 1 is the joining space. At column 90 a word of 9 characters ends at 100 and stays, one
    // of 10 wraps. A word too long for any line gets a line of its own.
    if (!line_empty && column + 1 + word.size() > kWidth) {
      out.push_back('\n');
      out.append(next, ' ');
      column = next;
      line_empty = true;
    }
    if (!line_empty) {
      out.push_back(' ');
      ++column;
    }
    out.append(word);
    column += word.size();
    line_empty = false;
  }
  out.push_back('\n');
}

}  // namespace

std::string usage_text() {
  std::string text =
      "Usage: velbrin [option...]\n"
      "\n"
      "Without options, opens the main window.\n"
      "\n";
  for (const HelpEntry& help : kEntries) {
    append_wrapped(text, help.form, 2, 4);
    append_wrapped(text, help.summary, 6, 6);
  }
  text.append("\nA bad command line of a mode writes one line to standard error and exits with code 2.\n");
  return text;
}

}  // namespace velbrin::cli
